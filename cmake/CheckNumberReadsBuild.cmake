# tb_add_number_check()
# With tests, NumberReadsRefuses shows that CheckNumberReads.cmake refuses every form of direct
# conversion of text to a number in small trees of its own.
function(tb_add_number_check)
  if(TUNEBENCH_BUILD_TESTS)
    add_test(NAME NumberReadsRefuses
      COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckNumberReads.cmake
              -DWORK_DIR=${CMAKE_BINARY_DIR}/number_check_refuses
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckNumberReadsRefuses.cmake)
  endif()
endfunction()
