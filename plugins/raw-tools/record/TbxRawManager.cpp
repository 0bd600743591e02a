/*
 * Keeps the job list as a vector of owned records whose order is the vector order. Indexes are
 * tested before use, and GetRawInst lends a pointer that ends with its record.
 */
#include "record/TbxRawManager.h"

#include "record/TbxRawFileInst.h"

#include <algorithm>
#include <utility>

namespace RawTools {

namespace {
TbxRawManager g_manager;
}

TbxRawManager::TbxRawManager() = default;

TbxRawManager::~TbxRawManager() { ClearAll(); }

TbxRawManager &TbxRawManager::GetInstance() { return g_manager; }

TbxRawFileInst *TbxRawManager::GetRawInst(int index) const
{
    return index >= 0 && index < GetCount() ? records[size_t(index)].get() : nullptr;
}

void TbxRawManager::AddRawInst(std::unique_ptr<TbxRawFileInst> record)
{
    if (record)
        records.push_back(std::move(record));
}

int TbxRawManager::GetCheckedCount() const
{
    return int(std::count_if(records.begin(), records.end(), [](const auto &r) { return r->checked; }));
}

void TbxRawManager::DeleteRawInst(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // The record is taken out first and destroyed on return, when the list has already closed the
    // gap.
    std::unique_ptr<TbxRawFileInst> removed = std::move(records[size_t(index)]);
    records.erase(records.begin() + index);
}

bool TbxRawManager::MoveUp(int index)
{
    if (index <= 0 || index >= GetCount())
        return false;
    std::swap(records[size_t(index) - 1], records[size_t(index)]);
    return true;
}

bool TbxRawManager::MoveDown(int index)
{
    // An empty list makes the limit -1, so index 0 is refused as well.
    if (index < 0 || index >= GetCount() - 1)
        return false;
    std::swap(records[size_t(index)], records[size_t(index) + 1]);
    return true;
}

void TbxRawManager::ClearAll()
{
    // The records are destroyed while the vector keeps its length; their slots are then null.
    for (auto &record : records)
        record.reset();
    records.clear();
}

} // namespace RawTools
