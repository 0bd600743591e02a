# Helpers for the Python extension modules in python/<module>/.
# Each module is a Python source compiled by Cython (language level 3) into an
# extension with the interpreter's suffix in bin/python39/, the program's
# Python folder.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter Development.Module)
find_program(TB_CYTHON cython3 REQUIRED)
set(TB_PYTHON_DIR ${TUNEBENCH_BIN_DIR}/python39)
file(MAKE_DIRECTORY ${TB_PYTHON_DIR})
set(TB_GAMMA_TABLE_TOOL ${CMAKE_SOURCE_DIR}/python/gammatables/make_gamma_tables.py)
# The module of argument checks that the modules import when they are called.
set(TB_ARGUMENT_CHECKS argument_domains)

# tb_add_cython_module(<name> [SOURCE <file.py>])
# Builds the extension module <name> from <name>.py of the current source folder
# (or from SOURCE). Cython runs in the source's folder, so that tracebacks name
# the file "<name>.py".
function(tb_add_cython_module name)
  cmake_parse_arguments(ARG "" "SOURCE" "" ${ARGN})
  if(NOT ARG_SOURCE)
    set(ARG_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${name}.py)
  endif()
  get_filename_component(source_dir ${ARG_SOURCE} DIRECTORY)
  get_filename_component(source_name ${ARG_SOURCE} NAME)
  set(c_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.c)
  add_custom_command(OUTPUT ${c_file}
    COMMAND ${CMAKE_COMMAND} -E env PYTHONWARNINGS=ignore
      ${TB_CYTHON} -3 --fast-fail -X autotestdict=False -o ${c_file} ${source_name}
    WORKING_DIRECTORY ${source_dir}
    DEPENDS ${ARG_SOURCE}
    COMMENT "Cythonizing ${source_name}"
    VERBATIM)
  Python3_add_library(${name} MODULE WITH_SOABI ${c_file})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TB_PYTHON_DIR}
    AUTOMOC OFF)
  # Cython's own support code leaves some parameters unused.
  target_compile_options(${name} PRIVATE -Wno-unused-parameter)
  add_dependencies(${name} ${TB_ARGUMENT_CHECKS})
endfunction()

# tb_add_gamma_table_module(<name>)
# Writes <name>.py with its sampled curve from the curve rules, then builds it.
function(tb_add_gamma_table_module name)
  set(py_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.py)
  add_custom_command(OUTPUT ${py_file}
    COMMAND ${Python3_EXECUTABLE} ${TB_GAMMA_TABLE_TOOL} module ${name} ${py_file}
    DEPENDS ${TB_GAMMA_TABLE_TOOL}
    COMMENT "Writing the table of ${name}"
    VERBATIM)
  tb_add_cython_module(${name} SOURCE ${py_file})
endfunction()

# tb_add_python_source(<name>)
# Copies the pure-Python module <name>.py into the program's Python folder.
function(tb_add_python_source name)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}.py)
  set(target_file ${TB_PYTHON_DIR}/${name}.py)
  add_custom_command(OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target_file}
    DEPENDS ${source}
    COMMENT "Copying ${name}.py"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${target_file})
  if(NOT name STREQUAL TB_ARGUMENT_CHECKS)
    add_dependencies(${name} ${TB_ARGUMENT_CHECKS})
  endif()
endfunction()

# tb_add_pytest(<name> <test folder> [ENVIRONMENT <VAR=value>...])
# Runs the folder's tests with /usr/bin/python3 and pytest, importing the
# modules from the program's Python folder and the tests' own support modules
# (python/tests/support).
function(tb_add_pytest name folder)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env --unset=PYTHONHOME
      PYTHONPATH=${TB_PYTHON_DIR}:${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/support
      PYTHONDONTWRITEBYTECODE=1
      ${TUNEBENCH_SANITIZER_PRELOAD}
      ${ARG_ENVIRONMENT}
      ${Python3_EXECUTABLE} -m pytest -q ${folder})
endfunction()
