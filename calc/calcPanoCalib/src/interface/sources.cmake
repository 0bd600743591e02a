# Interface: calibration utility routines (geometry helpers, chessboards, file-name order,
# quoted configuration values).
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geometry_utils.h
  ${CMAKE_CURRENT_LIST_DIR}/geometry_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chessboard.h
  ${CMAKE_CURRENT_LIST_DIR}/chessboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_names.h
  ${CMAKE_CURRENT_LIST_DIR}/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoted_value.h
  ${CMAKE_CURRENT_LIST_DIR}/quoted_value.cpp
)
