/*
 * Lays one structure or register group definition out into a flat list of items and moves their
 * values between items, byte images and the board. FromXmlDef chooses the kind and fills the list,
 * recursing through nested structures; the transfer methods later branch on that same choice. A
 * structure travels as one image, a register group item by item. AllocBuffers has to come after
 * FromXmlDef, because the slot size is taken from the definition. The group owns its items and
 * slots and deletes them at the end.
 */
#include "model/TbxRegGroup.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"

#include "boundscheck.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

TbxRegGroup::TbxRegGroup(TbxRegPage &page)
    : m_page(&page)
{
}

TbxRegGroup::~TbxRegGroup()
{
    for (TbxRegItem *item : m_items)
        delete item;
    for (OrbBuffer<unsigned char> *slot : m_slots)
        delete slot;
}

QString TbxRegGroup::GetID() const
{
    return m_def ? m_def->GetID() : QString();
}

QString TbxRegGroup::GetName() const
{
    if (!m_def)
        return QString();
    return m_def->GetAlias().isEmpty() ? m_def->GetID() : m_def->GetAlias();
}

QString TbxRegGroup::GetComment() const
{
    return m_def ? m_def->GetComment() : QString();
}

quint32 TbxRegGroup::GetByteSize() const
{
    // At most one of the two definition pointers is set; before FromXmlDef neither is, and the
    // size is 0.
    if (m_struct)
        return m_struct->GetSize();
    return m_regGroup ? m_regGroup->GetSize() : 0;
}

bool TbxRegGroup::IsRegGroup() const
{
    return m_regGroup != nullptr;
}

quint32 TbxRegGroup::GetReadAddr() const
{
    return m_struct ? m_struct->GetAddress() : 0;
}

quint32 TbxRegGroup::GetWriteAddr() const
{
    return m_struct ? m_struct->GetWriteAddress() : 0;
}

bool TbxRegGroup::IsReadIngore() const
{
    return m_struct && m_struct->IsReadIngore();
}

bool TbxRegGroup::IsWriteIngore() const
{
    return m_struct && m_struct->IsWriteIngore();
}

int TbxRegGroup::GetRadix() const
{
    if (m_struct)
        return m_struct->GetRadix();
    return m_regGroup ? m_regGroup->GetRadix() : -1;
}

void TbxRegGroup::SetRadix(TbxComm::TbxDataRadixE radix)
{
    if (m_struct)
        m_struct->SetRadix(radix);
    else if (m_regGroup)
        m_regGroup->SetRadix(radix);
}

quint32 TbxRegGroup::GetVisibleItemNum() const
{
    quint32 visible = 0;
    for (const TbxRegItem *item : m_items) {
        if (!(item->GetAccessFlag() & TbxComm::ACCESS_HIDDEN))
            ++visible;
    }
    return visible;
}

TbxRegItem *TbxRegGroup::QueryItem(const QString &name) const
{
    for (TbxRegItem *item : m_items) {
        if (item->GetName() == name)
            return item;
    }
    return nullptr;
}

OrbBuffer<unsigned char> *TbxRegGroup::GetBuffer(unsigned slot) const
{
    return slot < m_slots.size() ? m_slots[slot] : nullptr;
}

void TbxRegGroup::SetSelected(bool selected)
{
    m_selected = selected;
    for (TbxRegItem *item : m_items)
        item->SetSelected(selected);
}

void TbxRegGroup::SetPosition(long row, long column)
{
    m_row = row;
    m_column = column;
}

void TbxRegGroup::NotifyChange()
{
    emit GroupNotifyChange();
}

void TbxRegGroup::SetReadInfo(const unsigned char *data, unsigned size)
{
    if (!data || size == 0)
        return;
    // A buffer that is already large enough is reused, so bytes past size keep what an earlier
    // call left there.
    if (m_readInfo.count < size && !m_readInfo.Alloc(size))
        return;
    memcpy_s(m_readInfo.data, m_readInfo.count, data, size);
}

// ---------------------------------------------------------------------------
// Byte images
// ---------------------------------------------------------------------------

void TbxRegGroup::ToBuffer(unsigned char *image)
{
    ToBuffer(image, GetByteSize());
}

// For a structure the result is 0 because each item already holds its full byte offset and adds it
// itself in ToBytes and FromBytes; returning it here as well would count it twice. Register items
// are built with offset 0, so their place has to come from here.
size_t TbxRegGroup::ImageOffset(const TbxRegItem &item) const
{
    // A register is transferred alone from offset 0; in the group's image (save slots, data files)
    // each register keeps its own bytes, at its place in the group's layout.
    if (!m_regGroup)
        return 0;
    const auto *reg = dynamic_cast<const TbxXmlRegDef *>(item.GetXmlDef());
    return reg ? reg->GetByteOffset() : 0;
}

void TbxRegGroup::ToBuffer(unsigned char *image, size_t size)
{
    if (!image)
        return;
    std::vector<TbxRegItem *> order;
    if (m_sharedBytes) {
        // Of union members sharing bytes, the one changed last wins, as in C.
        order = m_items;
        // Ascending order writes the newest change last, over the bytes of the older ones: of two
        // members with sequences 7 and 12, the bytes of 12 remain. The sort is stable, so equal
        // sequences keep layout order, and it works on a copy, so m_items itself is not reordered.
        std::stable_sort(order.begin(), order.end(), [](const TbxRegItem *a, const TbxRegItem *b) {
            return a->GetChangeSequence() < b->GetChangeSequence();
        });
    }
    for (TbxRegItem *item : m_sharedBytes ? order : m_items) {
        const size_t offset = ImageOffset(*item);
        // The test also keeps the unsigned subtraction from wrapping. An item that starts past the
        // end is left out and the others are still encoded.
        if (offset < size)
            item->ToBytes(image + offset, size - offset);
    }
}

void TbxRegGroup::FromBuffer(const unsigned char *image, bool notify)
{
    FromBuffer(image, GetByteSize(), notify);
}

void TbxRegGroup::FromBuffer(const unsigned char *image, size_t size, bool notify)
{
    if (!image)
        return;
    for (TbxRegItem *item : m_items) {
        const size_t offset = ImageOffset(*item);
        if (offset < size)
            item->FromBytes(image + offset, size - offset, notify);
    }
    // Sent once, after every item has been decoded, so a receiver does not see a half-loaded
    // group.
    if (notify)
        emit GroupNotifyChange();
}

void TbxRegGroup::ToBuffer(unsigned slot)
{
    OrbBuffer<unsigned char> *buffer = GetBuffer(slot);
    if (buffer)
        ToBuffer(buffer->data, buffer->count);
}

void TbxRegGroup::FromBuffer(unsigned slot)
{
    OrbBuffer<unsigned char> *buffer = GetBuffer(slot);
    if (buffer)
        FromBuffer(buffer->data, buffer->count, true);
}

// Each call appends two slots, so slots 0 and 1 come from the first successful call. If the second
// allocation fails, the first slot stays in m_slots and is deleted with the group.
bool TbxRegGroup::AllocBuffers()
{
    const quint32 size = GetByteSize();
    if (size == 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        auto *buffer = new OrbBuffer<unsigned char>();
        if (!buffer->Alloc(size)) {
            delete buffer;
            return false;
        }
        m_slots.push_back(buffer);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Board transfers
// ---------------------------------------------------------------------------

void TbxRegGroup::ReadGroup(bool notify)
{
    if (CommProxy::getInstance()->IsCommReady())
        DoReadGroup(notify);
}

bool TbxRegGroup::WriteGroup(CommRequest *request)
{
    return CommProxy::getInstance()->IsCommReady() && DoWriteGroup(request);
}

// Does not test whether communication is ready; ReadGroup does that before it calls this.
void TbxRegGroup::DoReadGroup(bool notify)
{
    CommProxy *proxy = CommProxy::getInstance();
    if (m_struct) {
        proxy->ReadDataGroup(*this, notify);
    } else if (m_regGroup) {
        for (TbxRegItem *item : m_items)
            proxy->ReadDataItem(*item, true);
    }
}

bool TbxRegGroup::DoWriteGroup(CommRequest *request)
{
    CommProxy *proxy = CommProxy::getInstance();
    if (m_struct)
        return proxy->WriteDataGroup(*this, request);
    if (!m_regGroup)
        return false;
    bool queued = true;
    // The write stands left of && so that every register is tried even after one has failed; the
    // other way round, the short circuit would skip the remaining registers.
    for (TbxRegItem *item : m_items)
        queued = proxy->WriteDataItem(*item) && queued;
    return queued;
}

void TbxRegGroup::WriteGroupWhenFree()
{
    CommProxy *proxy = CommProxy::getInstance();
    if (!proxy->IsCommReady())
        return;
    if (m_struct) {
        proxy->WriteDataGroupWhenFree(*this);
    } else if (m_regGroup) {
        for (TbxRegItem *item : m_items)
            proxy->WriteDataItemWhenFree(*item);
    }
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

bool TbxRegGroup::FromXmlDef(TbxXmlDef &def)
{
    m_def = &def;
    m_struct = dynamic_cast<TbxXmlStructDef *>(&def);
    // Tried only when the definition is no structure, which keeps the two pointers exclusive for
    // all later branches.
    m_regGroup = m_struct ? nullptr : dynamic_cast<TbxXmlRegGroupDef *>(&def);
    if (m_struct) {
        // Covers a union at the top level; unions nested deeper are marked by ResolveMember.
        m_sharedBytes = m_struct->IsUnion();
        return ResolveStructMember(*m_struct, QString(), QString(), 0);
    }
    if (m_regGroup)
        return ResolveRegItem(*m_regGroup);
    return false;
}

// Recurses together with ResolveMember down to the leaves. Names are joined with dots, so prefix
// "a[1]" and member "b" give "a[1].b"; the display path is built alike but prefers aliases. The
// offset is the start of this structure, not of a member.
bool TbxRegGroup::ResolveStructMember(TbxXmlStructDef &structDef, const QString &namePrefix,
                                      const QString &displayPrefix, quint32 byteOffset)
{
    for (TbxXmlStructMemberDef *member : structDef.GetMembers()) {
        QString namePath = namePrefix;
        if (!namePath.isEmpty())
            namePath += QLatin1Char('.');
        namePath += member->GetID();
        QString displayPath = displayPrefix;
        if (!displayPath.isEmpty())
            displayPath += QLatin1Char('.');
        displayPath += member->GetAlias().isEmpty() ? member->GetID() : member->GetAlias();
        if (!ResolveMember(*member, byteOffset, namePath, displayPath))
            return false;
    }
    return true;
}

bool TbxRegGroup::ResolveMember(TbxXmlStructMemberDef &member, quint32 byteOffset, const QString &namePath,
                                const QString &displayPath)
{
    if (auto *nested = dynamic_cast<TbxXmlStructDef *>(member.GetRefDef())) {
        if (nested->IsUnion())
            m_sharedBytes = true;
        // The parameter is a copy, so moving it to the nested structure does not shift the members
        // that follow.
        byteOffset += member.GetByteOffset();
        const quint32 count = member.GetElementCount();
        // An array of exactly one element takes the plain path below, so its members get no "[0]"
        // in their names.
        if (!member.GetCounts().empty() && count != 1)
            return ResolveMembers(namePath, displayPath, count, byteOffset, *nested);
        if (nested->HasDisplayCalc())
            displaySwitch = true;
        return ResolveStructMember(*nested, namePath, displayPath, byteOffset);
    }
    // Gets the offset of the enclosing structure only; the item's FromXmlDef adds the member's own
    // offset.
    auto *item = new TbxRegItem(*this, namePath, displayPath, byteOffset);
    if (!item->FromXmlDef(member)) {
        // The item is not in m_items yet, so the destructor would not delete it. Items added
        // earlier stay in the list.
        delete item;
        return false;
    }
    if (member.NeedSwitchDisplay())
        displaySwitch = true;
    m_items.push_back(item);
    return true;
}

bool TbxRegGroup::ResolveMembers(const QString &namePath, const QString &displayPath, quint32 count,
                                 quint32 byteOffset, TbxXmlStructDef &structDef)
{
    for (quint32 i = 0; i < count; ++i) {
        if (!ResolveStructMember(structDef, QStringLiteral("%1[%2]").arg(namePath, QString::number(i)),
                                 QStringLiteral("%1[%2]").arg(displayPath, QString::number(i)), byteOffset))
            return false;
        // Elements lie one structure size apart: from offset 100 with a size of 12, the third
        // element starts at 124.
        byteOffset += structDef.GetSize();
    }
    if (structDef.HasDisplayCalc())
        displaySwitch = true;
    return true;
}

bool TbxRegGroup::ResolveRegItem(TbxXmlRegGroupDef &groupDef)
{
    for (TbxXmlRegDef *reg : groupDef.GetRegisters()) {
        auto *item = new TbxRegItem(*this, reg->GetID(), reg->GetAlias().isEmpty() ? reg->GetID() : reg->GetAlias(), 0);
        if (!item->FromXmlDef(*reg)) {
            delete item;
            return false;
        }
        m_items.push_back(item);
    }
    return true;
}

void TbxRegGroup::FromSaveData()
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    for (TbxRegItem *item : m_items) {
        const QString text = manager->QuerySaveData(QStringLiteral("%1.%2").arg(GetID(), item->GetName()));
        // An empty text leaves the item's value as it is.
        if (!text.isEmpty())
            item->FromValueString(text);
    }
    emit GroupNotifyChange();
}

void TbxRegGroup::HoldRangeRead()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // This is a count, not a flag, because holds can overlap: after two calls both posted
    // decrements must run before IsRangeReadQueued is false again. Without an application object
    // nothing would run the decrement, hence the return above.
    ++m_rangeReads;
    // Posted after the read's notifications, so it runs once they have been delivered.
    const QPointer<TbxRegGroup> self(this);
    QMetaObject::invokeMethod(
        application,
        [self]() {
            // The pointer becomes null if the group is deleted before the posted call runs.
            if (self)
                --self->m_rangeReads;
        },
        Qt::QueuedConnection);
}
