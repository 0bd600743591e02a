/*
 * Supplies the fixed description of the BNR curves and adds no behaviour to TbxSingleCurveView:
 * the constructor hands the base one shared record whose key arrays are matched by curve index.
 */
#include "paramviews/TbxBNRView.h"

#include "curves/TbxCurveModelDefs.h"

namespace {

constexpr int BNR_CURVE_COUNT = 5;

// Index k must mean the same curve in all four key arrays: index 2 ties FG_Y_LUT to Curve_name0.2,
// curve_model2 and coordinate_model2.
const QString BNR_CURVE_ITEM_KEYS[BNR_CURVE_COUNT] = {
    QStringLiteral("CoringRatio"), QStringLiteral("MixGain"), QStringLiteral("FG_Y_LUT"),
    QStringLiteral("BG_Y_LUT"),    QStringLiteral("MOT_MAP_Y_LUT"),
};
const QString BNR_CURVE_NAME_KEYS[BNR_CURVE_COUNT] = {
    QStringLiteral("Curve_name0.0"), QStringLiteral("Curve_name0.1"), QStringLiteral("Curve_name0.2"),
    QStringLiteral("Curve_name0.3"), QStringLiteral("Curve_name0.4"),
};
const QString BNR_CURVE_MODEL_KEYS[BNR_CURVE_COUNT] = {
    QStringLiteral("curve_model0"), QStringLiteral("curve_model1"), QStringLiteral("curve_model2"),
    QStringLiteral("curve_model3"), QStringLiteral("curve_model4"),
};
const QString BNR_COORDINATE_MODEL_KEYS[BNR_CURVE_COUNT] = {
    QStringLiteral("coordinate_model0"), QStringLiteral("coordinate_model1"), QStringLiteral("coordinate_model2"),
    QStringLiteral("coordinate_model3"), QStringLiteral("coordinate_model4"),
};

// Built on the first call, so the QString arrays above are ready as long as no view is created
// during static initialization.
const TbxSingleCurveFamily &Family()
{
    static const TbxSingleCurveFamily family = [] {
        TbxSingleCurveFamily f;
        f.objectName = QStringLiteral("TbxBNRView");
        f.countFromPage = true;
        f.minCurves = 1;
        // Equals the length of the key arrays, so a larger bound needs longer arrays too.
        f.maxCurves = BNR_CURVE_COUNT;
        f.itemKeys = BNR_CURVE_ITEM_KEYS;
        f.coordinateKeys = BNR_COORDINATE_MODEL_KEYS;
        f.curveModelKeys = BNR_CURVE_MODEL_KEYS;
        f.titleKeys = BNR_CURVE_NAME_KEYS;
        f.interpolation = 2;
        f.panelMode = QStringLiteral("1,0,1,1,1,1,1,0");
        f.bindItems = true;
        return f;
    }();
    return family;
}

} // namespace

TbxBNRView::TbxBNRView(QWidget *parent)
    : TbxSingleCurveView(Family(), parent)
{
}

TbxBNRView::~TbxBNRView() = default;
