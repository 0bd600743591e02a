#include "window/TbxFocusAssistDlg.h"

#include "agent/TbxYUVAgent.h"
#include "chart/TbxFAFVChart.h"
#include "config/TbxFAConfigManager.h"
#include "manager/TbxFAManager.h"
#include "view/TbxFAZoneView.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int MIN_INTERVAL_MS = 50;
constexpr int MAX_INTERVAL_MS = 1000;
constexpr int CHART_POINTS = 30;
// The capture point the window asks for: the video processing output.
constexpr int CAPTURE_INDEX = 1;

TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }
TbxFocusAid::TbxYUVAgent &Agent() { return *TbxFocusAid::TbxYUVAgent::GetInstance(); }

template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    auto *button = Named(new QPushButton(QString::fromLatin1(text), parent), name);
    button->setFixedSize(170, 25);
    return button;
}

QLabel *Label(QWidget *parent, const char *name, const char *text, int width, int height)
{
    auto *label = Named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setFixedSize(width, height);
    return label;
}

void ShowError(const QString &text) { TbxMessageBox::Warning(QStringLiteral("Error"), text); }

// The file chosen in the open dialog; empty when it was cancelled.
QString AskConfigFile()
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.title = QStringLiteral("open");
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFile;
    request.filter = QStringLiteral("INI File (*.ini)");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

} // namespace

TbxFocusAssistDlg::TbxFocusAssistDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    MakeConnections();
}

TbxFocusAssistDlg::~TbxFocusAssistDlg() = default;

void TbxFocusAssistDlg::SetupUi()
{
    setObjectName(QStringLiteral("TbxFocusAssistDlg"));
    setWindowTitle(QStringLiteral("Tbx Focus Assistant"));
    resize(1180, 790);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    setFont(font);

    auto *grid = Named(new QGridLayout(this), "gridLayout");
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Maximum), 0, 0);
    grid->addLayout(SetupControls(), 1, 0);
    grid->addItem(new QSpacerItem(20, 442, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);

    m_canvas = Named(new TbxFAZoneView(this), "canvasView");
    m_canvas->setStyleSheet(QStringLiteral("\nbackground-color: rgb(147, 147, 147);"));
    m_canvas->setMinimumSize(971, 440);
    grid->addWidget(m_canvas, 0, 1, 3, 1);
    m_chart = Named(new TbxFAFVChart(this), "chartFV");
    m_chart->setStyleSheet(QString());
    m_chart->setAutoFillBackground(false);
    m_chart->setMinimumSize(971, 220);
    grid->addWidget(m_chart, 3, 1);
}

QVBoxLayout *TbxFocusAssistDlg::SetupControls()
{
    auto *column = Named(new QVBoxLayout, "verticalLayout");
    column->setSpacing(6);
    m_captureImage = Button(this, "btnCaptureImg", "Capture Image");
    column->addWidget(m_captureImage);
    m_importConfig = Button(this, "btnImportCfg", "Import AF Config");
    column->addWidget(m_importConfig);
    m_grabAf = Named(new QCheckBox(QStringLiteral("Grab AF Statistics"), this), "chkGrabAF");
    m_grabAf->setFixedSize(170, 16);
    column->addWidget(m_grabAf);

    auto *interval = Named(new QHBoxLayout, "horizontalLayout");
    interval->setSpacing(6);
    interval->addWidget(Label(this, "label", "Interval:", 54, 16));
    m_interval = Named(new QLineEdit(QStringLiteral("100"), this), "edInterval");
    m_interval->setFixedWidth(65);
    m_interval->setMinimumHeight(25);
    interval->addWidget(m_interval);
    interval->addWidget(Label(this, "label_2", "ms", 30, 16));
    column->addLayout(interval);
    m_intervalSlider = Named(new QSlider(Qt::Horizontal, this), "sldInterval");
    m_intervalSlider->setSingleStep(1);
    m_intervalSlider->setFixedSize(160, 22);
    column->addWidget(m_intervalSlider);

    auto *fvSet = Named(new QHBoxLayout, "horizontalLayout_2");
    fvSet->setSpacing(6);
    fvSet->addWidget(Label(this, "label_3", "FV Set:", 42, 16));
    m_fvSet = Named(new QComboBox(this), "cbFVSet");
    m_fvSet->addItems({QStringLiteral("FV1"), QStringLiteral("FV2")});
    m_fvSet->setFixedSize(111, 20);
    fvSet->addWidget(m_fvSet);
    column->addLayout(fvSet);

    m_showZoneFv = Named(new QCheckBox(QStringLiteral("Show Zone FV"), this), "chkShowZoneFV");
    m_showZoneFv->setChecked(true);
    m_showZoneFv->setFixedSize(111, 16);
    column->addWidget(m_showZoneFv);
    m_selectAll = Button(this, "btnSelAllZones", "Select All Zones");
    column->addWidget(m_selectAll);
    m_deselectAll = Button(this, "btnDeselAllZones", "Deselect All Zones");
    column->addWidget(m_deselectAll);
    m_resetFv = Button(this, "btnResetFV", "Reset FV Chart");
    column->addWidget(m_resetFv);
    return column;
}

void TbxFocusAssistDlg::MakeConnections()
{
    connect(m_captureImage, SIGNAL(clicked()), this, SLOT(OnClickCaptureImage()));
    connect(m_importConfig, SIGNAL(clicked()), this, SLOT(OnClickImportConfig()));
    connect(m_selectAll, SIGNAL(clicked()), this, SLOT(OnClickSelectAllZones()));
    connect(m_deselectAll, SIGNAL(clicked()), this, SLOT(OnClickDeselectAllZones()));
    connect(m_resetFv, SIGNAL(clicked()), this, SLOT(OnClickResetFvChart()));
    connect(m_grabAf, SIGNAL(clicked(bool)), this, SLOT(OnClickGrabAf(bool)));
    connect(m_showZoneFv, SIGNAL(clicked(bool)), this, SLOT(OnClickShowZoneFv(bool)));
    connect(m_interval, SIGNAL(editingFinished()), this, SLOT(OnKillFocusInterval()));
    connect(m_fvSet, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeFvSet(int)));
    connect(m_intervalSlider, SIGNAL(valueChanged(int)), this, SLOT(OnHScroll(int)));
    connect(&Agent(), SIGNAL(YuvCaptureEnd(bool)), this, SLOT(OnFinishedCaptureYuv(bool)));
    connect(&Manager(), SIGNAL(FocusDataFinish(bool)), this, SLOT(OnFocusDataGrabbed(bool)));
    connect(&Manager(), SIGNAL(FocusAfCfgFinish(bool)), this, SLOT(OnAfConfigApplyFinish(bool)));
    // Polling does not outlive the window: closing it stops the polling as unticking does; the
    // ends of a capture or a configuration write tell nothing while the window is closed.
    m_work = new TbxWindowWork(this, [this] { return m_timer && m_timer->isActive(); }, [this] {
        m_grabAf->setChecked(false);
        OnClickGrabAf(false);
    });
}

void TbxFocusAssistDlg::Initialize()
{
    m_fvSet->setCurrentIndex(0);
    m_intervalSlider->setRange(MIN_INTERVAL_MS, MAX_INTERVAL_MS);
    Manager().Init();
    UpdateIntervalControls();
    m_showZoneFv->setChecked(true);
    m_chart->SetPointCount(CHART_POINTS);
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setObjectName(QStringLiteral("pollTimer"));
        connect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    }
}

void TbxFocusAssistDlg::UpdateIntervalControls()
{
    const unsigned interval = Manager().GetInterval();
    m_interval->setText(QString::number(interval));
    m_intervalSlider->setValue(int(interval));
}

void TbxFocusAssistDlg::OnClickCaptureImage()
{
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED)
        return;
    if (Agent().CaptureYuv(CAPTURE_INDEX))
        m_captureImage->setEnabled(false);
}

void TbxFocusAssistDlg::OnClickImportConfig()
{
    const QString path = AskConfigFile();
    if (path.isEmpty())
        return;
    TbxFAConfigManager *config = TbxFAConfigManager::GetInstance();
    if (!config->LoadFile(path)) {
        ShowError(config->GetLastError());
        return;
    }
    if (Manager().ApplyAfConfig())
        m_importConfig->setEnabled(false);
    else
        ShowError(Manager().GetLastError());
}

void TbxFocusAssistDlg::OnClickSelectAllZones()
{
    Manager().SelectAllZones();
    m_canvas->update();
}

void TbxFocusAssistDlg::OnClickDeselectAllZones()
{
    Manager().ClearZoneSelection();
    m_canvas->update();
}

void TbxFocusAssistDlg::OnClickResetFvChart()
{
    Manager().ResetFv();
    m_chart->Reset();
    m_canvas->update();
    m_chart->update();
}

void TbxFocusAssistDlg::OnClickGrabAf(bool isChecked)
{
    if (!m_timer)
        return;
    if (isChecked)
        m_timer->start(int(Manager().GetInterval()));
    else
        m_timer->stop();
}

void TbxFocusAssistDlg::OnClickShowZoneFv(bool isChecked) { m_canvas->SetShowZoneFv(isChecked); }

void TbxFocusAssistDlg::OnKillFocusInterval()
{
    qint64 value = 0;
    QString error;
    const bool read = TbxFiniteNumber::ReadWholeIn(m_interval->text(), 0, UINT32_MAX,
                                                   TbxFiniteNumber::Field(QStringLiteral("Interval")), value, error);
    if (read)
        Manager().SetInterval(unsigned(value));
    // The controls show the interval kept before the message, so that leaving the edit for the
    // message finds a number in it.
    UpdateIntervalControls();
    if (!read)
        ShowError(error);
}

void TbxFocusAssistDlg::OnChangeFvSet(int index)
{
    Manager().SetFvSet(index);
    m_canvas->update();
    m_chart->Refresh();
}

void TbxFocusAssistDlg::OnHScroll(int value)
{
    Manager().SetInterval(unsigned(value));
    UpdateIntervalControls();
}

void TbxFocusAssistDlg::OnFinishedCaptureYuv(bool ret)
{
    m_captureImage->setEnabled(true);
    if (!ret && !m_work->IsClosed())
        ShowError(QStringLiteral("Failed to capture YUV image: %1").arg(Agent().GetLastError()));
    m_canvas->SetImage(Agent().GetImage());
}

void TbxFocusAssistDlg::OnFocusDataGrabbed(bool ret)
{
    if (!ret)
        return;
    m_canvas->update();
    m_chart->Refresh();
}

void TbxFocusAssistDlg::OnAfConfigApplyFinish(bool ret)
{
    m_importConfig->setEnabled(true);
    if (!ret && !m_work->IsClosed())
        ShowError(Manager().GetLastError());
}

void TbxFocusAssistDlg::OnTimer() { Manager().GrabAfStatistics(); }

void TbxFocusAssistDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QWidget::paintEvent(event);
}
