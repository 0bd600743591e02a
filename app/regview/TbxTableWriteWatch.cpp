/*
 * Polls the last transfer result of a list of register groups and reports through a callback.
 * Start collects the groups and arms the timer, OnPoll counts the results at each tick, and Finish
 * stops the watch and sends the closing text. The list holds guarded pointers, so a group deleted
 * between ticks reads as null.
 */
#include "regview/TbxTableWriteWatch.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"
#include "names/TbxNameTables.h"

TbxTableWriteWatch::TbxTableWriteWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(POLL_MS);
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(OnPoll()));
}

TbxTableWriteWatch::~TbxTableWriteWatch() = default;

void TbxTableWriteWatch::Start(Show show)
{
    m_groups.clear();
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        if (page->GetModule() == TBX_MODULE_EMPTY_TEMPLATE)
            continue;
        for (TbxRegGroup *group : page->GetGroups()) {
            if (!group->IsWriteIngore())
                m_groups.emplace_back(group);
        }
    }
    m_show = std::move(show);
    // With nothing to follow, a watch still running from an earlier call is stopped and no text is
    // shown.
    if (m_groups.empty()) {
        m_timer.stop();
        return;
    }
    m_show(QStringLiteral("Writing the table to the board: %1 register groups ...").arg(m_groups.size()));
    m_clock.start();
    m_timer.start();
}

bool TbxTableWriteWatch::IsWatching() const
{
    return m_timer.isActive();
}

void TbxTableWriteWatch::OnPoll()
{
    const CommProxy *proxy = CommProxy::getInstance();
    size_t pending = 0;
    size_t failed = 0;
    for (const QPointer<TbxRegGroup> &group : m_groups) {
        if (group.isNull()) {
            m_timer.stop();
            return;
        }
        switch (proxy->GetLastResult(*group)) {
        case CommProxy::TRANSFER_PENDING:
            ++pending;
            break;
        case CommProxy::TRANSFER_FAILED:
        case CommProxy::TRANSFER_REFUSED:
            ++failed;
            break;
        // Any other result counts as taken by the board.
        default:
            break;
        }
    }
    const size_t total = m_groups.size();
    // Failures wait until nothing is pending. With 2 of 8 groups pending and 1 failed at the
    // deadline, the text names only the 2.
    if (pending > 0) {
        if (m_clock.elapsed() >= DEADLINE_MS)
            Finish(QStringLiteral("Writing the table to the board: no answer for %1 of %2 register groups.")
                       .arg(pending)
                       .arg(total));
        return;
    }
    if (failed > 0)
        Finish(QStringLiteral("Writing the table to the board: %1 of %2 register groups failed (see the log).")
                   .arg(failed)
                   .arg(total));
    else
        Finish(QStringLiteral("Wrote the table to the board: %1 register groups.").arg(total));
}

void TbxTableWriteWatch::Finish(const QString &text)
{
    // Stopped before the callback runs, so IsWatching is already false when the text arrives.
    m_timer.stop();
    m_groups.clear();
    if (m_show)
        m_show(text);
}
