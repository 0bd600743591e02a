#pragma once

#include "transfer/TbxSpiParam.h"

#include <QtGlobal>

#include <memory>

class CommRequest;
class Communicator;
class QTableWidget;
class QWidget;

namespace TbxSpi {

// One register of the SPI editor's table: its value cell, its value and the two board requests
// (command 134 reads, 135 writes, always a 4-byte value) that read and write it.
class TbxSpiItem
{
public:
    static constexpr unsigned READ_COMMAND = 134;
    static constexpr unsigned WRITE_COMMAND = 135;

    TbxSpiItem(int row, int column, QTableWidget *table);
    ~TbxSpiItem();
    TbxSpiItem(const TbxSpiItem &) = delete;
    TbxSpiItem &operator=(const TbxSpiItem &) = delete;

    // Creates and prepares both requests; false when the write buffer or the communicator is missing.
    bool Init(QWidget *window, quint32 address, quint32 maximum);

    // Sets the parameter block (and for a write the value bytes), marks the cell queued and queues
    // the request; false when the communicator refused it.
    bool Read(const TbxSpiParam &param);
    bool Write(const TbxSpiParam &param);
    void OnReadFinished(bool success);
    void OnWriteFinished(bool success);
    // Clamps the value to the maximum and shows it in the value cell.
    void ShowValue();

    CommRequest *GetReadRequest() const { return m_read.get(); }
    CommRequest *GetWriteRequest() const { return m_write.get(); }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    quint32 GetAddress() const { return m_address; }
    quint32 GetMaximum() const { return m_maximum; }
    quint32 GetValue() const { return m_value; }
    void SetValue(quint32 value) { m_value = value; }
    // True while one of the requests is queued or running.
    bool IsBusy() const;

private:
    void Colour(int red, int green, int blue);
    bool Queue(CommRequest *request, const TbxSpiParam &param);

    quint32 m_address = 0;
    quint32 m_maximum = 0;
    quint32 m_value = 0;
    int m_row = 0;
    int m_column = 0;
    QTableWidget *m_table = nullptr;
    std::unique_ptr<CommRequest> m_read;
    std::unique_ptr<CommRequest> m_write;
    Communicator *m_comm = nullptr;
};

} // namespace TbxSpi
