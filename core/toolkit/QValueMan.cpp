/*
 * Holds the Lab reference of each colour-checker patch in one static object, with the display RGB
 * computed from it alongside. Lab is the source and RGB the derived copy: RefreshStdRGB does the
 * derivation, so a change to Lab shows in RGB after that call. Initialize builds Lab in two
 * layers, the built-in table and then the settings entries, and refreshes all patches.
 * SaveDefaultLAB writes the current Lab back under the keys Initialize reads. Nothing here locks,
 * so callers on several threads must arrange their own order.
 */
#include "toolkit/QValueMan.h"

#include "names/TbxColorValueKeys.h"
#include "toolkit/CIEColor.h"
#include "util/INIAgent.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QStringList>

#include <cstring>
#include <vector>

using namespace ColorBase;

// Zero-filled static storage until Initialize or LoadPreset runs.
QValueMan QValueMan::m_instance;

const float QValueMan::IMATEST_STD_LAB[CC_PATCH_NUM][3] = {
    {37.54f, 12.02f, 13.33f},  {65.20f, 14.82f, 17.55f},  {50.37f, -1.57f, -21.43f}, {43.13f, -14.63f, 22.12f},
    {55.34f, 11.45f, -25.29f}, {71.36f, -32.72f, 1.64f},  {61.37f, 32.88f, 55.16f},  {40.71f, 16.91f, -45.09f},
    {49.86f, 45.93f, 13.88f},  {30.15f, 24.91f, -22.61f}, {72.44f, -27.46f, 58.47f}, {70.92f, 15.58f, 66.54f},
    {29.62f, 21.43f, -49.03f}, {55.64f, -40.76f, 33.27f}, {40.55f, 49.97f, 25.46f},  {80.98f, -1.04f, 80.03f},
    {51.01f, 49.88f, -16.93f}, {52.12f, -24.61f, -26.18f}, {96.54f, -0.69f, 1.35f},  {81.27f, -0.61f, -0.24f},
    {66.79f, -0.65f, -0.43f},  {50.87f, -0.06f, -0.25f},  {35.68f, -0.22f, -1.21f},  {20.48f, 0.05f, -0.97f},
};

namespace {

const int kSettingsTextSize = 256;

float ClampTo(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// The three numbers of a patch's setting; false for a piece that is no finite number.
bool ReadLab(const QStringList &parts, float (&lab)[3])
{
    for (int k = 0; k < 3; ++k) {
        // Earlier elements of lab are already overwritten when a later piece fails, so the caller
        // must discard the array on false. parts must hold at least three pieces.
        if (TbxFiniteNumber::ReadFloat(parts[k], lab[k]) != TbxFiniteNumber::NUMBER)
            return false;
    }
    return true;
}

bool IsPatch(int index)
{
    return index >= 0 && index < CC_PATCH_NUM;
}

} // namespace

QValueMan::~QValueMan() = default;

QValueMan *QValueMan::GetInstance()
{
    return &m_instance;
}

bool QValueMan::Initialize()
{
    // Starting from the table gives a patch without a usable entry its built-in value, also when
    // Initialize runs a second time after edits.
    std::memcpy(defaultLab, IMATEST_STD_LAB, sizeof(defaultLab));
    for (int n = 1; n <= CC_PATCH_NUM; ++n) {
        const QString text = INIAgent::ReadIni(TBX_STD_LAB_GROUP, TBX_STD_LAB_KEY.arg(n), QString(),
                                               kSettingsTextSize, QString());
        const QStringList parts = text.split(TBX_STD_LAB_SEPARATOR);
        // An entry that does not split into exactly three pieces is passed over without a log
        // line; three pieces with a bad number among them are logged below.
        if (parts.size() != 3)
            continue;
        // Parsed into a temporary so that a half-read entry cannot leave a patch with mixed
        // values.
        float read[3] = {0.0f, 0.0f, 0.0f};
        if (!ReadLab(parts, read)) {
            // The patch keeps its built-in value.
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("./Config.ini, %1/%2: \"%3\" is not three numbers L*, a*, b*.\n")
                                   .arg(TBX_STD_LAB_GROUP, TBX_STD_LAB_KEY.arg(n), text));
            continue;
        }
        // Keys count from 1 and the array from 0. An entry of 120, -200, 5 for key 1 is stored in
        // element 0 as 100, -128, 5.
        float *lab = defaultLab[n - 1];
        lab[0] = ClampTo(read[0], 0.0f, 100.0f);
        lab[1] = ClampTo(read[1], -128.0f, 127.0f);
        lab[2] = ClampTo(read[2], -128.0f, 127.0f);
    }
    RefreshStdRGB(CC_MODE_SRGB, -1);
    return true;
}

void QValueMan::LoadPreset(STD_COLOR_SET_E set)
{
    // Changes Lab alone; the RGB values stay as they were until the next RefreshStdRGB. Other set
    // values change nothing.
    if (set == STD_COLOR_SET_IMATEST)
        std::memcpy(defaultLab, IMATEST_STD_LAB, sizeof(defaultLab));
}

void QValueMan::SetDefaultLAB(int index, float L, float a, float b, CcModeE mode)
{
    if (!IsPatch(index))
        return;
    defaultLab[index][0] = ClampTo(L, 0.0f, 100.0f);
    defaultLab[index][1] = ClampTo(a, -128.0f, 127.0f);
    defaultLab[index][2] = ClampTo(b, -128.0f, 127.0f);
    // Refreshes this one patch in the given mode. The other patches keep the RGB of the mode they
    // were last computed in.
    RefreshStdRGB(mode, index);
}

void QValueMan::SetDefaultLAB(int index, CcModeE mode)
{
    RefreshStdRGB(mode, index);
}

void QValueMan::GetDefaultLAB(int index, float &L, float &a, float &b) const
{
    // A bad index leaves the caller's variables untouched, so they need a value beforehand.
    if (!IsPatch(index))
        return;
    L = defaultLab[index][0];
    a = defaultLab[index][1];
    b = defaultLab[index][2];
}

void QValueMan::GetDefaultRGB(int index, float &r, float &g, float &b) const
{
    if (!IsPatch(index))
        return;
    r = defaultRgb[index][0];
    g = defaultRgb[index][1];
    b = defaultRgb[index][2];
}

void QValueMan::RefreshStdRGB(CcModeE mode, int index)
{
    if (index >= CC_PATCH_NUM)
        return;
    // Index -1 yields the range 0 to 23, index 5 the range 5 to 5.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? CC_PATCH_NUM - 1 : index;
    for (int i = first; i <= last; ++i) {
        const CcLabS lab{defaultLab[i][0], defaultLab[i][1], defaultLab[i][2]};
        CIEColor::Lab2RgbColor(lab, defaultRgb[i][0], defaultRgb[i][1], defaultRgb[i][2], mode);
    }
}

void QValueMan::SaveDefaultLAB()
{
    std::vector<QString> keys;
    std::vector<QString> values;
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        keys.push_back(TBX_STD_LAB_KEY.arg(i + 1));
        values.push_back(QString::asprintf("%.6f,%.6f,%.6f", static_cast<double>(defaultLab[i][0]),
                                           static_cast<double>(defaultLab[i][1]),
                                           static_cast<double>(defaultLab[i][2])));
    }
    INIAgent::WriteGroup(TBX_STD_LAB_GROUP, keys, values, QString());
}
