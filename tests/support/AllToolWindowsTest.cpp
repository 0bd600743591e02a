// Every tool window as a user meets it on a large and on a small screen, under the chips that
// between them enable every optional page: the window opens centred over the main window and fits
// the screen, and on every page (every tab and stacked page, nested ones too) only that page's
// widgets show, each inside its parent, and no label, button, check box, tab, combo box, combo
// box list, line edit, table header or cell (a widget in a cell too) or text box cuts its text, in
// width or in height, no sibling covers a label's or check box's text, no chart's scale labels run
// into each other, no list or table hides a row or column that no scroll bar reaches, no text a
// widget paints itself leaves its frame, runs into another, lies over a plot's marker or lacks
// contrast to what lies under it, no scroll area hides what the screen has room for, and no text
// has a character no installed font draws (the checks of WindowWalk). The dialogs a user opens from the tools without a board pass the same
// checks and open over their tool window.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "TestWait.h"
#include "TextFit.h"
#include "WindowWalk.h"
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
        if (!widget->isVisible() || WindowWalk::InsideComposite(widget) ||
            (!qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QLabel *>(widget)))
            continue;
        const QAbstractScrollArea *area = nullptr;
        for (QWidget *w = widget->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(w);
        if (area != whole)
            continue;
        const QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(view.contains(shown)) << what.toStdString() << ": " << WindowWalk::Describe(widget).toStdString()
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
    WindowWalk walk(dialog, what);
    walk.SetScreen(screen);
    walk.Walk();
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
        WindowWalk walk(*window, tool);
        walk.SetScreen(screen);
        walk.Walk();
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
