/*
 * Turns one link definition into a live rule between table items and applies it when the link
 * fires. FromLink resolves the publisher and subscriber paths to items, either one item or an
 * indexed list per side, translates the condition and action words into codes and refuses a link
 * whose action lacks what it needs. CalConditon then tells whether the condition calls for action,
 * and DoAction or DoAction1 changes item values, each covering its own set of actions. The
 * parameters are reached through a pointer into the link definition, so that definition has to
 * outlive this object. The items are looked up, not owned.
 */
#include "model/TbxRegLink.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "names/TbxNameTables.h"
#include "xml/TbxBitCodec.h"
#include "xml/TbxXmlLink.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A word's position is the code GetCondition returns, so the order has to match the CONDITION_
// constants: "CONDITION_TYPE_LESS_THAN" gives 2.
const char *const kConditionWords[] = {
    "CONDITION_TYPE_ANY",
    "CONDITION_TYPE_CHANGE",
    "CONDITION_TYPE_LESS_THAN",
    "CONDITION_TYPE_LESS_THAN_EQUAL",
    "CONDITION_TYPE_EQUAL",
    "CONDITION_TYPE_GREATE_THAN_EQUAL",
    "CONDITION_TYPE_GREATE_THAN",
};

// As with the conditions, the position is the code: "ACTION_TYPE_HIDE" gives 0 and
// "ACTION_TYPE_ALIGN" gives 10. Inserting a word in the middle shifts all later codes away from
// their ACTION_ constants.
const char *const kActionWords[] = {
    "ACTION_TYPE_HIDE",
    "ACTION_TYPE_RANGE_LESS_THAN",
    "ACTION_TYPE_RANGE_LESS_THAN_EQUAL",
    "ACTION_TYPE_RANGE_GREATE_THAN_EQUAL",
    "ACTION_TYPE_RANGE_GREATE_THAN",
    "ACTION_TYPE_ENABLE",
    "ACTION_TYPE_DISENABLE",
    "ACTION_TYPE_AE_ROUTE",
    "ACTION_TYPE_DP_STATIC_COUNTMAX",
    "ACTION_TYPE_VENCEX_ROI_QP",
    "ACTION_TYPE_ALIGN",
    "ACTION_TYPE_CENTER_COOR",
    "ACTION_TYPE_FPN_FRAMENUM",
    "ACTION_TYPE_FISHEYE_MOUNT_VIEW",
    "ACTION_TYPE_SHADING_LUT_GRIDWIDTH",
    "ACTION_TYPE_VAL_CHANGE_EQUAL",
    "ACTION_TYPE_GREATE_THAN_EQUAL",
    "ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL",
    "ACTION_TYPE_WRITE",
};

const QString kPublisherError = QStringLiteral("Publisher can't be empty or not found.");
const QString kSubscriberError = QStringLiteral("Subscriber can't be empty or not found.");
const QString kParameterError = QStringLiteral("Parameter can't be empty or not found.");
// Its presence in a path marks a list of items. GetLinerNumbers puts the element number in its
// place.
const QString kListMarker = QStringLiteral("[%d]");

bool HoldsValue(const TbxRegItem *item)
{
    return item && item->GetValueNum() > 0;
}

// The value of an item: its first element, 0 when it holds none.
double ValueOf(const TbxRegItem *item)
{
    // A missing item and an empty one both read as 0 here, so actions that must tell them from a
    // real 0 also ask HoldsValue.
    return HoldsValue(item) ? item->GetValue(0) : 0.0;
}

// A value compared with an item's value: against a one-bit BOOL it counts as a flag, so that -1
// and 1 both mean set.
double ComparedWith(const TbxRegItem *item, double value)
{
    // NaN skips the flag conversion and stays NaN, so it still compares unequal to everything.
    return item && item->IsOneBitBool() && !std::isnan(value) ? TbxBitCodec::OneBitBoolValue(value) : value;
}

// Answers null for an index outside the list, which lets the actions cover a bad index and a
// missing item with one test. The sign is checked before the cast, since a negative int would
// become a huge size_t.
TbxRegItem *At(const std::vector<TbxRegItem *> &items, int index)
{
    return (index >= 0 && size_t(index) < items.size()) ? items[size_t(index)] : nullptr;
}

void Notify(TbxRegItem *item)
{
    if (item)
        item->NotifyChange();
}

} // namespace

TbxRegLink::TbxRegLink() = default;

TbxRegLink::~TbxRegLink() = default;

// An absent parameter reads as an empty string, so callers may ask for any index without checking
// the count first.
QString TbxRegLink::Param(int index) const
{
    if (!m_params || index < 0 || size_t(index) >= m_params->size())
        return QString();
    return (*m_params)[size_t(index)];
}

int TbxRegLink::GetParamCount() const
{
    return m_params ? int(m_params->size()) : 0;
}

// The list length is the third of exactly three parameters: with "1", "0", "4" it is 4. Any other
// number of parameters, or a third one that is not an integer, gives 0, which the callers take as
// "no list".
int TbxRegLink::GetListCount() const
{
    int count = 0;
    const bool read = GetParamCount() == 3
                      && TbxFiniteNumber::ReadInt(Param(2), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max(), count);
    return read ? count : 0;
}

// Reads a parameter while the link fires. A failure goes to the log, with the parameter counted
// from 1 (index 0 is "Link parameter 1"), and the calling action then ends without changing
// anything. RealParam fails without logging.
bool TbxRegLink::WholeParam(int index, qint64 min, qint64 max, qint64 &value) const
{
    QString error;
    if (TbxFiniteNumber::ReadWholeIn(Param(index), min, max, {QStringLiteral("Link parameter %1").arg(index + 1)},
                                     value, error))
        return true;
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, error + QLatin1Char('\n'));
    return false;
}

bool TbxRegLink::RealParam(int index, double &value) const
{
    return TbxFiniteNumber::ReadDouble(Param(index), value) == TbxFiniteNumber::NUMBER;
}

// Load-time check only: the number read is dropped and read again when the link fires. The integer
// limits are the same as those the comparing actions pass to WholeParam, so a whole parameter
// accepted here is also in range there.
bool TbxRegLink::CheckNumberParam(const TbxXmlLink &link, int index, bool whole)
{
    const TbxFiniteNumber::Field field(
        QStringLiteral("PARAM %1 of the link %2 -> %3").arg(index + 1).arg(link.GetPublisherPath(), link.GetSubscriberPath()),
        link.GetFile(), link.GetLine());
    QString error;
    double real = 0.0;
    int integer = 0;
    const bool read = whole ? TbxFiniteNumber::ReadIntIn(Param(index), std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(), field, integer, error)
                            : TbxFiniteNumber::ReadDoubleIn(Param(index), -std::numeric_limits<double>::max(),
                                                           std::numeric_limits<double>::max(), field, real, error);
    if (!read)
        m_lastError = error;
    return read;
}

// Has to run before GetListCount is relied on, because that turns an unreadable count into 0 and
// the load would then report a missing item instead of the bad number. It passes when the path has
// no list marker or there are not three parameters.
bool TbxRegLink::CheckListCount(const TbxXmlLink &link, const QString &path)
{
    return GetParamCount() != 3 || !path.contains(kListMarker) || CheckNumberParam(link, 2, true);
}

// Reads m_action and m_subscribers, so both have to be set before the call.
bool TbxRegLink::CheckNumberParams(const TbxXmlLink &link)
{
    // p0, p1 and the list count n of the actions that compare and set values; the actions
    // themselves end quietly without their three parameters.
    if (GetParamCount() != 3)
        return true;
    switch (m_action) {
    case ACTION_VAL_CHANGE_EQUAL:
        return CheckNumberParam(link, 0, true) && CheckNumberParam(link, 1, false) && CheckNumberParam(link, 2, true);
    case ACTION_GREATE_THAN_EQUAL:
        // With a subscriber list an empty p0 chooses the form that copies the publisher's value.
        return ((Param(0).isEmpty() && !m_subscribers.empty()) || CheckNumberParam(link, 0, false))
               && CheckNumberParam(link, 1, false)
               && CheckNumberParam(link, 2, true);
    case ACTION_MXMABW_VAL_CHANGE_EQUAL:
        // The second parameter is not checked because THREEDNRmXmabwValChange does not read it.
        return CheckNumberParam(link, 0, true) && CheckNumberParam(link, 2, true);
    default:
        return true;
    }
}

// Used by the actions that change the subscriber as if a user had edited it: OnValueChange gets
// autoWrite true and no widget, as no editor is the source. Actions that only adjust a value call
// NotifyChange alone, without asking for an automatic write.
void TbxRegLink::Commit(TbxRegItem &item)
{
    item.OnValueChange(true, nullptr);
    item.NotifyChange();
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

TbxRegItem *TbxRegLink::GetLinkerItems(const QString &path)
{
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("publisher(%1) must have value.").arg(QStringLiteral("PATH"));
        return nullptr;
    }
    // Only the first dot separates group from item, so "A.b.c" asks group "A" for item "b.c". A
    // path without a dot, or an unknown group, gives null and leaves m_lastError to the caller.
    const int dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(path.left(dot));
    return group ? group->QueryItem(path.mid(dot + 1)) : nullptr;
}

// Appends to items, so callers clear the list first. The result is true only when exactly the
// expected number was found; a path without the marker yields at most one item and therefore
// succeeds only with a count of 1.
bool TbxRegLink::GetLinerNumbers(std::vector<TbxRegItem *> &items, const QString &path)
{
    const int count = GetListCount();
    if (!path.contains(kListMarker)) {
        if (TbxRegItem *item = GetLinkerItems(path))
            items.push_back(item);
    } else {
        // One missing item already leaves the list short of the count, so the
        // walk ends there: a huge count costs no more than the items that exist.
        for (int i = 0; i < count; ++i) {
            // Each round starts from the untouched path because replace edits in place. The
            // brackets go together with the placeholder: for i = 2, "G.x[%d]" becomes "G.x2".
            QString itemPath = path;
            itemPath.replace(kListMarker, QString::number(i));
            TbxRegItem *item = GetLinkerItems(itemPath);
            if (!item)
                break;
            items.push_back(item);
        }
    }
    return int(items.size()) == count;
}

// The match is exact and case-sensitive. CONDITION_NONE means the word is unknown, which
// FromLinkCondition reports as an error.
quint32 TbxRegLink::GetCondition(const QString &word)
{
    for (quint32 i = 0; i < sizeof(kConditionWords) / sizeof(kConditionWords[0]); ++i) {
        if (word == QLatin1String(kConditionWords[i]))
            return i;
    }
    return CONDITION_NONE;
}

quint32 TbxRegLink::GetAction(const QString &word)
{
    for (quint32 i = 0; i < sizeof(kActionWords) / sizeof(kActionWords[0]); ++i) {
        if (word == QLatin1String(kActionWords[i]))
            return i;
    }
    return ACTION_NONE;
}

// The publisher side goes first because FromLinkCondition ends with CheckNeeds, which looks at
// both sides.
bool TbxRegLink::FromLink(TbxXmlLink &link)
{
    m_params = &link.GetParams();
    if (!FromLinkPublisher(link) || !FromLinkCondition(link))
        return false;
    // This action starts from the middle: a subscriber holding 1920 sets the publisher to 960 at
    // load. Later firings only limit the value, in DoCenterCoorAction.
    if (m_action == ACTION_CENTER_COOR && m_publisher && m_subscriber) {
        m_publisher->SetValue(ValueOf(m_subscriber) / 2, 0, false);
        m_publisher->NotifyChange();
    }
    return true;
}

// Fills either m_publishers or m_publisher, never both, and fails when neither gets an item.
// Actions that work on m_publisher therefore cannot be used with a publisher list; CheckNeeds
// refuses those that require it.
bool TbxRegLink::FromLinkPublisher(TbxXmlLink &link)
{
    m_params = &link.GetParams();
    m_publishers.clear();
    m_publisher = nullptr;
    if (!CheckListCount(link, link.GetPublisherPath()))
        return false;
    // The count decides here, not the marker: a plain path with a count of 1 ends up as the only
    // entry of m_publishers, where the indexed actions look for it.
    if (GetParamCount() == 3 && GetListCount() != 0) {
        if (!GetLinerNumbers(m_publishers, link.GetPublisherPath())) {
            m_lastError = kPublisherError;
            return false;
        }
    } else {
        m_publisher = GetLinkerItems(link.GetPublisherPath());
    }
    if (m_publishers.empty() && !m_publisher) {
        m_lastError = kPublisherError;
        return false;
    }
    return true;
}

// The marker in the path, not the count, selects the list form, so a list of publishers can share
// one plain subscriber. A plain subscriber that is not found is no error yet; CheckNeeds decides
// whether the link can do without it.
bool TbxRegLink::FromLinkCondition(TbxXmlLink &link)
{
    m_params = &link.GetParams();
    const QString &condition = link.GetCondition();
    m_condition = CONDITION_NONE;
    // An empty condition is accepted and leaves CONDITION_NONE, for which CalConditon answers
    // false. Only a word that is present but unknown fails the link.
    if (!condition.isEmpty()) {
        m_condition = GetCondition(condition);
        if (m_condition == CONDITION_NONE) {
            m_lastError = QStringLiteral("Condition not match.");
            return false;
        }
    }

    const QString &subscriberPath = link.GetSubscriberPath();
    m_subscribers.clear();
    m_subscriber = nullptr;
    if (!CheckListCount(link, subscriberPath))
        return false;
    if (subscriberPath.contains(kListMarker)) {
        // The list's length is the third of exactly three parameters.
        if (GetParamCount() != 3 || !GetLinerNumbers(m_subscribers, subscriberPath)) {
            m_lastError = kSubscriberError;
            return false;
        }
    } else {
        m_subscriber = GetLinkerItems(subscriberPath);
    }

    const QString &action = link.GetAction();
    m_action = ACTION_NONE;
    if (!action.isEmpty()) {
        m_action = GetAction(action);
        if (m_action == ACTION_NONE) {
            m_lastError = QStringLiteral("Action not match.");
            return false;
        }
    }
    // Comes last because both checks depend on the condition, the action and the resolved items.
    // CheckNeeds goes first, so a missing item is reported before a bad number.
    return CheckNeeds() && CheckNumberParams(link);
}

bool TbxRegLink::CheckNeeds()
{
    bool needPublisher = false;
    bool needSubscriber = false;
    // The comparing conditions are tested as a range, so their constants have to stay contiguous
    // from CONDITION_LESS_THAN to CONDITION_GREATE_THAN.
    if (m_condition >= CONDITION_LESS_THAN && m_condition <= CONDITION_GREATE_THAN)
        needPublisher = needSubscriber = true;
    switch (m_action) {
    case ACTION_RANGE_LESS_THAN:
    case ACTION_RANGE_LESS_THAN_EQUAL:
    case ACTION_RANGE_GREATE_THAN_EQUAL:
    case ACTION_RANGE_GREATE_THAN:
    case ACTION_AE_ROUTE:
    case ACTION_VENCEX_ROI_QP:
    case ACTION_CENTER_COOR:
    case ACTION_SHADING_LUT_GRIDWIDTH:
        needPublisher = needSubscriber = true;
        break;
    case ACTION_ENABLE:
    case ACTION_DISENABLE:
        needSubscriber = true;
        break;
    case ACTION_DP_STATIC_COUNTMAX:
    case ACTION_ALIGN:
    case ACTION_FPN_FRAMENUM:
        needPublisher = true;
        break;
    case ACTION_FISHEYE_MOUNT_VIEW:
        needSubscriber = true;
        // FishEyeMountViewAction takes its publisher from the list by index, so a single publisher
        // does not serve it.
        if (m_publishers.empty()) {
            m_lastError = kPublisherError;
            return false;
        }
        break;
    case ACTION_GREATE_THAN_EQUAL:
        // A subscriber list takes the place of the single subscriber, which is required only when
        // there is no list.
        needSubscriber = m_subscribers.empty();
        break;
    case ACTION_MXMABW_VAL_CHANGE_EQUAL:
        if (GetParamCount() != 3) {
            m_lastError = kParameterError;
            return false;
        }
        break;
    default:
        break;
    }
    if (needPublisher && !m_publisher) {
        m_lastError = kPublisherError;
        return false;
    }
    if (needSubscriber && !m_subscriber) {
        m_lastError = kSubscriberError;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Firing
// ---------------------------------------------------------------------------

bool TbxRegLink::CalConditon()
{
    // The condition word names the relation the publisher should have to the subscriber, and the
    // result is true when that relation is broken and the action has to act. With
    // CONDITION_LESS_THAN, publisher 10 and subscriber 8 give true, while 5 and 8 give false. Each
    // value is adapted to the other item, so a one-bit flag compares as set or clear.
    const double a = ComparedWith(m_subscriber, ValueOf(m_publisher));
    const double b = ComparedWith(m_publisher, ValueOf(m_subscriber));
    switch (m_condition) {
    case CONDITION_ANY:
    case CONDITION_CHANGE:
        return true;
    case CONDITION_LESS_THAN:
        return a >= b;
    case CONDITION_LESS_THAN_EQUAL:
        return a > b;
    case CONDITION_EQUAL:
        // Unlike the ordered comparisons, which are false with NaN, this form answers true when
        // either value is NaN.
        return !(a == b);
    case CONDITION_GREATE_THAN_EQUAL:
        return a < b;
    case CONDITION_GREATE_THAN:
        return a <= b;
    default:
        return false;
    }
}

// Handles the actions that work on the single publisher and subscriber. An action belonging to
// DoAction1 falls through to the default, and the result is true even when nothing was changed.
bool TbxRegLink::DoAction()
{
    switch (m_action) {
    case ACTION_RANGE_LESS_THAN:
        LessThanAction();
        break;
    case ACTION_RANGE_LESS_THAN_EQUAL:
        LessThanEqualAction();
        break;
    case ACTION_RANGE_GREATE_THAN_EQUAL:
        GrateThanEqualAction();
        break;
    case ACTION_RANGE_GREATE_THAN:
        GrateThanAction();
        break;
    case ACTION_ENABLE:
        EnableAction();
        break;
    case ACTION_DISENABLE:
        DisEnableAction();
        break;
    case ACTION_AE_ROUTE:
        DoAERouteAction();
        break;
    case ACTION_DP_STATIC_COUNTMAX:
        DefectPixelStaticCountMaxAtcion();
        break;
    case ACTION_CENTER_COOR:
        DoCenterCoorAction();
        break;
    default:
        break;
    }
    return true;
}

// The index selects the list element for the fisheye, the two value-comparing and the MXMABW
// actions; the others ignore it and use the single items. As in DoAction, true does not mean that
// a value changed.
bool TbxRegLink::DoAction1(int index)
{
    switch (m_action) {
    case ACTION_VENCEX_ROI_QP:
        VencEXROIAttrQpAtcion();
        break;
    case ACTION_ALIGN:
        VencExROIAttrAlignAtcion();
        break;
    case ACTION_FPN_FRAMENUM:
        FPNCalibrateNumberAtcion();
        break;
    case ACTION_FISHEYE_MOUNT_VIEW:
        FishEyeMountViewAction(index);
        break;
    case ACTION_SHADING_LUT_GRIDWIDTH:
        ShadingLutGridWidthAction();
        break;
    case ACTION_VAL_CHANGE_EQUAL:
        OneValChangeOtherEqual(index);
        break;
    case ACTION_GREATE_THAN_EQUAL:
        OneValChangeOtherGreateThanEqual(index);
        break;
    case ACTION_MXMABW_VAL_CHANGE_EQUAL:
        THREEDNRmXmabwValChange(index);
        break;
    case ACTION_WRITE:
        DoWrite();
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Generic actions. Committing keeps the old values so the undo record holds the state before.
// ---------------------------------------------------------------------------

void TbxRegLink::LessThanAction()
{
    // Only the first elements decide whether to act, but then all elements are replaced by the
    // publisher's value minus 1. Publisher {10, 20} and subscriber {12, 5} give {9, 19}; a
    // subscriber {5, 50} is left alone because 5 is below 10.
    if (!m_publisher || !m_subscriber)
        return;
    const bool neither = !HoldsValue(m_publisher) && !HoldsValue(m_subscriber);
    if (!(ValueOf(m_subscriber) >= ValueOf(m_publisher) || neither))
        return;
    const quint32 count = m_publisher->GetValueNum();
    // The values are copied element by element, so items of different length are left as they are.
    if (count != m_subscriber->GetValueNum())
        return;
    for (quint32 i = 0; i < count; ++i)
        m_subscriber->SetValue(m_publisher->GetValue(i) - 1, int(i), true);
    Commit(*m_subscriber);
}

void TbxRegLink::LessThanEqualAction()
{
    // Equal values already satisfy the rule: with publisher 10 a subscriber of 12 becomes 10, and
    // one of 10 is untouched. The negated comparison also leaves the subscriber alone when either
    // value is NaN.
    if (!m_publisher || !m_subscriber || !(ValueOf(m_subscriber) > ValueOf(m_publisher)))
        return;
    const quint32 count = m_publisher->GetValueNum();
    if (count != m_subscriber->GetValueNum())
        return;
    for (quint32 i = 0; i < count; ++i)
        m_subscriber->SetValue(m_publisher->GetValue(i), int(i), true);
    Commit(*m_subscriber);
}

void TbxRegLink::GrateThanEqualAction()
{
    // The mirror of LessThanEqualAction: with publisher 10 a subscriber of 7 is raised to 10.
    if (!m_publisher || !m_subscriber || !(ValueOf(m_subscriber) < ValueOf(m_publisher)))
        return;
    const quint32 count = m_publisher->GetValueNum();
    if (count != m_subscriber->GetValueNum())
        return;
    for (quint32 i = 0; i < count; ++i)
        m_subscriber->SetValue(m_publisher->GetValue(i), int(i), true);
    Commit(*m_subscriber);
}

void TbxRegLink::GrateThanAction()
{
    // The mirror of LessThanAction: equality also triggers it, and with publisher 10 a subscriber
    // of 10 becomes 11.
    if (!m_publisher || !m_subscriber)
        return;
    const bool neither = !HoldsValue(m_publisher) && !HoldsValue(m_subscriber);
    if (!(ValueOf(m_subscriber) <= ValueOf(m_publisher) || neither))
        return;
    const quint32 count = m_publisher->GetValueNum();
    if (count != m_subscriber->GetValueNum())
        return;
    for (quint32 i = 0; i < count; ++i)
        m_subscriber->SetValue(m_publisher->GetValue(i) + 1, int(i), true);
    Commit(*m_subscriber);
}

void TbxRegLink::EnableAction()
{
    if (!m_subscriber)
        return;
    // The value is set and committed even if it was already 1, so each firing asks for an
    // automatic write.
    m_subscriber->SetValue(1, 0, true);
    Commit(*m_subscriber);
}

void TbxRegLink::DisEnableAction()
{
    if (!m_subscriber)
        return;
    m_subscriber->SetValue(0, 0, true);
    Commit(*m_subscriber);
}

// ---------------------------------------------------------------------------
// Module actions
// ---------------------------------------------------------------------------

void TbxRegLink::DoAERouteAction()
{
    if (!m_publisher || !m_subscriber)
        return;
    // The publisher is a flat array of nodes, and its name tells whether a node takes six or four
    // values.
    const quint32 nodeSize = m_publisher->GetName().contains(QLatin1String("astRouteExNode")) ? 6 : 4;
    const quint32 count = m_publisher->GetValueNum();
    int last = -1;
    // The product is taken in 64 bits so that it cannot wrap for a count near the 32-bit limit.
    // Inside the loop it is below count and fits again.
    for (quint32 node = 0; quint64(node) * nodeSize < count; ++node) {
        // A node whose first value is not 1 counts, and the last such node gives the total
        // written. With four values per node and first values 8, 5, 1, 1 the last is node 1, so
        // the subscriber becomes 2. Unless some node counts, the subscriber keeps its value.
        if (m_publisher->GetValue(node * nodeSize) != 1)
            last = int(node);
    }
    if (last < 0)
        return;
    m_subscriber->SetValue(last + 1, 0, true);
    Commit(*m_subscriber);
}

void TbxRegLink::DefectPixelStaticCountMaxAtcion()
{
    if (!m_publisher)
        return;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    const TbxRegItem *width = manager->QueryItem(TBX_PAGE_PUB_ATTR, QStringLiteral("ISP_PUB_ATTR_S"),
                                                 QStringLiteral("stSnsSize.u32Width"));
    const TbxRegItem *height = manager->QueryItem(TBX_PAGE_PUB_ATTR, QStringLiteral("ISP_PUB_ATTR_S"),
                                                  QStringLiteral("stSnsSize.u32Height"));
    if (!width || !height)
        return;
    // The boundary belongs to the larger limit: 3840 x 2160 is exactly 8294400 and allows 8192,
    // and anything smaller allows 4096.
    const double limit = ValueOf(width) * ValueOf(height) >= 8294400.0 ? 8192.0 : 4096.0;
    m_publisher->SetValue(std::max(0.0, std::min(ValueOf(m_publisher), limit)), 0, false);
    m_publisher->NotifyChange();
}

void TbxRegLink::VencEXROIAttrQpAtcion()
{
    // The limit applies only while the subscriber holds a value other than 0; then a publisher of
    // 60 becomes 51 and one of -3 becomes 0.
    if (!m_publisher || !HoldsValue(m_subscriber) || ValueOf(m_subscriber) == 0)
        return;
    m_publisher->SetValue(std::max(0.0, std::min(ValueOf(m_publisher), 51.0)), 0, false);
    m_publisher->NotifyChange();
}

void TbxRegLink::VencExROIAttrAlignAtcion()
{
    if (GetParamCount() == 0 || !HoldsValue(m_publisher))
        return;
    qint64 align = 0;
    if (!WholeParam(0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), align))
        return;
    const double value = std::trunc(ValueOf(m_publisher));
    // A zero divisor would make fmod return NaN, and an infinite or NaN value has no multiple to
    // move to.
    if (align == 0 || !std::isfinite(value))
        return;
    // In floating point, so that no value of the item overflows an integer.
    const double rest = std::fabs(std::fmod(value, double(align)));
    // Moves toward zero to a multiple of the first parameter: with 16, 1085 has a rest of 13 and
    // becomes 1072, and -1085 becomes -1072.
    if (rest != 0)
        m_publisher->SetValue(value > 0 ? value - rest : value + rest, 0, false);
    m_publisher->NotifyChange();
}

void TbxRegLink::DoCenterCoorAction()
{
    if (!m_publisher)
        return;
    const double a = ValueOf(m_publisher);
    // A positive value is kept below the subscriber: with 1920, 2000 becomes 1919. The outer max
    // keeps the result at 0 when the subscriber is 0. Zero and negative values pass through
    // unchanged.
    const double value = a > 0 ? std::max(0.0, std::min(a, ValueOf(m_subscriber) - 1)) : a;
    m_publisher->SetValue(value, 0, false);
    m_publisher->NotifyChange();
}

void TbxRegLink::FPNCalibrateNumberAtcion()
{
    if (!m_publisher)
        return;
    // Rounds down to a power of two: 20 becomes 16, 8 stays 8, and anything below 1 becomes 0.
    const double value = std::trunc(ValueOf(m_publisher));
    double power = 0.0;
    if (value >= 1) {
        // The exponent gives the power directly; an infinite value takes the largest one.
        int exponent = std::numeric_limits<double>::max_exponent;
        if (std::isfinite(value))
            std::frexp(value, &exponent);
        // frexp returns a fraction from 0.5 up to but not including 1, so the highest power of two
        // in the value is one below its exponent: 20 is 0.625 x 2^5, which gives 2^4 = 16.
        power = std::ldexp(1.0, exponent - 1);
    }
    m_publisher->SetValue(power, 0, false);
    m_publisher->NotifyChange();
}

void TbxRegLink::FishEyeMountViewAction(int index)
{
    TbxRegItem *publisher = At(m_publishers, index);
    if (!publisher || !m_subscriber)
        return;
    // Keeps the shared subscriber in step with the indexed publisher: 0 turns a subscriber of 2
    // into 0, and 1 turns any other value into 2. Other publisher values change nothing, and a
    // pair that already agrees is not committed again.
    const double mount = ValueOf(publisher);
    if ((mount == 0 || !HoldsValue(publisher)) && HoldsValue(m_subscriber) && ValueOf(m_subscriber) == 2) {
        m_subscriber->SetValue(0, 0, true);
        Commit(*m_subscriber);
    } else if (mount == 1 && (!HoldsValue(m_subscriber) || ValueOf(m_subscriber) != 2)) {
        m_subscriber->SetValue(2, 0, true);
        Commit(*m_subscriber);
    }
}

void TbxRegLink::ShadingLutGridWidthAction()
{
    if (!m_publisher)
        return;
    // The item's own maximum is the upper bound unless a quarter of the subscriber exceeds 64; a
    // subscriber of 400 gives 100 and so a bound of 40.
    double bound = m_publisher->GetMaxValue(0).value;
    if (HoldsValue(m_subscriber) && ValueOf(m_subscriber) / 4 > 64)
        bound = ValueOf(m_subscriber) / 4 - 60;
    const quint32 count = m_publisher->GetValueNum();
    for (quint32 i = 0; i < count; ++i) {
        // Each element is cut to a whole number and limited. With a bound of 40, 50.7 becomes 40
        // and 2 becomes 4. The lower limit is applied last, so it wins over a bound below 4.
        const double value = std::max(4.0, std::min(std::trunc(m_publisher->GetValue(i)), std::trunc(bound)));
        m_publisher->SetValue(value, int(i), false);
    }
    m_publisher->NotifyChange();
}

void TbxRegLink::OneValChangeOtherEqual(int index)
{
    if (GetParamCount() != 3 || m_publishers.empty())
        return;
    TbxRegItem *publisher = At(m_publishers, index);
    // A single subscriber is shared by all publishers; otherwise the subscriber with the same
    // index is paired with the publisher.
    TbxRegItem *target = m_subscriber ? m_subscriber : At(m_subscribers, index);
    if (!publisher || !target)
        return;
    double wanted = 0.0;
    qint64 compared = 0;
    if (!RealParam(1, wanted) || !WholeParam(0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), compared))
        return;
    // When the target equals the first parameter, the publisher takes the second. With "1", "0",
    // "4" and index 2, a subscriber element 2 of 1 sets publisher element 2 to 0. A publisher
    // already at the wanted value is skipped, so no change is announced.
    if (ValueOf(target) == ComparedWith(target, double(compared))
        && ValueOf(publisher) != ComparedWith(publisher, wanted)) {
        publisher->SetValue(wanted, 0, false);
        publisher->NotifyChange();
    }
}

void TbxRegLink::OneValChangeOtherGreateThanEqual(int index)
{
    if (GetParamCount() != 3 || m_publishers.empty())
        return;
    TbxRegItem *publisher = At(m_publishers, index);
    if (!publisher)
        return;
    // The table's load refused parameters that are not numbers; an empty p0 has its own form.
    const bool hasP0 = !Param(0).isEmpty();
    double p0 = 0.0;
    double p1 = 0.0;
    if (!RealParam(1, p1) || (hasP0 && !RealParam(0, p0)))
        return;
    if (!m_subscribers.empty()) {
        TbxRegItem *subscriber = At(m_subscribers, index);
        if (!subscriber)
            return;
        // With a first parameter, the publisher is raised to the second one as long as the
        // subscriber differs from the first. For "0", "2", a subscriber of 1 and a publisher of
        // 1.9, the publisher counts as 1 and becomes 2.
        if (hasP0) {
            if (ValueOf(subscriber) != ComparedWith(subscriber, p0)
                && std::trunc(ValueOf(publisher)) < p1) {
                publisher->SetValue(p1, 0, false);
                publisher->NotifyChange();
            }
        } else if (std::trunc(ValueOf(subscriber)) > std::trunc(ValueOf(publisher))) {
            // Here the roles turn round and the subscriber is lowered to the publisher: 9.5
            // against 7.2 becomes 7.
            subscriber->SetValue(std::trunc(ValueOf(publisher)), 0, false);
            subscriber->NotifyChange();
        }
        return;
    }
    // The form for one subscriber shared by all publishers. It has no copying variant, so an empty
    // first parameter changes nothing.
    if (m_subscriber && hasP0 && ValueOf(m_subscriber) != ComparedWith(m_subscriber, p0)
        && std::trunc(ValueOf(publisher)) < p1) {
        publisher->SetValue(p1, 0, false);
        publisher->NotifyChange();
    }
}

bool TbxRegLink::CheckTHREEDNRmXmabwVal(int index) const
{
    if (GetParamCount() != 3)
        return false;
    // Both sides must have the same form: two lists with an entry at index, or two single items.
    // THREEDNRmXmabwValChange relies on this when it uses its items without testing them for null.
    if (GetListCount() != 0)
        return At(m_publishers, index) && At(m_subscribers, index);
    return m_publisher && m_subscriber;
}

void TbxRegLink::THREEDNRmXmabwValChange(int index)
{
    if (!CheckTHREEDNRmXmabwVal(index))
        return;
    const bool list = GetListCount() != 0;
    TbxRegItem *q = list ? At(m_publishers, index) : m_publisher;
    TbxRegItem *r = list ? At(m_subscribers, index) : m_subscriber;
    // An empty item counts as off, the same as 0.
    const bool rOff = !HoldsValue(r) || ValueOf(r) == 0;
    qint64 mode = 0;
    if (!WholeParam(0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), mode))
        return;
    // The first parameter selects the rule. In mode 0 the publisher becomes 4 when the subscriber
    // is 1; the other modes act only while the subscriber is off. Any other number changes
    // nothing.
    switch (mode) {
    case 0:
        if (HoldsValue(r) && ValueOf(r) == 1) {
            q->SetValue(4, 0, false);
            Notify(q);
        }
        break;
    case 1:
    case 2:
        if (rOff) {
            // Limits the publisher to whole numbers from 5 to 9: 12.7 becomes 9, 3 becomes 5, and
            // an empty item starts at 5.
            const double value = HoldsValue(q) ? std::max(5.0, std::min(9.0, std::trunc(ValueOf(q)))) : 5.0;
            q->SetValue(value, 0, false);
            Notify(q);
        }
        break;
    case 3:
        if (rOff) {
            q->SetValue(0, 0, false);
            Notify(q);
        }
        break;
    default:
        break;
    }
}

void TbxRegLink::DoWrite()
{
    if (!m_publisher || !m_publisher->GetGroup())
        return;
    CommProxy *proxy = CommProxy::getInstance();
    TbxRegGroup &group = *m_publisher->GetGroup();
    group.WriteGroupWhenFree();
    // The wait for the publisher's group stands before the loop, so the writes of the other groups
    // are requested only after it returns.
    proxy->WaitFinish(group, 1);
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // For this action the parameters are group names, not numbers. A name without a matching group
    // is skipped.
    for (int i = 0; i < GetParamCount(); ++i) {
        if (TbxRegGroup *other = manager->QueryGroup(Param(i)))
            other->WriteGroupWhenFree();
    }
}
