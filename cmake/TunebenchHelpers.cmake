# tb_add_gtest(<name> [NO_DISCOVERY] SOURCES <files...> LIBS <targets...> [PROPERTIES <ctest properties...>])
# Builds a GoogleTest executable in its own binary folder, so that the folder
# is the test's application folder (Plugins/, logs/, conf/ ... are created there).
# NO_DISCOVERY: the caller registers the tests itself (gtest_discover_tests with its own settings).
function(tb_add_gtest name)
  cmake_parse_arguments(ARG "NO_DISCOVERY" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tb_test_main GTest::gtest Qt5::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
  if(ARG_NO_DISCOVERY)
    return()
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# tb_test_output_dir(<test-name>) -> the application folder of that test executable.
function(tb_test_output_dir test_name out_var)
  set(${out_var} ${CMAKE_CURRENT_BINARY_DIR}/${test_name} PARENT_SCOPE)
endfunction()

# tb_test_app_folder(<test-name> [BACKENDS] [TEMPLATES] [COLOR_MATRIX <target>] [PYTHON])
# Fills the test's application folder as the program's own is filled: the connection
# back-ends in components/, the table templates in Templates/, the colour-matrix library
# (target's file as libcalcColorMatrix.so) and the program's Python folder python39/.
function(tb_test_app_folder name)
  cmake_parse_arguments(ARG "BACKENDS;TEMPLATES;PYTHON" "COLOR_MATRIX" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir})
  set(built)
  if(ARG_BACKENDS)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/components
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:LinkSerial> $<TARGET_FILE:LinkNetwork> ${dir}/components)
    list(APPEND built LinkSerial LinkNetwork)
  endif()
  if(ARG_TEMPLATES)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Templates ${dir}/Templates)
  endif()
  if(ARG_COLOR_MATRIX)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${ARG_COLOR_MATRIX}> ${dir}/libcalcColorMatrix.so)
    list(APPEND built ${ARG_COLOR_MATRIX})
  endif()
  if(ARG_PYTHON)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E create_symlink ${TUNEBENCH_BIN_DIR}/python39 ${dir}/python39)
  endif()
  add_custom_target(${name}_app_folder ${commands} VERBATIM)
  if(built)
    add_dependencies(${name}_app_folder ${built})
  endif()
  add_dependencies(${name} ${name}_app_folder)
endfunction()

# tb_add_layer_check()
# The target tb_layer_check runs CheckLayers.cmake over framework/, core/, app/, calc/ and plugins/ whenever
# one of their sources or build files changes; every area library, calculation library and plug-in target
# depends on it (tb_depend_on_layer_check), so an include against the layer order fails the
# build. The check resolves includes with the include folders each target gets, which the
# configure step writes to layer_targets.cmake. With tests, the check is also the test
# LayerOrder, and LayerOrderRefuses shows that it refuses an include against the order;
# LayerInternalsHidden compiles includes of the stitching libraries' internals where only their
# public headers are seen, which must not find them.
include(${CMAKE_CURRENT_LIST_DIR}/LayerTargets.cmake)
function(tb_add_layer_check)
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set(targets ${CMAKE_BINARY_DIR}/layer_targets.cmake)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tb_write_layer_targets [[${targets}]])")
  set(globs)
  foreach(tree framework core app calc plugins)
    foreach(suffix h hh hpp hxx h++ inl ipp tpp tcc inc c cc cpp cxx c++ C ixx)
      list(APPEND globs ${PROJECT_SOURCE_DIR}/${tree}/*.${suffix})
    endforeach()
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${tree}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/${tree}/*.cmake)
  endforeach()
  # Test sources too: the check refuses includes by absolute path or through a macro in them.
  file(GLOB_RECURSE layered CONFIGURE_DEPENDS ${globs})
  set(stamp ${CMAKE_BINARY_DIR}/layer_check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets} -DSTAMP=${stamp} -P ${check}
    DEPENDS ${check} ${PROJECT_SOURCE_DIR}/cmake/CheckLayersClosure.cmake ${PROJECT_SOURCE_DIR}/cmake/TunebenchLayers.cmake
            ${targets} ${layered}
    COMMENT "Checking the layer order of framework/, core/, app/, calc/ and plugins/"
    VERBATIM)
  add_custom_target(tb_layer_check DEPENDS ${stamp})
  if(TUNEBENCH_BUILD_TESTS)
    add_test(NAME LayerOrder COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets} -P ${check})
    add_test(NAME LayerOrderRefuses
      COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DWORK_DIR=${CMAKE_BINARY_DIR}/layer_check_refuses
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayersRefuses.cmake)
    add_test(NAME LayerInternalsHidden
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARGETS=${targets} -DCXX=${CMAKE_CXX_COMPILER}
              -DWORK_DIR=${CMAKE_BINARY_DIR}/layer_internals_hidden -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayersHidden.cmake)
  endif()
endfunction()

# tb_depend_on_layer_check(<source folder>)
# Makes every compiled target defined in that folder and its subfolders depend on tb_layer_check.
function(tb_depend_on_layer_check dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      add_dependencies(${target} tb_layer_check)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tb_depend_on_layer_check(${subdir})
  endforeach()
endfunction()

# tb_export_only(<target> <version script>)
# Links a shared library with a linker version script that names its exported entry points
# and makes everything else local (template instantiations of the standard library would
# otherwise be exported as weak symbols).
function(tb_export_only target script)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# tb_plugin_load_test(<test-name> [NO_DISCOVERY] SOURCES <files...> LIBS <targets...> MODULES <module targets...>)
# A load test of tool plug-ins: the modules are copied into the test's own Plugins folder, where
# the component manager finds them; TB_PLUGIN_MODULE names the first module where the build puts
# it, for the export check. The test links its libraries without --as-needed, so that it has
# them loaded already, as the program has.
function(tb_plugin_load_test name)
  cmake_parse_arguments(ARG "NO_DISCOVERY" "" "SOURCES;LIBS;MODULES" ${ARGN})
  set(discovery)
  if(ARG_NO_DISCOVERY)
    set(discovery NO_DISCOVERY)
  endif()
  tb_add_gtest(${name} ${discovery} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} tb_tool_plugin tb_test_symbols)
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/Plugins)
  foreach(module ${ARG_MODULES})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${module}> ${dir}/Plugins/)
  endforeach()
  add_custom_target(${name}_plugins ${commands} DEPENDS ${ARG_MODULES} VERBATIM)
  add_dependencies(${name} ${name}_plugins)
  list(GET ARG_MODULES 0 first)
  target_compile_definitions(${name} PRIVATE TB_PLUGIN_MODULE="$<TARGET_FILE:${first}>")
endfunction()

# tb_add_tool_load_test(<test> <module target> <tool name> <class name> <window title>)
# The common load test of a tool plug-in (tests/support/ToolPluginLoadTest.cpp): the component
# manager loads the module from the test's own Plugins folder, shows its window offscreen, Release
# deletes the window and the unload the next one; only the Qt plug-in entry points are exported.
function(tb_add_tool_load_test name module tool class title)
  tb_plugin_load_test(${name}
    SOURCES ${PROJECT_SOURCE_DIR}/tests/support/ToolPluginLoadTest.cpp
    LIBS OrbFramework TbxCore tb_test_kit
    MODULES ${module})
  target_compile_definitions(${name} PRIVATE
    TOOL_SUITE=${name} TOOL_FILE="$<TARGET_FILE_NAME:${module}>" TOOL_NAME="${tool}" TOOL_CLASS="${class}" TOOL_TITLE="${title}")
endfunction()

# tb_tool_plugin(<target> INTERNAL <object library> SOURCES <component files...>)
# A tool plug-in module in bin/Plugins/, made of its component files and its internal library;
# only the Qt plug-in entry points of component/exports.map leave it.
function(tb_tool_plugin target)
  cmake_parse_arguments(ARG "" "INTERNAL" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_INTERNAL})
  set(script ${CMAKE_CURRENT_SOURCE_DIR}/component/exports.map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TUNEBENCH_BIN_DIR}/Plugins LINK_DEPENDS ${script})
endfunction()

# tb_discover_under_font_sets_filtered(<target> <filter>): the tests of target that filter names
# (a gtest filter) also run under each font set of the window tests, named "<set>.<test>".
function(tb_discover_under_font_sets_filtered target filter)
  foreach(set ${TB_FONT_SETS})
    string(REPLACE "|" ";" fields "${set}")
    list(GET fields 0 name)
    gtest_discover_tests(${target}
      TEST_PREFIX "${name}."
      TEST_FILTER "${filter}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "FONTCONFIG_FILE=set:${TB_FONT_SET_DIR}/${name}.conf"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
