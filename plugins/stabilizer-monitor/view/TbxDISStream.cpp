/*
 * Runs a repeating capture of gyro and accelerometer samples and shows each finished cycle as
 * statistics and scatter plots, with text export and a separate mounting-matrix picker. A worker
 * thread only paces the work: it sleeps, then posts a start to the GUI thread, where the agent's
 * end signals are handled too. A refresh time above the capture limit is split into several
 * captures, whose samples gather in m_original until the cycle is full. Then timestamps are
 * converted, statistics taken, m_transform derived and the curves redrawn, in that order. Stopping
 * sets m_running to false, waits for thread and agent, then asks for a stop that OnStopEnd
 * completes.
 */
#include "view/TbxDISStream.h"

#include "view/TbxDISStreamForm.h"
#include "view/TbxLoopClock.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxLogger.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_zoomer.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThreadPool>
#include <QtConcurrent>

#include <climits>

namespace TbxDIS {

namespace {

// Upper limit of a single capture. A longer refresh time becomes a cycle of several captures, see
// CaptureInterval.
constexpr quint32 kMaxCaptureMs = 3000;
// Longest wait for the motion-sensor group read.
constexpr int kConfigReadMs = CommRequest::DEFAULT_TIME_LIMIT_MS;

const QColor kCurveColours[4] = {QColor(32, 159, 223), QColor(153, 202, 83), QColor(246, 166, 37),
                                 QColor(109, 95, 213)};
const char *const kCurveTitles[4] = {"x", "y", "z", "pts"};

// Six significant digits, with an exponent once the number needs it: 0.5 gives "0.5", 1234567
// gives "1.23457e+06".
QString General(double value) { return QString::number(value, 'g', 6); }

void Log(OrbLogLevel level, const QString &text) { TbxLogger::getInstance()->AddLog(level, text); }

void ShowError(const QString &text, QWidget *parent = nullptr)
{
    TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

// One list of the export: the label, then 16 values a line, each followed by ", ".
template <typename Value>
QString ExportList(const char *label, size_t n, const Value &value)
{
    QString text = QString::fromLatin1(label);
    for (size_t i = 0; i < n; ++i) {
        // The break comes before values 0, 16, 32 and so on, so the label stands alone on its
        // line. With 20 values there are lines of 16 and 4; with none, only the label is returned.
        if (i % 16 == 0)
            text += QLatin1Char('\n');
        text += value(i) + QStringLiteral(", ");
    }
    return text;
}

} // namespace

TbxDISStream::TbxDISStream(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<TbxDISStreamForm>())
    , m_clock(TbxLoopClock::System())
{
    m_ui->Setup(this);
    m_ui->editRefreshTime->setText(QString::number(m_refreshTime));
    m_tables[0] = m_ui->tableGyro;
    m_tables[1] = m_ui->tableAcc;
    InitPlots();
    m_ui->tableGyro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->tableAcc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    InitCalibTables();
}

TbxDISStream::~TbxDISStream()
{
    // Cut off first, so that no capture end or stop end reaches a slot of a view that is being
    // torn down.
    disconnect(&m_agent, nullptr, this, nullptr);
    EndLoop();
    Communicator *comm = Communicator::GetInstance();
    // A stream started and not yet stopped is stopped on the board; a view never started sends nothing.
    if (m_streamOpen && !m_stopPending && comm && comm->GetState() == Communicator::STATE_CONNECTED)
        SendStop(); // the agent waits for it when it goes
    // The curves are members and the plots are child widgets, which the QWidget base deletes after
    // the members are gone. Detaching here takes the curves out while both sides still exist.
    for (QwtPlotCurve &curve : m_curves)
        curve.detach();
}

void TbxDISStream::InitPlots()
{
    QWidget *holders[SENSORS] = {m_ui->scatterPlotGyroData, m_ui->scatterPlotAccData};
    for (int s = 0; s < SENSORS; ++s) {
        auto *plot = new QwtPlot(holders[s]);
        // With auto delete on, the plot would call delete on these member objects when it is
        // destroyed.
        plot->setAutoDelete(false); // the curves are members of the view
        plot->setCanvasBackground(QBrush(Qt::white));
        plot->insertLegend(new QwtLegend(), QwtPlot::TopLegend);
        // Magnifier, panner and zoomer are children of the canvas, which deletes them; no pointer
        // needs to be kept.
        new QwtPlotMagnifier(plot->canvas());
        new QwtPlotPanner(plot->canvas());
        auto *zoomer = new QwtPlotZoomer(QwtPlot::xBottom, QwtPlot::yLeft, plot->canvas(), true);
        zoomer->setTrackerMode(QwtPicker::AlwaysOn);
        for (int c = 0; c < 4; ++c) {
            // Four curves per sensor in one flat array, gyro first: z of the accelerometer is 1 *
            // 4 + 2 = 6. UpdatePlots uses the same index.
            QwtPlotCurve &curve = m_curves[s * 4 + c];
            curve.setStyle(QwtPlotCurve::NoCurve);
            curve.setPaintAttribute(QwtPlotCurve::FilterPoints, true);
            curve.setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(kCurveColours[c]), QPen(kCurveColours[c]),
                                          QSize(3, 3)));
            QwtText title(QString::fromLatin1(kCurveTitles[c]));
            QFont font = title.font();
            font.setPointSize(12);
            title.setFont(font);
            curve.setTitle(title);
            curve.attach(plot);
        }
        m_plots[size_t(s)] = plot;
    }
}

void TbxDISStream::InitCalibTables()
{
    QTableWidget *out = m_ui->tableWidgetOut;
    out->setColumnCount(3);
    out->setRowCount(3);
    out->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Each cell gets its item now, because HandleTheSelectChange calls item(r, c)->setText without
    // testing for null.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out->setItem(r, c, new QTableWidgetItem(QString()));
    }
    // The mounting matrix shows whole: no scroll bars, the table as large as its cells, each row
    // as high as its text.
    out->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TbxFormFit::FitTable(*out, true);
    QTableWidget *in = m_ui->tableWidgetIn;
    for (int c = 0; c < in->columnCount(); ++c)
        in->setColumnWidth(c, 70);
    for (int r = 0; r < 2; ++r) {
        // An exclusive group per row lets one direction at most be checked in each row, while the
        // two rows stay independent of each other.
        m_rowGroups[r].setExclusive(true);
        for (int c = 0; c < 6; ++c) {
            auto *box = new QCheckBox(in);
            in->setCellWidget(r, c, box);
            m_rowGroups[r].addButton(box, c);
        }
        connect(&m_rowGroups[r], SIGNAL(buttonClicked(int)), this, SLOT(HandleTheSelectChange(int)));
    }
}

// Connects buttons, fields and agent to the slots. Call it once: a second call would connect each
// signal again and run each slot twice per event. The signatures are matched as text at run time,
// so the TbxDIS:: qualifiers have to agree with the declarations.
bool TbxDISStream::InitView()
{
    connect(m_ui->btnStart, SIGNAL(released()), this, SLOT(OnButtonStart()));
    connect(m_ui->btnStop, SIGNAL(released()), this, SLOT(OnButtonStop()));
    connect(m_ui->btnExport, SIGNAL(released()), this, SLOT(OnButtonExport()));
    connect(m_ui->btnRefreshAvgData, SIGNAL(released()), this, SLOT(OnButtonRefreshAvgData()));
    connect(&m_agent, SIGNAL(TbxStreamCaptureEnd(TbxDIS::CapRawSavelocE, TbxDIS::CaptureResultE)), this,
            SLOT(OnReceiveData(TbxDIS::CapRawSavelocE, TbxDIS::CaptureResultE)));
    connect(&m_agent, SIGNAL(FlushRawFinish(bool)), this, SLOT(OnStopEnd(bool)));
    connect(m_ui->editRefreshTime, SIGNAL(editingFinished()), this, SLOT(OnRefreshTimeChange()));
    connect(m_ui->editViPipe, SIGNAL(editingFinished()), this, SLOT(OnViPipeChange()));
    m_ui->btnStop->setEnabled(false);
    return true;
}

// Hands the window helper a test for a running capture and the action that stops it, and tells the
// agent which window it belongs to.
void TbxDISStream::WatchWindow(QWidget *window)
{
    m_windowWork = new TbxWindowWork(window, [this] { return m_running.load(); }, [this] { OnButtonStop(); });
    m_agent.SetWindow(window);
}

// Without a watched window this is false, so error boxes are shown as usual.
bool TbxDISStream::IsWindowClosed() const { return m_windowWork && m_windowWork->IsClosed(); }

// A null clock selects the system clock, so the loop needs no null test.
void TbxDISStream::SetClock(std::shared_ptr<TbxLoopClock> clock)
{
    m_clock = clock ? std::move(clock) : TbxLoopClock::System();
}

// Reads a whole number within min and max into value. On bad input it puts the kept value back,
// shows the reason and returns false, and the callers then leave their setting as it was.
bool TbxDISStream::ReadEdit(QLineEdit *edit, const QString &name, qint64 min, qint64 max, qint64 kept,
                            qint64 &value)
{
    QString error;
    if (TbxFiniteNumber::ReadWholeIn(edit->text(), min, max, TbxFiniteNumber::Field(name), value, error))
        return true;
    // Restored before the box opens: if the box takes the focus and the field finishes editing
    // again, it finds the kept number and not the bad text.
    edit->setText(QString::number(kept));
    ShowError(error, this);
    return false;
}

void TbxDISStream::OnRefreshTimeChange()
{
    qint64 parsed = 0;
    if (!ReadEdit(m_ui->editRefreshTime, QStringLiteral("RefreshTime(ms)"), 0, UINT32_MAX, m_refreshTime, parsed))
        return;
    // Accepted numbers are pulled into 30 to 100000 ms: 10 becomes 30 and 250000 becomes 100000.
    // The lower bound also keeps m_refreshTime - 1 in OnButtonStart from wrapping below zero.
    const quint32 value = qMax<quint32>(qMin<quint32>(quint32(parsed), 100000), 30);
    m_refreshTime = value;
    if (value != parsed)
        m_ui->editRefreshTime->setText(QString::number(value));
}

void TbxDISStream::OnViPipeChange()
{
    qint64 value = 0;
    if (!ReadEdit(m_ui->editViPipe, QStringLiteral("Vi Pipe"), INT_MIN, INT_MAX, m_param.viPipe, value))
        return;
    // Any int is accepted and then limited to 0 to 7, so 9 becomes 7 and -3 becomes 0. The field
    // is rewritten only when the number changed.
    if (value > 7 || value < 0) {
        value = value > 7 ? 7 : 0;
        m_ui->editViPipe->setText(QString::number(value));
    }
    m_param.viPipe = quint32(value);
}

// Length of the capture at position counter, counted from 0. All but the last take the full limit
// and the last takes the remainder. A refresh time of 7000 has cycleLength 3 and gives 3000, 3000,
// 1000.
quint32 TbxDISStream::CaptureInterval(quint32 refreshTime, quint32 counter, quint32 cycleLength)
{
    if (counter + 1 < cycleLength)
        return kMaxCaptureMs;
    // An exact multiple leaves no remainder, yet its last capture is a full one: 6000 gives 3000
    // and 3000, not 3000 and 0.
    const quint32 rest = refreshTime % kMaxCaptureMs;
    return rest == 0 ? kMaxCaptureMs : rest;
}

// Checks the connection and reads the sensor configuration before any state changes, so a refusal
// leaves the view idle with its controls enabled.
void TbxDISStream::OnButtonStart()
{
    if (!Communicator::GetInstance()->CheckRunningAndWarn())
        return;
    if (!ReadSensorConfig())
        return;
    // The wait has to come before m_running is set again; otherwise an old loop still in its sleep
    // would see true and carry on beside the new one.
    m_future.waitForFinished(); // a loop that ended on a failure is gone within one sleep step
    SetControlsEnabled(false);
    m_streamOpen = true;
    m_failureShown = false;
    m_firstPass = true;
    m_running = true;
    m_captureCounter = 0;
    // Division rounded up: 3000 gives 1 capture, 3001 gives 2, 7000 gives 3. The loop reads this
    // and the fields above, so they are set before it is launched.
    m_cycleLength = (m_refreshTime - 1) / kMaxCaptureMs + 1;
    emit CaptureStatus(true);
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this]() { SendRequestThread(); });
}

// Body of the worker thread. It decides when a capture is due and leaves starting it to the GUI
// thread.
void TbxDISStream::SendRequestThread()
{
    const std::shared_ptr<TbxLoopClock> clock = m_clock;
    const quint32 refresh = m_refreshTime;
    qint64 lastSend = 0;
    while (m_running) {
        const quint32 interval = CaptureInterval(refresh, m_captureCounter, m_cycleLength);
        m_param.interval = interval;
        // The first pass posts nothing; it only notes the time and sleeps, so the first start is
        // posted by the second pass.
        if (m_firstPass) {
            lastSend = clock->NowMs();
            m_firstPass = false;
            clock->SleepMs(int(interval));
            SleepWhileRunning(interval);
            continue;
        }
        // Time already spent since the last post counts towards the interval: with 3000 ms and 200
        // ms gone, 2800 ms remain. If the interval has already passed, the next start is posted at
        // once.
        const qint64 wait = qint64(interval) - (clock->NowMs() - lastSend);
        if (wait > 0)
            SleepWhileRunning(quint32(wait));
        if (!m_running)
            break;
        lastSend = clock->NowMs();
        // The start runs in the GUI thread, so it never overlaps the handling of a capture end.
        QMetaObject::invokeMethod(this, [this]() { StartQueuedCapture(); }, Qt::QueuedConnection);
    }
}

void TbxDISStream::StartQueuedCapture()
{
    // A start posted just before a stop can still be in the event queue; it is dropped here.
    if (!m_running)
        return;
    // The interval of the capture's place in the cycle as it is now.
    m_param.interval = CaptureInterval(m_refreshTime, m_captureCounter, m_cycleLength);
    if (m_agent.StartCapture(m_param))
        return;
    // Only the flag is cleared here, without waiting for the worker; the next OnButtonStart waits
    // for it. m_failureShown keeps OnStopEnd from adding a second box for the same failure.
    m_running = false;
    m_failureShown = true;
    if (!IsWindowClosed())
        ShowError(m_agent.GetLastError());
    m_agent.WaitIdle();
    SendStop();
}

void TbxDISStream::SendStop()
{
    // One stop at a time: a failure handled while Stop waits must not send a second one.
    if (m_stopPending)
        return;
    // Stays set until OnStopEnd clears it.
    m_stopPending = true;
    m_agent.StopCapture();
}

// Sleeps in steps of at most 20 ms and tests m_running before each one, so a stop need not wait
// for a whole interval. 50 ms is slept as 20, 20 and 10.
void TbxDISStream::SleepWhileRunning(quint32 ms)
{
    Log(ORB_LOG_INFO, QStringLiteral("DIS Debug Sleep: %1 ms\n").arg(ms));
    while (ms != 0 && m_running) {
        const quint32 step = ms > 19 ? 20 : ms;
        m_clock->SleepMs(int(step));
        ms -= step;
    }
}

// Returns once the worker has finished and the agent is idle. It is called on the GUI thread and
// does not deadlock with the worker, because the worker posts its starts as queued calls and never
// waits for them.
void TbxDISStream::EndLoop()
{
    m_running = false;
    m_future.waitForFinished();
    m_agent.WaitIdle();
}

void TbxDISStream::OnReceiveData(TbxDIS::CapRawSavelocE save, TbxDIS::CaptureResultE result)
{
    if (save == CAP_SAVE_NONE)
        return;
    if (result == CAPTURE_FAILED) {
        // The error text is taken before the agent is waited on and given the stop request.
        const QString error = m_agent.GetLastError();
        EndLoop();
        SendStop();
        if (!error.isEmpty()) {
            const QString text = QStringLiteral("Failed to capture Stream image: %1\n").arg(error);
            m_failureShown = true;
            if (!IsWindowClosed())
                ShowError(text);
            Log(ORB_LOG_ERROR, text);
        }
        return;
    }
    if (result == CAPTURE_DONE)
        Log(ORB_LOG_INFO, QStringLiteral("Successfully captured Stream image\n"));
    // Counts the captures of the current cycle from 1. The flag passed to the parser is true only
    // for the first; with a cycle length of 3, captures 2 and 3 pass false, and after the third
    // the count returns to 0.
    const quint32 counter = ++m_captureCounter;
    ParseSensorData(m_agent.GetBuffer(0), m_original[0], counter == 1);
    ParseSensorData(m_agent.GetBuffer(1), m_original[1], counter == 1);
    if (counter >= m_cycleLength) {
        m_captureCounter = 0;
        // The order matters: the statistics and the transformed copy both read m_original after
        // its timestamps are converted, and the plots read that copy.
        ConvertPts();
        UpdateStatistics();
        TransformData();
        UpdatePlots();
    }
}

void TbxDISStream::OnButtonStop()
{
    EndLoop();
    SendStop();
}

// Last step of each stop, whether it came from the user or from a failure. Clearing m_stopPending
// allows the next stop to be sent, and only here does Start become available again.
void TbxDISStream::OnStopEnd(bool result)
{
    m_stopPending = false;
    m_streamOpen = false;
    // After a failed capture the user has seen its box; the stop that follows adds none.
    if (!result && !m_failureShown && !IsWindowClosed())
        ShowError(QStringLiteral("Stop error: %1").arg(m_agent.GetLastError()));
    SetControlsEnabled(true);
    emit CaptureStatus(false);
}

// Stop is always the opposite of the rest. The type selection is locked during a capture because
// the factors are read once at the start, while TransformData and UpdatePlots look at the
// selection in each cycle.
void TbxDISStream::SetControlsEnabled(bool enable)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ui->btnStart, m_ui->editRefreshTime, m_ui->editViPipe,
                                                             m_ui->cbxType, m_ui->btnExport, m_ui->cbxAvg,
                                                             m_ui->btnRefreshAvgData})
        widget->setEnabled(enable);
    m_ui->btnStop->setEnabled(!enable);
}

void TbxDISStream::OnButtonRefreshAvgData()
{
    if (m_original[0].x.empty()) {
        ShowError(QStringLiteral("Please get the gyro and acc data first."));
        return;
    }
    // A sensor without samples keeps its earlier bias. The new values take effect in the next
    // TransformData, if averaging is checked.
    for (int s = 0; s < SENSORS; ++s) {
        if (m_original[s].Count() > 0)
            m_bias[size_t(s)] = BiasAverages(m_original[s]);
    }
    const auto line = [](const char *format, const std::array<double, 4> &v) {
        return QString::fromLatin1(format).arg(General(v[0]), General(v[1]), General(v[2]), General(v[3]));
    };
    TbxMessageBox::Information(QStringLiteral("Information"),
                               QStringLiteral("Refresh avgdata successfully!\n") +
                                   line("gyro data: x(%1) y(%2) z(%3) pts(%4)\n", m_bias[0]) +
                                   line("acc data: x(%1) y(%2) z(%3) pts(%4)\n", m_bias[1]));
}

// The clicked id is ignored; both rows are read again, and nothing happens until each has a
// checked box.
void TbxDISStream::HandleTheSelectChange(int)
{
    const auto checkedColumn = [this](int row) {
        for (int c = 0; c < 6; ++c) {
            auto *box = qobject_cast<QCheckBox *>(m_ui->tableWidgetIn->cellWidget(row, c));
            if (box && box->isChecked())
                return c;
        }
        return -1;
    };
    const int a = checkedColumn(0);
    const int b = checkedColumn(1);
    if (a < 0 || b < 0)
        return;
    std::array<std::array<int, 3>, 3> matrix{};
    const bool built = BuildAxisMatrix(a, b, matrix);
    // A rejected pair blanks the whole matrix, so the result of an earlier choice does not stay
    // beside the error. The table is fitted again because the cell texts may have changed width.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m_ui->tableWidgetOut->item(r, c)->setText(built ? QString::number(matrix[r][c]) : QString());
    }
    TbxFormFit::FitTable(*m_ui->tableWidgetOut, true);
    if (!built)
        ShowError(QStringLiteral("Cannot choose the same direction, please select again"));
}

// Fills m_factor: entries 0 and 1 are the gyro and accelerometer factors for raw display, 2 and 3
// those for converted display. The first type needs no configuration and leaves the group unread.
// False makes OnButtonStart give up.
bool TbxDISStream::ReadSensorConfig()
{
    if (m_ui->cbxType->currentIndex() == 0) {
        m_factor[0] = 1.0;
        m_factor[1] = 1.0;
        return true;
    }
    TbxRegGroup *group =
        TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("MotionFusion"), QStringLiteral("msensor_param"));
    // The sizes must be equal before ToBuffer copies the group into m_config; a group of another
    // size would not fit the layout that ReadConfig expects.
    if (!group || group->GetByteSize() != sizeof(m_config)) {
        ShowError(QStringLiteral("version not match!"));
        return false;
    }
    CommProxy *proxy = CommProxy::getInstance();
    // When the link is not ready the read is skipped and the values the group already holds are
    // used. Once a read is sent, a timeout or a bad result ends the start.
    if (proxy->IsCommReady()) {
        group->ReadGroup(false);
        if (!proxy->WaitFinish(*group, 1, kConfigReadMs) || proxy->GetLastResult(*group) != CommProxy::TRANSFER_DONE) {
            const QString text = QStringLiteral("Failed to read msensor_param from the board.");
            Log(ORB_LOG_ERROR, text + QLatin1Char('\n'));
            ShowError(text);
            return false;
        }
    }
    group->ToBuffer(m_config, sizeof(m_config));
    for (int s = 0; s < SENSORS; ++s)
        DisplayFactor(ReadConfig(m_config, s), m_factor[size_t(2 + s)]);
    return true;
}

void TbxDISStream::ConvertPts()
{
    for (SensorRecord &record : m_original) {
        // The qualifier is needed: inside the class the plain name finds this member and hides the
        // namespace function.
        if (!TbxDIS::ConvertPts(record))
            Log(ORB_LOG_ERROR, QStringLiteral("The pts is not increase!\n"));
    }
}

void TbxDISStream::UpdateStatistics()
{
    const SensorRecord &gyro = m_original[0];
    m_ui->labelTemperature->setText(gyro.Count() > 0 ? QString::number(gyro.temperature[0]) : QString());
    for (int s = 0; s < SENSORS; ++s) {
        QTableWidget *table = m_tables[s];
        const size_t n = m_original[s].Count();
        const auto cell = [table](int row, int column, const QString &text) {
            // setItem hands the item to the table, which deletes the one it replaces.
            table->setItem(row, column, new QTableWidgetItem(text));
        };
        // With no samples the mean and deviation rows are blanked; row 2 keeps the cumulative mean
        // of earlier cycles.
        if (n == 0) {
            for (int c = 0; c < 4; ++c) {
                cell(0, c, QString());
                cell(1, c, QString());
            }
            continue;
        }
        const SensorStatistics stats = ComputeStatistics(m_original[s]);
        if (stats.intervalTooLarge)
            Log(ORB_LOG_ERROR, QStringLiteral("The pts interval is too large.\n"));
        m_cumulative[s].Add(stats.mean, n);
        for (int c = 0; c < 4; ++c) {
            cell(0, c, General(stats.mean[size_t(c)]));
            // A single sample has no spread to show, so its deviation stays blank.
            cell(1, c, n > 1 ? General(stats.deviation[size_t(c)]) : QString());
            cell(2, c, General(m_cumulative[s].mean[size_t(c)]));
        }
    }
    m_ui->gyroCumNum->setText(QString::number(m_cumulative[0].count));
    m_ui->AccCumNum->setText(QString::number(m_cumulative[1].count));
}

void TbxDISStream::TransformData()
{
    const bool integrate = m_ui->cbxType->currentIndex() == 1;
    const bool averaged = m_ui->cbxAvg->isChecked();
    for (int s = 0; s < SENSORS; ++s) {
        // Works on a copy, so m_original stays unintegrated for the bias averages and for the
        // "Original Data" part of the export.
        m_transform[s] = m_original[s];
        if (!integrate)
            continue;
        // With averaging off the bias is all zeros. Its fourth entry, the pts average, is not used
        // by the integration.
        const std::array<double, 4> bias = averaged ? m_bias[size_t(s)] : std::array<double, 4>{};
        Integrate(m_transform[s], bias[0], bias[1], bias[2]);
    }
}

void TbxDISStream::UpdatePlots()
{
    const int type = m_ui->cbxType->currentIndex() == 1 ? 1 : 0;
    for (int s = 0; s < SENSORS; ++s) {
        const SensorRecord &record = m_transform[s];
        // Picks from the layout set in ReadSensorConfig: the accelerometer uses entry 1 for raw
        // display and entry 1 * 2 + 1 = 3 for converted display.
        const double f = m_factor[size_t(type * 2 + s)];
        const int n = int(record.Count());
        QVector<double> index(n);
        QVector<double> values[4];
        for (QVector<double> &v : values)
            v.resize(n);
        for (int i = 0; i < n; ++i) {
            // Samples are numbered from 1, so 200 samples lie at 1 to 200 on an axis from 0 to
            // 200.
            index[i] = double(i + 1);
            values[0][i] = record.x[size_t(i)] * f;
            values[1][i] = record.y[size_t(i)] * f;
            values[2][i] = record.z[size_t(i)] * f;
            values[3][i] = double(record.pts[size_t(i)]) * 0.01 * f;
        }
        for (int c = 0; c < 4; ++c)
            m_curves[s * 4 + c].setSamples(index, values[c]);
        QwtPlot *plot = m_plots[size_t(s)];
        double lower = 0.0;
        double upper = 1.0;
        // The range is taken from unscaled samples, so it gets the same factor as the curves. When
        // no range is found, the axis shows 0 to 1.
        if (PlotRange(record, lower, upper)) {
            lower *= f;
            upper *= f;
        }
        plot->setAxisScale(QwtPlot::xBottom, 0.0, double(n));
        // A negative factor would swap the limits: -100 and 200 times -1 are 100 and -200, which
        // qMin and qMax put back in order as -200 to 100.
        plot->setAxisScale(QwtPlot::yLeft, qMin(lower, upper), qMax(lower, upper));
        plot->replot();
    }
}

// Builds the section of one sensor, 0 for gyro and 1 for accelerometer: configuration, original
// samples, then transformed samples times the converted-display factor. Lines end in a plain \n,
// which OnButtonExport relies on.
QString TbxDISStream::BuildExportText(int d) const
{
    const SensorConfig config = ReadConfig(m_config, d);
    QString text = QStringLiteral("Odr=%1\nFsr=%2\nData Width=%3\n").arg(config.odr).arg(config.fsr).arg(config.dataWidth);
    const SensorRecord &original = m_original[d];
    size_t n = original.Count();
    text += QStringLiteral("Original Data:\n");
    text += ExportList("x=", n, [&](size_t i) { return QString::number(original.x[i]); }) + QStringLiteral("\n\n");
    text += ExportList("y=", n, [&](size_t i) { return QString::number(original.y[i]); }) + QStringLiteral("\n\n");
    text += ExportList("z=", n, [&](size_t i) { return QString::number(original.z[i]); }) + QStringLiteral("\n\n");
    text += ExportList("pts=", n, [&](size_t i) { return QString::number(original.pts[i]); }) + QStringLiteral("\n\n");
    const SensorRecord &transform = m_transform[d];
    const double f = m_factor[size_t(2 + d)];
    n = transform.Count();
    const QString end = QStringLiteral("\n\n\n\n");
    text += QStringLiteral("Transform Data:\n");
    text += ExportList("x=", n, [&](size_t i) { return General(transform.x[i] * f); }) + end;
    text += ExportList("y=", n, [&](size_t i) { return General(transform.y[i] * f); }) + end;
    text += ExportList("z=", n, [&](size_t i) { return General(transform.z[i] * f); }) + end;
    text += ExportList("pts=", n, [&](size_t i) { return General(double(transform.pts[i] / 100) * f); }) + end;
    return text;
}

void TbxDISStream::OnButtonExport()
{
    if (m_original[0].x.empty()) {
        ShowError(QStringLiteral("Please get the gyro data and then export it."), this);
        return;
    }
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.acceptMode = QFileDialog::AcceptSave;
    request.title = QStringLiteral("Export File");
    request.startPath =
        QStringLiteral("DISDebug_Data_%1.txt").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    request.filter = QStringLiteral(".txt");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // A cancelled dialog or an empty name ends the export without a message.
    if (!answer.accepted || answer.selected.isEmpty() || answer.selected.first().isEmpty())
        return;
    QString content = QStringLiteral("[gyro_config]\n") + BuildExportText(0) + QStringLiteral("[acc_config]\n") +
                      BuildExportText(1);
    // Done once over the finished text, which holds only single \n characters; text that already
    // had \r\n would end up with a doubled \r.
    content.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!TbxAtomicWriter::Write(answer.selected.first(), content.toLatin1())) {
        ShowError(QStringLiteral("Failed to open the target file for writing."), this);
        return;
    }
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Export gyro data file successfully!"));
}

void TbxDISStream::paintEvent(QPaintEvent *event)
{
    QWidget *holders[SENSORS] = {m_ui->scatterPlotGyroData, m_ui->scatterPlotAccData};
    for (int s = 0; s < SENSORS; ++s) {
        // The plots follow the size of their holders here. The comparison matters: resizing on
        // each paint could request yet another paint.
        if (m_plots[size_t(s)]->size() != holders[s]->size())
            m_plots[size_t(s)]->setFixedSize(holders[s]->size());
    }
    QWidget::paintEvent(event);
}

void TbxDISStream::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        // Return takes the focus away from the field being edited, and Escape hands it to the
        // parent. Accepting the event keeps it from travelling on to the parent widget.
        setFocus();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (parentWidget())
            parentWidget()->setFocus();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace TbxDIS
