# Tests of the internals link the static library; the export check reads the shared library.
tb_add_gtest(calcPanoCalibModelTest
  SOURCES
    tests/model/ModelTestSupport.h
    tests/model/CameraParametersTest.cpp
    tests/model/RotationsTest.cpp
    tests/model/DerivativeDictTest.cpp
    tests/model/BackProjectionTest.cpp
    tests/model/ProjectionTest.cpp
    tests/model/ProjectionDerivativeTest.cpp
    tests/model/OpenCvOracleTest.cpp
    tests/model/ConstraintsTest.cpp
  LIBS calcPanoCalibCore opencv_calib3d)

tb_add_gtest(calcPanoCalibInterfaceTest
  SOURCES
    tests/interface/GeometryUtilsTest.cpp
    tests/interface/ChessboardTest.cpp
    tests/interface/TextRoutinesTest.cpp
    tests/interface/LibraryExportsTest.cpp
    tests/interface/CommandLineTest.cpp
  LIBS calcPanoCalibCore opencv_imgproc tb_test_symbols)
target_compile_definitions(calcPanoCalibInterfaceTest PRIVATE PANO_CALIB_LIBRARY="$<TARGET_FILE:calcPanoCalib>"
                           PANO_CALIB_USAGE_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/interface/golden")
add_dependencies(calcPanoCalibInterfaceTest calcPanoCalib)

tb_add_gtest(calcPanoCalibFilesTest
  SOURCES
    tests/interface/InterfaceTestSupport.h
    tests/interface/TextNumbersTest.cpp
    tests/interface/KeyValueCalFileTest.cpp
    tests/interface/PtCalReaderTest.cpp
    tests/interface/PtProjectionTest.cpp
    tests/interface/ImageInputTest.cpp
    tests/interface/RigRenderFilesTest.cpp
  LIBS calcPanoCalibCore opencv_imgproc opencv_imgcodecs calcFilePathsTesting tunebench_rigrender)

# The files the library writes: mesh lookup tables, weight maps, the OSD strip, QA reports.
tb_add_gtest(calcPanoCalibOutputsTest
  SOURCES
    tests/outputs/MeshFileDecoder.h
    tests/outputs/MeshLutsTest.cpp
    tests/outputs/MaskTransformTest.cpp
    tests/outputs/OsdStripTest.cpp
    tests/outputs/QaReportsTest.cpp
    tests/outputs/ResultCodesTest.cpp
  LIBS calcPanoCalibCore opencv_imgproc opencv_imgcodecs calcFilePathsTesting tunebench_rigrender tb_full_disk)
target_include_directories(calcPanoCalibOutputsTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/interface)
target_compile_definitions(calcPanoCalibOutputsTest PRIVATE PANO_CALIB_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/outputs/golden")

# The exported entry points, through the shared library.
tb_add_gtest(calcPanoCalibEntryPointsTest
  SOURCES
    tests/outputs/EntryPointsTest.cpp
    tests/outputs/PublicHeaderC.c
  LIBS calcPanoCalib opencv_imgcodecs tunebench_rigrender)
target_include_directories(calcPanoCalibEntryPointsTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/interface
                                                                ${CMAKE_CURRENT_LIST_DIR}/outputs)

tb_add_gtest(calcPanoCalibDetectionTest
  SOURCES
    tests/detection/SyntheticImages.h
    tests/detection/SyntheticImages.cpp
    tests/detection/CornerFeaturesTest.cpp
    tests/detection/QuadFinderTest.cpp
    tests/detection/QuadBrightnessTest.cpp
    tests/detection/DebugDrawingsTest.cpp
    tests/detection/RenderedFixture.h
    tests/detection/RenderedFixture.cpp
    tests/detection/RenderedFixtureTest.cpp
  LIBS calcPanoCalibCore opencv_imgproc tunebench_rigrender)

# Fixture feature benchmarks on rendered fixtures (built with the tests, which bring the
# renderer; run by hand).
add_executable(calcPanoCalibFixtureBench bench/FixtureFeatureBench.cpp)
target_link_libraries(calcPanoCalibFixtureBench PRIVATE calcPanoCalibCore tunebench_rigrender benchmark::benchmark
                                                        opencv_imgproc opencv_flann)
set_target_properties(calcPanoCalibFixtureBench PROPERTIES AUTOMOC OFF)

# The least-squares optimiser and point-set alignment, on hand-made and rendered problems.
tb_add_gtest(calcPanoCalibOptimiserTest
  SOURCES
    tests/optimiser/RigBundle.h
    tests/optimiser/RigBundle.cpp
    tests/optimiser/BundleRoundTripTest.cpp
    tests/optimiser/SmallProblems.h
    tests/optimiser/OptimiserScheduleTest.cpp
    tests/optimiser/NormalEquationsTest.cpp
    tests/optimiser/PointSetAlignmentTest.cpp
  LIBS calcPanoCalibCore tunebench_rigrender)

# The block optimiser against a dense Levenberg-Marquardt of the same rendered bundle (run by hand).
add_executable(calcPanoCalibOptimiserBench bench/OptimiserBench.cpp tests/optimiser/RigBundle.cpp)
target_link_libraries(calcPanoCalibOptimiserBench PRIVATE calcPanoCalibCore tunebench_rigrender)
set_target_properties(calcPanoCalibOptimiserBench PROPERTIES AUTOMOC OFF)

# Camera outlines and image points on the sphere, quad and point matching between cameras, the
# reprojection report and quad spacings, the random pairs of the rotation search.
tb_add_gtest(calcPanoCalibMatchingTest
  SOURCES
    tests/matching/FixtureViews.h
    tests/matching/FixtureViews.cpp
    tests/matching/SphereHullTest.cpp
    tests/matching/SphereGridTest.cpp
    tests/matching/QuadCorrespondenceTest.cpp
    tests/matching/ProductionReportTest.cpp
    tests/matching/RandomPairTest.cpp
  LIBS calcPanoCalibCore tunebench_rigrender)
target_include_directories(calcPanoCalibMatchingTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/interface)
target_compile_definitions(calcPanoCalibMatchingTest PRIVATE PANO_CALIB_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/matching/golden")

# The rotation search on its worker threads. Run by hand under ThreadSanitizer as well: configure a
# separate build folder with -DTUNEBENCH_TSAN=ON and build this target there.
tb_add_gtest(calcPanoCalibRansacTest
  SOURCES
    tests/matching/FixtureViews.h
    tests/matching/FixtureViews.cpp
    tests/matching/RansacScene.h
    tests/matching/RansacScene.cpp
    tests/matching/RotationRansacTest.cpp
  LIBS calcPanoCalibCore tunebench_rigrender)

# Rotation search worker scaling and the point matcher against OpenCV's brute-force matcher
# (built with the tests, which bring the renderer; run by hand).
add_executable(calcPanoCalibMatchingBench bench/MatchingBench.cpp tests/matching/FixtureViews.cpp
                                          tests/matching/RansacScene.cpp)
target_include_directories(calcPanoCalibMatchingBench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/matching)
target_link_libraries(calcPanoCalibMatchingBench PRIVATE calcPanoCalibCore tunebench_rigrender benchmark::benchmark
                                                         opencv_features2d)
set_target_properties(calcPanoCalibMatchingBench PROPERTIES AUTOMOC OFF)

# The production solve on matches from a rendered rig's truth, the colour classes of the
# fixture's quads, and the mixed-quad fixture detector on rendered fixtures.
tb_add_gtest(calcPanoCalibProductionTest
  SOURCES
    tests/matching/FixtureViews.h
    tests/matching/FixtureViews.cpp
    tests/production/ProductionSolveTest.cpp
    tests/production/ColourUnitsTest.cpp
    tests/detection/RenderedFixture.h
    tests/detection/RenderedFixture.cpp
    tests/production/RenderedColourClassesTest.cpp
    tests/production/RigChecks.h
    tests/production/RigChecks.cpp
    tests/production/MixedQuadDetectorTest.cpp
  LIBS calcPanoCalibCore tunebench_rigrender opencv_imgproc)
target_include_directories(calcPanoCalibProductionTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/matching ${CMAKE_CURRENT_LIST_DIR}/detection
                                                       ${CMAKE_CURRENT_LIST_DIR}/interface)

# The colour classification against cv::kmeans, the production solve's time per step and the
# stages of a whole production run
# (built with the tests, which bring the renderer; run by hand).
add_executable(calcPanoCalibProductionBench bench/ProductionBench.cpp tests/matching/FixtureViews.cpp
                                            tests/production/RigChecks.cpp)
target_link_libraries(calcPanoCalibProductionBench PRIVATE calcPanoCalibCore tunebench_rigrender benchmark::benchmark
                                                           opencv_imgproc)
set_target_properties(calcPanoCalibProductionBench PROPERTIES AUTOMOC OFF)

# The model calibration's pieces: the job file, frame listings and patterns, initial board poses,
# set configurations, reprojection error images and the chessboard detection of a job.
tb_add_gtest(calcPanoCalibModelCalibrationTest
  SOURCES
    tests/optimiser/RigBundle.h
    tests/optimiser/RigBundle.cpp
    tests/calibration/FrameFilesTest.cpp
    tests/calibration/InitialPoseTest.cpp
    tests/calibration/ReprojectionImagesTest.cpp
    tests/calibration/CalibrationConfigTest.cpp
    tests/calibration/CalibrationJobTest.cpp
    tests/calibration/ModelStepsTest.cpp
    tests/calibration/ModelRoundTrip.h
    tests/calibration/ModelRoundTrip.cpp
    tests/calibration/ChessboardDetectionTest.cpp
  LIBS calcPanoCalibCore tunebench_rigrender opencv_imgcodecs calcFilePaths calcFilePathsTesting)
target_compile_definitions(calcPanoCalibModelCalibrationTest PRIVATE
                           PANO_CALIB_CALIBRATION_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/calibration/golden")

# Rendered rigs calibrated through the exported entry point, against their truth.
tb_add_gtest(calcPanoCalibModelRoundTripTest
  SOURCES
    tests/calibration/ModelRoundTrip.h
    tests/calibration/ModelRoundTrip.cpp
    tests/calibration/ModelRoundTripTest.cpp
    tests/calibration/RadialTermsTest.cpp
  LIBS calcPanoCalib calcPanoCalibCore tunebench_rigrender opencv_imgcodecs
  # Each renders and calibrates whole rigs on every core: a minute alone, far longer beside the
  # rest of the suite on a loaded machine.
  PROPERTIES TIMEOUT 900)

# The model calibration of a rendered rig against OpenCV's fisheye calibration on the same
# corners (built with the tests, which bring the renderer; run by hand).
add_executable(calcPanoCalibModelCalibrationBench bench/ModelCalibrationBench.cpp)
target_link_libraries(calcPanoCalibModelCalibrationBench PRIVATE calcPanoCalibCore tunebench_rigrender tb_bench_usage opencv_calib3d
                                                                 opencv_imgproc opencv_imgcodecs)
set_target_properties(calcPanoCalibModelCalibrationBench PROPERTIES AUTOMOC OFF)

# Production calibrations of rendered fixtures, through the pipeline and the exported entry point.
tb_add_gtest(calcPanoCalibProductionCalibrationTest
  SOURCES
    tests/matching/FixtureViews.h
    tests/matching/FixtureViews.cpp
    tests/production/RigChecks.h
    tests/production/RigChecks.cpp
    tests/production/ProductionCalibrationTest.cpp
  LIBS calcPanoCalib calcPanoCalibCore tunebench_rigrender opencv_imgcodecs)
target_include_directories(calcPanoCalibProductionCalibrationTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/matching
                                                                  ${CMAKE_CURRENT_LIST_DIR}/interface)

# Prepared-chessboard jobs: board matching and mask crops on camera images with known boards,
# and the job readers.
tb_add_gtest(calcPanoCalibPreparedBoardsTest
  SOURCES
    tests/preparation/BoardImages.h
    tests/preparation/BoardImages.cpp
    tests/preparation/ChessboardMatchingTest.cpp
    tests/preparation/PreparedJobTest.cpp
  LIBS calcPanoCalibCore opencv_imgproc opencv_imgcodecs calcFilePaths)

# The per-set calibration on a rendered prepared-chessboard job.
tb_add_gtest(calcPanoCalibSetCalibrationTest
  SOURCES
    tests/calibration/ModelRoundTrip.h
    tests/calibration/ModelRoundTrip.cpp
    tests/preparation/SetCalibrationTest.cpp
  LIBS calcPanoCalibCore opencv_imgcodecs tunebench_rigrender)

if(TARGET calcPanoCalibOptimiserBench)
  target_link_libraries(calcPanoCalibOptimiserBench PRIVATE tb_bench_usage)
endif()
