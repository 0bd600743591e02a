# The layer order of TbxCore, of the main program, of the calculation libraries and of the tool
# plug-ins: every area, library or plug-in with those whose headers its code may include.
# framework/ is below them all and uses none of them; core/ uses framework/, the main program
# core/ and framework/, a plug-in core/ and framework/. Nothing else may be included, the
# entries never use each other in a circle, and every library or plug-in an entry names is one
# its targets link (and the other way round); the build and CheckLayers.cmake refuse the rest.
# Read by core/CMakeLists.txt, app/CMakeLists.txt and CheckLayers.cmake.

# TbxCore (core/<area>/): util -> xml -> comm -> model; the toolkit above the model,
# the widgets beside on util; names are constant tables for every area.
set(TB_CORE_AREAS names util xml comm model toolkit widgets)
set(TB_CORE_USES_names)
set(TB_CORE_USES_util)
set(TB_CORE_USES_xml util)
set(TB_CORE_USES_comm xml util)
set(TB_CORE_USES_model comm xml util names)
set(TB_CORE_USES_toolkit model comm xml util names)
set(TB_CORE_USES_widgets util)
# The calculation libraries whose headers an area may include, those it links: the toolkit's
# colour-matrix bridge builds against the colour-matrix library's interface header; the byte
# sum of the table codec and the toolkit's colour kernels pick their vector path; the utilities'
# number reader is the one of calcNumberText, their bounded read of a user's file calcFilePaths',
# their count of the processors a process may use calcParallel's.
set(TB_CORE_CALC_USES_util calcNumberText calcFilePaths calcParallel)
set(TB_CORE_CALC_USES_xml calcSimd)
set(TB_CORE_CALC_USES_toolkit calcColorMatrix calcSimd)

# The main program (app/<area>/): the shell on top; the dialogs, the layout-driven views
# (ngview) and the register views (regview) below it reach the shell only through their
# host interfaces. shared holds constant headers; the curve editors (curves) build on the
# register views.
set(TB_APP_AREAS shared widgets regview curves ngview dialogs paramviews shell)
set(TB_APP_USES_shared)
set(TB_APP_USES_widgets)
set(TB_APP_USES_regview widgets shared)
set(TB_APP_USES_curves regview widgets shared)
set(TB_APP_USES_ngview curves regview widgets shared)
set(TB_APP_USES_dialogs shared)
set(TB_APP_USES_paramviews curves regview widgets shared)
set(TB_APP_USES_shell dialogs paramviews ngview regview widgets curves shared)
# The CCM view shows the colour-matrix bridge's results and colours its picture on the
# calculation libraries' pool; the CLUT view prints its tables with the colour LUT text writers.
set(TB_APP_CALC_USES_paramviews calcColorMatrix calcColorLutText calcParallel)

# The calculation libraries (calc/<library>/): each with the libraries of calc/ whose headers it
# may include, the libraries it links (an Api or Core target counts as its library). A library
# with an include/ folder publishes only that folder; its other headers are its own.
# TB_CALC_AREAS_<library> names the areas of a library's src/ folder, in the same way each with
# the areas it may use (TB_CALC_AREA_USES_<library>_<area>).
set(TB_CALC_USES_calcCameraGeometry calcSimd calcFilePaths)
set(TB_CALC_USES_calcChromaAberration calcCommon calcParallel calcSimd)
set(TB_CALC_USES_calcColorLut calcParallel calcFilePaths)
set(TB_CALC_USES_calcColorMatrix calcFilePaths)
set(TB_CALC_USES_calcColorShading calcShadingShared calcFilePaths)
set(TB_CALC_USES_calcCommon calcNumberText calcFilePaths)
set(TB_CALC_USES_calcFisheye calcCommon calcFilePaths)
set(TB_CALC_USES_calcLocalBlackLevel calcCommon calcShadingShared)
set(TB_CALC_USES_calcMeshShading calcShadingShared)
set(TB_CALC_USES_calcMiniIsp calcCommon calcFilePaths calcParallel calcSimd)
set(TB_CALC_USES_calcNoise calcFilePaths)
set(TB_CALC_USES_calcPanoCalib calcCommon calcFilePaths calcMeshLayout calcParallel stitch_common)
set(TB_CALC_USES_calcPanoFineTune calcPanoLut calcPanoStitch calcStitchTune stitch_model stitch_common calcMeshLayout calcFilePaths)
set(TB_CALC_USES_calcPanoLut calcPanoStitch calcStitchTune stitch_common stitch_model calcMeshLayout)
set(TB_CALC_USES_calcPanoStitch stitch_model stitch_common calcStitchTune calcMeshLayout calcFilePaths)
set(TB_CALC_USES_calcRadialShading calcShadingShared)
set(TB_CALC_USES_calcRgbIrConvert calcRgbIr)
set(TB_CALC_USES_calcStitchTune calcCommon calcFilePaths stitch_common)
set(TB_CALC_USES_stitch_common calcNumberText)
set(TB_CALC_USES_stitch_model stitch_common calcStitchTune calcMeshLayout calcParallel calcSimd calcFilePaths)
# calcPanoCalib (src/<area>/): the camera model and optimiser at the bottom; the interface's
# files, images and outputs on it; the fixture detection above; the pipelines (with the fixture
# routines) on those; the entry points on top.
set(TB_CALC_AREAS_calcPanoCalib model interface detection pipelines entry)
set(TB_CALC_AREA_USES_calcPanoCalib_model)
set(TB_CALC_AREA_USES_calcPanoCalib_interface model)
set(TB_CALC_AREA_USES_calcPanoCalib_detection interface model)
set(TB_CALC_AREA_USES_calcPanoCalib_pipelines detection interface model)
set(TB_CALC_AREA_USES_calcPanoCalib_entry pipelines detection interface model)

# The tool plug-ins (plugins/<plug-in>/): every plug-in may include core/, framework/ and its own
# folder; beyond that only the shared plug-in libraries (TbxColorWidgets, common-tools) and the
# calculation libraries it links, never another plug-in's sources. An entry naming a plug-in
# that is not one of the shared libraries is itself refused.
set(TB_PLUGIN_SHARED TbxColorWidgets common-tools)
set(TB_PLUGIN_USES_TbxIspCalibration TbxColorWidgets calcCommon calcMiniIsp calcColorimetry calcColorShading
    calcMeshShading calcRadialShading calcLocalBlackLevel calcRgbIr calcRgbIrConvert calcNoise calcGreyWhiteBalance
    calcChromaAberration calcColorLut calcColorLutText)
set(TB_PLUGIN_USES_TbxStitchTools calcPanoCalib calcPanoFineTune calcPanoLut calcPanoStitch calcStitchFitLine calcStitchTune
    calcSimd)
set(TB_PLUGIN_USES_chart-check TbxColorWidgets calcSimd)
set(TB_PLUGIN_USES_fisheye-calibration calcFisheye calcCommon)
set(TB_PLUGIN_USES_focus-simulator calcFocusFilter)
set(TB_PLUGIN_USES_frame-analyser TbxColorWidgets)
set(TB_PLUGIN_USES_i2c-editor common-tools)
set(TB_PLUGIN_USES_lens-table-converter common-tools)
set(TB_PLUGIN_USES_overlay-converter calcPanoCalib)
set(TB_PLUGIN_USES_spi-editor common-tools)
set(TB_PLUGIN_USES_stabilizer-calibration calcCameraGeometry)
