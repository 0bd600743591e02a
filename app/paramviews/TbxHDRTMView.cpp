/*
 * Describes one tone curve, by its keys, title pattern, file prefix and messages, and hands that
 * description to TbxCubicToneView, which does the work.
 */
#include "paramviews/TbxHDRTMView.h"

namespace {

const TbxCubicToneFamily &Family()
{
    // The lambda runs once, on the first call; later calls return the same object.
    static const TbxCubicToneFamily family = [] {
        TbxCubicToneFamily f;
        f.objectName = QStringLiteral("TbxHDRTMView");
        f.coordinateKey = QStringLiteral("coordinate_model0");
        f.curveModelKey = QStringLiteral("curve_model0");
        f.titlePattern = QStringLiteral("Curve_name0.%1");
        f.filePrefix = QStringLiteral("HDR_TM_Data");
        f.openFailedText = QStringLiteral("Cannot load HDR TM Curve data from the selected file!");
        f.nullValueLog = QStringLiteral("The %1th value is null.\r\n");
        f.focusOnExport = true;
        return f;
    }();
    return family;
}

} // namespace

TbxHDRTMView::TbxHDRTMView(QWidget *parent)
    : TbxCubicToneView(Family(), parent)
{
}

TbxHDRTMView::~TbxHDRTMView() = default;
