# Interface: calibration utility routines (geometry helpers, chessboards, file-name order,
# quoted configuration values), the calibration files behind the cal interface (key-value
# files and PTGui projects), camera image input, the mesh lookup tables, the weight maps, the
# OSD strip, the QA reports and the result codes.
target_sources(calcPanoCalibCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geometry_utils.h
  ${CMAKE_CURRENT_LIST_DIR}/geometry_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chessboard.h
  ${CMAKE_CURRENT_LIST_DIR}/chessboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_names.h
  ${CMAKE_CURRENT_LIST_DIR}/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoted_value.h
  ${CMAKE_CURRENT_LIST_DIR}/quoted_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_numbers.h
  ${CMAKE_CURRENT_LIST_DIR}/text_numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cal.h
  ${CMAKE_CURRENT_LIST_DIR}/cal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_info.h
  ${CMAKE_CURRENT_LIST_DIR}/helix360_cal_file.h
  ${CMAKE_CURRENT_LIST_DIR}/helix360_cal_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pt_lens.h
  ${CMAKE_CURRENT_LIST_DIR}/pt_lens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pt_image.h
  ${CMAKE_CURRENT_LIST_DIR}/pt_cal.h
  ${CMAKE_CURRENT_LIST_DIR}/pt_cal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pt_projection.h
  ${CMAKE_CURRENT_LIST_DIR}/pt_projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_input.h
  ${CMAKE_CURRENT_LIST_DIR}/image_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mask_weights.h
  ${CMAKE_CURRENT_LIST_DIR}/mask_weights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_luts.h
  ${CMAKE_CURRENT_LIST_DIR}/mesh_luts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mask_transform.h
  ${CMAKE_CURRENT_LIST_DIR}/mask_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/osd_strip.h
  ${CMAKE_CURRENT_LIST_DIR}/osd_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibration_records.h
  ${CMAKE_CURRENT_LIST_DIR}/qa_reports.h
  ${CMAKE_CURRENT_LIST_DIR}/qa_reports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_codes.h
  ${CMAKE_CURRENT_LIST_DIR}/result_codes.cpp
)
target_link_libraries(calcPanoCalibCore PRIVATE calcFilePaths calcMeshLayout calcCommon boundscheck opencv_imgcodecs)
# Like the internal library, the file helpers and the bounds-checked functions export nothing
# from the shared library.
target_link_options(calcPanoCalib PRIVATE "LINKER:--exclude-libs,$<TARGET_FILE_NAME:calcFilePaths>"
                    "LINKER:--exclude-libs,$<TARGET_FILE_NAME:boundscheck>")
# The leading numbers of the calibration texts and the numbers of a job are read by the
# stitching libraries' strict reader, which the shared library keeps to itself.
target_link_libraries(calcPanoCalibCore PRIVATE stitch_common)
target_link_options(calcPanoCalib PRIVATE "LINKER:--exclude-libs,$<TARGET_FILE_NAME:stitch_common>")
