#pragma once

class NRCalibUnit;

// One row of the noise calibration: a bright and a dark flat field of (about) one ISO; either
// may be missing, never both. The units are the manager's.
struct NRCalibPair
{
    NRCalibUnit *bright = nullptr;
    NRCalibUnit *dark = nullptr;
};
