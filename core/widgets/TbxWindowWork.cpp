/*
 * Follows a window's close and show events and cancels work still running when the window closes.
 * Close sets m_closing, a Hide after it turns that into m_closed, and Show clears both.
 */
#include "widgets/TbxWindowWork.h"

#include <QEvent>
#include <QWidget>

#include <utility>

TbxWindowWork::TbxWindowWork(QWidget *window, std::function<bool()> isWorking, std::function<void()> cancel)
    : QObject(window)
    , m_isWorking(std::move(isWorking))
    , m_cancel(std::move(cancel))
{
    window->installEventFilter(this);
}

bool TbxWindowWork::IsWindowClosed(const QWidget *widget)
{
    if (!widget)
        return false;
    // Only a direct child of the top-level window is looked for, so a watch made on an inner page
    // is not found. A window without a watch counts as not closed.
    const auto *work = widget->window()->findChild<const TbxWindowWork *>(QString(), Qt::FindDirectChildrenOnly);
    return work && work->IsClosed();
}

bool TbxWindowWork::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_closed = m_closing = false;
        break;
    case QEvent::Close:
        m_closing = true; // taken when the window hides: a window may refuse the close
        break;
    case QEvent::Hide:
        if (m_closing) {
            m_closing = false;
            // Set before m_cancel runs, so that code called from the cancel already sees
            // IsClosed() as true.
            m_closed = true;
            if (m_cancel && m_isWorking && m_isWorking())
                m_cancel();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
