# The mini ISP demo is a program: its rows run it with the arguments and files they derive.
sweep_reader_group(ReadersMiniIspDemo mini-isp-demo LIBRARIES tb_test_kit)
target_compile_definitions(tunebench_sweep_mini_isp_demo PRIVATE SWEEP_MINI_ISP_DEMO="$<TARGET_FILE:calcMiniIspDemo>")
add_dependencies(tunebench_sweep_mini_isp_demo calcMiniIspDemo)
