sweep_reader_group(ReadersFocusAid focus-aid PENDING FOLDERS plugins/focus-aid LIBRARIES TbxFocusAidInternal tb_test_kit)
