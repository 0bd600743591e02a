/*
 * Ties the register groups named by a layout's MODEL element to data sets and carries out the
 * operations on them. FromXmlElement must succeed first: it resolves the groups, their count and
 * ISO items, the struct path of each group and the save buffers. Cell values are then reached
 * through QueryItem, which builds an item name from group, data set and bind. Insert, delete and
 * sort are made of per-cell copies along these names plus SetIso and SetDataSetCount, while the
 * save slots copy raw bytes of the groups.
 */
#include "ngview/TbxRegUIModelPageNG.h"

#include "ngview/TbxNgDataSetText.h"
#include "ngview/TbxRegControlNG.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "shared/TbxLayoutVocabulary.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/QStringUtils.h"
#include "util/TbxFiniteNumber.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Thresholds a new data set may get.
constexpr double kMinIso = 100.0;
constexpr double kMaxIso = 3276800.0;
constexpr int kMaxDataSets = 32;
const QString kAutoParamNum = QStringLiteral("auto_param_num");

QString Attribute(const tinyxml2::XMLElement &element, const char *name)
{
    const char *value = element.Attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

TbxRegUIModelPageNG::TbxRegUIModelPageNG(TbxRegPageLayoutNG *owner)
    : layout(owner)
    , platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    // The static makes the registration run once, however many models are created.
    static const int registered = qRegisterMetaType<TbxRegUIModelPageNG *>("TbxRegUIModelPageNG*");
    Q_UNUSED(registered)
}

TbxRegUIModelPageNG::~TbxRegUIModelPageNG()
{
    FreeSlots();
}

// The slots own their buffers, one for each group of a multi model.
void TbxRegUIModelPageNG::FreeSlots()
{
    for (std::vector<OrbBuffer<unsigned char> *> &slot : saveSlots) {
        for (OrbBuffer<unsigned char> *buffer : slot)
            delete buffer;
        slot.clear();
    }
}

// On false, error names the reason and the model can be partly filled, so it should be discarded
// and not used.
bool TbxRegUIModelPageNG::FromXmlElement(const tinyxml2::XMLElement &element, QString &error)
{
    if (!element.Name() || std::strcmp(element.Name(), TBX_LAYOUT_MODEL) != 0) {
        error = QStringLiteral("The element <%1> below MODELS is not a MODEL.")
                    .arg(QString::fromUtf8(element.Name() ? element.Name() : ""));
        return false;
    }
    id = Attribute(element, TBX_LAYOUT_ID);
    alias = Attribute(element, TBX_LAYOUT_ALIAS);
    const QString maxText = Attribute(element, TBX_LAYOUT_MAX_DATASET);
    int max = 0;
    if (!TbxFiniteNumber::ReadInt(maxText, 1, kMaxDataSets, max, TbxFiniteNumber::PREFIXED)) {
        error = QStringLiteral("The model '%1' has the MAX_DATASET \"%2\"; it must be 1 to %3.")
                    .arg(id, maxText)
                    .arg(kMaxDataSets);
        return false;
    }
    maxDataSet = qint32(max);

    std::vector<QString> ids;
    QStringUtils::StringSplit(Attribute(element, TBX_LAYOUT_GROUP), QStringLiteral(","), ids);
    const QString paramNumName = layout->QueryParameter(TBX_LAYOUT_PARAM_ITEM_PARAM_NUM);
    const QString isoName = layout->QueryParameter(TBX_LAYOUT_PARAM_ITEM_ISO);
    // For a multi model each group has to supply both items, so paramNumItems[i] and isoItems[i]
    // belong to groups[i]. For other models these lists can be shorter than groups and must not be
    // indexed by group.
    for (const QString &groupId : ids) {
        TbxRegGroup *group = layout->GetGroup(groupId);
        if (!group) {
            error = QStringLiteral("The group '%1' of the model '%2' is not on the page.").arg(groupId, id);
            return false;
        }
        groups.push_back(group);
        TbxRegItem *paramNum = group->QueryItem(paramNumName);
        TbxRegItem *iso = group->QueryItem(isoName);
        if (paramNum)
            paramNumItems.push_back(paramNum);
        if (iso)
            isoItems.push_back(iso);
        // The save slots and the data-set operations take both items at the group's position.
        if (IsMulti() && !paramNum) {
            error = QStringLiteral("The group '%1' of the model '%2' has no data-set count item '%3' (item_ParamNum).")
                        .arg(groupId, id, paramNumName);
            return false;
        }
        if (IsMulti() && !iso) {
            error = QStringLiteral("The group '%1' of the model '%2' has no ISO item '%3' (item_ISO).")
                        .arg(groupId, id, isoName);
            return false;
        }
    }
    if (groups.empty()) {
        error = QStringLiteral("The model '%1' names no GROUP.").arg(id);
        return false;
    }

    for (size_t i = 0; i < groups.size(); ++i) {
        const QString position = QString::number(i);
        // The parameter name is built from the group's position. A multi path keeps a literal "%d"
        // for the data set, which arg leaves alone because it replaces only numbered markers: the
        // value "tab" becomes "tab[%d]".
        if (IsMulti())
            structPaths.push_back(
                QStringLiteral("%1[%d]").arg(layout->QueryParameter(TBX_LAYOUT_PARAM_MULTI_ID.arg(position))));
        else
            structPaths.push_back(layout->QueryParameter(TBX_LAYOUT_PARAM_SINGLE_ID.arg(position)));
    }

    if (IsMulti()) {
        for (TbxRegGroup *group : groups) {
            const quint32 size = group->GetByteSize();
            if (size == 0) {
                error = QStringLiteral("The group '%1' of the model '%2' has no bytes.").arg(group->GetID(), id);
                return false;
            }
            for (std::vector<OrbBuffer<unsigned char> *> &slot : saveSlots) {
                auto *buffer = new OrbBuffer<unsigned char>(size);
                // The buffer goes into the slot before its memory is checked, so FreeSlots also
                // deletes it after a failure.
                slot.push_back(buffer);
                if (!buffer->data) {
                    error = QStringLiteral("The save slots of the model '%1' cannot be allocated.").arg(id);
                    return false;
                }
            }
        }
    }
    return true;
}

QString TbxRegUIModelPageNG::GetDisplayName() const
{
    return alias.isEmpty() ? id : alias;
}

int TbxRegUIModelPageNG::GetDataSetCount() const
{
    // Without a count item the model has exactly one data set.
    if (paramNumItems.empty())
        return 1;
    double largest = 0.0;
    // The groups may disagree, and the largest count wins: 3 and 5 give 5, and 40 with a capacity
    // of 13 gives 13.
    for (const TbxRegItem *item : paramNumItems)
        largest = std::max(largest, item->GetValue(0));
    // A count beyond the capacity (from the board or a file) is shown as the capacity.
    return int(std::min(largest, double(maxDataSet)));
}

void TbxRegUIModelPageNG::SetDataSetCount(int count)
{
    for (TbxRegItem *item : paramNumItems) {
        item->SetValue(count, 0, false);
        item->NotifyChange();
    }
    // Groups after the first can carry a second count item, which is kept equal to the main one.
    for (size_t i = 1; i < groups.size(); ++i) {
        if (TbxRegItem *item = groups[i]->QueryItem(kAutoParamNum)) {
            item->SetValue(count, 0, false);
            item->NotifyChange();
        }
    }
}

double TbxRegUIModelPageNG::GetIso(int dataSet) const
{
    double largest = 0.0;
    if (dataSet < 0)
        return largest;
    // The groups may hold different values and the largest is reported. The result is 0 for a
    // negative data set or a model without ISO items.
    for (const TbxRegItem *item : isoItems)
        largest = std::max(largest, item->GetValue(quint32(dataSet)));
    return largest;
}

void TbxRegUIModelPageNG::SetIso(double value, int dataSet, bool autoWrite, QWidget *sender)
{
    // The calls from insert, delete and sort pass neither a sender nor autoWrite, so they change
    // the value and notify but leave no record.
    const bool record = sender || autoWrite;
    for (TbxRegItem *item : isoItems) {
        // The undo record holds the whole item as it was before this change.
        if (record)
            item->RefeshOldValue();
        item->SetValue(value, dataSet, false);
        if (record)
            item->OnValueChange(autoWrite, sender);
        item->NotifyChange();
    }
}

QString TbxRegUIModelPageNG::GetIsoText(int dataSet) const
{
    if (isoItems.empty())
        return QString();
    // The fixed format keeps large values readable: the default format would turn 3276800 into
    // 3.2768e+06.
    return QString::number(GetIso(dataSet), 'f', 0);
}

QString TbxRegUIModelPageNG::StructPath(int group, int dataSet) const
{
    if (group < 0 || size_t(group) >= structPaths.size())
        return QString();
    if (!IsMulti())
        return structPaths[size_t(group)];
    // For data set 2, "tab[%d]" becomes "tab[2]". The stored path is copied first and so keeps its
    // marker.
    return QString(structPaths[size_t(group)]).replace(QLatin1String("%d"), QString::number(dataSet));
}

TbxRegItem *TbxRegUIModelPageNG::QueryItem(int group, const QString &bind, int dataSet) const
{
    if (group < 0 || size_t(group) >= structPaths.size() || size_t(group) >= groups.size())
        return nullptr;
    // With the path "tab[2]" and the bind "gain" the group is asked for "tab[2].gain". A model
    // that is not multi ignores the data set.
    return groups[size_t(group)]->QueryItem(QStringLiteral("%1.%2").arg(StructPath(group, dataSet), bind));
}

void TbxRegUIModelPageNG::SetCurrentDataSet(int dataSet)
{
    // With a capacity of 4, 7 becomes 3 and -1 becomes 0. Only the number changes here; the page
    // has to be bound again to show the other set.
    curDataSet = std::max(0, std::min(dataSet, maxDataSet - 1));
}

void TbxRegUIModelPageNG::ReadGroups()
{
    for (TbxRegGroup *group : groups)
        group->ReadGroup(true);
}

void TbxRegUIModelPageNG::WriteGroups()
{
    for (TbxRegGroup *group : groups)
        group->WriteGroupWhenFree();
}

std::vector<const TbxRegControlNG *> TbxRegUIModelPageNG::ValueCells() const
{
    // Two cells over the same element move it once.
    std::vector<const TbxRegControlNG *> cells;
    for (const TbxRegControlNG *cell : layout->controls) {
        if (cell->type == TBX_NG_CONTROL_LABEL)
            continue;
        // Dropping duplicates matters most to SwapDataSets, where a second swap of the same
        // element would undo the first.
        const bool known = std::any_of(cells.begin(), cells.end(), [cell](const TbxRegControlNG *other) {
            return other->group == cell->group && other->bind == cell->bind && other->index == cell->index;
        });
        if (!known)
            cells.push_back(cell);
    }
    return cells;
}

// Copies the values and leaves the source as it is. Only elements that have a cell in the layout
// are carried over, and the ISO value is the caller's task.
void TbxRegUIModelPageNG::MoveDataSet(int from, int to)
{
    for (const TbxRegControlNG *cell : ValueCells()) {
        const TbxRegItem *source = QueryItem(cell->group, cell->bind, from);
        TbxRegItem *target = QueryItem(cell->group, cell->bind, to);
        if (source && target)
            target->SetValue(source->GetValue(cell->index), int(cell->index), false);
    }
}

void TbxRegUIModelPageNG::SwapDataSets(int a, int b)
{
    // Both values are read before either is written, since the first SetIso overwrites one of
    // them.
    const double isoA = GetIso(a);
    const double isoB = GetIso(b);
    SetIso(isoB, a, false, nullptr);
    SetIso(isoA, b, false, nullptr);
    for (const TbxRegControlNG *cell : ValueCells()) {
        TbxRegItem *first = QueryItem(cell->group, cell->bind, a);
        TbxRegItem *second = QueryItem(cell->group, cell->bind, b);
        if (!first || !second)
            continue;
        const double value = first->GetValue(cell->index);
        first->SetValue(second->GetValue(cell->index), int(cell->index), false);
        second->SetValue(value, int(cell->index), false);
    }
}

// Puts a copy of dataSet behind it, at dataSet + 1, and raises the count. The caller must make
// sure that the count is below maxDataSet, because the old last set moves up by one.
void TbxRegUIModelPageNG::InsertDataSet(int dataSet)
{
    const int count = GetDataSetCount();
    // Running from the top down keeps a set from being overwritten before it has been copied.
    for (int i = count - 1; i >= dataSet; --i) {
        if (i == -1) {
            // No data set yet: the first one comes from the layout's other model.
            TbxRegUIModelPageNG *other = layout->GetOtherModel(this);
            // Without another model the method ends here and the count stays as it was.
            if (!other)
                return;
            SetIso(kMinIso, 0, false, nullptr);
            for (const TbxRegControlNG *cell : layout->controls) {
                if (cell->type == TBX_NG_CONTROL_LABEL)
                    continue;
                // The -1 has no effect when the other model is not multi, as its path contains no
                // data set.
                TbxRegItem *source = other->QueryItem(cell->group, cell->bind, -1);
                TbxRegItem *target = QueryItem(cell->group, cell->bind, 0);
                if (source && target)
                    target->SetValue(source->GetValue(cell->index), int(cell->index), false);
            }
            break;
        }
        double iso = kMinIso;
        if (!isoItems.empty()) {
            iso = GetIso(i);
            // Only the new set gets the doubled value. Inserting at 1 into 100, 200, 400 first
            // copies 400 to set 3, then writes 200 * 2 to set 2, which leaves 100, 200, 400, 400.
            if (i == dataSet)
                iso *= 2.0;
            iso = std::max(kMinIso, std::min(iso, kMaxIso));
        }
        SetIso(iso, i + 1, false, nullptr);
        MoveDataSet(i, i + 1);
    }
    SetDataSetCount(count + 1);
}

void TbxRegUIModelPageNG::DeleteDataSet(int dataSet)
{
    const int count = GetDataSetCount();
    // Copies downwards in rising order, so each set is read before it is overwritten. With four
    // sets and dataSet 1, set 2 goes to 1 and set 3 to 2. Set 3 keeps its old values but lies
    // beyond the new count, and deleting the last set only lowers the count.
    for (int i = dataSet; i >= 0 && i < count - 1; ++i) {
        SetIso(GetIso(i + 1), i, false, nullptr);
        MoveDataSet(i + 1, i);
    }
    SetDataSetCount(count - 1);
}

// Sorts by rising ISO with swaps of neighbours, and order, if given, goes through the same swaps.
// It needs at least one entry for each data set.
void TbxRegUIModelPageNG::Sort(std::vector<int> *order)
{
    if (isoItems.empty())
        return;
    const int count = GetDataSetCount();
    for (int i = 0; i + 1 < count; ++i) {
        for (int b = count - 1; b > i; --b) {
            // The strict comparison leaves sets with equal ISO in their order.
            if (GetIso(b - 1) > GetIso(b)) {
                SwapDataSets(b - 1, b);
                if (order)
                    std::swap((*order)[size_t(b - 1)], (*order)[size_t(b)]);
            }
        }
    }
}

void TbxRegUIModelPageNG::SortByIso()
{
    Sort(nullptr);
}

// Sorts and then records the change for each item that differs, and returns the new position of
// the data set that stood at follow. With 400, 100, 200 the order ends as 1, 2, 0, so follow 0
// gives 2.
int TbxRegUIModelPageNG::SortByIsoRecorded(QWidget *recordAs, int follow)
{
    std::vector<int> order(size_t(std::max(GetDataSetCount(), 0)));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The values have to be taken before the sort, as the swaps do not refresh the old values of
    // the items.
    std::vector<std::pair<TbxRegItem *, std::vector<double>>> before;
    for (TbxRegGroup *group : groups) {
        for (TbxRegItem *item : group->GetItems()) {
            std::vector<double> values(item->GetElementCount());
            for (quint32 e = 0; e < item->GetElementCount(); ++e)
                values[e] = item->GetValue(e);
            before.emplace_back(item, std::move(values));
        }
    }
    Sort(&order);
    for (auto &entry : before) {
        TbxRegItem *item = entry.first;
        bool changed = false;
        for (quint32 e = 0; e < item->GetElementCount(); ++e)
            changed = changed || item->GetValue(e) != entry.second[e];
        if (!changed)
            continue;
        // All elements are restored as old values, not just the changed ones, because the record
        // covers the whole item.
        for (quint32 e = 0; e < item->GetElementCount(); ++e)
            item->SetOldValue(entry.second[e], e);
        item->OnValueChange(false, recordAs);
    }
    const auto found = std::find(order.begin(), order.end(), follow);
    // A follow that is not a data set is returned unchanged.
    return found == order.end() ? follow : int(found - order.begin());
}

void TbxRegUIModelPageNG::CopyDataSetFrom(TbxRegUIModelPageNG *source, int dataSet)
{
    // The target must have a capacity of one data set, and the source needs a partner at the same
    // position for each target group.
    if (!source || maxDataSet != 1 || groups.empty() || source->groups.size() < groups.size() || dataSet < 0)
        return;
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::vector<TbxRegItem *> &targets = groups[i]->GetItems();
        const std::vector<TbxRegItem *> &sources = source->groups[i]->GetItems();
        const size_t d = targets.size();
        // Items are paired by position: a source group has two leading items and then d items for
        // each data set. With d = 10 and dataSet 2, items 22 to 31 are read and 32 must exist.
        // Changing the item order in the groups would break this pairing.
        if (sources.size() >= d * size_t(dataSet + 1) + 2) {
            for (size_t j = 0; j < d; ++j) {
                const TbxRegItem *from = sources[size_t(dataSet) * d + 2 + j];
                TbxRegItem *to = targets[j];
                // Items of different length are skipped and the target keeps its value.
                if (from->GetElementCount() != to->GetElementCount() || to->GetElementCount() == 0)
                    continue;
                for (quint32 e = 0; e < to->GetElementCount(); ++e)
                    to->SetValue(from->GetValue(e), int(e), false);
            }
        }
        groups[i]->NotifyChange();
    }
}

// Finds the bytes of one data set inside a group's image. Call it only for a multi model, as it
// indexes the count and ISO items by group.
bool TbxRegUIModelPageNG::DataSetBlock(size_t group, int slot, int dataSet, quint32 size, quint32 &offset,
                                       quint32 &block) const
{
    const quint32 head = paramNumItems[group]->GetDataBytes() + isoItems[group]->GetDataBytes();
    if (head > size || saveSlots[slot][group]->count < size)
        return false;
    // The bytes after the head are split evenly and a remainder is left out. Size 1063, head 60
    // and capacity 4 give blocks of 250, so data set 2 starts at 560. With dataSet below
    // maxDataSet the block ends within size.
    block = (size - head) / quint32(maxDataSet);
    offset = head + quint32(dataSet) * block;
    return true;
}

void TbxRegUIModelPageNG::CopySlot(int slot, int dataSet, bool save)
{
    if (slot < 0 || slot > 1)
        return;
    // Without multiple data sets the groups use their own two buffers, and dataSet is ignored.
    if (!IsMulti()) {
        for (TbxRegGroup *group : groups) {
            if (save)
                group->ToBuffer(unsigned(slot));
            else
                group->FromBuffer(unsigned(slot));
        }
        return;
    }
    if (dataSet < 0 || dataSet >= maxDataSet)
        return;
    for (size_t i = 0; i < groups.size() && i < saveSlots[slot].size(); ++i) {
        TbxRegGroup *group = groups[i];
        const quint32 size = group->GetByteSize();
        OrbBuffer<unsigned char> image(size);
        if (size == 0 || !image.data)
            return;
        // The image starts as the group's present bytes, so a load replaces one block and puts the
        // others back unchanged.
        group->ToBuffer(image.data);
        quint32 offset = 0;
        quint32 block = 0;
        if (!DataSetBlock(i, slot, dataSet, size, offset, block))
            return;
        unsigned char *slotData = saveSlots[slot][i]->data + offset;
        if (save) {
            // Only this set's block changes, so one slot can hold saves of several data sets. The
            // count and ISO bytes lie in the head and are neither saved nor loaded.
            std::memcpy(slotData, image.data + offset, block);
        } else {
            std::memcpy(image.data + offset, slotData, block);
            group->FromBuffer(image.data, true);
        }
    }
}

void TbxRegUIModelPageNG::SaveToSlot(int slot, int dataSet)
{
    CopySlot(slot, dataSet, true);
}

void TbxRegUIModelPageNG::LoadFromSlot(int slot, int dataSet)
{
    CopySlot(slot, dataSet, false);
}

bool TbxRegUIModelPageNG::ExportFile(const QString &path, QString &error, int dataSet, int kind)
{
    return TbxNgDataSetText::Export(*this, path, error, dataSet, kind);
}

bool TbxRegUIModelPageNG::ImportFile(const QString &path, QString &error, int dataSet)
{
    return TbxNgDataSetText::Import(*this, path, error, dataSet);
}
