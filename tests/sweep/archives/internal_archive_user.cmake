# A link list in which a plug-in links an internal archive through a static library of
# another folder (which links it privately): the check must refuse it.
set(SWEEP_INTERNAL_ARCHIVES "stitch_common;stitch_model")
set(SWEEP_ARCHIVE_TARGETS_stitch_common "stitch_common")
set(SWEEP_ARCHIVE_TARGETS_stitch_model "stitch_model;stitch_model_full")
set(SWEEP_TARGET_calcPanoStitchCore_TYPE STATIC_LIBRARY)
set(SWEEP_TARGET_calcPanoStitchCore_LINKS "calcCommon;stitch_model_full")
set(SWEEP_TARGET_calcPanoStitchCore_INTERFACE_LINKS "calcCommon")
set(SWEEP_TARGET_stitch_model_full_TYPE STATIC_LIBRARY)
set(SWEEP_USER_TbxStitchTools_DIR "plugins/TbxStitchTools")
set(SWEEP_USER_TbxStitchTools_LINKS "TbxCore;calcPanoStitchCore")
set(SWEEP_USER_TbxCore_DIR "core")
set(SWEEP_USER_TbxCore_LINKS "OrbFramework")
set(SWEEP_USER_TARGETS "TbxStitchTools;TbxCore")
