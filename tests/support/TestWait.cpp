#include "TestWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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
