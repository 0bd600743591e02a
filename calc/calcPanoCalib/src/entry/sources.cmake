# Entry points: the command line, the per-set calibration entry, the guard that ends a call on
# an escaping exception, and the exported entry points on top of them all.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/entry_guard.h
  ${CMAKE_CURRENT_LIST_DIR}/entry_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.h
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/set_calibration_entry.h
  ${CMAKE_CURRENT_LIST_DIR}/set_calibration_entry.cpp
)
# The exported entry points, sources of the shared library itself.
target_sources(calcPanoCalib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../include/pano_calib.h
  ${CMAKE_CURRENT_LIST_DIR}/voz_izu_dirazezavur.cpp
)
target_link_libraries(calcPanoCalib PRIVATE boundscheck)
