sweep_reader_group(ReadersRawTools raw-tools PENDING FOLDERS plugins/raw-tools LIBRARIES TbxRawToolsInternal tb_test_kit)
