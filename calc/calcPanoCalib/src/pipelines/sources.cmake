# Calibration pipelines: model, production and per-set calibration.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.h
  ${CMAKE_CURRENT_LIST_DIR}/production_solve.cpp
)
