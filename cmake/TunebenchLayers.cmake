# The layer order of TbxCore and of the main program: every area with the areas its code may
# include. Nothing else of the same tree may be included; the build and the check below
# refuse it. Read by core/CMakeLists.txt, app/CMakeLists.txt and CheckLayers.cmake.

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

# The main program (app/<area>/): the shell on top; the dialogs, the layout-driven views
# (ngview) and the register views (regview) below it reach the shell only through their
# host interfaces. shared holds constant headers; the curve editors (curves) build on the
# register views.
set(TB_APP_AREAS shared widgets regview curves ngview dialogs special shell)
set(TB_APP_USES_shared)
set(TB_APP_USES_widgets)
set(TB_APP_USES_regview widgets shared)
set(TB_APP_USES_curves regview widgets shared)
set(TB_APP_USES_ngview curves regview widgets shared)
set(TB_APP_USES_dialogs shared)
set(TB_APP_USES_special curves regview widgets shared)
set(TB_APP_USES_shell dialogs special ngview regview widgets curves shared)
