#pragma once

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;

// Pumps the GUI thread's events until cond holds or ms have passed; false on the deadline.
bool WaitUntil(const std::function<bool()> &cond, int ms = 10000);

// Pumps the GUI thread's events until window has the geometry its layouts ask for: no layout
// request waits, the window's size (which the platform sets after the event that asks for it)
// lies within its limits and its layout fills it. A picture or a geometry checked after a
// change that resizes or relays the window is then the one the change leads to, however fast
// the machine is. After ms a failure naming what waits.
testing::AssertionResult WaitForLayout(const QWidget &window, int ms = 10000);

// Runs then once cond holds, checking every few milliseconds while an event loop turns
// (also a modal dialog's); gives up after ms with a test failure. Cancel() stops it.
class WhenReady
{
public:
    WhenReady(std::function<bool()> cond, std::function<void()> then, int ms = 10000);
    ~WhenReady();
    WhenReady(const WhenReady &) = delete;
    WhenReady &operator=(const WhenReady &) = delete;

    void Cancel();
    bool Ran() const;

private:
    struct State {
        std::function<bool()> cond;
        std::function<void()> then;
        QElapsedTimer clock;
        int deadline = 0;
        bool stopped = false;
        bool ran = false;
    };

    static void Schedule(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};
