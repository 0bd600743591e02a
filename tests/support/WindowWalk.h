#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <map>
#include <set>
#include <string>

class QStackedWidget;
class QTableView;
class QWidget;

// The check of a tool window (or dialog) as a user sees it: only the current page of each stack
// shows, each widget inside its parent and apart from the others of its layout, no text is cut
// (TextFit's faults, the texts a widget paints itself, the rows and columns of its lists and
// tables), and a scroll area hides nothing of its contents while the screen has room for the
// window to show them (nor a table, when asked, that the screen has room for). Each fault fails the test once, however often it is met.
class WindowWalk
{
public:
    // Faults already reported may be shared with other walks (of the dialogs a window opens again).
    WindowWalk(QWidget &window, const QString &tool, std::set<std::string> *reported = nullptr);

    // A screen whose room the window should use before one of its scroll areas scrolls.
    void SetScreen(const QRect &screen) { m_screen = screen; }
    // Whether a table may not scroll its cells out of view while all of them would fit on the
    // screen (off by default: lists that grow as the user adds to them scroll).
    void SetTableRoom(bool tableRoom) { m_tableRoom = tableRoom; }
    // A table (by object name) that keeps scrolling in the given directions while the table room
    // is checked: a list that grows downwards as the user adds to it.
    void LetTableScroll(const QString &objectName, Qt::Orientations directions)
    {
        m_scrollingTables[objectName] |= directions;
    }
    // Whether each combo box's list is opened and measured too (the default).
    void SetPopups(bool popups) { m_popups = popups; }

    // Every page reached by choosing each tab or stacked page in turn, nested ones depth first.
    void Walk();
    // What shows now, after where (an action, a page).
    void Check(const QString &where);

    // The widget's class and its chain of names below its window.
    static QString Describe(const QWidget *widget);
    // Parts of composite widgets that their owner lays out and clips itself; the widgets a view
    // shows in its cells (in its viewport) are its user's own.
    static bool InsideComposite(const QWidget *widget);

private:
    void WalkStack(QStackedWidget &stack, const QString &where);
    QList<QStackedWidget *> Stacks() const;
    void Fault(const QWidget *widget, const QString &where, const QString &what);
    void CheckStandsOnNoPage(const QWidget &widget, const QList<QStackedWidget *> &stacks, const QString &where);
    void CheckLaidOutApart(const QWidget &widget, const QString &where);
    void CheckText(QWidget &widget, const QString &where);
    void CheckScrollRoom(const QWidget &widget, const QString &where);
    void CheckTableRoom(const QTableView &table, const QString &where);

    QWidget &m_window;
    QString m_tool;
    QRect m_screen;
    bool m_popups = true;
    bool m_tableRoom = false;
    std::map<QString, Qt::Orientations> m_scrollingTables;
    std::set<std::string> m_ownReported;
    std::set<std::string> &m_reported;
};
