/*
 * Runs the analyser window: it keeps the current way in m_analyzeWay and fits the controls, tabs
 * and title to it. Online frames come from a timer that starts captures on the shared TbxRAWAgent,
 * whose end signal refreshes the pages. File frames are loaded on request through the agent or the
 * YUV reader, and the pages refresh after a successful load. The debug way chains a capture, a
 * coefficient read and the release of its button through the agent's signals. Way and depth are
 * written to the settings when they change and read back by the constructor.
 */
#include "window/TbxFrameAnalyserDlg.h"

#include "agent/TbxRAWAgent.h"
#include "capture/TbxRawCaptureManager.h"
#include "dialogs/AnalyserSettings.h"
#include "dialogs/CommRawConfigDlg.h"
#include "dialogs/TbxYuvOptionsDlg.h"
#include "window/FrameAnalyserForm.h"
#include "yuv/TbxYuvFrameReader.h"

#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimerEvent>

#include <limits>

namespace TbxFrame {

namespace {

const char kTitle[] = "Tbx RAW YUV Analyzer";
const char kRawFilter[] = "RAW data files (*.raw)|*.raw|All files (*.*)|*.*||";
const char kYuvFilter[] = "RAW data files (*.yuv)|*.yuv|All files (*.*)|*.*||";
const char kDumpFailed[] = "Failed to dump a RAW frame from the board.";
const char kWrongInput[] = "Your input is wrong, please check again!";
const char kPrepareFailed[] = "Prepar the noise data failed, please try again or check board fuction!";

// Up goes to the lower frame number and Down to the higher one; a typed number is taken as it is.
enum Step { STEP_UP = 0, STEP_DOWN = 1, STEP_TYPED = 2 };

// A stored choice; -1, which no choice is, for a number below 0 or beyond int. A text that is no
// number is -1 too, its message (naming the choices 0..last) added to errors.
int ReadSetting(const char *key, int last, QString &errors)
{
    qint64 value = -1;
    QString error;
    if (!AnalyserSettings::ReadWhole(key, "0", 0, last, value, error)) {
        AnalyserSettings::AppendError(errors, error);
        return -1;
    }
    // Guards the narrowing to int only: 5000000000 would not fit and gives -1. Whether the number
    // is a known choice is checked by the constructor.
    return value >= 0 && value <= std::numeric_limits<int>::max() ? int(value) : -1;
}

void WriteSetting(const char *key, const QString &value)
{
    AnalyserSettings::Write(key, value);
}

} // namespace

// The order of the steps matters. setupUi names the controls before connectSlotsByName looks them
// up, and the label and tab pointers are set before UpdateControls and AddWayTabs use them.
// SwitchWay is not used here, since the stored way needs no writing back.
TbxFrameAnalyserDlg::TbxFrameAnalyserDlg(QWidget *parent)
    : QMainWindow(parent)
    , ui(new FrameAnalyserForm)
{
    ui->setupUi(this);
    m_tabWidget = ui->tabWidget;
    m_statusLabel = ui->labStatusBar;
    QMetaObject::connectSlotsByName(this);
    ui->edRawFrameIndex->setText(QStringLiteral("0 / 0"));
    ui->edYuvFrameIndex->setText(QStringLiteral("0 / 0"));
    m_mergeScroll = Scrolled(m_mergePage);
    m_compoScroll = Scrolled(m_compoPage);
    m_debugScroll = Scrolled(m_debugPage);

    QString settingsErrors;
    const int way = ReadSetting("AnalyzeWay", ANALYZE_WAY_ONLINE_DEBUG, settingsErrors);
    int depth = ReadSetting("Depth", ui->cbDepth->count() - 1, settingsErrors);
    // An unknown stored way opens as online debug, the way its radio button shows.
    m_analyzeWay = way >= ANALYZE_WAY_ONLINE && way <= ANALYZE_WAY_ONLINE_DEBUG ? way : ANALYZE_WAY_ONLINE_DEBUG;
    QRadioButton *radios[4] = {ui->rbOnLineAnalazing, ui->rbRawLocalFile, ui->rbYuvLocalFile, ui->rbOnLineDebug};
    // setChecked emits no clicked signal, so restoring the way does not run SwitchWay.
    radios[m_analyzeWay]->setChecked(true);
    if (depth < 0 || depth >= ui->cbDepth->count())
        depth = 0;
    // The slots are already connected, so a stored depth of 2 moves the box from 0 to 2 and runs
    // on_cbDepth_currentIndexChanged. Depth 0 is no change and emits nothing, which is why
    // m_depthIndex is also set below.
    ui->cbDepth->setCurrentIndex(depth);
    m_depthIndex = ui->cbDepth->currentIndex();
    UpdateControls();
    ui->cbBits->setCurrentIndex(0);
    AddWayTabs(m_analyzeWay);
    m_timerId = startTimer(1000, Qt::CoarseTimer);
    m_mergePage.SetYuvMode(m_analyzeWay == ANALYZE_WAY_YUV_FILE);
    TbxRawCaptureManager::GetInstance()->Initialize();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // These connections match by text at run time, so the argument type must be spelled with its
    // namespace exactly as in the slot's declaration. A mismatch still compiles but leaves the
    // slot uncalled.
    connect(agent, SIGNAL(Tbx_RAW_CAPTURE_END(TbxFrame::RawResultE)), this,
            SLOT(OnOnlineDumpEnd(TbxFrame::RawResultE)));
    connect(agent, SIGNAL(Tbx_RAW_DEBUG_CAPTURE_END(TbxFrame::RawResultE)), this,
            SLOT(OnRawDebugFrameCaptureeEnd(TbxFrame::RawResultE)));
    connect(agent, SIGNAL(Tbx_RAW_DEBUG_COEF_END(bool)), this, SLOT(OnDebugCoefficientsRead(bool)));
    // The captures have no Cancel: a closed window starts none (the timer waits for it to be
    // shown) and tells nothing of the end of one in flight.
    m_work = new TbxWindowWork(this, nullptr, nullptr);
    // Stored settings that are no numbers opened with their defaults: named on the status line.
    AnalyserSettings::AppendError(settingsErrors, m_mergePage.SettingsError());
    // Comes last because UpdateControls clears the status line in every way but online, and would
    // wipe an earlier message.
    if (!settingsErrors.isEmpty())
        m_statusLabel->setText(settingsErrors);
}

TbxFrameAnalyserDlg::~TbxFrameAnalyserDlg()
{
    if (m_timerId >= 0)
        killTimer(m_timerId);
    // The pages are members: take them out of their scroll areas before these go with the window.
    m_tabWidget->clear();
    // Clearing the tabs deletes no page, so the scroll areas still exist here. takeWidget gives
    // the page back, and deleting its scroll area can then no longer delete it.
    for (QScrollArea *scroll : {m_mergeScroll, m_compoScroll, m_debugScroll})
        scroll->takeWidget();
}

// A page taller than the room its tab leaves on a small screen scrolls inside its tab, so that the
// ways above the tabs and the status line below them stay in view.
QScrollArea *TbxFrameAnalyserDlg::Scrolled(QWidget &page)
{
    QScrollArea *scroll = TbxFormFit::ScrollYielding(page, this);
    // Hidden at first, because AddWayTabs decides which pages get a tab.
    scroll->hide();
    return scroll;
}

void TbxFrameAnalyserDlg::UpdateTitle(const QString &suffix)
{
    if (suffix.isEmpty())
        setWindowTitle(QString::fromLatin1(kTitle));
    else
        setWindowTitle(QStringLiteral("%1 - [%2]").arg(QString::fromLatin1(kTitle), suffix));
}

// Derives the state of the controls from m_analyzeWay, so that has to be set before the call.
void TbxFrameAnalyserDlg::UpdateControls()
{
    const int way = m_analyzeWay;
    ui->chkDumpRaw->setEnabled(way == ANALYZE_WAY_ONLINE);
    ui->cbDepth->setEnabled(way == ANALYZE_WAY_ONLINE);
    for (QWidget *w : {static_cast<QWidget *>(ui->btnRawOpen), static_cast<QWidget *>(ui->btnRawUp),
                       static_cast<QWidget *>(ui->edRawFrameIndex), static_cast<QWidget *>(ui->btnRawDown)})
        w->setEnabled(way == ANALYZE_WAY_RAW_FILE);
    for (QWidget *w : {static_cast<QWidget *>(ui->btnYuvOPen), static_cast<QWidget *>(ui->btnYuvUp),
                       static_cast<QWidget *>(ui->edYuvFrameIndex), static_cast<QWidget *>(ui->btnYuvDown)})
        w->setEnabled(way == ANALYZE_WAY_YUV_FILE);
    // A running preparation keeps the button disabled even when the user leaves the debug way and
    // comes back.
    ui->btnPreparData->setEnabled(way == ANALYZE_WAY_ONLINE_DEBUG && !m_preparing);
    ui->cbBits->setEnabled(way == ANALYZE_WAY_ONLINE_DEBUG);
    // The array is in the order of the AnalyzeWayE numbers, so the index i can be compared with
    // the way. The constructor relies on the same order.
    QRadioButton *radios[4] = {ui->rbOnLineAnalazing, ui->rbRawLocalFile, ui->rbYuvLocalFile, ui->rbOnLineDebug};
    for (int i = 0; i < 4; ++i) {
        if (i != way)
            radios[i]->setChecked(false);
    }
    // The agent counts as online in both ways that capture from the board, not only in the dumping
    // one.
    TbxRAWAgent::GetInstance()->SetOnline(way == ANALYZE_WAY_ONLINE || way == ANALYZE_WAY_ONLINE_DEBUG);
    if (way != ANALYZE_WAY_ONLINE)
        m_statusLabel->clear();
    if (way == ANALYZE_WAY_ONLINE)
        UpdateTitle(QStringLiteral("Online Mode"));
    else if (way == ANALYZE_WAY_ONLINE_DEBUG)
        UpdateTitle(QStringLiteral("Online Debug"));
    else
        UpdateTitle(QString());
}

void TbxFrameAnalyserDlg::AddWayTabs(int way)
{
    // Removes the tabs but keeps the scroll areas, which are added again when their way returns.
    // The merge page serves the online, RAW and YUV ways under different tab names.
    m_tabWidget->clear();
    if (way == ANALYZE_WAY_YUV_FILE) {
        m_tabWidget->addTab(m_mergeScroll, QStringLiteral("YUV Merge"));
    } else if (way == ANALYZE_WAY_ONLINE || way == ANALYZE_WAY_RAW_FILE) {
        m_tabWidget->addTab(m_mergeScroll, QStringLiteral("RAW Merge"));
        m_tabWidget->addTab(m_compoScroll, QStringLiteral("RAW Components"));
    } else {
        m_tabWidget->addTab(m_debugScroll, QStringLiteral("RAW Debug"));
    }
    m_tabWidget->setCurrentIndex(0);
}

// A click on the way already in use rebuilds its tabs and writes the setting again, but leaves the
// title, the status line and the controls alone.
void TbxFrameAnalyserDlg::SwitchWay(int way)
{
    if (m_analyzeWay != way) {
        m_analyzeWay = way;
        UpdateControls();
    }
    AddWayTabs(way);
    m_mergePage.SetYuvMode(way == ANALYZE_WAY_YUV_FILE);
    WriteSetting("AnalyzeWay", QString::number(way));
}

// clicked comes from the user's action and not from setChecked, so the unchecking in
// UpdateControls does not lead back into these slots.
void TbxFrameAnalyserDlg::on_rbOnLineAnalazing_clicked() { SwitchWay(ANALYZE_WAY_ONLINE); }

void TbxFrameAnalyserDlg::on_rbRawLocalFile_clicked() { SwitchWay(ANALYZE_WAY_RAW_FILE); }

void TbxFrameAnalyserDlg::on_rbYuvLocalFile_clicked() { SwitchWay(ANALYZE_WAY_YUV_FILE); }

void TbxFrameAnalyserDlg::on_rbOnLineDebug_clicked() { SwitchWay(ANALYZE_WAY_ONLINE_DEBUG); }

void TbxFrameAnalyserDlg::on_cbDepth_currentIndexChanged(int index)
{
    m_depthIndex = index;
    WriteSetting("Depth", QStringLiteral("%1").arg(index));
}

void TbxFrameAnalyserDlg::timerEvent(QTimerEvent *event)
{
    // Other timers of this object may arrive here too; only the one-second timer starts dumps.
    if (event->timerId() != m_timerId)
        return;
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // A tick is simply dropped while a capture is running, so a dump that takes longer than a
    // second delays the next one and none queue up.
    if (!ui->rbOnLineAnalazing->isChecked() || !ui->chkDumpRaw->isChecked() || agent->IsCapturing() || !isVisible())
        return;
    // Set before the capture starts, because OnOnlineDumpEnd asks for this mode to tell a plain
    // dump from a debug one.
    agent->SetDebugMode(false);
    m_statusLabel->setText(QStringLiteral("Start dumping RAW..."));
    if (!agent->StartCapture(ui->cbDepth->currentIndex(), 1))
        m_statusLabel->setText(agent->GetLastError());
}

// Ends both kinds of capture. A plain dump refreshes the merge and component pages and stops here,
// while a debug dump goes on to OnRawDebugFrameCaptureeEnd through the agent's signal.
void TbxFrameAnalyserDlg::OnOnlineDumpEnd(RawResultE nResult)
{
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    if (nResult != RAW_RESULT_SUCCESS) {
        m_statusLabel->setText(QString::fromLatin1(kDumpFailed));
        // A failed debug dump must still pass the signal on; otherwise EndPreparing would not be
        // reached and the button would stay disabled.
        if (agent->IsDebugMode())
            emit agent->Tbx_RAW_DEBUG_CAPTURE_END(nResult);
        return;
    }
    m_statusLabel->setText(QStringLiteral("Dump finished."));
    if (!agent->IsDebugMode()) {
        m_mergePage.Refresh();
        m_compoPage.Refresh();
        return;
    }
    // Refreshed before the signal, so the debug page has taken up the new frames when the
    // coefficient reads begin.
    m_debugPage.Refresh();
    emit agent->Tbx_RAW_DEBUG_CAPTURE_END(RAW_RESULT_SUCCESS);
}

// Starts the chain: capture, OnOnlineDumpEnd, OnRawDebugFrameCaptureeEnd, OnDebugCoefficientsRead,
// EndPreparing. The button stays disabled until the last of these.
void TbxFrameAnalyserDlg::on_btnPreparData_clicked()
{
    m_preparing = true;
    ui->btnPreparData->setEnabled(false);
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    agent->SetDebugMode(true);
    m_statusLabel->setText(QStringLiteral("Start RAW debug Data perparing ..."));
    // Asks for two frames where the timer asks for one. A capture that does not start ends the
    // preparation right here.
    if (!agent->StartCapture(ui->cbBits->currentIndex(), 2)) {
        m_statusLabel->setText(agent->GetLastError());
        EndPreparing();
    }
}

void TbxFrameAnalyserDlg::OnRawDebugFrameCaptureeEnd(RawResultE nResult)
{
    // The result of the dump is not looked at: the coefficient reads start after a failed dump as
    // well, and their end releases the button.
    Q_UNUSED(nResult);
    // The reads end through the agent's signal; a table without the group fails at once.
    if (!TbxRAWAgent::GetInstance()->ReadDebugCoefficients())
        OnDebugCoefficientsRead(false);
}

void TbxFrameAnalyserDlg::OnDebugCoefficientsRead(bool ok)
{
    // Only the message depends on the window being open; the preparation ends in either case.
    if (!ok && !m_work->IsClosed())
        TbxMessageBox::Error(QStringLiteral("Error"), QString::fromLatin1(kPrepareFailed));
    EndPreparing();
}

void TbxFrameAnalyserDlg::EndPreparing()
{
    m_preparing = false;
    // If the user has changed the way meanwhile, the button stays disabled, and UpdateControls
    // enables it on the return to online debug.
    ui->btnPreparData->setEnabled(m_analyzeWay == ANALYZE_WAY_ONLINE_DEBUG);
}

void TbxFrameAnalyserDlg::on_btnRawOpen_clicked()
{
    QString path;
    const int result = QFileDialogEx::CallOpen(QStringLiteral(".raw"), QString::fromLatin1(kRawFilter), path,
                                               QFileDialog::ExistingFile);
    // A negative result is a dialog that failed and is reported; any other result but 1 ends the
    // action silently.
    if (result < 0) {
        TbxMessageBox::Information(QStringLiteral("Warning"), QStringLiteral("Failed to call file selection dialog!"),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (result != 1)
        return;
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // The settings dialog appears only when the file name cannot be parsed. Rejecting it returns
    // before the load, so the pages and the title stay as they were.
    if (!agent->ParseFileName(path)) {
        CommRawConfigDlg dialog(this);
        if (!TbxDialogSeam::RunModal(dialog))
            return;
    }
    // Frame numbers start at 1, so opening a file shows its first frame.
    if (!agent->LoadFrame(1, path)) {
        TbxMessageBox::Information(QStringLiteral("Warning"), agent->GetLastError(), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
        return;
    }
    m_mergePage.Refresh();
    m_compoPage.Refresh();
    UpdateFrameIndexText();
    UpdateTitle(path);
    WarnOfRemainder(agent->GetSizeRemark());
}

void TbxFrameAnalyserDlg::on_btnYuvOPen_clicked()
{
    QString path;
    const int result = QFileDialogEx::CallOpen(QStringLiteral(".yuv"), QString::fromLatin1(kYuvFilter), path,
                                               QFileDialog::ExistingFile);
    if (result < 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Failed to call file selection dialog!"),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (result != 1)
        return;
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    if (!reader->ParseFileName(path)) {
        TbxYuvOptionsDlg dialog(this, path, reader->GetHead());
        if (!TbxDialogSeam::RunModal(dialog, this))
            return;
    }
    const TbxYUVData::YUVHead *head = reader->GetHead();
    // Checked before the load, so a file of another format or layout is refused while the pages
    // still show what they had.
    if (head->pixelFormat != 3 || head->compactMode != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Only support display yuv which pixel format is sp420 and video type is linear!"),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (!reader->LoadFrame(1, path)) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), reader->GetLastError(), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    // The merge page is the only tab of the YUV way, so no other page is refreshed.
    m_mergePage.Refresh();
    UpdateFrameIndexText();
    UpdateTitle(path);
    WarnOfRemainder(reader->GetSizeRemark());
}

void TbxFrameAnalyserDlg::WarnOfRemainder(const QString &remark)
{
    if (!remark.isEmpty())
        TbxMessageBox::Warning(QStringLiteral("Warning"), remark, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Takes the number before the slash and applies the step: "5/20" gives 4 for Up, 6 for Down and 5
// when typed. Text without a slash is read whole. Unreadable text is reported and replaced by the
// current position. The result may lie outside the file, which GoToFrame checks.
bool TbxFrameAnalyserDlg::ParseFrameIndex(int step, int &number)
{
    const QLineEdit *box = ui->rbRawLocalFile->isChecked() ? ui->edRawFrameIndex : ui->edYuvFrameIndex;
    const QString text = box->text();
    const int slash = text.indexOf(QLatin1Char('/'));
    QString error;
    if (!TbxFiniteNumber::ReadIntIn(slash < 0 ? text : text.left(slash), 0, std::numeric_limits<int>::max(),
                                    TbxFiniteNumber::Field(QStringLiteral("Frame")), number, error)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QString::fromLatin1(kWrongInput) + QLatin1Char('\n') + error,
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        UpdateFrameIndexText();
        return false;
    }
    if (step == STEP_UP)
        --number;
    else if (step == STEP_DOWN)
        ++number;
    return true;
}

bool TbxFrameAnalyserDlg::GoToFrame(quint32 number)
{
    const bool raw = ui->rbRawLocalFile->isChecked();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    // The total is the first value of both the agent's pair and the reader's array; the second is
    // the current frame.
    const quint32 count = raw ? agent->GetFrameCount().first : reader->GetFrameCount()[0];
    // Valid numbers run from 1 to the total. A total of 0, with no frame to show, refuses every
    // number.
    if (number == 0 || number > count) {
        TbxMessageBox::Error(QStringLiteral("Error"), QString::fromLatin1(kWrongInput), QMessageBox::Ok,
                             QMessageBox::NoButton, this);
        UpdateFrameIndexText();
        return false;
    }
    const bool loaded = raw ? agent->LoadFrame(number, QString()) : reader->LoadFrame(number, QString());
    if (!loaded) {
        TbxMessageBox::Error(QStringLiteral("Error"), raw ? agent->GetLastError() : reader->GetLastError(),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    m_mergePage.Refresh();
    m_compoPage.Refresh();
    m_debugPage.Refresh();
    UpdateFrameIndexText();
    return true;
}

void TbxFrameAnalyserDlg::Navigate(int step)
{
    int number = 0;
    // Up at frame 0 gives -1, which the cast turns into 4294967295; GoToFrame then refuses it as
    // above the total.
    if (ParseFrameIndex(step, number))
        GoToFrame(quint32(number));
}

void TbxFrameAnalyserDlg::on_btnRawUp_clicked() { Navigate(STEP_UP); }

void TbxFrameAnalyserDlg::on_btnRawDown_clicked() { Navigate(STEP_DOWN); }

void TbxFrameAnalyserDlg::on_btnYuvUp_clicked() { Navigate(STEP_UP); }

void TbxFrameAnalyserDlg::on_btnYuvDown_clicked() { Navigate(STEP_DOWN); }

// editingFinished comes on Enter or when the box loses focus, so leaving the box can load a frame
// too.
void TbxFrameAnalyserDlg::on_edRawFrameIndex_editingFinished() { Navigate(STEP_TYPED); }

void TbxFrameAnalyserDlg::on_edYuvFrameIndex_editingFinished() { Navigate(STEP_TYPED); }

// Writes current/total, the form ParseFrameIndex reads back: a current frame 2 of 30 becomes
// "2/30". The radio buttons choose the box, so they must already show the right way.
void TbxFrameAnalyserDlg::UpdateFrameIndexText()
{
    if (ui->rbYuvLocalFile->isChecked()) {
        const quint32 *counts = TbxYuvFrameReader::GetInstance()->GetFrameCount();
        ui->edYuvFrameIndex->setText(QStringLiteral("%1/%2").arg(counts[1]).arg(counts[0]));
        return;
    }
    const std::pair<quint32, quint32> counts = TbxRAWAgent::GetInstance()->GetFrameCount();
    ui->edRawFrameIndex->setText(QStringLiteral("%1/%2").arg(counts.second).arg(counts.first));
}

} // namespace TbxFrame
