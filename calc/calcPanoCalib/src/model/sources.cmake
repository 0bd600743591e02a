# Camera model: parameters, rotations, back-projection, projection with derivatives, constraints.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/camera_parameters.h
  ${CMAKE_CURRENT_LIST_DIR}/camera_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotations.h
  ${CMAKE_CURRENT_LIST_DIR}/rotations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/back_projection.h
  ${CMAKE_CURRENT_LIST_DIR}/back_projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/default_dict.h
  ${CMAKE_CURRENT_LIST_DIR}/derivative_rules.h
  ${CMAKE_CURRENT_LIST_DIR}/projection.h
  ${CMAKE_CURRENT_LIST_DIR}/projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibration_set.h
  ${CMAKE_CURRENT_LIST_DIR}/constraints.h
  ${CMAKE_CURRENT_LIST_DIR}/constraints.cpp
)
