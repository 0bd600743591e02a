sweep_reader_group(ReadersCore core FOLDERS framework core app links LIBRARIES TbxCore TunebenchApp tb_test_kit tb_fixture_table tb_emulator)
# The binary import row sends to the emulated board through the network back-end, which the
# program finds in the components/ folder beside it.
add_custom_command(TARGET tunebench_sweep_core POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tunebench_sweep_core>/components
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:LinkNetwork> $<TARGET_FILE_DIR:tunebench_sweep_core>/components)
add_dependencies(tunebench_sweep_core LinkNetwork)
