sweep_reader_group(ReadersCore core FOLDERS framework core app links LIBRARIES TbxCore TunebenchApp tb_test_kit tb_fixture_table tb_emulator)
