sweep_reader_group(ReadersFocusAid focus-aid FOLDERS plugins/focus-aid LIBRARIES TbxFocusAidInternal tb_test_kit)
