#pragma once

#include <QHash>
#include <QPair>

#include <cstddef>
#include <memory>
#include <vector>

class QObject;

namespace TbxSpi {

class TbxSpiItem;

// The SPI editor's registers in table order, one list per plug-in library. It owns its items;
// an index by value cell and one by request find an item without scanning the list.
class TbxSpiItemList
{
public:
    static TbxSpiItemList &Instance();

    TbxSpiItemList();
    ~TbxSpiItemList();
    TbxSpiItemList(const TbxSpiItemList &) = delete;
    TbxSpiItemList &operator=(const TbxSpiItemList &) = delete;

    void Append(std::unique_ptr<TbxSpiItem> item);
    // Destroys every item with its requests.
    void Clear();
    // Forgets every item without destroying it: its requests are still held by the communicator.
    void Abandon();

    std::size_t Count() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    TbxSpiItem *At(std::size_t index) const { return m_items[index].get(); }
    // The item whose value cell is (row, column); null for any other cell.
    TbxSpiItem *AtCell(int row, int column) const;
    // The item that owns request (compared by address only); null when none does.
    TbxSpiItem *ByRequest(const QObject *request) const;
    // True while a request of some item is queued or running.
    bool IsBusy() const;

private:
    std::vector<std::unique_ptr<TbxSpiItem>> m_items;
    QHash<QPair<int, int>, TbxSpiItem *> m_byCell;
    QHash<const QObject *, TbxSpiItem *> m_byRequest;
};

} // namespace TbxSpi
