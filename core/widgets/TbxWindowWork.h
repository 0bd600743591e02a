#pragma once

#include "TbxCoreExport.h"

#include <QObject>

#include <functional>

class QWidget;

// The work of a tool window (a send, a capture, a calculation) that must not outlive it: when
// the user closes the window while the work runs, the window's Cancel runs, and from the close
// until the window is shown again the window shows no message of its work. Watches the window's
// close and show events; belongs to the window.
class TBXCORE_EXPORT TbxWindowWork : public QObject
{
    Q_OBJECT

public:
    // isWorking tells whether the work runs; cancel is what the window's Cancel does (none: the
    // work cannot be ended and only its messages are held back).
    TbxWindowWork(QWidget *window, std::function<bool()> isWorking, std::function<void()> cancel);

    // The window was closed and not shown since: the end of its work shows no message.
    bool IsClosed() const { return m_closed; }
    // Whether the window of widget (a page of a tool window, or the window itself) has a watch
    // that says it is closed.
    static bool IsWindowClosed(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_isWorking;
    std::function<void()> m_cancel;
    bool m_closing = false;
    bool m_closed = false;
};
