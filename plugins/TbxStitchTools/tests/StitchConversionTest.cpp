// The conversion manager: the cameras of the three calibration formats, the conversion of a
// rendered rig's calibration by the panorama calibration library and the LUT write to the
// emulated board over TCP.

#include "MessageParts.h"
#include "conversion/StitchRoute.h"
#include "conversion/TbxStitchConversionDlg.h"
#include "conversion/TbxStitchConversionManager.h"
#include "shell/TbxStitchToolsManager.h"

#include "EmulatorLink.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"

#include "comm/CommRequest.h"
#include "util/PathManager.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TbxStitchConversionManager &Manager() { return *TbxStitchConversionManager::GetInstance(); }

// Each test gets its own temporary folder, but the manager is one object for the whole process.
// Its routes, accuracy and distance carry over from test to test, so a test sets whatever it
// depends on itself.
class StitchConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // folder to write to.
        ASSERT_TRUE(dir.isValid());
    }
    // Writing a name again replaces the earlier text, and the returned full path is what the
    // manager's messages are expected to quote.
    QString File(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, text));
        return path;
    }
    // Flattens each route into one string such as "1 960x720 mask Fisheye Full Fov", so that a
    // whole import is compared with one list and a mismatch prints readably. A route without a
    // fisheye text ends in a space, which the expected strings must keep.
    QStringList Routes() const
    {
        QStringList routes;
        for (int i = 0; i < Manager().GetRouteCount(); ++i) {
            const StitchRoute *route = Manager().GetRoute(i);
            routes << QStringLiteral("%1 %2x%3 %4 %5")
                          .arg(route->GetPipe())
                          .arg(route->GetWidth())
                          .arg(route->GetHeight())
                          .arg(route->IsMaskWanted() ? QStringLiteral("mask") : QStringLiteral("full"))
                          .arg(route->GetFisheyeText());
        }
        return routes;
    }

    QTemporaryDir dir;
};

TEST_F(StitchConversion, ImportReadsTheCamerasOfEachFormat)
{
    // One file to import and its outcome. A filled error means refusal and is only a part of the
    // expected message; an empty one means that the import succeeds with exactly these routes.
    struct Case {
        const char *name;
        QByteArray text;
        QStringList routes; // empty: refused with error
        QString error;
    };
    const QString incomplete = QStringLiteral("The data file is imcomplete, please check your file and try again.");
    // The order matters: rig.cal comes first and succeeds, so the refusals after it have routes
    // that must survive. Lens 4294967295 is accepted beside 0, 1 and 2, and gives a route that
    // wants no mask and has no fisheye text.
    const Case cases[] = {
        {"rig.cal",
         "Width:1920 Height:1080 Lens:0 Hfov:90\nparams 1 2 3\r\nWidth:960 Height:720 Lens:1 Hfov:200\r\n"
         "Width:800 Height:600 Lens:4294967295 Hfov:180\n",
         {"0 1920x1080 mask Non Fisheye", "1 960x720 mask Fisheye Full Fov", "2 800x600 full "}, QString()},
        {"lens5.CAL", "Width:640 Height:480 Lens:5 Hfov:90\n", {}, QStringLiteral("lens5.CAL, line 1: Lens: 5 is none of 0, 1, 2")},
        {"wide.cal", "Width:8193 Height:480 Lens:0\n", {},
         QStringLiteral("wide.cal, line 1, Width:: \"8193\" is not a whole number from 1 to 8192.")},
        {"flat.pto", "i w100 h0 f0\n", {}, QStringLiteral("flat.pto, line 1, h: \"0\" is not a whole number from 1 to 8192.")},
        {"narrow.pts", "o f0\n#-imgfile 0 720 \"a.jpg\"\no f2\n", {},
         QStringLiteral("narrow.pts, line 2, #-imgfile width: \"0\" is not a whole number from 1 to 8192.")},
        {"lens4.pto", "i w100 h50 f4\n", {}, QStringLiteral("lens4.pto, line 1: f 4 is none of 0, 1, 2, 3")},
        {"lens4.pts", "o f0\n#-imgfile 960 720 \"a.jpg\"\no f4 y0\n", {}, QStringLiteral("line 3: o lens 4 is none of 0, 1, 2, 3")},
        {"nolens.cal", "Width:640 Height:480 Hfov:90\n", {}, incomplete},
        // A camera line is checked as the fine tuning checks it, but for the lens.
        {"xwidth.cal", "Width:640 Height:480 Lens:0 xWidth:5\n", {},
         QStringLiteral("xwidth.cal, line 1: \"xWidth:5\" is no Width: value")},
        {"twice.cal", "Width:640 Height:480 Lens:0 Width:320\n", {},
         QStringLiteral("twice.cal, line 1: a camera line gives Width: once, not 2 times")},
        {"lower.cal", "width:640 Height:480 Lens:0\n", {}, QStringLiteral("No routes available.")},
        // Every number the conversion's library reads must be one; a value "=n" is image n's.
        {"junk.pto", "p w4000abc h2000\ni w100 h50 f0\n", {}, QStringLiteral("line 1, p parameter w")},
        {"yaw.pto", "p w4000 h2000\ni w100 h50 f0 y1e999\n", {}, QStringLiteral("line 2, i parameter y")},
        {"angle.pts", "o f0 y0\n#-imgfile 960 720 \"a.jpg\"\no f2 r0.01xyz\n", {}, QStringLiteral("line 3, o parameter r")},
        {"rig.pto", "p w4000 h2000 v360\ni w100 h50 f0 y-90.5 n\"a.jpg\"\ni w101 h51 f1 v=0 Eev0\ni w102 h52 f2\n"
                    "i w103 h53 f3\n",
         {"0 100x50 mask Non Fisheye", "1 101x51 mask Fisheye Full Fov", "2 102x52 mask Fisheye Circular Fov",
          "3 103x53 mask Fisheye Full Fov"},
         QString()},
        {"rig.pts", "o f0 y0\n#-imgfile 960 720 \"a.jpg\"\no f2 y0 r0\n#-imgfile 800 600 \"b.jpg\"\no f3 y1\n",
         {"0 960x720 mask Fisheye Circular Fov", "1 800x600 mask Fisheye Full Fov"}, QString()},
        {"short.pts", "o f0\n#-imgfile 960\n", {}, QStringLiteral("The data file is imcomplete, please check you file and try again.")},
        {"rig.txt", "Width:1 Height:1 Lens:0\n", {}, QStringLiteral("Wrong file format.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the import, as a refused file must leave exactly this list behind.
        const QStringList before = Routes();
        const bool imported = Manager().ImportCalibrationData(File(QLatin1String(c.name), c.text));
        EXPECT_EQ(imported, c.error.isEmpty());
        // Fetched for successful imports too, ahead of the branch, so that every case handles the
        // manager's error in the same way.
        const QString error = Manager().TakeLastError();
        if (imported) {
            EXPECT_EQ(Routes(), c.routes);
            continue;
        }
        // A refusal names the file and leaves the routes of the last import.
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_TRUE(error.contains(dir.filePath(QLatin1String(c.name)))) << error.toStdString();
        EXPECT_EQ(Routes(), before);
    }
    // The file written by the first case is still in this test's folder. The table's last
    // successful import was a .pts file, so this brings back the own format and the three routes
    // that the checks below count on.
    EXPECT_TRUE(Manager().ImportCalibrationData(dir.filePath(QStringLiteral("rig.cal"))));
    EXPECT_TRUE(Manager().IsOwnFormat());

    // A ninth camera: the routes of the last import stay.
    QByteArray nine;
    // Eight cameras are the limit, so nine well-formed lines are refused for their number alone.
    for (int i = 0; i < 9; ++i)
        nine += "Width:64 Height:48 Lens:0\n";
    EXPECT_FALSE(Manager().ImportCalibrationData(File(QStringLiteral("nine.cal"), nine)));
    EXPECT_EQ(Manager().TakeLastError(),
              QStringLiteral("Pipe num is more than 8.\n%1").arg(dir.filePath(QStringLiteral("nine.cal"))));
    EXPECT_EQ(Manager().GetRouteCount(), 3);
    EXPECT_TRUE(Manager().IsOwnFormat());

    // A path this short is refused before the file is looked for: the text is not the "Cannot open
    // file" one that the missing none.cal gets below.
    EXPECT_FALSE(Manager().ImportCalibrationData(QStringLiteral("a.b")));
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("Invalid file path.\na.b"));
    // A path that the message happens to hold is named too.
    EXPECT_FALSE(Manager().ImportCalibrationData(QStringLiteral("ile")));
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("Invalid file path.\nile"));
    EXPECT_EQ(Manager().GetRouteCount(), 3);
    EXPECT_FALSE(Manager().ImportCalibrationData(dir.filePath(QStringLiteral("none.cal"))));
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("Cannot open file '%1'.").arg(dir.filePath(QStringLiteral("none.cal"))));

    ASSERT_TRUE(Manager().ImportCalibrationData(dir.filePath(QStringLiteral("rig.cal"))));
    // A pipe is limited to the last route's index: with three routes, 9 becomes 2.
    Manager().GetRoute(0)->SetPipe(9);
    EXPECT_EQ(Manager().GetRoute(0)->GetPipe(), 2u);
    // Distances are held within 0.5 to 10000: 0.0 rises to 0.5, 20000 falls to 10000, and 3.5
    // passes unchanged.
    for (const auto &c : {std::make_pair(0.0, 0.5), std::make_pair(20000.0, 10000.0), std::make_pair(3.5, 3.5)}) {
        Manager().SetSphereDistance(c.first);
        EXPECT_EQ(Manager().GetSphereDistance(), c.second);
    }
}

TEST_F(StitchConversion, TheLutPayloadCarriesEveryRoute)
{
    // Routes left by an earlier test would add records. Without routes the payload is just its ten
    // header bytes, of which only the first is set after an accuracy of 1.
    Manager().ClearRoutes();
    Manager().SetLutAccuracy(1);
    std::vector<unsigned char> payload;
    ASSERT_TRUE(Manager().BuildLutPayload(payload));
    EXPECT_EQ(payload, (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(Manager().ImportCalibrationData(File(QStringLiteral("two.cal"), "Width:64 Height:48 Lens:0\nWidth:64 Height:48 Lens:1\n")));
    // LoadLutFiles takes a common prefix and reads one file per route, adding "_0.bin", "_1.bin"
    // and so on. The two sizes and fill bytes differ, so swapped or overlapping routes would show.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("lut_0.bin")), QByteArray(100, '\x11')));
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("lut_1.bin")), QByteArray(200, '\x22')));
    ASSERT_TRUE(Manager().LoadLutFiles(dir.filePath(QStringLiteral("lut"))));
    // Both routes now carry pipe 0, and the payload is still built: duplicates are not refused at
    // this level, whereas the page's Convert button does refuse them.
    Manager().GetRoute(1)->SetPipe(0);
    ASSERT_TRUE(Manager().BuildLutPayload(payload));
    // Ten header bytes, then for each route two 4-byte words and its LUT: 10 + (8 + 100) + (8 +
    // 200) = 326.
    ASSERT_EQ(payload.size(), 326u);
    // Copied rather than read through a cast pointer, because offsets such as 10 and 14 are not
    // aligned for a 32-bit value.
    const auto word = [&](size_t at) {
        std::uint32_t value;
        std::memcpy(&value, payload.data() + at, 4);
        return value;
    };
    // The three header bytes that follow the number of routes; all of them were 0 in the empty
    // payload above.
    EXPECT_EQ(payload[4], 2);
    EXPECT_EQ(payload[6], 2);
    EXPECT_EQ(payload[8], 2);
    // Each record holds the pipe, the LUT's size and its bytes. The first has its words at 10 and
    // 14 and its data from 18 to 117, so the second starts at 118, has its size at 122 and its
    // data from 126 to 325, the last byte.
    EXPECT_EQ(word(10), 0u);
    EXPECT_EQ(word(14), 100u);
    EXPECT_EQ(payload[18], 0x11);
    EXPECT_EQ(word(118), 0u);
    EXPECT_EQ(word(122), 200u);
    EXPECT_EQ(payload[325], 0x22);

    EXPECT_FALSE(Manager().LoadLutFiles(dir.filePath(QStringLiteral("none"))));
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("Failed to open the output binary file."));
    // An existing file of no bytes is told apart from a missing one by its message, and fails the
    // load as well.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("empty_0.bin")), QByteArray()));
    EXPECT_FALSE(Manager().LoadLutFiles(dir.filePath(QStringLiteral("empty"))));
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("Memory overflow."));
}

TEST_F(StitchConversion, ARenderedRigConvertsAndItsLutsReachTheBoard)
{
    const rigrender::Rig rig = rigrender::Rig::circular2();
    const QString calibration = dir.filePath(QStringLiteral("rig.cal"));
    ASSERT_TRUE(rigrender::writeCalibrationFile(calibration.toStdString(), rig));
    ASSERT_TRUE(Manager().ImportCalibrationData(calibration));
    ASSERT_EQ(Manager().GetRouteCount(), 2);
    // Both lenses of this rig need a mask, so a start without any must be refused before work
    // begins. The masks are added only afterwards.
    EXPECT_FALSE(Manager().StartConversion());
    EXPECT_EQ(Manager().TakeLastError(), QStringLiteral("One or more route do not have a mask image."));
    for (int k = 0; k < 2; ++k) {
        const QString mask = dir.filePath(QStringLiteral("mask%1.png").arg(k));
        // The mask comes from the same camera description as the calibration file, so the two
        // agree in size and in the valid area.
        ASSERT_TRUE(cv::imwrite(mask.toStdString(), rigrender::validityMask(rig.cameras[size_t(k)])));
        Manager().GetRoute(k)->SetMaskPath(mask);
    }
    Manager().SetLutAccuracy(0);
    Manager().SetSphereDistance(2.0);
    // Attached before the start, so that the end signal cannot be missed however soon it comes.
    ThreadSignalSpy converted(&Manager(), SIGNAL(MessageConvertOk(bool)));
    ASSERT_TRUE(Manager().StartConversion());
    ASSERT_TRUE(WaitUntil([&] { return converted.count() > 0; }, 300000));
    // The signal reports failure through its argument, so its arrival alone does not prove a
    // conversion. The LUT checks below rely on this being true.
    ASSERT_TRUE(converted.at(0).at(0).toBool()) << Manager().TakeLastError().toStdString();
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(Manager().GetRoute(k)->GetLut().count, 4194304u) << k;

    // Not connected: refused with the communicator's text.
    EmulatorLink::Prepare();
    EXPECT_FALSE(Manager().ApplyLutToBoard());
    EXPECT_FALSE(Manager().TakeLastError().isEmpty());

    EmulatorLink link;
    ASSERT_TRUE(link.OpenNetwork());
    std::vector<unsigned char> payload;
    // Built from the same routes that ApplyLutToBoard sends, to serve as the reference for what
    // the board received. With two LUTs of 4194304 bytes it holds 10 + 2 * (8 + 4194304) = 8388634
    // bytes.
    ASSERT_TRUE(Manager().BuildLutPayload(payload));
    CommRequest *request = Manager().GetRequest();
    ASSERT_TRUE(Manager().ApplyLutToBoard()) << Manager().TakeLastError().toStdString();
    // Both conditions are needed: the request must be back in state 0 and its last result must
    // have moved on from 3. Only then does the result checked next belong to a finished write.
    EXPECT_TRUE(WaitUntil([&] { return request->GetState() == 0 && request->GetLastResult() != 3; }, 60000));
    EXPECT_EQ(request->GetLastResult(), 0);
    QByteArray written;
    // The test does not fix the register type that the write uses: it tries types 0 to 3 and keeps
    // the first that holds data at this address.
    for (int type = 0; type < 4 && written.isEmpty(); ++type)
        written = link.board.Register(type, 0xff070002u);
    EXPECT_EQ(written.size(), int(payload.size()));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of both arrays; the
    // size check before it already reports a short write.
    EXPECT_TRUE(written == QByteArray(reinterpret_cast<const char *>(payload.data()), int(payload.size())));
    link.Close();
}

// Drives the page as a user would, through its buttons, fields and table cells, with message boxes
// and dialogs answered by StitchAnswers. The manager behind the page is the same shared object
// that the other tests use directly.
class StitchConversionPage : public StitchConversion
{
protected:
    void SetUp() override
    {
        StitchConversion::SetUp();
        EmulatorLink::Prepare();
        page = std::make_unique<TbxStitchConversionDlg>();
        page->Init();
        page->show();
        // The page owns the table, so this pointer is valid only as long as the page lives. Like
        // the buttons and the distance field, it is found by object name: renaming the widget
        // makes the lookup return null.
        table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }
    QPushButton *Button(const char *name) { return page->findChild<QPushButton *>(QLatin1String(name)); }
    QLineEdit *Distance() { return page->findChild<QLineEdit *>(QStringLiteral("edDistance")); }
    QString Cell(int row, int column) const { return table->item(row, column)->text(); }
    // Setting an item's text emits the table's change signals just as typing does, so the page's
    // handler runs at once. The cell may therefore read back as something else, as a pipe of 7
    // does with three routes.
    void Edit(int row, int column, const QString &text) { table->item(row, column)->setText(text); }
    QString LastBox() const { return answers.Boxes().isEmpty() ? QString() : answers.Boxes().back(); }
    // A rendered two-camera rig's calibration with its masks set in the table.
    void ImportRig()
    {
        // Goes through the page and its table rather than the manager, so the page's own state
        // follows. A failed ASSERT here ends only this helper, not the test that called it.
        const rigrender::Rig rig = rigrender::Rig::circular2();
        const QString calibration = dir.filePath(QStringLiteral("rig.cal"));
        ASSERT_TRUE(rigrender::writeCalibrationFile(calibration.toStdString(), rig));
        page->SetCalibFile(calibration);
        ASSERT_EQ(table->rowCount(), 2);
        for (int k = 0; k < 2; ++k) {
            const QString mask = dir.filePath(QStringLiteral("mask%1.png").arg(k));
            ASSERT_TRUE(cv::imwrite(mask.toStdString(), rigrender::validityMask(rig.cameras[size_t(k)])));
            Edit(k, 4, mask);
        }
    }
    // Convert, saved into folder (none: the folder dialog cancelled).
    void Convert(const QString &folder)
    {
        // The answer has to be in place before the click, since nobody is there to close a folder
        // dialog.
        answers.Select(folder);
        Button("btnConvert")->click();
        // The click returns while the conversion still runs, and the page must already be locked
        // by then. The same button must be usable again once the busy count is back at 0.
        EXPECT_FALSE(Button("btnOpenFile")->isEnabled());
        EXPECT_TRUE(WaitUntil([] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }, 300000));
        EXPECT_TRUE(Button("btnOpenFile")->isEnabled());
    }

    // Declared before the page, so it is destroyed after it: a box that the page opens while
    // closing would still be answered.
    StitchAnswers answers;
    std::unique_ptr<TbxStitchConversionDlg> page;
    QTableWidget *table = nullptr;
};

TEST_F(StitchConversionPage, TheTableAndTheFieldsEditTheRoutes)
{
    EXPECT_EQ(Distance()->text(), QStringLiteral("20.00"));
    EXPECT_FALSE(Button("btnConvert")->isEnabled());
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    // Three lens kinds on three routes: pipes 0 to 2 are the valid range for the edits below.
    page->SetCalibFile(File(QStringLiteral("three.cal"), "Width:64 Height:48 Lens:0\nWidth:64 Height:48 Lens:1\nWidth:32 Height:24 Lens:2\n"));
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("32 x 24"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("Fisheye Full Fov"));
    EXPECT_TRUE(Button("btnConvert")->isEnabled());
    EXPECT_FALSE(Button("btnApply")->isEnabled()) << "no conversion saved yet";
    // The content is no image on purpose. Every Convert click in this test is refused before a
    // mask would be read, so the file only has to exist.
    const QString mask = File(QStringLiteral("mask.png"), "any");
    for (int row = 0; row < 3; ++row)
        Edit(row, 4, mask);
    // Rows 0 and 1 now share pipe 0. The table accepts that, and only Convert refuses it, which
    // lets a user swap two pipes through a temporary duplicate.
    Edit(1, 0, QStringLiteral("0"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("0"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0"));
    Button("btnConvert")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Dumplicate pipe number. Please check."));
    // Limited to the last route's index, as in the manager: 7 becomes 2.
    Edit(1, 0, QStringLiteral("7"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    Edit(2, 0, QStringLiteral("x"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("2")) << "no number: the pipe is kept";
    EXPECT_TRUE(Names(LastBox(), {QStringLiteral("Error: "), QStringLiteral("AVSP Pipe, row 3"),
                                  QStringLiteral("\"x\" is not a whole number from 0 to 7.")}));
    // The pipes become 0, 2 and 1. Without a duplicate left, the next refusals can only come from
    // the masks.
    Edit(2, 0, QStringLiteral("1"));
    Edit(0, 1, QStringLiteral("edited"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("edited"));
    // A path of blanks counts as no mask at all and gets a different message from a path whose
    // file is missing.
    Edit(1, 4, QStringLiteral("  "));
    Button("btnConvert")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: You must select a mask image file for every pipe."));
    Edit(1, 4, dir.filePath(QStringLiteral("missing.png")));
    Button("btnConvert")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: The mask image file does not exist."));
    // A refused start must not leave the tool marked as busy, or the waits for a count of 0 would
    // never end.
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);

    // Text that is no number restores the last value, 20.00, while a number out of range is
    // limited to 10000.00. The signal is emitted by hand because setText does not send
    // editingFinished.
    for (const auto &c : {std::make_pair("x", "20.00"), std::make_pair("20000", "10000.00")}) {
        Distance()->setText(QLatin1String(c.first));
        emit Distance()->editingFinished();
        EXPECT_EQ(Distance()->text(), QLatin1String(c.second));
    }
    // A .pto calibration has no use for the distance field, so it is disabled and shows a single
    // blank. The manager keeps the 10000 set just before.
    page->SetCalibFile(File(QStringLiteral("rig.pto"), "i w100 h50 f0\n"));
    EXPECT_FALSE(Distance()->isEnabled());
    EXPECT_EQ(Distance()->text(), QStringLiteral(" "));
    EXPECT_EQ(Manager().GetSphereDistance(), 10000.0);

    const QString wordless = File(QStringLiteral("wordless.cal"), "Width:64 Height:48 Lens:0\nWidth:64 Height:4x8 Lens:1\n");
    page->SetCalibFile(wordless);
    EXPECT_TRUE(Names(LastBox(), {QStringLiteral("Error: Failed to import calibration data: "), wordless,
                                  QStringLiteral("line 2"), QStringLiteral("Height:"), QStringLiteral("\"4x8\"")}));
    // Unlike a refused import made directly on the manager, which keeps the earlier routes, a
    // refusal through the page leaves none.
    EXPECT_EQ(Manager().GetRouteCount(), 0);
    page->SetCalibFile(File(QStringLiteral("bad.cal"), "Width:64 Height:48\n"));
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Failed to import calibration data: "
                                        "The data file is imcomplete, please check your file and try again.\n%1")
                             .arg(dir.filePath(QStringLiteral("bad.cal"))));
    EXPECT_EQ(Manager().GetRouteCount(), 0);

    // Nothing has been converted, so the page keeps this button off. It is enabled by hand to
    // reach the answer given without a connection.
    Button("btnApply")->setEnabled(true);
    Button("btnApply")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: Communication is not ready."));
}

TEST_F(StitchConversionPage, AConversionIsSavedAndAppliedToTheBoard)
{
    ImportRig();
    // A cancelled folder dialog saves nothing: Apply stays off. Each conversion says how it ended.
    Convert(QString());
    EXPECT_EQ(LastBox(), QStringLiteral("NOTICE: Conversion done; the LUT files were not saved."));
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    // A folder apart from the test's own, so the saved LUT files do not mix with the calibration
    // and the masks.
    QTemporaryDir results;
    Convert(results.path());
    EXPECT_EQ(LastBox(), QStringLiteral("NOTICE: Conversion done: the LUT files of 2 routes are saved in %1.")
                             .arg(QDir::toNativeSeparators(results.path())));
    EXPECT_TRUE(Button("btnApply")->isEnabled());
    // The files hold the LUTs alone, 4194304 bytes each, without the payload's header or record
    // words.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(QFileInfo(results.filePath(QStringLiteral("avsp_mesh_out_%1.bin").arg(k))).size(), 4194304);

    // The same folder again: No keeps the files and Apply off; Yes replaces them.
    ASSERT_TRUE(WriteBytes(results.filePath(QStringLiteral("avsp_mesh_out_0.bin")), "old"));
    // The three bytes of "old" make the outcome visible: the file stays at size 3 after No and is
    // back at 4194304 after Yes.
    answers.Press(QMessageBox::No);
    Convert(results.path());
    ASSERT_GE(answers.Boxes().size(), 2);
    // The question comes before the closing notice, so it is the last box but one; the size check
    // above keeps this index valid.
    EXPECT_EQ(answers.Boxes()[answers.Boxes().size() - 2],
              QStringLiteral("question: The result files already exist, whether to overwrite them ?"));
    EXPECT_EQ(LastBox(), QStringLiteral("NOTICE: Conversion done; the LUT files were not saved."));
    // Apply goes off although an earlier run was saved in this very folder: it follows the latest
    // conversion only.
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    EXPECT_EQ(QFileInfo(results.filePath(QStringLiteral("avsp_mesh_out_0.bin"))).size(), 3);
    answers.Press(QMessageBox::Yes);
    Convert(results.path());
    EXPECT_EQ(QFileInfo(results.filePath(QStringLiteral("avsp_mesh_out_0.bin"))).size(), 4194304);
    EXPECT_TRUE(Button("btnApply")->isEnabled());

    // A calibration handed over during a conversion is imported when it ends.
    const QString other = File(QStringLiteral("one.cal"), "Width:64 Height:48 Lens:0\n");
    QTemporaryDir again;
    answers.Select(again.path());
    // Clicked directly rather than through Convert, which would wait for the end and leave no time
    // to act during the run.
    Button("btnConvert")->click();
    page->SetCalibFile(other);
    // A request from outside to unlock the page must not win over a running conversion.
    page->EnableControls(true);
    EXPECT_FALSE(Button("btnConvert")->isEnabled()) << "the run keeps the page locked";
    // The import is put off, so the run still works on the two routes it started with.
    EXPECT_EQ(Manager().GetRouteCount(), 2);
    EXPECT_TRUE(WaitUntil([] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }, 300000));
    // The second file proves that the run saved both of its routes before the waiting one-route
    // calibration replaced them.
    EXPECT_TRUE(QFileInfo::exists(again.filePath(QStringLiteral("avsp_mesh_out_1.bin"))));
    EXPECT_EQ(Manager().GetRouteCount(), 1);
    EXPECT_FALSE(Button("btnApply")->isEnabled()) << "the new routes have no LUTs";

    // Apply of the converted rig through the page.
    ImportRig();
    // The folder does not exist yet in this run, yet it must still end and unlock the page. The
    // second run finds the folder and must leave Apply on.
    Convert(results.path() + QStringLiteral("/fresh"));
    ASSERT_TRUE(QDir().mkpath(results.path() + QStringLiteral("/fresh")));
    answers.Press(QMessageBox::Yes);
    Convert(results.path() + QStringLiteral("/fresh"));
    ASSERT_TRUE(Button("btnApply")->isEnabled());
    EmulatorLink link;
    ASSERT_TRUE(link.OpenNetwork());
    Button("btnApply")->click();
    // Off while the write is under way, so a second click cannot start another one; it comes back
    // after the closing notice.
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    // The board's answer arrives later, so the closing box is what marks the end. Its full text is
    // compared separately, which gives a clear message if the wording differs.
    EXPECT_TRUE(WaitUntil([&] { return LastBox().contains(QStringLiteral("applied")); }, 60000));
    EXPECT_EQ(LastBox(), QStringLiteral("NOTICE: Successfully applied AVSP LUT to the device."));
    EXPECT_TRUE(Button("btnApply")->isEnabled());
    link.Close();
}

} // namespace
