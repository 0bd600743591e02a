// The emulator program started holding a table's values (--table), as a board holds its
// firmware's: what the program reads from it over TCP before writing anything is the table's,
// structures and registers alike; without a table it is zeros; a file that is no table is refused.

#include "EmulatorLink.h"
#include "EmulatorProgram.h"
#include "TableFile.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The template folder comes in as a macro set by the build, so the tests do not depend on the
// working directory.
const QString kTemplate = QStringLiteral(TB_TEST_TEMPLATES_DIR "/KV530/base.xml");

// The bundled template with a saved value for a register of a register group, which it has none of.
QString TemplateWithRegister(const WorkFolder &work, int gain)
{
    QFile source(kTemplate);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = source.readAll();
    // The entry goes right behind the opening tag, in front of the values the template already
    // saves.
    text.replace("<SAVE_DATAS>", "<SAVE_DATAS>\n        <SAVE_DATA PATH=\"AE_REGS.AE_GAIN\" VALUE=\"" +
                                     QByteArray::number(gain) + "\"/>");
    const QString path = work.FilePath(QStringLiteral("table.xml"));
    QFile file(path);
    // A short write counts as a failure too; the empty path it returns stops the test at its
    // isEmpty check.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    // Both files close as they go out of scope, so the whole text is written before the emulator
    // program is started with this path.
    return path;
}

// The board runs in a process of its own while the model and the link live in the test's process.
// A value can therefore reach the model in two ways, by loading the table here or by reading the
// board, and the helpers below keep the two apart.
class EmulatorTable : public testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    // The program started with these arguments, linked, and the same table loaded here.
    void Connect(const QStringList &arguments, const QString &table)
    {
        // The program has to be started before its port can be asked for. The asserts only leave
        // this function, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        program = std::make_unique<EmulatorProgram>(arguments);
        ASSERT_TRUE(program->Start()) << qPrintable(program->Errors());
        ASSERT_TRUE(LoadTableFile(table)) << TbxDebugManager::getInstance()->lastError.toStdString();
        ASSERT_TRUE(link.Open(QStringLiteral("Network"), QStringLiteral("127.0.0.1"), program->Port(), {},
                              EmulatorLink::WAIT_MS));
        DrainLog();
    }

    // The link closes before the program is stopped. The exit code and the empty error output are
    // checked here for each test of the fixture; program is null when a test failed before
    // Connect.
    void TearDown() override
    {
        link.Close();
        if (program) {
            EXPECT_EQ(program->Stop(), 0);
            EXPECT_EQ(program->Errors(), QString());
        }
    }

    // The group read from the board into a model whose values were set to 1 first.
    static void ReadGroup(TbxRegGroup &group)
    {
        // No value the tests expect is 1, so a value left over from loading the table, or never
        // filled in by the read, cannot pass for one the board sent.
        for (TbxRegItem *item : group.GetItems()) {
            for (quint32 k = 0; k < item->GetValueNum(); ++k)
                item->SetValue(1, int(k), false);
        }
        CommProxy::getInstance()->ReadDataGroup(group, false);
        // The transfer ends after the call has returned, so the result is polled until it is done;
        // without the wait the checks would look at the 1s set above.
        ASSERT_TRUE(WaitUntil([&group]() {
            return CommProxy::getInstance()->GetLastResult(group) == CommProxy::TRANSFER_DONE;
        }));
    }

    static void ReadItem(TbxRegItem &item)
    {
        // Only the first value is preset, as the tests look at value 0 of a single register.
        item.SetValue(1, 0, false);
        CommProxy::getInstance()->ReadDataItem(item, false);
        ASSERT_TRUE(WaitUntil(
            [&item]() { return CommProxy::getInstance()->GetLastResult(item) == CommProxy::TRANSFER_DONE; }));
    }

    // A missing group or item fails the test without ending it and gives null, so callers assert
    // on the result before they use it.
    static TbxRegItem *Item(const QString &group, const QString &name)
    {
        TbxRegGroup *found = TbxDebugManager::getInstance()->QueryGroup(group);
        TbxRegItem *item = found ? found->QueryItem(name) : nullptr;
        EXPECT_NE(item, nullptr) << group.toStdString() << " " << name.toStdString();
        return item;
    }

    WorkFolder work;
    std::unique_ptr<EmulatorProgram> program;
    EmulatorLink link;
};

TEST_F(EmulatorTable, ReadsTheTableItWasStartedWithBeforeAnyWrite)
{
    // 291 does not fit in one byte: if only the low byte came through, it would read back as 35.
    const QString table = TemplateWithRegister(work, 291);
    ASSERT_FALSE(table.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Connect({QStringLiteral("--table"), table}, table));
    // The path is part of the expected text, so the line also proves which file was taken.
    EXPECT_TRUE(program->Output().startsWith(QStringLiteral("Holding the values of %1: ").arg(table)))
        << program->Output().toStdString();

    TbxRegGroup *ccm = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("isp_color_matrix_attr"));
    ASSERT_NE(ccm, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadGroup(*ccm));
    const double temperatures[] = {2800, 4000, 6500};
    for (int entry = 0; entry < 3; ++entry) {
        const QString tab = QStringLiteral("auto_attr.ccm_tab[%1].").arg(entry);
        EXPECT_EQ(ccm->QueryItem(tab + QStringLiteral("color_temp"))->GetValue(0), temperatures[entry]) << entry;
        TbxRegItem *matrix = ccm->QueryItem(tab + QStringLiteral("ccm"));
        // The nine values form a 3 by 3 matrix, and k % 4 == 0 picks its diagonal: 0, 4 and 8 hold
        // 256, the others 0.
        for (quint32 k = 0; k < 9; ++k)
            EXPECT_EQ(matrix->GetValue(k), k % 4 == 0 ? 256.0 : 0.0) << entry << " " << k;
    }
    EXPECT_EQ(ccm->QueryItem(QStringLiteral("auto_attr.ccm_tab_num"))->GetValue(0), 3.0);

    TbxRegGroup *pub = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("ISP_PUB_ATTR_S"));
    ASSERT_NE(pub, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadGroup(*pub));
    EXPECT_EQ(pub->QueryItem(QStringLiteral("u32Width"))->GetValue(0), 1920.0);
    EXPECT_EQ(pub->QueryItem(QStringLiteral("u32Height"))->GetValue(0), 1080.0);

    // A register of a register group, at its own address.
    TbxRegItem *gain = Item(QStringLiteral("AE_REGS"), QStringLiteral("AE_GAIN"));
    ASSERT_NE(gain, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadItem(*gain));
    EXPECT_EQ(gain->GetValue(0), 291.0);
    TbxRegItem *shutter = Item(QStringLiteral("AE_REGS"), QStringLiteral("AE_SHUTTER"));
    ASSERT_NE(shutter, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadItem(*shutter));
    // ReadItem set this register to 1 first, so the 0 came from the board; the value saved for
    // AE_GAIN has not spilled into it.
    EXPECT_EQ(shutter->GetValue(0), 0.0);
}

TEST_F(EmulatorTable, WithoutATableTheBoardHoldsZeros)
{
    // The template is loaded into the model here but not given to the program, so the model starts
    // with the table's values and only a read from the board can turn them into zeros.
    ASSERT_NO_FATAL_FAILURE(Connect({}, kTemplate));
    EXPECT_FALSE(program->Output().contains(QStringLiteral("Holding")));
    TbxRegGroup *ccm = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("isp_color_matrix_attr"));
    ASSERT_NE(ccm, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadGroup(*ccm));
    EXPECT_EQ(ccm->QueryItem(QStringLiteral("auto_attr.ccm_tab[1].color_temp"))->GetValue(0), 0.0);
    EXPECT_EQ(ccm->QueryItem(QStringLiteral("auto_attr.ccm_tab[1].ccm"))->GetValue(0), 0.0);
}

// Outside the fixture, since the program is expected to end by itself: there is no link to open,
// and its TearDown would demand exit code 0.
TEST(EmulatorTableFile, AFileThatIsNoTableIsRefusedWithTheTableError)
{
    const WorkFolder work;
    const QString notTable = work.FilePath(QStringLiteral("notes.xml"));
    QFile file(notTable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<notes>no table</notes>\n");
    // Closed before the program runs, so that it finds the text in the file and not an empty one.
    file.close();
    for (const QString &path : {notTable, work.FilePath(QStringLiteral("missing.xml")), work.FilePath(QString())}) {
        QProcess process;
        process.start(EmulatorProgram::Path(), {QStringLiteral("--port"), QStringLiteral("0"),
                                                QStringLiteral("--table"), path});
        ASSERT_TRUE(process.waitForFinished(EmulatorProgram::WAIT_MS)) << path.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << path.toStdString();
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(errors.startsWith(QStringLiteral("tunebench-emulator: "))) << errors.toStdString();
        // The prefix is 20 characters with its closing space, and trimmed it is 19, so a larger
        // size proves that a message follows it.
        EXPECT_GT(errors.trimmed().size(), QStringLiteral("tunebench-emulator: ").size()) << errors.toStdString();
        EXPECT_FALSE(process.readAllStandardOutput().contains("Listening")) << path.toStdString();
    }
    QProcess process;
    // An option without its value ends with code 2, which tells a wrong command line from a file
    // that was refused with code 1.
    process.start(EmulatorProgram::Path(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--table")});
    ASSERT_TRUE(process.waitForFinished(EmulatorProgram::WAIT_MS));
    EXPECT_EQ(process.exitCode(), 2);
}

} // namespace
