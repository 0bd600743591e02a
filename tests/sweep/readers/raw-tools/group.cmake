sweep_reader_group(ReadersRawTools raw-tools FOLDERS plugins/raw-tools LIBRARIES TbxRawToolsInternal tb_test_kit)
