/*
 * Builds the capture window and runs its RAW captures from the button click to the agent's end
 * signal. The constructor creates the widgets through TbxGrabberForm, joins them and the four
 * agents to slots, then hides what the device does not support. A RAW capture goes from
 * TryRawCapture through StartRawCapture, which sets the file name, gathers the panel into a
 * RawCapParam and starts the agent; OnCapturedRaw then reports, repeats or ends the series.
 * SetCaptureEnabled switches between idle and running, so a start must be matched by a later call
 * with true. The pipe count and the accumulator are kept beside their widgets and must stay in
 * step with them.
 */
#include "window/TbxGrabberDlg.h"

#include "window/TbxGrabberForm.h"
#include "window/WindowHelpers.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "model/TbxSupportUiType.h"
#include "util/QFileDialogEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <limits>

namespace TbxGrab {

using namespace window;

namespace {

constexpr int FEATURE_STITCH_JPEG = 2;
constexpr int FEATURE_TRIGGER = 18;
constexpr qint32 PLATFORM_CAPTURE_POINTS = 1;

// The feature ids above are plain ints and are cast to the enum here, so their values must stay
// equal to the enum's.
bool Supports(int feature)
{
    return TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(feature));
}

// A line edit does not own its validator, so the validator gets the window as parent and is
// deleted with it.
void Validate(QLineEdit *edit, int bottom, int top) { edit->setValidator(new QIntValidator(bottom, top, edit->window())); }

} // namespace

// The order matters: SetupUi must create the widgets first, and the loop must fill the pointer
// arrays before the pipe boxes are hidden and SetCaptureEnabled walks them.
TbxGrabberDlg::TbxGrabberDlg(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<TbxGrabberForm>())
{
    TbxGrabberForm &ui = *m_ui;
    ui.SetupUi(this);
    // SetupUi has just set the plain title, which is the text handed to GetDialogTitle here.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // These three slots do not have the on_name_signal form that connectSlotsByName looks for, so
    // they are connected by hand. The string form is checked only at run time: a misspelt slot
    // still compiles.
    connect(ui.chkRawCustom, SIGNAL(clicked(bool)), this, SLOT(OnChkRawCustomClicked(bool)));
    connect(ui.cbYuvCapFrom, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbYuvCapFromCurrentIndexChanged(int)));
    connect(ui.edDbgNum, SIGNAL(editingFinished()), this, SLOT(OnEdDbgNumEditingFinished()));
    for (int i = 0; i < 8; ++i) {
        // The arrays borrow the form's pointers so that code can go by pipe or route number; Qt's
        // parent widgets own the objects.
        m_rawPipes[i] = ui.chkRawPipe[i];
        m_yuvRoutes[i] = ui.chkYuvRoute[i];
        m_yuvChn0[i] = ui.edYuvChn0[i];
        m_yuvChn1[i] = ui.edYuvChn1[i];
        connect(m_yuvChn0[i], &QLineEdit::textChanged, this, [this, i](const QString &t) { FollowYuvChannel(0, i, t); });
        connect(m_yuvChn1[i], &QLineEdit::textChanged, this, [this, i](const QString &t) { FollowYuvChannel(1, i, t); });
    }
    connect(&m_yuvAgent, &TbxYUVAgent::SignalTbxYuvCaptureEnd, this, &TbxGrabberDlg::OnCapturedYuv);
    connect(&m_rawAgent, &TbxRAWAgent::SignalTbxRawCaptureEnd, this, &TbxGrabberDlg::OnCapturedRaw);
    connect(&m_jpegAgent, &TbxJPEGAgent::SignalTbxJpegCaptureEnd, this, &TbxGrabberDlg::OnCapturedJpeg);
    connect(&m_dbiAgent, &TbxDBIAgent::SignalTbxDbiCaptureStart, this, &TbxGrabberDlg::OnStartCaptureDebugInfo);
    connect(&m_dbiAgent, &TbxDBIAgent::SignalTbxDbiCaptureEnd, this, &TbxGrabberDlg::OnCapturedDebugInfo);
    m_rawAgent.ConnectCaptureNotify();
    // A capture does not outlive the window: closing it ends the capture as Cancel or Stop does.
    m_work = new TbxWindowWork(this, [this] { return IsCapturing(); }, [this] { EndCaptures(); });
    m_rawAgent.SetWindow(this);
    m_yuvAgent.SetWindow(this);
    for (QCheckBox *box : m_rawPipes)
        box->hide();
    ShowYuvRoutes(false);
    if (Supports(FEATURE_STITCH_JPEG)) {
        ui.cbJpegFrom->setCurrentIndex(0);
        ShowJpegSourcePage(0);
    } else {
        ui.btnJpegAvsReset->hide();
        // With Stitch gone, VI moves to combo index 0 while its page stays number 1 in the stack,
        // so the page is passed as 1 and not taken from the index.
        ui.cbJpegFrom->removeItem(0);
        ui.cbJpegFrom->setCurrentIndex(0);
        ShowJpegSourcePage(1);
    }
    if (TbxDebugManager::getInstance()->GetDevicePlatform() != PLATFORM_CAPTURE_POINTS) {
        ui.chkRawBas->hide();
        ui.chkFe->hide();
    }
    SetCaptureEnabled(true);
    // The fields start with the text -1, set before textChanged was connected, so no signal has
    // carried it here. Without this loop the numbers would stay 0 while the fields show -1.
    for (auto &route : m_yuvChannels) {
        for (qint32 &channel : route)
            channel = -1;
    }
    if (!Supports(FEATURE_TRIGGER)) {
        ui.chkRawTrigger->hide();
        ui.chkYuvTrigger->hide();
    }
    Validate(ui.edRawCapTimes, 1, 4999);
    Validate(ui.edRawAcc, 0, 5000);
    Validate(ui.edYuvCapFrames, 0, 5000);
    for (int i = 0; i < 8; ++i) {
        Validate(ui.edYuvChn0[i], 1, 24);
        Validate(ui.edYuvChn1[i], 1, 24);
    }
    for (QLineEdit *edit : {ui.edJpegViChn, ui.edJpegViPipe, ui.edJpegVencChn, ui.edJpegVpssChn, ui.edJpegVpssGrp})
        Validate(edit, 1, 24);
    Validate(ui.edJpegAvsGroup, 1, 8);
    Validate(ui.edJpegAvsCurIndex, 1, 100);
    Validate(ui.edDbgNum, 1, 200);
}

// Defined here because unique_ptr needs the complete TbxGrabberForm to delete it, and the header
// only declares that class.
TbxGrabberDlg::~TbxGrabberDlg() = default;

// The three image agents are asked directly, while debug captures are known by their flags, one
// for each debug type.
bool TbxGrabberDlg::IsCapturing() const
{
    return m_yuvAgent.IsRunning() || m_rawAgent.IsRunning() || m_jpegAgent.IsRunning()
           || std::any_of(std::begin(m_debugRunning), std::end(m_debugRunning), [](bool running) { return running; });
}

// An enabled button marks a capture that can still be ended. Cancel disables itself when used, so
// calling this again does not cancel a second time.
void TbxGrabberDlg::EndCaptures()
{
    if (m_ui->btnCaptureCancel->isEnabled())
        on_btnCaptureCancel_clicked();
    for (int type = 0; type < 4; ++type) {
        if (m_debugRunning[type] && DebugStopButton(type)->isEnabled())
            StopDebug(DebugTypeE(type));
    }
}

// False while the constructor has not yet created m_work.
bool TbxGrabberDlg::IsClosed() const { return m_work && m_work->IsClosed(); }

// The Stop buttons depend on m_debugRunning as well, so a debug flag must be up to date before
// this is called. With enable false and only flag 1 set, the AWB Stop button alone is enabled
// among the four.
void TbxGrabberDlg::SetCaptureEnabled(bool enable)
{
    TbxGrabberForm &ui = *m_ui;
    ui.btnRawCapture->setEnabled(enable);
    SetRawPanelEnabled(enable);
    ui.btnYuvCapture->setEnabled(enable);
    ui.btnJpegCapture->setEnabled(enable);
    ui.btnDbgAeStart->setEnabled(enable);
    QPushButton *starts[3] = {ui.btnDbgAwbStart, ui.btnDbgDehazeStart, ui.btnDbgIspStart};
    // The order must match the index of m_debugRunning, which EndCaptures also turns into a
    // DebugTypeE.
    QPushButton *stops[4] = {ui.btnDbgAeStop, ui.btnDbgAwbStop, ui.btnDbgDehazeStop, ui.btnDbgIspStop};
    for (QPushButton *start : starts)
        start->setEnabled(enable);
    for (int i = 0; i < 4; ++i)
        stops[i]->setEnabled(!enable && m_debugRunning[i]);
    ui.btnCaptureCancel->setEnabled(!enable);
}

void TbxGrabberDlg::SetRawPanelEnabled(bool enable)
{
    TbxGrabberForm &ui = *m_ui;
    // While Bas is checked its fixed settings stay locked, even when the panel is enabled again
    // after a capture.
    const bool free = enable && !ui.chkRawBas->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ui.cbRawBits, ui.cbRawMode, ui.chkRawInfo, ui.chkRawMulti})
        w->setEnabled(free);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.cbRawPipe, ui.edRawCapTimes, ui.chkRawCustom, ui.btnRawCapture,
                                                       ui.chkRawAutoCap, ui.chkRawTrigger, ui.chkRawStitch})
        w->setEnabled(enable);
    for (QCheckBox *box : m_rawPipes)
        box->setEnabled(enable);
    // The name fields follow the custom name box and not the enable argument.
    ui.edRawPrefix->setEnabled(ui.chkRawCustom->isChecked());
    ui.edRawAcc->setEnabled(ui.chkRawCustom->isChecked());
}

// Multiple replaces the pipe combo with the pipe boxes and locks out Stitch;
// on_chkRawStitch_clicked does the reverse, so a user's click cannot combine the two.
void TbxGrabberDlg::on_chkRawMulti_clicked(bool checked)
{
    TbxGrabberForm &ui = *m_ui;
    for (QCheckBox *box : m_rawPipes)
        box->setVisible(checked);
    ui.cbRawPipe->setEnabled(!checked);
    ui.chkRawStitch->setEnabled(!checked);
    if (checked)
        return;
    // setChecked does not emit clicked, so ToggleRawPipe does not run for these boxes and the
    // count has to be set by hand below.
    for (int i = 1; i < 8; ++i)
        m_rawPipes[i]->setChecked(false);
    // One pipe again: PIPE0, whose box counts it.
    m_rawPipes[0]->setChecked(true);
    m_rawPipeCount = 1;
}

void TbxGrabberDlg::on_chkRawStitch_clicked(bool checked) { m_ui->chkRawMulti->setEnabled(!checked); }

// Checking Bas forces raw info off, bits to index 2 (12 bits) and mode to index 0 (Linear).
// Unchecking turns raw info on but leaves bits and mode as they are. Bas and FE lock each other
// out.
void TbxGrabberDlg::on_chkRawBas_clicked(bool checked)
{
    TbxGrabberForm &ui = *m_ui;
    if (checked) {
        ui.chkRawInfo->setChecked(false);
        ui.cbRawBits->setCurrentIndex(2);
        ui.cbRawMode->setCurrentIndex(0);
    } else {
        ui.chkRawInfo->setChecked(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{ui.chkRawInfo, ui.cbRawBits, ui.cbRawMode, ui.chkRawMulti, ui.chkFe})
        w->setEnabled(!checked);
}

void TbxGrabberDlg::on_chkFe_clicked(bool checked)
{
    m_ui->chkRawMulti->setEnabled(!checked);
    m_ui->chkRawBas->setEnabled(!checked);
}

void TbxGrabberDlg::OnChkRawCustomClicked(bool checked)
{
    m_ui->edRawPrefix->setEnabled(checked);
    m_ui->edRawAcc->setEnabled(checked);
}

void TbxGrabberDlg::on_chkRawPipe0_clicked() { ToggleRawPipe(0); }
void TbxGrabberDlg::on_chkRawPipe1_clicked() { ToggleRawPipe(1); }
void TbxGrabberDlg::on_chkRawPipe2_clicked() { ToggleRawPipe(2); }
void TbxGrabberDlg::on_chkRawPipe3_clicked() { ToggleRawPipe(3); }
void TbxGrabberDlg::on_chkRawPipe4_clicked() { ToggleRawPipe(4); }
void TbxGrabberDlg::on_chkRawPipe5_clicked() { ToggleRawPipe(5); }
void TbxGrabberDlg::on_chkRawPipe6_clicked() { ToggleRawPipe(6); }
void TbxGrabberDlg::on_chkRawPipe7_clicked() { ToggleRawPipe(7); }

// clicked arrives after the box has changed, so isChecked gives the new state. If PIPE0 alone is
// checked and gets unchecked, the count goes from 1 to 0, the user is warned, and box and count
// are put back to 1.
void TbxGrabberDlg::ToggleRawPipe(int pipe)
{
    QCheckBox *box = m_rawPipes[pipe];
    m_rawPipeCount += box->isChecked() ? 1 : -1;
    if (m_rawPipeCount <= 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("PIPE ID needs at least one!"));
        m_rawPipeCount = 1;
        box->setChecked(true);
    }
}

// When the text cannot be read, the field goes back to the last number accepted.
void TbxGrabberDlg::on_edRawAcc_editingFinished()
{
    if (!ReadWord(m_ui->edRawAcc, QStringLiteral("Accumulator"), m_rawAccumulator))
        m_ui->edRawAcc->setText(QString::number(m_rawAccumulator));
}

// A changed prefix starts its numbering at 0; an unchanged one keeps the accumulator.
void TbxGrabberDlg::on_edRawPrefix_editingFinished()
{
    if (!ReadWord(m_ui->edRawAcc, QStringLiteral("Accumulator"), m_rawAccumulator))
        m_ui->edRawAcc->setText(QString::number(m_rawAccumulator));
    const QString prefix = m_ui->edRawPrefix->text();
    if (prefix != m_rawPrefix)
        m_rawAccumulator = 0;
    m_ui->edRawAcc->setText(QString::number(m_rawAccumulator));
    m_rawPrefix = prefix;
}

void TbxGrabberDlg::on_btnRawCapture_clicked() { TryRawCapture(); }

bool TbxGrabberDlg::TryRawCapture()
{
    if (!Connected()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QLatin1String(NOT_READY));
        return false;
    }
    // Ask when no folder is known yet, or when the user wants to change it. A repeat within an
    // auto capture series finds IsAutoCapture true and goes on in the same folder without a
    // dialog.
    const bool ask = m_rawFolder.isEmpty() || (m_ui->chkChangeFileDir->isChecked() && !m_rawAgent.IsAutoCapture());
    if (ask && QFileDialogEx::CallPickFolder(m_rawFolder) != 1)
        return false;
    // Set before the start, because OnCapturedRaw asks the agent for it when deciding whether to
    // repeat.
    m_rawAgent.SetAutoCapture(m_ui->chkRawAutoCap->isChecked());
    return StartRawCapture();
}

// Stitch wins over Multiple when both are checked, and FE over Bas, since it is assigned later.
bool TbxGrabberDlg::CollectRawCapParam(RawCapParam &param) const
{
    const TbxGrabberForm &ui = *m_ui;
    param.bits = quint32(ui.cbRawBits->currentIndex());
    param.mode = quint32(ui.cbRawMode->currentIndex());
    param.pipes[0] = quint32(ui.cbRawPipe->currentIndex());
    if (ui.chkRawStitch->isChecked()) {
        param.captureType = 1;
    } else if (ui.chkRawMulti->isChecked()) {
        param.captureType = 2;
        // Checked pipes are packed from the front, replacing the combo's entry. With boxes 2 and 5
        // checked, pipes[0] is 2, pipes[1] is 5 and pipeCount is 2, so m_rawPipeCount must equal
        // the number of checked boxes.
        quint32 next = 0;
        for (quint32 i = 0; i < 8; ++i) {
            if (m_rawPipes[i]->isChecked())
                param.pipes[next++] = i;
        }
    }
    param.pipeCount = quint32(m_rawPipeCount);
    param.trigger = ui.chkRawTrigger->isChecked();
    if (ui.chkRawBas->isChecked())
        param.capturePoint = 1;
    if (ui.chkFe->isChecked())
        param.capturePoint = 2;
    param.rawInfo = ui.chkRawInfo->isChecked();
    // A number goes on to the agent, which holds it to its range; a text that is none stops here.
    qint64 times = 0;
    QString error;
    if (!TbxFiniteNumber::ReadWholeIn(ui.edRawCapTimes->text(), std::numeric_limits<qint64>::min(),
                                      std::numeric_limits<qint64>::max(), TbxFiniteNumber::Field(QStringLiteral("Times")),
                                      times, error)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The capture times must be 1 to 4999.\n") + error,
                             QMessageBox::Ok, QMessageBox::NoButton, const_cast<TbxGrabberDlg *>(this));
        return false;
    }
    // Clamping keeps the conversion from wrapping: -5 becomes 0, and 4294967297 becomes 4294967295
    // where a bare cast would give 1.
    param.capTimes = quint32(std::clamp<qint64>(times, 0, 0xFFFFFFFFLL));
    return true;
}

// The name is applied before the agent starts. The controls are locked only after a successful
// start, so a failure on a first click leaves the panel usable.
bool TbxGrabberDlg::StartRawCapture()
{
    RawCapParam param;
    if (!ApplyRawCustomName() || !CollectRawCapParam(param))
        return false;
    if (!m_rawAgent.StartCapture(m_rawFolder, param, m_ui->cbRawMode->currentText())) {
        TbxMessageBox::Error(QStringLiteral("Error"), m_rawAgent.GetLastError());
        return false;
    }
    SetCaptureEnabled(false);
    return true;
}

// The accumulator is read first, so a bad number returns false before the agent's naming is
// touched.
bool TbxGrabberDlg::ApplyRawCustomName()
{
    if (!m_ui->chkRawCustom->isChecked()) {
        m_rawAgent.SetCustomName(false);
        return true;
    }
    if (!ReadWord(m_ui->edRawAcc, QStringLiteral("Accumulator"), m_rawAccumulator))
        return false;
    m_rawAgent.SetCustomName(true);
    m_rawPrefix = m_ui->edRawPrefix->text();
    m_rawAgent.SetPrefixName(m_rawPrefix);
    m_rawAgent.SetStartNumber(m_rawAccumulator);
    return true;
}

// A failure with an empty error text is neither shown nor logged, and a failure does not advance
// the accumulator. After a success with Auto Capture on, a repeat that starts returns early,
// leaving the controls locked for it. IsClosed is asked again before repeating, so a window closed
// in the meantime starts nothing new.
void TbxGrabberDlg::OnCapturedRaw(TbxCapRawSaveLocE saveLoc, TbxCaptureResultE eRet)
{
    if (eRet == CaptureFailed) {
        const QString error = m_rawAgent.GetLastError();
        if (!error.isEmpty()) {
            const QString text = QStringLiteral("Failed to capture RAW image: %1\n").arg(error);
            if (!IsClosed())
                TbxMessageBox::Error(QStringLiteral("Error"), text);
            Log(ORB_LOG_ERROR, text);
        }
    } else {
        if (saveLoc == SaveLocDevice)
            Log(ORB_LOG_INFO, QLatin1String(DEVICE_KEPT));
        if (eRet == CaptureSucceeded) {
            const QString text = QStringLiteral("Successfully captured RAW image, The storage location is %1.\n").arg(m_rawFolder);
            if (!IsClosed())
                TbxMessageBox::Information(QStringLiteral("Info"), text);
            Log(ORB_LOG_INFO, text);
            // A repeat that cannot start has shown why; the series ends here.
            if (!IsClosed() && m_ui->chkRawAutoCap->isChecked() && m_rawAgent.IsAutoCapture() && TryRawCapture())
                return;
        }
        AdvanceRawAccumulator();
    }
    // Whichever way the series ended, the next capture starts a new one.
    m_rawAgent.SetAutoCapture(false);
    SetCaptureEnabled(true);
}

// For example, a capture started at 5 that the agent moved on to 8 makes the next number 9; if the
// agent still reports 5, the next is 6.
void TbxGrabberDlg::AdvanceRawAccumulator()
{
    if (!m_ui->chkRawCustom->isChecked())
        return;
    // The agent moves the number on past files that exist; the next capture follows the one used.
    // The field was read when the capture started: the number in force is the one used.
    m_rawAccumulator = std::max(m_rawAccumulator, m_rawAgent.GetStartNumber()) + 1;
    m_ui->edRawAcc->setText(QString::number(m_rawAccumulator));
}

// Clearing auto capture keeps a success that still arrives from starting a repeat. The button
// stays disabled until the next capture locks the panel.
void TbxGrabberDlg::on_btnCaptureCancel_clicked()
{
    m_yuvAgent.CancelCapture();
    m_rawAgent.CancelCapture();
    m_jpegAgent.CancelCapture();
    m_ui->btnCaptureCancel->setEnabled(false);
    if (m_ui->chkRawAutoCap->isChecked())
        m_rawAgent.SetAutoCapture(false);
}

// The title passed in is the one already set, so GetDialogTitle receives its own earlier result.
// If it added text on each call, the title would grow with every repaint.
void TbxGrabberDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

} // namespace TbxGrab
