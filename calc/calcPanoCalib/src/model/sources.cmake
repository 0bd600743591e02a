# Camera model: parameters, rotations, back-projection, projection with derivatives, constraints,
# the least-squares optimiser and point-set alignment, the random pairs of the rotation search and
# the QA measures of the calibrations.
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
  ${CMAKE_CURRENT_LIST_DIR}/optimiser_layout.h
  ${CMAKE_CURRENT_LIST_DIR}/optimiser_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/normal_equations.h
  ${CMAKE_CURRENT_LIST_DIR}/normal_equations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/damped_step.h
  ${CMAKE_CURRENT_LIST_DIR}/damped_step.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optimiser.h
  ${CMAKE_CURRENT_LIST_DIR}/optimiser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_set_alignment.h
  ${CMAKE_CURRENT_LIST_DIR}/point_set_alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_pair.h
  ${CMAKE_CURRENT_LIST_DIR}/random_pair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running_median.h
  ${CMAKE_CURRENT_LIST_DIR}/qa_measures.h
)
