# cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<folder> -P CheckLayersRefuses.cmake
# Builds small trees in WORK_DIR and runs the layer check on them: a tree that keeps the
# order passes; an upward include in core, one in app and a "../" path each fail, naming
# the offending line.
cmake_minimum_required(VERSION 3.25)

function(run_check tree expect_ok expect_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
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
