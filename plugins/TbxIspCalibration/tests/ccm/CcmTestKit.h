#pragma once

// Support of the colour matrix tests: the colour matrix register table of the emulated
// board, fixture solvers in place of the colour matrix library's entry points, and the
// reset of the colour matrix state between tests.

#include "ccm_calib.h"

#include "SynthCapture.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class CCMCalibUnit;
class TbxCalibRaw;

namespace ccmkit {

// ISP_COLORMATRIX_ATTR_S (or the lower-case names with platform "V8") on the page "CCM" at
// address: u16 table count, then seven entries of a u16 colour temperature and nine u16
// matrix words (natural alignment: entry i at 2 + 20 i, its matrix 2 bytes further).
constexpr int kBoardEntries = 7;
constexpr quint32 kTabNum = 0;
constexpr quint32 EntryAt(int entry)
{
    return 2 + 20 * quint32(entry);
}
constexpr quint32 kTableBytes = EntryAt(kBoardEntries);
bool LoadCcmTable(const QString &folder, quint32 address, const QString &platform = QString());

// The little-endian 16-bit word at offset of bytes.
quint16 Word(const QByteArray &bytes, quint32 offset);

// What the fixture solvers saw and answer.
struct SolverScript
{
    int status = CCM_CALC_OK;
    double ccm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double wbGain[2] = {1.0, 1.0};
    int calls = 0;
    std::array<std::array<double, 3>, 24> patches{};
    QByteArray colorSpace, criterion, metric;
    bool criterionNull = false;
    ccm_user_data options{};
    double adjustHue = 0.0, adjustSaturation = 0.0;
    // The adjustment and the point's Lab leave their outputs untouched, as the library's refusals.
    bool refuseAdjust = false;
    bool refusePoint = false;
    int labImages = 0;
    bool writeLabImage = true;
};

// Puts fixture functions in the bridge's six entry points for its lifetime (the originals
// come back after); they follow and record into the script.
class FixtureSolvers
{
public:
    explicit FixtureSolvers(SolverScript &script);
    ~FixtureSolvers();
    FixtureSolvers(const FixtureSolvers &) = delete;
    FixtureSolvers &operator=(const FixtureSolvers &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// Clears the colour matrix manager's result sets, current RAW, choices and corrected
// state, the RAW list and the loaded table.
void ResetCcm();

// A result set of the current data with a group and temperature.
CCMCalibUnit *AddSet(TbxCalibRaw *raw, int group, int kelvin, bool selected = true);

// Renders the 24-patch chart through the sensor response (linear sRGB to sensor RGB, rows are
// the sensor channels) into folder and reads it into the RAW list checked, at 6500 K, with the
// truth's patch regions and black levels; null when it cannot be written.
TbxCalibRaw *AddChartRaw(const QString &folder, const synthcap::Mat3 &sensor, synthcap::Capture &capture);

} // namespace ccmkit
