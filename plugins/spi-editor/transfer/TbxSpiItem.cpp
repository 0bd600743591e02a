/*
 * Moves one 4-byte register value between a table cell and the board. Init prepares a read and a
 * write request that are reused for later transfers. Queue puts the current device parameters into
 * a request, turns the cell grey and hands the request to the communicator. When the transfer
 * ends, the finish method colours the cell green or red, and a successful read also replaces the
 * value and its text. Init has to succeed first, because it supplies the communicator that Queue
 * uses.
 */
#include "transfer/TbxSpiItem.h"

#include "TbxHexText.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"

#include <QBrush>
#include <QColor>
#include <QTableWidget>
#include <QtEndian>

#include <new>

namespace TbxSpi {

namespace {

constexpr unsigned VALUE_BYTES = 4;

} // namespace

TbxSpiItem::TbxSpiItem(int row, int column, QTableWidget *table)
    : m_row(row), m_column(column), m_table(table)
{
}

TbxSpiItem::~TbxSpiItem() = default;

bool TbxSpiItem::Init(QWidget *window, quint32 address, quint32 maximum)
{
    m_address = address;
    m_maximum = maximum;
    m_read.reset(new (std::nothrow) CommRequest(CommRequest::TYPE_READ, window, false, true));
    m_write.reset(new (std::nothrow) CommRequest(CommRequest::TYPE_WRITE, window, false, true));
    if (!m_read || !m_write)
        return false;
    // The cast goes through quintptr so that a pointer of either 32 or 64 bits widens cleanly to
    // the request's 64-bit data.
    const quint64 self = quint64(reinterpret_cast<quintptr>(this));
    m_read->SetCmdCode(READ_COMMAND);
    m_read->SetValidateLength(VALUE_BYTES);
    m_read->SetAddressType(2);
    m_read->SetAddress(address);
    m_read->SetDescription(QStringLiteral("Read SPI"));
    m_read->SetData(self);
    m_write->SetCmdCode(WRITE_COMMAND);
    m_write->SetSendLength(VALUE_BYTES);
    m_write->SetAddressType(2);
    m_write->SetAddress(address);
    m_write->SetDescription(QStringLiteral("Write SPI"));
    m_write->SetData(self);
    m_comm = Communicator::GetInstance();
    return m_write->GetSendBuffer() != nullptr && m_comm != nullptr;
}

bool TbxSpiItem::Queue(CommRequest *request, const TbxSpiParam &param)
{
    request->SetParameter(0, &param, sizeof(param));
    Colour(224, 224, 224);
    return m_comm->AddRequest(request);
}

bool TbxSpiItem::Read(const TbxSpiParam &param) { return m_read && Queue(m_read.get(), param); }

bool TbxSpiItem::Write(const TbxSpiParam &param)
{
    if (!m_write || !m_write->GetSendBuffer() || m_write->GetSendLength() < VALUE_BYTES)
        return false;
    // Four bytes go out, low byte first, whatever the data width: 0x1234 becomes 34 12 00 00.
    qToLittleEndian<quint32>(m_value, m_write->GetSendBuffer());
    return Queue(m_write.get(), param);
}

void TbxSpiItem::OnReadFinished(bool success)
{
    if (!success) {
        Colour(255, 192, 192);
        return;
    }
    Colour(192, 255, 192);
    OrbBuffer<unsigned char> *package = m_read->GetRecvPackage(0);
    // A reply shorter than four bytes is not decoded, and the value and its text stay as they
    // were.
    if (package && package->data && package->count >= VALUE_BYTES) {
        m_value = qFromLittleEndian<quint32>(package->data);
        ShowValue();
    }
}

void TbxSpiItem::OnWriteFinished(bool success)
{
    if (success)
        Colour(192, 255, 192);
    else
        Colour(255, 192, 192);
}

void TbxSpiItem::ShowValue()
{
    // The clamp changes the stored value, not just the text: 0x12345 read into a 2-byte cell
    // becomes 0xFFFF, and a later write sends that.
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (QTableWidgetItem *cell = m_table->item(m_row, m_column))
        cell->setText(TbxBusEdit::HexCellText(m_value));
}

bool TbxSpiItem::IsBusy() const
{
    return (m_read && m_read->GetState() != CommRequest::STATE_IDLE)
           || (m_write && m_write->GetState() != CommRequest::STATE_IDLE);
}

void TbxSpiItem::Colour(int red, int green, int blue)
{
    // The cell is looked up at each call because the table owns it and may have deleted it.
    if (QTableWidgetItem *cell = m_table->item(m_row, m_column)) {
        cell->setBackground(QBrush(QColor(red, green, blue), Qt::SolidPattern));
        cell->setForeground(QBrush(Qt::black, Qt::SolidPattern));
    }
}

} // namespace TbxSpi
