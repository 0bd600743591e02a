/*
 * Describes five curves as one table-driven spec and passes it to TbxManualIsoCurveView, which
 * does the shared work. The arrays at the top run in parallel by curve index, and Spec() folds
 * them into one record per curve. After the base has made its connections, the selectors are wired
 * to slots that pass their fixed curve index and the new row to SelectRow.
 */
#include "paramviews/TbxBayerShpView.h"

#include "curves/TbxCurveModelDefs.h"

#include <QComboBox>

namespace {

constexpr int BAYERSHP_CURVES = 5;

// The position in these arrays is the curve's identity throughout: index 1 joins EdgeCourse, its
// .M and .A keys, widEdgeCourse, comEdgeCourse and the slot that calls SelectRow(1, cur).
const QString BAYERSHP_CURVE_NAMES[BAYERSHP_CURVES] = {
    QStringLiteral("LumaWgt"), QStringLiteral("EdgeCourse"), QStringLiteral("DetailCourse"),
    QStringLiteral("EdgeFine"), QStringLiteral("DetailFine"),
};
const QString BAYERSHP_MANUAL_KEYS[BAYERSHP_CURVES] = {
    QStringLiteral("LumaWgt.M"), QStringLiteral("EdgeCourse.M"), QStringLiteral("DetailCourse.M"),
    QStringLiteral("EdgeFine.M"), QStringLiteral("DetailFine.M"),
};
const QString BAYERSHP_AUTO_KEYS[BAYERSHP_CURVES] = {
    QStringLiteral("LumaWgt.A"), QStringLiteral("EdgeCourse.A"), QStringLiteral("DetailCourse.A"),
    QStringLiteral("EdgeFine.A"), QStringLiteral("DetailFine.A"),
};
const QString BAYERSHP_SWITCH_KEY = QStringLiteral("LumaWgtSwitch");

// Form names of the selector rows, by curve.
const char *const ROW_NAMES[BAYERSHP_CURVES] = {"widLuna", "widEdgeCourse", "widEdtailCourse", "widEdgeFine",
                                                "widDetailFine"};
const char *const SELECTOR_NAMES[BAYERSHP_CURVES] = {"comLuna", "comEdgeCourse", "comEdtailCourse", "comEdgeFine",
                                                     "comDetailFine"};
const char *const LAYOUT_NAMES[BAYERSHP_CURVES] = {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3",
                                                   "horizontalLayout_4", "horizontalLayout_5"};
const char *const LABEL_NAMES[BAYERSHP_CURVES] = {"label", "label_2", "label_3", "label_4", "label_5"};

// These are signature strings matched at run time, so renaming a slot in the header without
// changing its entry here still compiles, but the connect fails.
const char *const SELECTOR_SLOTS[BAYERSHP_CURVES] = {
    SLOT(OnCbnSelchangeComboLuma(int)), SLOT(OnCbnSelchangeComboEdgeCourse(int)),
    SLOT(OnCbnSelchangeComboDetailCourse(int)), SLOT(OnCbnSelchangeComboEdgeFine(int)),
    SLOT(OnCbnSelchangeComboDetailFine(int)),
};

const TbxManualIsoViewSpec &Spec()
{
    static const TbxManualIsoViewSpec spec = [] {
        TbxManualIsoViewSpec s;
        s.objectName = QStringLiteral("TbxBayerShpView");
        s.form.outerLayout = QStringLiteral("gridLayout_3");
        s.curveModelKey = CURVE_MODEL_KEYS[0];
        s.titleKeyFormat = QStringLiteral("Curve_name0.%1");
        s.switchKey = BAYERSHP_SWITCH_KEY;
        // Index 0 is LumaWgt, the curve whose ISO item depends on the switch key; reordering the
        // arrays must keep this in step.
        s.switchedCurve = 0;
        s.interpolation = 2;
        s.keyLevels = 4;
        // Curve 0 takes coordinate key 0 and a mode without gain; curves 1 to 4 share coordinate
        // key 1 and the Gain mode.
        for (int k = 0; k < BAYERSHP_CURVES; ++k) {
            TbxManualIsoCurveSpec curve = TbxManualIsoCurveSpec::Make(
                BAYERSHP_CURVE_NAMES[k], BAYERSHP_MANUAL_KEYS[k], BAYERSHP_AUTO_KEYS[k],
                COORDINATE_MODEL_KEYS[k == 0 ? 0 : 1], ROW_NAMES[k], LAYOUT_NAMES[k], LABEL_NAMES[k],
                SELECTOR_NAMES[k], k == 0 ? QStringLiteral("1,0,1,1,1,1,0,0") : QStringLiteral("1,Gain,1,1,1,1,0,0"));
            // Gains must be set before push_back, which stores a copy of the curve.
            if (k > 0)
                curve.WithGains(2, 1, 512);
            s.curves.push_back(curve);
        }
        return s;
    }();
    return spec;
}

} // namespace

TbxBayerShpView::TbxBayerShpView(QWidget *parent)
    : TbxManualIsoCurveView(Spec(), parent)
{
}

TbxBayerShpView::~TbxBayerShpView() = default;

void TbxBayerShpView::InitConnections()
{
    TbxManualIsoCurveView::InitConnections();
    // currentIndexChanged also fires when code changes the index, and carries -1 when a combo box
    // is emptied, so SelectRow can run without a click.
    for (int k = 0; k < BAYERSHP_CURVES; ++k)
        connect(GetSelector(k), SIGNAL(currentIndexChanged(int)), this, SELECTOR_SLOTS[k]);
}
