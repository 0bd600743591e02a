/*
 * Turns a table kind and the device's platform number into the family description that configures
 * the base curve view. The key tables in the anonymous namespace feed MakeFamily, and Family
 * builds every kind and platform combination once, on first use, then hands out references into
 * that static list. The constructor passes the matching entry to the base class, so a view's curve
 * count and keys are fixed from then on. Apart from that, the class only remembers the platform
 * and takes focus on a click.
 */
#include "paramviews/TbxMCFCurveView.h"

#include "curves/TbxCurveModelDefs.h"

#include "model/TbxDebugManager.h"

#include <QMouseEvent>

#include <vector>

namespace {

constexpr int KINDS = 4;
constexpr int PLATFORMS = 3;
constexpr int MAX_CURVES = 4;

// Item keys by kind, platform and curve; platform 2 has none.
const QString CURVE_KEYS[KINDS][PLATFORMS][MAX_CURVES] = {
    {{"ADV", "MAIN", "", ""}, {"UV_GAIN", "LF_ALPHA", "MF_ALPHA", "HF_ALPHA"}, {}},
    {{"ADV", "MAIN", ""}, {"M_R_LF", "M_R_MF", "M_R_HF"}, {}},
    {{"ADV", "MAIN", ""}, {"M_F_LF", "M_F_MF", "M_F_HF"}, {}},
    {{"ADV", "MAIN", ""}, {"C_R_LF", "C_R_MF", "C_R_HF"}, {}},
};

// Title keys depend on the kind alone, not on the platform. Only the alpha row fills all four
// entries.
const QString CURVE_NAME_KEYS[KINDS][MAX_CURVES] = {
    {"Curve_name0.0", "Curve_name0.1", "Curve_name0.2", "Curve_name0.3"},
    {"Curve_name1.0", "Curve_name1.1", "Curve_name1.2"},
    {"Curve_name2.0", "Curve_name2.1", "Curve_name2.2"},
    {"Curve_name3.0", "Curve_name3.1", "Curve_name3.2"},
};

const char *const OBJECT_NAMES[KINDS] = {"TbxMCFView", "TbxMCFMonoRatioView", "TbxMCFMonoFlatView",
                                         "TbxMCFColorRatioView"};

// The alpha tables take the first models, on platform 1 the second ones for curves 1 to 3;
// the ratio tables take the second models.
const QString ALPHA_COORDINATE_KEYS[MAX_CURVES] = {COORDINATE_MODEL_KEYS[0], COORDINATE_MODEL_KEYS[0],
                                                   COORDINATE_MODEL_KEYS[0], COORDINATE_MODEL_KEYS[0]};
const QString ALPHA_CURVE_MODEL_KEYS[MAX_CURVES] = {CURVE_MODEL_KEYS[0], CURVE_MODEL_KEYS[0], CURVE_MODEL_KEYS[0],
                                                    CURVE_MODEL_KEYS[0]};
const QString BANDS_COORDINATE_KEYS[MAX_CURVES] = {COORDINATE_MODEL_KEYS[0], COORDINATE_MODEL_KEYS[1],
                                                   COORDINATE_MODEL_KEYS[1], COORDINATE_MODEL_KEYS[1]};
const QString BANDS_CURVE_MODEL_KEYS[MAX_CURVES] = {CURVE_MODEL_KEYS[0], CURVE_MODEL_KEYS[1], CURVE_MODEL_KEYS[1],
                                                    CURVE_MODEL_KEYS[1]};
const QString RATIO_COORDINATE_KEYS[MAX_CURVES] = {COORDINATE_MODEL_KEYS[1], COORDINATE_MODEL_KEYS[1],
                                                   COORDINATE_MODEL_KEYS[1], COORDINATE_MODEL_KEYS[1]};
// Holds a single entry, unlike the other key tables; MakeFamily pairs it with sharedCurveModel.
const QString RATIO_CURVE_MODEL_KEYS[1] = {CURVE_MODEL_KEYS[1]};

// Sends negative and too large platform numbers to the last row, the one without item keys, so the
// lookup in Family stays in range: 7 and -1 both give 2.
int PlatformRow(int platform)
{
    return platform >= 0 && platform < PLATFORMS ? platform : PLATFORMS - 1;
}

TbxSingleCurveFamily MakeFamily(int kind, int platform)
{
    TbxSingleCurveFamily f;
    f.objectName = QLatin1String(OBJECT_NAMES[kind]);
    const bool alpha = kind == TbxMCFCurveView::ALPHA;
    // Equal minimum and maximum demand an exact count: ALPHA gives 4 on platform 1 and 2 on the
    // others, and the ratio kinds give 3.
    f.minCurves = f.maxCurves = alpha ? (platform == 1 ? 4 : 2) : 3;
    f.itemKeys = CURVE_KEYS[kind][platform];
    f.titleKeys = CURVE_NAME_KEYS[kind];
    if (!alpha) {
        f.coordinateKeys = RATIO_COORDINATE_KEYS;
        f.curveModelKeys = RATIO_CURVE_MODEL_KEYS;
        f.sharedCoordinateModel = true;
        f.sharedCurveModel = true;
        f.curveModelFirst = true;
    } else if (platform == 1) {
        f.coordinateKeys = BANDS_COORDINATE_KEYS;
        f.curveModelKeys = BANDS_CURVE_MODEL_KEYS;
    } else {
        f.coordinateKeys = ALPHA_COORDINATE_KEYS;
        f.curveModelKeys = ALPHA_CURVE_MODEL_KEYS;
    }
    f.interpolation = 2;
    f.panelMode = QStringLiteral("1,0,1,1,1,1,1,0");
    f.panelColumns = 3;
    return f;
}

const TbxSingleCurveFamily &Family(int kind, int platform)
{
    // The static is initialised once and never changed afterwards, so the returned references stay
    // valid for later views.
    static const auto families = [] {
        std::vector<TbxSingleCurveFamily> all;
        for (int k = 0; k < KINDS; ++k) {
            for (int p = 0; p < PLATFORMS; ++p)
                all.push_back(MakeFamily(k, p));
        }
        return all;
    }();
    // The index must follow the loop order above, platforms within kinds: COLOR_RATIO (3) on
    // platform 1 is entry 3 * 3 + 1 = 10 of 12.
    return families[size_t(kind * PLATFORMS + PlatformRow(platform))];
}

} // namespace

// The platform is queried separately for the base class because m_platform is not initialised
// until the base constructor has finished.
TbxMCFCurveView::TbxMCFCurveView(Kind kind, QWidget *parent)
    : TbxSingleCurveView(Family(kind, TbxDebugManager::getInstance()->GetDevicePlatform()), parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
}

TbxMCFCurveView::~TbxMCFCurveView() = default;

void TbxMCFCurveView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::OtherFocusReason);
}
