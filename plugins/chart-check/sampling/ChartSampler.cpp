/*
 * Copies a record's picture and rectangles into a work unit, runs the sampling thread on it and
 * writes the results back in a queued slot. m_running marks the run from start until that slot, so
 * a second start is refused even if the thread has ended but its results are still unread in
 * m_unit.
 */
#include "sampling/ChartSampler.h"

#include "records/ChartImageRecord.h"

#include <algorithm>
#include <iterator>
#include <utility>

ChartSampler::ChartSampler(QObject *parent)
    : QObject(parent)
{
    connect(&m_thread, SIGNAL(ColorSampleOver()), this, SLOT(OnThreadOver()), Qt::QueuedConnection);
}

ChartSampler::~ChartSampler()
{
    Wait(WAIT_MS);
}

void ChartSampler::SetData(ChartImageRecord *record)
{
    m_record = record;
}

bool ChartSampler::isRunning() const
{
    return m_running != nullptr || m_thread.isRunning();
}

bool ChartSampler::Wait(int ms)
{
    return m_thread.wait(static_cast<unsigned long>(std::max(ms, 0)));
}

bool ChartSampler::start()
{
    if (!m_record || isRunning())
        return false;
    // The results go to this record even if SetData names another meanwhile, so it must outlive
    // the run.
    m_running = m_record;
    m_frame = m_record->image;
    m_unit = COLOR_SAMPLE_UNIT_S{};
    m_unit.data = const_cast<quint8 *>(m_frame.isNull() ? nullptr : m_frame.constBits());
    m_unit.width = m_frame.width();
    m_unit.height = m_frame.height();
    m_unit.bytesPerLine = m_frame.isNull() ? 0 : m_frame.bytesPerLine();
    m_unit.bitsPerPixel = m_frame.isNull() ? 0 : m_frame.depth();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const QRect &r = m_record->patches[i];
        m_unit.rects[i][0] = r.left();
        m_unit.rects[i][1] = r.top();
        m_unit.rects[i][2] = r.right();
        m_unit.rects[i][3] = r.bottom();
    }
    m_thread.SetSampleUnit(&m_unit);
    m_thread.start();
    return true;
}

void ChartSampler::OnThreadOver()
{
    ChartImageRecord *record = std::exchange(m_running, nullptr);
    // The signal can arrive before the thread has finished; wait before releasing the frame whose
    // pixels it reads.
    m_thread.wait(WAIT_MS);
    m_frame = QImage();
    if (!record)
        return;
    std::copy(std::begin(m_unit.inst.patch), std::end(m_unit.inst.patch), std::begin(record->inst.patch));
    record->snr = m_unit.snr;
    emit ColorSampleOver();
}
