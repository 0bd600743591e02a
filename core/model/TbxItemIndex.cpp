#include "TbxItemIndex.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QSet>

bool TbxItemIndex::IsAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

namespace {

// Calls visit(page ID, lower-case page ID, group ID, item) for every item a path can reach.
template <typename Visit>
void ForEachReachable(const std::vector<TbxRegPage *> &pages, Visit visit)
{
    const QLatin1Char dot('.');
    QSet<QString> pagesSeen;
    for (TbxRegPage *page : pages) {
        const QString pageId = page->GetID();
        const QString lowerId = pageId.toLower();
        // Only the first page of a case-insensitive ID is ever found; a dot in an ID would
        // split a path elsewhere, so such pages and groups are never found either.
        if (pagesSeen.contains(lowerId))
            continue;
        pagesSeen.insert(lowerId);
        if (pageId.contains(dot))
            continue;
        QSet<QString> groupsSeen;
        for (TbxRegGroup *group : page->GetGroups()) {
            const QString groupId = group->GetID();
            if (groupsSeen.contains(groupId))
                continue;
            groupsSeen.insert(groupId);
            if (groupId.contains(dot))
                continue;
            for (TbxRegItem *item : group->GetItems())
                visit(pageId, lowerId, groupId, item);
        }
    }
}

} // namespace

void TbxItemIndex::Build(const std::vector<TbxRegPage *> &pages)
{
    Clear();
    m_pages = pages;
    m_asciiPages = true;
    for (const TbxRegPage *page : pages)
        m_asciiPages = m_asciiPages && IsAscii(page->GetID());
    if (!m_asciiPages)
        return;
    const QLatin1Char dot('.');
    // One table after the other, so that the entries of the table every look-up reads lie together.
    // The first item of a name is the one found.
    ForEachReachable(pages, [this, dot](const QString &pageId, const QString &, const QString &groupId, TbxRegItem *item) {
        const QString key = pageId + dot + groupId + dot + item->GetName();
        if (!m_exact.contains(key))
            m_exact.insert(key, item);
    });
    ForEachReachable(pages, [this, dot](const QString &, const QString &lowerId, const QString &groupId, TbxRegItem *item) {
        const QString key = lowerId + dot + groupId + dot + item->GetName();
        if (!m_lower.contains(key))
            m_lower.insert(key, item);
    });
}

void TbxItemIndex::Clear()
{
    m_pages.clear();
    m_asciiPages = false;
    m_exact.clear();
    m_lower.clear();
}

bool TbxItemIndex::Covers(const std::vector<TbxRegPage *> &pages) const
{
    return !m_pages.empty() && m_pages.size() == pages.size() && m_pages.front() == pages.front()
           && m_pages.back() == pages.back();
}

bool TbxItemIndex::Find(const QString &path, TbxRegItem *&item) const
{
    item = nullptr;
    if (!m_asciiPages)
        return false;
    const auto exact = m_exact.constFind(path);
    if (exact != m_exact.constEnd()) {
        item = exact.value();
        return true;
    }
    const int first = path.indexOf(QLatin1Char('.'));
    if (first < 0)
        return true;
    const QStringView pageId = QStringView(path).left(first);
    if (!IsAscii(pageId))
        return false;
    item = m_lower.value(pageId.toString().toLower() + path.midRef(first), nullptr);
    return true;
}
