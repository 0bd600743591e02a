# Calibration pipelines: model, production and per-set calibration, with the production
# fixture routines.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/calibration_config.h
  ${CMAKE_CURRENT_LIST_DIR}/calibration_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibration_job.h
  ${CMAKE_CURRENT_LIST_DIR}/calibration_job.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_alignment.h
  ${CMAKE_CURRENT_LIST_DIR}/camera_alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chessboard_detection.h
  ${CMAKE_CURRENT_LIST_DIR}/chessboard_detection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chessboard_preparation.h
  ${CMAKE_CURRENT_LIST_DIR}/chessboard_preparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preparation_texts.h
  ${CMAKE_CURRENT_LIST_DIR}/model_calibration.h
  ${CMAKE_CURRENT_LIST_DIR}/model_calibration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_calibration_steps.h
  ${CMAKE_CURRENT_LIST_DIR}/model_calibration_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qa_regrouping.h
  ${CMAKE_CURRENT_LIST_DIR}/qa_regrouping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_files.h
  ${CMAKE_CURRENT_LIST_DIR}/frame_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/initial_pose.h
  ${CMAKE_CURRENT_LIST_DIR}/initial_pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/production_calibration.h
  ${CMAKE_CURRENT_LIST_DIR}/production_calibration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.h
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixture_routine_support.h
  ${CMAKE_CURRENT_LIST_DIR}/fixture_routine_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/black_white_quad_detector.h
  ${CMAKE_CURRENT_LIST_DIR}/black_white_quad_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixed_quad_detector.h
  ${CMAKE_CURRENT_LIST_DIR}/mixed_quad_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_images.h
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_report.h
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/set_calibration.h
  ${CMAKE_CURRENT_LIST_DIR}/set_calibration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/set_configs.h
  ${CMAKE_CURRENT_LIST_DIR}/set_configs.cpp
)
# The numbers of a job are read by the stitching libraries' strict reader, which the shared
# library keeps to itself.
target_link_libraries(calcPanoCalibCore PRIVATE stitch_common)
target_link_options(calcPanoCalib PRIVATE "LINKER:--exclude-libs,$<TARGET_FILE_NAME:stitch_common>")
