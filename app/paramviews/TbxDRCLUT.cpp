#include "paramviews/TbxDRCLUT.h"

#include "curves/TbxCurveModelDefs.h"

namespace {

const QString DRC_LUT_ITEM_KEYS[1] = {QStringLiteral("ColorCorrectionLut")};
const QString DRC_LUT_COORDINATE_KEYS[1] = {COORDINATE_MODEL_KEYS[3]};
const QString DRC_LUT_CURVE_MODEL_KEYS[1] = {CURVE_MODEL_KEYS[3]};
const QString DRC_LUT_NAME_KEYS[1] = {QStringLiteral("Curve_name2.0")};

const TbxSingleCurveFamily &Family()
{
    static const TbxSingleCurveFamily family = [] {
        TbxSingleCurveFamily f;
        f.objectName = QStringLiteral("TbxDRCLUT");
        f.form.contentsLayout = QStringLiteral("gridLayout_3");
        f.itemKeys = DRC_LUT_ITEM_KEYS;
        f.coordinateKeys = DRC_LUT_COORDINATE_KEYS;
        f.curveModelKeys = DRC_LUT_CURVE_MODEL_KEYS;
        f.titleKeys = DRC_LUT_NAME_KEYS;
        f.interpolation = 2;
        f.panelMode = QStringLiteral("1,0,1,1,1,1,1,0");
        return f;
    }();
    return family;
}

} // namespace

TbxDRCLUT::TbxDRCLUT(QWidget *parent)
    : TbxSingleCurveView(Family(), parent)
{
}

TbxDRCLUT::~TbxDRCLUT() = default;
