#pragma once

// Mouse drags on a viewer widget, sent as events (no window needed).

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace viewermouse {

inline void SendMouse(QWidget &widget, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Press at from, move through the middle to to, release there.
inline void Drag(QWidget &widget, QPoint from, QPoint to)
{
    SendMouse(widget, QEvent::MouseButtonPress, from);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2);
    SendMouse(widget, QEvent::MouseMove, to);
    SendMouse(widget, QEvent::MouseButtonRelease, to);
}

} // namespace viewermouse
