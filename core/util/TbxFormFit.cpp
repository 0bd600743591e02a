#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

// A main window's own layout lists no items (it warns when asked): its central widget, bars and
// docks are fitted as widgets of their own.
bool IsMainWindowLayout(const QLayout *layout)
{
    auto *main = qobject_cast<const QMainWindow *>(layout->parentWidget());
    return main && main->layout() == layout;
}

bool InLayout(const QLayout *layout, const QWidget &widget)
{
    if (!layout || IsMainWindowLayout(layout))
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == &widget || InLayout(item->layout(), widget))
            return true;
    }
    return false;
}

// Drops the sizes a layout and the layouts inside it keep from before the widgets' limits changed.
void Invalidate(QLayout *layout)
{
    if (!layout)
        return;
    layout->invalidate();
    if (IsMainWindowLayout(layout))
        return;
    for (int i = 0; i < layout->count(); ++i)
        Invalidate(layout->itemAt(i)->layout());
}

void InvalidateLayouts(QWidget &form)
{
    Invalidate(form.layout());
    for (QWidget *widget : form.findChildren<QWidget *>())
        Invalidate(widget->layout());
}

// Lifts the width limits the form gave the widget below the width its text needs; a fixed width
// stays fixed.
void Unclamp(QWidget &widget, int needed)
{
    const bool fixed = widget.minimumWidth() == widget.maximumWidth();
    if (widget.maximumWidth() < needed)
        widget.setMaximumWidth(needed);
    if ((fixed || widget.minimumWidth() > 0) && widget.minimumWidth() < needed)
        widget.setMinimumWidth(needed);
}

// How much wider text is at the application font than at the widget's own: a form's font that is
// not installed falls back, at the end of the chain to the application font.
int FallbackExtra(const QWidget &widget, const QString &text)
{
    int extra = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int own = widget.fontMetrics().horizontalAdvance(line);
        extra = std::max(extra, QFontMetrics(QApplication::font()).horizontalAdvance(line) - own);
    }
    return extra;
}

void Widen(QWidget &widget, const QString &text)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent)
        return;
    const int needed = widget.sizeHint().width() + FallbackExtra(widget, text);
    if (InLayout(parent->layout(), widget)) {
        Unclamp(widget, needed);
        // Beyond its size hint only a minimum keeps the layout from giving it less.
        if (needed > widget.sizeHint().width() && widget.minimumWidth() < needed)
            widget.setMinimumWidth(needed);
        return;
    }
    if (widget.width() >= needed)
        return;
    const int room = parent->contentsRect().right() + 1 - widget.x();
    const int width = std::min(needed, room);
    if (width <= widget.width())
        return;
    if (widget.maximumWidth() < width)
        Unclamp(widget, width);
    widget.resize(width, widget.height());
}

// The decoration the window manager puts around a shown window; none before it was shown.
QMargins FrameOf(const QWidget &window)
{
    if (!window.testAttribute(Qt::WA_WState_Created))
        return QMargins();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
                    std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom()));
}

// The decoration window will get: its own once shown, else that of over.
QMargins FrameOf(const QWidget &window, const QWidget *over)
{
    if (window.testAttribute(Qt::WA_WState_Created) || !over)
        return FrameOf(window);
    return FrameOf(*over);
}

// The start of a span of length inside [low, low + room), as close to wanted as it goes.
int Inside(int wanted, int length, int low, int room)
{
    if (length >= room)
        return low;
    return std::max(low, std::min(wanted, low + room - length));
}

// A window of fixed size whose layout needs more after its texts were fitted keeps the size its
// layout needs, fixed as well.
void LiftFixedSize(QWidget &window)
{
    const QSize least = window.minimumSizeHint();
    const QSize most = window.maximumSize();
    if (!least.isValid() || (least.width() <= most.width() && least.height() <= most.height()))
        return;
    const bool fixed = window.minimumSize() == most;
    window.setMaximumSize(most.expandedTo(least));
    if (fixed)
        window.setMinimumSize(window.maximumSize());
}

// A main window whose layout needs more than room shows its central widget in a scroll area.
void ScrollWhenTooLarge(QWidget &window, const QSize &room)
{
    auto *main = qobject_cast<QMainWindow *>(&window);
    if (!main || !main->centralWidget() || qobject_cast<QScrollArea *>(main->centralWidget()))
        return;
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (least.width() <= room.width() && least.height() <= room.height())
        return;
    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("windowScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(main->takeCentralWidget());
    main->setCentralWidget(scroll);
}

} // namespace

void TbxFormFit::PlaceWindow(QWidget &window, const QWidget *over, const QRect &available)
{
    // Texts are measured in the fonts the window shows them in (style sheets apply on polish).
    window.ensurePolished();
    WidenToTexts(window);
    LiftFixedSize(window);
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QMargins frame = FrameOf(window, over);
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // The size the window takes when shown: its own, or the least its layout allows.
    const QSize kept = window.size().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
    if (kept.width() > room.width() || kept.height() > room.height()) {
        ScrollWhenTooLarge(window, room);
        window.resize(kept.boundedTo(room));
    }
    // Showing the window activates its layout, which grows the window to the least size the
    // layout allows: done here, the window is centred at the size it shows at.
    if (QLayout *layout = window.layout())
        layout->activate();

    const QSize outer = window.size().grownBy(frame);
    const QPoint centre = over ? over->frameGeometry().center() : available.center();
    window.move(Inside(centre.x() - outer.width() / 2, outer.width(), available.left(), available.width()),
                Inside(centre.y() - outer.height() / 2, outer.height(), available.top(), available.height()));
}

void TbxFormFit::WidenToTexts(QWidget &form)
{
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
        Widen(*button, button->text());
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (!label->wordWrap())
            Widen(*label, label->textFormat() == Qt::RichText ? QString() : label->text());
    }
    InvalidateLayouts(form);
    // Then the laid-out containers whose width limits keep their layouts below the width they
    // ask for, inner ones before the ones around them.
    QList<QWidget *> widgets = form.findChildren<QWidget *>();
    for (auto w = widgets.crbegin(); w != widgets.crend(); ++w) {
        QWidget *container = *w;
        if (container->layout() && container->parentWidget() &&
            InLayout(container->parentWidget()->layout(), *container)) {
            Invalidate(container->layout());
            Unclamp(*container, container->sizeHint().width());
        }
    }
    InvalidateLayouts(form);
}
