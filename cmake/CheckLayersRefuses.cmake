# cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<folder> -P CheckLayersRefuses.cmake
# Builds small trees in WORK_DIR and runs the layer check on them: a tree that keeps the
# order passes; an upward include in core, one in app, a "../" path, a calculation library
# including a library it does not link, a plug-in including another plug-in's sources and one
# including a library's internal header each fail, naming the offending line; so does a layer
# order that lets a plug-in use another plug-in, and build files that put another library's
# folder on a library's include path.
cmake_minimum_required(VERSION 3.25)

function(run_check tree expect_ok expect_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} ${ARGN} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the check refused a tree in layer order: ${text}")
  endif()
  if(NOT expect_ok)
    if(result EQUAL 0)
      message(FATAL_ERROR "the check passed ${tree}, which includes against the layer order")
    endif()
    if(NOT text MATCHES "${expect_text}")
      message(FATAL_ERROR "the check did not name '${expect_text}': ${text}")
    endif()
  endif()
endfunction()

function(make_tree name file text)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/core/xml/Def.cpp "#include \"xml/Def.h\"\n#include \"util/Text.h\"\n")
  file(WRITE ${tree}/core/model/Item.cpp "#include \"comm/Link.h\"\n#include <QString>\n")
  file(WRITE ${tree}/app/shell/Window.cpp "#include \"dialogs/Dlg.h\"\n")
  file(WRITE ${tree}/calc/calcCommon/alg_lib.h "")
  file(WRITE ${tree}/calc/calcMiniIsp/include/isp_minsys_fw.h "#include \"alg_lib.h\"\n")
  file(WRITE ${tree}/calc/calcMiniIsp/isp_internal.h "")
  file(WRITE ${tree}/calc/calcMiniIsp/isp.cpp "#include \"isp_minsys_fw.h\"\n#include \"isp_internal.h\"\n")
  file(WRITE ${tree}/calc/calcNoise/noise_calib.h "#include <vector>\n")
  file(WRITE ${tree}/calc/calcNoise/tests/NoiseTest.cpp "#include \"isp_internal.h\"\n")
  file(WRITE ${tree}/plugins/TbxColorWidgets/ColorPatch.h "")
  file(WRITE ${tree}/plugins/TbxIspCalibration/window/Main.cpp
    "#include \"OrbTool.h\"\n#include \"model/Item.h\"\n#include \"ColorPatch.h\"\n#include \"isp_minsys_fw.h\"\n")
  file(WRITE ${tree}/plugins/grabber/raw/Raw.h "")
  file(WRITE ${tree}/calc/calcNoise/CMakeLists.txt
    "target_include_directories(calcNoiseTest PRIVATE \${CMAKE_SOURCE_DIR}/calc/calcMiniIsp/tests)\n")
  if(file)
    file(WRITE ${tree}/${file} "${text}")
  endif()
  set(tree ${tree} PARENT_SCOPE)
endfunction()

make_tree(ordered "" "")
run_check(${tree} TRUE "")
make_tree(core_up core/comm/Link.cpp "#include \"model/Item.h\"\n")
run_check(${tree} FALSE "core/comm/Link.cpp: model/Item.h")
make_tree(app_up app/dialogs/Dlg.cpp "#include \"shell/Window.h\"\n")
run_check(${tree} FALSE "app/dialogs/Dlg.cpp: shell/Window.h")
make_tree(relative core/util/Text.cpp "#include \"../model/Item.h\"\n")
run_check(${tree} FALSE "core/util/Text.cpp: ../model/Item.h")
make_tree(calc_unlinked calc/calcNoise/noise_model.cpp "#include \"alg_lib.h\"\n")
run_check(${tree} FALSE "calc/calcNoise/noise_model.cpp: alg_lib.h \\(a header of calcCommon: calc/calcNoise may use only calcNoise\\)")
make_tree(plugin_other plugins/TbxIspCalibration/window/Raw.cpp "#include \"raw/Raw.h\"\n")
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Raw.cpp: raw/Raw.h \\(a header of grabber:")
make_tree(plugin_internal plugins/TbxIspCalibration/window/Isp.cpp "#include \"isp_internal.h\"\n")
run_check(${tree} FALSE "plugins/TbxIspCalibration/window/Isp.cpp: isp_internal.h \\(a header of calcMiniIsp \\(internal\\):")
get_filename_component(layers ${CHECK} DIRECTORY)
file(WRITE ${WORK_DIR}/plugin_uses_plugin.cmake
  "include(${layers}/TunebenchLayers.cmake)\nlist(APPEND TB_PLUGIN_USES_TbxIspCalibration grabber)\n")
make_tree(plugin_table plugins/TbxIspCalibration/window/Raw.cpp "#include \"raw/Raw.h\"\n")
run_check(${tree} FALSE "TB_PLUGIN_USES_TbxIspCalibration: grabber \\(another plug-in, not one of the shared plug-in libraries" -DLAYERS=${WORK_DIR}/plugin_uses_plugin.cmake)
make_tree(calc_folder calc/calcNoise/CMakeLists.txt
  "target_include_directories(calcNoise PRIVATE \${CMAKE_SOURCE_DIR}/calc/calcCommon)\n")
run_check(${tree} FALSE "calc/calcNoise/CMakeLists.txt: /calc/calcCommon \\(a folder of another library or plug-in\\)")
