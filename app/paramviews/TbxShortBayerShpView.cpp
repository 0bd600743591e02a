#include "paramviews/TbxShortBayerShpView.h"

#include "curves/TbxCurveModelDefs.h"

#include <QComboBox>

namespace {

constexpr int SHORT_BAYERSHP_CURVES = 3;

const QString SHORT_BAYERSHP_CURVE_NAMES[SHORT_BAYERSHP_CURVES] = {
    QStringLiteral("mf_curve"), QStringLiteral("hf_curve"), QStringLiteral("dark_curve"),
};
const QString SHORT_BAYERSHP_MANUAL_KEYS[SHORT_BAYERSHP_CURVES] = {
    QStringLiteral("mf_curve.M"), QStringLiteral("hf_curve.M"), QStringLiteral("dark_curve.M"),
};
const QString SHORT_BAYERSHP_AUTO_KEYS[SHORT_BAYERSHP_CURVES] = {
    QStringLiteral("mf_curve.A"), QStringLiteral("hf_curve.A"), QStringLiteral("dark_curve.A"),
};

const char *const ROW_NAMES[SHORT_BAYERSHP_CURVES] = {"widLuna", "widEdgeCourse", "widEdtailCourse"};
const char *const SELECTOR_NAMES[SHORT_BAYERSHP_CURVES] = {"comLuna", "comEdgeCourse", "comEdtailCourse"};
const char *const LAYOUT_NAMES[SHORT_BAYERSHP_CURVES] = {"horizontalLayout", "horizontalLayout_2",
                                                         "horizontalLayout_3"};
const char *const LABEL_NAMES[SHORT_BAYERSHP_CURVES] = {"label", "label_2", "label_3"};
const char *const SELECTOR_SLOTS[SHORT_BAYERSHP_CURVES] = {
    SLOT(OnCbnSelchangeComboLuma(int)), SLOT(OnCbnSelchangeComboEdgeCourse(int)),
    SLOT(OnCbnSelchangeComboDetailCourse(int)),
};

const TbxManualIsoViewSpec &Spec()
{
    static const TbxManualIsoViewSpec spec = [] {
        TbxManualIsoViewSpec s;
        s.objectName = QStringLiteral("TbxShortBayerShpView");
        s.form.outerLayout = QStringLiteral("gridLayout_3");
        s.curveModelKey = CURVE_MODEL_KEYS[0];
        s.titleKeyFormat = QStringLiteral("Curve_name0.%1");
        // No switch: the first curve's ISO item never takes part in reset, export and import,
        // and its selector row stays.
        s.switchedCurve = 0;
        s.switchHidesRow = false;
        s.isoEntryPrefix = QStringLiteral("ISO ");
        s.text.questionDefault = QMessageBox::NoButton;
        for (int k = 0; k < SHORT_BAYERSHP_CURVES; ++k) {
            s.curves.push_back(TbxManualIsoCurveSpec::Make(
                SHORT_BAYERSHP_CURVE_NAMES[k], SHORT_BAYERSHP_MANUAL_KEYS[k], SHORT_BAYERSHP_AUTO_KEYS[k],
                COORDINATE_MODEL_KEYS[0], ROW_NAMES[k], LAYOUT_NAMES[k], LABEL_NAMES[k], SELECTOR_NAMES[k],
                QStringLiteral("1,0,1,1,1,1,0,0")));
        }
        return s;
    }();
    return spec;
}

} // namespace

TbxShortBayerShpView::TbxShortBayerShpView(QWidget *parent)
    : TbxManualIsoCurveView(Spec(), parent)
{
}

TbxShortBayerShpView::~TbxShortBayerShpView() = default;

void TbxShortBayerShpView::InitConnections()
{
    TbxManualIsoCurveView::InitConnections();
    for (int k = 0; k < SHORT_BAYERSHP_CURVES; ++k)
        connect(GetSelector(k), SIGNAL(currentIndexChanged(int)), this, SELECTOR_SLOTS[k]);
}
