#include "paramviews/TbxDRCLocalMixingView.h"

#include "curves/TbxCurveModelDefs.h"

namespace {

constexpr int LOCAL_MIXING_CURVES = 4;

const QString LOCAL_MIXING_ITEM_KEYS[LOCAL_MIXING_CURVES] = {
    QStringLiteral("LocalMixingBright"), QStringLiteral("LocalMixingDark"), QStringLiteral("LocalMixingBrightX"),
    QStringLiteral("LocalMixingDarkX"),
};
// Every curve has its own axes, all read from the fifth model text.
const QString LOCAL_MIXING_COORDINATE_KEYS[LOCAL_MIXING_CURVES] = {
    COORDINATE_MODEL_KEYS[4], COORDINATE_MODEL_KEYS[4], COORDINATE_MODEL_KEYS[4], COORDINATE_MODEL_KEYS[4]};
const QString LOCAL_MIXING_CURVE_MODEL_KEYS[1] = {CURVE_MODEL_KEYS[4]};
const QString LOCAL_MIXING_NAME_KEYS[LOCAL_MIXING_CURVES] = {
    QStringLiteral("Curve_name3.0"), QStringLiteral("Curve_name3.1"), QStringLiteral("Curve_name3.2"),
    QStringLiteral("Curve_name3.3"),
};

const TbxSingleCurveFamily &Family()
{
    static const TbxSingleCurveFamily family = [] {
        TbxSingleCurveFamily f;
        f.objectName = QStringLiteral("TbxDRCLocalMixingView");
        f.form.outerLayout = QStringLiteral("gridLayout3");
        f.minCurves = LOCAL_MIXING_CURVES;
        f.maxCurves = LOCAL_MIXING_CURVES;
        f.itemKeys = LOCAL_MIXING_ITEM_KEYS;
        f.coordinateKeys = LOCAL_MIXING_COORDINATE_KEYS;
        f.curveModelKeys = LOCAL_MIXING_CURVE_MODEL_KEYS;
        f.titleKeys = LOCAL_MIXING_NAME_KEYS;
        f.sharedCurveModel = true;
        f.curveModelFirst = true;
        f.interpolation = 1;
        f.panelMode = QStringLiteral("1,0,1,1,1,1,0,0");
        f.bindItems = true;
        f.resolveItemsFirst = true;
        f.panelColumns = 4;
        return f;
    }();
    return family;
}

} // namespace

TbxDRCLocalMixingView::TbxDRCLocalMixingView(QWidget *parent)
    : TbxSingleCurveView(Family(), parent)
{
}

TbxDRCLocalMixingView::~TbxDRCLocalMixingView() = default;
