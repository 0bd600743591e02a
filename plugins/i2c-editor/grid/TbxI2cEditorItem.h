#pragma once

#include <QWidget>

#include <memory>

class CommRequest;
class QLabel;
class QLineEdit;

namespace TbxI2c {

// One register cell of the I2C grid: its address, its value in the device's data width and the two
// board requests (command 104 reads, 105 writes) that serve it.
class TbxI2cEditorItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr unsigned READ_COMMAND = 104;
    static constexpr unsigned WRITE_COMMAND = 105;

    explicit TbxI2cEditorItem(QWidget *parent = nullptr);
    ~TbxI2cEditorItem() override;

    // Sets the data width and with it the value mask; the field is not reformatted.
    void SetDataBytes(int n);
    void SetAddress(int addressBytes, quint32 address);
    // Stores the value clamped to the mask and shows it.
    void SetValue(quint32 value);
    quint32 GetAddress() const { return m_address; }
    quint32 GetValue() const { return m_value; }
    CommRequest *GetReadRequest() const { return m_read.get(); }
    CommRequest *GetWriteRequest() const { return m_write.get(); }
    QLabel *AddressLabel() const { return m_label; }
    QLineEdit *ValueField() const { return m_field; }
    // True while one of the requests is queued or running.
    bool IsBusy() const;

public slots:
    // Stores the field's number (hexadecimal when it holds "0x"); a text that is no number within
    // the data width keeps the value, with a message naming the cell's address and the range.
    void on_edVaule_editingFinished();

private:
    std::unique_ptr<CommRequest> m_read;
    std::unique_ptr<CommRequest> m_write;
    QLabel *m_label = nullptr;
    QLineEdit *m_field = nullptr;
    quint32 m_address = 0;
    int m_addressBytes = 1;
    quint32 m_value = 0;
    int m_dataBytes = 1;
    quint32 m_mask = 0;
    QWidget *m_owner = nullptr;
};

} // namespace TbxI2c
