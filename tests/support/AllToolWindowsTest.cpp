// Every tool window as a user meets it on a large and on a small screen, under the chips that
// between them enable every optional page: the window opens centred over the main window and fits
// the screen, and on every page (every tab and stacked page, nested ones too) only that page's
// widgets show, each inside its parent, and no label, button, check box, tab, combo box, combo
// box list, line edit, table header or cell (a widget in a cell too) or text box cuts its text, in
// width or in height, no sibling covers a label's or check box's text, no chart's scale labels run
// into each other and no text has a character no installed font draws. The dialogs a user opens from the tools without a board pass the same
// checks and open over their tool window.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "TestWait.h"
#include "TextFit.h"
#include "ToolScreens.h"
#include "WorkFolder.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

namespace {

// The dialogs a user opens from a tool without a board: the tool, the button that enables it
// (empty: none), the button (object name or text) and the file that its file dialog is answered
// with (empty: none is asked for), a file whose name tells nothing of its frame.
struct Opener {
    const char *tool;
    const char *mode;
    const char *button;
    const char *file;
};

const Opener kOpeners[] = {
    {"Tbx Fish Eye Calibration Tool", "", "btnOpenYUV", "frame.yuv"},
    {"Tbx RAW YUV Analyzer", "rbRawLocalFile", "btnRawOpen", "frame.raw"},
    {"Tbx RAW YUV Analyzer", "rbYuvLocalFile", "btnYuvOPen", "frame.yuv"},
    {"Tbx YUV Utilities", "", "btnAddYuv", "frame.yuv"},
    {"Tbx RAW Utilities", "", "btnAdd", "frame.raw"},
    {"Tbx ISP Calibration Tool", "", "Edit Options", ""},
    {"Tbx ISP Calibration Tool", "", "Black Level Settings", ""},
    {"Tbx Stitching Tool", "", "btnLoadLeftImage", "frame.raw"},
};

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

// Parts of composite widgets that their owner lays out and clips itself; the widgets a view shows
// in its cells (in its viewport) are its user's own.
bool InsideComposite(const QWidget *widget)
{
    const QWidget *inner = widget;
    for (const QWidget *w = widget->parentWidget(); w; inner = w, w = w->parentWidget()) {
        const auto *view = qobject_cast<const QAbstractItemView *>(w);
        if (view && inner == view->viewport() && inner != widget)
            continue;
        if (view || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
            qobject_cast<const QTabBar *>(w))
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

    void CheckText(QWidget &widget, const QString &where)
    {
        QStringList faults = TextFit::Faults(widget) + TextFit::PlotFaults(widget);
        if (auto *combo = qobject_cast<QComboBox *>(&widget))
            faults << TextFit::PopupFaults(*combo);
        for (const QString &fault : faults)
            Fault(&widget, where, fault);
    }

    QWidget &m_window;
    QString m_tool;
    std::set<std::string> m_reported;
};

// A top-level window's frame centred over over within a pixel on each axis, unless the window is
// as large as the screen on that axis.
void ExpectCentred(const QWidget &window, const QWidget &over, const QRect &screen, const QString &what)
{
    const QRect frame = window.frameGeometry();
    const QPoint off = frame.center() - over.frameGeometry().center();
    const bool across = std::abs(off.x()) <= 1 || frame.width() >= screen.width();
    const bool down = std::abs(off.y()) <= 1 || frame.height() >= screen.height();
    EXPECT_TRUE(across && down) << what.toStdString() << ": " << frame.width() << " x " << frame.height()
                                << " opens " << off.x() << ", " << off.y() << " px off the main window's centre";
}

void ExpectFits(const QWidget &window, const QRect &screen, const QString &what)
{
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(frame.width() <= screen.width() && frame.height() <= screen.height())
        << what.toStdString() << ": " << frame.width() << " x " << frame.height() << " on a screen of "
        << screen.width() << " x " << screen.height();
}

// The window's own buttons and labels show whole: only a page that scrolls by itself may hold
// some out of view, not a scroll area around the whole window (a small screen then hides the
// buttons at its right and the status line at its bottom).
void ExpectControlsInView(QWidget &window, const QString &what)
{
    const auto *whole = window.findChild<QAbstractScrollArea *>(QStringLiteral("windowScrollArea"));
    if (!whole)
        return;
    const QRect view(whole->viewport()->mapTo(&window, QPoint(0, 0)), whole->viewport()->size());
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible() || InsideComposite(widget) ||
            (!qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QLabel *>(widget)))
            continue;
        const QAbstractScrollArea *area = nullptr;
        for (QWidget *w = widget->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(w);
        if (area != whole)
            continue;
        const QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(view.contains(shown)) << what.toStdString() << ": " << Describe(widget).toStdString()
                                          << " lies out of view in a window of " << window.width() << " x "
                                          << window.height();
    }
}

// A title, where there is one, that is not the class name.
void ExpectOwnTitle(const QWidget &window, const QString &what)
{
    const QString title = window.windowTitle();
    EXPECT_NE(title, QLatin1String(window.metaObject()->className()))
        << what.toStdString() << ": titled \"" << title.toStdString() << "\"";
}

QAbstractButton *FindButton(QWidget &window, const QString &name)
{
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->objectName() == name || button->text().remove(QLatin1Char('&')) == name)
            return button;
    }
    return nullptr;
}

// A dialog while it is shown: it fits the screen, is not titled with its class name, opens over its tool
// window (Qt centres a dialog over its parent's window unless it was moved) and passes the walk.
void CheckDialog(QDialog &dialog, const QWidget &tool, const QRect &screen, const QString &where)
{
    EXPECT_TRUE(WaitForLayout(dialog)) << where.toStdString();
    const QString what = where + QStringLiteral(" > ") + dialog.windowTitle();
    ExpectFits(dialog, screen, what);
    ExpectOwnTitle(dialog, what);
    const QWidget *parent = dialog.parentWidget();
    EXPECT_TRUE(parent && parent->window() == &tool && !dialog.testAttribute(Qt::WA_Moved))
        << what.toStdString() << ": does not open over its tool window";
    WindowWalk(dialog, what).Walk();
}

// Opens each dialog of the tool that kOpeners names, checks it while it shows and rejects it.
// File dialogs are answered with a small file in dir, message boxes with OK.
void WalkDialogs(QWidget &tool, const QString &name, const QRect &screen, const QTemporaryDir &dir)
{
    for (const Opener &opener : kOpeners) {
        if (name != QLatin1String(opener.tool))
            continue;
        const QString where = name + QStringLiteral(" > ") + QLatin1String(opener.button);
        if (QAbstractButton *mode = *opener.mode ? FindButton(tool, QLatin1String(opener.mode)) : nullptr)
            mode->click();
        QAbstractButton *button = FindButton(tool, QLatin1String(opener.button));
        if (!button) {
            ADD_FAILURE() << where.toStdString() << ": no such button";
            continue;
        }
        QString path;
        if (*opener.file) {
            path = dir.filePath(QLatin1String(opener.file));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, '\0'));
        }
        TbxDialogSeam::ScopedResponder answers([&path](const TbxDialogSeam::Request &request) {
            TbxDialogSeam::Answer answer;
            if (request.kind == TbxDialogSeam::MessageBox) {
                answer.button = QMessageBox::Ok;
            } else if (request.kind == TbxDialogSeam::ModalDialog) {
                answer.accepted = request.dialog->exec() == QDialog::Accepted;
            } else if (!path.isEmpty()) {
                answer.accepted = true;
                answer.selected = QStringList{path};
            }
            return answer;
        });
        int walked = 0;
        bool walking = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || walking)
                return;
            walking = true;
            CheckDialog(*dialog, tool, screen, where);
            ++walked;
            dialog->reject();
            walking = false;
        });
        poll.start();
        button->click();
        poll.stop();
        EXPECT_GT(walked, 0) << where.toStdString() << ": opened no dialog";
    }
}

// KV530 tables are of the platform V8 (the DIS calibration tool adds its LDC v3 page there), the
// others of none.
QString PlatformOf(const char *chip)
{
    return QLatin1String(chip) == QLatin1String("KV530") ? QStringLiteral("V8") : QString();
}

class AllToolWindows : public testing::TestWithParam<std::tuple<const char *, ToolScreen>>
{
};

} // namespace

TEST_P(AllToolWindows, OpenCentredFitTheScreenShowOnlyTheirCurrentPageAndCutNoText)
{
    const char *chip = std::get<0>(GetParam());
    const QRect screen = std::get<1>(GetParam()).area;
    // The font the program has on a Linux desktop without font settings (the offscreen platform's
    // own is larger than any desktop's).
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // The tools' settings ("./Config.ini") start absent and land in a folder of this test's own,
    // not in the executable's folder where the other cases' tools write theirs.
    const WorkFolder work;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FixtureTable table =
        FixtureTable(QLatin1String(chip), PlatformOf(chip)).Page({QStringLiteral("Empty"), QString(), {}, {}});
    ASSERT_TRUE(LoadTable(dir, table.Xml().toStdString()));

    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_EQ(manager.components.size(), 19); // every tool of the Plugins folder
    QWidget shell;
    QRect main(0, 0, 900, 500);
    main.moveCenter(screen.center());
    shell.setGeometry(main);
    shell.show(); // its frame tells the frame a tool window will get
    for (OrbComponentInternal *record : manager.components) {
        OrbComponent *component = record->component;
        const QString tool = component->name;
        SCOPED_TRACE(tool.toStdString());
        ASSERT_TRUE(component->Initialize());
        QPointer<QWidget> window = component->GetMainWidget(nullptr);
        ASSERT_FALSE(window.isNull());
        TbxFormFit::PlaceWindow(*window, &shell, screen);
        window->showNormal();
        EXPECT_TRUE(WaitForLayout(*window)) << tool.toStdString();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << tool.toStdString();
        ExpectFits(*window, screen, tool);
        ExpectCentred(*window, shell, screen, tool);
        ExpectControlsInView(*window, tool);
        ExpectOwnTitle(*window, tool);
        WindowWalk(*window, tool).Walk();
        WalkDialogs(*window, tool, screen, dir);
        component->Release();
    }
    manager.UnloadComponents();
}

// KV520 enables the RLSC and CAC pages, KV530 the RGB-IR and dynamic black level pages (and, on
// its platform, the LDC v3 page), CHIP14 the local black level page.
INSTANTIATE_TEST_SUITE_P(ChipsAndScreens, AllToolWindows,
                         testing::Combine(testing::Values("KV520", "KV530", "CHIP14"), testing::ValuesIn(kToolScreens)),
                         [](const testing::TestParamInfo<AllToolWindows::ParamType> &info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });
