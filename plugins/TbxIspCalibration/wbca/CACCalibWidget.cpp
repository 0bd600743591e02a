/*
 * Drives one calibration page: widget edits go into the shared CACCalibManager, and the page is
 * refilled from what the manager then holds, so the manager, not the edits, owns the settings.
 * Choosing a RAW shows its preview at once and asks the manager for a variance overlay, whose
 * answer is matched by ticket. A calibration and a board write both end in a later slot; each
 * raises the busy count of the RAW list at its start and lowers it in that slot, with the controls
 * held off between. Apply is enabled only after a run has succeeded and until the chosen RAW is
 * removed.
 */
#include "wbca/CACCalibWidget.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "wbca/CACCalibManager.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"
#include "widgets/XriteViewer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <limits>

using ShadingPages::Named;

namespace {

const QString TitleWarning = QStringLiteral("Warning");
const QString TitleError = QStringLiteral("Error");
const QString TitleInformation = QStringLiteral("Information");
// Inclusive limit for either side of a RAW: 4096 is accepted, 4097 is refused.
constexpr quint32 kMaxRawSide = 4096;
constexpr int kPanelWidth = 240;
constexpr int kStretchMode = 4;

CACCalibManager *Manager()
{
    return CACCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

} // namespace

// The order matters here: the widgets must exist before anything is connected or filled, and the
// edits are filled before ConnectSignals runs.
CACCalibWidget::CACCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    // Connected before the items exist: adding the first one moves the index from -1 to 0, so the
    // slot runs with 0 and puts the edits and the manager into Auto.
    connect(m_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboCacMode(int)));
    m_mode->addItems({QStringLiteral("Auto"), QStringLiteral("Manual")});
    for (XriteViewer *view : {m_inputView, m_outputView}) {
        view->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
        view->SetStretchMode(kStretchMode);
    }
    RefreshParams();
    ConnectSignals();
    RefreshControlState(true);
    Manager()->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

// Both views are cleared first because they were given pointers to images they do not own,
// m_inputImage here and the manager's output image. The wait comes before Reset so that pool work
// gets up to DestroyWaitMs to end before the settings go back to their construction values.
CACCalibWidget::~CACCalibWidget()
{
    m_inputView->SetImage(nullptr, false);
    m_outputView->SetImage(nullptr, false);
    Manager()->WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    Manager()->Reset();
}

// Creates the widgets under fixed object names on a grid seven columns wide. The numbers typed
// into the edits here are only initial text: RefreshParams replaces them with the manager's values
// before the constructor ends.
void CACCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("CACCalibWidget"));
    setWindowTitle(QStringLiteral("CACCalibWidget"));
    resize(1099, 752);
    auto *outer = Named(new QHBoxLayout(this), "horizontalLayout");
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *panel = Named(new QWidget(this), "widget");
    panel->setMaximumWidth(kPanelWidth);
    auto *grid = Named(new QGridLayout(panel), "gridLayout");
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    const auto label = [panel](const char *text) { return new QLabel(QString::fromLatin1(text), panel); };
    const auto edit = [panel](const char *name, const char *text) {
        return Named(new QLineEdit(QString::fromLatin1(text), panel), name);
    };
    m_getRaw = Named(new QPushButton(QStringLiteral("Get the First Selected Raw"), panel), "btnGetRaw");
    m_getRaw->setMaximumWidth(kPanelWidth);
    grid->addWidget(m_getRaw, 0, 0, 1, 7);
    grid->addWidget(label("Preset Parameters:"), 1, 0, 1, 4);
    const char *names[2][3] = {{"edRedA", "edRedB", "edRedC"}, {"edBlueA", "edBlueB", "edBlueC"}};
    const char *texts[2][3] = {{"-27", "-4", "22"}, {"7", "20", "-26"}};
    const char *labels[2][3] = {{"RED A:", "RED B:", "RED C:"}, {"BLUE A:", "BLUE B:", "BLUE C:"}};
    // One row per coefficient, red on the left and blue on the right: index 1 gives row 3 with
    // "RED B:" and "BLUE B:".
    for (int index = 0; index < 3; ++index) {
        grid->addWidget(label(labels[0][index]), 2 + index, 0, 1, 2);
        m_params[0][index] = edit(names[0][index], texts[0][index]);
        grid->addWidget(m_params[0][index], 2 + index, 2, 1, 2);
        grid->addWidget(label(labels[1][index]), 2 + index, 4, 1, 2);
        m_params[1][index] = edit(names[1][index], texts[1][index]);
        grid->addWidget(m_params[1][index], 2 + index, 6);
    }
    grid->addWidget(label("Calibrate Mode:"), 5, 0, 1, 3);
    m_mode = Named(new QComboBox(panel), "cbCalibMode");
    grid->addWidget(m_mode, 5, 4, 1, 3);
    grid->addWidget(label("VarMapThd:"), 6, 0, 1, 3);
    m_varMapThd = edit("edVarMapThd", "0");
    grid->addWidget(m_varMapThd, 6, 4, 1, 3);
    grid->addWidget(label("Offset:"), 7, 0, 1, 2);
    grid->addWidget(label("Horz:"), 8, 0, 1, 2);
    m_horz = edit("edHorz", "0");
    grid->addWidget(m_horz, 8, 2, 1, 2);
    grid->addWidget(label("Vert:"), 8, 4);
    m_vert = edit("edVert", "0");
    grid->addWidget(m_vert, 8, 6);
    grid->addWidget(label("Iteration Times:"), 9, 0, 1, 3);
    m_iterTime = edit("edIterTime", "100");
    grid->addWidget(m_iterTime, 9, 4, 1, 3);
    m_calib = Named(new QPushButton(QStringLiteral("Calibrate"), panel), "btnCalib");
    m_calib->setMaximumWidth(kPanelWidth);
    grid->addWidget(m_calib, 10, 0, 1, 7);
    m_text = Named(new QTextEdit(panel), "txtEdit");
    grid->addWidget(m_text, 11, 0, 1, 7);
    m_apply = Named(new QPushButton(QStringLiteral("Apply to Board"), panel), "btnApply");
    grid->addWidget(m_apply, 12, 0, 1, 7);
    outer->addWidget(panel);

    m_tabs = Named(new QTabWidget(this), "tabWidget");
    // The view is taken by reference to the member pointer, so each call also sets m_inputView or
    // m_outputView. The order of the two calls fixes the tab indexes: 0 is the input, and 1 is the
    // output that OnCalibFinished switches to.
    const auto tab = [this](const char *name, const char *viewName, const char *text, XriteViewer *&view) {
        auto *page = Named(new QWidget(m_tabs), name);
        auto *layout = new QHBoxLayout(page);
        view = Named(new XriteViewer(page), viewName);
        view->setText(QString());
        layout->addWidget(view);
        m_tabs->addTab(page, QString::fromLatin1(text));
    };
    tab("tabInput", "lblInputView", "Input", m_inputView);
    tab("tabOutput", "lblOutputView", "Output", m_outputView);
    m_tabs->setCurrentIndex(0);
    outer->addWidget(m_tabs, 1);
    setTabOrder(m_getRaw, m_params[0][0]);
    setTabOrder(m_params[0][0], m_params[0][1]);
    setTabOrder(m_params[0][1], m_params[0][2]);
    setTabOrder(m_params[0][2], m_params[1][0]);
    setTabOrder(m_params[1][0], m_params[1][1]);
    setTabOrder(m_params[1][1], m_params[1][2]);
}

// These are string-based connections, matched at run time: renaming a slot or changing its
// arguments still compiles, but the connection then fails with only a warning from Qt. The manager
// is a singleton that is not a child of this page; Qt drops its connections when the page is
// destroyed.
void CACCalibWidget::ConnectSignals()
{
    connect(m_getRaw, SIGNAL(clicked()), this, SLOT(OnClickImportRaw()));
    connect(m_calib, SIGNAL(clicked()), this, SLOT(OnClickCalibrate()));
    connect(m_apply, SIGNAL(clicked()), this, SLOT(OnClickApply()));
    connect(m_params[0][0], SIGNAL(editingFinished()), this, SLOT(OnKillFocusRedA()));
    connect(m_params[0][1], SIGNAL(editingFinished()), this, SLOT(OnKillFocusRedB()));
    connect(m_params[0][2], SIGNAL(editingFinished()), this, SLOT(OnKillFocusRedC()));
    connect(m_params[1][0], SIGNAL(editingFinished()), this, SLOT(OnKillFocusBlueA()));
    connect(m_params[1][1], SIGNAL(editingFinished()), this, SLOT(OnKillFocusBlueB()));
    connect(m_params[1][2], SIGNAL(editingFinished()), this, SLOT(OnKillFocusBlueC()));
    connect(m_varMapThd, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditVarmapthd()));
    connect(m_horz, SIGNAL(editingFinished()), this, SLOT(OnKillFocusHorz()));
    connect(m_vert, SIGNAL(editingFinished()), this, SLOT(OnKillFocusOffsetVert()));
    connect(m_iterTime, SIGNAL(editingFinished()), this, SLOT(OnKillFocusIteTimes()));
    CACCalibManager *manager = Manager();
    connect(manager, SIGNAL(CACCalibFinished(bool)), this, SLOT(OnCalibFinished(bool)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    connect(manager, SIGNAL(VarianceMapFinished(int, bool, QImage)), this,
            SLOT(OnVarianceMapFinished(int, bool, QImage)));
}

// With onlyGetRaw just the import button follows the caller, so a change of the busy state
// elsewhere can't enable controls that this page holds off during its own run or apply.
void CACCalibWidget::EnableControls(bool enable, bool onlyGetRaw)
{
    if (onlyGetRaw)
        m_getRaw->setEnabled(enable);
    else
        RefreshControlState(enable);
}

// Copies the manager's settings into the page. setText does not emit editingFinished, so the
// kill-focus slots can call this without a loop. setCurrentIndex runs the mode slot only when the
// index really changes, and that slot hands the manager the same mode back.
void CACCalibWidget::RefreshParams()
{
    const CACCalibManager *manager = Manager();
    for (int colour = 0; colour < 2; ++colour) {
        for (int index = 0; index < 3; ++index)
            m_params[colour][index]->setText(QString::number(manager->GetParam(colour, index)));
    }
    m_varMapThd->setText(QString::number(manager->GetVarMapThd()));
    m_horz->setText(QString::number(manager->GetHOffset()));
    m_vert->setText(QString::number(manager->GetVOffset()));
    m_iterTime->setText(QString::number(manager->GetIteTimes()));
    m_mode->setCurrentIndex(manager->GetCalibrateMode());
}

void CACCalibWidget::SetPresetEditsEnabled(bool enable)
{
    for (auto &colour : m_params) {
        for (QLineEdit *edit : colour)
            edit->setEnabled(enable);
    }
}

// The one place where the page's own conditions are combined with the caller's wish. Enabling with
// mode Auto and no finished run, for example, still leaves the six preset edits and Apply off. The
// result text and the tabs are not touched, so they stay usable during a run.
void CACCalibWidget::RefreshControlState(bool enable)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_getRaw, m_mode, m_varMapThd, m_horz, m_vert, m_calib})
        control->setEnabled(enable);
    SetPresetEditsEnabled(enable && m_mode->currentIndex() == 1);
    m_iterTime->setEnabled(enable && m_iterationEditable);
    m_apply->setEnabled(enable && m_applyEnabled);
}

bool CACCalibWidget::Value(QLineEdit *edit, const QString &name, qint32 &value)
{
    return TbxCalibNumberField::TakeInt(edit, name, value, this);
}

// Shared end of the six preset edits. The letter in the warning comes from the index: colour 0
// with index 1 reads "The red parameter B". The refresh runs whether or not the number was taken,
// so refused text is replaced by the stored value.
void CACCalibWidget::KillFocusParam(QLineEdit *edit, int colour, int index)
{
    qint32 value = 0;
    const QString name = QStringLiteral("The %1 parameter %2")
                             .arg(colour == 0 ? QStringLiteral("red") : QStringLiteral("blue"))
                             .arg(QLatin1Char(char('A' + index)));
    if (Value(edit, name, value))
        Manager()->SetParam(colour, index, value);
    RefreshParams();
}

void CACCalibWidget::OnKillFocusRedA()
{
    KillFocusParam(m_params[0][0], 0, 0);
}

void CACCalibWidget::OnKillFocusRedB()
{
    KillFocusParam(m_params[0][1], 0, 1);
}

void CACCalibWidget::OnKillFocusRedC()
{
    KillFocusParam(m_params[0][2], 0, 2);
}

void CACCalibWidget::OnKillFocusBlueA()
{
    KillFocusParam(m_params[1][0], 1, 0);
}

void CACCalibWidget::OnKillFocusBlueB()
{
    KillFocusParam(m_params[1][1], 1, 1);
}

void CACCalibWidget::OnKillFocusBlueC()
{
    KillFocusParam(m_params[1][2], 1, 2);
}

// The threshold is unsigned 32-bit, up to 4294967295, which a qint32 can't hold, so it is read
// through a qint64 and narrowed only after the range has been applied. The input image is shown
// again to start an overlay with the current threshold.
void CACCalibWidget::OnKillfocusEditVarmapthd()
{
    // A negative number is held at 0.
    qint64 value = 0;
    if (TbxCalibNumberField::TakeWhole(m_varMapThd->text(), QStringLiteral("The var map threshold"), 0,
                                       std::numeric_limits<quint32>::max(), value, this))
        Manager()->SetVarMapThd(quint32(value));
    RefreshParams();
    ShowInputImage();
}

void CACCalibWidget::OnKillFocusHorz()
{
    qint32 value = 0;
    if (Value(m_horz, QStringLiteral("The horizontal offset"), value))
        Manager()->SetHOffset(value);
    RefreshParams();
}

void CACCalibWidget::OnKillFocusOffsetVert()
{
    qint32 value = 0;
    if (Value(m_vert, QStringLiteral("The vertical offset"), value))
        Manager()->SetVOffset(value);
    RefreshParams();
}

void CACCalibWidget::OnKillFocusIteTimes()
{
    qint32 value = 0;
    if (Value(m_iterTime, QStringLiteral("The iteration times"), value))
        Manager()->SetIteTimes(value);
    RefreshParams();
}

// Manual (1) opens the preset edits and closes the threshold; Auto (0) does the reverse.
void CACCalibWidget::OnSelchangeComboCacMode(int sel)
{
    if (sel == 1) {
        SetPresetEditsEnabled(true);
        m_varMapThd->setEnabled(false);
    } else if (sel == 0) {
        SetPresetEditsEnabled(false);
        m_varMapThd->setEnabled(true);
    }
    Manager()->SetCalibrateMode(sel);
}

// Answers the manager's signal that a configuration was loaded.
void CACCalibWidget::OnRefreshAllDisplay()
{
    RefreshParams();
    ShowInputImage();
    // Called directly because RefreshParams triggers this slot only when the index changes; a
    // loaded mode equal to the shown one would otherwise leave the edits as they were.
    OnSelchangeComboCacMode(m_mode->currentIndex());
}

// Only the first selected RAW counts: if it is too large, a later selected one that would fit is
// not tried. No selection and an oversized RAW give the same warning, and both keep the RAW chosen
// before.
void CACCalibWidget::OnClickImportRaw()
{
    TbxCalibRaw *chosen = nullptr;
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (raw->IsSelected()) {
            chosen = raw;
            break;
        }
    }
    if (!chosen || chosen->GetRawOptions().width > kMaxRawSide || chosen->GetRawOptions().height > kMaxRawSide) {
        TbxMessageBox::Warning(TitleWarning, QStringLiteral("Please select a Raw data."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    Manager()->SetCurRaw(chosen);
    ShowInputImage();
}

// Builds the preview of the chosen RAW, shows it and requests its overlay. It is also run after a
// threshold edit and after a configuration load.
void CACCalibWidget::ShowInputImage()
{
    TbxCalibRaw *raw = Manager()->GetCurRaw();
    if (!raw) {
        // With the ticket at 0, an overlay still being drawn for the former RAW is ignored when it
        // arrives.
        m_overlayTicket = 0;
        m_inputView->SetImage(nullptr, true);
        return;
    }
    TbxCalibRGBBuffer &preview = Raws()->m_preview;
    const int scene = raw->GetScene();
    // Black and flat scenes, and RAWs with an IR pattern set, are previewed in grey. Either way
    // the picture is then read from the shared m_preview.
    const bool grey =
        scene == TbxCalibRaw::SCENE_BLACK || scene == TbxCalibRaw::SCENE_FLAT || raw->GetRawOptions().irPattern != -1;
    if (!(grey ? raw->MakeGreyPreview() : raw->MakeColorPreview(preview))) {
        TbxMessageBox::Error(TitleError, QStringLiteral("Failed to create display image for the Raw file."),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The preview at once; the variance map replaces it when the pool has drawn it.
    QImage image(preview.GetWidth(), preview.GetHeight(), QImage::Format_RGB32);
    if (image.isNull() || !CACCalibManager::CopyToImage(preview, image))
        return;
    // The view gets the address of the member, not of the local image, which ends with this call.
    m_inputImage = image;
    m_inputView->SetImage(&m_inputImage, true);
    // The newest ticket replaces the one before: if 3 is pending and the threshold is edited, the
    // page waits for 4 and drops the result of 3.
    m_overlayTicket = Manager()->StartVarianceMap(preview);
}

// Takes the marked preview only if it answers the latest request. A failed overlay, or one of
// another size, leaves the plain preview on view.
void CACCalibWidget::OnVarianceMapFinished(int ticket, bool ok, const QImage &image)
{
    if (ticket != m_overlayTicket)
        return;
    m_overlayTicket = 0;
    if (!ok || image.size() != m_inputImage.size())
        return;
    m_inputImage = image;
    m_inputView->SetImage(&m_inputImage, true);
}

// Starts a run only while nothing else is counted as busy and a RAW is chosen.
void CACCalibWidget::OnClickCalibrate()
{
    if (Raws()->GetBusyCount() > 0) {
        TbxMessageBox::Warning(TitleWarning, ShadingPages::BusyText, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    CACCalibManager *manager = Manager();
    if (!manager->GetCurRaw()) {
        TbxMessageBox::Warning(TitleWarning, QStringLiteral("Please select a Raw data for CAC calibration."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    RefreshControlState(false);
    // The view lets go of the last output image before the run can replace it in the manager.
    m_outputView->SetImage(nullptr, true);
    // Counted before the start, so the DecreaseBusy in OnCalibFinished has its count to take back
    // however soon the run ends.
    Raws()->IncreaseBusy();
    manager->StartCalibration();
}

// Each arg fills the lowest marker still left, so the calls must follow the numbering: the third,
// param_red[0], lands in %3, and the ninth, hor_norm_shift, in %9. Adding a value in the middle
// means renumbering the markers after it.
QString CACCalibWidget::ResultText() const
{
    const gcac_calib_result &r = Manager()->GetResult();
    return QStringLiteral("[Coordinate]\r\nH: %1  V: %2\r\n\r\n[Red Parameters]\r\nA: %3  B: %4  C: %5\r\n\r\n"
                          "[Blue Parameters]\r\nA: %6  B: %7  C: %8\r\n\r\n[Norm]\r\nX Shift: %9  X Factor: %10\r\n"
                          "Y Shift: %11  Y Factor: %12\r\n")
        .arg(r.hor_coordinate)
        .arg(r.ver_coordinate)
        .arg(r.param_red[0])
        .arg(r.param_red[1])
        .arg(r.param_red[2])
        .arg(r.param_blue[0])
        .arg(r.param_blue[1])
        .arg(r.param_blue[2])
        .arg(r.hor_norm_shift)
        .arg(r.hor_norm_factor)
        .arg(r.ver_norm_shift)
        .arg(r.ver_norm_factor);
}

// Ends a run in both outcomes: the busy count and the controls are released even when the tool
// window was closed meanwhile, and only the message boxes are left out then.
void CACCalibWidget::OnCalibFinished(bool state)
{
    Raws()->DecreaseBusy();
    CACCalibManager *manager = Manager();
    const bool told = !ShadingPages::IsToolWindowClosed();
    if (!state) {
        if (told)
            TbxMessageBox::Error(TitleError, manager->GetLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
        RefreshControlState(true);
        return;
    }
    m_text->setPlainText(ResultText());
    m_outputView->SetImage(manager->GetOutputImage(), true);
    m_tabs->setCurrentIndex(1);
    m_applyEnabled = true;
    RefreshControlState(true);
    // A run can succeed without a corrected image. The parameters are still shown and can be
    // applied; the manager's last error tells why the picture is absent.
    const QImage *output = manager->GetOutputImage();
    if ((!output || output->isNull()) && told)
        TbxMessageBox::Warning(TitleWarning, manager->GetLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Hands a new request to the manager. When that returns true, the work goes on after this call and
// OnCommunicationFinish closes it; when false, nothing was queued and the request is deleted here.
void CACCalibWidget::OnClickApply()
{
    CACCalibManager *manager = Manager();
    // Read again at each apply, so the write uses the present platform rather than the one found
    // when the page was built.
    manager->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    CommRequest *request = ShadingPages::NewBoardRequest(this, SLOT(OnCommunicationFinish()));
    if (manager->ApplyToBoard(request)) {
        RefreshControlState(false);
        Raws()->IncreaseBusy();
        return;
    }
    delete request;
    if (!manager->GetLastError().isEmpty())
        TbxMessageBox::Error(TitleError, manager->GetLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Releases what OnClickApply took. Without a request as sender, the busy count and the controls
// are still restored, but no outcome can be told.
void CACCalibWidget::OnCommunicationFinish()
{
    auto *request = qobject_cast<CommRequest *>(sender());
    // Only the end of the write closes the apply.
    if (request && request->GetState() != CommRequest::STATE_IDLE)
        return;
    Raws()->DecreaseBusy();
    RefreshControlState(true);
    if (!request)
        return;
    if (!ShadingPages::IsToolWindowClosed()) { // nothing is told of a write whose window was closed
        if (request->GetLastResult() == CommRequest::RESULT_FAILED)
            TbxMessageBox::Error(TitleError, QStringLiteral("Failed to apply the CAC to the board!"), QMessageBox::Ok,
                                 QMessageBox::NoButton, this);
        else
            TbxMessageBox::Information(TitleInformation, QStringLiteral("Successfully applied CAC to the board."),
                                       QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    if (request->IsProxy())
        request->deleteLater();
}

// The manager holds a bare pointer to the RAW and leaves forgetting it to the page, so this must
// run before the RAW is destroyed. Removing any other RAW changes nothing; removing the chosen one
// also turns Apply off until the next successful run.
void CACCalibWidget::RemoveRaw(TbxCalibRaw *raw)
{
    CACCalibManager *manager = Manager();
    if (raw != manager->GetCurRaw())
        return;
    manager->ClearCurRaw();
    m_applyEnabled = false;
    RefreshControlState(true);
}
