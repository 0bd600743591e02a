/*
 * Runs the colour checker window, which measures pictures from the board or from a file and shows
 * the results in three tabs. A board frame passes from OnTimer1 through the request, m_frameTimer
 * and a background conversion to OnTbxMsgYuvEnd; a file enters at OpenImageFile. Both then use the
 * same area dialogs, sampler and graphs, with m_online choosing the image and record.
 * m_requestPending lets one frame be under way at a time, and m_busy holds new frames back while a
 * dialog is open. Initialize must follow the constructor before the controls work, as it creates
 * timers, request, sampler and status label.
 */
#include "window/CheckerDlg.h"

#include "dialogs/ChartSettings.h"
#include "dialogs/ComparisonROIDlg.h"
#include "dialogs/CustomizeDlg.h"
#include "dialogs/HistogramsROIDlg.h"
#include "graphs/ColorStatGraph.h"
#include "graphs/WBErrorGraph.h"
#include "records/NoiseFigures.h"
#include "sampling/ChartSampler.h"

#include "CorrectionGraph.h"
#include "LabCompareGraph.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "toolkit/ColorAlg.h"
#include "toolkit/QValueMan.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxBoundedRead.h"
#include "widgets/ImageViewer.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <QtEndian>

#include <limits>

namespace {

const QString kTitle = QStringLiteral("Tbx Color Checker");
const QString kCheckWay = QStringLiteral("CheckWay");
const QString kOnlineSource = QStringLiteral("OnlineSource");
const QString kWaiting = QStringLiteral("Waiting for a picture.");
const QString kNotReady = QStringLiteral("The image is not ready.");

// QRect::right() is left + width - 1, so an area one pixel wide or high counts as empty: left 10
// with width 1 has right 10.
bool IsEmptyArea(const QRect &r)
{
    return r.right() == r.left() || r.bottom() == r.top();
}

// The index of comBoxMode is cast unchecked, so the order of its items has to match the enum
// values.
ColorBase::CcModeE Mode(int mode)
{
    return static_cast<ColorBase::CcModeE>(mode);
}

QFont Arial(QFont font)
{
    font.setFamily(QStringLiteral("Arial"));
    return font;
}

// A plain child widget fills itself with the palette's Window colour only when autoFillBackground
// is on.
void WhiteBackground(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

} // namespace

// OnTimer1 indexes this array at run time, which before C++17 requires a definition outside the
// class.
constexpr unsigned CheckerDlg::SOURCE_ADDRESSES[3];

// Leaves the timers, request, sampler and status label to Initialize. SetRefreshing, StopCapture
// and IsSampling can be called before that and test their pointers first.
CheckerDlg::CheckerDlg(QWidget *parent)
    : QMainWindow(parent)
{
    BuildForm();
    ConnectSignals();
    // Refreshing does not outlive the window: closing it stops refreshing as its button does.
    new TbxWindowWork(this, [this] { return m_refreshing; }, [this] { SetRefreshing(false); });
}

CheckerDlg::~CheckerDlg()
{
    // The sampler works on records that are members of this window, so the waiting has to happen
    // before they are destroyed.
    StopCapture();
}

bool CheckerDlg::IsSampling() const
{
    return m_sampler && m_sampler->isRunning();
}

// Reads a stored index, with "0" as the fallback text. Text that is not an integer from 0 up puts
// its error into m_status and gives 0 too, so the label has to exist before the call. The caller
// checks the upper bound that suits its own list.
int CheckerDlg::StoredChoice(const QString &key)
{
    int value = 0;
    QString error;
    if (!TbxFiniteNumber::ReadIntIn(ChartSettings::Read(key, QStringLiteral("0")), 0, std::numeric_limits<int>::max(),
                                    ChartSettings::NumberField(key), value, error)) {
        m_status->setText(error);
        return 0;
    }
    return value;
}

// Ends the work in the order it is produced: no new requests, then the request in flight, then the
// conversion, then the sampler. Each wait has a time limit, so closing may go on with work still
// running. Initialize may not have run yet, hence the null tests.
void CheckerDlg::StopCapture()
{
    SetRefreshing(false);
    if (m_request && m_request->GetState() != CommRequest::STATE_IDLE) {
        m_request->SetCanceled(true);
        if (!m_request->WaitIdle()) {
            // The worker still holds it: leave it to the process rather than free it under the worker.
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The colour checker's frame request did not end in time.\n"));
            m_request.release();
        }
    }
    QElapsedTimer clock;
    clock.start();
    // QFuture offers no wait with a time limit, so the conversion is polled every 5 ms. After a
    // timeout the worker still owns the BoardFrame through its own shared_ptr and uses no member
    // of the window.
    while (m_conversion.isRunning() && clock.elapsed() < CONVERSION_WAIT_MS)
        QThread::msleep(5);
    if (m_sampler)
        m_sampler->Wait(ChartSampler::WAIT_MS);
}

void CheckerDlg::BuildForm()
{
    setObjectName(QStringLiteral("CheckerDlg"));
    setFont(Arial(font()));
    resize(1200, 860);
    setMenuBar(new QMenuBar(this));
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(tools);
    statusBar()->setObjectName(QStringLiteral("statusBar"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *source = new QGroupBox(central);
    source->setObjectName(QStringLiteral("groupBox_2"));
    auto *sourceRow = new QHBoxLayout(source);
    m_radioOnline = new QRadioButton(QStringLiteral("OnLine Real-Time Checking"), source);
    m_radioOnline->setObjectName(QStringLiteral("radioOnline"));
    auto *label3 = new QLabel(QStringLiteral("Stream Source:"), source);
    label3->setObjectName(QStringLiteral("label_3"));
    m_cbSource = new QComboBox(source);
    m_cbSource->setObjectName(QStringLiteral("cbSource"));
    m_btnRefresh = new QPushButton(QStringLiteral("Start ReFreshing"), source);
    m_btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    m_radioLocal = new QRadioButton(QStringLiteral("Local Image File"), source);
    m_radioLocal->setObjectName(QStringLiteral("radioLocal"));
    m_radioLocal->setChecked(true);
    m_radioLocal->setAutoRepeat(true);
    m_btnOpenImage = new QPushButton(QStringLiteral("Open Image"), source);
    m_btnOpenImage->setObjectName(QStringLiteral("btnOpenImage"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_radioOnline, label3, m_cbSource, m_btnRefresh, m_radioLocal,
                                                        m_btnOpenImage})
        sourceRow->addWidget(w);
    sourceRow->addStretch();
    layout->addWidget(source);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("tabHistograms"));
    // ShowTabDialog tests these tab indexes: 0 is the comparison, 1 the histograms. A tab inserted
    // before them changes which dialog opens.
    m_tabs->addTab(BuildComparisonTab(), QStringLiteral("Comparison"));
    m_tabs->addTab(BuildHistogramTab(), QStringLiteral("RGB Histograms"));
    m_tabs->addTab(BuildNoiseTab(), QStringLiteral("Noise"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);
}

QWidget *CheckerDlg::BuildComparisonTab()
{
    // Has no parent yet; addTab in BuildForm hands it to the tab widget, which then owns it.
    auto *tab = new QWidget();
    tab->setObjectName(QStringLiteral("comparison"));
    auto *grid = new QGridLayout(tab);
    auto *buttons = new QHBoxLayout();
    m_btnSelectCheckArea = new QPushButton(QStringLiteral("Select Check Area"), tab);
    m_btnSelectCheckArea->setObjectName(QStringLiteral("btnSelectChecktArea"));
    m_btnSaveReport = new QPushButton(QStringLiteral("Save Report"), tab);
    m_btnSaveReport->setObjectName(QStringLiteral("btnSaveReport"));
    m_btnCustomize = new QPushButton(QStringLiteral("Customize"), tab);
    m_btnCustomize->setObjectName(QStringLiteral("btnCustomize"));
    auto *label2 = new QLabel(QStringLiteral("Compare Color Space:"), tab);
    label2->setObjectName(QStringLiteral("label_2"));
    m_comBoxMode = new QComboBox(tab);
    m_comBoxMode->setObjectName(QStringLiteral("comBoxMode"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnSelectCheckArea, m_btnSaveReport, m_btnCustomize, label2,
                                                        m_comBoxMode})
        buttons->addWidget(w);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 0, 1, 2);
    m_graphCompare = new LabCompareGraph(tab);
    m_graphCompare->setObjectName(QStringLiteral("graphCompare"));
    m_graphCorrent = new CorrectionGraph(tab);
    m_graphCorrent->setObjectName(QStringLiteral("graphCorrent"));
    m_graphCorrent->SetHeaderFill(QColor(244, 244, 244));
    m_graphWBError = new WBErrorGraph(tab);
    m_graphWBError->setObjectName(QStringLiteral("graphWBError"));
    // With this height capped and the stretch on row 1, extra window height goes to the row of
    // graphCompare.
    m_graphWBError->setMaximumHeight(168);
    for (QWidget *w : std::initializer_list<QWidget *>{m_graphCompare, m_graphCorrent, m_graphWBError})
        WhiteBackground(w);
    grid->addWidget(m_graphCompare, 1, 0);
    grid->addWidget(m_graphCorrent, 1, 1, 2, 1);
    grid->addWidget(m_graphWBError, 2, 0);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);
    return tab;
}

QWidget *CheckerDlg::BuildHistogramTab()
{
    auto *tab = new QWidget();
    tab->setObjectName(QStringLiteral("rgb_histograms"));
    auto *grid = new QGridLayout(tab);
    m_btnSelectAnalysisArea = new QPushButton(QStringLiteral("Select Analysis Area"), tab);
    m_btnSelectAnalysisArea->setObjectName(QStringLiteral("btnSelectAnalysisArea"));
    grid->addWidget(m_btnSelectAnalysisArea, 0, 0, Qt::AlignLeft);
    // Each entry holds the box's object name, its title and the graph's object name. The position
    // is also the channel number that Initialize gives the graph: 0 for RGB, then 1 to 3 for red,
    // green and blue.
    const char *const boxes[4][3] = {{"groupBox_rgb", "RGB", "graphRGB"},
                                     {"groupBox_red", "RED", "graphR"},
                                     {"groupBox_green", "GREEN", "graphG"},
                                     {"groupBox_blue", "BLUE", "graphB"}};
    for (int c = 0; c < 4; ++c) {
        auto *box = new QGroupBox(QString::fromLatin1(boxes[c][1]), tab);
        box->setObjectName(QString::fromLatin1(boxes[c][0]));
        auto *boxLayout = new QVBoxLayout(box);
        m_statGraphs[c] = new ColorStatGraph(box);
        m_statGraphs[c]->setObjectName(QString::fromLatin1(boxes[c][2]));
        boxLayout->addWidget(m_statGraphs[c]);
        // Two by two below the button: c = 2 gives row 1 + 1 = 2, column 0; c = 3 gives row 2,
        // column 1.
        grid->addWidget(box, 1 + c / 2, c % 2);
    }
    return tab;
}

// Builds the noise tab, whose read-only field takes both the figures and the prompts from
// UpdateNoise, and whose viewer supplies the selection they are computed from.
QWidget *CheckerDlg::BuildNoiseTab()
{
    auto *tab = new QWidget();
    tab->setObjectName(QStringLiteral("noise"));
    auto *grid = new QGridLayout(tab);
    auto *row = new QHBoxLayout();
    auto *label = new QLabel(QStringLiteral(" Mode:"), tab);
    label->setObjectName(QStringLiteral("label"));
    m_cbBoxMode = new QComboBox(tab);
    m_cbBoxMode->setObjectName(QStringLiteral("cbBoxMode"));
    m_edResult = new QTextEdit(tab);
    m_edResult->setObjectName(QStringLiteral("edResult"));
    m_edResult->setReadOnly(true);
    m_edResult->setMaximumHeight(40);
    QPalette palette = m_edResult->palette();
    palette.setColor(QPalette::Base, QColor(240, 240, 240));
    m_edResult->setPalette(palette);
    m_btnResetImage = new QPushButton(QStringLiteral("Reset Image"), tab);
    m_btnResetImage->setObjectName(QStringLiteral("btnResetImage"));
    row->addWidget(label);
    row->addWidget(m_cbBoxMode);
    row->addWidget(m_edResult, 1);
    row->addWidget(m_btnResetImage);
    grid->addLayout(row, 0, 0);
    m_viewer = new ImageViewer(tab);
    m_viewer->setObjectName(QStringLiteral("graphNoise"));
    m_viewer->setAutoFillBackground(true);
    QPalette grey = m_viewer->palette();
    grey.setColor(QPalette::Window, QColor(127, 127, 127));
    m_viewer->setPalette(grey);
    m_viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_viewer, 1, 0);
    auto *hint = new QLabel(QStringLiteral("Use LEFT MOUSE BUTTON to cut the ROI.\nYou can use mouse wheel to zoom in/out "
                                           "the picture, or hold RIGHT MOUSE BUTTON down to drag the picture."),
                            tab);
    hint->setObjectName(QStringLiteral("label_4"));
    grid->addWidget(hint, 2, 0);
    grid->setRowStretch(1, 1);
    return tab;
}

// These string-based connections are looked up at run time, so a renamed slot or signal still
// compiles and then fails with only a warning. Timers, request and sampler are connected in
// Initialize, where they are created.
void CheckerDlg::ConnectSignals()
{
    connect(m_btnOpenImage, SIGNAL(clicked()), this, SLOT(OnOpenImage()));
    connect(m_btnRefresh, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonStopRefresh()));
    connect(m_radioOnline, SIGNAL(clicked()), this, SLOT(OnBnClickedRadioOnline()));
    connect(m_radioLocal, SIGNAL(clicked()), this, SLOT(OnBnClickedRadioLocal()));
    connect(m_comBoxMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelectColorMode(int)));
    connect(m_btnSelectCheckArea, SIGNAL(clicked()), this, SLOT(OnClickSelectCheckArea()));
    connect(m_btnSelectAnalysisArea, SIGNAL(clicked()), this, SLOT(OnClickAnalysisArea()));
    connect(m_btnSaveReport, SIGNAL(clicked()), this, SLOT(OnClickSaveReport()));
    connect(m_btnCustomize, SIGNAL(clicked()), this, SLOT(OnClickedCustomize()));
    connect(m_viewer, SIGNAL(SelectImg()), this, SLOT(OnROISelected()));
    connect(m_btnResetImage, SIGNAL(clicked()), this, SLOT(OnClickResetImage()));
    connect(this, SIGNAL(YuvEnd(bool)), this, SLOT(OnTbxMsgYuvEnd(bool)));
    // The watcher belongs to this window's thread, so finished() arrives through the event loop
    // there and the slot may touch widgets.
    connect(&m_conversion, SIGNAL(finished()), this, SLOT(OnConversionFinished()));
}

// Order matters here: the status label comes before StoredChoice, which may write to it, and the
// radio buttons are set before UpdateSourceMode reads the mode and resets the views. It is meant
// for one call, since a second would add the combo box items again.
void CheckerDlg::Initialize()
{
    m_refreshTimer = new QTimer(this);
    m_frameTimer = new QTimer(this);
    connect(m_refreshTimer, SIGNAL(timeout()), this, SLOT(OnTimer1()));
    connect(m_frameTimer, SIGNAL(timeout()), this, SLOT(OnTimer2()));

    m_boardRecord.Clear();
    // One request object serves all frames; OnTimer1 sets its address, description and parameter
    // anew each time.
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_READ, this, false, true);
    m_request->SetCmdCode(101);
    m_request->SetAutoChannel(false);
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnTbxCommRwEnd()));

    m_sampler = new ChartSampler(this);
    connect(m_sampler, SIGNAL(ColorSampleOver()), this, SLOT(OnTbxColorSampleOver()));

    QValueMan::GetInstance()->Initialize();
    m_status = new QLabel(QString(), this);
    statusBar()->addWidget(m_status);

    const int checkWay = StoredChoice(kCheckWay);
    const int onlineSource = StoredChoice(kOnlineSource);
    m_comm = Communicator::GetInstance();
    // setChecked() does not emit clicked(), so neither radio slot runs here and the setting is not
    // written back; UpdateSourceMode below applies the choice.
    if (checkWay != 0)
        m_radioOnline->setChecked(true);
    else
        m_radioLocal->setChecked(true);

    m_cbSource->addItems({QStringLiteral("VI"), QStringLiteral("VPSS"), QStringLiteral("VO")});
    // A stored value beyond the three items, such as 7, falls back to 0.
    m_cbSource->setCurrentIndex(onlineSource <= 2 ? onlineSource : 0);
    // The first item added becomes current and emits currentIndexChanged, which would run
    // OnSelectColorMode; blocking keeps that slot out while the list is filled.
    m_comBoxMode->blockSignals(true);
    m_comBoxMode->addItems({QStringLiteral("CIE1976"), QStringLiteral("CIE2000"), QStringLiteral("RGB"),
                            QStringLiteral("CIE1976_BT2020"), QStringLiteral("CIE2000_BT2020")});
    m_comBoxMode->setCurrentIndex(0);
    m_comBoxMode->blockSignals(false);
    m_cbBoxMode->addItem(QStringLiteral("SNR"));
    m_edResult->setText(QStringLiteral("Wait for a picture"));

    UpdateSourceMode();

    m_graphCompare->SetMode(m_colorMode);
    m_graphCompare->RenderBackground();
    m_graphCorrent->SetMode(m_colorMode);
    m_graphWBError->SetColorMode(m_colorMode);
    // All four graphs later receive the same m_histograms, so the channel is what tells them
    // apart.
    for (int c = 0; c < 4; ++c)
        m_statGraphs[c]->SetChannel(c);
    m_viewer->SetScaleMode(ImageViewer::SCALE_MODE_VIEW);
    m_viewer->SetParams(ImageViewer::SCALE_METHOD_MUL, 0.1f, 100.0f, 1.1f);
}

// Both texts go in with one arg() call, so a %1 inside a file path is left as it is. The text
// Online Mode gives "Tbx Color Checker - [Online Mode]"; an empty text gives the bare title.
void CheckerDlg::SetTitle(const QString &text)
{
    setWindowTitle(text.isEmpty() ? kTitle : QStringLiteral("%1 - [%2]").arg(kTitle, text));
}

// Makes the state of the radio buttons the current mode and drops the results and chosen areas of
// the old one, because both modes share the graphs and the area flags. The refresh timer is not
// stopped; OnTimer1 skips its ticks while m_online is false.
void CheckerDlg::UpdateSourceMode()
{
    m_online = m_radioOnline->isChecked();
    m_cbSource->setEnabled(m_online);
    m_btnRefresh->setEnabled(m_online);
    m_btnOpenImage->setEnabled(!m_online);
    SetTitle(m_online ? QStringLiteral("Online Mode") : QString());
    m_edResult->setText(kWaiting);
    m_viewer->ReSetImage(true);
    ClearComparison();
    ClearHistograms();
    m_checkAreaSet = false;
    m_imageReady = false;
    m_analysisAreaSet = false;
    m_status->clear();
}

// clicked() also comes when the chosen button is clicked again; returning then keeps the results
// on screen.
void CheckerDlg::OnBnClickedRadioOnline()
{
    if (m_online)
        return;
    UpdateSourceMode();
    ChartSettings::Write(kCheckWay, QStringLiteral("1"));
}

void CheckerDlg::OnBnClickedRadioLocal()
{
    if (!m_online)
        return;
    UpdateSourceMode();
    ChartSettings::Write(kCheckWay, QStringLiteral("0"));
}

// Used by the button, by StopCapture and when the window closes, so it may run before Initialize
// has made the timer; then only the flag changes.
void CheckerDlg::SetRefreshing(bool on)
{
    m_refreshing = on;
    if (!m_refreshTimer)
        return;
    if (on) {
        m_refreshTimer->start(REFRESH_MS);
        m_btnRefresh->setText(QStringLiteral("Stop Refreshing"));
        // With the check area forgotten, the next board frame opens the area dialog if the
        // comparison tab is in front. The analysis area stays as chosen.
        m_checkAreaSet = false;
    } else {
        m_refreshTimer->stop();
        m_btnRefresh->setText(QStringLiteral("Start Refreshing"));
    }
}

void CheckerDlg::OnBnClickedButtonStopRefresh()
{
    SetRefreshing(!m_refreshing);
}

// Asks the board for one frame if nothing stands in the way: refreshing is on, no dialog or
// earlier frame is in progress and the connection is up. A tick that comes too soon is dropped,
// not queued, so requests do not pile up when frames take longer than REFRESH_MS.
void CheckerDlg::OnTimer1()
{
    if (!m_online || !m_refreshing || m_busy || m_requestPending || !m_request
        || m_comm->GetState() != Communicator::STATE_CONNECTED)
        return;
    // Set before AddRequest so that no later tick reuses the request; it stays set until the frame
    // is shown, dropped or has failed.
    m_requestPending = true;
    const int index = m_cbSource->currentIndex();
    // currentIndex() is -1 when nothing is selected, which falls back to the first address.
    m_request->SetAddress(SOURCE_ADDRESSES[index >= 0 && index <= 2 ? index : 0]);
    m_request->SetDescription(QStringLiteral("YUV Data"));
    uchar one[4];
    // The bytes are 01 00 00 00 whatever the byte order of the host.
    qToLittleEndian<quint32>(1u, one);
    m_request->SetParameter(0, one, 4);
    if (!m_comm->AddRequest(m_request.get())) {
        // The request was refused; clearing the flag lets the next tick try again.
        m_requestPending = false;
        return;
    }
    m_status->setText(QStringLiteral("Requesting YUV data from the board..."));
}

// Acts only once the request is idle again and passes over other states. A failure clears the flag
// for the next tick; otherwise the package stays in the request and m_frameTimer leads on to
// ProcessFrame.
void CheckerDlg::OnTbxCommRwEnd()
{
    if (!m_request || m_request->GetState() != CommRequest::STATE_IDLE)
        return;
    if (m_request->GetLastResult() == CommRequest::RESULT_FAILED) {
        m_status->setText(QStringLiteral("Failed to load YUV data from the board."));
        m_requestPending = false;
        return;
    }
    m_frameTimer->start(FRAME_DEFER_MS);
}

// m_frameTimer repeats: while m_busy is set the tick returns without stopping it, so the frame is
// tried again every FRAME_DEFER_MS. m_requestPending stays set meanwhile, which keeps OnTimer1
// from reusing the request and its package.
void CheckerDlg::OnTimer2()
{
    if (m_busy)
        return;
    m_frameTimer->stop();
    ProcessFrame();
}

void CheckerDlg::ProcessFrame()
{
    const OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0);
    if (!package || !package->data || package->count == 0) {
        m_requestPending = false;
        return;
    }
    auto frame = std::make_shared<BoardFrame>();
    // This QByteArray constructor copies the bytes, so the worker does not depend on the request's
    // buffer.
    frame->package = QByteArray(reinterpret_cast<const char *>(package->data), static_cast<int>(package->count));
    m_frame = frame;
    // The lambda holds its own share of the frame. The window does not read the frame's contents
    // until finished() has been delivered.
    m_conversion.setFuture(QtConcurrent::run([frame] { return frame->Convert(); }));
}

// A future that ended without a result, as a cancelled one does, is reported as a failure;
// result() is read only when there is one.
void CheckerDlg::OnConversionFinished()
{
    emit YuvEnd(m_conversion.future().resultCount() > 0 && m_conversion.result());
}

// Takes over the converted frame on the window's thread. Each way out clears m_requestPending, for
// otherwise OnTimer1 would not ask for another frame.
void CheckerDlg::OnTbxMsgYuvEnd(bool ret)
{
    std::shared_ptr<BoardFrame> frame = std::move(m_frame);
    if (!ret || !frame) {
        m_requestPending = false;
        return;
    }
    // Convert() returns true for a frame of zero size, so that case is told apart here and the
    // areas chosen so far are dropped.
    if (frame->head.width == 0 || frame->head.height == 0) {
        m_checkAreaSet = false;
        m_analysisAreaSet = false;
        m_requestPending = false;
        ClearComparison();
        ClearHistograms();
        m_status->setText(QStringLiteral("The yuv data received is not available!"));
        return;
    }
    m_boardImage = frame->image;
    m_viewer->SetImage(&m_boardImage, true);
    m_boardRecord.SetImage(m_boardImage);
    UpdateNoise();
    BoardImageReady();
    // Cleared last, as BoardImageReady may keep a modal dialog open whose event loop goes on
    // delivering timer ticks.
    m_requestPending = false;
}

// Opens the area dialog of the front tab if that area is not chosen yet. The noise tab has none,
// as its selection is made in the viewer.
void CheckerDlg::ShowTabDialog()
{
    if (m_tabs->currentIndex() == 0 && !m_checkAreaSet)
        SelectCheckArea();
    else if (m_tabs->currentIndex() == 1 && !m_analysisAreaSet)
        SelectAnalysisArea();
}

void CheckerDlg::BoardImageReady()
{
    m_imageReady = true;
    m_status->setText(QStringLiteral("The image is ready. Now you can use Color Checker or Statistics Analyser."));
    // The dialog is modal, so the tests below already see an area the user has just chosen.
    ShowTabDialog();
    if (m_analysisAreaSet) {
        if (IsEmptyArea(m_boardArea))
            ClearHistograms();
        else
            ComputeBoardHistograms(m_boardArea);
    }
    if (m_checkAreaSet)
        StartSampling(m_boardRecord);
}

void CheckerDlg::OnOpenImage()
{
    QString path;
    QFileDialogEx::CallOpen(QString(), QStringLiteral("Image Files(*.bmp; *.jpg; *.png)"), path,
                            QFileDialog::ExistingFile);
    if (!path.isEmpty())
        OpenImageFile(path);
}

// Loads and checks the file before anything is replaced, so a refused file leaves the former
// picture, areas and results in place.
void CheckerDlg::OpenImageFile(const QString &path)
{
    QImage loaded;
    QString reason;
    if (!TbxBoundedRead::LoadImage(path, loaded, &reason)) {
        // The picture is dropped; the user learns which file and why.
        TbxMessageBox::Error(QStringLiteral("Error"),
                             TbxBoundedRead::NamingFile(QStringLiteral("Failed to load the picture."), path, reason));
        return;
    }
    // Tested before the conversion, after which every picture would have 24 bits; an 8-bit palette
    // image stops here.
    if (loaded.depth() < 24) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("Color Checker do not support bitmaps with its BPP lesser than 24."));
        return;
    }
    // One byte order for the sampler whatever the file held.
    m_localImage = loaded.convertToFormat(QImage::Format_RGB888);
    m_localRecord.SetImage(m_localImage);
    SetTitle(path);
    ClearComparison();
    // Areas were chosen on the former picture and do not carry over. m_imageReady has to be set
    // before ShowTabDialog, whose dialogs otherwise answer with the not-ready message.
    m_analysisAreaSet = false;
    m_checkAreaSet = false;
    m_imageReady = true;
    ClearHistograms();
    m_viewer->SetImage(&m_localImage, true);
    UpdateNoise();
    ShowTabDialog();
}

// The graphs learn the mode at once; CalcCIEInstance applies it to a record at the next
// UpdateComparison.
void CheckerDlg::OnSelectColorMode(int index)
{
    m_colorMode = index;
    m_graphCompare->SetMode(index);
    m_graphCorrent->SetMode(index);
    m_graphWBError->SetColorMode(index);
    QValueMan::GetInstance()->SetDefaultLAB(-1, Mode(index));
    m_graphCorrent->update();
}

void CheckerDlg::OnClickResetImage()
{
    m_viewer->Reset(false, true);
}

void CheckerDlg::OnROISelected()
{
    UpdateNoise();
}

void CheckerDlg::OnClickSelectCheckArea()
{
    SelectCheckArea();
}

void CheckerDlg::OnClickAnalysisArea()
{
    SelectAnalysisArea();
}

// Returns a reference to a member that the next frame or file replaces, so a caller that runs an
// event loop needs its own copy.
const QImage &CheckerDlg::CurrentImage() const
{
    return m_online ? m_boardImage : m_localImage;
}

ChartImageRecord &CheckerDlg::CurrentRecord()
{
    return m_online ? m_boardRecord : m_localRecord;
}

// The record is handed over by pointer and has to stay alive until the sampler ends. The end is
// reported to OnTbxColorSampleOver, which picks the record by m_online and not by what was passed
// here.
void CheckerDlg::StartSampling(ChartImageRecord &record)
{
    m_sampler->SetData(&record);
    m_sampler->start();
}

// Runs a dialog with the board stream held back. m_busy stops OnTimer1 and OnTimer2, and
// m_dialogOpen keeps a sampling run that ends meanwhile from clearing m_busy. In online mode
// m_busy may still be set on return, so that the caller can use the result first; the caller has
// to clear it.
bool CheckerDlg::RunSourceDialog(QDialog &dialog)
{
    if (m_online) {
        m_busy = true;
        m_dialogOpen = true;
    }
    const bool accepted = TbxDialogSeam::RunModal(dialog, this);
    m_dialogOpen = false;
    return accepted;
}

void CheckerDlg::SelectCheckArea()
{
    if (!m_imageReady) {
        TbxMessageBox::Warning(QStringLiteral("Warninig"), kNotReady);
        return;
    }
    const bool board = m_online;
    // The dialog shows a shared copy: a new frame cannot free its pixels.
    QImage shown = CurrentImage();
    ComparisonROIDlg dialog;
    dialog.SetImage(&shown);
    dialog.LoadSettings();
    if (RunSourceDialog(dialog)) {
        ChartImageRecord &record = board ? m_boardRecord : m_localRecord;
        if (board)
            record.SetImage(m_boardImage);
        for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
            dialog.GetPatchRect(i, &record.patches[i]);
        // The flag lets BoardImageReady sample later board frames without opening the dialog
        // again.
        m_checkAreaSet = true;
        StartSampling(record);
    }
    // Reached on cancel too: with m_busy left set, waiting board frames would not be processed.
    m_busy = false;
}

// On a board picture the histograms are calculated right here. On a file the sampler is started
// instead, and OnTbxColorSampleOver calculates them when it ends.
void CheckerDlg::SelectAnalysisArea()
{
    if (!m_imageReady) {
        TbxMessageBox::Information(QStringLiteral("Information"), kNotReady);
        return;
    }
    const bool board = m_online;
    QImage shown = CurrentImage();
    HistogramsROIDlg dialog;
    dialog.SetImage(&shown);
    if (RunSourceDialog(dialog)) {
        if (board) {
            m_boardArea = dialog.GetSelection();
            // Set for an empty area as well, so the dialog does not come back with each frame.
            m_analysisAreaSet = true;
            if (!IsEmptyArea(m_boardArea))
                ComputeBoardHistograms(m_boardArea);
        } else {
            m_localArea = dialog.GetSelection();
            m_analysisAreaSet = true;
            StartSampling(m_localRecord);
        }
    }
    m_busy = false;
}

// Refreshes whichever areas are chosen once a sampling run has ended. The comparison takes the
// record's own image, the histograms the picture of the current mode.
void CheckerDlg::OnTbxColorSampleOver()
{
    if (m_online) {
        if (m_checkAreaSet && !m_boardImage.isNull())
            UpdateComparison(m_boardRecord, m_boardRecord.image);
        if (m_analysisAreaSet) {
            if (IsEmptyArea(m_boardArea))
                ClearHistograms();
            else
                ComputeBoardHistograms(m_boardArea);
        }
        // An open dialog still needs the stream held back; the caller of RunSourceDialog clears
        // m_busy in that case.
        if (!m_dialogOpen)
            m_busy = false;
        return;
    }
    if (m_checkAreaSet && !m_localImage.isNull())
        UpdateComparison(m_localRecord, m_localRecord.image);
    if (m_analysisAreaSet) {
        if (IsEmptyArea(m_localArea)) {
            for (ColorStatGraph *graph : m_statGraphs)
                graph->ClearData();
        } else {
            ComputeImageHistograms(m_localImage, m_localArea);
        }
    }
}

void CheckerDlg::ClearComparison()
{
    m_graphCompare->ClearData();
    m_graphCorrent->ClearData();
    m_graphWBError->ClearData();
}

void CheckerDlg::UpdateComparison(ChartImageRecord &record, const QImage &image)
{
    if (image.isNull()) {
        m_graphCompare->ClearData();
        m_graphCorrent->ClearData();
        return;
    }
    // Has to run before the graphs get their pointers, as it brings record.inst to the current
    // colour mode. The records passed in are members of the window, so the pointers remain valid
    // after this call.
    ColorAlg::CalcCIEInstance(record.inst, Mode(m_colorMode));
    m_graphCompare->SetData(&record.inst);
    m_graphCorrent->SetData(&record.inst);
    m_graphWBError->SetData(&record, &record.image);
}

// Calculates the comparison again from the samples already in the record, without starting the
// sampler. Without a picture and a check area there is nothing to recalculate.
void CheckerDlg::RecomputeComparison()
{
    const bool board = m_online;
    if (board)
        m_busy = true;
    if (m_imageReady && m_checkAreaSet) {
        ChartImageRecord &record = CurrentRecord();
        UpdateComparison(record, record.image);
    }
    if (board && !m_dialogOpen)
        m_busy = false;
}

void CheckerDlg::OnClickedCustomize()
{
    CustomizeDlg dialog;
    dialog.SetColorMode(m_colorMode);
    dialog.LoadTable();
    if (RunSourceDialog(dialog)) {
        RecomputeComparison();
        // RecomputeComparison skips the graphs when no check area is set, so the repaint is asked
        // for here in either case.
        m_graphCorrent->update();
    }
    m_busy = false;
}

void CheckerDlg::ComputeBoardHistograms(const QRect &area)
{
    ComputeImageHistograms(m_boardImage, area);
}

void CheckerDlg::ComputeImageHistograms(const QImage &image, const QRect &area)
{
    // The graphs receive a pointer to the one m_histograms member, so each new result replaces the
    // data behind all four.
    m_histograms = ColorHistogramData::Compute(image, area);
    for (ColorStatGraph *graph : m_statGraphs)
        graph->SetData(&m_histograms);
}

void CheckerDlg::ClearHistograms()
{
    m_histograms.Clear();
    for (ColorStatGraph *graph : m_statGraphs)
        graph->ClearData();
}

// Fills the result field with one of three texts: waiting when there is no picture, a prompt when
// the viewer's selection is empty by IsEmptyArea, or the figures for the selection. It is called
// after a new picture and after a change of selection.
void CheckerDlg::UpdateNoise()
{
    const QImage &image = CurrentImage();
    if (image.isNull()) {
        m_edResult->setText(kWaiting);
        return;
    }
    const QRect sel = m_viewer->GetSel();
    if (IsEmptyArea(sel)) {
        m_edResult->setText(QStringLiteral("Please cut the ROI on the image."));
        return;
    }
    m_edResult->setText(NoiseFigures::Compute(image, sel).Text());
}

void CheckerDlg::OnClickSaveReport()
{
    if (!m_imageReady) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), kNotReady);
        return;
    }
    if (CurrentImage().isNull()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Currently no image data is captured from the board."));
        return;
    }
    SaveReport();
}

void CheckerDlg::SaveReport()
{
    // The file dialog does not go through RunSourceDialog, so both flags are set by hand here and
    // cleared at the end, whether or not a file was written.
    m_busy = true;
    m_dialogOpen = true;
    QString path = QStringLiteral("Report_%1.bmp").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(QStringLiteral(".bmp"), QStringLiteral("BMP Files (*.bmp)"), path);
    if (!path.isEmpty()) {
        QImage report(1000, 800, QImage::Format_BGR888);
        // A new QImage has undefined pixels, so parts the graphs leave unpainted need this fill.
        report.fill(Qt::white);
        {
            // The block destroys the painter before the image is encoded. The three areas fill the
            // 1000 by 800 sheet: 600 + 400 across, and 650 + 150 down the left side.
            QPainter painter(&report);
            painter.setFont(font());
            m_graphCorrent->DrawReport(&painter, QRect(600, 0, 400, 800));
            m_graphWBError->DrawReport(&painter, QRect(0, 650, 600, 150));
            m_graphCompare->DrawReport(&painter, QRect(0, 0, 600, 650));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The suffix picks the format: chart.PNG gives png. A missing suffix, or one Qt cannot
        // write, gives BMP data under the name as chosen.
        QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
        if (!QImageWriter::supportedImageFormats().contains(format))
            format = QByteArrayLiteral("bmp");
        // Encoded in memory first, so a failed encoding skips Write and leaves a file already at
        // that path untouched.
        const bool encoded = report.save(&buffer, format.constData());
        if (!encoded || !TbxAtomicWriter::Write(path, bytes))
            TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to save the report."));
    }
    m_dialogOpen = false;
    m_busy = false;
}
