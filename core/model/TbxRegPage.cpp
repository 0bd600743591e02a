/*
 * Builds a page of live register groups from one table function, then reads or writes these
 * groups, looks up their items and prints their values as C-style initializer text. FromFunction
 * has to run first: it fills the group list that the transfers, lookups and export walk in order,
 * and it keeps the function pointer that the plain getters forward to. Until then those getters
 * give defaults and the lookups find nothing. Reads and writes can pass from page to page through
 * linkedPage, with a per-thread set of active pages stopping loops. The page owns its groups and
 * raw buffers, but not the function, which must outlive it.
 */
#include "model/TbxRegPage.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "xml/TbxXmlFunction.h"

#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace {

const QString kIndentUnit = QStringLiteral("    ");

QString Indentation(int level)
{
    return kIndentUnit.repeated(level > 0 ? level : 0);
}

// Pages whose read or write is running on this thread; a linked page met again is not followed.
thread_local std::set<const TbxRegPage *> t_activePages;

// Marks a page as active for the lifetime of a scope. If A links to B and B back to A, the second
// visit to A finds the mark and returns, so the chain ends instead of recursing forever.
class PageVisit
{
public:
    explicit PageVisit(const TbxRegPage *page)
        : m_page(page)
        , m_first(t_activePages.insert(page).second)
    {
    }
    ~PageVisit()
    {
        // Only the visit that set the mark removes it; otherwise a nested visit would clear it
        // while the outer transfer is still running.
        if (m_first)
            t_activePages.erase(m_page);
    }
    bool IsFirst() const { return m_first; }

private:
    const TbxRegPage *m_page;
    bool m_first;
};

// Lays a value text out over several lines, one per row of a multi-dimensional value.
QString LayOutValue(const QString &text, QString &indent)
{
    // Example: "{{1,2},{3,4},}," breaks after the first brace and indents one step, puts {1,2},
    // and {3,4}, on their own lines, then steps back for the closing brace. The indent is the
    // caller's own string, so a step not taken back carries on into the caller's next line.
    QString out;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text[i];
        out += c;
        if (c == QLatin1Char('{') && i + 1 < length && text[i + 1] == QLatin1Char('{')) {
            indent += kIndentUnit;
            // At least two characters must follow, because the code below looks two ahead; a brace
            // nearer the end is copied without a line break.
            out += QLatin1Char('\n') + indent;
        } else if (c == QLatin1Char('}') && length - i - 1 >= 2) {
            out += text[i + 1];
            if (text[i + 2] == QLatin1Char('}'))
                indent.chop(kIndentUnit.size());
            out += QLatin1Char('\n') + indent;
            // The character after the brace, normally the comma, is already in the output, so skip
            // it.
            ++i;
        }
    }
    return out;
}

const std::vector<QString> &EmptyContents()
{
    // Static because the getter returns a reference, which must stay valid after the call.
    static const std::vector<QString> empty;
    return empty;
}

const std::vector<std::pair<QString, QString>> &EmptyParameters()
{
    static const std::vector<std::pair<QString, QString>> empty;
    return empty;
}

} // namespace

TbxRegPage::TbxRegPage() = default;

TbxRegPage::~TbxRegPage()
{
    for (TbxRegGroup *group : m_groups)
        delete group;
    FreeBuffers();
}

bool TbxRegPage::FromFunction(TbxXmlFunction &function)
{
    // Stored before any group is built, so the getters answer from the function even when loading
    // fails.
    m_function = &function;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    for (const QString &content : function.GetContents()) {
        TbxXmlDef *def = manager->QueryDef(content);
        if (!def) {
            m_lastError = QStringLiteral("cannot find %1").arg(content);
            return false;
        }
        // The group joins the list only once it is parsed and has its buffers. On failure just
        // this one is deleted here; groups added earlier stay and are freed by the destructor.
        auto *group = new TbxRegGroup(*this);
        if (!group->FromXmlDef(*def)) {
            delete group;
            return false;
        }
        // A definition without bytes (a register group without registers, a structure whose bit
        // fields overrun their storage unit) cannot be transferred; the load names it.
        if (!group->AllocBuffers()) {
            m_lastError = group->GetByteSize() == 0 ? QStringLiteral("%1 cannot be laid out").arg(content)
                                                    : QStringLiteral("%1 alloc buffer failed.").arg(content);
            delete group;
            return false;
        }
        m_groups.push_back(group);
    }
    return true;
}

void TbxRegPage::ReadPage(bool alone)
{
    const PageVisit visit(this);
    if (!visit.IsFirst())
        return;
    CommProxy *proxy = CommProxy::getInstance();
    for (TbxRegGroup *group : m_groups) {
        if (group->IsReadIngore())
            continue;
        // Asked again for each group, so when the connection drops midway the remaining groups are
        // skipped.
        if (proxy->IsCommReady())
            group->DoReadGroup(true);
    }
    // The linked page is called with false, so it goes on to its own linked page in turn.
    if (!alone && linkedPage)
        linkedPage->ReadPage(false);
}

void TbxRegPage::WritePage(bool alone)
{
    const PageVisit visit(this);
    if (!visit.IsFirst())
        return;
    for (TbxRegGroup *group : m_groups) {
        if (!group->IsWriteIngore())
            group->WriteGroupWhenFree();
    }
    if (!alone && linkedPage)
        linkedPage->WritePage(false);
}

QString TbxRegPage::GetID() const
{
    return m_function ? m_function->GetID() : QString();
}

int TbxRegPage::GetType() const
{
    return m_function ? m_function->GetType() : TbxXmlFunction::KIND_NONE;
}

QString TbxRegPage::GetModule() const
{
    return m_function ? m_function->GetModule() : QString();
}

int TbxRegPage::GetImage() const
{
    return m_function ? m_function->GetImage() : 1;
}

int TbxRegPage::GetSelectedImage() const
{
    return m_function ? m_function->GetSelectedImage() : 1;
}

const std::vector<QString> &TbxRegPage::GetContents() const
{
    return m_function ? m_function->GetContents() : EmptyContents();
}

const std::vector<std::pair<QString, QString>> &TbxRegPage::GetParameters() const
{
    return m_function ? m_function->GetParameters() : EmptyParameters();
}

QString TbxRegPage::QueryParameter(const QString &key) const
{
    return m_function ? m_function->QueryParameter(key) : QString();
}

bool TbxRegPage::HasExportSturct() const
{
    return m_function && !m_function->GetExportStruts().empty();
}

TbxRegGroup *TbxRegPage::GetGroup(unsigned index) const
{
    return index < m_groups.size() ? m_groups[index] : nullptr;
}

TbxRegGroup *TbxRegPage::GetGroup(QString id) const
{
    return QueryGroup(id);
}

TbxRegGroup *TbxRegPage::QueryGroup(const QString &id) const
{
    for (TbxRegGroup *group : m_groups) {
        if (group->GetID() == id)
            return group;
    }
    return nullptr;
}

TbxRegItem *TbxRegPage::QueryItem(const QString &name) const
{
    // The first match in group order wins. If two groups hold an item of the same name, use the
    // overload that takes a group ID to reach the later one.
    for (TbxRegGroup *group : m_groups) {
        if (TbxRegItem *item = group->QueryItem(name))
            return item;
    }
    return nullptr;
}

TbxRegItem *TbxRegPage::QueryItem(const QString &groupId, const QString &name) const
{
    TbxRegGroup *group = QueryGroup(groupId);
    return group ? group->QueryItem(name) : nullptr;
}

unsigned char *TbxRegPage::GetBuffer(unsigned index) const
{
    return index < m_buffers.size() ? m_buffers[index]->data : nullptr;
}

void TbxRegPage::FromSaveData()
{
    for (TbxRegGroup *group : m_groups)
        group->FromSaveData();
}

void TbxRegPage::FreeBuffers()
{
    for (OrbBuffer<unsigned char> *buffer : m_buffers)
        delete buffer;
    m_buffers.clear();
}

// Replaces all buffers, so pointers obtained earlier from GetBuffer become invalid. A count of 3
// gives indexes 0 to 5; a size of 0 leaves none.
void TbxRegPage::AllocBuffers(unsigned size, unsigned count)
{
    FreeBuffers();
    if (size == 0)
        return;
    for (unsigned i = 0; i < 2 * count; ++i) {
        auto *buffer = new OrbBuffer<unsigned char>();
        if (!buffer->Alloc(size)) {
            delete buffer;
            // Buffers allocated so far are kept; GetBuffer returns null for the indexes that are
            // missing.
            return;
        }
        m_buffers.push_back(buffer);
    }
}

void TbxRegPage::NotifyChange()
{
    emit PageNotifyChange(*this);
}

QString TbxRegPage::Member2Str(const TbxStructMember &member)
{
    QString text;
    int level = 1;
    QString indent = Indentation(level);
    QStringList previous;
    // The type is matched against group IDs; a type without a group adds no text.
    const TbxRegGroup *group = QueryGroup(member.type);
    if (!group)
        return text;
    for (const TbxRegItem *item : group->GetItems()) {
        QStringList path = item->GetName().split(QLatin1Char('.'), Qt::KeepEmptyParts);
        const QString leaf = path.takeLast();
        // Dotted names become nested braces by comparing each path with the previous one. After
        // "a.b.x", the item "a.c.y" shares only "a", so b is closed and c is opened. Items of one
        // sub-structure must therefore be adjacent, or its block is opened twice.
        int shared = 0;
        while (shared < path.size() && shared < previous.size() && path[shared] == previous[shared])
            ++shared;
        // Closes from the innermost level outwards, before any new block is opened.
        for (int i = previous.size() - 1; i >= shared; --i) {
            indent = Indentation(--level);
            text += indent + QStringLiteral("},\n");
        }
        for (int i = shared; i < path.size(); ++i) {
            text += indent + QLatin1Char('.') + path[i] + QStringLiteral(" = {\n");
            indent = Indentation(++level);
        }
        previous = path;
        const QString value = LayOutValue(item->ToStructString(), indent);
        text += indent + QLatin1Char('.') + leaf + QStringLiteral(" = ") + value + QLatin1Char('\n');
    }
    // Closes the blocks the last item left open, back to level 1, the inside of the caller's own
    // braces.
    while (level > 1) {
        indent = Indentation(--level);
        text += indent + QStringLiteral("},\n");
    }
    return text;
}

QString TbxRegPage::Sturct2Str()
{
    QString text;
    if (!m_function)
        return text;
    for (const TbxXmlFunction::ExportStruct &exported : m_function->GetExportStruts()) {
        text += QStringLiteral("// ") + exported.comment + QLatin1Char('\n');
        text += exported.name + QStringLiteral(" = {\n");
        // All types of one export are written into the same pair of braces, one after another.
        for (const QString &type : exported.types)
            text += Member2Str(TbxStructMember{type});
        text += QStringLiteral("};\n");
    }
    // Drops a comma that has only white space between it and a closing brace. The match ends at
    // that brace, so the comma after it can still match, and nested closings are handled in one
    // pass.
    static const QRegularExpression trailingComma(QStringLiteral(",([\\s\\n]*\\})"));
    text.replace(trailingComma, QStringLiteral("\\1"));
    return text;
}
