#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class TbxRegGroup;

// Follows the group writes that a write of the whole table queued until each has ended, and
// tells how it went: "Writing ..." when started, then how many groups the board took or failed.
// A table closed meanwhile ends the watch without a word.
class TbxTableWriteWatch : public QObject
{
    Q_OBJECT

public:
    using Show = std::function<void(const QString &)>;

    explicit TbxTableWriteWatch(QObject *parent = nullptr);
    ~TbxTableWriteWatch() override;

    // The groups that TbxDebugManager::WriteAll writes (every group to be written of every page but
    // the empty templates); call it right after WriteAll. show receives each text.
    void Start(Show show);
    bool IsWatching() const;

    // How long the watch waits for the last group before it reports the groups still without an end.
    static constexpr int DEADLINE_MS = 120000;
    static constexpr int POLL_MS = 100;

private slots:
    void OnPoll();

private:
    void Finish(const QString &text);

    std::vector<QPointer<TbxRegGroup>> m_groups;
    Show m_show;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
