# tb_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Builds a GoogleTest executable in its own binary folder, so that the folder
# is the test's application folder (Plugins/, logs/, conf/ ... are created there).
function(tb_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tb_test_main GTest::gtest Qt5::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tb_test_output_dir(<test-name>) -> the application folder of that test executable.
function(tb_test_output_dir test_name out_var)
  set(${out_var} ${CMAKE_CURRENT_BINARY_DIR}/${test_name} PARENT_SCOPE)
endfunction()
