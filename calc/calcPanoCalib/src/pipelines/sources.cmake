# Calibration pipelines: model, production and per-set calibration.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frame_files.h
  ${CMAKE_CURRENT_LIST_DIR}/frame_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/initial_pose.h
  ${CMAKE_CURRENT_LIST_DIR}/initial_pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.h
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_images.h
  ${CMAKE_CURRENT_LIST_DIR}/reprojection_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/set_configs.h
  ${CMAKE_CURRENT_LIST_DIR}/set_configs.cpp
)
