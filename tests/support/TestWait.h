#pragma once

#include <QElapsedTimer>

#include <functional>
#include <memory>

// Pumps the GUI thread's events until cond holds or ms have passed; false on the deadline.
bool WaitUntil(const std::function<bool()> &cond, int ms = 10000);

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
