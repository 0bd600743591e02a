# tb_add_number_check()
# The number check (CheckNumberReads.cmake) in the build. The target tb_number_check reads the
# sources of framework/, core/, app/, calc/, plugins/ and links/, and those of every checked target
# wherever they lie, for the conversions that compile inline whenever one of them changes; the layer check depends on it, and with it every area library,
# calculation library and plug-in target. Once the folders are added, every target below them
# gets a step that reads its objects as soon as they are compiled (tb_number_objects, part of
# the full build), so that a direct conversion of text to a number fails the build; the objects
# are placed on their source lines by their debug information, which a build type without -g
# lacks: there the object step is left out, with a note. With tests, the whole check is also the
# test NumberReads, and NumberReadsRefuses shows that it refuses every form of such a conversion
# in small trees of its own, compiled with the flags of one of the tree's targets.
function(tb_add_number_check)
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReads.cmake)
  set(globs)
  foreach(tree framework core app calc plugins links)
    foreach(suffix h hh hpp hxx h++ inl ipp tpp tcc inc c cc cpp cxx c++ C ixx)
      list(APPEND globs ${PROJECT_SOURCE_DIR}/${tree}/*.${suffix})
    endforeach()
  endforeach()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${globs})
  list(FILTER checked EXCLUDE REGEX "/(tests|bench|fuzz|testkit)/")
  set(stamp ${CMAKE_BINARY_DIR}/number_check.stamp)
  set(tools -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP} -DADDR2LINE=${CMAKE_ADDR2LINE})
  set(targets ${CMAKE_BINARY_DIR}/layer_targets.cmake)
  # With the targets but no objects (none of them built yet): the text of every checked target's
  # sources as well.
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets} -DTEXT_ONLY=ON -DSTAMP=${stamp}
            ${tools} -P ${check}
    DEPENDS ${check} ${PROJECT_SOURCE_DIR}/cmake/CheckLayersClosure.cmake ${targets} ${checked}
    COMMENT "Checking the number reads of framework/, core/, app/, calc/ and plugins/"
    VERBATIM)
  add_custom_target(tb_number_check DEPENDS ${stamp})
  add_dependencies(tb_layer_check tb_number_check)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tb_add_number_object_checks)")
  if(TUNEBENCH_BUILD_TESTS)
    add_test(NAME NumberReads
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets} ${tools} -P ${check})
    add_test(NAME NumberReadsRefuses
      COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DWORK_DIR=${CMAKE_BINARY_DIR}/number_check_refuses
              -DCOMPILE_COMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json -DFLAGS_OF=TbxCore_model ${tools}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReadsRefuses.cmake)
  endif()
endfunction()

# tb_add_number_object_checks(): one step a target of framework/, core/, app/, calc/, plugins/ and
# links/ outside the tests, test kits and benchmarks and the reader, run when its objects change
# (the check itself leaves out the targets that link a test framework).
function(tb_add_number_object_checks)
  set(flags "${CMAKE_CXX_FLAGS}")
  if(CMAKE_BUILD_TYPE)
    string(TOUPPER ${CMAKE_BUILD_TYPE} config)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${config}}")
  endif()
  if(NOT flags MATCHES "(^| )-g")
    message(STATUS "The number check reads no objects: the build type ${CMAKE_BUILD_TYPE} has no debug information")
    return()
  endif()
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReads.cmake)
  set(targets_file ${CMAKE_BINARY_DIR}/layer_targets.cmake)
  set(stamps)
  tb_layered_targets(targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH target_folder ${PROJECT_SOURCE_DIR} ${source_dir})
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR "${target_folder}/" MATCHES "(^|/)(tests|bench|fuzz|testkit)/|^calc/calcNumberText/")
      continue()
    endif()
    set(stamp ${CMAKE_BINARY_DIR}/number_reads/${target}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets_file} -DTARGET=${target}
              -DSTAMP=${stamp} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP} -DADDR2LINE=${CMAKE_ADDR2LINE} -P ${check}
      DEPENDS ${check} ${PROJECT_SOURCE_DIR}/cmake/CheckLayersClosure.cmake ${targets_file} $<TARGET_OBJECTS:${target}>
      COMMENT "Checking the number reads of ${target}'s objects"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(tb_number_objects ALL DEPENDS ${stamps})
endfunction()
