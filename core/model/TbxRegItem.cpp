/*
 * Holds the current and the previous values of one register or structure member and converts them
 * to and from byte images and text, limiting them to the bounds of the definition. FromXmlDef has
 * to run first: it finds the kind of definition and sizes both value lists, which the other
 * methods then index. All writes to those lists happen under one lock shared by all items, and
 * signals are emitted after it is released. A user's change runs from OnValueChange through the
 * links and the optional board write to the modify recorder, while UpdateRange derives the bounds
 * from the values of other items.
 */
#include "model/TbxRegItem.h"

#include "model/CommProxy.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"
#include "util/ConvertUtils.h"
#include "util/TbxLogger.h"
#include "xml/TbxBitCodec.h"
#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlLeafDef.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlStructMemberDef.h"
#include "util/TbxFiniteNumber.h"

#include <QMetaType>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

using namespace TbxComm;

namespace {

// Guards the value lists and raw words of every item and the bound changes made through items:
// the communication worker decodes into items while the GUI thread reads and edits them.
std::mutex &ValueLock()
{
    // This mutex is not recursive. Code that holds it must call the methods ending in Locked;
    // GetValue, SetValue or CheckValue would lock it a second time on the same thread.
    static std::mutex lock;
    return lock;
}

using ValueGuard = std::lock_guard<std::mutex>;

// Items whose range update is running on this thread (a dependency met again is not followed).
thread_local std::set<const TbxRegItem *> t_rangeUpdates;

quint64 NextChangeSequence()
{
    // One counter serves all items, so changes of different items can be put in order;
    // TbxRegGroup::ToBuffer relies on that for shared bytes. The first number handed out is 1.
    static std::atomic<quint64> sequence{0};
    return ++sequence;
}

const QStringList &EmptyTitles()
{
    // GetTitles returns a reference, so the empty list must outlive the call.
    static const QStringList empty;
    return empty;
}

// Counts dimensions from the innermost outwards and takes a missing outer one as 1. Counts of {4,
// 8} give 8 for fromEnd 1 (columns), 4 for 2 (rows) and 1 for 3.
quint32 Dimension(const std::vector<quint32> &counts, size_t fromEnd)
{
    return counts.size() >= fromEnd ? counts[counts.size() - fromEnd] : 1u;
}

void RegisterMetaTypes()
{
    // Queued connections need the registered type to carry the item pointer as an argument. The
    // static makes the registration run once, however many items are built.
    static const int id = qRegisterMetaType<TbxRegItem *>("TbxRegItem*");
    Q_UNUSED(id);
}

} // namespace

TbxRegItem::TbxRegItem(TbxRegGroup &group, const QString &name, const QString &displayName, quint32 byteOffset)
    : m_displayName(displayName)
    , m_name(name)
    , m_group(&group)
    , m_byteOffset(byteOffset)
{
    RegisterMetaTypes();
}

TbxRegItem::TbxRegItem()
{
    RegisterMetaTypes();
}

TbxRegItem::~TbxRegItem() = default;

const QStringList &TbxRegItem::GetTitles(int list) const
{
    return (list >= 0 && list < 3) ? m_titles[list] : EmptyTitles();
}

void TbxRegItem::SetPosition(long row, long column)
{
    m_row = row;
    m_column = column;
}

// ---------------------------------------------------------------------------
// Definition accessors
// ---------------------------------------------------------------------------

quint32 TbxRegItem::GetAddress() const
{
    return m_reg ? m_reg->GetAddress() : 0;
}

QString TbxRegItem::GetAddressStr() const
{
    return m_reg ? m_reg->GetAddressText() : QString();
}

quint32 TbxRegItem::GetLSB() const
{
    return m_reg ? m_reg->GetLSB() : 0;
}

quint32 TbxRegItem::GetMSB() const
{
    return m_reg ? m_reg->GetMSB() : 0;
}

void TbxRegItem::SetLSB(quint32 lsb)
{
    if (m_reg)
        m_reg->SetLSB(lsb);
}

void TbxRegItem::SetMSB(quint32 msb)
{
    if (m_reg)
        m_reg->SetMSB(msb);
}

int TbxRegItem::GetAddressType() const
{
    return m_reg ? m_reg->GetAddressType() : 1;
}

quint64 TbxRegItem::GetAccessFlag() const
{
    return m_leaf ? m_leaf->GetAccessFlag() : 0;
}

TbxDataTypeE TbxRegItem::GetDataType() const
{
    // An enumeration member has no type of its own in the definition, so it is reported as the
    // signed word it is stored as; byte count, sign and limits all follow from this answer.
    if (m_enum)
        return TBX_TYPE_SL;
    return m_leaf ? m_leaf->GetType() : TBX_TYPE_NONE;
}

int TbxRegItem::GetDefaultRadix() const
{
    return m_leaf ? m_leaf->GetRadix() : -1;
}

QString TbxRegItem::GetRange() const
{
    return m_leaf ? m_leaf->GetRangeText() : QString();
}

QString TbxRegItem::GetRangeDepend() const
{
    return m_member ? m_member->GetRangeDepend() : QString();
}

QString TbxRegItem::GetDisplayCalc() const
{
    return m_member ? m_member->GetDisplayCalc() : QString();
}

QString TbxRegItem::GetDisplayReflect() const
{
    return m_member ? m_member->GetDisplayReflect() : QString();
}

QString TbxRegItem::GetAdditional() const
{
    return m_member ? m_member->GetAdditional() : QString();
}

bool TbxRegItem::NeedSwitchDisplay() const
{
    return m_member && m_member->NeedSwitchDisplay();
}

QString TbxRegItem::GetComment() const
{
    return m_def ? m_def->GetComment() : QString();
}

RangeInfo TbxRegItem::GetMinValue(quint32 index) const
{
    return m_leaf ? m_leaf->GetMinValue(index) : RangeInfo();
}

RangeInfo TbxRegItem::GetMaxValue(quint32 index) const
{
    return m_leaf ? m_leaf->GetMaxValue(index) : RangeInfo();
}

void TbxRegItem::SetMinValue(double value, int index)
{
    // A negative index would turn into a huge unsigned one in the cast below.
    if (index < 0)
        return;
    // The bound is stored through the definition, not in the item. Items laid out from the same
    // member, as in an array of structures, point to the same definition. The lock keeps the
    // change apart from a limit check running on another thread.
    ValueGuard lock(ValueLock());
    if (m_leaf)
        m_leaf->SetMinValue(value, quint32(index));
}

void TbxRegItem::SetMaxValue(double value, int index)
{
    if (index < 0)
        return;
    ValueGuard lock(ValueLock());
    if (m_leaf)
        m_leaf->SetMaxValue(value, quint32(index));
}

quint32 TbxRegItem::GetDimNum() const
{
    return m_leaf ? Dimension(m_leaf->GetCounts(), 3) : 1u;
}

quint32 TbxRegItem::GetRowNum() const
{
    return m_leaf ? Dimension(m_leaf->GetCounts(), 2) : 1u;
}

quint32 TbxRegItem::GetColNum() const
{
    return m_leaf ? Dimension(m_leaf->GetCounts(), 1) : 1u;
}

void TbxRegItem::GetSDKCount(quint32 &a, quint32 &b, quint32 &c) const
{
    // Ones are the neutral sizes for the loops of ToStructString; they stay unless the definition
    // gives at least three counts.
    a = b = c = 1;
    if (!m_member)
        return;
    const std::vector<quint32> &sdk = m_member->GetSDKCounts();
    if (sdk.size() > 2) {
        a = sdk[0];
        b = sdk[1];
        c = sdk[2];
    }
}

quint32 TbxRegItem::GetEnumCount() const
{
    if (!m_enum)
        return 0;
    // m_enum is set only if the member exists and refers to an enumeration definition, so neither
    // the pointer nor the cast needs a test here.
    return quint32(static_cast<const TbxXmlEnumDef *>(m_member->GetRefDef())->GetItems().size());
}

QString TbxRegItem::GetEnumString(quint32 index) const
{
    // An item that is no enumeration has a count of 0, so this test turns it away as well.
    if (index >= GetEnumCount())
        return QString();
    return static_cast<const TbxXmlEnumDef *>(m_member->GetRefDef())->GetItems()[index]->GetID();
}

double TbxRegItem::GetEnumValue(quint32 index) const
{
    if (index >= GetEnumCount())
        return 0.0;
    return static_cast<const TbxXmlEnumDef *>(m_member->GetRefDef())->GetItems()[index]->GetValue();
}

quint32 TbxRegItem::GetByteNum() const
{
    return TbxBitCodec::GetByteCount(GetDataType());
}

quint32 TbxRegItem::GetDataBytes() const
{
    return m_count * GetByteNum();
}

bool TbxRegItem::IsSigned() const
{
    switch (GetDataType()) {
    case TBX_TYPE_S8:
    case TBX_TYPE_S16:
    case TBX_TYPE_S32:
    case TBX_TYPE_S64:
    case TBX_TYPE_SL:
    case TBX_TYPE_FLOAT:
    case TBX_TYPE_DOUBLE:
        return true;
    default:
        return false;
    }
}

bool TbxRegItem::IsOneBitBool() const
{
    return TbxBitCodec::IsOneBitBool(Placement());
}

int TbxRegItem::GetRadix() const
{
    const int groupRadix = m_group ? m_group->GetRadix() : -1;
    // A radix set on the group overrides the item's own; -1 means that the group has none.
    return groupRadix != -1 ? groupRadix : GetDefaultRadix();
}

double TbxRegItem::GetValue(quint32 index) const
{
    ValueGuard lock(ValueLock());
    return index < m_values.size() ? m_values[index] : 0.0;
}

double TbxRegItem::GetOldValue(quint32 index) const
{
    ValueGuard lock(ValueLock());
    return index < m_oldValues.size() ? m_oldValues[index] : 0.0;
}

quint32 TbxRegItem::GetValueNum() const
{
    // The lists are sized once by FromXmlDef and never resized afterwards.
    return quint32(m_values.size());
}

quint32 TbxRegItem::GetRegRawValue() const
{
    ValueGuard lock(ValueLock());
    return m_rawWord;
}

QString TbxRegItem::GetPath() const
{
    const TbxRegPage *page = m_group ? m_group->GetPage() : nullptr;
    return QStringLiteral("%1 / %2 / %3")
        .arg(page ? page->GetID() : QString(), m_group ? m_group->GetID() : QString(), m_name);
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

void TbxRegItem::CheckValue(double &value, quint32 index) const
{
    ValueGuard lock(ValueLock());
    CheckValueLocked(value, index);
}

void TbxRegItem::CheckValueLocked(double &value, quint32 index) const
{
    // The bound getters take no lock themselves, which is why they can be called while the caller
    // holds it.
    value = TbxXmlLeafDef::LimitToBounds(value, GetDataType(), IsOneBitBool(), GetMinValue(index), GetMaxValue(index));
}

void TbxRegItem::SetValue(double value, int index, bool keepOld)
{
    ValueGuard lock(ValueLock());
    if (index < 0 || size_t(index) >= m_values.size())
        return;
    // String elements are stored as given, without limits.
    if (GetDataType() != TBX_TYPE_STRING)
        CheckValueLocked(value, quint32(index));
    // With keepOld false the earlier old value survives; UpdateRange and FromValueString use that,
    // so their corrections do not replace it.
    if (keepOld)
        m_oldValues[index] = m_values[index];
    m_values[index] = value;
    // Marks this item as the latest change, which decides whose bytes win in a union.
    m_changeSequence = NextChangeSequence();
}

void TbxRegItem::SetOldValue(double value, quint32 index)
{
    ValueGuard lock(ValueLock());
    if (index >= m_oldValues.size())
        return;
    CheckValueLocked(value, index);
    m_oldValues[index] = value;
}

void TbxRegItem::RefeshOldValue()
{
    ValueGuard lock(ValueLock());
    m_oldValues = m_values;
}

// The array must hold at least GetValueNum values, since no length is passed. The values are
// stored as they come, without a limit check. A null pointer changes nothing but still sends the
// notification.
void TbxRegItem::FromRecord(const double *values)
{
    if (values) {
        ValueGuard lock(ValueLock());
        for (size_t i = 0; i < m_values.size(); ++i) {
            m_oldValues[i] = m_values[i];
            m_values[i] = values[i];
        }
        m_changeSequence = NextChangeSequence();
    }
    NotifyChange();
}

void TbxRegItem::NotifyChange()
{
    // Both forms of the signal go out for each change, so a receiver can connect to the one with
    // or without the item.
    emit ItemChangeNotify();
    emit ItemChangeNotify(this);
}

// ---------------------------------------------------------------------------
// Byte images
// ---------------------------------------------------------------------------

RegData TbxRegItem::Placement() const
{
    RegData placement;
    if (m_enum) {
        // Enumerations are stored as signed 32-bit words.
        placement.type = TBX_TYPE_SL;
        placement.lsb = 0;
        placement.msb = 31;
    } else if (m_leaf) {
        placement = m_leaf->GetPlacement();
    }
    return placement;
}

// Stands in for the size when a caller gives none, so the caller's image must really be this long.
// An item at offset 8 with three 4-byte elements ends at 20; in a group of 32 bytes the result is
// 32, without a group it is 20.
size_t TbxRegItem::ImpliedImageSize() const
{
    const size_t own = size_t(m_byteOffset) + GetDataBytes();
    const size_t groupSize = m_group ? m_group->GetByteSize() : 0;
    return std::max(own, groupSize);
}

bool TbxRegItem::ToBytes(unsigned char *image)
{
    return ToBytes(image, ImpliedImageSize());
}

// Stops at the first element that does not fit or cannot be encoded; elements before it have
// already been written to the image by then.
bool TbxRegItem::ToBytes(unsigned char *image, size_t size)
{
    if (!m_leaf)
        return false;
    const RegData placement = Placement();
    const size_t elementSize = GetByteNum();
    ValueGuard lock(ValueLock());
    for (size_t i = 0; i < m_values.size(); ++i) {
        // Elements are packed without gaps: at byte offset 8 with 2-byte elements, element 3
        // starts at 14 and needs an image of at least 16 bytes.
        const size_t offset = size_t(m_byteOffset) + i * elementSize;
        if (!image || offset + elementSize > size)
            return false;
        if (!TbxBitCodec::SetValToBuffer(m_values[i], placement, image + offset, size - offset))
            return false;
    }
    return true;
}

// The caller must hold the value lock, because the number of elements is read from m_values. The
// results are gathered in a local list and moved out at the end, so values is untouched on
// failure.
bool TbxRegItem::DecodeLocked(const unsigned char *image, size_t size, const RegData &placement, size_t elementSize,
                              std::vector<double> &values) const
{
    if (!image)
        return false;
    std::vector<double> decoded(m_values.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        const size_t offset = size_t(m_byteOffset) + i * elementSize;
        if (offset + elementSize > size
            || !TbxBitCodec::GetValFromBuffer(decoded[i], placement.type, image + offset, size - offset, placement.lsb,
                                              placement.msb))
            return false;
    }
    values = std::move(decoded);
    return true;
}

// Decodes like FromBytes but leaves the item as it is, and the results are not limited to the
// bounds.
bool TbxRegItem::DecodeBytes(const unsigned char *image, size_t size, std::vector<double> &values) const
{
    if (!m_leaf)
        return false;
    const RegData placement = Placement();
    const size_t elementSize = GetByteNum();
    ValueGuard lock(ValueLock());
    return DecodeLocked(image, size, placement, elementSize, values);
}

bool TbxRegItem::FromBytes(const unsigned char *image, bool notify)
{
    return FromBytes(image, ImpliedImageSize(), notify);
}

bool TbxRegItem::FromBytes(const unsigned char *image, size_t size, bool notify)
{
    if (!m_leaf)
        return false;
    const RegData placement = Placement();
    const size_t elementSize = GetByteNum();
    {
        ValueGuard lock(ValueLock());
        // Every element is decoded before any is taken: an image that fails changes nothing.
        std::vector<double> decoded;
        if (!DecodeLocked(image, size, placement, elementSize, decoded))
            return false;
        // The raw word keeps the bits as they were read, while the values below are limited. It is
        // taken after the decoding succeeded, so it stays in step with them.
        if (m_reg)
            m_rawWord = m_byteOffset < size ? TbxBitCodec::ReadWord32(image + m_byteOffset, size - m_byteOffset) : 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            m_oldValues[i] = m_values[i];
            m_values[i] = decoded[i];
            // Bounds apply to decoded values too, so a value held here can differ from the one in
            // the image.
            CheckValueLocked(m_values[i], quint32(i));
        }
        m_changeSequence = NextChangeSequence();
    }
    // The lock ended with the block above. A directly connected slot may therefore call GetValue,
    // which would otherwise lock the mutex again on this thread.
    if (notify)
        NotifyChange();
    return true;
}

bool TbxRegItem::GetValFromBuffer(double &value, TbxDataTypeE type, const unsigned char *buffer, quint32 lsb,
                                  quint32 msb)
{
    // No size is passed in, so the buffer must have 8 readable bytes for the 64-bit types and 4
    // for all others, even for an 8-bit type.
    const quint32 wide = (type == TBX_TYPE_S64 || type == TBX_TYPE_U64 || type == TBX_TYPE_DOUBLE) ? 8u : 4u;
    return TbxBitCodec::GetValFromBuffer(value, type, buffer, wide, lsb, msb);
}

bool TbxRegItem::SetValToBuffer(double value, const RegData &placement, unsigned char *buffer)
{
    return TbxBitCodec::SetValToBuffer(value, placement, buffer, TbxBitCodec::GetByteCount(placement.type));
}

// ---------------------------------------------------------------------------
// Changes made through the user interface
// ---------------------------------------------------------------------------

void TbxRegItem::OnValueChange(bool autoWrite, QWidget *widget)
{
    TbxDebugManager::getInstance()->TriggerLinks(*this);
    if (autoWrite)
        TriggerAutoWrite();

    SModifyDetail detail;
    {
        ValueGuard lock(ValueLock());
        // An item without values is not recorded, though its links and the write have already been
        // triggered.
        if (m_values.empty() || m_oldValues.empty())
            return;
        // Both arrays are filled under one lock, so they describe the same moment. They outlive
        // this block and reach the recorder through detail.
        detail.newValues = new double[m_count];
        detail.oldValues = new double[m_count];
        for (quint32 i = 0; i < m_count; ++i) {
            detail.newValues[i] = i < m_values.size() ? m_values[i] : 0.0;
            detail.oldValues[i] = i < m_oldValues.size() ? m_oldValues[i] : 0.0;
        }
    }
    detail.widget = widget ? widget : m_ownWidget;
    detail.item = this;
    ModifyRecorder::getInstance()->Record(detail);
}

void TbxRegItem::TriggerAutoWrite()
{
    CommProxy *proxy = CommProxy::getInstance();
    if (!proxy->IsCommReady())
        return;
    // A transfer still pending is waited for as long as it can take; one that outlasts that is
    // cancelled by the wait, and the user's value goes out all the same.
    if (m_member) {
        // A structure is transferred as one image, so changing one member writes the whole group,
        // while a register goes out alone. DoWriteGroup is enough here because readiness was
        // tested above.
        if (m_group) {
            proxy->WaitFinish(*m_group, 100);
            m_group->DoWriteGroup(nullptr);
        }
    } else if (m_reg) {
        proxy->WaitFinish(*this, 100);
        proxy->WriteDataItem(*this);
    }
}

// Computes one bound from a piece of the form "<path>,<factor>,<offset>", optionally ending in
// ",R" to read the board first. Only element 0 of the referenced item counts: with the value 40, a
// factor of 0.5 and an offset of 10 give 30. The result is not touched on failure.
bool TbxRegItem::ResolveReference(const QString &piece, bool readBoard, double &result)
{
    const QStringList parts = piece.split(QLatin1Char(','));
    if (parts.size() < 3)
        return false;
    TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(parts[0]);
    if (!item) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("update range:find item error:%1").arg(parts[0]));
        return false;
    }
    // The factor and the offset of the reference, checked before the board is read for it.
    const TbxFiniteNumber::Field field(QStringLiteral("update range of %1 (%2)").arg(m_name, piece));
    double factor = 0.0;
    double offset = 0.0;
    QString error;
    // The limits admit every finite double. The short circuit stops at the first bad number, so
    // the logged error belongs to that one.
    if (!TbxFiniteNumber::ReadDoubleIn(parts[1], -DBL_MAX, DBL_MAX, field, factor, error)
        || !TbxFiniteNumber::ReadDoubleIn(parts[2], -DBL_MAX, DBL_MAX, field, offset, error)) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, error);
        return false;
    }
    // An "R" in third place would already have failed as an offset, so here it can only be an
    // additional part.
    if (readBoard && parts.last() == QLatin1String("R") && item->GetGroup()) {
        TbxRegGroup &group = *item->GetGroup();
        CommProxy *proxy = CommProxy::getInstance();
        const bool read = proxy->IsCommReady();
        if (read)
            group.ReadGroup(true);
        // A register group reads its registers one by one: wait for the referenced one as well.
        const bool finished = proxy->WaitFinish(group, 1) && proxy->WaitFinish(*item, 1);
        // Done before the result of the wait is tested, so that a read which did not finish in
        // time is held as well.
        if (read)
            group.HoldRangeRead();
        if (!finished)
            return false;
    }
    result = item->GetValue(0) * factor + offset;
    return true;
}

bool TbxRegItem::UpdateRange()
{
    // The values of a group just read for a range dependency are taken as they are.
    return UpdateRange(!(m_group && m_group->IsRangeReadQueued()));
}

bool TbxRegItem::UpdateRangeFromValues()
{
    // Works from the values the items hold now and starts no board read.
    return UpdateRange(false);
}

bool TbxRegItem::UpdateRange(bool readBoard)
{
    // The text holds the lower and the upper reference, separated by a semicolon; further pieces
    // are ignored. With fewer than two there is no dependency to follow, and false is returned
    // without a log entry.
    const QStringList pieces = GetRangeDepend().split(QLatin1Char(';'));
    if (pieces.size() < 2)
        return false;
    // The set belongs to the thread, so an update of the same item on another thread is not taken
    // for a cycle.
    if (t_rangeUpdates.count(this)) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("update range:dependency cycle:%1").arg(m_name));
        return false;
    }
    t_rangeUpdates.insert(this);
    double lower = 0.0;
    double upper = 0.0;
    // Both references are resolved before a bound is changed, so a failure of either leaves the
    // old range whole. If the lower one fails, the upper one is not looked up.
    const bool resolved =
        ResolveReference(pieces[0], readBoard, lower) && ResolveReference(pieces[1], readBoard, upper);
    // Has to come before the return below; an entry left behind would make each later update of
    // this item on this thread look like a cycle.
    t_rangeUpdates.erase(this);
    if (!resolved)
        return false;
    SetMinValue(lower, 0);
    SetMaxValue(upper, 0);
    // Storing the value again runs the limit check against the bounds just set, so this must
    // follow them. GetValue has released the lock by the time SetValue takes it.
    SetValue(GetValue(0), 0, false);
    return true;
}

// ---------------------------------------------------------------------------
// Definition
// ---------------------------------------------------------------------------

bool TbxRegItem::FromXmlDef(TbxXmlDef &def)
{
    m_def = &def;
    m_leaf = dynamic_cast<TbxXmlLeafDef *>(&def);
    m_member = dynamic_cast<TbxXmlStructMemberDef *>(&def);
    m_reg = dynamic_cast<TbxXmlRegDef *>(&def);
    m_enum = false;
    if (!m_leaf)
        return false;
    m_count = m_leaf->GetElementCount();
    double initial = 0.0;
    if (m_member) {
        ResolveTitle(m_member->GetTitle());
        // The constructor received the start of the enclosing structure; with a start of 124 and a
        // member offset of 4 the item lies at 128. The offset is added in place, so a second call
        // on the same item would add it again.
        m_byteOffset += m_member->GetByteOffset();
        // Must be settled before the loop below, because the limit check asks GetDataType, which
        // depends on it.
        m_enum = m_member->GetType() == TBX_TYPE_NONE && dynamic_cast<TbxXmlEnumDef *>(m_member->GetRefDef());
    } else if (m_reg) {
        initial = m_reg->GetValue();
    }
    ValueGuard lock(ValueLock());
    m_values.clear();
    m_oldValues.clear();
    m_values.reserve(m_count);
    m_oldValues.reserve(m_count);
    for (quint32 i = 0; i < m_count; ++i) {
        double value = initial;
        // The starting value, the defined one for a register and 0 for a member, is limited per
        // element, as bounds can differ by index. Current and old values start out equal.
        CheckValueLocked(value, i);
        m_values.push_back(value);
        m_oldValues.push_back(value);
    }
    return true;
}

// Splits the text at the first two semicolons into up to three title lists: "(a,b);(c)" fills list
// 0 with a and b, list 1 with c, and leaves list 2 empty. The result is true in every case.
bool TbxRegItem::ResolveTitle(const QString &text)
{
    if (text.isEmpty())
        return true;
    const int first = text.indexOf(QLatin1Char(';'));
    if (first < 0) {
        ParseTitles(m_titles[0], text);
        return true;
    }
    ParseTitles(m_titles[0], text.left(first));
    const int second = text.indexOf(QLatin1Char(';'), first + 1);
    if (second < 0) {
        ParseTitles(m_titles[1], text.mid(first + 1));
        return true;
    }
    // The length leaves out both semicolons: in "a;bc;d" they stand at 1 and 4, which gives 2
    // characters, "bc".
    ParseTitles(m_titles[1], text.mid(first + 1, second - first - 1));
    ParseTitles(m_titles[2], text.mid(second + 1));
    return true;
}

// Drops everything up to the first "(" and from the next ")" on; either may be absent. Inner empty
// titles are kept, a trailing comma adds none: "Row(a,,b)" gives a, an empty title and b, while
// "a," gives just a. Titles are appended to what the list already holds.
void TbxRegItem::ParseTitles(QStringList &titles, const QString &text)
{
    QString rest = text;
    const int open = rest.indexOf(QLatin1Char('('));
    if (open >= 0)
        rest = rest.mid(open + 1);
    const int close = rest.indexOf(QLatin1Char(')'));
    if (close >= 0)
        rest = rest.left(close);
    while (!rest.isEmpty()) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            titles.append(rest);
            break;
        }
        titles.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
}

// ---------------------------------------------------------------------------
// Value texts
// ---------------------------------------------------------------------------

QString TbxRegItem::FormatValue(double value) const
{
    const TbxDataTypeE type = GetDataType();
    // Floating types are written with six decimals, so finer digits are lost in the text:
    // 0.1234567 becomes 0.123457. Other types are written as whole numbers.
    if (type == TBX_TYPE_FLOAT || type == TBX_TYPE_DOUBLE)
        return QString::asprintf("%f", value);
    return QString::asprintf("%.0f", value);
}

QString TbxRegItem::ToValueString() const
{
    std::vector<double> values;
    {
        ValueGuard lock(ValueLock());
        // Copied so that the lock is not held while the text is built.
        values = m_values;
    }
    QString text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += FormatValue(values[i]);
    }
    return text;
}

bool TbxRegItem::FromValueString(const QString &text)
{
    std::vector<double> parsed;
    // The whole text is parsed before the first value is stored, so a bad piece leaves the item
    // unchanged and sends no notification. The stored values still pass the limits in SetValue.
    if (!ParseValueString(text, parsed))
        return false;
    for (size_t i = 0; i < parsed.size(); ++i)
        SetValue(parsed[i], int(i), false);
    NotifyChange();
    return true;
}

bool TbxRegItem::ParseValueString(const QString &text, std::vector<double> &values) const
{
    std::vector<QString> pieces;
    ConvertUtils::StringToVector(pieces, text, QStringLiteral(","));
    // The text must give one piece for each element; a shorter or longer list is refused, not
    // filled up or cut.
    if (pieces.size() != GetValueNum())
        return false;
    std::vector<double> parsed;
    parsed.reserve(pieces.size());
    for (const QString &piece : pieces) {
        // A NaN or an infinity would pass every range check and reach the board as an arbitrary word.
        double value = 0.0;
        if (piece.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            // Hexadecimal text is read as an unsigned 32-bit word: 0xFFFFFFFF gives 4294967295,
            // not -1.
            quint32 word = 0;
            if (!TbxFiniteNumber::ReadUInt(piece.mid(2), 0, std::numeric_limits<quint32>::max(), word,
                                           TbxFiniteNumber::HEXADECIMAL))
                return false;
            value = double(word);
        } else if (TbxFiniteNumber::ReadDouble(piece, value) != TbxFiniteNumber::NUMBER) {
            return false;
        }
        parsed.push_back(value);
    }
    // The output is replaced only here, once every piece has been read.
    values = std::move(parsed);
    return true;
}

// Builds text in the style of a C initializer. Each dimension of 2 or more gets braces, and a
// comma follows every value and every closing brace. Whole numbers 1 to 4 in a 1 x 2 x 2 layout
// give "{{1,2,},{3,4,},},", and a single 5 gives "5,".
QString TbxRegItem::ToStructString() const
{
    quint32 d0 = 1;
    quint32 d1 = 1;
    quint32 d2 = 1;
    GetSDKCount(d0, d1, d2);
    std::vector<double> values;
    {
        ValueGuard lock(ValueLock());
        values = m_values;
    }
    // The three counts are independent of the number of values held, so positions beyond the list
    // are written as 0.
    auto valueAt = [&values](size_t index) { return index < values.size() ? values[index] : 0.0; };

    QString total;
    for (quint32 i0 = 0; i0 < d0; ++i0) {
        QString block;
        for (quint32 i1 = 0; i1 < d1; ++i1) {
            QString row;
            for (quint32 i2 = 0; i2 < d2; ++i2) {
                // The last dimension runs fastest: with d1 = 2 and d2 = 3, position (1, 0, 2) is
                // index 8. The cast makes the product use the width of size_t.
                const size_t index = (size_t(i0) * d1 + i1) * d2 + i2;
                row += FormatValue(valueAt(index)) + QLatin1Char(',');
            }
            block += d2 >= 2 ? QStringLiteral("{%1},").arg(row) : row;
        }
        total += d1 >= 2 ? QStringLiteral("{%1},").arg(block) : block;
    }
    return d0 >= 2 ? QStringLiteral("{%1},").arg(total) : total;
}
