# sweep_write_archive_links(<file> <library folder>...)
# Writes, for the internal-archive check, the archive targets of each named calc/ folder and every
# target outside calc/ and the test, fuzz and bench trees with the targets it links:
#
#   set(SWEEP_INTERNAL_ARCHIVES <library folder>...)
#   set(SWEEP_ARCHIVE_TARGETS_<library folder> <archive targets>)
#   set(SWEEP_USER_TARGETS <target>...)
#   set(SWEEP_USER_<target>_DIR <folder below the source tree>)
#   set(SWEEP_USER_<target>_LINKS <targets linked, including the interface links>)
#   set(SWEEP_TARGET_<target>_TYPE <target type>)           for every target of the project,
#   set(SWEEP_TARGET_<target>_LINKS <targets linked>)         so that the check follows what
#   set(SWEEP_TARGET_<target>_INTERFACE_LINKS <targets>)      a static library brings
#
# Call it once every folder has been added (a deferred call does that).
function(sweep_write_archive_links file)
  set(content "set(SWEEP_INTERNAL_ARCHIVES \"${ARGN}\")\n")
  foreach(library ${ARGN})
    tb_layer_targets_below(${PROJECT_SOURCE_DIR}/calc/${library} targets)
    set(archives)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
        list(APPEND archives ${target})
      endif()
    endforeach()
    string(APPEND content "set(SWEEP_ARCHIVE_TARGETS_${library} \"${archives}\")\n")
  endforeach()
  tb_layer_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(users)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    tb_layer_target_links(${target} links interface_links)
    string(APPEND content "set(SWEEP_TARGET_${target}_TYPE ${type})\n"
                          "set(SWEEP_TARGET_${target}_LINKS \"${links}\")\n"
                          "set(SWEEP_TARGET_${target}_INTERFACE_LINKS \"${interface_links}\")\n")
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
    if(folder MATCHES "^(calc|tests|fuzz|bench)(/|$)" OR folder MATCHES "(^|/)(tests|testing|testkit|bench|fuzz)(/|$)")
      continue()
    endif()
    tb_layer_target_links(${target} links)
    list(APPEND users ${target})
    string(APPEND content "set(SWEEP_USER_${target}_DIR \"${folder}\")\n"
                          "set(SWEEP_USER_${target}_LINKS \"${links}\")\n")
  endforeach()
  string(APPEND content "set(SWEEP_USER_TARGETS \"${users}\")\n")
  file(WRITE ${file} "${content}")
endfunction()
