#include "paramviews/TbxSharpenView.h"

#include "paramviews/TbxSharpenHeader.h"

#include "curves/TbxCurveModelDefs.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"
#include "names/TbxNameTables.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace {

constexpr int SHARPEN_CURVES = TbxSharpenView::MAX_CURVES;

const QString SHARPEN_CURVE_NAMES[SHARPEN_CURVES] = {
    QStringLiteral("LumaWgt"), QStringLiteral("TextureStr"), QStringLiteral("EdgeStr"),
    QStringLiteral("MoTextureStr"), QStringLiteral("MoEdgeStr"),
};
const QString SHARPEN_MANUAL_KEYS[SHARPEN_CURVES] = {
    QStringLiteral("LumaWgt.M"), QStringLiteral("TextureStr.M"), QStringLiteral("EdgeStr.M"),
    QStringLiteral("MoTextureStr.M"), QStringLiteral("MoEdgeStr.M"),
};
const QString SHARPEN_AUTO_KEYS[SHARPEN_CURVES] = {
    QStringLiteral("LumaWgt.A"), QStringLiteral("TextureStr.A"), QStringLiteral("EdgeStr.A"),
    QStringLiteral("MoTextureStr.A"), QStringLiteral("MoEdgeStr.A"),
};
const QString SHARPEN_SWITCH_KEY = QStringLiteral("LumaWgtSwitch");
const QString SHARPEN_COUNT_KEY = QStringLiteral("Curve_num");
const QString SHARPEN_HEADER_FILE_NAME = QStringLiteral("sharpen_str.h");
const QString SHARPEN_HEADER_SUFFIX = QStringLiteral(".h");
const QString SHARPEN_HEADER_FILTER = QStringLiteral("Head File (*.h)");

const char *const ROW_NAMES[SHARPEN_CURVES] = {"widLuna", "widTexture", "widEdge", "widMoTexture", "widMoEdge"};
const char *const SELECTOR_NAMES[SHARPEN_CURVES] = {"comLuna", "comTexture", "comEdge", "comMoTexture",
                                                    "comMoEdge"};
const char *const LAYOUT_NAMES[SHARPEN_CURVES] = {"horizontalLayout", "horizontalLayout_5", "horizontalLayout_4",
                                                  "horizontalLayout_2", "horizontalLayout_3"};
const char *const LABEL_NAMES[SHARPEN_CURVES] = {"label", "label_5", "label_4", "label_2", "label_3"};
const char *const SELECTOR_SLOTS[SHARPEN_CURVES] = {
    SLOT(OnCbnSelchangeComboLuma(int)), SLOT(OnCbnSelchangeComboTexture(int)), SLOT(OnCbnSelchangeComboEdge(int)),
    SLOT(OnCbnSelchangeComboMoTexture(int)), SLOT(OnCbnSelchangeComboMoEdge(int)),
};

// Polling step of the wait for the attribute group's read.
constexpr unsigned long READ_POLL_US = 2000;

const TbxManualIsoViewSpec &Spec()
{
    static const TbxManualIsoViewSpec spec = [] {
        TbxManualIsoViewSpec s;
        s.objectName = QStringLiteral("TbxSharpenView");
        s.curveModelKey = CURVE_MODEL_KEYS[0];
        s.titleKeyFormat = QStringLiteral("Curve_name0.%1");
        s.selectorLabel = QStringLiteral("Data Item :");
        s.switchKey = SHARPEN_SWITCH_KEY;
        s.switchedCurve = 0;
        s.switchAsInteger = true;
        s.countKey = SHARPEN_COUNT_KEY;
        s.firstRow = 1;
        s.isoEntryPrefix = QStringLiteral("ISO ");
        s.underscoreFileName = true;
        s.text.isoLabelWidth = 10;
        s.text.markEmptyText = true;
        s.text.invalidValue = QStringLiteral("The text file contains invalid string! \n");
        s.text.questionDefault = QMessageBox::NoButton;
        s.text.successTitle = QStringLiteral("Information");
        for (int k = 0; k < SHARPEN_CURVES; ++k) {
            TbxManualIsoCurveSpec curve = TbxManualIsoCurveSpec::Make(
                SHARPEN_CURVE_NAMES[k], SHARPEN_MANUAL_KEYS[k], SHARPEN_AUTO_KEYS[k],
                COORDINATE_MODEL_KEYS[k == 0 ? 0 : 1], ROW_NAMES[k], LAYOUT_NAMES[k], LABEL_NAMES[k],
                SELECTOR_NAMES[k], k == 0 ? QStringLiteral("1,0,1,1,1,1,0,0") : QStringLiteral("1,Gain,1,1,1,1,0,0"));
            if (k > 0)
                curve.WithGains(4, 3, 512);
            s.curves.push_back(curve);
        }
        return s;
    }();
    return spec;
}

} // namespace

TbxSharpenView::TbxSharpenView(QWidget *parent)
    : TbxManualIsoCurveView(Spec(), parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    m_saveRow = new QWidget(m_form.inner);
    m_saveRow->setObjectName(QStringLiteral("widSave"));
    m_saveRow->setFixedHeight(24);
    auto *layout = new QHBoxLayout(m_saveRow);
    layout->setObjectName(QStringLiteral("horizontalLayout_6"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_saveButton = new QPushButton(QStringLiteral("Save Head File"), m_saveRow);
    m_saveButton->setObjectName(QStringLiteral("btnSave"));
    m_saveButton->setFixedWidth(100);
    layout->addWidget(m_saveButton);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.grid->addWidget(m_saveRow, 0, 0);
}

TbxSharpenView::~TbxSharpenView() = default;

bool TbxSharpenView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!TbxManualIsoCurveView::SetRegPage(page))
        return false;
    m_saveRow->setVisible(page->GetID() == TBX_PAGE_YUV_SHARPEN);
    return true;
}

void TbxSharpenView::InitConnections()
{
    TbxManualIsoCurveView::InitConnections();
    for (int k = 0; k < SHARPEN_CURVES; ++k)
        connect(GetSelector(k), SIGNAL(currentIndexChanged(int)), this, SELECTOR_SLOTS[k]);
    connect(m_saveButton, SIGNAL(released()), this, SLOT(OnClickedButtonsHeadfileExport()));
}

void TbxSharpenView::OnClickedButtonsHeadfileExport()
{
    QString path = SHARPEN_HEADER_FILE_NAME;
    QFileDialogEx::CallSave(SHARPEN_HEADER_SUFFIX, SHARPEN_HEADER_FILTER, path);
    if (path.isEmpty())
        return;
    if (ExportHeaderFile(path))
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Save Success!"));
}

bool TbxSharpenView::ReadFromBoard(TbxRegGroup &group)
{
    group.ReadGroup(false);
    // Nothing is queued while the link is down: the wait ends at once with the table's values.
    if (CommProxy::getInstance()->WaitFinish(group, READ_POLL_US, m_readDeadlineMs))
        return true;
    const QString text =
        QStringLiteral("The board did not answer the read of %1 within %2 ms; no header file was written.")
            .arg(group.GetID())
            .arg(m_readDeadlineMs);
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, text + QLatin1Char('\n'));
    TbxMessageBox::Error(QStringLiteral("ERROR"), text);
    return false;
}

bool TbxSharpenView::ExportHeaderFile(const QString &path)
{
    const QString groupId = TbxSharpenHeader::GroupId(m_platform);
    TbxRegGroup *group = m_page && !groupId.isEmpty() ? m_page->QueryGroup(groupId) : nullptr;
    if (!group || !ReadFromBoard(*group))
        return false;
    TbxAtomicWriter file(path);
    if (!file.Open() || !file.Commit(TbxSharpenHeader::Text(*group, m_platform).toUtf8())) {
        TbxMessageBox::Error(QStringLiteral("ERROR"), QStringLiteral("Cannot save Sharpen Data to the selected file!"));
        return false;
    }
    return true;
}
