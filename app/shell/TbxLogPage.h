#pragma once

#include <QMutex>
#include <QString>
#include <QWidget>

class QTimer;

namespace Ui {
class TbxLogPage;
}

// One page of the log viewer: every 50 ms it drains the application log queue and
// appends each entry as one time-stamped line coloured by its level.
class TbxLogPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TICK_MS = 50;
    // A page that has shown more lines than this is emptied at the start of the next tick.
    static constexpr int LINE_LIMIT = 20000;
    // Entries shown by one tick; a flood of entries waits for the next ticks instead of stalling the GUI.
    static constexpr int LINES_PER_TICK = 10000;

    explicit TbxLogPage(QWidget *parent = nullptr);
    ~TbxLogPage() override;

    // The rich-text line of one entry; the entry's text is escaped, so only the colour markup is markup.
    static QString FormatLine(int level, const QString &text, const QString &time);

    QMutex mutex;
    int lineCount = 0;
    Ui::TbxLogPage *ui = nullptr;

signals:
    void loggerFocused(TbxLogPage *page);
    void ErrorOccured();

public slots:
    void OnShowNewLog();
    void OnClickClear();

private:
    void StartTimer();

    QTimer *timer = nullptr;
};
