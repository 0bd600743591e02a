/*
 * Steps a window through its stacked and tabbed pages and turns layout faults into test failures.
 * Walk checks the window as it stands, then WalkStack selects the pages of the outermost visible
 * stacks one by one, checks again and recurses into the stacks on the page now showing. Check
 * measures what is visible at that moment, and its findings go through Fault, which drops accepted
 * and repeated ones. Geometry is current only once pending events are handled, so a page change
 * and Check both process events before anything is measured.
 */
#include "WindowWalk.h"

#include "TextFit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Faults known and accepted, as "tool: widget class name: object name"; stays empty.
const std::set<std::string> kKnownExceptions = {};

// QTabWidget keeps its pages in a QStackedWidget that is its direct child, so the parent tells
// such a stack from a free-standing one, for which this is null.
QTabWidget *TabsOf(const QStackedWidget &stack)
{
    return qobject_cast<QTabWidget *>(stack.parentWidget());
}

// The search starts at the parent, so a stack is never its own nearest stack; null means that no
// stack encloses the widget.
QStackedWidget *NearestStack(const QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w))
            return stack;
    }
    return nullptr;
}

void SetCurrent(QStackedWidget &stack, int index)
{
    // A tab widget's page is chosen through the tab widget, which keeps its tab bar and its stack
    // on the same index.
    if (QTabWidget *tabs = TabsOf(stack))
        tabs->setCurrentIndex(index);
    else
        stack.setCurrentIndex(index);
    // The new page is shown and laid out through events; without this the checks would measure old
    // geometry.
    QApplication::processEvents();
}

QString PageName(const QStackedWidget &stack, int index)
{
    if (const QTabWidget *tabs = TabsOf(stack))
        return tabs->tabText(index);
    const QWidget *page = stack.widget(index);
    // An unnamed page goes by its index, so the first one reads as 0.
    return page->objectName().isEmpty() ? QString::number(index) : page->objectName();
}

// The contents of a scroll area may be larger than the area that shows them.
bool Scrolled(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    // Qt puts the contents of a scroll area into its viewport, so the area is the grandparent. The
    // comparison with viewport() keeps out other grandchildren, such as a scroll bar inside its
    // container.
    return parent && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) &&
           static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent;
}

bool InLayout(const QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // A layout item holds a widget, a nested layout or a spacer, and gives null for what it is
        // not. The recursion therefore ends at the null test above for widgets and spacers.
        if (item->widget() == widget || InLayout(item->layout(), widget))
            return true;
    }
    return false;
}

// A scroll bar of a scroll area around the stack lies over the stack's part that is scrolled.
bool ScrollBarOver(const QWidget &widget, const QWidget &stack)
{
    for (const QWidget *w = widget.parentWidget(); w; w = w->parentWidget()) {
        // The nearest scroll area around the widget decides, and areas farther out are not asked.
        // A widget inside that area's viewport is contents, not a scroll bar, so it gets false.
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w))
            return area->isAncestorOf(&stack) && !area->viewport()->isAncestorOf(&widget);
    }
    return false;
}

} // namespace

// The chain stops below the window, so a label "title" in an unnamed QWidget of the window gives
// "QLabel QWidget/title". For a window itself the chain is empty.
QString WindowWalk::Describe(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + chain.join(QLatin1Char('/'));
}

bool WindowWalk::InsideComposite(const QWidget *widget)
{
    // inner trails w by one step: it is the child of w through which the widget is reached.
    const QWidget *inner = widget;
    for (const QWidget *w = widget->parentWidget(); w; inner = w, w = w->parentWidget()) {
        const auto *view = qobject_cast<const QAbstractItemView *>(w);
        // A button in a table cell reaches the table through its viewport, so the table does not
        // claim it and the search goes on upwards. The viewport itself, a header or a scroll bar
        // is the view's own part and gives true below.
        if (view && inner == view->viewport() && inner != widget)
            continue;
        if (view || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
            qobject_cast<const QTabBar *>(w))
            return true;
    }
    return false;
}

// m_reported is a reference: a set passed in is shared, not copied, and must outlive this object.
WindowWalk::WindowWalk(QWidget &window, const QString &tool, std::set<std::string> *reported)
    : m_window(window), m_tool(tool), m_reported(reported ? *reported : m_ownReported)
{
}

void WindowWalk::Walk()
{
    Check(QString());
    for (QStackedWidget *stack : Stacks()) {
        // Nested stacks are left to WalkStack, which reaches them with their page selected.
        if (!NearestStack(stack))
            WalkStack(*stack, QString());
    }
}

void WindowWalk::WalkStack(QStackedWidget &stack, const QString &where)
{
    // Kept so that the caller, which may be in the middle of walking an outer page, finds this
    // stack as it was.
    const int kept = stack.currentIndex();
    for (int i = 0; i < stack.count(); ++i) {
        SetCurrent(stack, i);
        const QString here = where + QStringLiteral(" > ") + PageName(stack, i);
        Check(here);
        for (QStackedWidget *inner : stack.widget(i)->findChildren<QStackedWidget *>()) {
            // findChildren goes down through all depths, so stacks nested deeper are passed over
            // here and walked by the recursion, with the full path of pages in where.
            if (inner->isVisible() && NearestStack(inner) == &stack)
                WalkStack(*inner, here);
        }
    }
    SetCurrent(stack, kept);
}

QList<QStackedWidget *> WindowWalk::Stacks() const
{
    QList<QStackedWidget *> visible;
    for (QStackedWidget *stack : m_window.findChildren<QStackedWidget *>()) {
        // A widget on a hidden page is not visible either, so stacks on pages that are not current
        // stay out.
        if (stack->isVisible())
            visible.append(stack);
    }
    return visible;
}

void WindowWalk::Fault(const QWidget *widget, const QString &where, const QString &what)
{
    // The key holds no place in the window: an accepted entry covers every widget of that class
    // and object name in the tool.
    const std::string key = (m_tool + QStringLiteral(": ") + QString::fromLatin1(widget->metaObject()->className()) +
                             QStringLiteral(": ") + widget->objectName())
                                .toStdString();
    if (kKnownExceptions.count(key))
        return;
    const std::string line =
        (where + QStringLiteral(": ") + Describe(widget) + QStringLiteral(": ") + what).toStdString();
    // where is not part of the key, so a fault met on three pages is reported with the first one.
    // Measurements inside what are part of it: the same widget at another size counts as a new
    // fault.
    if (m_reported.insert(Describe(widget).toStdString() + what.toStdString()).second)
        ADD_FAILURE() << m_tool.toStdString() << line;
}

void WindowWalk::Check(const QString &where)
{
    QApplication::processEvents();
    const QList<QStackedWidget *> stacks = Stacks();
    for (QStackedWidget *stack : stacks) {
        if (stack->currentWidget() && !stack->currentWidget()->isVisible())
            Fault(stack->currentWidget(), where, QStringLiteral("the current page does not show"));
        for (int i = 0; i < stack->count(); ++i) {
            QWidget *page = stack->widget(i);
            if (page != stack->currentWidget() && page->isVisible())
                Fault(page, where, QStringLiteral("shows while another page is current"));
        }
    }
    for (QWidget *widget : m_window.findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow() || InsideComposite(widget))
            continue;
        const QWidget *parent = widget->parentWidget();
        // Both rectangles are in the parent's coordinates. In a parent 100 wide, a child at x 90
        // with width 20 ends at 109, past the last column 99, and is a fault.
        if (!Scrolled(widget) && !parent->rect().contains(widget->geometry()))
            Fault(widget, where,
                  QStringLiteral("lies outside its parent (%1,%2 %3x%4 in %5x%6)")
                      .arg(widget->x())
                      .arg(widget->y())
                      .arg(widget->width())
                      .arg(widget->height())
                      .arg(parent->width())
                      .arg(parent->height()));
        CheckStandsOnNoPage(*widget, stacks, where);
        CheckLaidOutApart(*widget, where);
        CheckText(*widget, where);
        CheckScrollRoom(*widget, where);
    }
}

// A widget outside a stack that covers the stack's current page stands on that page.
void WindowWalk::CheckStandsOnNoPage(const QWidget &widget, const QList<QStackedWidget *> &stacks,
                                     const QString &where)
{
    // The widget and the stack may have different parents, so both are mapped to the window before
    // they are compared.
    const QRect area(widget.mapTo(&m_window, QPoint(0, 0)), widget.size());
    for (const QStackedWidget *stack : stacks) {
        // The stack, what lies on it and what holds it overlap it by nature.
        if (&widget == stack || stack->isAncestorOf(&widget) || widget.isAncestorOf(stack))
            continue;
        const QTabWidget *tabs = TabsOf(*stack);
        // The tab bar and the other parts of the stack's own tab widget belong beside its pages.
        if (tabs && tabs->isAncestorOf(&widget))
            continue;
        if (ScrollBarOver(widget, *stack))
            continue;
        const QRect page(stack->mapTo(&m_window, QPoint(0, 0)), stack->size());
        if (area.intersects(page))
            Fault(&widget, where, QStringLiteral("stands on the page of ") + Describe(stack));
    }
}

// Two widgets of one layout never cover each other (a layout squeezed below its minimum does that).
void WindowWalk::CheckLaidOutApart(const QWidget &widget, const QString &where)
{
    const QWidget *parent = widget.parentWidget();
    // Children placed without a layout may overlap on purpose and are not compared. Widgets of
    // nested layouts share this parent, which is why InLayout searches recursively.
    if (!InLayout(parent->layout(), &widget))
        return;
    for (const QObject *object : parent->children()) {
        const auto *other = qobject_cast<const QWidget *>(object);
        if (!other || other == &widget || !other->isVisible() || other->isWindow() ||
            !InLayout(parent->layout(), other))
            continue;
        // An overlapping pair is met from both sides and gives two faults, as the description
        // differs. Rectangles that merely touch do not intersect.
        if (widget.geometry().intersects(other->geometry()))
            Fault(&widget, where, QStringLiteral("covers ") + Describe(other));
    }
}

void WindowWalk::CheckText(QWidget &widget, const QString &where)
{
    QStringList faults =
        TextFit::Faults(widget) + TextFit::PlotFaults(widget) + TextFit::PaintFaults(widget) + TextFit::ViewFaults(widget);
    if (auto *combo = qobject_cast<QComboBox *>(&widget); combo && m_popups)
        faults << TextFit::PopupFaults(*combo);
    for (const QString &fault : faults)
        Fault(&widget, where, fault);
}

// A scroll area that hides part of its contents while the window could grow on the screen to show
// them all: the window keeps the user scrolling for what the screen has room for.
void WindowWalk::CheckScrollRoom(const QWidget &widget, const QString &where)
{
    // A table view is no QScrollArea and has no contents widget to measure, so its size comes from
    // its headers in CheckTableRoom.
    if (const auto *table = qobject_cast<const QTableView *>(&widget)) {
        if (m_tableRoom)
            CheckTableRoom(*table, where);
        return;
    }
    const auto *area = qobject_cast<const QScrollArea *>(&widget);
    if (!area || !area->widget())
        return;
    // The walk never scrolls: an area off its start scrolled itself (to a widget that took the
    // focus), and what lies above or left of its view went out of sight.
    if (area->verticalScrollBar()->value() > 0 || area->horizontalScrollBar()->value() > 0)
        Fault(&widget, where,
              QStringLiteral("scrolled itself to %1, %2: the top and left of its contents are out of view")
                  .arg(area->horizontalScrollBar()->value())
                  .arg(area->verticalScrollBar()->value()));
    // Without a screen set there is no room to compare with, and the check ends after the test for
    // self-scrolling.
    if (m_screen.isEmpty())
        return;
    const QSize shown = area->viewport()->size();
    const QSize whole = area->widget()->size();
    // A view larger than its contents would give a negative difference, hence the zero.
    const QSize hidden(std::max(0, whole.width() - shown.width()), std::max(0, whole.height() - shown.height()));
    if (hidden.width() == 0 && hidden.height() == 0)
        return;
    // Contents larger than the screen (a picture, a page for a larger screen) scroll on any window.
    const QRect frame = m_window.frameGeometry();
    // The window would have to grow by the hidden part in both directions. With a frame 600 high
    // on a screen 720 high, 100 hidden pixels are a fault (700 fits), 150 are not (750 does not).
    if (frame.width() + hidden.width() <= m_screen.width() && frame.height() + hidden.height() <= m_screen.height())
        Fault(&widget, where,
              QStringLiteral("scrolls %1 x %2 px of its contents out of view in a window of %3 x %4 on a screen of "
                             "%5 x %6")
                  .arg(hidden.width())
                  .arg(hidden.height())
                  .arg(frame.width())
                  .arg(frame.height())
                  .arg(m_screen.width())
                  .arg(m_screen.height()));
}

// A table that scrolls rows or columns out of view although all of them would fit on the screen
// (a matrix, a short list): the window keeps the user scrolling for what it could show.
void WindowWalk::CheckTableRoom(const QTableView &table, const QString &where)
{
    if (m_screen.isEmpty() || !table.model())
        return;
    const auto scrolling = m_scrollingTables.find(table.objectName());
    // Directions exempted by LetTableScroll; a table without an entry has none.
    const Qt::Orientations free = scrolling == m_scrollingTables.end() ? Qt::Orientations() : scrolling->second;
    const QSize shown = table.viewport()->size();
    const QSize whole(table.horizontalHeader()->length(), table.verticalHeader()->length());
    const bool checkDown = !(free & Qt::Vertical) && table.verticalScrollBar()->isVisible();
    const bool checkAcross = !(free & Qt::Horizontal) && table.horizontalScrollBar()->isVisible();
    // A direction that is exempt or shows no scroll bar counts as nothing hidden.
    const int down = checkDown ? whole.height() - shown.height() : 0;
    const int across = checkAcross ? whole.width() - shown.width() : 0;
    // The cells alone are compared with the screen, not the grown window as for scroll areas.
    // Cells 500 high in a viewport of 200 are a fault on a screen 720 high; cells 750 high may
    // scroll.
    if ((down <= 0 && across <= 0) || whole.width() > m_screen.width() || whole.height() > m_screen.height())
        return;
    Fault(&table, where,
          QStringLiteral("scrolls %1 x %2 px of its %3 x %4 px of cells out of view on a screen of %5 x %6")
              .arg(std::max(0, across))
              .arg(std::max(0, down))
              .arg(whole.width())
              .arg(whole.height())
              .arg(m_screen.width())
              .arg(m_screen.height()));
}
