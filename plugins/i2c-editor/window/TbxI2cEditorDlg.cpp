/*
 * Lets the user edit device registers over I2C through a grid of cells, with one board request per
 * cell and direction. Show turns the start and length fields into cells; Read and Write then
 * freeze the device settings in m_params and hand the cells to m_run, which calls Queue by index.
 * Completions come back through OnTbxCommRWEnd, which finds the cell by its request, while a poll
 * timer decides when the controls return. That timer's id doubles as the transferring flag. Cells
 * own the state a request works on, so the grid is emptied only through ClearGrid.
 */
#include "window/TbxI2cEditorDlg.h"

#include "TbxHexText.h"
#include "grid/TbxI2cEditorItem.h"
#include "grid/TbxI2cEditorItemView.h"
#include "window/TbxI2cEditorForm.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QtEndian>

namespace TbxI2c {

namespace {

// Largest length in bytes that Show accepts, so a length field of 400 (hexadecimal) is the last
// one to pass.
constexpr quint32 SHOW_LIMIT = 1024;

} // namespace

const char *const TbxI2cEditorDlg::DEVICE_ID_FIELD = "Device ID";
const char *const TbxI2cEditorDlg::DEVICE_ADDRESS_FIELD = "Device Address";
const char *const TbxI2cEditorDlg::START_FIELD = "Start";
const char *const TbxI2cEditorDlg::LENGTH_FIELD = "Length";

TbxI2cEditorDlg::TbxI2cEditorDlg(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new TbxI2cEditorForm)
{
    // Must come first: it creates the grid that m_grid points to and sets the plain title that
    // GetDialogTitle receives below.
    m_ui->SetupUi(this);
    m_grid = m_ui->widgetI2CItemView;
    m_comm = Communicator::GetInstance();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
}

TbxI2cEditorDlg::~TbxI2cEditorDlg()
{
    // Done in the destructor body, while the members and child widgets that the run's callback and
    // the completions reach through this still exist.
    m_run.Abandon();
    ClearGrid();
}

void TbxI2cEditorDlg::paintEvent(QPaintEvent *event)
{
    // The title is fed back in at every paint, so GetDialogTitle must accept a title it has
    // already produced and settle on one text. Once the text is unchanged, setWindowTitle has no
    // effect and the paint does not trigger another.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

// The box index picks from {1, 2, 4}: index 1 gives 2 bytes. An empty selection has index -1,
// which the bound turns into 0, hence 1 byte.
int TbxI2cEditorDlg::AddressBytes() const { return m_byteCounts[qBound(0, m_ui->cbAddressByte->currentIndex(), 2)]; }

int TbxI2cEditorDlg::DataBytes() const { return m_byteCounts[qBound(0, m_ui->cbDataBytes->currentIndex(), 2)]; }

bool TbxI2cEditorDlg::CheckHexInput(QLineEdit *edit, const QString &name)
{
    return TbxBusEdit::CheckHexField(edit->text(), name, this);
}

bool TbxI2cEditorDlg::CheckDeviceFields()
{
    return CheckHexInput(m_ui->edDevId, QLatin1String(DEVICE_ID_FIELD))
           && CheckHexInput(m_ui->edDevAddress, QLatin1String(DEVICE_ADDRESS_FIELD));
}

bool TbxI2cEditorDlg::ReadHex(const QString &text, const QString &name, quint32 &value)
{
    // Read as 64 bits signed so the upper limit 0xFFFFFFFF is representable. The caller's value is
    // written only on success.
    qint64 read = 0;
    QString error;
    if (!TbxFiniteNumber::ReadWholeIn(text, 0, UINT32_MAX, TbxFiniteNumber::Field(name), read, error,
                                      TbxFiniteNumber::HEXADECIMAL))
        return ShowError(QStringLiteral("Invalid input: %1").arg(error));
    value = quint32(read);
    return true;
}

// The result is false every time, so a check can show its message and refuse in one return
// statement.
bool TbxI2cEditorDlg::ShowError(const QString &text)
{
    TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
    return false;
}

void TbxI2cEditorDlg::SetControlsEnabled(bool enabled)
{
    // The casts give the braced list a single element type; without them the mixed widget pointers
    // would not deduce. The grid is in the list too, so cell values cannot be edited during a
    // transfer.
    const TbxI2cEditorForm &ui = *m_ui;
    for (QWidget *control : {static_cast<QWidget *>(ui.edDevId), static_cast<QWidget *>(ui.edDevAddress),
                             static_cast<QWidget *>(ui.cbAddressByte), static_cast<QWidget *>(ui.cbDataBytes),
                             static_cast<QWidget *>(ui.btnLoad), static_cast<QWidget *>(ui.btnSave),
                             static_cast<QWidget *>(ui.edStart), static_cast<QWidget *>(ui.edLength),
                             static_cast<QWidget *>(ui.btnShow), static_cast<QWidget *>(ui.btnRead),
                             static_cast<QWidget *>(ui.btnWrite), static_cast<QWidget *>(m_grid)})
        control->setEnabled(enabled);
}

void TbxI2cEditorDlg::EnableTransfer(bool enabled)
{
    m_ui->btnRead->setEnabled(enabled);
    m_ui->btnWrite->setEnabled(enabled);
}

// These four copies are what ReadHex parses, whereas CheckHexInput looks at the live field. A
// setText from code does not emit editingFinished, so such a caller must emit it or the old text
// is used.
void TbxI2cEditorDlg::on_edDevId_editingFinished() { m_devId = m_ui->edDevId->text(); }
void TbxI2cEditorDlg::on_edDevAddress_editingFinished() { m_devAddress = m_ui->edDevAddress->text(); }
void TbxI2cEditorDlg::on_edStart_editingFinished() { m_start = m_ui->edStart->text(); }
void TbxI2cEditorDlg::on_edLength_editingFinished() { m_length = m_ui->edLength->text(); }

void TbxI2cEditorDlg::on_cbAddressByte_currentIndexChanged(int index)
{
    m_grid->SetAddressBytes(m_byteCounts[qBound(0, index, 2)]);
    // The listed cells were laid out for the previous width, so Read and Write stay off until Show
    // succeeds again.
    EnableTransfer(false);
}

void TbxI2cEditorDlg::on_cbDataBytes_currentIndexChanged(int index)
{
    m_grid->SetDataBytes(m_byteCounts[qBound(0, index, 2)]);
    EnableTransfer(false);
}

void TbxI2cEditorDlg::ClearGrid()
{
    // The wait is bounded by a request's own completion limit. Cells are cleared when the grid
    // went idle in that time and abandoned otherwise, since a request may still be using them.
    const int limit = CommRequest().CompletionLimitMs();
    if (TbxBusEdit::WaitRequestsIdle([this]() { return m_grid->IsBusy(); }, limit, "I2C editor"))
        m_grid->Clear();
    else
        m_grid->Abandon();
    // Completions posted for the cells that are gone must not reach a cell made afterwards.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_run.Reset();
}

void TbxI2cEditorDlg::on_btnShow_clicked()
{
    const quint32 a = quint32(AddressBytes());
    const quint32 b = quint32(DataBytes());
    if (!CheckHexInput(m_ui->edStart, QLatin1String(START_FIELD))
        || !CheckHexInput(m_ui->edLength, QLatin1String(LENGTH_FIELD)))
        return;
    quint32 start = 0, length = 0;
    if (!ReadHex(m_start, QLatin1String(START_FIELD), start) || !ReadHex(m_length, QLatin1String(LENGTH_FIELD), length))
        return;
    // Highest address that fits the chosen width: 1 byte gives 0xFF. The shift is done in 64 bits
    // because 4 bytes shift by 32, which a 32-bit operand cannot take.
    const quint64 maximum = (quint64(1) << (8 * a)) - 1;
    // Tested before the range, where start 0 with length 0 would wrap to a huge end address.
    if (length == 0) {
        ShowError(QStringLiteral("The length cannot be 0."));
        return;
    }
    // Compares the last address, not the one after it: with 1 address byte, start 0xF8 and length
    // 8 end at 0xFF and pass, while length 9 is refused. The sum is 64-bit, so it cannot wrap.
    if (quint64(start) + length - 1 > maximum) {
        ShowError(QStringLiteral("The address range is out of limit (Max is 0x%1).").arg(maximum, 0, 16));
        return;
    }
    if (start % b != 0) {
        ShowError(QStringLiteral("The address is not aligned by %1 bytes.").arg(b));
        return;
    }
    if (length % b != 0) {
        ShowError(QStringLiteral("The length is not aligned by %1 bytes.").arg(b));
        return;
    }
    if (length > SHOW_LIMIT) {
        ShowError(QStringLiteral("You can only show (%1) I2C items at most.").arg(SHOW_LIMIT));
        return;
    }
    // Reached only after all checks, so a refused range leaves the previous cells in place.
    ClearGrid();
    // One cell per data width: start 0, length 8 and 2 bytes give addresses 0, 2, 4 and 6.
    for (quint32 k = 0; k < length; k += b)
        m_grid->AddItem(start + k);
    m_grid->UpdateLayout();
    EnableTransfer(true);
}

void TbxI2cEditorDlg::on_btnRead_clicked() { Transfer(true); }

void TbxI2cEditorDlg::on_btnWrite_clicked() { Transfer(false); }

void TbxI2cEditorDlg::Transfer(bool read)
{
    quint32 devId = 0, devAddress = 0;
    if (IsTransferring() || !CheckDeviceFields() || !ReadHex(m_devId, QLatin1String(DEVICE_ID_FIELD), devId)
        || !ReadHex(m_devAddress, QLatin1String(DEVICE_ADDRESS_FIELD), devAddress))
        return;
    // A copy, which the run's callback also captures, so an index keeps meaning the same cell
    // throughout the run.
    const std::vector<TbxI2cEditorItem *> cells = m_grid->GetItems();
    // Before Show there are no registers to read or write.
    if (cells.empty()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               read ? QStringLiteral("No items to be read: press Show to list the registers first.")
                                    : QStringLiteral("No items to be written: press Show to list the registers first."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Keeps Show and the width boxes from changing the cells while requests use them.
    SetControlsEnabled(false);
    // Filled before Start because Queue reads these for each register; the order is the order in
    // the request.
    m_params[0] = devId;
    m_params[1] = devAddress;
    m_params[2] = quint32(AddressBytes());
    m_params[3] = quint32(DataBytes());
    m_run.Start(cells.size(), TbxBusEdit::IsSerialLink(),
                [this, cells, read](std::size_t index) { return Queue(cells[index], read); });
    // The controls come back at the first tick that finds no request queued or running, also
    // after a refusal while earlier requests are still in flight.
    m_pollTimer = startTimer(POLL_MS, Qt::CoarseTimer);
}

bool TbxI2cEditorDlg::Queue(TbxI2cEditorItem *cell, bool read)
{
    CommRequest *request = read ? cell->GetReadRequest() : cell->GetWriteRequest();
    if (read) {
        request->SetValidateLength(4);
    } else {
        // The send length is set before the buffer is filled. Four bytes go out whatever the data
        // width: 0x1234 is sent as 34 12 00 00.
        if (!request->SetSendLength(4))
            return false;
        qToLittleEndian<quint32>(cell->GetValue(), request->GetSendBuffer());
    }
    // Four little-endian words at byte offsets 0, 4, 8 and 12; device address 0x50 becomes 50 00
    // 00 00 at offset 4.
    for (unsigned i = 0; i < 4; ++i) {
        uchar field[4];
        qToLittleEndian<quint32>(m_params[i], field);
        request->SetParameter(4 * i, field, 4);
    }
    request->SetAddressType(2);
    request->SetAddress(cell->GetAddress());
    request->SetDescription(read ? QStringLiteral("I2C") : QStringLiteral("I2C Write"));
    request->SetData(quint64(reinterpret_cast<quintptr>(cell)));
    // Connected before the request is queued, so a quick completion is not missed. A refusal
    // undoes it, because the cell's request is used again and must not keep an old connection.
    const QMetaObject::Connection completion =
        TbxBusEdit::ConnectCompletion(request, this, [this](CommRequest *done) { OnTbxCommRWEnd(done); });
    if (m_comm->AddRequest(request))
        return true;
    disconnect(completion);
    return false;
}

void TbxI2cEditorDlg::OnTbxCommRWEnd(CommRequest *finished)
{
    // The request is only a key until found: a completion may arrive for a request that is gone.
    TbxI2cEditorItem *cell = m_grid->ItemByRequest(finished);
    if (!cell)
        return;
    CommRequest *request = finished == cell->GetReadRequest() ? cell->GetReadRequest() : cell->GetWriteRequest();
    // Only a read that did not fail changes the cell. A missing or short package leaves the old
    // value standing.
    if (request->GetLastResult() != CommRequest::RESULT_FAILED && request->GetCmdCode() == TbxI2cEditorItem::READ_COMMAND) {
        const OrbBuffer<unsigned char> *package = request->GetRecvPackage(0);
        if (package && package->data && package->count >= 4)
            cell->SetValue(qFromLittleEndian<quint32>(package->data));
    }
    // Failed requests and writes count as completed too, not just successful reads.
    m_run.OnCompleted();
}

void TbxI2cEditorDlg::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_pollTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    // Both are asked because an idle grid alone does not show that the run has issued its last
    // register.
    if (m_run.IsIssuing() || m_grid->IsBusy())
        return;
    SetControlsEnabled(true);
    killTimer(m_pollTimer);
    // Ends the transferring state; -1 is no timer id, and the old id was needed for killTimer.
    m_pollTimer = -1;
}

} // namespace TbxI2c
