// Every tool window as a user on a small screen meets it, under the chips that between them enable
// every optional page: the window fits a 1366 x 768 screen, and on every page (every tab and
// stacked page, nested ones too) only that page's widgets show, each inside its parent, and no
// label, button, check box or tab cuts its text.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

const QRect kSmallScreen(0, 0, 1366, 768);

// Faults known and accepted, as "tool: widget class name: object name"; stays empty.
const std::set<std::string> kKnownExceptions = {};

QString Describe(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + chain.join(QLatin1Char('/'));
}

QTabWidget *TabsOf(const QStackedWidget &stack)
{
    return qobject_cast<QTabWidget *>(stack.parentWidget());
}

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
    if (QTabWidget *tabs = TabsOf(stack))
        tabs->setCurrentIndex(index);
    else
        stack.setCurrentIndex(index);
    QApplication::processEvents();
}

QString PageName(const QStackedWidget &stack, int index)
{
    if (const QTabWidget *tabs = TabsOf(stack))
        return tabs->tabText(index);
    const QWidget *page = stack.widget(index);
    return page->objectName().isEmpty() ? QString::number(index) : page->objectName();
}

// Parts of composite widgets that their owner lays out and clips itself.
bool InsideComposite(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w) ||
            qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w))
            return true;
    }
    return false;
}

// The contents of a scroll area may be larger than the area that shows them.
bool Scrolled(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return parent && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) &&
           static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent;
}

int TextWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width the text needs at the application font and at the widget's own font.
int Needed(const QWidget &widget, const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return std::max(TextWidth(QFontMetrics(QApplication::font()), plain), TextWidth(widget.fontMetrics(), plain));
}

bool InLayout(const QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || InLayout(item->layout(), widget))
            return true;
    }
    return false;
}

// A scroll bar of a scroll area around the stack lies over the stack's part that is scrolled.
bool ScrollBarOver(const QWidget &widget, const QWidget &stack)
{
    for (const QWidget *w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w))
            return area->isAncestorOf(&stack) && !area->viewport()->isAncestorOf(&widget);
    }
    return false;
}

class WindowWalk
{
public:
    WindowWalk(QWidget &window, const QString &tool)
        : m_window(window), m_tool(tool)
    {
    }

    // Every page reached by choosing each tab or stacked page in turn, nested ones depth first.
    void Walk()
    {
        Check(QString());
        for (QStackedWidget *stack : Stacks()) {
            if (!NearestStack(stack))
                WalkStack(*stack, QString());
        }
    }

private:
    void WalkStack(QStackedWidget &stack, const QString &where)
    {
        const int kept = stack.currentIndex();
        for (int i = 0; i < stack.count(); ++i) {
            SetCurrent(stack, i);
            const QString here = where + QStringLiteral(" > ") + PageName(stack, i);
            Check(here);
            for (QStackedWidget *inner : stack.widget(i)->findChildren<QStackedWidget *>()) {
                if (inner->isVisible() && NearestStack(inner) == &stack)
                    WalkStack(*inner, here);
            }
        }
        SetCurrent(stack, kept);
    }

    QList<QStackedWidget *> Stacks() const
    {
        QList<QStackedWidget *> visible;
        for (QStackedWidget *stack : m_window.findChildren<QStackedWidget *>()) {
            if (stack->isVisible())
                visible.append(stack);
        }
        return visible;
    }

    void Fault(const QWidget *widget, const QString &where, const QString &what)
    {
        const std::string key = (m_tool + QStringLiteral(": ") + QString::fromLatin1(widget->metaObject()->className()) +
                                 QStringLiteral(": ") + widget->objectName())
                                    .toStdString();
        if (kKnownExceptions.count(key))
            return;
        const std::string line =
            (where + QStringLiteral(": ") + Describe(widget) + QStringLiteral(": ") + what).toStdString();
        if (m_reported.insert(Describe(widget).toStdString() + what.toStdString()).second)
            ADD_FAILURE() << m_tool.toStdString() << line;
    }

    void Check(const QString &where)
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
        }
    }

    // A widget outside a stack that covers the stack's current page stands on that page.
    void CheckStandsOnNoPage(const QWidget &widget, const QList<QStackedWidget *> &stacks, const QString &where)
    {
        const QRect area(widget.mapTo(&m_window, QPoint(0, 0)), widget.size());
        for (const QStackedWidget *stack : stacks) {
            if (&widget == stack || stack->isAncestorOf(&widget) || widget.isAncestorOf(stack))
                continue;
            const QTabWidget *tabs = TabsOf(*stack);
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
    void CheckLaidOutApart(const QWidget &widget, const QString &where)
    {
        const QWidget *parent = widget.parentWidget();
        if (!InLayout(parent->layout(), &widget))
            return;
        for (const QObject *object : parent->children()) {
            const auto *other = qobject_cast<const QWidget *>(object);
            if (!other || other == &widget || !other->isVisible() || other->isWindow() ||
                !InLayout(parent->layout(), other))
                continue;
            if (widget.geometry().intersects(other->geometry()))
                Fault(&widget, where, QStringLiteral("covers ") + Describe(other));
        }
    }

    void CheckText(const QWidget &widget, const QString &where)
    {
        if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
            if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
                return;
            const int room =
                label->contentsRect().width() - 2 * std::max(label->margin(), 0) - std::max(label->indent(), 0);
            const int needed = Needed(widget, label->text());
            if (needed > room)
                Fault(&widget, where, QStringLiteral("cuts \"%1\" (%2 > %3)").arg(label->text()).arg(needed).arg(room));
            return;
        }
        if (const auto *tabBar = qobject_cast<const QTabBar *>(&widget)) {
            for (int i = 0; i < tabBar->count(); ++i) {
                const int needed = Needed(widget, tabBar->tabText(i));
                const int room = tabBar->tabRect(i).width();
                if (needed > room)
                    Fault(&widget, where,
                          QStringLiteral("cuts tab \"%1\" (%2 > %3)").arg(tabBar->tabText(i)).arg(needed).arg(room));
            }
            return;
        }
        const auto *button = qobject_cast<const QAbstractButton *>(&widget);
        if (!button || button->text().isEmpty() || qobject_cast<const QToolButton *>(button))
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        int room = button->style()->subElementRect(element, &option, button).width();
        if (element == QStyle::SE_PushButtonContents && !button->icon().isNull())
            room -= button->iconSize().width() + 4;
        const int needed = Needed(widget, button->text());
        if (needed > room)
            Fault(&widget, where, QStringLiteral("cuts \"%1\" (%2 > %3)").arg(button->text()).arg(needed).arg(room));
    }

    QWidget &m_window;
    QString m_tool;
    std::set<std::string> m_reported;
};

class AllToolWindows : public testing::TestWithParam<const char *>
{
};

} // namespace

TEST_P(AllToolWindows, FitTheScreenShowOnlyTheirCurrentPageAndCutNoText)
{
    // The font the program has on a Linux desktop without font settings (the offscreen platform's
    // own is larger than any desktop's).
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FixtureTable table =
        FixtureTable(QLatin1String(GetParam())).Page({QStringLiteral("Empty"), QString(), {}, {}});
    ASSERT_TRUE(LoadTable(dir, table.Xml().toStdString()));

    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_EQ(manager.components.size(), 19); // every tool of the Plugins folder
    QWidget shell;
    shell.setGeometry(200, 100, 900, 500);
    shell.show(); // its frame tells the frame a tool window will get
    for (OrbComponentInternal *record : manager.components) {
        OrbComponent *component = record->component;
        const QString tool = component->name;
        SCOPED_TRACE(tool.toStdString());
        ASSERT_TRUE(component->Initialize());
        QPointer<QWidget> window = component->GetMainWidget(nullptr);
        ASSERT_FALSE(window.isNull());
        TbxFormFit::PlaceWindow(*window, &shell, kSmallScreen);
        window->showNormal();
        QApplication::processEvents();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(kSmallScreen.contains(frame))
            << tool.toStdString() << ": " << frame.width() << " x " << frame.height() << " at " << frame.x() << ", " << frame.y();
        WindowWalk(*window, tool).Walk();
        component->Release();
    }
    manager.UnloadComponents();
}

// KV520 enables the RLSC and CAC pages, KV530 the RGB-IR and dynamic black level pages, CHIP14
// the local black level page.
INSTANTIATE_TEST_SUITE_P(Chips, AllToolWindows, testing::Values("KV520", "KV530", "CHIP14"));
