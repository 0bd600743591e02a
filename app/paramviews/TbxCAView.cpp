/*
 * Describes up to two curves that use the same coordinate and curve models, and hands that
 * description to TbxSingleCurveView; this class adds no behaviour of its own beyond it.
 */
#include "paramviews/TbxCAView.h"

#include "curves/TbxCurveModelDefs.h"

namespace {

constexpr int CA_CURVE_COUNT = 2;

const QString CA_CURVE_ITEM_KEYS[CA_CURVE_COUNT] = {QStringLiteral("YRatioLut"), QStringLiteral("YSatLut")};
const QString CA_CURVE_NAME_KEYS[CA_CURVE_COUNT] = {QStringLiteral("Curve_name0.0"), QStringLiteral("Curve_name0.1")};
// Both curves read the first models.
const QString CA_COORDINATE_KEYS[CA_CURVE_COUNT] = {COORDINATE_MODEL_KEYS[0], COORDINATE_MODEL_KEYS[0]};
const QString CA_CURVE_MODEL_KEYS[CA_CURVE_COUNT] = {CURVE_MODEL_KEYS[0], CURVE_MODEL_KEYS[0]};

const TbxSingleCurveFamily &Family()
{
    // Filled once, on the first call, and kept until the process ends, so each view of this class
    // is built from the same object; a change here reaches them all.
    static const TbxSingleCurveFamily family = [] {
        TbxSingleCurveFamily f;
        f.objectName = QStringLiteral("TbxCAView");
        f.countFromPage = true;
        f.minCurves = 1;
        f.maxCurves = CA_CURVE_COUNT;
        f.itemKeys = CA_CURVE_ITEM_KEYS;
        f.coordinateKeys = CA_COORDINATE_KEYS;
        f.curveModelKeys = CA_CURVE_MODEL_KEYS;
        f.titleKeys = CA_CURVE_NAME_KEYS;
        f.sharedCoordinateModel = true;
        f.sharedCurveModel = true;
        f.interpolation = 2;
        f.panelMode = QStringLiteral("1,0,1,1,1,1,1,0");
        return f;
    }();
    return family;
}

} // namespace

TbxCAView::TbxCAView(QWidget *parent)
    : TbxSingleCurveView(Family(), parent)
{
}

TbxCAView::~TbxCAView() = default;
