#include "paramviews/TbxDRCCubicView.h"

namespace {

const TbxCubicToneFamily &Family()
{
    static const TbxCubicToneFamily family = [] {
        TbxCubicToneFamily f;
        f.objectName = QStringLiteral("TbxDRCCubicView");
        f.coordinateKey = QStringLiteral("coordinate_model1");
        f.curveModelKey = QStringLiteral("curve_model1");
        f.titlePattern = QStringLiteral("Curve_name3.%1");
        f.filePrefix = QStringLiteral("Cubic_TM_Data");
        f.openFailedText = QStringLiteral("Cannot load Cubic TM data from the selected file!");
        f.nullValueLog = QStringLiteral("The %1th value is nullptr.\r\n");
        f.focusOnExport = false;
        return f;
    }();
    return family;
}

} // namespace

TbxDRCCubicView::TbxDRCCubicView(QWidget *parent)
    : TbxCubicToneView(Family(), parent)
{
}

TbxDRCCubicView::~TbxDRCCubicView() = default;
