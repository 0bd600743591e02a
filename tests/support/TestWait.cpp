#include "TestWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

bool WaitUntil(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

namespace {

QString Named(const QWidget &widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget.metaObject()->className()), widget.objectName());
}

// What of the widget's own layout waits, or "".
QString LayoutWaits(const QWidget &widget)
{
    const QLayout *layout = widget.layout();
    if (layout == nullptr || !widget.isVisible())
        return QString();
    const QRect wanted = widget.testAttribute(Qt::WA_LayoutOnEntireRect) ? widget.rect() : widget.contentsRect();
    if (layout->geometry() == wanted)
        return QString();
    return QStringLiteral("the layout of %1 holds %2,%3 %4x%5, not %6,%7 %8x%9")
        .arg(Named(widget))
        .arg(layout->geometry().x()).arg(layout->geometry().y()).arg(layout->geometry().width()).arg(layout->geometry().height())
        .arg(wanted.x()).arg(wanted.y()).arg(wanted.width()).arg(wanted.height());
}

// What of the window's layout waits, or "". The layout requests posted are taken at once (as the
// event loop takes them, the layouts of the widgets inside follow at once); what may still wait
// is the window's own size, which the platform gives it after the event that asks for it.
QString LayoutWaitsIn(const QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize size = window.size();
    const QSize allowed = size.boundedTo(window.maximumSize()).expandedTo(window.minimumSize());
    if (size != allowed)
        return QStringLiteral("%1 is %2x%3, not %4x%5").arg(Named(window)).arg(size.width()).arg(size.height())
            .arg(allowed.width()).arg(allowed.height());
    return LayoutWaits(window);
}

} // namespace

testing::AssertionResult WaitForLayout(const QWidget &window, int ms)
{
    QString waits;
    if (WaitUntil([&]() { return (waits = LayoutWaitsIn(window)).isEmpty(); }, ms))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "after " << ms << " ms " << waits.toStdString();
}

WhenReady::WhenReady(std::function<bool()> cond, std::function<void()> then, int ms)
    : m_state(std::make_shared<State>())
{
    m_state->cond = std::move(cond);
    m_state->then = std::move(then);
    m_state->clock.start();
    m_state->deadline = ms;
    Schedule(m_state);
}

WhenReady::~WhenReady() { Cancel(); }

void WhenReady::Cancel() { m_state->stopped = true; }

bool WhenReady::Ran() const { return m_state->ran; }

void WhenReady::Schedule(const std::shared_ptr<State> &state)
{
    QTimer::singleShot(5, [state]() {
        if (state->stopped)
            return;
        if (state->cond()) {
            state->stopped = true;
            state->ran = true;
            state->then();
            return;
        }
        if (state->clock.elapsed() > state->deadline) {
            state->stopped = true;
            ADD_FAILURE() << "the awaited state did not come";
            return;
        }
        Schedule(state);
    });
}
