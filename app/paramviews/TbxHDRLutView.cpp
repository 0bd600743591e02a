/*
 * Sets up one curve view for two tables that share their keys and curve handling. The kind picks a
 * row of differences, Family() turns that row into the description the base constructor works
 * from, and the constructor body then applies the size, spacing and margins to the finished form.
 */
#include "paramviews/TbxHDRLutView.h"

#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModelDefs.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace {

const QString HDR_LUT_ITEM_KEYS[1] = {QStringLiteral("GammaLut")};
const QString HDR_LUT_COORDINATE_KEYS[1] = {COORDINATE_MODEL_KEYS[0]};
const QString HDR_LUT_CURVE_MODEL_KEYS[1] = {CURVE_MODEL_KEYS[0]};
const QString HDR_LUT_NAME_KEYS[1] = {QStringLiteral("Curve_name0.0")};

// What tells the two tables apart.
struct Difference
{
    const char *objectName;
    const char *outerLayout;
    QSize size;
    // Seven switches keep the curve-mode group, the eighth hides it.
    const char *panelMode;
    // Spacing and margins of "gridLayout"; -1 keeps those of the style.
    int spacing;
    int margins;
};

// The row order follows Kind: DEGAMMA is row 0 and OETF row 1, here and in Family().
const Difference DIFFERENCES[2] = {
    {"TbxHDRDEGAMMAView", "gridLayout3", QSize(674, 424), "1,0,1,1,1,1,1", 8, 4},
    {"TbxHDROETFView", "gridLayout2", QSize(400, 300), "1,0,1,1,1,1,1,0", -1, -1},
};

const TbxSingleCurveFamily &Family(TbxHDRLutView::Kind kind)
{
    static const auto make = [](const Difference &d) {
        TbxSingleCurveFamily f;
        f.objectName = QLatin1String(d.objectName);
        f.form.outerLayout = QLatin1String(d.outerLayout);
        f.itemKeys = HDR_LUT_ITEM_KEYS;
        f.coordinateKeys = HDR_LUT_COORDINATE_KEYS;
        f.curveModelKeys = HDR_LUT_CURVE_MODEL_KEYS;
        f.titleKeys = HDR_LUT_NAME_KEYS;
        f.interpolation = 2;
        f.panelMode = QLatin1String(d.panelMode);
        return f;
    };
    // Both descriptions are built once, on the first call, so the returned reference stays valid
    // for the rest of the program.
    static const TbxSingleCurveFamily families[2] = {make(DIFFERENCES[0]), make(DIFFERENCES[1])};
    return families[kind == TbxHDRLutView::OETF ? 1 : 0];
}

} // namespace

TbxHDRLutView::TbxHDRLutView(Kind kind, QWidget *parent)
    : TbxSingleCurveView(Family(kind), parent)
{
    const Difference &d = DIFFERENCES[kind == OETF ? 1 : 0];
    resize(d.size);
    // The grid already exists here because the base constructor has run. The OETF row holds -1
    // twice, so both calls are skipped for it.
    if (d.spacing >= 0)
        m_form.grid->setSpacing(d.spacing);
    if (d.margins >= 0)
        m_form.grid->setContentsMargins(d.margins, d.margins, d.margins, d.margins);
}

TbxHDRLutView::~TbxHDRLutView() = default;

void TbxHDRLutView::mousePressEvent(QMouseEvent *event)
{
    // A left click moves the keyboard focus to the chart, if there is one.
    if (event->button() == Qt::LeftButton && GetChart(0))
        GetChart(0)->setFocus(Qt::OtherFocusReason);
}
