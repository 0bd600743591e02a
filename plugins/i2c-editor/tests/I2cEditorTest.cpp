/*
 * Drives the I2C editor dialog through its own widgets against an emulated board and checks what
 * the user sees, what the board receives and what ends up in the registers. The fixture supplies
 * the dialog, the link, the bus registers, the recorded messages and a work folder. Most tests
 * enter a device, call Show to create cells, click Read or Write and wait for TransferDone before
 * they look at results. Cells are replaced by Show and Load, so tests fetch them again through
 * cells() afterwards.
 */
#include "BusEditorFixture.h"
#include "FullDisk.h"
#include "TestWait.h"

#include "grid/TbxI2cEditorItem.h"
#include "grid/TbxI2cEditorItemView.h"
#include "window/TbxI2cEditorDlg.h"
#include "window/TbxI2cEditorForm.h"

#include "comm/Communicator.h"

#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using TbxI2c::TbxI2cEditorDlg;
using TbxI2c::TbxI2cEditorItem;

namespace {

QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }

// Wraps the dialog's controls in short steps. Device and Show go through Type, so the dialog's own
// conversion of each field runs as it would for a user.
class I2cEditor : public BusEditorFixture<TbxI2cEditorDlg>
{
protected:
    TbxI2c::TbxI2cEditorForm &ui() { return dlg->Form(); }
    const std::vector<TbxI2cEditorItem *> &cells() { return dlg->Grid()->GetItems(); }

    // Types a field's text and finishes editing it, as the user does.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // setText does not emit this signal by itself, so slots that wait for the end of an edit
        // would not run.
        emit edit->editingFinished();
    }

    void Device(const QString &id, const QString &address)
    {
        Type(ui().edDevId, id);
        Type(ui().edDevAddress, address);
    }

    bool Show(const QString &start, const QString &length)
    {
        Type(ui().edStart, start);
        Type(ui().edLength, length);
        // Messages accumulate over a test, so success is judged by whether the click added one,
        // not by whether the list is empty.
        const int before = answers.Messages().size();
        ui().btnShow->click();
        return answers.Messages().size() == before;
    }

    // Waits up to 20 seconds; callers assert the result, since cell values mean nothing while
    // requests are still running.
    bool TransferDone() { return WaitUntil([this]() { return !dlg->IsTransferring(); }, 20000); }

    // A settings file of the work folder holding text; its path.
    QString WriteSettings(const QString &name, const char *text)
    {
        const QString file = work.FilePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
};

// Walks the limits of the start and length fields, which are read as hexadecimal without a prefix.
// Combo indexes 0, 1 and 2 stand for widths of 1, 2 and 4 bytes.
TEST_F(I2cEditor, ShowChecksTheRange)
{
    struct Case {
        int addressIndex, dataIndex;
        const char *start, *length;
        const char *message; // null: shown
        int cells;
    };
    // The pairs sit on both sides of a limit. FF with length 1 ends exactly at 0xff, while length
    // 2 would reach 0x100. FFFFFFFC with length 4 ends at the last 32-bit address and must not be
    // refused through a wrapped sum. Length 400 is 1024 cells of one byte but 256 cells of four.
    const Case cases[] = {
        {0, 0, "", "1", "Error: Invalid input: Start", 0},
        {0, 0, "0x10", "1", "Error: Invalid input: Start", 0},
        {0, 0, "0", "", "Error: Invalid input: Length", 0},
        {0, 0, "FF", "2", "Error: The address range is out of limit (Max is 0xff).", 0},
        {0, 0, "FF", "1", nullptr, 1},
        {2, 2, "FFFFFFFC", "4", nullptr, 1},
        {0, 1, "1", "2", "Error: The address is not aligned by 2 bytes.", 0},
        {0, 1, "0", "3", "Error: The length is not aligned by 2 bytes.", 0},
        {1, 0, "0", "400", nullptr, 1024},
        {1, 0, "0", "401", "Error: You can only show (1024) I2C items at most.", 0},
        {2, 2, "0", "400", nullptr, 256},
        {0, 0, "0", "100000000",
         "Error: Invalid input: Length: \"100000000\" is not a whole number from 0 to 4294967295.", 0},
        {2, 2, "100000000", "4",
         "Error: Invalid input: Start: \"100000000\" is not a whole number from 0 to 4294967295.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.length);
        // A new dialog for each case, so that cells or fields of the previous one cannot satisfy
        // the checks.
        dlg.reset(new TbxI2cEditorDlg);
        ui().cbAddressByte->setCurrentIndex(c.addressIndex);
        ui().cbDataBytes->setCurrentIndex(c.dataIndex);
        const bool shown = Show(QLatin1String(c.start), QLatin1String(c.length));
        if (c.message) {
            EXPECT_FALSE(shown);
            EXPECT_EQ(LastMessage(), QLatin1String(c.message));
        } else {
            EXPECT_TRUE(shown) << qPrintable(LastMessage());
            ASSERT_EQ(int(cells().size()), c.cells);
            // The last of 256 four-byte cells starts at 255 * 4 = 1020, which is 0x3FC.
            if (c.cells == 256) {
                EXPECT_EQ(cells().back()->AddressLabel()->text(), QStringLiteral("0x000003FC"));
            }
        }
    }
}

TEST_F(I2cEditor, CellsFillRowsOfEightAndFormatTheirWidths)
{
    ui().cbDataBytes->setCurrentIndex(1);
    // Length 0x22 is 34 bytes, or 17 cells of two bytes: two full rows and one cell in a third.
    ASSERT_TRUE(Show(QStringLiteral("20"), QStringLiteral("22")));
    ASSERT_EQ(cells().size(), 17u);
    QGridLayout *layout = dlg->Grid()->Layout();
    ASSERT_NE(layout, nullptr);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(cells()[16]), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    layout->getItemPosition(layout->indexOf(cells()[15]), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(cells()[0]->AddressLabel()->text(), QStringLiteral("0x20"));
    // Still two digits in a two-byte cell: the constructor wrote the text at one byte, and
    // changing the width does not reformat it. The first SetValue brings four digits.
    EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0x00"));
    cells()[0]->SetValue(0x1234);
    EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0x1234"));

    // A width change keeps the cells but takes Read and Write away until the next Show.
    EXPECT_TRUE(ui().btnRead->isEnabled());
    ui().cbAddressByte->setCurrentIndex(1);
    EXPECT_FALSE(ui().btnRead->isEnabled());
    EXPECT_EQ(cells().size(), 17u);
    ui().cbDataBytes->setCurrentIndex(0);
    // The address width is now two bytes, so the label grows to four digits although the address
    // would fit in two.
    ASSERT_TRUE(Show(QStringLiteral("1A"), QStringLiteral("1")));
    EXPECT_TRUE(ui().btnRead->isEnabled());
    EXPECT_EQ(cells()[0]->AddressLabel()->text(), QStringLiteral("0x001A"));
    ui().cbDataBytes->setCurrentIndex(2);
    ASSERT_TRUE(Show(QStringLiteral("1C"), QStringLiteral("4")));
    // The largest four-byte value must pass unclamped, which checks the special case for the full
    // 32-bit mask.
    cells()[0]->SetValue(0xFFFFFFFF);
    EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0xFFFFFFFF"));
    EXPECT_FALSE(dlg->Grid()->IsBusy());
}

// Checks both number bases, the range of the data width and the message of a refused edit.
TEST_F(I2cEditor, EditedValuesAreConvertedOrRefusedWithTheirRange)
{
    ASSERT_TRUE(Show(QStringLiteral("10"), QStringLiteral("1")));
    TbxI2cEditorItem *cell = cells()[0];
    // A refused text keeps the value before it.
    const struct {
        const char *text;
        const char *shown;
        bool refused;
    } cases[] = {
        {"0XAB", "0xAB", false}, {"0x1ff", "0xAB", true}, {"255", "0xFF", false}, {"ff", "0xFF", true},
        {"zz", "0xFF", true},    {"1 0x2", "0xFF", true}, {"256", "0xFF", true},  {"-1", "0xFF", true},
        {"", "0xFF", true},      {"7", "0x07", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const int seen = answers.Messages().size();
        Type(cell->ValueField(), QLatin1String(c.text));
        EXPECT_EQ(cell->ValueField()->text(), QLatin1String(c.shown));
        // Compares only the messages added by this row, so an accepted text is also proved to
        // raise none.
        EXPECT_EQ(answers.Messages().mid(seen),
                  c.refused ? QStringList{QStringLiteral("Error: Invalid input: Value at 0x10: \"%1\" is not a whole "
                                                         "number from 0 to 255.")
                                              .arg(QLatin1String(c.text))}
                            : QStringList());
    }
    EXPECT_EQ(cell->GetValue(), 7u);

    // With two bytes the limit moves to 65535: 0x10000 is one too many, and 65535 itself is
    // accepted.
    ui().cbDataBytes->setCurrentIndex(1);
    ASSERT_TRUE(Show(QStringLiteral("10"), QStringLiteral("2")));
    Type(cells()[0]->ValueField(), QStringLiteral("0x10000"));
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Invalid input: Value at 0x10: \"0x10000\" is not a whole number "
                                            "from 0 to 65535."));
    Type(cells()[0]->ValueField(), QStringLiteral("65535"));
    EXPECT_EQ(cells()[0]->GetValue(), 65535u);
}

// Checks the packets of a Read down to their parameter bytes, and that each reply lands in the
// cell whose address was asked.
TEST_F(I2cEditor, ReadSendsOneRequestPerCellAndDecodesTheReplies)
{
    ASSERT_TRUE(link.OpenNetwork());
    Device(QStringLiteral("1"), QStringLiteral("50"));
    ui().cbAddressByte->setCurrentIndex(1);
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("10")));
    for (quint32 address = 0; address < 16; ++address)
        bus->SetI2c(1, 0x50, address, 0xA0 + address);
    link.board.ClearPackets();
    // One request at a time, so that the board sees them in the order of the queue.
    Communicator *comm = Communicator::GetInstance();
    const unsigned limit = comm->GetAsyncProcLimit();
    comm->SetAsyncProcLimit(1);
    ui().btnRead->click();
    EXPECT_FALSE(ui().btnShow->isEnabled());
    const bool done = TransferDone();
    // Restored before the assertion: a failed ASSERT leaves the test at once, and the shared
    // communicator would keep the limit of one for later tests.
    comm->SetAsyncProcLimit(limit);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ui().btnShow->isEnabled());

    const QList<EmulatorPacket> reads = Packets(EmulatorBusRegisters::I2C_READ);
    ASSERT_EQ(reads.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(reads[i].address, quint32(i));
        EXPECT_EQ(reads[i].addressType, 2);
        EXPECT_EQ(reads[i].length, 4u);
        // Four little-endian words come first: device 1, address 0x50, two address bytes and one
        // data byte. 48 zero bytes fill the block up to 64.
        EXPECT_EQ(reads[i].params, Hex("01000000" "50000000" "02000000" "01000000") + QByteArray(48, 0));
        // toUpper also turns the prefix into "0X", so it is put back: 0xa0 becomes 0XA0 and then
        // 0xA0.
        EXPECT_EQ(cells()[i]->ValueField()->text(), QStringLiteral("0x%1").arg(0xA0 + i, 0, 16).toUpper().replace("0X", "0x"));
    }
}

// A reply wider than the cell is clamped, and a failed read leaves the value as it was.
TEST_F(I2cEditor, RepliesAreClampedAndFaultsChangeNothing)
{
    ASSERT_TRUE(link.OpenNetwork());
    Device(QStringLiteral("0"), QStringLiteral("20"));
    ui().cbDataBytes->setCurrentIndex(1);
    // Two bytes at a width of two make a single cell, so a Read sends one request and uses up
    // exactly the one reply queued below.
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("2")));
    bus->SetI2c(0, 0x20, 0, 0x12345678);
    ui().btnRead->click();
    ASSERT_TRUE(TransferDone());
    // The register holds 0x12345678, above the two-byte mask, so the cell shows the mask and not
    // the low bytes 0x5678.
    EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0xFFFF"));

    EmulatorReply shortPackage;
    // Three bytes are fewer than the four that a read asks for.
    shortPackage.packages = {Hex("aabbcc")};
    for (const EmulatorReply &fault : {EmulatorReply::Status(0xE4), shortPackage}) {
        // A value that differs from the 0xFFFF read before, so the check proves that the faulty
        // reply wrote nothing.
        cells()[0]->SetValue(0x42);
        link.board.QueueReply(fault);
        ui().btnRead->click();
        ASSERT_TRUE(TransferDone());
        EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0x0042"));
    }
}

// Checks that a one-byte cell still sends four bytes, low byte first, and that the registers take
// the values.
TEST_F(I2cEditor, WriteSendsTheValueAsFourBytes)
{
    ASSERT_TRUE(link.OpenNetwork());
    Device(QStringLiteral("2"), QStringLiteral("3c"));
    ASSERT_TRUE(Show(QStringLiteral("8"), QStringLiteral("2")));
    cells()[0]->SetValue(0xAB);
    cells()[1]->SetValue(0x01);
    // A refused edit leaves the value that is written.
    Type(cells()[1]->ValueField(), QStringLiteral("0x1FF"));
    // Confirms that the edit of 0x1FF was refused; the later check of 0x01 in register 9 depends
    // on it.
    ASSERT_EQ(answers.Messages().size(), 1);
    link.board.ClearPackets();
    ui().btnWrite->click();
    ASSERT_TRUE(TransferDone());
    // The two writes may run in parallel: compare them in address order.
    QList<EmulatorPacket> writes = Packets(EmulatorBusRegisters::I2C_WRITE);
    std::sort(writes.begin(), writes.end(),
              [](const EmulatorPacket &a, const EmulatorPacket &b) { return a.address < b.address; });
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0].payload, Hex("ab000000"));
    EXPECT_EQ(writes[0].address, 8u);
    EXPECT_EQ(writes[0].addressType, 2);
    EXPECT_EQ(bus->I2c(2, 0x3c, 8), 0xABu);
    EXPECT_EQ(bus->I2c(2, 0x3c, 9), 0x01u);
}

// No link is opened here, so the Read must still come to an end and give the buttons back.
TEST_F(I2cEditor, WithoutAConnectionTheControlsComeBackAndNothingChanges)
{
    Device(QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("2")));
    ui().btnRead->click();
    ASSERT_TRUE(TransferDone());
    EXPECT_TRUE(ui().btnRead->isEnabled());
    EXPECT_EQ(cells()[0]->ValueField()->text(), QStringLiteral("0x00"));

    // A device field that is no number is refused before a transfer starts.
    Type(ui().edDevId, QStringLiteral("x"));
    ui().btnRead->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Invalid input: Device ID"));
    EXPECT_FALSE(dlg->IsTransferring());
}

// A refused field is named as the window labels it.
TEST_F(I2cEditor, RefusalsNameTheFieldsTheWindowShows)
{
    struct Case {
        QLineEdit *edit;
        QPushButton *button;
        const char *field;
    };
    const Case cases[] = {
        {ui().edDevId, ui().btnRead, TbxI2cEditorDlg::DEVICE_ID_FIELD},
        {ui().edDevAddress, ui().btnWrite, TbxI2cEditorDlg::DEVICE_ADDRESS_FIELD},
        {ui().edStart, ui().btnShow, TbxI2cEditorDlg::START_FIELD},
        {ui().edLength, ui().btnShow, TbxI2cEditorDlg::LENGTH_FIELD},
        {ui().edDevId, ui().btnSave, TbxI2cEditorDlg::DEVICE_ID_FIELD},
    };
    // Gathers the label texts of the whole dialog once; the names used in the messages are looked
    // up among them.
    QStringList labels;
    for (const QLabel *label : dlg->findChildren<QLabel *>())
        labels << label->text();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // All four fields are made valid again for each case, so that the "x" typed afterwards is
        // the only reason for a refusal.
        Device(QStringLiteral("1"), QStringLiteral("50"));
        Type(ui().edStart, QStringLiteral("0"));
        Type(ui().edLength, QStringLiteral("1"));
        Type(c.edit, QStringLiteral("x"));
        c.button->click();
        EXPECT_EQ(LastMessage(), QStringLiteral("Error: Invalid input: %1").arg(QLatin1String(c.field)));
        // The label has to be the field's name, a colon, white space and "0x", anchored at both
        // ends. Exactly one match shows that the name in the message points to a single field.
        EXPECT_EQ(labels.filter(QRegularExpression(QStringLiteral("^%1:\\s+0x$").arg(QLatin1String(c.field)))).size(), 1)
            << qPrintable(labels.join(QStringLiteral(" | ")));
    }
}

// Before Show there are no registers: Read and Write say so and send nothing.
TEST_F(I2cEditor, ReadOrWriteBeforeShowSaysThereIsNothingToSend)
{
    ASSERT_TRUE(link.OpenNetwork());
    Device(QStringLiteral("1"), QStringLiteral("50"));
    // Empties the record, so that the packet checks below count what these clicks sent and nothing
    // earlier.
    link.board.ClearPackets();
    const struct {
        QPushButton *button;
        const char *message;
    } cases[] = {
        {ui().btnRead, "Warning: No items to be read: press Show to list the registers first."},
        {ui().btnWrite, "Warning: No items to be written: press Show to list the registers first."},
    };
    for (const auto &c : cases) {
        c.button->click();
        EXPECT_EQ(LastMessage(), QLatin1String(c.message));
        EXPECT_FALSE(dlg->IsTransferring());
        EXPECT_TRUE(ui().btnShow->isEnabled());
    }
    // Nothing reached the board; once shown, the same Read reads.
    EXPECT_TRUE(Packets(EmulatorBusRegisters::I2C_READ).isEmpty());
    EXPECT_TRUE(Packets(EmulatorBusRegisters::I2C_WRITE).isEmpty());
    // The register gets a value other than the 0 of a new cell, so a Read that did nothing would
    // be noticed.
    bus->SetI2c(1, 0x50, 0, 0x5A);
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("1")));
    ui().btnRead->click();
    ASSERT_TRUE(TransferDone());
    EXPECT_EQ(Packets(EmulatorBusRegisters::I2C_READ).size(), 1);
    EXPECT_EQ(cells()[0]->GetValue(), 0x5Au);
}

// Repeats reading and writing over the serial link with 0x40 = 64 cells, enough for many requests
// to wait in the queue.
TEST_F(I2cEditor, SerialLinkReadsAndWritesEveryCell)
{
    ASSERT_TRUE(link.OpenSerial());
    Device(QStringLiteral("1"), QStringLiteral("48"));
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("40")));
    ASSERT_EQ(cells().size(), 64u);
    for (quint32 address = 0; address < 64; ++address)
        bus->SetI2c(1, 0x48, address, 0xC0 - address);
    ui().btnRead->click();
    ASSERT_TRUE(TransferDone());
    for (quint32 address = 0; address < 64; ++address)
        ASSERT_EQ(cells()[address]->GetValue(), 0xC0 - address) << address;
    for (quint32 address = 0; address < 64; ++address)
        cells()[address]->SetValue(address);
    ui().btnWrite->click();
    ASSERT_TRUE(TransferDone());
    for (quint32 address = 0; address < 64; ++address)
        ASSERT_EQ(bus->I2c(1, 0x48, address), address) << address;
}

// Replaces or destroys the grid while the board still owes replies, in three ways: by Show, by
// Load and by deleting the dialog.
TEST_F(I2cEditor, CellsWithRequestsInFlightAreNotDeleted)
{
    ASSERT_TRUE(link.OpenNetwork());
    const QString settings = work.FilePath(QStringLiteral("i2c.ini"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // %20 is how an INI file of QSettings writes the space in a group name, so this is the group
    // "I2C Device Info".
    file.write("[I2C%20Device%20Info]\nDevAddr=0\n");
    file.close();
    for (const char *operation : {"show", "load", "release"}) {
        SCOPED_TRACE(operation);
        dlg.reset(new TbxI2cEditorDlg);
        Device(QStringLiteral("0"), QStringLiteral("0"));
        ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("8")));
        link.board.SetHoldReplies(true);
        ui().btnRead->click();
        // Goes on only once the board is holding a reply, which proves that a request is really
        // under way when the operation starts.
        ASSERT_TRUE(WaitUntil([this]() { return link.board.HeldCount() >= 1; }));
        EXPECT_FALSE(ui().btnShow->isEnabled());
        EXPECT_FALSE(ui().btnLoad->isEnabled());
        // Replies are let go from a second thread after 200 ms, because the operation under test
        // occupies this one and may have to wait for them.
        std::thread release([this]() {
            QThread::msleep(200);
            link.board.SetHoldReplies(false);
            link.server.ReleaseHeld();
        });
        // The operations are called as a script would, past the disabled buttons.
        const std::string name(operation);
        if (name == "show") {
            dlg->on_btnShow_clicked();
            // The same range is shown again, so there are eight cells afterwards, whereas loading
            // settings leaves the grid empty.
            EXPECT_EQ(cells().size(), 8u);
        } else if (name == "load") {
            answers.File(settings);
            dlg->on_btnLoad_clicked();
            EXPECT_TRUE(cells().empty());
        } else {
            dlg.reset();
        }
        // The thread must be joined before its object goes out of scope, as destroying a joinable
        // std::thread terminates the program.
        release.join();
        if (dlg) {
            EXPECT_TRUE(TransferDone());
            EXPECT_TRUE(ui().btnShow->isEnabled());
        }
        // Waits for the communicator to finish as well, so that the next operation does not start
        // among leftovers of this one.
        EXPECT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->IsReadFinished(); }));
    }
}

// Saves the settings, checks the file itself and loads them into a new dialog, then uses the
// loaded device for a Read.
TEST_F(I2cEditor, SettingsAreSavedAndLoaded)
{
    const QString file = work.FilePath(QStringLiteral("i2c.ini"));
    Device(QStringLiteral("3"), QStringLiteral("5a"));
    ui().cbAddressByte->setCurrentIndex(2);
    ui().cbDataBytes->setCurrentIndex(1);
    answers.File(file);
    ui().btnSave->click();
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(TbxDialogSeam::Requests().front().title, QStringLiteral("I2c ini File"));
    {
        QSettings ini(file, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("I2C Device Info/DevAddr")).toString(), QStringLiteral("5a"));
        // The file stores the width in bytes, 4, and not the combo index 2 that selects it.
        EXPECT_EQ(ini.value(QStringLiteral("I2C Device Info/AddrBytes")).toString(), QStringLiteral("4"));
    }

    ASSERT_TRUE(link.OpenNetwork());
    // A new dialog, so the values checked after the load can only come from the file.
    dlg.reset(new TbxI2cEditorDlg);
    // Gives Load some cells to remove; without them the check for an empty grid would prove
    // nothing.
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("4")));
    answers.File(file);
    ui().btnLoad->click();
    EXPECT_EQ(ui().edDevId->text(), QStringLiteral("3"));
    EXPECT_EQ(ui().edDevAddress->text(), QStringLiteral("5a"));
    EXPECT_EQ(ui().cbAddressByte->currentIndex(), 2);
    EXPECT_EQ(ui().cbDataBytes->currentIndex(), 1);
    EXPECT_TRUE(cells().empty());
    EXPECT_FALSE(ui().btnRead->isEnabled());

    // Read uses the loaded device without the fields being edited.
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("2")));
    bus->SetI2c(3, 0x5a, 0, 0x77);
    ui().btnRead->click();
    ASSERT_TRUE(TransferDone());
    EXPECT_EQ(cells()[0]->GetValue(), 0x77u);
}

// A width that the combo does not offer, here 3, selects index 0, while 4 selects index 2. The
// file names no device, and the field then shows 0.
TEST_F(I2cEditor, LoadFallsBackToOneByteWidths)
{
    const QString file = WriteSettings(QStringLiteral("odd.ini"), "[I2C%20Device%20Info]\nAddrBytes=3\nDataBytes=4\n");
    ui().cbAddressByte->setCurrentIndex(1);
    answers.File(file);
    ui().btnLoad->click();
    EXPECT_EQ(ui().cbAddressByte->currentIndex(), 0);
    EXPECT_EQ(ui().cbDataBytes->currentIndex(), 2);
    EXPECT_EQ(ui().edDevId->text(), QStringLiteral("0"));

    // Typed after the load, to show that an answer without a path leaves the field alone.
    ui().edDevId->setText(QStringLiteral("9"));
    answers.File(QString());
    ui().btnLoad->click();
    EXPECT_EQ(ui().edDevId->text(), QStringLiteral("9"));
}

// The bad width stands last in the file, after a valid device number and address width. Neither of
// those may be applied, so the values have to be read in full before the dialog changes.
TEST_F(I2cEditor, LoadRefusesAWidthThatIsNoNumberAndChangesNothing)
{
    const QString file =
        WriteSettings(QStringLiteral("bad.ini"), "[I2C%20Device%20Info]\nI2CNumber=7\nAddrBytes=2\nDataBytes=two\n");
    // Device 3 and index 2 differ from the 7 and the two bytes in the file, so a partial load
    // would be visible.
    Device(QStringLiteral("3"), QStringLiteral("5a"));
    ui().cbAddressByte->setCurrentIndex(2);
    ASSERT_TRUE(Show(QStringLiteral("0"), QStringLiteral("4")));
    answers.File(file);
    ui().btnLoad->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Failed to load the device information: %1, DataBytes: \"two\" is "
                                            "not a whole number from -2147483648 to 2147483647.")
                                 .arg(file));
    EXPECT_EQ(ui().edDevId->text(), QStringLiteral("3"));
    EXPECT_EQ(ui().cbAddressByte->currentIndex(), 2);
    EXPECT_EQ(cells().size(), 4u);
    EXPECT_TRUE(ui().btnRead->isEnabled());
}

// The disk is filled before the save, so writing the settings has to fail. Only the start of the
// message is compared, not the wording of the cause.
TEST_F(I2cEditor, AFailedSaveIsReported)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    ASSERT_TRUE(disk.Fill());
    Device(QStringLiteral("0"), QStringLiteral("0"));
    answers.File(disk.FilePath(QStringLiteral("i2c.ini")));
    ui().btnSave->click();
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Error: "))) << qPrintable(LastMessage());
}

} // namespace
