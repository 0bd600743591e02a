#pragma once

namespace TUNEBENCH {

// The array dimensions of the statistics, read from the MACRO definitions of the loaded table.
// One process-wide set shared by the model and the text export; 0 until a table supplies them, and
// a macro that a later table lacks keeps the value it had.
struct Tbx3ADimensions {
    int bayerPatternNum = 0; // BAYER_PATTERN_NUM: values per zone of a Bayer statistic
    int aeZoneRow = 0;
    int aeZoneColumn = 0;
    int mgZoneColumn = 0;
    int afZoneRow = 0;
    int afZoneColumn = 0;
    int awbZoneRow = 0;
    int awbZoneColumn = 0;
    int awbZoneBin = 0;
    int chnMaxNum = 0;  // ISP_CHN_MAX_NUM: FE channel blocks per pipe
    int viMaxPipeNum = 0;
    int detailMaxRow = 0;
    int detailMaxColumn = 0;

    static Tbx3ADimensions &Get();
    // Reads every macro of the loaded table that exists.
    void Load();
};

} // namespace TUNEBENCH
