/*
 * Keeps the registers in one owning vector and two hash indexes that point into it, so that a cell
 * edit or a finished request leads straight to its item. Append fills the vector and both indexes
 * together, and Clear and Abandon empty them together, so an index entry does not outlive its
 * item.
 */
#include "transfer/TbxSpiItemList.h"

#include "transfer/TbxSpiItem.h"

#include "comm/CommRequest.h"

#include <algorithm>

namespace TbxSpi {

namespace {

// Built when the library is loaded, destroyed when it is unloaded.
TbxSpiItemList g_items;

} // namespace

TbxSpiItemList &TbxSpiItemList::Instance() { return g_items; }

TbxSpiItemList::TbxSpiItemList() = default;

TbxSpiItemList::~TbxSpiItemList()
{
    if (IsBusy())
        Abandon();
    else
        Clear();
}

void TbxSpiItemList::Append(std::unique_ptr<TbxSpiItem> item)
{
    TbxSpiItem *raw = item.get();
    m_byCell.insert(qMakePair(raw->GetRow(), raw->GetColumn()), raw);
    // The item must have been through Init by now, because its request pointers are the keys.
    m_byRequest.insert(raw->GetReadRequest(), raw);
    m_byRequest.insert(raw->GetWriteRequest(), raw);
    m_items.push_back(std::move(item));
}

void TbxSpiItemList::Clear()
{
    m_byCell.clear();
    m_byRequest.clear();
    m_items.clear();
}

void TbxSpiItemList::Abandon()
{
    // Releasing gives up ownership without deleting, so the Clear that follows destroys empty
    // pointers.
    for (std::unique_ptr<TbxSpiItem> &item : m_items)
        (void)item.release();
    Clear();
}

TbxSpiItem *TbxSpiItemList::AtCell(int row, int column) const { return m_byCell.value(qMakePair(row, column)); }

TbxSpiItem *TbxSpiItemList::ByRequest(const QObject *request) const { return m_byRequest.value(request); }

bool TbxSpiItemList::IsBusy() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const std::unique_ptr<TbxSpiItem> &item) { return item->IsBusy(); });
}

} // namespace TbxSpi
