# tb_write_layer_targets(<file>)
# Writes, at generate time, what the layer check needs to know of every target defined below
# framework/, core/, app/, calc/ and plugins/: its source folder, its sources, the include
# folders its compiler really gets (its own and those its links carry to it) and the targets
# it links. Call it once all those folders have been added (a deferred call does that).
#
#   set(TB_LAYER_TARGETS <target>...)
#   set(TB_TARGET_<target>_DIR <source folder>)
#   set(TB_TARGET_<target>_TYPE <target type: STATIC_LIBRARY, SHARED_LIBRARY, ...>)
#   set(TB_TARGET_<target>_SOURCES <absolute paths>)
#   set(TB_TARGET_<target>_INCLUDES <include folders, in the compiler's order>)
#   set(TB_TARGET_<target>_PUBLISHES <include folders the target passes on to what links it>)
#   set(TB_TARGET_<target>_LINKS <targets linked, including the interface links>)
#   set(TB_TARGET_<target>_INTERFACE_LINKS <targets passed on to the target's users>)
#   set(TB_TARGET_<target>_OBJECTS <the object files the target compiles>)

# tb_layer_targets_below(<folder> <out>): the build-system targets of a folder and its subfolders.
function(tb_layer_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tb_layer_targets_below(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tb_layer_linked_targets(<items> <out> [USAGE]): the targets named by link items, unwrapped
# from $<LINK_ONLY:...>, $<LINK_LIBRARY:feature,...> and the like; with USAGE only those whose
# usage requirements pass (not $<LINK_ONLY:...>).
function(tb_layer_linked_targets items out)
  set(linked)
  foreach(item ${items})
    if(item MATCHES "^::@" OR (ARGN STREQUAL "USAGE" AND item MATCHES "^\\$<LINK_ONLY:"))
      continue()
    endif()
    string(REGEX REPLACE "^(\\$<[A-Z_]+:([A-Za-z0-9_]+,)?)+" "" name "${item}")
    string(REGEX REPLACE ">+$" "" name "${name}")
    if(TARGET "${name}")
      get_target_property(aliased ${name} ALIASED_TARGET)
      if(aliased)
        set(name ${aliased})
      endif()
      list(APPEND linked ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# tb_layer_target_links(<target> <out> [<interface out>]): the targets a target links, its
# interface links included, and those of them passed on to its users.
function(tb_layer_target_links target out)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  tb_layer_linked_targets("${links};${interface_links}" linked)
  set(${out} ${linked} PARENT_SCOPE)
  if(ARGC GREATER 2)
    tb_layer_linked_targets("${interface_links}" passed USAGE)
    set(${ARGV2} ${passed} PARENT_SCOPE)
  endif()
endfunction()

# tb_layered_targets(<out>): the build-system targets defined below framework/, core/, app/,
# calc/ and plugins/.
function(tb_layered_targets out)
  set(layered)
  get_property(top_dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(dir ${top_dirs})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    if(folder MATCHES "^(framework|core|app|calc/[^/]+|plugins/[^/]+)$")
      tb_layer_targets_below(${dir} targets)
      list(APPEND layered ${targets})
    endif()
  endforeach()
  set(${out} ${layered} PARENT_SCOPE)
endfunction()

function(tb_write_layer_targets file)
  set(names)
  set(content "")
  tb_layered_targets(targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(raw_sources ${target} SOURCES)
    set(sources)
    if(NOT raw_sources)
      set(raw_sources)
    endif()
    foreach(source ${raw_sources})
      if(source MATCHES "\\$<")
        continue()
      endif()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
      list(APPEND sources ${source})
    endforeach()
    tb_layer_target_links(${target} links interface_links)
    set(publishes "$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>")
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(includes "${publishes}")
    else()
      set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    endif()
    set(objects "")
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      set(objects "$<TARGET_OBJECTS:${target}>")
    endif()
    list(APPEND names ${target})
    string(APPEND content
      "set(TB_TARGET_${target}_DIR \"${source_dir}\")\n"
      "set(TB_TARGET_${target}_TYPE ${type})\n"
      "set(TB_TARGET_${target}_SOURCES \"${sources}\")\n"
      "set(TB_TARGET_${target}_INCLUDES \"${includes}\")\n"
      "set(TB_TARGET_${target}_PUBLISHES \"${publishes}\")\n"
      "set(TB_TARGET_${target}_LINKS \"${links}\")\n"
      "set(TB_TARGET_${target}_INTERFACE_LINKS \"${interface_links}\")\n"
      "set(TB_TARGET_${target}_OBJECTS \"${objects}\")\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "set(TB_LAYER_TARGETS \"${names}\")\n${content}")
endfunction()
