// public attributes
g_stPubAttr = {
    .enOpType = 0,
    .u32Width = 1920,
    .u32Height = 1080,
    .u32FrameRate = 30,
    .u8BayerFormat = 0,
    .u8WdrMode = 0,
    .u16Reserved = 0
};
// exposure control
g_stExposureAttr = {
    .bByPass = 0,
    .enOpType = 0,
    .u32ExpTime = 10000,
    .u32AGain = 1024,
    .u8Speed = 64,
    .u8Tolerance = 0,
    .au8Weight = {
        {0,0,0,0,0},
        {0,0,0,0,0},
        {0,0,0,0,0}
    },
    .fCompensation = 0.000000
};
g_stNrX_auto_iso = {100,800};
// Auto 3DNR, iso = 100
g_stNrX = {
    // Spatial Para
    .spatialParam = {
        .Strength = 8,
        .Sharpness = 0,
        .Threshold = 200
    }
};
// Auto 3DNR, iso = 800
g_stNrX = {
    // Spatial Para
    .spatialParam = {
        .Strength = 24,
        .Sharpness = 0,
        .Threshold = 400
    }
};
// Manual 3DNR
g_stNrX = {
    // Spatial Para
    .spatialParam = {
        .Strength = 12,
        .Sharpness = 0,
        .Threshold = 0
    }
};
