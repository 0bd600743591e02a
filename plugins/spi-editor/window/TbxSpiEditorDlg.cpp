/*
 * Turns the form's fields into a table of SPI registers and runs one board request per register to
 * read or write them. Show checks the fields, releases the old items and builds new ones, and an
 * edit in a value cell stores its number in the item. A run takes one snapshot of the device
 * parameters, locks the controls and queues the items through m_run. A completion finds its item
 * by request, updates the cell and reports to the run, and the controls unlock when the run is
 * over. The items live in a list shared by the whole library, so they are released before the
 * table or the dialog goes.
 */
#include "window/TbxSpiEditorDlg.h"

#include "TbxHexText.h"
#include "transfer/TbxSpiItem.h"
#include "transfer/TbxSpiItemList.h"
#include "window/TbxSpiEditorForm.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <new>

namespace TbxSpi {

namespace {

// Registers per row pair, which is an address row with its value row below.
constexpr int COLUMNS = 8;
// Entry i of a width box: i + 1 bytes, the largest value 0xFF or 0xFFFF.
constexpr quint32 WIDTH_MAX[2] = {0xFF, 0xFFFF};

QString UpperHex(quint32 value) { return QString::number(value, 16).toUpper(); }

} // namespace

TbxSpiEditorDlg::TbxSpiEditorDlg(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new TbxSpiEditorForm)
{
    m_ui->SetupUi(this);
    m_table = m_ui->tableWidget;
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    InitDialog();
}

TbxSpiEditorDlg::~TbxSpiEditorDlg()
{
    // The run is abandoned before the items go, because its callback picks them from the list by
    // index.
    m_run.Abandon();
    ReleaseItems();
}

void TbxSpiEditorDlg::InitDialog()
{
    UpdateCsnList(0);
    m_comm = Communicator::GetInstance();
    if (m_comm) {
        EnableControls(true);
        connect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(OnItemValChanged(int, int)));
    }
}

void TbxSpiEditorDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

bool TbxSpiEditorDlg::CheckHexInput(const QString &text, const QString &label)
{
    return TbxBusEdit::CheckHexField(text, label, this);
}

bool TbxSpiEditorDlg::CheckFields()
{
    return CheckHexInput(m_ui->edReadAddr->text(), QStringLiteral("Device Address for Reading"))
           && CheckHexInput(m_ui->edWriteAddr->text(), QStringLiteral("Device Address for Writing"))
           && CheckHexInput(m_ui->edStart->text(), QStringLiteral("Start Register Address"))
           && CheckHexInput(m_ui->edLength->text(), QStringLiteral("Register Length"));
}

bool TbxSpiEditorDlg::ReadHexField(const QString &text, const QString &label, quint32 &value)
{
    // The number is read into 64 signed bits, since 0xFFFFFFFF would not fit into 32 signed ones.
    qint64 read = 0;
    QString error;
    if (TbxFiniteNumber::ReadWholeIn(text, 0, UINT32_MAX, TbxFiniteNumber::Field(label), read, error,
                                     TbxFiniteNumber::HEXADECIMAL)) {
        value = quint32(read);
        return true;
    }
    TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Invalid input: %1").arg(error), QMessageBox::Ok,
                         QMessageBox::NoButton, this);
    return false;
}

bool TbxSpiEditorDlg::ParseInputs()
{
    quint32 start = 0, length = 0;
    if (!ReadHexField(m_ui->edStart->text(), QStringLiteral("Start Register Address"), start)
        || !ReadHexField(m_ui->edLength->text(), QStringLiteral("Register Length"), length))
        return false;
    // Both members change together once both fields have parsed, so a bad length cannot leave a
    // new start beside an old length.
    m_start = start;
    m_length = length;
    return true;
}

// Any index other than 1, including the -1 of a box without a selection, counts as one byte, so
// the array is not read out of its bounds.
quint32 TbxSpiEditorDlg::MaxOfWidthBox(int index) const { return WIDTH_MAX[index == 1 ? 1 : 0]; }

quint32 TbxSpiEditorDlg::DataWidth() const { return m_ui->cbDataWidth->currentIndex() == 1 ? 2 : 1; }

bool TbxSpiEditorDlg::CheckDeviceAddress()
{
    quint32 readAddress = 0, writeAddress = 0;
    if (!ReadHexField(m_ui->edReadAddr->text(), QStringLiteral("Device Address for Reading"), readAddress)
        || !ReadHexField(m_ui->edWriteAddr->text(), QStringLiteral("Device Address for Writing"), writeAddress))
        return false;
    // GetSpiParam takes the addresses from these members, so this method has to run before it.
    // StartRun calls it for each run and so picks up addresses edited after the table was built.
    m_readAddress = readAddress;
    m_writeAddress = writeAddress;
    // The limit follows the selected address width: 0x100 is refused at one byte (maximum 0xFF)
    // and accepted at two.
    const quint32 maximum = MaxOfWidthBox(m_ui->cbDevWidth->currentIndex());
    const QString tail = UpperHex(maximum) + QStringLiteral(").");
    if (m_readAddress > maximum) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("The device address for reading is out of range (Max: 0x") + tail,
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    if (m_writeAddress > maximum) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("The device address for writing is out of range (Max: 0x") + tail,
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    return true;
}

TbxSpiParam TbxSpiEditorDlg::GetSpiParam(bool forRead)
{
    TbxSpiParam param;
    param.busIndex = m_ui->cbSpiNum->currentIndex();
    param.chipSelect = m_ui->cbCSnDev->currentIndex();
    param.deviceAddress = forRead ? m_readAddress : m_writeAddress;
    param.deviceAddressWidth = m_ui->cbDevWidth->currentIndex() == 1 ? 2 : 1;
    param.registerAddressWidth = m_ui->cbRegAddWidth->currentIndex() == 1 ? 2 : 1;
    param.dataWidth = DataWidth();
    // The indexes of the order boxes are sent as they are, so their entries must keep the order
    // that TbxSpiParam gives for the values.
    param.registerAddressOrder = quint16(m_ui->cbAddressOrder->currentIndex());
    param.dataOrder = quint16(m_ui->cbDataOrder->currentIndex());
    param.dataStandard = m_ui->cbSpiStand->currentIndex();
    return param;
}

void TbxSpiEditorDlg::UpdateCsnList(int bus)
{
    // The index in this list is sent as the chip select and counts within one bus: spidev1.2 goes
    // out as bus 1, chip select 2. Refilling the list therefore also resets the selection to the
    // first entry.
    m_ui->cbCSnDev->clear();
    if (bus == 0)
        m_ui->cbCSnDev->addItem(QStringLiteral("spidev0.0"));
    else
        m_ui->cbCSnDev->addItems({QStringLiteral("spidev1.0"), QStringLiteral("spidev1.1"), QStringLiteral("spidev1.2")});
    m_ui->cbCSnDev->setCurrentIndex(0);
}

void TbxSpiEditorDlg::EnableControls(bool idle)
{
    const TbxSpiEditorForm &ui = *m_ui;
    const int rows = m_table->rowCount();
    for (QWidget *control : {static_cast<QWidget *>(ui.cbSpiNum), static_cast<QWidget *>(ui.cbCSnDev),
                             static_cast<QWidget *>(ui.edReadAddr), static_cast<QWidget *>(ui.cbDevWidth),
                             static_cast<QWidget *>(ui.cbAddressOrder), static_cast<QWidget *>(ui.cbDataOrder),
                             static_cast<QWidget *>(ui.edStart), static_cast<QWidget *>(ui.edLength),
                             static_cast<QWidget *>(ui.btnShow), static_cast<QWidget *>(ui.btnSave),
                             static_cast<QWidget *>(ui.chkUseSame)})
        control->setEnabled(idle);
    // The write address stays locked while it mirrors the read address.
    ui.edWriteAddr->setEnabled(idle && !ui.chkUseSame->isChecked());
    // The width boxes and Load are locked while the table has rows, because the register addresses
    // and value limits were worked out from the widths chosen at Show. Clear removes the rows and
    // unlocks them.
    ui.cbRegAddWidth->setEnabled(idle && rows == 0);
    ui.cbDataWidth->setEnabled(idle && rows == 0);
    ui.btnLoad->setEnabled(idle && rows == 0);
    ui.btnClear->setEnabled(idle && rows > 0);
    ui.btnReadAll->setEnabled(idle && rows > 0);
    ui.btnWriteAll->setEnabled(idle && rows > 0);
}

void TbxSpiEditorDlg::ReleaseItems()
{
    TbxSpiItemList &items = TbxSpiItemList::Instance();
    // A temporary request is made just to ask for the completion limit, which bounds the wait
    // below.
    const int limit = CommRequest().CompletionLimitMs();
    if (TbxBusEdit::WaitRequestsIdle([&items]() { return items.IsBusy(); }, limit, "SPI editor"))
        items.Clear();
    else
        items.Abandon();
    // Completions posted for the items that are gone must not reach an item made afterwards.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_run.Reset();
}

void TbxSpiEditorDlg::on_btnShow_clicked()
{
    // The chain stops at the first step that fails and leaves the present table alone. ParseInputs
    // comes last and sets the m_start and m_length that the checks below use.
    if (!CheckFields() || !CheckDeviceAddress() || !ParseInputs())
        return;
    const quint32 width = DataWidth();
    // At width 2 a length of 7 is refused and 8 gives four registers. A length of 0 passes here
    // and is caught by the next test.
    if (m_length % width != 0) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("The read/write length must be a multiple of %1.").arg(width),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (m_length == 0) {
        TbxMessageBox::Warning(QStringLiteral("Error"), QStringLiteral("The read/write length cannot be 0."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The sum is made in 64 bits, so a start near 0xFFFFFFFF cannot wrap round to a small address
    // and pass. Start 0x10 with length 8 ends at 0x17; start 0xFA with length 8 ends at 0x101,
    // which is too high for a one-byte register address.
    const quint64 last = quint64(m_start) + m_length - 1;
    const quint32 maximum = MaxOfWidthBox(m_ui->cbRegAddWidth->currentIndex());
    if (last > maximum) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("Some of the registers' addresses are out of range (Max: 0x")
                                 + UpperHex(maximum) + QStringLiteral(")."),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    BuildRegisterTable();
    EnableControls(true);
}

void TbxSpiEditorDlg::BuildRegisterTable()
{
    TbxSpiItemList &items = TbxSpiItemList::Instance();
    // The old items refer to cells of this table by row and column, so they are released before
    // the cells are replaced.
    ReleaseItems();
    m_table->clearContents();
    const quint32 width = DataWidth();
    const quint32 count = m_length / width;
    // Rounds up to whole row pairs: 9 registers give (9 + 7) / 8 = 2 pairs, which makes four rows.
    const quint32 groups = (count + COLUMNS - 1) / COLUMNS;
    const quint32 valueMax = WIDTH_MAX[width - 1];
    const QBrush grey(QColor(192, 192, 192));
    const QBrush black(Qt::black);

    // With signals blocked, filling the cells does not call OnItemValChanged on a half-built
    // table.
    const bool signalsWereBlocked = m_table->blockSignals(true);
    m_table->setRowCount(int(2 * groups));
    m_table->setColumnCount(COLUMNS);
    bool built = true;
    for (quint32 k = 0; k < count; ++k) {
        // Register 9 lands in row 2, column 1, with its value in row 3. From start 0x10 at width 2
        // its address is 0x10 + 18 = 0x22.
        const int row = int(k / COLUMNS) * 2;
        const int column = int(k % COLUMNS);
        const quint32 address = m_start + k * width;
        auto *addressCell = new QTableWidgetItem(TbxBusEdit::HexCellText(address));
        addressCell->setBackground(grey);
        addressCell->setForeground(black);
        m_table->setItem(row, column, addressCell);
        m_table->setItem(row + 1, column, new QTableWidgetItem(QStringLiteral("0x0")));
        // The item is tied to the value row, and its initial value of 0 matches the text just
        // placed there.
        std::unique_ptr<TbxSpiItem> item(new (std::nothrow) TbxSpiItem(row + 1, column, m_table));
        if (!item || !item->Init(this, address, valueMax)) {
            built = false;
            break;
        }
        items.Append(std::move(item));
    }
    // Restores the earlier state instead of simply unblocking, so a caller that had blocked the
    // signals keeps them blocked.
    m_table->blockSignals(signalsWereBlocked);
    if (!built) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Cannot initialize the SPI item!"),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        m_table->clearContents();
        // None of these new items has queued a request yet, so they can be destroyed without
        // waiting.
        items.Clear();
    }
}

void TbxSpiEditorDlg::on_btnClear_clicked()
{
    ReleaseItems();
    m_table->clear();
    // Dropping the rows to zero is what lets EnableControls unlock the width boxes and Load.
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    EnableControls(true);
}

void TbxSpiEditorDlg::on_btnReadAll_clicked() { StartRun(true); }

void TbxSpiEditorDlg::on_btnWriteAll_clicked() { StartRun(false); }

void TbxSpiEditorDlg::StartRun(bool read)
{
    if (m_run.IsRunning() || !CheckDeviceAddress())
        return;
    TbxSpiItemList &items = TbxSpiItemList::Instance();
    if (items.IsEmpty()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               read ? QStringLiteral("No items to be read.") : QStringLiteral("No items to be written."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (!m_comm->CheckRunningAndWarn())
        return;
    // One snapshot serves the whole run. The callback holds its own copy, which stays valid after
    // this method returns, while the list can be held by reference because it lives as long as the
    // library.
    const TbxSpiParam param = GetSpiParam(read);
    EnableControls(false);
    m_run.Start(items.Count(), TbxBusEdit::IsSerialLink(), [this, read, param, &items](std::size_t index) {
        TbxSpiItem *item = items.At(index);
        CommRequest *request = read ? item->GetReadRequest() : item->GetWriteRequest();
        // The completion is connected before the request is queued, so that even a very quick one
        // is not missed.
        const QMetaObject::Connection completion =
            TbxBusEdit::ConnectCompletion(request, this, [this](CommRequest *done) { OnTbxCommRwEnd(done); });
        const bool queued = read ? item->Read(param) : item->Write(param);
        // A refused request stays with its item for later runs, and a leftover connection would
        // then call the handler twice.
        if (!queued)
            disconnect(completion);
        return queued;
    });
    // If the run is already over at this point, no completion will come to unlock the controls, so
    // it is done here.
    if (!m_run.IsRunning())
        EnableControls(true);
}

void TbxSpiEditorDlg::OnTbxCommRwEnd(CommRequest *finished)
{
    // The request is only a key until found: a completion may arrive for a request that is gone.
    TbxSpiItem *item = TbxSpiItemList::Instance().ByRequest(finished);
    if (!item)
        return;
    // From here the item's own pointer is used, which is valid because the item is still in the
    // list.
    CommRequest *request = finished == item->GetReadRequest() ? item->GetReadRequest() : item->GetWriteRequest();
    const bool success = request->GetLastResult() == CommRequest::RESULT_SUCCESS;
    if (request->GetCmdCode() == TbxSpiItem::READ_COMMAND)
        item->OnReadFinished(success);
    else if (request->GetCmdCode() == TbxSpiItem::WRITE_COMMAND)
        item->OnWriteFinished(success);
    else
        return;
    // The run is told after the cell has been updated, and the controls unlock once it has nothing
    // left to send or complete.
    m_run.OnCompleted();
    if (!m_run.IsRunning())
        EnableControls(true);
}

void TbxSpiEditorDlg::OnItemValChanged(int row, int col)
{
    // Address cells and unused places in the last row pair have no item, so changes there are
    // ignored. A colour change raises this signal too, and the unchanged text then just stores the
    // same number again.
    TbxSpiItem *item = TbxSpiItemList::Instance().AtCell(row, col);
    QTableWidgetItem *cell = m_table->item(row, col);
    if (!item || !cell)
        return;
    qint64 value = 0;
    QString error;
    const TbxFiniteNumber::Field field(QStringLiteral("Register %1").arg(TbxBusEdit::HexCellText(item->GetAddress())));
    // In a 2-byte cell 0xFFFF is accepted, while 0x10000 is refused and the previous value
    // returns. The accepted number goes into the item, which is where a write takes it from.
    if (TbxFiniteNumber::ReadWholeIn(cell->text(), 0, item->GetMaximum(), field, value, error,
                                     TbxFiniteNumber::HEXADECIMAL)) {
        item->SetValue(quint32(value));
        return;
    }
    // The cell shows the kept value again; that change comes back here with a number.
    item->ShowValue();
    TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Invalid input: %1").arg(error), QMessageBox::Ok,
                         QMessageBox::NoButton, this);
}

void TbxSpiEditorDlg::on_cbSpiNum_currentIndexChanged(int index) { UpdateCsnList(index); }

void TbxSpiEditorDlg::on_chkUseSame_clicked(bool checked)
{
    // Unticking the box leaves the copied address in place as a starting point for editing.
    if (checked)
        m_ui->edWriteAddr->setText(m_ui->edReadAddr->text());
    // During a run the controls have to stay locked; the run's last completion refreshes them
    // instead.
    if (!m_run.IsRunning())
        EnableControls(true);
}

// Passing on the present state of the box copies a newly entered read address to the write address
// while the two are tied, and leaves the write address alone otherwise.
void TbxSpiEditorDlg::on_edReadAddr_editingFinished() { on_chkUseSame_clicked(m_ui->chkUseSame->isChecked()); }

} // namespace TbxSpi
