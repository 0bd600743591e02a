/*
 * Captures 3A statistics and a picture at timer ticks while a box is ticked, and shows them in a
 * zoomable view and separate dialogs. OnTimer asks the shared manager for a capture, and the
 * manager's MsgObtainEnd signal leads to On3ADataObtainEnd, which refreshes the dialogs and the
 * view. The mode buttons go through ShowMode, so the dialog, the label and the view's mode change
 * together. The view holds the zoom scale, and the zoom field is rewritten from it. InitWindow has
 * to follow the constructor, since the status label and the timer do not exist before it.
 */
#include "window/TbxStatsAnalyser.h"

#include "manager/Tbx3AAnalyzeManager.h"
#include "view/Tbx3AImgView.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxLogger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cfloat>
#include <iterator>

namespace TUNEBENCH {

namespace {

// The shortest time between two captures; OnTimer skips ticks while the manager is busy.
constexpr int CAPTURE_INTERVAL_MS = 1000;
constexpr int FEATURE_AF = 0;
// Must stay in ascending order: zooming in takes the first step above the scale, zooming out scans
// from the end for the first step below it.
const float kZoomSteps[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f};

Tbx3AAnalyzeManager *Manager() { return Tbx3AAnalyzeManager::GetInstance(); }

QPushButton *Button(QWidget *parent, const char *name, const char *text, int width)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMaximumSize(width, 23);
    return button;
}

// The layout that receives the item through addItem owns it.
QSpacerItem *Spacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

} // namespace

// The dialogs are members with a null parent, so they are top-level windows that die with this
// object and not through Qt's parent tree. SetupUi must run before the hide calls and
// InitConnections, which use the widgets it makes.
TbxStatsAnalyser::TbxStatsAnalyser(QWidget *parent)
    : QMainWindow(parent)
    , m_dlgAF(nullptr)
    , m_dlgAE(nullptr)
    , m_dlgAWB(nullptr)
    , m_dlgDetailAE(nullptr)
    , m_dlgDetailAWB(nullptr)
{
    // Holds the addresses of members, so a new dialog must be added here to be hidden by
    // ShowDialog and have its Msg3AChange connected.
    m_dialogs = {&m_dlgAF, &m_dlgAE, &m_dlgAWB, &m_dlgDetailAE, &m_dlgDetailAWB};
    SetupUi();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // The detail buttons stay hidden until a successful capture shows that the model has their
    // statistics enabled.
    m_btnDAE->hide();
    m_btnDAWB->hide();
    m_dlgDetailAE.SetTitle(QStringLiteral("Detail AE"));
    m_dlgDetailAE.SetMode(BaseParam::TBX_3A_DETAIL_AE);
    m_dlgDetailAWB.SetTitle(QStringLiteral("Detail AWB"));
    m_dlgDetailAWB.SetMode(BaseParam::TBX_3A_DETAIL_AWB);
    Manager()->SetKeyStyle(TbxDebugManager::getInstance()->GetDevicePlatform());
    InitConnections();
}

// Defined here because deleting the QTimer held by unique_ptr needs its full type, which the
// header only declares.
TbxStatsAnalyser::~TbxStatsAnalyser() = default;

void TbxStatsAnalyser::SetupUi()
{
    setObjectName(QStringLiteral("TbxStatsAnalyser"));
    setWindowTitle(QStringLiteral("Tbx 3A Analyser"));
    resize(1170, 809);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);

    m_chkCapture = new QCheckBox(QStringLiteral("Capture Image From:"), central);
    m_chkCapture->setObjectName(QStringLiteral("chkCapture"));
    m_cbImgSrc = new QComboBox(central);
    m_cbImgSrc->setObjectName(QStringLiteral("cbImgSrc"));
    // The position in this list is the number passed to StartCapture: VI is 0, VPSS 1 and VO 2.
    // Reordering the items changes which source is requested.
    m_cbImgSrc->addItems({QStringLiteral("VI"), QStringLiteral("VPSS"), QStringLiteral("VO")});
    m_lblCurrent = new QLabel(QStringLiteral("Current Checking:None"), central);
    m_lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    m_btnMinus = Button(central, "btnMinus", "-", 31);
    m_edZoom = new QLineEdit(central);
    m_edZoom->setObjectName(QStringLiteral("edZoom"));
    m_edZoom->setMaximumSize(61, 20);
    m_btnPlus = Button(central, "btnPlus", "+", 31);
    m_btnReset = Button(central, "btnReset", "Reset", 60);
    m_btnAE = Button(central, "btnAE", "AE", 51);
    m_btnAF = Button(central, "btnAF", "AF", 51);
    m_btnAWB = Button(central, "btnAWB", "AWB", 51);
    m_btnDAE = Button(central, "btnDAE", "Detail AE", 70);
    m_btnDAWB = Button(central, "btnDAWB", "Detail AWB", 70);
    m_viewImg = new Tbx3AImgView(central);
    m_viewImg->setObjectName(QStringLiteral("viewImg"));
    m_viewImg->setMinimumSize(1151, 701);
    TbxFormFit::LetYield(*m_viewImg); // it zooms the picture: a smaller screen gets a smaller view
    m_viewImg->setStyleSheet(QStringLiteral("\nbackground-color: rgb(121, 121, 121);"));

    grid->addWidget(m_chkCapture, 0, 0);
    grid->addWidget(m_cbImgSrc, 0, 1);
    grid->addItem(Spacer(), 0, 2);
    grid->addWidget(m_lblCurrent, 0, 3);
    grid->addItem(Spacer(), 0, 4);
    grid->addWidget(m_btnMinus, 0, 5);
    grid->addWidget(m_edZoom, 0, 6);
    grid->addWidget(m_btnPlus, 0, 7);
    grid->addWidget(m_btnReset, 0, 8);
    grid->addItem(Spacer(), 0, 9);
    auto *modes = new QHBoxLayout;
    modes->setObjectName(QStringLiteral("horizontalLayout"));
    modes->setSpacing(6);
    // A hidden button takes no room in this layout, so the row closes up when the detail buttons
    // are not shown.
    for (QPushButton *button : {m_btnAE, m_btnAF, m_btnAWB, m_btnDAE, m_btnDAWB})
        modes->addWidget(button);
    grid->addLayout(modes, 0, 10);
    grid->addWidget(m_viewImg, 1, 0, 1, 11);
    setCentralWidget(central);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menuBar"));
    setMenuBar(menu);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(Qt::TopToolBarArea, tools);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(status);
}

// The SIGNAL and SLOT strings are matched at run time: a renamed slot still compiles, and its
// connection fails with only a warning. SetupUi has filled the combo box by now, so that filling
// reaches no slot.
void TbxStatsAnalyser::InitConnections()
{
    connect(m_btnAE, SIGNAL(clicked()), this, SLOT(OnClickedAE()));
    connect(m_btnAF, SIGNAL(clicked()), this, SLOT(OnClickedAF()));
    connect(m_btnAWB, SIGNAL(clicked()), this, SLOT(OnClickedAWB()));
    connect(m_btnDAE, SIGNAL(clicked()), this, SLOT(OnClickedDAE()));
    connect(m_btnDAWB, SIGNAL(clicked()), this, SLOT(OnClickedDAWB()));
    connect(m_btnMinus, SIGNAL(clicked()), this, SLOT(OnClickZoomOut()));
    connect(m_btnPlus, SIGNAL(clicked()), this, SLOT(OnClickedZoomIn()));
    connect(m_btnReset, SIGNAL(clicked()), this, SLOT(OnClickedReset()));
    connect(m_edZoom, SIGNAL(editingFinished()), this, SLOT(OnZoomEditOver()));
    connect(m_cbImgSrc, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelendokCombo3aImgsrc(int)));
    // The list holds plain QWidget pointers, so Msg3AChange can be connected only by its name.
    for (QWidget *dialog : qAsConst(m_dialogs))
        connect(dialog, SIGNAL(Msg3AChange()), this, SLOT(On3AChange()));
    connect(Manager(), SIGNAL(ZoneSelChange(int)), this, SLOT(OnZoneSelChange(int)));
    connect(Manager(), SIGNAL(MsgObtainEnd(bool)), this, SLOT(On3ADataObtainEnd(bool)));
    connect(m_viewImg, &ImageViewer::MsgImgViewScale, this, &TbxStatsAnalyser::OnImageScale);
}

bool TbxStatsAnalyser::InitWindow()
{
    m_viewImg->CreateMenu();
    m_viewImg->SetScaleMode(ImageViewer::SCALE_MODE_POINTER);
    Tbx3AAnalyzeManager *manager = Manager();
    // Made before the Bind call so that a failed bind has a label for its message.
    m_status = new QLabel(QStringLiteral("Ready."), statusBar());
    statusBar()->addWidget(m_status, 0);
    if (!manager->GetStatModel()->Bind()) {
        // The window stays without captures; its status says which part of the table is missing.
        m_status->setText(manager->GetStatModel()->BindError());
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, manager->GetStatModel()->BindError() + QLatin1Char('\n'));
        return false;
    }
    manager->LoadSensorSize();
    TbxDebugManager *table = TbxDebugManager::getInstance();
    if (!table->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(FEATURE_AF)))
        m_btnAF->hide();
    m_cbImgSrc->setCurrentIndex(0);
    // Read directly because setCurrentIndex emits nothing when the index is already 0, so the slot
    // cannot be relied on to set it.
    m_imageSource = m_cbImgSrc->currentIndex();
    m_dlgAF.Init();
    m_dlgAE.Init();
    m_dlgAWB.Init();
    // The two detail dialogs share one class; these names, with the title and mode set in the
    // constructor, are what tells them apart.
    m_dlgDetailAE.Init({QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"), QStringLiteral("B")});
    m_dlgDetailAWB.Init({QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("CountAll")});
    // Reached only after a successful bind; until then CaptureTimer returns null.
    m_timer = std::make_unique<QTimer>();
    connect(m_timer.get(), SIGNAL(timeout()), this, SLOT(OnTimer()));
    m_timer->start(CAPTURE_INTERVAL_MS);
    return true;
}

// A tick is dropped, not queued, while the box is clear or the manager is busy. If the manager
// stays busy for 2500 ms from one tick, the ticks at 1000 and 2000 ms pass and the next capture
// starts at 3000 ms.
void TbxStatsAnalyser::OnTimer()
{
    Tbx3AAnalyzeManager *manager = Manager();
    if (!m_chkCapture->isChecked() || manager->IsBusy())
        return;
    // A refused start leaves the box ticked, so the next tick tries again.
    const bool started = manager->StartCapture(m_imageSource);
    if (m_status)
        m_status->setText(started ? QStringLiteral("Requesting 3A statistics data...") : manager->GetLastError());
}

// The dialogs and the picture are refreshed after a failed capture too; only the detail buttons
// depend on the result.
void TbxStatsAnalyser::On3ADataObtainEnd(bool result)
{
    m_dlgAE.Refresh(true);
    m_dlgAF.Refresh(true);
    m_dlgAWB.Refresh(true);
    m_dlgDetailAE.Refresh(true);
    m_dlgDetailAWB.Refresh(true);
    Tbx3AAnalyzeManager *manager = Manager();
    // SetImage may change the scale. The zoom field is rewritten only in that case, so a text
    // being typed there survives the captures that keep the scale.
    const float scale = m_viewImg->GetScale();
    m_viewImg->SetImage(manager->GetImage(), true);
    if (m_viewImg->GetScale() != scale)
        UpdateZoomText();
    // After a failure the buttons keep the state of the last successful capture.
    if (result) {
        Tbx3AStatModel *model = manager->GetStatModel();
        m_btnDAE->setVisible(model->IsDetailAeEnabled());
        m_btnDAWB->setVisible(model->IsDetailAwbEnabled());
    }
    if (m_status)
        m_status->setText(result ? QStringLiteral("Capture finished.") : manager->GetLastError());
}

// Display modes

void TbxStatsAnalyser::ShowMode(int mode, QWidget *dialog, const char *text)
{
    // The mode given to the view has to be the one OnZoneSelChange pairs with this dialog, or a
    // zone selection would refresh another one.
    ShowDialog(dialog);
    m_lblCurrent->setText(QString::fromLatin1(text));
    m_viewImg->SetMode(mode);
}

void TbxStatsAnalyser::OnClickedAE() { ShowMode(BaseParam::TBX_3A_AE, &m_dlgAE, "Current Checking: AE"); }
void TbxStatsAnalyser::OnClickedAF() { ShowMode(BaseParam::TBX_3A_AF, &m_dlgAF, "Current Checking: AF"); }
void TbxStatsAnalyser::OnClickedAWB() { ShowMode(BaseParam::TBX_3A_AWB, &m_dlgAWB, "Current Checking: AWB"); }

void TbxStatsAnalyser::OnClickedDAE()
{
    ShowMode(BaseParam::TBX_3A_DETAIL_AE, &m_dlgDetailAE, "Current Checking: Detail AE");
}

void TbxStatsAnalyser::OnClickedDAWB()
{
    ShowMode(BaseParam::TBX_3A_DETAIL_AWB, &m_dlgDetailAWB, "Current Checking: Detail AWB");
}

// Leaves at most one dialog visible. A null pointer matches none of them, so it hides them all;
// closeEvent relies on that.
void TbxStatsAnalyser::ShowDialog(QWidget *dialog)
{
    for (QWidget *candidate : qAsConst(m_dialogs)) {
        if (candidate == dialog) {
            // First shown over the analyser and within its screen; where the user moves it, it stays.
            if (!candidate->testAttribute(Qt::WA_Moved) && screen()) {
                TbxFormFit::PlaceWindow(*candidate, this, screen()->availableGeometry());
                TbxFormFit::KeepFrameOnScreen(*candidate);
            }
            // showNormal also brings back a dialog that was minimised, which show would leave
            // minimised.
            candidate->showNormal();
            candidate->setFocus(Qt::OtherFocusReason);
        } else {
            candidate->hide();
        }
    }
}

// The view is redrawn for any mode, but only the dialog of the given mode is refreshed, with false
// where a finished capture passes true.
void TbxStatsAnalyser::OnZoneSelChange(int mode)
{
    m_viewImg->update();
    switch (mode) {
    case BaseParam::TBX_3A_AE:
        m_dlgAE.Refresh(false);
        break;
    case BaseParam::TBX_3A_AF:
        m_dlgAF.Refresh(false);
        break;
    case BaseParam::TBX_3A_AWB:
        m_dlgAWB.Refresh(false);
        break;
    case BaseParam::TBX_3A_DETAIL_AE:
        m_dlgDetailAE.Refresh(false);
        break;
    case BaseParam::TBX_3A_DETAIL_AWB:
        m_dlgDetailAWB.Refresh(false);
        break;
    default:
        break;
    }
}

void TbxStatsAnalyser::On3AChange() { m_viewImg->update(); }

// Takes effect at the next capture OnTimer starts; one already running was given the earlier
// source.
void TbxStatsAnalyser::OnSelendokCombo3aImgsrc(int index) { m_imageSource = index; }

// Zoom

void TbxStatsAnalyser::OnClickZoomOut()
{
    // At a scale of 0.9 the scan passes 1.6 down to 1.0 and stops at 0.8. At 0.2 or below no step
    // is smaller and the scale stays.
    const float scale = m_viewImg->GetScale();
    for (int i = int(std::size(kZoomSteps)) - 1; i >= 0; --i) {
        if (kZoomSteps[i] < scale) {
            m_viewImg->SetScale(kZoomSteps[i], true);
            break;
        }
    }
    UpdateZoomText();
}

void TbxStatsAnalyser::OnClickedZoomIn()
{
    // At a scale of 0.9 the first larger step is 1.0. At 1.6 or above no step is larger and the
    // scale stays.
    const float scale = m_viewImg->GetScale();
    for (float step : kZoomSteps) {
        if (step > scale) {
            m_viewImg->SetScale(step, true);
            break;
        }
    }
    UpdateZoomText();
}

// Reads the field as a percentage with an optional closing percent sign: "80%" becomes 80 and then
// a scale of 0.8. An empty field changes nothing and gets the current value back.
void TbxStatsAnalyser::OnZoomEditOver()
{
    QString text = m_edZoom->text();
    QString error;
    if (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        float percent = 0.0f;
        if (TbxFiniteNumber::ReadFloatIn(text, -FLT_MAX, FLT_MAX, TbxFiniteNumber::Field(QStringLiteral("Zoom")), percent,
                                         error))
            m_viewImg->SetScale(percent / 100.0f, true);
    }
    // Shows the scale the view really has, so a refused text is replaced as well.
    UpdateZoomText();
    // A text that is no number keeps the scale and says so in the status bar (its label once the
    // window has one).
    if (error.isEmpty())
        return;
    if (m_status)
        m_status->setText(error);
    else
        statusBar()->showMessage(error);
}

void TbxStatsAnalyser::OnClickedReset()
{
    m_viewImg->Reset(false, true);
    UpdateZoomText();
}

void TbxStatsAnalyser::OnImageScale() { UpdateZoomText(); }

void TbxStatsAnalyser::UpdateZoomText()
{
    // Adding 0.5 before the cut rounds to the nearest whole percent: 0.857 gives 86.2 and shows
    // 86. The field can thus differ slightly from the scale, which is why the zoom steps compare
    // with GetScale and not with the text.
    const int percent = int(m_viewImg->GetScale() * 100.0f + 0.5f);
    // Only %1 is a placeholder; the second percent sign stays in the text. setText does not emit
    // editingFinished, so this does not lead back into OnZoomEditOver.
    m_edZoom->setText(QStringLiteral("%1%").arg(percent));
}

// Window

void TbxStatsAnalyser::paintEvent(QPaintEvent *event)
{
    // The current title is fed back in at each paint, so this relies on GetDialogTitle leaving a
    // title it has already made unchanged.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

// The dialogs have no parent window and would stay open on their own, so they are hidden here. The
// timer keeps running; clearing the box is what stops new captures, and it must be ticked again
// after the window is reopened.
void TbxStatsAnalyser::closeEvent(QCloseEvent *event)
{
    ShowDialog(nullptr);
    m_chkCapture->setChecked(false);
    QMainWindow::closeEvent(event);
}

} // namespace TUNEBENCH
