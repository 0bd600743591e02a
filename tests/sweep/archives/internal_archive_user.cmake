# A link list in which a plug-in links an internal archive: the check must refuse it.
set(SWEEP_INTERNAL_ARCHIVES "stitch_common;stitch_model")
set(SWEEP_ARCHIVE_TARGETS_stitch_common "stitch_common")
set(SWEEP_ARCHIVE_TARGETS_stitch_model "stitch_model;stitch_model_full")
set(SWEEP_USER_TbxStitchTools_DIR "plugins/TbxStitchTools")
set(SWEEP_USER_TbxStitchTools_LINKS "TbxCore;calcPanoStitch;stitch_model_full")
set(SWEEP_USER_TbxCore_DIR "core")
set(SWEEP_USER_TbxCore_LINKS "OrbFramework")
set(SWEEP_USER_TARGETS "TbxStitchTools;TbxCore")
