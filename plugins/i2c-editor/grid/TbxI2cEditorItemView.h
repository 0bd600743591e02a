#pragma once

#include <QHash>
#include <QWidget>

#include <vector>

class QGridLayout;
class QObject;
class QScrollArea;

namespace TbxI2c {

class TbxI2cEditorItem;

// The I2C register grid: the cells eight to a row in a scroll area. The view owns its cells.
class TbxI2cEditorItemView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxI2cEditorItemView(QWidget *parent = nullptr);
    ~TbxI2cEditorItemView() override;

    // The widths given to cells created from now on.
    void SetAddressBytes(int n) { m_addressBytes = n; }
    void SetDataBytes(int n) { m_dataBytes = n; }
    const std::vector<TbxI2cEditorItem *> &GetItems() const { return m_items; }
    void AddItem(quint32 address);
    // Lays the cells out; the list holds at least one cell.
    void UpdateLayout();
    bool IsBusy() const;
    // Removes the layout and deletes every cell (when a layout exists) and empties the list.
    void Clear();
    // Forgets every cell without deleting it: its requests are still held by the communicator.
    void Abandon();
    // The cell that owns request (compared by address only); null when none does.
    TbxI2cEditorItem *ItemByRequest(const QObject *request) const;
    QWidget *Contents() const { return m_contents; }
    QGridLayout *Layout() const { return m_layout; }

private:
    void DeleteItems();
    void ForgetCells();

    std::vector<TbxI2cEditorItem *> m_items;
    QHash<const QObject *, TbxI2cEditorItem *> m_byRequest;
    int m_addressBytes = 1;
    int m_dataBytes = 1;
    QGridLayout *m_layout = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
};

} // namespace TbxI2c
