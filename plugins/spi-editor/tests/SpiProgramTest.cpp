// The SPI editor against the emulator program over TCP, as a user tries it without a board:
// values written to a device come back, on green cells, when its registers are read again.

#include "EmulatorProgramBoard.h"
#include "TestWait.h"

#include "window/TbxSpiEditorDlg.h"
#include "window/TbxSpiEditorForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using TbxSpi::TbxSpiEditorDlg;

namespace {

QStringList Four(const char *text) { return QStringList() << text << text << text << text; }

const QColor GREEN(192, 255, 192);

class SpiOnProgram : public EmulatorProgramBoard
{
protected:
    void SetUp() override
    {
        EmulatorProgramBoard::SetUp();
        dlg = std::make_unique<TbxSpiEditorDlg>();
    }
    void TearDown() override
    {
        dlg.reset();
        EmulatorProgramBoard::TearDown();
    }

    TbxSpi::TbxSpiEditorForm &ui() { return dlg->Form(); }
    QTableWidget *table() { return ui().tableWidget; }
    // Shows the registers 0x10 to 0x17 of the device in 2-byte cells (one row pair of four).
    void ShowDevice(const QString &address)
    {
        ui().edReadAddr->setText(address);
        emit ui().edReadAddr->editingFinished();
        ui().cbDataWidth->setCurrentIndex(1);
        ui().edStart->setText(QStringLiteral("10"));
        ui().edLength->setText(QStringLiteral("8"));
        ui().btnShow->click();
        ASSERT_EQ(table()->rowCount(), 2);
    }
    QStringList Values()
    {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << table()->item(1, c)->text();
        return texts;
    }
    void Run(QPushButton *button)
    {
        button->click();
        ASSERT_TRUE(WaitUntil([this]() { return !dlg->IsRunning(); }, 20000));
    }

    std::unique_ptr<TbxSpiEditorDlg> dlg;
};

TEST_F(SpiOnProgram, WrittenValuesAreReadBackPerDevice)
{
    ShowDevice(QStringLiteral("40"));
    const QStringList values = {QStringLiteral("0x1234"), QStringLiteral("0xABCD"), QStringLiteral("0x7"),
                                QStringLiteral("0xFFFF")};
    for (int c = 0; c < 4; ++c)
        table()->item(1, c)->setText(values.at(c));
    Run(ui().btnWriteAll);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table()->item(1, c)->background().color(), GREEN) << c;

    ShowDevice(QStringLiteral("40"));
    EXPECT_EQ(Values(), Four("0x0"));
    Run(ui().btnReadAll);
    EXPECT_EQ(Values(), values);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table()->item(1, c)->background().color(), GREEN) << c;

    // Another device on the bus holds nothing yet.
    ShowDevice(QStringLiteral("41"));
    for (int c = 0; c < 4; ++c)
        table()->item(1, c)->setText(QStringLiteral("0x55"));
    Run(ui().btnReadAll);
    EXPECT_EQ(Values(), Four("0x0"));
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
