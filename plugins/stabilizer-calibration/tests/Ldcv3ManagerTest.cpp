/*
 * Tests the LDC v3 manager without a window: first its reader of "height,angle" rows, then the
 * conversion and the export. The reader returns 0 or -1, leaves its text in GetLastMessage and
 * replaces the stored columns only when the whole input is accepted. A conversion reads the file
 * at the source path, runs in the background and reports a code and a text through
 * Ldcv3CalibFinish, so the tests create their spy before they start it. The manager is a
 * singleton, and its path, sizes and columns last from one call to the next within a test.
 */
#include "TestLog.h"
#include "TestWait.h"
#include "ldcv3/Ldcv3CalibManager.h"

#include "DisTestTables.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include "ThreadSignalSpy.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace camgeomtest;

namespace {

// Row i holds 0.1 * (i + 1) and 5 * (i + 1), so two rows read "0.1,5" and "0.2,10". Long tables
// pass the limits of 20 and 179, which clamps the values but does not refuse the rows.
QByteArray Rows(int count, const char *lineEnd = "\n")
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(0.1 * (i + 1)) + "," + QByteArray::number(5 * (i + 1)) + lineEnd;
    return text;
}

// Reads from memory, so the messages start with the line and carry no file name. The text is taken
// by value because QBuffer needs a byte array it may change.
int Read(QByteArray text)
{
    QBuffer buffer(&text);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return Ldcv3CalibManager::GetInstance()->ReadSourceData(buffer);
}

const QString kFormat = QStringLiteral("incorrect file format");
const QString kRange = QStringLiteral("Data ItemNum range error should be [4, 1000]");

TEST(Ldcv3Reader, RowCountsAndLineForms)
{
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    // Both ends of the row count are tried: 4 and 1000 pass, 3 and 1001 do not. The entry 1e999 is
    // too large for a double, so it is refused as not finite.
    const struct {
        QByteArray text;
        int result;
        QString message;
        int rows;
    } cases[] = {
        {Rows(4), 0, QString(), 4},
        {Rows(1000), 0, QString(), 1000},
        {Rows(3), -1, kRange, 0},
        {Rows(1001), -1, kRange, 0},
        {Rows(4, "\r\n"), 0, QString(), 4},
        {Rows(4).chopped(1), 0, QString(), 4},        // no line end after the last row
        {Rows(4) + "\n", -1, kFormat, 0},             // a double line end
        {Rows(2) + "\n" + Rows(3), -1, kFormat, 0},   // a blank line
        {"height\n" + Rows(4), -1, kFormat, 0},       // a header without a comma
        // A field that is no number ends the read, naming its line.
        {"height,angle\n" + Rows(4), -1, QStringLiteral("line 1, height: \"height\" is not a finite number."), 0},
        {Rows(2) + "0.3,nan\n" + Rows(2), -1, QStringLiteral("line 3, angle: \"nan\" is not a finite number."), 0},
        {Rows(3) + "1e999,5\n", -1, QStringLiteral("line 4, height: \"1e999\" is not a finite number."), 0},
        {Rows(4) + "0.5,\n", -1, QStringLiteral("line 5, angle: \"\" is not a finite number."), 0},
    };
    for (const auto &c : cases) {
        // A refused read keeps the columns of the read before it. Without this release, the case
        // of 3 rows would still report the 1000 rows of the case before.
        manager->ReleaseColumns();
        EXPECT_EQ(Read(c.text), c.result) << c.text.left(40).toStdString();
        if (c.result != 0) {
            EXPECT_EQ(manager->GetLastMessage(), c.message) << c.text.left(40).toStdString();
        }
        EXPECT_EQ(manager->GetRowCount(), c.rows) << c.text.left(40).toStdString();
    }
}

TEST(Ldcv3Reader, ValuesAreClampedAndExtraFieldsIgnored)
{
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    // Covers limits on both sides, spaces around a field and a third field. The heights are not
    // sorted, and they must come back in the order of the rows.
    ASSERT_EQ(Read(QByteArray("3.5,200\n25,-200\n 2.0 , 30 ,7\n1.5,0\n4.0,9\n")), 0);
    EXPECT_EQ(manager->Heights(), (std::vector<double>{3.5, 20.0, 2.0, 1.5, 4.0}));
    EXPECT_EQ(manager->Angles(), (std::vector<double>{179.0, -179.0, 30.0, 0.0, 9.0}));
}

TEST(Ldcv3Reader, ANulMakesTheRowNone)
{
    // The lengths are given because a byte array made from a plain literal would end at the NUL.
    // The four good rows in front rule out the row count as the reason for the refusal.
    for (const QByteArray &row : {QByteArray("4.0\0,9\n", 7), QByteArray("4.0,9\0junk\n", 11)}) {
        EXPECT_EQ(Read(Rows(4) + row), -1);
        EXPECT_EQ(Ldcv3CalibManager::GetInstance()->GetLastMessage(), QStringLiteral("a NUL byte inside the row"));
    }
}

TEST(Ldcv3Reader, LimitedValuesAreNotedWithTheirFileAndLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lens.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Gives five rows in all; the last three stay within the limits, so only the first two lines
    // can cause notes.
    file.write("3.5,200\n25,-200\n" + Rows(3));
    file.close();
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    manager->SetSourcePath(path);
    // Empties the log, so the counts below cover this read alone.
    DrainLog();
    QString message;
    ASSERT_EQ(manager->ReadSourceFile(message), 0) << message.toStdString();
    const QStringList log = DrainLog();
    EXPECT_EQ(log.filter(QStringLiteral("%1, line 1, angle: 200 is limited to 179.").arg(path)).size(), 1) << log.join('|').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("%1, line 2, height: 25 is limited to 20.").arg(path)).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("%1, line 2, angle: -200 is limited to -179.").arg(path)).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("is limited")).size(), 3);

    // A refused file names itself and its line, and keeps the rows read before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Rows(2) + "0.5\n");
    file.close();
    EXPECT_EQ(manager->ReadSourceFile(message), -1);
    EXPECT_EQ(message, QStringLiteral("%1, line 3: incorrect file format").arg(path));
    // Five is the count of the first read. The two good rows at the start of the refused file are
    // not taken over.
    EXPECT_EQ(manager->GetRowCount(), 5);
}

TEST(Ldcv3Manager, GeneratedLensTableConvertsAndExports)
{
    QTemporaryDir folder;
    const LensTable lens = MakeLensTable(1.8, -0.12345, 0.01234, 60.0, 120);
    const QString path = folder.filePath(QStringLiteral("lens.txt"));
    ASSERT_TRUE(WriteLensTable(path, lens, "\r\n"));

    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    // Needs a manager with no source path set. The failed check also leaves the message that the
    // next line reads.
    EXPECT_FALSE(manager->HasSourceFile());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Load Src Text first"));
    manager->SetSourcePath(path);
    ASSERT_TRUE(manager->HasSourceFile());
    manager->SetPixelSize(2.0);
    manager->SetImageWidth(1920);
    manager->SetImageHeight(1080);
    manager->SetPlatform(1);

    ThreadSignalSpy finished(manager, SIGNAL(Ldcv3CalibFinish(int, QString)));
    manager->StartConversion();
    EXPECT_TRUE(manager->IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 30000));
    // Lets events queued for this thread run before the manager's state after the run is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.at(0).at(0).toInt(), 0) << finished.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(finished.at(0).at(1).toString().isEmpty());
    EXPECT_TRUE(manager->HasConversion());
    EXPECT_EQ(manager->GetRowCount(), 0); // the columns are released after the run

    const camera_calib_dis_param *dis = manager->GetDisParam();
    // focal 1.8 mm over a 2.0 um pitch: 900 pixels, times 100.
    EXPECT_NEAR(dis->focal_len_x, 90000, 50);
    EXPECT_EQ(dis->focal_len_y, dis->focal_len_x);
    // Half the width of 1920 is 960 pixels, times 100.
    EXPECT_EQ(dis->coord_shift_x, 96000);
    EXPECT_EQ(dis->src_calibration_ratio[0], 100000);
    // The ratios are scaled by 100000: the table's -0.12345 becomes -12345, and the tolerance of
    // 30 stands for 0.0003.
    EXPECT_NEAR(dis->src_calibration_ratio[1], -12345, 30);

    const QString exported = folder.filePath(QStringLiteral("ldcv3.txt"));
    ASSERT_TRUE(manager->ExportCalibData(exported));
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_EQ(bytes.count('\n'), 35);
    EXPECT_TRUE(bytes.contains(QStringLiteral("focal_len_x = \"%1\"\n").arg(dis->focal_len_x).toUtf8()));
}

TEST(Ldcv3Manager, FailedRunsHoldNoConversion)
{
    QTemporaryDir folder;
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    // One spy serves all three runs, so its count goes up to 3 and entry 0, 1 or 2 belongs to the
    // first, second or third run.
    ThreadSignalSpy finished(manager, SIGNAL(Ldcv3CalibFinish(int, QString)));
    manager->SetSourcePath(folder.filePath(QStringLiteral("missing.txt")));
    manager->StartConversion();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.at(0).at(0).toInt(), -1);
    const QString unopened = QStringLiteral("Failed to open the target file for read.\nFile: %1").arg(folder.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(finished.at(0).at(1).toString(), unopened);
    EXPECT_EQ(manager->GetLastMessage(), unopened);
    EXPECT_FALSE(manager->HasConversion());

    // A row of zeros: the library refuses the zero height with its own text.
    const QString path = folder.filePath(QStringLiteral("zeros.txt"));
    // The file object is destroyed when the lambda returns, which flushes and closes the file
    // before a conversion opens it.
    const auto write = [&path](const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // Seven rows of finite numbers satisfy the reader, so the failure has to come from the
    // conversion itself.
    write("0,0\n" + Rows(6));
    manager->SetSourcePath(path);
    manager->SetPixelSize(2.0);
    manager->SetImageWidth(1920);
    manager->SetImageHeight(1080);
    manager->StartConversion();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 2; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.at(1).at(0).toInt(), 10);
    // The wording belongs to the library, so the test only asks that there is some.
    EXPECT_FALSE(finished.at(1).at(1).toString().isEmpty());
    EXPECT_FALSE(manager->HasConversion());

    // A header row is no row of numbers: the reader names the file and the line.
    write("height,angle\n" + Rows(6));
    // The path and the sizes are still set from the run before; only the content of the file has
    // changed. The code is -1 again, as for the missing file, because reading fails before the
    // library is reached.
    manager->StartConversion();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 3; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.at(2).at(0).toInt(), -1);
    EXPECT_EQ(finished.at(2).at(1).toString(),
              QStringLiteral("%1, line 1, height: \"height\" is not a finite number.").arg(path));
    EXPECT_FALSE(manager->HasConversion());
}

} // namespace
