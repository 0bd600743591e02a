# cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<folder> -P CheckLayersRefuses.cmake
# Builds small trees in WORK_DIR, each with its layer order and the targets a configured build
# would describe, and runs the layer check on them: a tree that keeps the order passes; every
# kind of offence fails, naming it.
cmake_minimum_required(VERSION 3.25)

function(run_check tree expect_ok expect_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DTARGETS=${tree}/targets.cmake
                          -DLAYERS=${tree}/layers.cmake -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the check refused a tree in layer order: ${text}")
  endif()
  if(NOT expect_ok)
    if(result EQUAL 0)
      message(FATAL_ERROR "the check passed ${tree}, which goes against the layer order")
    endif()
    if(NOT text MATCHES "${expect_text}")
      message(FATAL_ERROR "the check did not name '${expect_text}': ${text}")
    endif()
  endif()
endfunction()

# target(<name> <folder> [TYPE <type>] SOURCES <files> INCLUDES <folders> PUBLISHES <folders>
#        LINKS <targets> INTERFACE_LINKS <targets>):
# one entry of the target description, paths below the tree; a static library by default.
function(target name folder)
  cmake_parse_arguments(ARG "" "TYPE" "SOURCES;INCLUDES;PUBLISHES;LINKS;INTERFACE_LINKS" ${ARGN})
  if(NOT ARG_TYPE)
    set(ARG_TYPE STATIC_LIBRARY)
  endif()
  list(TRANSFORM ARG_SOURCES PREPEND ${tree}/)
  list(TRANSFORM ARG_INCLUDES PREPEND ${tree}/)
  list(TRANSFORM ARG_PUBLISHES PREPEND ${tree}/)
  file(APPEND ${tree}/targets.cmake
    "list(APPEND TB_LAYER_TARGETS ${name})\n"
    "set(TB_TARGET_${name}_DIR \"${tree}/${folder}\")\n"
    "set(TB_TARGET_${name}_TYPE ${ARG_TYPE})\n"
    "set(TB_TARGET_${name}_SOURCES \"${ARG_SOURCES}\")\n"
    "set(TB_TARGET_${name}_INCLUDES \"${ARG_INCLUDES}\")\n"
    "set(TB_TARGET_${name}_PUBLISHES \"${ARG_PUBLISHES}\")\n"
    "set(TB_TARGET_${name}_LINKS \"${ARG_LINKS}\")\n"
    "set(TB_TARGET_${name}_INTERFACE_LINKS \"${ARG_INTERFACE_LINKS}\")\n")
endfunction()

# make_tree(<name>): a tree in layer order; the caller then changes what the case needs.
function(make_tree name)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/layers.cmake [[
set(TB_CORE_AREAS util xml model)
set(TB_CORE_USES_xml util)
set(TB_CORE_USES_model xml util)
set(TB_APP_AREAS dialogs shell)
set(TB_APP_USES_shell dialogs)
set(TB_CALC_USES_calcMiniIsp calcCommon)
set(TB_CALC_USES_calcPanoLut calcPanoCalib)
set(TB_CALC_AREAS_calcPanoCalib model detection pipelines)
set(TB_CALC_AREA_USES_calcPanoCalib_detection model)
set(TB_CALC_AREA_USES_calcPanoCalib_pipelines detection model)
set(TB_PLUGIN_SHARED TbxColorWidgets)
set(TB_PLUGIN_USES_TbxIspCalibration TbxColorWidgets calcMiniIsp calcCommon)
set(TB_PLUGIN_USES_overlay calcPanoCalib)
]])
  file(WRITE ${tree}/framework/OrbTool.h "")
  file(WRITE ${tree}/framework/OrbTool.cpp "#include \"OrbTool.h\"\n")
  file(WRITE ${tree}/core/util/Text.h "")
  file(WRITE ${tree}/core/util/Text.cpp "#include \"util/Text.h\"\n")
  file(WRITE ${tree}/core/xml/Def.h "")
  file(WRITE ${tree}/core/xml/Def.cpp "#include \"xml/Def.h\"\n#include \"util/Text.h\"\n#include \"OrbTool.h\"\n")
  file(WRITE ${tree}/core/model/Item.h "#include \"xml/Def.h\"\n")
  file(WRITE ${tree}/core/model/Item.cpp "#include \"model/Item.h\"\n#include <QString>\n")
  file(WRITE ${tree}/app/dialogs/Dlg.h "")
  file(WRITE ${tree}/app/dialogs/Dlg.cpp "#include \"dialogs/Dlg.h\"\n#include \"model/Item.h\"\n")
  file(WRITE ${tree}/app/shell/Window.h "")
  file(WRITE ${tree}/app/shell/Window.cpp "#include \"shell/Window.h\"\n#include \"dialogs/Dlg.h\"\n")
  file(WRITE ${tree}/calc/calcCommon/include/alg_lib.h "")
  file(WRITE ${tree}/calc/calcCommon/alg_lib.cpp "#include \"alg_lib.h\"\n")
  file(WRITE ${tree}/calc/calcMiniIsp/include/isp_minsys_fw.h "#include \"alg_lib.h\"\n")
  file(WRITE ${tree}/calc/calcMiniIsp/isp_internal.h "")
  file(WRITE ${tree}/calc/calcMiniIsp/isp.cpp "#include \"isp_minsys_fw.h\"\n#include \"isp_internal.h\"\n")
  file(WRITE ${tree}/calc/calcNoise/noise_calib.h "#include <vector>\n")
  file(WRITE ${tree}/calc/calcNoise/noise.cpp "#include \"noise_calib.h\"\n")
  file(WRITE ${tree}/calc/calcNoise/tests/NoiseTest.cpp "#include \"isp_internal.h\"\n")
  file(WRITE ${tree}/calc/calcNoise/CMakeLists.txt
    "target_include_directories(calcNoiseTest PRIVATE \${CMAKE_SOURCE_DIR}/calc/calcMiniIsp/tests)\n")
  file(WRITE ${tree}/calc/calcPanoCalib/include/pano_calib.h "")
  file(WRITE ${tree}/calc/calcPanoCalib/src/model/m.h "")
  file(WRITE ${tree}/calc/calcPanoCalib/src/detection/d.h "#include \"model/m.h\"\n")
  file(WRITE ${tree}/calc/calcPanoCalib/src/detection/d.cpp "#include \"detection/d.h\"\n")
  file(WRITE ${tree}/calc/calcPanoCalib/src/pipelines/p.cpp "#include \"detection/d.h\"\n#include \"model/m.h\"\n")
  file(WRITE ${tree}/calc/calcPanoCalib/src/model/sources.cmake
    "target_sources(calcPanoCalib PRIVATE \${CMAKE_CURRENT_LIST_DIR}/../../include/pano_calib.h)\n")
  file(WRITE ${tree}/calc/calcPanoLut/src/lut.cpp "#include \"detection/d.h\"\n#include \"pano_calib.h\"\n")
  file(WRITE ${tree}/plugins/overlay/Convert.cpp "#include \"pano_calib.h\"\n")
  file(WRITE ${tree}/plugins/TbxColorWidgets/ColorPatch.h "")
  file(WRITE ${tree}/plugins/TbxColorWidgets/ColorPatch.cpp "#include \"ColorPatch.h\"\n")
  file(WRITE ${tree}/plugins/TbxIspCalibration/window/Main.cpp
    "#include \"model/Item.h\"\n#include \"ColorPatch.h\"\n#include \"isp_minsys_fw.h\"\n#include \"TbxYuvOptionsDlg.h\"\n")
  file(WRITE ${tree}/plugins/TbxIspCalibration/window/TbxYuvOptionsDlg.h "")
  file(WRITE ${tree}/plugins/grabber/TbxYuvOptionsDlg.h "")
  file(WRITE ${tree}/plugins/grabber/raw/Raw.h "")
  file(WRITE ${tree}/plugins/grabber/Grab.cpp "#include \"raw/Raw.h\"\n#include \"TbxYuvOptionsDlg.h\"\n")

  file(WRITE ${tree}/targets.cmake "set(TB_LAYER_TARGETS)\n")
  target(OrbFramework framework SOURCES framework/OrbTool.cpp INCLUDES framework PUBLISHES framework)
  foreach(area util xml model)
    target(TbxCore_${area} core SOURCES core/${area}/Text.cpp core/${area}/Def.cpp core/${area}/Item.cpp
           INCLUDES core framework PUBLISHES core framework LINKS OrbFramework)
  endforeach()
  foreach(area dialogs shell)
    target(App_${area} app SOURCES app/dialogs/Dlg.cpp app/shell/Window.cpp
           INCLUDES app core framework PUBLISHES app LINKS TbxCore_model)
  endforeach()
  file(APPEND ${tree}/targets.cmake "set(TB_TARGET_App_dialogs_SOURCES ${tree}/app/dialogs/Dlg.cpp)\n"
    "set(TB_TARGET_App_shell_SOURCES ${tree}/app/shell/Window.cpp)\n")
  target(calcCommon calc/calcCommon SOURCES calc/calcCommon/alg_lib.cpp INCLUDES calc/calcCommon/include calc/calcCommon)
  target(calcMiniIsp calc/calcMiniIsp SOURCES calc/calcMiniIsp/isp.cpp
         INCLUDES calc/calcMiniIsp/include calc/calcMiniIsp calc/calcCommon/include
         LINKS calcCommon INTERFACE_LINKS calcCommon)
  target(calcNoise calc/calcNoise SOURCES calc/calcNoise/noise.cpp INCLUDES calc/calcNoise)
  target(calcNoiseTest calc/calcNoise SOURCES calc/calcNoise/tests/NoiseTest.cpp
         INCLUDES calc/calcNoise calc/calcMiniIsp LINKS calcNoise calcMiniIsp)
  # calcPanoCalib's internal archive publishes its src/ folder, the shared library only include/.
  target(calcPanoCalibCore calc/calcPanoCalib
         SOURCES calc/calcPanoCalib/src/detection/d.cpp calc/calcPanoCalib/src/pipelines/p.cpp
         INCLUDES calc/calcPanoCalib/include calc/calcPanoCalib/src
         PUBLISHES calc/calcPanoCalib/include calc/calcPanoCalib/src)
  target(calcPanoCalib calc/calcPanoCalib TYPE SHARED_LIBRARY SOURCES calc/calcPanoCalib/include/pano_calib.h
         INCLUDES calc/calcPanoCalib/include calc/calcPanoCalib/src PUBLISHES calc/calcPanoCalib/include
         LINKS calcPanoCalibCore)
  target(calcPanoLutCore calc/calcPanoLut SOURCES calc/calcPanoLut/src/lut.cpp
         INCLUDES calc/calcPanoLut/src calc/calcPanoCalib/include calc/calcPanoCalib/src
         PUBLISHES calc/calcPanoLut/src LINKS calcPanoCalibCore)
  target(TbxOverlayConverter plugins/overlay TYPE MODULE_LIBRARY SOURCES plugins/overlay/Convert.cpp
         INCLUDES plugins/overlay calc/calcPanoCalib/include core framework LINKS calcPanoCalib TbxCore_model)
  target(TbxColorWidgets plugins/TbxColorWidgets SOURCES plugins/TbxColorWidgets/ColorPatch.cpp
         INCLUDES plugins/TbxColorWidgets core framework PUBLISHES plugins/TbxColorWidgets LINKS TbxCore_model)
  target(TbxIspCalibration plugins/TbxIspCalibration SOURCES plugins/TbxIspCalibration/window/Main.cpp
         INCLUDES plugins/TbxIspCalibration plugins/TbxColorWidgets calc/calcMiniIsp/include calc/calcCommon/include
                  core framework
         LINKS TbxColorWidgets calcMiniIsp TbxCore_model)
  target(TbxGrabber plugins/grabber SOURCES plugins/grabber/Grab.cpp INCLUDES plugins/grabber core framework
         LINKS TbxCore_model)
  set(tree ${tree} PARENT_SCOPE)
endfunction()

# set_includes(<target> <folders below the tree>): the target's compiler gets these folders.
function(set_includes name)
  list(TRANSFORM ARGN PREPEND ${tree}/)
  file(APPEND ${tree}/targets.cmake "set(TB_TARGET_${name}_INCLUDES \"${ARGN}\")\n")
endfunction()

make_tree(ordered)
run_check(${tree} TRUE "")

# Includes against the order, resolved with the folders the target really has.
make_tree(core_up)
file(APPEND ${tree}/core/util/Text.cpp "#include \"model/Item.h\"\n")
run_check(${tree} FALSE "core/util/Text.cpp: model/Item.h \\(a header of core/model: core/util may use only core/util framework\\)")
make_tree(core_app)
file(APPEND ${tree}/core/model/Item.cpp "#include \"dialogs/Dlg.h\"\n")
set_includes(TbxCore_model core framework app)
run_check(${tree} FALSE "core/model/Item.cpp: dialogs/Dlg.h \\(a header of app/dialogs: core/model may use")
make_tree(app_up)
file(APPEND ${tree}/app/dialogs/Dlg.cpp "#include \"shell/Window.h\"\n")
run_check(${tree} FALSE "app/dialogs/Dlg.cpp: shell/Window.h \\(a header of app/shell: app/dialogs may use")
make_tree(app_plugin)
file(APPEND ${tree}/app/shell/Window.cpp "#include \"ColorPatch.h\"\n")
set_includes(App_shell app core framework plugins/TbxColorWidgets)
run_check(${tree} FALSE "app/shell/Window.cpp: ColorPatch.h \\(a header of plugins/TbxColorWidgets: app/shell may use")
make_tree(framework_up)
file(APPEND ${tree}/framework/OrbTool.cpp "#include \"util/Text.h\"\n")
set_includes(OrbFramework framework core)
run_check(${tree} FALSE "framework/OrbTool.cpp: util/Text.h \\(a header of core/util: framework may use only framework\\)")
make_tree(relative)
file(APPEND ${tree}/core/util/Text.cpp "#include \"../model/Item.h\"\n")
run_check(${tree} FALSE "core/util/Text.cpp: ../model/Item.h \\(a path out of the folder\\)")
make_tree(calc_unlinked)
file(APPEND ${tree}/calc/calcNoise/noise.cpp "#include \"alg_lib.h\"\n")
set_includes(calcNoise calc/calcNoise calc/calcCommon/include)
run_check(${tree} FALSE "calc/calcNoise/noise.cpp: alg_lib.h \\(a header of calc/calcCommon: calc/calcNoise may use only calc/calcNoise\\)")
make_tree(plugin_other)
file(APPEND ${tree}/plugins/TbxIspCalibration/window/Main.cpp "#include \"raw/Raw.h\"\n")
set_includes(TbxIspCalibration plugins/TbxIspCalibration plugins/grabber core framework)
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Main.cpp: raw/Raw.h \\(a header of plugins/grabber:")
make_tree(plugin_internal)
file(APPEND ${tree}/plugins/TbxIspCalibration/window/Main.cpp "#include \"isp_internal.h\"\n")
set_includes(TbxIspCalibration plugins/TbxIspCalibration calc/calcMiniIsp/include calc/calcMiniIsp core framework)
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Main.cpp: isp_internal.h \\(an internal header of calc/calcMiniIsp")
# A stitching library's internals (src/) are seen only by what links its internal archive: a
# plug-in that links the shared library may not include them, through whatever folder it gets.
make_tree(plugin_stitch_internal)
file(APPEND ${tree}/plugins/overlay/Convert.cpp "#include \"detection/d.h\"\n")
set_includes(TbxOverlayConverter plugins/overlay calc/calcPanoCalib/include calc/calcPanoCalib/src core framework)
run_check(${tree} FALSE "plugins/overlay/Convert.cpp: detection/d.h \\(an internal header of calc/calcPanoCalib, seen only by what links its internal archive\\)")
# Every file a target compiles or includes counts, whatever its suffix: a source added as ".cc",
# a ".inl" a source includes.
make_tree(plugin_stitch_internal_cc)
file(WRITE ${tree}/plugins/overlay/Extra.cc "#include \"detection/d.h\"\n")
file(APPEND ${tree}/targets.cmake
  "set(TB_TARGET_TbxOverlayConverter_SOURCES ${tree}/plugins/overlay/Convert.cpp ${tree}/plugins/overlay/Extra.cc)\n")
set_includes(TbxOverlayConverter plugins/overlay calc/calcPanoCalib/include calc/calcPanoCalib/src core framework)
run_check(${tree} FALSE "plugins/overlay/Extra.cc: detection/d.h \\(an internal header of calc/calcPanoCalib, seen only by what links its internal archive\\)")
make_tree(plugin_stitch_internal_inl)
file(APPEND ${tree}/plugins/overlay/Convert.cpp "#include \"Convert.inl\"\n")
file(WRITE ${tree}/plugins/overlay/Convert.inl "#include \"detection/d.h\"\n")
set_includes(TbxOverlayConverter plugins/overlay calc/calcPanoCalib/include calc/calcPanoCalib/src core framework)
run_check(${tree} FALSE "plugins/overlay/Convert.inl: detection/d.h \\(an internal header of calc/calcPanoCalib, seen only by what links its internal archive\\)")
# A plug-in that links a library's internal archive brings in what the archive links: another
# library's internal archive that the plug-in's entry does not name is refused.
make_tree(plugin_reaches_archive)
file(APPEND ${tree}/layers.cmake "set(TB_CALC_USES_calcPanoCalib stitch_common)\n")
file(WRITE ${tree}/calc/stitch_common/src/geometry.h "")
file(WRITE ${tree}/calc/stitch_common/src/geometry.cpp "#include \"geometry.h\"\n")
target(stitch_common calc/stitch_common SOURCES calc/stitch_common/src/geometry.cpp INCLUDES calc/stitch_common/src
       PUBLISHES calc/stitch_common/src)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcPanoCalibCore_LINKS stitch_common)\n"
  "set(TB_TARGET_calcPanoCalibCore_INTERFACE_LINKS \"\")\n"
  "set(TB_TARGET_TbxOverlayConverter_LINKS calcPanoCalibCore TbxCore_model)\n")
run_check(${tree} FALSE "TbxOverlayConverter: links stitch_common through calcPanoCalibCore, the internal archive of calc/stitch_common \\(plugins/overlay may use only")
# A shared library that publishes its library folder, src/ in it, or src/ itself.
make_tree(shared_publishes_folder)
file(APPEND ${tree}/plugins/overlay/Convert.cpp "#include \"src/detection/d.h\"\n")
set_includes(TbxOverlayConverter plugins/overlay calc/calcPanoCalib core framework)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcPanoCalib_PUBLISHES ${tree}/calc/calcPanoCalib)\n")
run_check(${tree} FALSE "plugins/overlay/Convert.cpp: src/detection/d.h \\(an internal header of calc/calcPanoCalib, seen only")
run_check(${tree} FALSE "calcPanoCalib: publishes calc/calcPanoCalib/ \\(a folder holding calc/calcPanoCalib/src, the library's internals")
make_tree(shared_publishes_src)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcPanoCalib_PUBLISHES ${tree}/calc/calcPanoCalib/include ${tree}/calc/calcPanoCalib/src)\n")
run_check(${tree} FALSE "calcPanoCalib: publishes calc/calcPanoCalib/src/ \\(the internals of calc/calcPanoCalib, which only its internal archive publishes\\)")
# Includes that no include folder decides: by absolute path or through a macro, in the sources
# and in the tests alike; and the include forms the check must read as includes. Each case:
# the file, what the check names, the line added to the file.
foreach(case
    "core/util/Text.cpp|${WORK_DIR}/escapes/core/model/Item.h \\(an include by absolute path\\)|#include \"${WORK_DIR}/escapes/core/model/Item.h\""
    "calc/calcNoise/tests/NoiseTest.cpp|calc/calcNoise/tests/NoiseTest.cpp: ${WORK_DIR}/escapes/calc/calcMiniIsp/isp_internal.h \\(an include by absolute path|#include <${WORK_DIR}/escapes/calc/calcMiniIsp/isp_internal.h>"
    "plugins/overlay/Convert.cpp|plugins/overlay/Convert.cpp: #include INTERNAL \\(an include through a macro|#define INTERNAL \"detection/d.h\"\n#include INTERNAL"
    "plugins/overlay/tests/ConvertTest.cpp|plugins/overlay/tests/ConvertTest.cpp: #include PATH\\(d.h\\) \\(an include through a macro|#  include   PATH(d.h) // the detection"
    "core/util/Text.cpp|core/util/Text.cpp: #include \\\\ \\(an include through a macro or over a continued line|#include \\"
    "core/util/Text.cpp|core/util/Text.cpp: ../model/Item.h \\(a path out of the folder\\)|%:include \"../model/Item.h\""
    "core/util/Text.cpp|core/util/Text.cpp: model/Item.h \\(a header of core/model: core/util may use only|#/* up */include/**/\"model/Item.h\""
    "core/util/Text.cpp|core/util/Text.cpp: model/Item.h \\(a header of core/model|#include_next \"model/Item.h\"")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 expected)
  list(GET case 2 line)
  make_tree(escapes)
  file(APPEND ${tree}/${file} "${line}\n")
  run_check(${tree} FALSE "${expected}")
endforeach()
# Two plug-ins hold a header of the same name: the one the compiler finds counts, not the name.
make_tree(same_name)
file(MAKE_DIRECTORY ${tree}/plugins/TbxIspCalibration/dialogs)
file(RENAME ${tree}/plugins/TbxIspCalibration/window/TbxYuvOptionsDlg.h ${tree}/plugins/TbxIspCalibration/dialogs/TbxYuvOptionsDlg.h)
set_includes(TbxIspCalibration plugins/grabber plugins/TbxColorWidgets calc/calcMiniIsp/include calc/calcCommon/include
             core framework)
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Main.cpp: TbxYuvOptionsDlg.h \\(a header of plugins/grabber:")
# The areas of a calculation library.
make_tree(area_up)
file(WRITE ${tree}/calc/calcPanoCalib/src/pipelines/p.h "")
file(APPEND ${tree}/calc/calcPanoCalib/src/detection/d.cpp "#include \"pipelines/p.h\"\n")
run_check(${tree} FALSE "calc/calcPanoCalib/src/detection/d.cpp: pipelines/p.h \\(a header of the area pipelines: calc/calcPanoCalib/src/detection may use only detection model\\)")
# calcPanoCalib's own order (TunebenchLayers.cmake): every area includes each one below it, and
# an include of any area above it is refused.
function(project_panocalib_areas)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TunebenchLayers.cmake)
  set(areas ${TB_CALC_AREAS_calcPanoCalib})
  set(text "set(TB_CALC_AREAS_calcPanoCalib ${areas})\n")
  set(sources)
  set(below)
  foreach(area ${areas})
    string(APPEND text "set(TB_CALC_AREA_USES_calcPanoCalib_${area} ${TB_CALC_AREA_USES_calcPanoCalib_${area}})\n")
    set(folder ${tree}/calc/calcPanoCalib/src/${area})
    file(WRITE ${folder}/${area}_unit.h "")
    file(WRITE ${folder}/${area}_unit.cpp "#include \"${area}/${area}_unit.h\"\n")
    foreach(used ${below})
      file(APPEND ${folder}/${area}_unit.cpp "#include \"${used}/${used}_unit.h\"\n")
    endforeach()
    list(APPEND sources ${folder}/${area}_unit.cpp)
    list(APPEND below ${area})
  endforeach()
  file(APPEND ${tree}/layers.cmake "${text}")
  file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcPanoCalibCore_SOURCES \"${sources}\")\n")
  set(panocalib_areas ${areas} PARENT_SCOPE)
endfunction()
make_tree(panocalib_ordered)
project_panocalib_areas()
run_check(${tree} TRUE "")
set(above ${panocalib_areas})
foreach(area ${panocalib_areas})
  list(POP_FRONT above)
  foreach(higher ${above})
    make_tree(panocalib_${higher}_in_${area})
    project_panocalib_areas()
    file(APPEND ${tree}/calc/calcPanoCalib/src/${area}/${area}_unit.h "#include \"${higher}/${higher}_unit.h\"\n")
    run_check(${tree} FALSE "calc/calcPanoCalib/src/${area}/${area}_unit.h: ${higher}/${higher}_unit.h \\(a header of the area ${higher}: calc/calcPanoCalib/src/${area} may use only")
  endforeach()
endforeach()
make_tree(panocalib_unlisted_area)
project_panocalib_areas()
file(WRITE ${tree}/calc/calcPanoCalib/src/extras/extra.h "")
run_check(${tree} FALSE "calc/calcPanoCalib/src/extras \\(a folder of no area")

# The tables.
make_tree(plugin_table)
file(APPEND ${tree}/layers.cmake "list(APPEND TB_PLUGIN_USES_TbxIspCalibration grabber)\n")
run_check(${tree} FALSE "TB_PLUGIN_USES_TbxIspCalibration: grabber \\(another plug-in, not one of the shared plug-in libraries")
make_tree(calc_cycle)
file(APPEND ${tree}/layers.cmake "set(TB_CALC_USES_calcCommon calcMiniIsp)\n")
run_check(${tree} FALSE "TB_CALC_USES_\\*: calcCommon -> calcMiniIsp -> calcCommon \\(entries that use each other in a circle\\)")
make_tree(area_cycle)
file(APPEND ${tree}/layers.cmake "set(TB_CALC_AREA_USES_calcPanoCalib_model pipelines)\n")
run_check(${tree} FALSE "TB_CALC_AREA_USES_calcPanoCalib_\\*: model -> pipelines -> model \\(entries that use each other")

# The tables against the links.
make_tree(link_undeclared)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoise_LINKS calcCommon)\n")
run_check(${tree} FALSE "calcNoise: links calcCommon, a target of calc/calcCommon \\(calc/calcNoise may use only calc/calcNoise\\)")
make_tree(use_unlinked)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_TbxIspCalibration_LINKS TbxColorWidgets TbxCore_model)\n")
run_check(${tree} FALSE "TB_PLUGIN_USES_TbxIspCalibration: calcMiniIsp \\(no target of plugins/TbxIspCalibration links it\\)")

# Build files.
make_tree(calc_folder)
file(WRITE ${tree}/calc/calcNoise/CMakeLists.txt
  "target_include_directories(calcNoise PRIVATE \${CMAKE_SOURCE_DIR}/calc/calcCommon)\n")
run_check(${tree} FALSE "calc/calcNoise/CMakeLists.txt: /calc/calcCommon \\(a folder of another library or plug-in\\)")
make_tree(borrowed_folders)
file(WRITE ${tree}/calc/calcNoise/CMakeLists.txt
  "target_include_directories(calcNoise PRIVATE $<TARGET_PROPERTY:calcCommon,INTERFACE_INCLUDE_DIRECTORIES>)\n")
run_check(${tree} FALSE "calc/calcNoise/CMakeLists.txt: TARGET_PROPERTY:calcCommon,INTERFACE_INCLUDE_DIRECTORIES \\(another target's include folders")
make_tree(relative_folder)
file(WRITE ${tree}/calc/calcNoise/CMakeLists.txt "target_include_directories(calcNoise PRIVATE ../calcCommon/include)\n")
run_check(${tree} FALSE "calc/calcNoise/CMakeLists.txt: ../calcCommon/include \\(a path out of calc/calcNoise\\)")

# A calculation library sees no Qt: no header of Qt, in any spelling; no include folder of Qt; no
# library of Qt, linked or brought in through another target.
foreach(case "<QString>|QString" "<QtCore/QVector>|QtCore/QVector" "\"QtCore\"|QtCore")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 header)
  list(GET case 1 named)
  make_tree(calc_qt_header)
  file(APPEND ${tree}/calc/calcNoise/noise.cpp "#include ${header}\n")
  string(REPLACE "/" "\\/" named "${named}")
  run_check(${tree} FALSE "calc/calcNoise/noise.cpp: ${named} \\(a header of Qt: a calculation library may not see Qt\\)")
endforeach()
make_tree(calc_qt_folder)
file(WRITE ${tree}/qt5/QtCore/QString "")
set_includes(calcNoise calc/calcNoise qt5)
run_check(${tree} FALSE "calcNoise: gets the include folder ${tree}/qt5 \\(Qt's: a calculation library may not see Qt\\)")
make_tree(calc_qt_link)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoise_LINKS Qt5::Core)\n")
run_check(${tree} FALSE "calcNoise: links Qt5::Core \\(a library of Qt: a calculation library may not see Qt\\)")
make_tree(calc_qt_link_through)
file(WRITE ${tree}/calc/calcNoise/helper.cpp "")
target(calcNoiseHelper calc/calcNoise SOURCES calc/calcNoise/helper.cpp INCLUDES calc/calcNoise LINKS Qt5::Widgets)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoise_LINKS calcNoiseHelper)\n")
run_check(${tree} FALSE "calcNoise: links Qt5::Widgets through calcNoiseHelper \\(a library of Qt")
# The nearest valid tree: Qt in the library's tests.
make_tree(calc_qt_in_tests)
file(APPEND ${tree}/calc/calcNoise/tests/NoiseTest.cpp "#include <QString>\n")
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoiseTest_LINKS \"calcNoise;calcMiniIsp;Qt5::Core\")\n")
run_check(${tree} TRUE "")

# A header of core/ is reached only through the folder TbxCore publishes (its public headers):
# a plug-in that puts the source folder core/ on its include path reaches no internal header.
function(publish_core_headers)
  foreach(header util/Text.h xml/Def.h model/Item.h)
    get_filename_component(folder ${tree}/core/include/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${tree}/core/${header} ${tree}/core/include/${header} SYMBOLIC)
  endforeach()
  file(WRITE ${tree}/core/model/ItemIndex.h "")
  foreach(area util xml model)
    file(APPEND ${tree}/targets.cmake
      "set(TB_TARGET_TbxCore_${area}_PUBLISHES \"${tree}/core/include;${tree}/framework\")\n")
  endforeach()
endfunction()
make_tree(plugin_core_source)
publish_core_headers()
set_includes(TbxIspCalibration plugins/TbxIspCalibration plugins/TbxColorWidgets calc/calcMiniIsp/include
             calc/calcCommon/include core/include core framework)
run_check(${tree} TRUE "")
file(APPEND ${tree}/plugins/TbxIspCalibration/window/Main.cpp "#include \"model/ItemIndex.h\"\n")
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Main.cpp: model/ItemIndex.h \\(a header of core/model that no folder published by a target of core holds: an internal header")
make_tree(core_area_internal)
publish_core_headers()
file(APPEND ${tree}/app/dialogs/Dlg.cpp "#include \"model/ItemIndex.h\"\n")
run_check(${tree} FALSE "app/dialogs/Dlg.cpp: model/ItemIndex.h \\(a header of core/model that no folder published")

# Another plug-in's code reached through an archive: a plug-in that links a test kit holding it,
# and the test kit itself. A kit of the plug-in's own code, or of a shared plug-in library, passes.
function(grabber_kit)
  file(WRITE ${tree}/plugins/grabber/Internal.cpp "")
  target(TbxGrabberInternal plugins/grabber TYPE OBJECT_LIBRARY SOURCES plugins/grabber/Internal.cpp
         INCLUDES plugins/grabber core framework LINKS TbxCore_model)
  file(WRITE ${tree}/plugins/TbxIspCalibration/testkit/Kit.cpp "")
  target(IspKit plugins/TbxIspCalibration SOURCES plugins/TbxIspCalibration/testkit/Kit.cpp
         INCLUDES plugins/TbxIspCalibration/testkit ${ARGN})
endfunction()
make_tree(kit_own)
grabber_kit(LINKS TbxColorWidgets TbxCore_model)
run_check(${tree} TRUE "")
make_tree(kit_other_plugin)
grabber_kit(LINKS TbxGrabberInternal)
run_check(${tree} FALSE "IspKit: links TbxGrabberInternal, the code of plugins/grabber \\(a test kit of plugins/TbxIspCalibration links no other plug-in's internals\\)")
make_tree(plugin_through_kit)
grabber_kit(LINKS TbxGrabberInternal INTERFACE_LINKS TbxGrabberInternal)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_TbxIspCalibration_LINKS \"TbxColorWidgets;calcMiniIsp;TbxCore_model;IspKit\")\n")
run_check(${tree} FALSE "TbxIspCalibration: links TbxGrabberInternal through IspKit, a target of plugins/grabber \\(plugins/TbxIspCalibration may use only")

# A library of the build linked by its file.
make_tree(path_link)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoise_PATH_LINKS ${tree}/build/libcalcCommon.a)\n")
run_check(${tree} FALSE "calcNoise: links ${tree}/build/libcalcCommon.a \\(a library of the build by its file or file name: link its target\\)")

# What the configured build writes (LayerTargets.cmake): an object library's objects taken by
# another plug-in, a library linked by its file, its file name or "-l", count as links.
set(project ${WORK_DIR}/configured)
file(REMOVE_RECURSE ${project})
file(WRITE ${project}/layers.cmake "set(TB_PLUGIN_SHARED)\nset(TB_CALC_USES_calcNoise)\n")
file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(configured_layers CXX)
include(${CMAKE_CURRENT_LIST_DIR}/LayerTargets.cmake)
add_subdirectory(calc/calcCommon)
add_subdirectory(calc/calcNoise)
add_subdirectory(plugins/grabber)
add_subdirectory(plugins/viewer)
cmake_language(DEFER CALL tb_write_layer_targets \${CMAKE_BINARY_DIR}/targets.cmake)
")
file(WRITE ${project}/calc/calcCommon/common.cpp "")
file(WRITE ${project}/calc/calcCommon/CMakeLists.txt "add_library(calcCommon STATIC common.cpp)\n")
file(WRITE ${project}/calc/calcNoise/noise.cpp "")
file(WRITE ${project}/calc/calcNoise/CMakeLists.txt
  "add_library(calcNoise SHARED noise.cpp)\n@LINK@\n")
file(WRITE ${project}/plugins/grabber/internal.cpp "")
file(WRITE ${project}/plugins/grabber/CMakeLists.txt "add_library(TbxGrabberInternal OBJECT internal.cpp)\n")
file(WRITE ${project}/plugins/viewer/view.cpp "")
file(WRITE ${project}/plugins/viewer/CMakeLists.txt
  "add_library(TbxViewer MODULE view.cpp \$<TARGET_OBJECTS:TbxGrabberInternal>)\n")
file(READ ${project}/calc/calcNoise/CMakeLists.txt noise_list)
foreach(case
    "objects|TbxViewer: links TbxGrabberInternal, a target of plugins/grabber"
    "\${CMAKE_BINARY_DIR}/calc/calcCommon/libcalcCommon.a|calcNoise: links [^ ]*/libcalcCommon.a \\(a library of the build by its file"
    "\$<TARGET_FILE:calcCommon>|calcNoise: links calcCommon, a target of calc/calcCommon"
    "-lcalcCommon|calcNoise: links -lcalcCommon \\(a library of the build by its file or file name")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 link)
  list(GET case 1 expected)
  set(line "")
  if(NOT link STREQUAL "objects")
    set(line "target_link_libraries(calcNoise PRIVATE ${link})")
  endif()
  string(REPLACE "@LINK@" "${line}" text "${noise_list}")
  file(WRITE ${project}/calc/calcNoise/CMakeLists.txt "${text}")
  file(REMOVE_RECURSE ${project}/build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the small project does not configure: ${out}${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${project} -DTARGETS=${project}/build/targets.cmake
                          -DLAYERS=${project}/layers.cmake -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(result EQUAL 0 OR NOT text MATCHES "${expected}")
    message(FATAL_ERROR "the check on the configured build did not name '${expected}': ${text}")
  endif()
endforeach()
