#pragma once

// The calculation libraries that the about box knows by name, with the exported
// function that reports each one's version text.

struct TbxCalcLibrary {
    const char *dllName;         // library name; OrbPlatform::LibraryFileName gives its file
    const char *displayName;     // shown in the about box
    const char *versionFunction; // exported version function; empty when there is none
    bool takesBufferSize;        // the function takes (buffer, size) instead of (buffer)
};

static constexpr int CALC_LIBRARY_COUNT = 14;

static constexpr TbxCalcLibrary CALC_LIBRARY_TABLE[CALC_LIBRARY_COUNT] = {
    {"calcMeshShading.dll", "MeshLSC Calib.", "mpi_isp_mlsc_version", false},
    {"calcRadialShading.dll", "RadialLSC Calib.", "mpi_isp_rlsc_version", true},
    {"calcClut.dll", "CLUT Calib.", "clut_version", false},
    {"calcChromaAberration.dll", "GlobalCAC Calib.", "gcac_version", true},
    {"calcNoise.dll", "NR Calib.", "NRCalib_Version", false},
    {"calcFisheye.dll", "Fisheye Calib.", "fisheye_version", true},
    {"calcPanoCalib.dll", "Stitch Calib.", "rad_uvu_version", false},
    {"calcStitchFitLine.dll", "Stitch Color Calib.", "mpi_isp_stitch_fitline_version", false},
    {"calcPanoStitch.dll", "Stitch Preview Calib.", "AVS_StitchVersion", false},
    {"calcRgbIr.dll", "RGBIR Calib.", "rgb_ir_version", true},
    {"calcCameraGeometry.dll", "DIS Calib.", "camera_calib_get_version", false},
    {"calcAutoGamma.dll", "AutoGamma.", "", false},
    {"calcCgm.dll", "CGM.", "", false},
    {"calcCacm.dll", "CACM.", "", false},
};
