# tb_add_number_check()
# The target tb_number_check runs CheckNumberReads.cmake over framework/, core/, app/, calc/ and
# plugins/ whenever one of their sources changes; the layer check depends on it, and with it every
# area library, calculation library and plug-in target, so that a direct conversion of text to a
# number fails the build. With tests, the check is also the test NumberReads, and
# NumberReadsRefuses shows that it refuses every form of such a conversion in small trees of its own.
function(tb_add_number_check)
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReads.cmake)
  set(globs)
  foreach(tree framework core app calc plugins)
    foreach(suffix h hpp cpp c)
      list(APPEND globs ${PROJECT_SOURCE_DIR}/${tree}/*.${suffix})
    endforeach()
  endforeach()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${globs})
  list(FILTER checked EXCLUDE REGEX "/(tests|bench|fuzz|testing|testkit)/")
  set(stamp ${CMAKE_BINARY_DIR}/number_check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${check}
    DEPENDS ${check} ${checked}
    COMMENT "Checking the number reads of framework/, core/, app/, calc/ and plugins/"
    VERBATIM)
  add_custom_target(tb_number_check DEPENDS ${stamp})
  add_dependencies(tb_layer_check tb_number_check)
  if(TUNEBENCH_BUILD_TESTS)
    add_test(NAME NumberReads COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${check})
    add_test(NAME NumberReadsRefuses
      COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DWORK_DIR=${CMAKE_BINARY_DIR}/number_check_refuses
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReadsRefuses.cmake)
  endif()
endfunction()
