#pragma once

#include "ColorSampleUnit.h"
#include "ColorSampling.h"

#include <QImage>
#include <QObject>

struct ChartImageRecord;

// Runs the shared patch sampling (pixels read red, green, blue) on its own thread for one chart
// record at a time. The run works on a copy: the record's picture (shared, so it stays alive)
// and patch rectangles are taken at the start, and the patch colours and the noise record are
// handed back into the record on the GUI thread just before ColorSampleOver, so that no paint
// ever sees a half-written record.
class ChartSampler : public QObject
{
    Q_OBJECT
public:
    explicit ChartSampler(QObject *parent = nullptr);
    // Waits for a run in progress, at most WAIT_MS.
    ~ChartSampler() override;

    static constexpr int WAIT_MS = 30000;

    void SetData(ChartImageRecord *record);
    // Starts a run on the record set; false (nothing started) while one runs or without a record.
    bool start();
    bool isRunning() const;
    // Waits at most ms for a run in progress; true when none runs any more.
    bool Wait(int ms);

signals:
    void ColorSampleOver();

private slots:
    void OnThreadOver();

private:
    ChartImageRecord *m_record = nullptr;
    ChartImageRecord *m_running = nullptr;
    QImage m_frame;
    COLOR_SAMPLE_UNIT_S m_unit{};
    ColorSampling m_thread{ColorPixelOrder::Rgb};
};
