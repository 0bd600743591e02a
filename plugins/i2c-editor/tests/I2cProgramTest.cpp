// The I2C editor against the emulator program over TCP, as a user tries it without a board:
// values written to a device come back when its registers are read again.

#include "EmulatorProgramBoard.h"
#include "TestWait.h"

#include "grid/TbxI2cEditorItem.h"
#include "grid/TbxI2cEditorItemView.h"
#include "window/TbxI2cEditorDlg.h"
#include "window/TbxI2cEditorForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using TbxI2c::TbxI2cEditorDlg;
using TbxI2c::TbxI2cEditorItem;

namespace {

QStringList Four(const char *text) { return QStringList() << text << text << text << text; }

class I2cOnProgram : public EmulatorProgramBoard
{
protected:
    void SetUp() override
    {
        EmulatorProgramBoard::SetUp();
        dlg = std::make_unique<TbxI2cEditorDlg>();
    }
    void TearDown() override
    {
        dlg.reset();
        EmulatorProgramBoard::TearDown();
    }

    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    TbxI2c::TbxI2cEditorForm &ui() { return dlg->Form(); }
    const std::vector<TbxI2cEditorItem *> &cells() { return dlg->Grid()->GetItems(); }
    QStringList Shown()
    {
        QStringList texts;
        for (TbxI2cEditorItem *cell : cells())
            texts << cell->ValueField()->text();
        return texts;
    }
    // Shows the registers 0 to 7 of the device in 2-byte cells.
    void ShowDevice(const QString &address)
    {
        Type(ui().edDevId, QStringLiteral("1"));
        Type(ui().edDevAddress, address);
        ui().cbDataBytes->setCurrentIndex(1);
        Type(ui().edStart, QStringLiteral("0"));
        Type(ui().edLength, QStringLiteral("8"));
        ui().btnShow->click();
        ASSERT_EQ(cells().size(), 4u);
    }
    void Run(QPushButton *button)
    {
        button->click();
        ASSERT_TRUE(WaitUntil([this]() { return !dlg->IsTransferring(); }, 20000));
    }

    std::unique_ptr<TbxI2cEditorDlg> dlg;
};

TEST_F(I2cOnProgram, WrittenValuesAreReadBackPerDevice)
{
    ShowDevice(QStringLiteral("50"));
    const QStringList values = {QStringLiteral("0x1234"), QStringLiteral("0xABCD"), QStringLiteral("0x0007"),
                                QStringLiteral("0xFFFF")};
    for (size_t i = 0; i < cells().size(); ++i)
        Type(cells()[i]->ValueField(), values.at(int(i)));
    Run(ui().btnWrite);

    ShowDevice(QStringLiteral("50"));
    EXPECT_EQ(Shown(), Four("0x00"));
    Run(ui().btnRead);
    EXPECT_EQ(Shown(), values);

    // Another device on the bus holds nothing yet.
    ShowDevice(QStringLiteral("51"));
    Run(ui().btnRead);
    EXPECT_EQ(Shown(), Four("0x0000"));
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
