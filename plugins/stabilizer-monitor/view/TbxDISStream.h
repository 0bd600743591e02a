#pragma once

#include "agent/TbxSTREAMAgent.h"
#include "data/SensorRecord.h"
#include "data/TbxSensorData.h"

#include <qwt_plot_curve.h>

#include <QButtonGroup>
#include <QFuture>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>

class QLineEdit;
class QTableWidget;
class QwtPlot;
class TbxWindowWork;

namespace TbxDIS {

class TbxLoopClock;
struct TbxDISStreamForm;

// The working page of the DIS debug monitor: a loop on the thread pool asks the board for one
// stretch of gyroscope and accelerometer samples after another; every refresh cycle the page shows
// their statistics, tables and plots. It also keeps bias averages, turns two direction choices
// into an axis matrix and exports the samples.
class TbxDISStream : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SENSORS = 2;

    explicit TbxDISStream(QWidget *parent = nullptr);
    ~TbxDISStream() override;

    // Makes the connections; always true.
    bool InitView();

    // Closing window (the tool's window) during a capture stops it as Stop does; the capture's
    // messages are held back while the window is closed.
    void WatchWindow(QWidget *window);

    // The clock of the capture loop (the system's by default); set while the loop is stopped.
    void SetClock(std::shared_ptr<TbxLoopClock> clock);

    // The text block of sensor 0 (gyroscope) or 1 (accelerometer) in the export file.
    QString BuildExportText(int sensor) const;

    const TbxDISStreamForm &Form() const { return *m_ui; }
    const SensorRecord &Original(int sensor) const { return m_original[sensor]; }
    SensorRecord &Original(int sensor) { return m_original[sensor]; }
    const SensorRecord &Transformed(int sensor) const { return m_transform[sensor]; }
    double Factor(int index) const { return m_factor[size_t(index)]; }
    const std::array<double, 4> &Bias(int sensor) const { return m_bias[size_t(sensor)]; }
    quint32 RefreshTime() const { return m_refreshTime; }
    quint32 ViPipe() const { return m_param.viPipe; }
    bool IsRunning() const { return m_running; }
    TbxSTREAMAgent &Agent() { return m_agent; }
    QwtPlot *Plot(int sensor) const { return m_plots[size_t(sensor)]; }
    const QwtPlotCurve &Curve(int index) const { return m_curves[size_t(index)]; }

    // Interval of the capture that follows counter captures of a cycle of cycleLength.
    static quint32 CaptureInterval(quint32 refreshTime, quint32 counter, quint32 cycleLength);

signals:
    void CaptureStatus(bool start);

public slots:
    void OnRefreshTimeChange();
    void OnViPipeChange();
    void OnButtonStart();
    void OnButtonStop();
    void OnButtonRefreshAvgData();
    void OnButtonExport();
    void OnReceiveData(TbxDIS::CapRawSavelocE save, TbxDIS::CaptureResultE result);
    void OnStopEnd(bool result);
    void SendRequestThread();
    void HandleTheSelectChange(int idx);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    // The steps of a refresh cycle on the original records, in this order.
    void ConvertPts();
    void UpdateStatistics();
    void TransformData();
    void UpdatePlots();

private:
    bool IsWindowClosed() const;
    void InitPlots();
    void InitCalibTables();
    void SetControlsEnabled(bool enable);
    bool ReadSensorConfig();
    void SleepWhileRunning(quint32 ms);
    // In the GUI thread, queued by the loop: one capture start.
    void StartQueuedCapture();
    // Ends the loop and waits for it, then for the agent.
    void EndLoop();
    void SendStop();
    // The edit's whole number within min..max; false after showing kept in it and the error box
    // naming the field when the text is none.
    bool ReadEdit(QLineEdit *edit, const QString &name, qint64 min, qint64 max, qint64 kept, qint64 &value);

    std::unique_ptr<TbxDISStreamForm> m_ui;
    TbxSTREAMAgent m_agent;
    quint32 m_refreshTime = 100;
    StreamCaptureParam m_param;
    SensorRecord m_original[SENSORS];
    SensorRecord m_transform[SENSORS];
    unsigned char m_config[40] = {};
    std::array<std::array<double, 4>, SENSORS> m_bias{};
    std::array<double, 4> m_factor{{1.0, 1.0, 1.0, 1.0}};
    CumulativeStatistics m_cumulative[SENSORS];
    QwtPlotCurve m_curves[8];
    std::array<QwtPlot *, SENSORS> m_plots{};
    QTableWidget *m_tables[SENSORS] = {};
    QButtonGroup m_rowGroups[2];
    std::atomic<bool> m_firstPass{false};
    std::atomic<bool> m_running{false};
    TbxWindowWork *m_windowWork = nullptr;
    QFuture<void> m_future;
    std::atomic<quint32> m_cycleLength{1};
    std::atomic<quint32> m_captureCounter{0};
    std::shared_ptr<TbxLoopClock> m_clock;
    bool m_stopPending = false;
    // Started and not yet stopped on the board.
    bool m_streamOpen = false;
    // A box told of the failure that ended this run.
    bool m_failureShown = false;
};

} // namespace TbxDIS
