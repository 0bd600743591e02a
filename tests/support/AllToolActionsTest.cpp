// Every tool's actions pressed as a new user presses them, with the settings the tool starts with,
// on the emulated board: each button of each page, also after each choice of a mode (every item
// of a combo box, every radio button, every check box flipped) beside it. No action refuses a
// value that the tool itself put in a field, and after each, once the board and the calculations
// are idle, the tool window (and every dialog it opens) still fits the screen below a title bar
// and passes the window walk on what it then shows (results shown, tables filled, captures
// taken): no text cut or hidden, no table row or column out of reach, no painted label outside
// its frame, into another or without contrast to what it is drawn over. Dialogs of the program are accepted as they open, file dialogs
// that ask for a folder or a file to write get one of the test's, those that ask for a frame or a
// picture get one made at the board's frame size, the others are cancelled, and message boxes are
// answered OK (else No, else Cancel). Closing a tool window with the window manager while its
// work (a send, a capture, a dump or a poll of the board) waits for the board ends the work, tells
// nothing of it, and leaves the window idle when it shows again.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "EmulatorLink.h"
#include "EmulatorServices.h"
#include "TemplateTable.h"
#include "TestWait.h"
#include "ToolScreens.h"
#include "WindowWalk.h"
#include "WorkFolder.h"
#include "comm/Communicator.h"
#include "util/PathManager.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace {

// How long an action may keep its button disabled while it runs before the walk goes on, and how
// long the board must have had nothing to do for an action that leaves its button disabled.
constexpr int ACTION_MS = 5000;
constexpr int IDLE_MS = 300;
// How long the calculations a tool left running may take to end after its window went.
constexpr int POOL_MS = 120000;
// The offscreen platform draws no frame: the windows keep clear of a window manager's title bar,
// so that a window that grows by less than the bar is seen leaving the screen.
constexpr int TITLE_BAR = 24;

// The tables that may scroll cells out of view on a screen with room for them all, and the
// directions they may scroll in.
struct ScrollingTable {
    const char *tool;
    const char *table;
    Qt::Orientations directions;
    const char *why;
};
const ScrollingTable SCROLLING_TABLES[] = {
    {"Tbx RAW Utilities", "tableWidget", Qt::Vertical, "the file list grows downwards with each file added"},
    {"Tbx YUV Utilities", "tabYuvList", Qt::Vertical, "the file list grows downwards with each file added"},
};

// The check of the tool's window: its tables show every cell the screen has room for, but for
// the tables that may scroll.
void CheckTableRoom(WindowWalk &check, const QString &tool)
{
    for (const ScrollingTable &exempt : SCROLLING_TABLES) {
        if (tool == QLatin1String(exempt.tool))
            check.LetTableScroll(QLatin1String(exempt.table), exempt.directions);
    }
    check.SetTableRoom(true);
}

// The number reader's refusal of a field's text: "<field>: "<text>" is not a ...".
bool IsRefusal(const QString &text)
{
    static const QRegularExpression refusal(QStringLiteral("\"[^\"]*\" is not an? "));
    return refusal.match(text).hasMatch();
}

// Buttons that end the window or the action instead of starting one.
bool Ends(const QAbstractButton &button)
{
    static const QStringList ending = {QStringLiteral("Close"), QStringLiteral("Exit"), QStringLiteral("Quit"),
                                       QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("Ok")};
    return ending.contains(button.text().remove(QLatin1Char('&')).trimmed());
}

// Buttons that remove or clear what the window holds, or deselect it.
bool TakesAway(const QAbstractButton &button)
{
    static const QRegularExpression taking(QStringLiteral("^(Delete|Remove|Clear|Deselect|Reset)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return taking.match(button.text().remove(QLatin1Char('&')).trimmed()).hasMatch();
}

// Parts of composite widgets (views, combo and spin boxes, tab bars) that their owner works itself.
bool InsideComposite(const QWidget &widget)
{
    for (const QWidget *w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w) ||
            qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w))
            return true;
    }
    return false;
}

// The children of root of that class, held so that one deleted by an earlier action is skipped.
template <typename T>
QList<QPointer<T>> Held(const QWidget &root)
{
    QList<QPointer<T>> held;
    for (T *child : root.findChildren<T *>())
        held << QPointer<T>(child);
    return held;
}

bool Usable(const QWidget &widget) { return widget.isVisible() && widget.isEnabled() && !InsideComposite(widget); }

QString Name(const QWidget &widget)
{
    if (!widget.objectName().isEmpty())
        return widget.objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    return QLatin1String(widget.metaObject()->className());
}

QMessageBox::StandardButton AnswerOf(const TbxDialogSeam::Request &request)
{
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel}) {
        if (request.buttons & button)
            return button;
    }
    return request.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : request.defaultButton;
}

// The OK of a dialog: its button box's accepting button, else a push button reading OK.
QAbstractButton *AcceptButton(QDialog &dialog)
{
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
        }
    }
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        const QString text = button->text().remove(QLatin1Char('&')).trimmed();
        if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

template <typename T>
T *Child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

// A button that starts the work again and one that stops it: idle when the first is enabled and
// the second is not.
bool StartsAndStops(const QWidget &window, const char *start, const char *stop)
{
    const auto *starting = Child<QAbstractButton>(window, start);
    const auto *stopping = Child<QAbstractButton>(window, stop);
    return starting && stopping && starting->isEnabled() && !stopping->isEnabled();
}

// A button that starts the work and stays disabled while it runs (its Cancel is never disabled).
bool CanStart(const QWidget &window, const char *start)
{
    const auto *starting = Child<QAbstractButton>(window, start);
    return starting && starting->isEnabled();
}

// A check box that runs the work while it is ticked: idle when it can be ticked and is not.
bool Unticked(const QWidget &window, const char *name)
{
    const auto *box = Child<QAbstractButton>(window, name);
    return box && box->isEnabled() && !box->isChecked();
}

// Work a tool window does with the board, which closing the window must end: the buttons pressed
// before (adding a frame to send, choosing the board as the source), the button or check box that
// starts the work, and whether the window is idle again.
struct WorkCase {
    const char *tool;
    QList<const char *> prepare;
    const char *start;
    std::function<bool(const QWidget &)> idle;
};

void PrintTo(const WorkCase &work, std::ostream *out) { *out << work.tool << " > " << work.start; }

const WorkCase kWorkCases[] = {
    {"Tbx YUV Utilities", {"btnAddYuv"}, "btnSendYuv",
     [](const QWidget &w) { return CanStart(w, "btnSendYuv"); }},
    {"Tbx RAW Utilities", {"btnAdd"}, "btnSend",
     [](const QWidget &w) { return CanStart(w, "btnSend"); }},
    {"Tbx DIS Debug Tool", {}, "btnStart", [](const QWidget &w) { return StartsAndStops(w, "btnStart", "btnStop"); }},
    {"Tbx Capture Tool", {}, "btnRawCapture",
     [](const QWidget &w) { return StartsAndStops(w, "btnRawCapture", "btnCaptureCancel"); }},
    {"Tbx Capture Tool", {}, "btnYuvCapture",
     [](const QWidget &w) { return StartsAndStops(w, "btnYuvCapture", "btnCaptureCancel"); }},
    {"Tbx Color Checker", {"radioOnline"}, "btnRefresh",
     [](const QWidget &w) {
         const auto *refresh = Child<QAbstractButton>(w, "btnRefresh");
         return refresh && refresh->isEnabled() && refresh->text().startsWith(QLatin1String("Start"));
     }},
    {"Tbx Focus Assistant", {}, "chkGrabAF", [](const QWidget &w) { return Unticked(w, "chkGrabAF"); }},
    {"Tbx Depth Map Tool", {}, "chkCapture", [](const QWidget &w) { return Unticked(w, "chkCapture"); }},
};

// Walks one tool window after another. It answers the program's dialogs for as long as it lives,
// so that a box an action opens once its walk is over (a capture that ends late) is answered too.
class ActionWalk
{
public:
    ActionWalk(const QRect &screen, const QString &folder, const QString &frames)
        : m_screen(screen), m_folder(folder), m_frames(frames),
          m_answers([this](const TbxDialogSeam::Request &request) { return Answer(request); })
    {
        // A dialog or menu run outside the seam is closed, so that the walk goes on.
        m_stray.setInterval(50);
        QObject::connect(&m_stray, &QTimer::timeout, [this]() { CloseStray(); });
        m_stray.start();
    }

    // Every page reached by choosing each tab or stacked page in turn, nested ones depth first;
    // then the board is left to finish what the last actions sent.
    void Walk(QWidget &window, const QString &tool)
    {
        m_window = &window;
        m_tool = tool;
        m_varied.clear();
        m_before.clear();
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other->isVisible())
                m_before.insert(other);
        }
        m_check = std::make_unique<WindowWalk>(window, tool, &m_reported);
        m_check->SetScreen(m_screen);
        m_check->SetPopups(false); // the walk of the opened windows measures them
        CheckTableRoom(*m_check, tool);
        ExpectFits(window, tool + QStringLiteral(" as placed"));
        WalkPages(window, QString());
        m_action = tool + QStringLiteral(" after its walk");
        const size_t shown = m_boxes.size();
        Settle();
        ExpectNoRefusal(shown, m_action);
        if (!window.isHidden())
            m_check->Check(QStringLiteral(" after its walk"));
        m_check.reset();
    }

    // Starts the case's work with the board holding its answers, closes the window with the window
    // manager while the work waits for the board and lets the board answer: the work ends (the
    // board is sent nothing more), nothing of it is told after the close, and shown again the
    // window is idle.
    void CloseDuringWork(QWidget &window, const QString &tool, const WorkCase &work, BoardEmulator &board);

private:
    // Until done() holds and no calculation runs on the pool, or the board and the pool have had
    // nothing to do for a while, within the time of an action.
    static void Settle(const std::function<bool()> &done = []() { return false; })
    {
        Communicator *comm = Communicator::GetInstance();
        QThreadPool *pool = QThreadPool::globalInstance();
        QElapsedTimer idle;
        WaitUntil(
            [&]() {
                if (done() && pool->activeThreadCount() == 0)
                    return true;
                if (!comm->IsReadFinished() || pool->activeThreadCount() > 0)
                    idle.invalidate();
                else if (!idle.isValid())
                    idle.start();
                return idle.isValid() && idle.elapsed() > IDLE_MS;
            },
            ACTION_MS);
        QApplication::processEvents();
    }

    void ExpectNoRefusal(size_t shown, const QString &what) const
    {
        for (size_t i = shown; i < m_boxes.size(); ++i) {
            if (IsRefusal(m_boxes[i]))
                ADD_FAILURE() << what.toStdString() << " refuses a value the tool gave: " << m_boxes[i].toStdString();
        }
    }

    void WalkPages(QWidget &root, const QString &where)
    {
        PressOnPage(where);
        for (QStackedWidget *stack : root.findChildren<QStackedWidget *>()) {
            if (!stack->isVisible() || Outer(*stack) != &root || InsideComposite(*stack))
                continue;
            const int kept = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                if (m_window->isHidden())
                    return;
                Choose(*stack, i);
                WalkPages(*stack->widget(i), where + QStringLiteral(" > ") + PageName(*stack, i));
            }
            Choose(*stack, kept);
        }
    }

    // The nearest stack page (or the window) holding the stack.
    QWidget *Outer(const QStackedWidget &stack) const
    {
        const QWidget *inner = &stack;
        for (QWidget *w = stack.parentWidget(); w; inner = w, w = w->parentWidget()) {
            if (qobject_cast<QStackedWidget *>(w))
                return const_cast<QWidget *>(inner);
            if (w == m_window)
                return w;
        }
        return nullptr;
    }

    static void Choose(QStackedWidget &stack, int index)
    {
        if (auto *tabs = qobject_cast<QTabWidget *>(stack.parentWidget()))
            tabs->setCurrentIndex(index);
        else
            stack.setCurrentIndex(index);
        QApplication::processEvents();
    }

    static QString PageName(const QStackedWidget &stack, int index)
    {
        if (const auto *tabs = qobject_cast<const QTabWidget *>(stack.parentWidget()))
            return tabs->tabText(index);
        return stack.widget(index)->objectName();
    }

    // The page's buttons with its settings as they are, then after each choice of a mode.
    void PressOnPage(const QString &where)
    {
        PressButtons(*m_window, where);
        for (const QPointer<QComboBox> &combo : Held<QComboBox>(*m_window)) {
            if (!combo || !Usable(*combo) || m_varied.count(combo))
                continue;
            m_varied.insert(combo);
            const int kept = combo->currentIndex();
            for (int i = 0; combo && i < combo->count(); ++i) {
                if (i == kept || !Usable(*combo))
                    continue;
                combo->setCurrentIndex(i);
                PressButtons(*combo->parentWidget(),
                             where + QStringLiteral(" (%1: %2)").arg(Name(*combo), combo->itemText(i)));
            }
            if (combo && combo->isEnabled())
                combo->setCurrentIndex(kept);
        }
        for (const QPointer<QAbstractButton> &box : Held<QAbstractButton>(*m_window)) {
            if (!box || !(qobject_cast<QCheckBox *>(box) || qobject_cast<QRadioButton *>(box)) || !Usable(*box) ||
                m_varied.count(box) || (qobject_cast<QRadioButton *>(box) && box->isChecked()))
                continue;
            m_varied.insert(box);
            const bool radio = qobject_cast<QRadioButton *>(box);
            QList<QPointer<QRadioButton>> checked;
            for (const QPointer<QRadioButton> &other : Held<QRadioButton>(*box->parentWidget())) {
                if (radio && other->isChecked())
                    checked << other;
            }
            const QPointer<QWidget> group = box->parentWidget();
            const QString mode = Name(*box);
            box->click();
            if (box && group)
                PressButtons(*group, where + QStringLiteral(" (%1 %2)").arg(mode, box->isChecked() ? "on" : "off"));
            if (box && !radio && box->isEnabled())
                box->click();
            for (const QPointer<QRadioButton> &other : checked) {
                if (other && other->isEnabled())
                    other->click();
            }
        }
    }

    // The scope's buttons in order, those that take away what the others work on last.
    void PressButtons(QWidget &scope, const QString &where)
    {
        QList<QPointer<QAbstractButton>> buttons = Held<QAbstractButton>(scope);
        std::stable_partition(buttons.begin(), buttons.end(),
                              [](const QPointer<QAbstractButton> &button) { return !TakesAway(*button); });
        for (const QPointer<QAbstractButton> &button : buttons) {
            if (m_window->isHidden())
                return;
            if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
                Press(*button, where);
        }
    }

    void Press(QAbstractButton &button, const QString &where)
    {
        auto *push = qobject_cast<QPushButton *>(&button);
        auto *tool = qobject_cast<QToolButton *>(&button);
        if (!Usable(button) || button.isCheckable() || Ends(button) || (push && push->menu()) ||
            (tool && tool->menu()))
            return;
        const QString what = m_tool + where + QStringLiteral(" > ") + Name(button);
        m_action = what;
        TickRows();
        const size_t shown = m_boxes.size();
        QPointer<QAbstractButton> pressed(&button);
        button.click();
        // Done once its button is enabled again, or once the board has had nothing to do for a while
        // (a start that leaves its button disabled until a stop).
        Settle([&]() { return pressed.isNull() || pressed->isEnabled(); });
        ExpectNoRefusal(shown, what);
        ExpectFits(*m_window, what);
        // The walk's faults name the tool first.
        const QString action = what.mid(m_tool.size());
        if (!m_window->isHidden())
            m_check->Check(action);
        CheckOtherWindows(action);
    }

    // The windows an action opened beside the tool's (a statistics window, a chart) as they show.
    void CheckOtherWindows(const QString &what)
    {
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other == m_window || other->isHidden() || m_before.count(other) ||
                (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
                continue;
            // The tool places it on the screen Qt knows: only its size is the tool's here.
            const QString where = what + QStringLiteral(" > ") + other->windowTitle();
            CheckOpened(*other, m_tool, where);
        }
    }

    // A window the tool opened: its size fits the screen, and the window walk passes on what it shows.
    void CheckOpened(QWidget &window, const QString &name, const QString &where)
    {
        const QSize size = window.frameGeometry().size();
        EXPECT_TRUE(size.width() <= m_screen.width() && size.height() <= m_screen.height())
            << (name + where).toStdString() << ": " << size.width() << " x " << size.height() << " on a screen of "
            << m_screen.width() << " x " << m_screen.height();
        WindowWalk check(window, name, &m_reported);
        check.SetScreen(m_screen);
        check.SetPopups(false);
        CheckTableRoom(check, m_tool);
        check.Check(where);
    }

    // Every row a list or table of the window lets the user tick (a checkable item, or a check box
    // in the first column alone) is ticked, as a user picks the files an action works on.
    void TickRows()
    {
        for (QAbstractItemView *view : m_window->findChildren<QAbstractItemView *>()) {
            QAbstractItemModel *model = view->model();
            if (!view->isVisible() || !view->isEnabled() || !model)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    // A cell shows a box to tick only once it holds a check state.
                    const QModelIndex index = model->index(row, column);
                    const QVariant state = model->data(index, Qt::CheckStateRole);
                    if ((model->flags(index) & Qt::ItemIsUserCheckable) && state.isValid() &&
                        state.toInt() != Qt::Checked)
                        model->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
            }
            auto *table = qobject_cast<QTableWidget *>(view);
            for (int row = 0; table && row < table->rowCount(); ++row) {
                auto *box = qobject_cast<QCheckBox *>(table->cellWidget(row, 0));
                if (box && box->isEnabled() && !box->isChecked() && !ChoiceRow(*table, row))
                    box->click();
            }
        }
    }

    // A row of check boxes in several columns is a choice among them, not a row to pick.
    static bool ChoiceRow(const QTableWidget &table, int row)
    {
        for (int column = 1; column < table.columnCount(); ++column) {
            if (qobject_cast<QCheckBox *>(table.cellWidget(row, column)))
                return true;
        }
        return false;
    }

    // Once the window has taken the layout the last action asks for.
    void ExpectFits(const QWidget &window, const QString &what) const
    {
        EXPECT_TRUE(WaitForLayout(window)) << what.toStdString();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(m_screen.contains(frame))
            << what.toStdString() << ": the window (" << frame.x() << ", " << frame.y() << " " << frame.width()
            << " x " << frame.height() << ") leaves the screen of " << m_screen.width() << " x " << m_screen.height();
    }

    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request)
    {
        TbxDialogSeam::Answer answer;
        switch (request.kind) {
        case TbxDialogSeam::MessageBox:
            m_boxes.push_back(request.title + QStringLiteral(": ") + request.text);
            answer.button = AnswerOf(request);
            break;
        case TbxDialogSeam::ModalDialog:
            answer.accepted = AcceptAsOpened(*request.dialog);
            break;
        case TbxDialogSeam::SaveFileName:
        case TbxDialogSeam::FileDialog:
            if (request.fileMode == QFileDialog::Directory) {
                answer.selected = QStringList{m_folder};
            } else if (request.kind == TbxDialogSeam::SaveFileName || request.acceptMode == QFileDialog::AcceptSave) {
                answer.selected = QStringList{QDir(m_folder).filePath(QStringLiteral("saved"))};
            } else {
                const QString frame = FrameFor(request.filter);
                if (!frame.isEmpty())
                    answer.selected = QStringList{frame};
            }
            answer.accepted = !answer.selected.isEmpty();
            break;
        }
        return answer;
    }

    // A frame of the first kind the filter names that the walk makes (a board-sized YUV or RAW frame,
    // a picture), in its own folder; empty for another kind, whose dialog is cancelled.
    QString FrameFor(const QString &filter) const
    {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        QRegularExpressionMatchIterator suffixes = pattern.globalMatch(filter);
        while (suffixes.hasNext()) {
            const QString suffix = suffixes.next().captured(1).toLower();
            const QString path = QDir(m_frames).filePath(QStringLiteral("frame.") + suffix);
            if (QFileInfo::exists(path) || WriteFrame(path, suffix))
                return path;
        }
        return QString();
    }

    static bool WriteFrame(const QString &path, const QString &suffix)
    {
        constexpr int width = 1920;
        constexpr int height = 1080;
        QByteArray bytes;
        if (suffix == QLatin1String("yuv"))
            bytes = QByteArray(width * height * 3 / 2, char(0x80));
        else if (suffix == QLatin1String("raw"))
            bytes = QByteArray(width * height * 2, char(0x10));
        if (!bytes.isEmpty()) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        }
        if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1()))
            return false;
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(120, 130, 140));
        return picture.save(path);
    }

    // Presses the dialog's OK with the settings it opened with; a dialog that stays open is rejected.
    bool AcceptAsOpened(QDialog &dialog)
    {
        QPointer<QDialog> open(&dialog);
        const QString what = m_action + QStringLiteral(" > ") + dialog.windowTitle();
        QTimer::singleShot(0, &dialog, [this, open, what]() {
            // Qt centres a dialog over its parent on the screen it knows: only its size is the dialog's.
            CheckOpened(*open, what, QString());
            if (QAbstractButton *ok = AcceptButton(*open)) {
                const size_t shown = m_boxes.size();
                ok->click();
                for (size_t i = shown; i < m_boxes.size(); ++i) {
                    if (IsRefusal(m_boxes[i]))
                        ADD_FAILURE() << what.toStdString() << " refuses a value the dialog gave: "
                                      << m_boxes[i].toStdString();
                }
            }
            if (open && open->isVisible())
                open->reject();
        });
        return dialog.exec() == QDialog::Accepted;
    }

    void CloseStray()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && !m_strayFound.count(dialog)) {
            // Given time to be accepted by the seam's answer first.
            m_strayFound.insert(dialog);
            return;
        }
        if (dialog)
            dialog->reject();
    }

    QWidget *m_window = nullptr;
    QString m_tool;
    QRect m_screen;
    QString m_folder;
    QString m_frames;
    QString m_action;
    std::vector<QString> m_boxes;
    std::set<QObject *> m_varied;
    std::set<QObject *> m_strayFound;
    QTimer m_stray;
    TbxDialogSeam::ScopedResponder m_answers;
    std::unique_ptr<WindowWalk> m_check;
    std::set<std::string> m_reported;
    // The windows shown before the tool's walk began (the main window's stand-in).
    std::set<QWidget *> m_before;
};

void ActionWalk::CloseDuringWork(QWidget &window, const QString &tool, const WorkCase &work, BoardEmulator &board)
{
    m_window = &window;
    m_tool = tool;
    m_action = tool + QStringLiteral(" > ") + QLatin1String(work.start);
    for (const char *name : work.prepare) {
        auto *button = Child<QAbstractButton>(window, name);
        ASSERT_TRUE(button && button->isEnabled()) << tool.toStdString() << ": no " << name << " to press";
        button->click();
        Settle();
    }
    TickRows();
    auto *start = Child<QAbstractButton>(window, work.start);
    ASSERT_TRUE(start && start->isEnabled()) << m_action.toStdString() << ": cannot be pressed";
    ASSERT_TRUE(work.idle(window)) << m_action.toStdString() << ": not idle before the start";
    const size_t before = m_boxes.size();
    board.SetHoldReplies(true);
    start->click();
    const bool waiting = WaitUntil([&board]() { return board.HeldCount() > 0; }, ACTION_MS);
    // The boxes the start itself showed are its own; what follows the close must be none.
    const size_t shown = m_boxes.size();
    EXPECT_TRUE(waiting) << m_action.toStdString() << ": sent the board nothing";
    // The board answers as soon as the window lets events run: within the close for a window
    // whose close waits for the work's end.
    QTimer::singleShot(0, [&board]() {
        board.SetHoldReplies(false);
        board.ReleaseHeld();
    });
    EXPECT_TRUE(window.close()) << m_action.toStdString();
    Settle();
    const int sent = board.PacketCount();
    Settle();
    EXPECT_EQ(board.PacketCount(), sent) << m_action.toStdString() << ": the work goes on after the window closed";
    for (size_t i = shown; i < m_boxes.size(); ++i)
        ADD_FAILURE() << m_action.toStdString() << ": told after the window closed: " << m_boxes[i].toStdString();
    for (size_t i = before; i < shown; ++i)
        ADD_FAILURE() << m_action.toStdString() << ": the start told: " << m_boxes[i].toStdString();
    window.showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(work.idle(window)) << m_action.toStdString() << ": not idle when the window shows again";
    window.close();
    Settle();
}

// The program as the tools meet it: its paths, the KV530 table, the emulated board over TCP with
// its services, every tool of the Plugins folder and a main window's stand-in on the screen, and
// the walk that answers the tools' dialogs on the screen's desktop below a title bar.
class ToolBench
{
public:
    explicit ToolBench(const QRect &screen)
        : folder(work.FilePath(QStringLiteral("saved")))
        , frames(work.FilePath(QStringLiteral("frames")))
        , desktop(screen.adjusted(0, TITLE_BAR, 0, 0))
        , walk(desktop, folder, frames)
    {
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        PathManager::GetInstance()->InitPaths(); // as the program sets them up at its start
        services.Install(link.board);
        QRect main(0, 0, 900, 500);
        main.moveCenter(screen.center());
        shell.setGeometry(main);
    }
    ~ToolBench()
    {
        manager.UnloadComponents();
        link.Close();
    }

    // False (with the failure added) when the program cannot be set up.
    bool Open()
    {
        EXPECT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
        EXPECT_TRUE(link.OpenNetwork());
        EXPECT_TRUE(QDir().mkpath(folder) && QDir().mkpath(frames));
        manager.ScanComponents();
        EXPECT_EQ(manager.components.size(), 19); // every tool of the Plugins folder
        shell.show();
        return !testing::Test::HasFailure();
    }

    // The tool's window placed over the main window on desktop and shown, used and released; a
    // calculation the use left running ends before the tool's library may go.
    void Use(OrbComponent &component, const std::function<void(QWidget &)> &use)
    {
        const QString tool = component.name;
        ASSERT_TRUE(component.Initialize()) << tool.toStdString();
        QPointer<QWidget> window = component.GetMainWidget(nullptr);
        ASSERT_FALSE(window.isNull()) << tool.toStdString();
        TbxFormFit::PlaceWindow(*window, &shell, desktop);
        window->showNormal();
        QApplication::processEvents();
        use(*window);
        component.Release();
        EXPECT_TRUE(WaitUntil([]() { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, POOL_MS))
            << tool.toStdString();
    }

    const WorkFolder work;
    const QString folder;
    const QString frames;
    EmulatorLink link;
    const EmulatorServices services{EmulatorServices::Options()};
    OrbComponentManager manager;
    QWidget shell;
    const QRect desktop;
    ActionWalk walk;
};

class AllToolActions : public testing::TestWithParam<ToolScreen>
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }
};

class AllToolWork : public testing::TestWithParam<WorkCase>
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }
};

} // namespace

TEST_P(AllToolActions, TakeTheirOwnDefaultsAndKeepTheWindowOnTheScreen)
{
    ToolBench bench(GetParam().area);
    ASSERT_TRUE(bench.Open());
    for (OrbComponentInternal *record : bench.manager.components) {
        const QString tool = record->component->name;
        SCOPED_TRACE(tool.toStdString());
        bench.Use(*record->component, [&](QWidget &window) { bench.walk.Walk(window, tool); });
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AllToolActions, testing::ValuesIn(kToolScreens),
                         [](const testing::TestParamInfo<ToolScreen> &info) { return std::string(info.param.name); });

// Closing a tool window with the window manager while its work waits for the board ends the work:
// nothing of it is told once the window is gone, and shown again the window can start it again.
TEST_P(AllToolWork, ClosingTheWindowEndsItAndTellsNothing)
{
    const WorkCase &work = GetParam();
    ToolBench bench(kToolScreens[1].area);
    ASSERT_TRUE(bench.Open());
    for (OrbComponentInternal *record : bench.manager.components) {
        const QString tool = record->component->name;
        if (tool == QLatin1String(work.tool))
            return bench.Use(*record->component, [&](QWidget &window) {
                bench.walk.CloseDuringWork(window, tool, work, bench.link.board);
            });
    }
    FAIL() << "no tool " << work.tool;
}

INSTANTIATE_TEST_SUITE_P(Cases, AllToolWork, testing::ValuesIn(kWorkCases),
                         [](const testing::TestParamInfo<WorkCase> &info) {
                             std::string name = std::string(info.param.tool).substr(4) + "_" + info.param.start;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(uchar(c)); }, '_');
                             return name;
                         });
