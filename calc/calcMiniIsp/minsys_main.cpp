#include "isp_minsys_fw.h"

/* Records of the demo driver and their parameter table. The parser refuses a value outside an
 * entry's limits, so the limits are those of the values the demo takes: frame sides of 3 (the
 * demosaic's inner pixel) to 16384 (the frame buffers' largest side), switches of 0 or 1 and the
 * three gamma curves. */

extern "C" {

MINSYS_CFG_S stMinSysInput;
MINSYS_PARAM_S stMinSysParam;

CFG_MAP_S MinSysMap[] = {
    {"InFile", stMinSysInput.InFile, CFG_TYPE_STRING, 0.0, 0, 0.0, 0.0, sizeof(stMinSysInput.InFile)},
    {"Outfiledm", stMinSysInput.Outfiledm, CFG_TYPE_STRING, 0.0, 0, 0.0, 0.0, sizeof(stMinSysInput.Outfiledm)},
    {"BmpOutfiledm", stMinSysInput.BmpOutfiledm, CFG_TYPE_STRING, 0.0, 0, 0.0, 0.0, sizeof(stMinSysInput.BmpOutfiledm)},
    {"Width", &stMinSysInput.Width, CFG_TYPE_INT, 1920.0, 1, 3.0, 16384.0, 0},
    {"Height", &stMinSysInput.Height, CFG_TYPE_INT, 1080.0, 1, 3.0, 16384.0, 0},
    {"BitDepthIn", &stMinSysInput.BitDepthIn, CFG_TYPE_INT, 12.0, 1, 0.0, 4096.0, 0},
    {"BitDepthOut", &stMinSysInput.BitDepthOut, CFG_TYPE_INT, 12.0, 1, 0.0, 4096.0, 0},
    {"BitDepthPrc", &stMinSysInput.BitDepthPrc, CFG_TYPE_INT, 12.0, 1, 0.0, 4096.0, 0},
    {"FrmNum", &stMinSysInput.FrmNum, CFG_TYPE_INT, 1.0, 1, 0.0, 4096.0, 0},
    {"StartFrm", &stMinSysInput.StartFrm, CFG_TYPE_INT, 1.0, 1, 0.0, 4096.0, 0},
    {"RawFormat", &stMinSysParam.RawFormat, CFG_TYPE_INT, 0.0, 1, -2048.0, 2047.0, 0},
    {"RawArr", &stMinSysParam.RawArr, CFG_TYPE_INT, 0.0, 1, -2048.0, 2047.0, 0},
    {"bBmpEnable", &stMinSysParam.bBmpEnable, CFG_TYPE_INT, 0.0, 1, 0.0, 1.0, 0},
    {"bBLCEnable", &stMinSysParam.bBLCEnable, CFG_TYPE_INT, 0.0, 1, 0.0, 2047.0, 0},
    {"OffsetR", &stMinSysParam.OffsetR, CFG_TYPE_INT, 0.0, 1, 0.0, 2047.0, 0},
    {"OffsetGr", &stMinSysParam.OffsetGr, CFG_TYPE_INT, 0.0, 1, 0.0, 2047.0, 0},
    {"OffsetGb", &stMinSysParam.OffsetGb, CFG_TYPE_INT, 0.0, 1, 0.0, 2047.0, 0},
    {"OffsetB", &stMinSysParam.OffsetB, CFG_TYPE_INT, 0.0, 1, 0.0, 2047.0, 0},
    {"GammaEn", &stMinSysParam.GammaEn, CFG_TYPE_INT, 0.0, 1, 0.0, 1.0, 0},
    {"GammaMode", &stMinSysParam.GammaMode, CFG_TYPE_INT, 0.0, 1, 0.0, 2.0, 0},
    {nullptr, nullptr, 0, 0.0, 0, 0.0, 0.0, 0},
};

} // extern "C"
