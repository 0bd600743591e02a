#pragma once

#include <QString>

#include <vector>

namespace TUNEBENCH {

namespace BaseParam {
// Display mode of the 3A analyser; it indexes the selected zones, the zone descriptors and the
// statistics windows.
enum Tbx3AIdxE : int {
    TBX_3A_AE = 0,
    TBX_3A_AF = 1,
    TBX_3A_AWB = 2,
    TBX_3A_DETAIL_AE = 3,
    TBX_3A_DETAIL_AWB = 4,
    TBX_3A_MODE_NUM = 5,
};
} // namespace BaseParam

// The zone grid of one display mode and the selections the statistics dialogs make in it.
struct Tbx3AZoneInfo {
    int rows = 0;
    int columns = 0;
    int bins = 0;   // AWB: bins per zone
    int pipes = 0;  // AE: pipes
    // AE: 0-3 FE0-FE3, 4 BE estimate, 5 BE, 6 BE after DRC, 7 MG; AF: 0-3 FE, 5 BE;
    // AWB: the bin the AWB graph draws.
    int source = 0;
    int bin = 0;    // AWB: the bin whose zone values are shown
    bool stitch = false;
    int item = 0;   // the value printed in the zones; 4 (AE, AWB) means none
    int pipe = 0;   // AE: the selected pipe
    std::vector<QString> valueNames;
};

// One entry of the histogram list.
class Tbx3AHistInfo
{
public:
    Tbx3AHistInfo(int index, const QString &name, int state = 0);

    int GetIndex() const { return m_index; }
    QString GetName() const { return m_name; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

private:
    int m_index = 0;
    QString m_name;
    int m_state = 0;
};

} // namespace TUNEBENCH
