/*
 * Drives the SPI editor window through its own widgets against an emulated board, then checks the
 * table, the register list, the messages and the packets the board received. The usual path is to
 * fill the fields, press Show to build the registers, and press Read All or Write All to start a
 * run. Runs are asynchronous, so a test waits for the end before it looks at results. The register
 * list is one shared instance that can still be asked after its window is gone, while dialog
 * answers are set before the click that needs them.
 */
#include "BusEditorFixture.h"
#include "FullDisk.h"
#include "TestWait.h"

#include "transfer/TbxSpiItem.h"
#include "transfer/TbxSpiItemList.h"
#include "window/TbxSpiEditorDlg.h"
#include "window/TbxSpiEditorForm.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using TbxSpi::TbxSpiEditorDlg;
using TbxSpi::TbxSpiItemList;

namespace {

const QColor QUEUED(224, 224, 224);
// Backgrounds of a value cell after a read that succeeded and one that failed.
const QColor GREEN(192, 255, 192);
const QColor RED(255, 192, 192);

// Two digits make one byte: "ff000000" gives the four bytes FF 00 00 00.
QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }

class SpiEditor : public BusEditorFixture<TbxSpiEditorDlg>
{
protected:
    // Looked up through dlg on each call, so it follows a test that replaces the window. Do not
    // keep the reference across dlg.reset.
    TbxSpi::TbxSpiEditorForm &ui() { return dlg->Form(); }
    QTableWidget *table() { return ui().tableWidget; }

    // Texts are hexadecimal without a prefix, the length included: "10" asks for 16 bytes. The one
    // device address goes into both address fields, which works for the locked write field too,
    // since setText ignores the enabled state.
    void Fields(const QString &start, const QString &length, const QString &read = QStringLiteral("0"))
    {
        ui().edReadAddr->setText(read);
        ui().edWriteAddr->setText(read);
        ui().edStart->setText(start);
        ui().edLength->setText(length);
    }

    // A cell without an item gives a marker text, so a wrong position fails the comparison instead
    // of dereferencing null.
    QString Cell(int row, int column)
    {
        QTableWidgetItem *item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Has no such guard: the cell must have an item.
    QColor Background(int row, int column) { return table()->item(row, column)->background().color(); }

    // Also true at once when no run was started, so a test that needs proof of a run must check
    // its effects. Use it under ASSERT, because results read during a run mean nothing.
    bool RunDone() { return WaitUntil([this]() { return !dlg->IsRunning(); }, 20000); }

    // Hides the base method and fixes its second argument to true; the qualified call is what
    // reaches the base.
    QList<EmulatorPacket> Packets(quint32 command) const { return BusEditorFixture::Packets(command, true); }
};

TEST_F(SpiEditor, ANewWindowStartsIdleWithoutTableAndFollowsTheBus)
{
    EXPECT_EQ(ui().cbSpiNum->currentText(), QStringLiteral("SPI 0"));
    EXPECT_EQ(ui().cbCSnDev->count(), 1);
    EXPECT_EQ(ui().cbCSnDev->currentText(), QStringLiteral("spidev0.0"));
    EXPECT_FALSE(ui().edWriteAddr->isEnabled());
    EXPECT_FALSE(ui().btnClear->isEnabled());
    EXPECT_FALSE(ui().btnReadAll->isEnabled());
    EXPECT_TRUE(ui().btnLoad->isEnabled());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tbx SPI Editor  [disconnect]"));

    // Bus 1 offers three devices. Changing the bus refills the device list and selects its first
    // entry, so tests choose the bus before the device.
    ui().cbSpiNum->setCurrentIndex(1);
    EXPECT_EQ(ui().cbCSnDev->count(), 3);
    EXPECT_EQ(ui().cbCSnDev->currentText(), QStringLiteral("spidev1.0"));
    ui().cbSpiNum->setCurrentIndex(0);
    EXPECT_EQ(ui().cbCSnDev->currentText(), QStringLiteral("spidev0.0"));

    ui().chkUseSame->click(); // unticked: the write field opens and keeps its text
    EXPECT_TRUE(ui().edWriteAddr->isEnabled());
    // The read address changes while the fields are independent; ticking the box again must copy
    // it over the write address and lock that field.
    ui().edReadAddr->setText(QStringLiteral("3c"));
    ui().chkUseSame->click();
    EXPECT_EQ(ui().edWriteAddr->text(), QStringLiteral("3c"));
    EXPECT_FALSE(ui().edWriteAddr->isEnabled());
}

TEST_F(SpiEditor, ShowLaysRegistersOutInAddressAndValueRows)
{
    // Nine one-byte registers at eight to a row need two pairs of rows. Register k has its address
    // at row 2*(k/8) and its value one row below, so register 8 has its address at (2, 0) and its
    // value at (3, 0).
    Fields(QStringLiteral("0"), QStringLiteral("9"));
    ui().btnShow->click();
    EXPECT_EQ(table()->rowCount(), 4);
    EXPECT_EQ(table()->columnCount(), 8);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("0x0"));
    EXPECT_EQ(Cell(0, 7), QStringLiteral("0x7"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("0x8"));
    EXPECT_EQ(Cell(3, 0), QStringLiteral("0x0"));
    // Places after the last register get no item at all, not an empty one.
    EXPECT_EQ(table()->item(2, 1), nullptr);
    EXPECT_EQ(Background(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(TbxSpiItemList::Instance().Count(), 9u);
    EXPECT_TRUE(ui().btnReadAll->isEnabled());
    EXPECT_FALSE(ui().btnLoad->isEnabled());
    EXPECT_FALSE(ui().cbDataWidth->isEnabled());

    // Show locks the data width, so the table is cleared before another width is chosen.
    ui().btnClear->click();
    // The length counts bytes, not registers: 8 bytes at a width of 2 make 4 registers, at 0x10,
    // 0x12, 0x14 and 0x16.
    Fields(QStringLiteral("10"), QStringLiteral("8"));
    ui().cbDataWidth->setCurrentIndex(1);
    ui().btnShow->click();
    EXPECT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("0x10"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("0x16"));
    EXPECT_EQ(table()->item(0, 4), nullptr);
    EXPECT_EQ(TbxSpiItemList::Instance().Count(), 4u);

    ui().btnClear->click();
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(TbxSpiItemList::Instance().IsEmpty());
    EXPECT_FALSE(ui().btnReadAll->isEnabled());
}

TEST_F(SpiEditor, ShowChecksTheRangeAndTheDeviceAddresses)
{
    struct Case {
        const char *read, *start, *length;
        int dataWidth, regWidth, devWidth;
        const char *message; // null: accepted
        int registers;
    };
    // The widths are combo box indexes. From F0, a length of 0x10 ends exactly at 0xFF and passes,
    // while 0x11 reaches 0x100. FFFFFFFF with length 2 would wrap round to 0 in 32 bits, so a
    // check of the wrapped last address alone would let it through. The fields take bare hex
    // digits, which is why "0x10" is refused, and nine digits such as "100000000" pass the 32-bit
    // limit by value.
    const Case cases[] = {
        {"0", "0", "0", 0, 0, 0, "Error: The read/write length cannot be 0.", 0},
        {"0", "10", "7", 1, 0, 0, "Error: The read/write length must be a multiple of 2.", 0},
        {"0", "F0", "10", 0, 0, 0, nullptr, 16},
        {"0", "F0", "11", 0, 0, 0, "Error: Some of the registers' addresses are out of range (Max: 0xFF).", 0},
        {"0", "FFFFFFFF", "2", 0, 1, 0, "Error: Some of the registers' addresses are out of range (Max: 0xFFFF).", 0},
        {"FF", "0", "1", 0, 0, 0, nullptr, 1},
        {"100", "0", "1", 0, 0, 0, "Error: The device address for reading is out of range (Max: 0xFF).", 0},
        {"FFFF", "0", "1", 0, 0, 1, nullptr, 1},
        {"0x10", "0", "1", 0, 0, 0, "Error: Invalid input: Device Address for Reading", 0},
        {"0", "", "1", 0, 0, 0, "Error: Invalid input: Start Register Address", 0},
        {"0", "0", "123456789", 0, 0, 0,
         "Error: Invalid input: Register Length: \"123456789\" is not a whole number from 0 to 4294967295.", 0},
        {"100000000", "0", "1", 0, 0, 0,
         "Error: Invalid input: Device Address for Reading: \"100000000\" is not a whole number from 0 to "
         "4294967295.",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << " " << c.start << " " << c.length);
        // Each case starts from an empty table; otherwise the rows of an accepted case would still
        // be there when the next refusal expects none.
        ui().btnClear->click();
        ui().cbDataWidth->setCurrentIndex(c.dataWidth);
        ui().cbRegAddWidth->setCurrentIndex(c.regWidth);
        ui().cbDevWidth->setCurrentIndex(c.devWidth);
        Fields(QLatin1String(c.start), QLatin1String(c.length), QLatin1String(c.read));
        // An accepted case must add no message. The last message could be left over from an
        // earlier case, so the count is compared instead.
        const int before = answers.Messages().size();
        ui().btnShow->click();
        if (c.message) {
            EXPECT_EQ(LastMessage(), QLatin1String(c.message));
            EXPECT_EQ(table()->rowCount(), 0);
        } else {
            EXPECT_EQ(answers.Messages().size(), before);
            EXPECT_EQ(int(TbxSpiItemList::Instance().Count()), c.registers);
        }
    }
}

TEST_F(SpiEditor, ReadAllColoursAndClampsAndWriteAllSendsTheValues)
{
    ASSERT_TRUE(link.OpenNetwork());
    Fields(QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("40"));
    ui().btnShow->click();
    // Register 0 holds more than one byte can show and must appear as 0xFF, the largest value of
    // the width; register 1 fits and appears unchanged.
    bus->SetSpi(0, 0, 0x40, 0, 0x1234);
    bus->SetSpi(0, 0, 0x40, 1, 0x12);
    // Drops what was recorded so far, so that the counts below cover this run alone.
    link.board.ClearPackets();

    ui().btnReadAll->click();
    EXPECT_FALSE(ui().btnShow->isEnabled());
    ASSERT_TRUE(RunDone());
    EXPECT_TRUE(ui().btnShow->isEnabled());
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0xFF"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0x12"));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Background(1, column), GREEN) << column;
    const QList<EmulatorPacket> reads = Packets(EmulatorBusRegisters::SPI_READ);
    ASSERT_EQ(reads.size(), 4);
    // Each register is read by a packet of its own, in address order, and asks for four bytes
    // although the data width is one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reads[i].address, quint32(i));
        EXPECT_EQ(reads[i].addressType, 2);
        EXPECT_EQ(reads[i].length, 4u);
    }

    link.board.ClearPackets();
    ui().btnWriteAll->click();
    ASSERT_TRUE(RunDone());
    const QList<EmulatorPacket> writes = Packets(EmulatorBusRegisters::SPI_WRITE);
    ASSERT_EQ(writes.size(), 4);
    // Values travel as four bytes, lowest first. What goes out is the clamped value from the
    // table, so the board's 0x1234 ends up as 0xFF.
    EXPECT_EQ(writes[0].payload, Hex("ff000000"));
    EXPECT_EQ(writes[1].payload, Hex("12000000"));
    EXPECT_EQ(bus->Spi(0, 0, 0x40, 0), 0xFFu);

    // A failed read keeps the text on red; a reply of three bytes keeps the value on green.
    ui().btnClear->click();
    Fields(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("40"));
    ui().btnShow->click();
    ui().btnReadAll->click();
    ASSERT_TRUE(RunDone());
    ASSERT_EQ(Cell(1, 0), QStringLiteral("0xFF"));
    // Queued before the click, so that it answers the read which that click starts.
    link.board.QueueReply(EmulatorReply::Status(0xE4));
    ui().btnReadAll->click();
    ASSERT_TRUE(RunDone());
    EXPECT_EQ(Background(1, 0), RED);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0xFF"));
    EmulatorReply shortPackage;
    // Three bytes are fewer than the four a read asks for.
    shortPackage.packages = {Hex("aabbcc")};
    link.board.QueueReply(shortPackage);
    ui().btnReadAll->click();
    ASSERT_TRUE(RunDone());
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0xFF"));
}

TEST_F(SpiEditor, TheParameterRecordDescribesTheDevice)
{
    ASSERT_TRUE(link.OpenNetwork());
    // Bus 1, device 2 and the addresses 0x40 and 0x41 all differ, so two fields swapped in the
    // record would show.
    ui().cbSpiNum->setCurrentIndex(1);
    ui().cbCSnDev->setCurrentIndex(2);
    // Unticked so that reads and writes can go to two different device addresses.
    ui().chkUseSame->click();
    ui().edReadAddr->setText(QStringLiteral("40"));
    ui().edWriteAddr->setText(QStringLiteral("41"));
    ui().edStart->setText(QStringLiteral("0"));
    ui().edLength->setText(QStringLiteral("1"));
    ui().cbRegAddWidth->setCurrentIndex(1);
    ui().cbDataOrder->setCurrentIndex(1);
    ui().cbSpiStand->setCurrentIndex(1);
    ui().btnShow->click();
    link.board.ClearPackets();
    ui().btnReadAll->click();
    ASSERT_TRUE(RunDone());
    ui().btnWriteAll->click();
    ASSERT_TRUE(RunDone());

    // Numbers are stored lowest byte first: the record begins with bus 1, device 2 and device
    // address 0x40. These 32 bytes are followed by 32 zero bytes, 64 in total.
    const QByteArray record = Hex("01000000" "02000000" "40000000" "01000000" "02000000" "01000000" "0000" "0100"
                                  "01000000");
    const QList<EmulatorPacket> reads = Packets(EmulatorBusRegisters::SPI_READ);
    const QList<EmulatorPacket> writes = Packets(EmulatorBusRegisters::SPI_WRITE);
    ASSERT_EQ(reads.size(), 1);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(reads[0].params, record + QByteArray(32, 0));
    QByteArray writeRecord = record;
    // The device address starts at byte 8, and it is the one difference between the read and the
    // write record.
    writeRecord[8] = char(0x41);
    EXPECT_EQ(writes[0].params, writeRecord + QByteArray(32, 0));
}

TEST_F(SpiEditor, AnEditedValueOutsideTheDataWidthIsRefusedAndTheCellKeepsItsValue)
{
    ASSERT_TRUE(link.OpenNetwork());
    Fields(QStringLiteral("0"), QStringLiteral("3"));
    ui().btnShow->click();
    // The cases run in order on the same table, so an accepted value stays for the final write.
    // With one-byte data, 0x1FF is too large and the cell returns to 0x0. Accepted text stays as
    // typed, and "7f" without a prefix is still read as hexadecimal 0x7F.
    const struct {
        int column;
        const char *text;
        const char *shown;
        quint32 value;
        bool refused;
    } cases[] = {
        {0, "0x1FF", "0x0", 0, true}, {0, "0xff", "0xff", 0xFF, false}, {1, "zz", "0x0", 0, true},
        {1, "-1", "0x0", 0, true},    {1, "", "0x0", 0, true},          {2, "7f", "7f", 0x7F, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Marks where this edit's messages begin. A refusal must give exactly one, even though
        // putting the old text back changes the item once more.
        const int seen = answers.Messages().size();
        // Setting an item's text raises the table's change signal at once, as a user's edit does,
        // so the outcome can be checked on the next line.
        table()->item(1, c.column)->setText(QLatin1String(c.text));
        EXPECT_EQ(Cell(1, c.column), QLatin1String(c.shown));
        EXPECT_EQ(TbxSpiItemList::Instance().AtCell(1, c.column)->GetValue(), c.value);
        EXPECT_EQ(answers.Messages().mid(seen),
                  c.refused ? QStringList{QStringLiteral("Error: Invalid input: Register 0x%1: \"%2\" is not a whole "
                                                         "number from 0 to 255.")
                                              .arg(c.column)
                                              .arg(QLatin1String(c.text))}
                            : QStringList());
    }
    table()->item(0, 2)->setText(QStringLiteral("0x99")); // an address cell is bound to nothing
    EXPECT_EQ(TbxSpiItemList::Instance().AtCell(0, 2), nullptr);

    // The board must get the stored values, so the refused edits of register 1 arrive as 0.
    ui().btnWriteAll->click();
    ASSERT_TRUE(RunDone());
    EXPECT_EQ(bus->Spi(0, 0, 0, 0), 0xFFu);
    EXPECT_EQ(bus->Spi(0, 0, 0, 1), 0u);
    EXPECT_EQ(bus->Spi(0, 0, 0, 2), 0x7Fu);
}

TEST_F(SpiEditor, ReadAllRefusesADeviceAddressThatIsNoNumber)
{
    ASSERT_TRUE(link.OpenNetwork());
    Fields(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("40"));
    ui().btnShow->click();
    link.board.ClearPackets();
    // Show has already accepted "40"; the field is parsed again when a run starts, so a later bad
    // text must stop the run before any packet leaves.
    ui().edReadAddr->setText(QStringLiteral("zz"));
    ui().btnReadAll->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Invalid input: Device Address for Reading: \"zz\" is not a whole "
                                            "number from 0 to 4294967295."));
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_TRUE(Packets(EmulatorBusRegisters::SPI_READ).isEmpty());
}

TEST_F(SpiEditor, RunsNeedItemsAndAConnection)
{
    // The button is disabled while there are no registers, and click() does nothing on a disabled
    // button, so it is enabled by hand to reach the check behind it.
    ui().btnReadAll->setEnabled(true);
    ui().btnReadAll->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Warning: No items to be read."));
    Fields(QStringLiteral("0"), QStringLiteral("2"));
    ui().btnShow->click();
    // Now there are registers but no link was opened. The refused run must leave the button
    // enabled, so that the user can connect and try again.
    ui().btnReadAll->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: The communicator is not ready."));
    EXPECT_TRUE(ui().btnReadAll->isEnabled());
    EXPECT_FALSE(dlg->IsRunning());
}

TEST_F(SpiEditor, SerialLinkReadsAndWritesEveryRegisterOneAfterAnother)
{
    ASSERT_TRUE(link.OpenSerial());
    // The length 40 is hexadecimal, hence 64 registers in eight pairs of rows.
    Fields(QStringLiteral("0"), QStringLiteral("40"), QStringLiteral("20"));
    ui().btnShow->click();
    ASSERT_EQ(TbxSpiItemList::Instance().Count(), 64u);
    // The values 0x80 to 0xBF differ from one another and from the addresses, so a reply stored in
    // the wrong register is noticed.
    for (quint32 address = 0; address < 64; ++address)
        bus->SetSpi(0, 0, 0x20, address, address + 0x80);
    ui().btnReadAll->click();
    ASSERT_TRUE(RunDone());
    // Register 10, for example, is at row 2*(10/8)+1 = 3, column 2, and shows 0x8A. toUpper also
    // turns the prefix into 0X, which the replace puts back.
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(Cell(2 * (k / 8) + 1, k % 8), QStringLiteral("0x%1").arg(k + 0x80, 0, 16).toUpper().replace("0X", "0x"))
            << k;
    // Each register is given its own address as its new value: register 10 gets the text "a",
    // which is parsed as hexadecimal 10.
    for (int k = 0; k < 64; ++k)
        table()->item(2 * (k / 8) + 1, k % 8)->setText(QString::number(k, 16));
    ui().btnWriteAll->click();
    ASSERT_TRUE(RunDone());
    for (quint32 address = 0; address < 64; ++address)
        ASSERT_EQ(bus->Spi(0, 0, 0x20, address), address) << address;
    EXPECT_EQ(Packets(EmulatorBusRegisters::SPI_WRITE).size(), 64);
}

// Two ways of discarding registers during a run are tried: Show, which replaces them, and the
// window's destruction. Both must wait for the outstanding replies, since a late reply would
// otherwise reach a deleted register.
TEST_F(SpiEditor, RegistersWithRequestsInFlightAreNotDeleted)
{
    ASSERT_TRUE(link.OpenNetwork());
    for (const char *operation : {"show", "release"}) {
        SCOPED_TRACE(operation);
        dlg.reset(new TbxSpiEditorDlg);
        Fields(QStringLiteral("0"), QStringLiteral("10"));
        ui().btnShow->click();
        // Holding the replies back keeps the run open for as long as the test needs.
        link.board.SetHoldReplies(true);
        ui().btnReadAll->click();
        // Without this wait the list could be replaced before any request had reached the board,
        // and the test would pass without having tested anything.
        ASSERT_TRUE(WaitUntil([this]() { return link.board.HeldCount() >= 1; }));
        EXPECT_FALSE(ui().btnShow->isEnabled());
        EXPECT_FALSE(ui().btnClear->isEnabled());
        // The calls below block this thread until the replies come, so another thread has to
        // release them. It uses only link, because dlg is busy or being destroyed meanwhile.
        // Holding is switched off before the release; in the other order a reply arriving in
        // between would stay held. Use EXPECT, not ASSERT, up to the join: an early return would
        // destroy a joinable thread and end the program.
        std::thread release([this]() {
            QThread::msleep(200);
            link.board.SetHoldReplies(false);
            link.server.ReleaseHeld();
        });
        // Called as a script would, past the disabled button.
        if (std::string(operation) == "show") {
            // When the call returns, the old run is over and 0x10 = 16 new registers are in place,
            // ready to be read.
            dlg->on_btnShow_clicked();
            EXPECT_EQ(TbxSpiItemList::Instance().Count(), 16u);
            EXPECT_FALSE(dlg->IsRunning());
            EXPECT_TRUE(ui().btnReadAll->isEnabled());
        } else {
            // The list outlives the window, so the destructor has to empty it.
            dlg.reset();
            EXPECT_TRUE(TbxSpiItemList::Instance().IsEmpty());
        }
        release.join();
        // Lets the communicator finish before the next pass opens a new window on the same link.
        EXPECT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->IsReadFinished(); }));
    }
}

TEST_F(SpiEditor, SettingsAreSavedAndLoaded)
{
    const QString file = work.FilePath(QStringLiteral("spi.ini"));
    // The bus comes first: choosing it later would reset the device to the first entry.
    ui().cbSpiNum->setCurrentIndex(1);
    ui().cbCSnDev->setCurrentIndex(2);
    ui().chkUseSame->click();
    ui().edReadAddr->setText(QStringLiteral("1A"));
    ui().edWriteAddr->setText(QStringLiteral("2b"));
    ui().cbDevWidth->setCurrentIndex(1);
    ui().cbRegAddWidth->setCurrentIndex(1);
    ui().cbDataWidth->setCurrentIndex(1);
    ui().cbAddressOrder->setCurrentIndex(1);
    ui().cbSpiStand->setCurrentIndex(1);
    answers.File(file);
    ui().btnSave->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("NOTICE: Successfully save the device information."));
    // The dialog proposes a name of its own; the file is written to the path given as the answer.
    const TbxDialogSeam::Request &request = TbxDialogSeam::Requests().front();
    EXPECT_EQ(request.title, QStringLiteral("SPI ini File"));
    EXPECT_EQ(QFileInfo(request.startPath).fileName(), QStringLiteral("SPI_Edit.ini"));
    {
        // Reads the file independently of the window, so that a mistake made alike in saving and
        // loading cannot hide.
        QSettings ini(file, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("SPIEdit/DevAddr")).toString(), QStringLiteral("0x1A"));
        EXPECT_EQ(ini.value(QStringLiteral("SPIEdit/SameDevAddr")).toString(), QStringLiteral("0"));
        EXPECT_EQ(ini.value(QStringLiteral("SPIEdit/CSN")).toString(), QStringLiteral("2"));
    }

    // A new window starts with defaults, so the values checked below can only come from the file.
    dlg.reset(new TbxSpiEditorDlg);
    answers.File(file);
    ui().btnLoad->click();
    EXPECT_EQ(ui().cbSpiNum->currentIndex(), 1);
    EXPECT_EQ(ui().cbCSnDev->currentText(), QStringLiteral("spidev1.2"));
    EXPECT_FALSE(ui().chkUseSame->isChecked());
    // The address was typed as "1A" and saved as 0x1A; loading shows it in lower case without the
    // prefix.
    EXPECT_EQ(ui().edReadAddr->text(), QStringLiteral("1a"));
    EXPECT_EQ(ui().edWriteAddr->text(), QStringLiteral("2b"));
    EXPECT_TRUE(ui().edWriteAddr->isEnabled());
    EXPECT_EQ(ui().cbDevWidth->currentIndex(), 1);
    EXPECT_EQ(ui().cbRegAddWidth->currentIndex(), 1);
    EXPECT_EQ(ui().cbDataWidth->currentIndex(), 1);
    EXPECT_EQ(ui().cbAddressOrder->currentIndex(), 1);
    EXPECT_EQ(ui().cbDataOrder->currentIndex(), 0);
    EXPECT_EQ(ui().cbSpiStand->currentIndex(), 1);
}

TEST_F(SpiEditor, LoadReadsDecimalAddressesAndFallsBackOnDefaults)
{
    struct Case {
        const char *text;
        const char *read, *write;
        bool same;
        int bus, regWidth;
        const char *csn;
    };
    // The file takes both notations: 26 is decimal and appears as 1a, 0x10 appears as 10. A
    // missing address becomes 1, and a file without the expected section gives defaults
    // throughout. RegWidth 2 and -1 fall back to index 0. CSN=2 is valid on bus 1, but bus 0 has a
    // single device, so spidev0.0 is selected there.
    const Case cases[] = {
        {"[SPIEdit]\nDevAddr=26\n", "1a", "1a", true, 0, 0, "spidev0.0"},
        {"[Other]\nDevAddr=0x30\n", "1", "1", true, 0, 0, "spidev0.0"},
        {"[SPIEdit]\nSpiNumber=1\nCSN=2\nRegWidth=2\n", "1", "1", true, 1, 0, "spidev1.2"},
        {"[SPIEdit]\nSpiNumber=0\nCSN=2\nRegWidth=-1\n", "1", "1", true, 0, 0, "spidev0.0"},
        {"[SPIEdit]\nSameDevAddr=0\nDevAddr=0x10\nRegWidth=1\n", "10", "1", false, 0, 1, "spidev0.0"},
    };
    // A file of its own for each case: QSettings takes a file rewritten at the same size within its
    // timestamp's resolution for the one it read before.
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = work.FilePath(QStringLiteral("load-%1.ini").arg(index++));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        // Closing flushes the buffered text; before that, the load could find an empty file.
        out.close();
        dlg.reset(new TbxSpiEditorDlg);
        answers.File(file);
        ui().btnLoad->click();
        EXPECT_EQ(ui().edReadAddr->text(), QLatin1String(c.read));
        EXPECT_EQ(ui().edWriteAddr->text(), QLatin1String(c.write));
        EXPECT_EQ(ui().chkUseSame->isChecked(), c.same);
        EXPECT_EQ(ui().edWriteAddr->isEnabled(), !c.same);
        EXPECT_EQ(ui().cbSpiNum->currentIndex(), c.bus);
        EXPECT_EQ(ui().cbRegAddWidth->currentIndex(), c.regWidth);
        EXPECT_EQ(ui().cbCSnDev->currentText(), QLatin1String(c.csn));
    }

    // A cancelled dialog changes nothing.
    ui().edReadAddr->setText(QStringLiteral("77"));
    answers.File(QString());
    ui().btnLoad->click();
    EXPECT_EQ(ui().edReadAddr->text(), QStringLiteral("77"));
}

TEST_F(SpiEditor, LoadRefusesAFileWithANumberThatIsNoneAndChangesNothing)
{
    // Good entries stand beside the bad one, such as SpiNumber=1 or SameDevAddr=0. The load
    // therefore has to check every number before it applies the first, or the window would be left
    // half changed. 0x1FFFFFFFF needs 33 bits, and 1.5 is a number but not a whole one.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"[SPIEdit]\nDevAddr=0x1FFFFFFFF\nSpiNumber=1\n",
         "DevAddr: \"0x1FFFFFFFF\" is not a whole number from 0 to 4294967295."},
        {"[SPIEdit]\nSpiNumber=1\nCSN=two\n", "CSN: \"two\" is not a whole number from -2147483648 to 2147483647."},
        {"[SPIEdit]\nSameDevAddr=0\nDevAddrW=abc\n",
         "DevAddrW: \"abc\" is not a whole number from 0 to 4294967295."},
        {"[SPIEdit]\nSpiNumber=1\nDataOrder=1.5\n",
         "DataOrder: \"1.5\" is not a whole number from -2147483648 to 2147483647."},
    };
    int index = 0; // a file for each case (see LoadReadsDecimalAddressesAndFallsBackOnDefaults)
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = work.FilePath(QStringLiteral("bad-%1.ini").arg(index++));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        out.close();
        dlg.reset(new TbxSpiEditorDlg);
        // Differs from the default and from every file's address, so an overwritten field would be
        // noticed.
        ui().edReadAddr->setText(QStringLiteral("3c"));
        answers.File(file);
        ui().btnLoad->click();
        EXPECT_EQ(LastMessage(),
                  QStringLiteral("Error: Failed to load the device information: %1, %2").arg(file, QLatin1String(c.message)));
        EXPECT_EQ(ui().edReadAddr->text(), QStringLiteral("3c"));
        EXPECT_EQ(ui().cbSpiNum->currentIndex(), 0);
        EXPECT_TRUE(ui().chkUseSame->isChecked());
    }
}

TEST_F(SpiEditor, AFailedSaveIsReported)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The disk is filled before Save is pressed, so the settings file finds no room and the
    // failure must reach the user as a message.
    ASSERT_TRUE(disk.Fill());
    answers.File(disk.FilePath(QStringLiteral("spi.ini")));
    ui().btnSave->click();
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Error: "))) << qPrintable(LastMessage());
}

} // namespace
