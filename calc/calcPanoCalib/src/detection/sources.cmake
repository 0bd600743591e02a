# Feature detection and matching of the calibration fixture.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fixture_feature.h
  ${CMAKE_CURRENT_LIST_DIR}/feature_quad.h
  ${CMAKE_CURRENT_LIST_DIR}/point_matches.h
  ${CMAKE_CURRENT_LIST_DIR}/histogram_smoothing.h
  ${CMAKE_CURRENT_LIST_DIR}/histogram_smoothing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orientation_histogram.h
  ${CMAKE_CURRENT_LIST_DIR}/orientation_histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/corner_search_state.h
  ${CMAKE_CURRENT_LIST_DIR}/corner_search_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_candidates.h
  ${CMAKE_CURRENT_LIST_DIR}/quad_candidates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gradient_features.h
  ${CMAKE_CURRENT_LIST_DIR}/gradient_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ray_walk.h
  ${CMAKE_CURRENT_LIST_DIR}/feature_grid.h
  ${CMAKE_CURRENT_LIST_DIR}/feature_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_finder.h
  ${CMAKE_CURRENT_LIST_DIR}/quad_finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_geometry.h
  ${CMAKE_CURRENT_LIST_DIR}/quad_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_brightness.h
  ${CMAKE_CURRENT_LIST_DIR}/quad_brightness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_drawings.h
  ${CMAKE_CURRENT_LIST_DIR}/debug_drawings.cpp
)
