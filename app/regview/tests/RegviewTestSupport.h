#pragma once

#include "regview/TbxRWPanel.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegFieldView.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

inline QByteArray LittleEndian(quint64 value, int bytes)
{
    QByteArray data;
    for (int i = 0; i < bytes; ++i)
        data.append(char((value >> (8 * i)) & 0xFF));
    return data;
}

// The tool that hosts the register views in the tests: a read/write panel and a current page.
class TestHostTool : public OrbTool, public TbxRWPanelHost
{
public:
    bool Activate() override { return true; }
    void Deactivate() override {}
    TbxRWPanel *GetRWPanel() const override { return panel; }
    TbxRegPage *GetCurrentPage() const override { return page; }
    void ShowStatus(const QString &text) override { statuses << text; }

    TbxRWPanel *panel = nullptr;
    TbxRegPage *page = nullptr;
    // Every status the panel showed, oldest first.
    QStringList statuses;
};

// The fixture table loaded, a host tool with its panel current, an empty undo record.
class RegviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        manager->Reset();
        ASSERT_TRUE(manager->LoadFromFile(QStringLiteral(REGVIEW_DATA_DIR "/regview_table.xml"), 1,
                                          TbxComm::XML_TYPE_TBX))
            << manager->lastError.toStdString();
        ModifyRecorder::getInstance()->ReSet();
        host.panel = new TbxRWPanel(nullptr);
        OrbToolManager::getInstance()->currentTool = &host;
    }

    void TearDown() override
    {
        OrbToolManager::getInstance()->currentTool = nullptr;
        delete host.panel;
        host.panel = nullptr;
        ModifyRecorder::getInstance()->ReSet();
        TbxDebugManager::getInstance()->Reset();
    }

    static TbxRegItem *Item(const char *path) { return TbxDebugManager::getInstance()->QueryItem(QLatin1String(path)); }
    static TbxRegPage *Page(const char *id) { return TbxDebugManager::getInstance()->QueryPage(QLatin1String(id)); }

    // Turns auto write off or on with the panel's button.
    void SetAutoWrite(bool on)
    {
        if (host.panel->IsAutoWrite() != on)
            host.panel->findChild<QPushButton *>(QStringLiteral("btnAutoWrite"))->click();
        ASSERT_EQ(host.panel->IsAutoWrite(), on);
    }

    // A register row built for the item, as the group box builds it.
    static std::unique_ptr<TbxRegFieldView> Row(TbxRegItem *item, int expected = 0)
    {
        auto row = std::make_unique<TbxRegFieldView>();
        row->SetRegItem(item);
        EXPECT_EQ(row->InitField(), expected);
        return row;
    }

    TestHostTool host;
};

// The same, with the communicator connected over the network back-end to an emulated board.
class RegviewBoardTest : public RegviewTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        RegviewTest::SetUp();
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(Connect());
    }

    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
        RegviewTest::TearDown();
    }

    bool Connect() { return link.OpenNetwork(); }

    // Waits until the board has received count packets and the communicator is idle.
    bool Idle(int count)
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([this, comm, count]() { return board.PacketCount() >= count && comm->IsReadFinished(); });
    }

    QList<QPair<quint32, quint32>> CommandsAndAddresses() const
    {
        QList<QPair<quint32, quint32>> sent;
        for (const EmulatorPacket &packet : board.Packets())
            sent.append(qMakePair(packet.command, packet.address));
        return sent;
    }

    // The bytes the board holds for the item's element 0 in its group's block, little-endian.
    QByteArray BoardBytes(const TbxRegItem *item, quint32 groupAddress) const
    {
        const int offset = int(item->GetByteOffset());
        return board.Register(1, groupAddress, offset + int(item->GetByteNum())).mid(offset);
    }

    // Gives the board a block for the group holding the values at the items' offsets.
    void SetBoardValues(const TbxRegGroup *group, quint32 groupAddress,
                        const std::vector<std::pair<const TbxRegItem *, quint64>> &values)
    {
        QByteArray block(int(group->GetByteSize()), 0);
        for (const auto &value : values)
            block.replace(int(value.first->GetByteOffset()), int(value.first->GetByteNum()),
                          LittleEndian(value.second, int(value.first->GetByteNum())));
        board.SetRegister(1, groupAddress, block);
    }

    EmulatorLink link;
    BoardEmulator &board = link.board;
};


// Replaces the text of the line edit by typing and commits it with Return.
inline void TypeAndReturn(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Sets element values without clamping and tells the bound views, as a board read does.
inline void Publish(TbxRegItem *item, const std::vector<double> &values)
{
    item->FromRecord(values.data());
}
