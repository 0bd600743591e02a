// The calibration page offscreen: the route table and its clamps, the same-option copy, the route
// count, the chessboard fields, the export of the result and a run without a folder.
#include "calibration/StitchCalibRoute.h"
#include "calibration/TbxStitchCalibrationDlg.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "shell/TbxStitchToolsDlg.h"
#include "shell/TbxStitchToolsManager.h"

#include "StitchTestSupport.h"
#include "TestWait.h"

#include "util/PathManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum Column { ColRoute, ColWidth, ColHeight, ColFov, ColLens, ColPrefix };

class StitchCalibrationPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        page = std::make_unique<TbxStitchCalibrationDlg>();
        ASSERT_TRUE(page->Init());
        table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        sameOption = page->findChild<QCheckBox *>(QStringLiteral("chkSameOption"));
        routeCount = page->findChild<QComboBox *>(QStringLiteral("cbRouteCount"));
    }

    QString Cell(int row, int column) const { return table->item(row, column)->text(); }
    void Edit(int row, int column, const QString &text) { table->item(row, column)->setText(text); }
    QComboBox *Lens(int row) const { return qobject_cast<QComboBox *>(table->cellWidget(row, ColLens)); }
    QString Field(const char *name, const QString &text)
    {
        auto *edit = page->findChild<QLineEdit *>(QLatin1String(name));
        edit->setText(text);
        emit edit->editingFinished();
        return edit->text();
    }
    QLabel *Label(const char *name) const { return page->findChild<QLabel *>(QLatin1String(name)); }

    StitchAnswers answers;
    std::unique_ptr<TbxStitchCalibrationDlg> page;
    QTableWidget *table = nullptr;
    QCheckBox *sameOption = nullptr;
    QComboBox *routeCount = nullptr;
    TbxStitchCalibrationManager *manager = TbxStitchCalibrationManager::GetInstance();
};

TEST_F(StitchCalibrationPage, TheTableShowsTheRoutesAndClampsWhatIsEntered)
{
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 6);
    EXPECT_EQ(table->horizontalHeaderItem(ColHeight)->text(), QStringLiteral("height"));
    EXPECT_EQ(table->horizontalHeaderItem(ColPrefix)->text(), QStringLiteral("File Name Prefix"));
    EXPECT_EQ(Cell(1, ColRoute), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, ColWidth), QStringLiteral("3000"));
    EXPECT_EQ(Lens(1)->currentText(), QStringLiteral("Fisheye Full Fov"));
    EXPECT_EQ(Cell(1, ColPrefix), QStringLiteral("camera"));

    sameOption->setChecked(false);
    struct Case {
        int column;
        const char *in, *shown;
    };
    for (const Case &c : {Case{ColWidth, "100", "400"}, Case{ColWidth, "9000", "8192"}, Case{ColHeight, "1080", "1080"},
                          Case{ColHeight, "tall", "1080"}, Case{ColFov, "5", "20"}, Case{ColFov, "400", "360"}}) {
        Edit(1, c.column, QLatin1String(c.in));
        EXPECT_EQ(Cell(1, c.column), QLatin1String(c.shown)) << c.in;
    }
    EXPECT_EQ(manager->GetRoute(1)->GetWidth(), 8192u);
    EXPECT_EQ(manager->GetRoute(1)->GetFov(), 360u);
    EXPECT_EQ(manager->GetRoute(0)->GetWidth(), 3000u);
    Edit(1, ColRoute, QStringLiteral("7"));
    EXPECT_EQ(manager->GetRoute(1)->GetIndex(), 1u);

    Lens(0)->setCurrentIndex(2);
    EXPECT_EQ(manager->GetRoute(0)->GetLensType(), 2);
    EXPECT_EQ(manager->GetRoute(1)->GetLensType(), 1);
}

TEST_F(StitchCalibrationPage, TheSameOptionCopiesARouteToEveryRouteInUse)
{
    routeCount->setCurrentIndex(1); // three routes
    ASSERT_EQ(table->rowCount(), 3);
    Edit(1, ColPrefix, QStringLiteral("cam"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Cell(r, ColPrefix), QStringLiteral("cam")) << r;
    EXPECT_EQ(manager->GetRoute(3)->GetPrefix(), QStringLiteral("camera")) << "not in use";
    Lens(2)->setCurrentIndex(0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Lens(r)->currentIndex(), 0) << r;
        EXPECT_EQ(manager->GetRoute(unsigned(r))->GetLensType(), 0) << r;
        EXPECT_EQ(Cell(r, ColRoute), QString::number(r));
    }

    sameOption->setChecked(false);
    Edit(1, ColPrefix, QStringLiteral("side"));
    EXPECT_EQ(Cell(0, ColPrefix), QStringLiteral("cam"));
    EXPECT_EQ(Cell(1, ColPrefix), QStringLiteral("side"));
    EXPECT_EQ(Cell(2, ColPrefix), QStringLiteral("cam"));
}

TEST_F(StitchCalibrationPage, RoutesAddedWithTheSameOptionTakeTheSharedValues)
{
    Edit(0, ColWidth, QStringLiteral("1920"));
    Edit(1, ColPrefix, QStringLiteral("cam"));
    Lens(0)->setCurrentIndex(2);
    routeCount->setCurrentIndex(2); // four routes
    ASSERT_EQ(table->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Cell(r, ColRoute), QString::number(r)) << r;
        EXPECT_EQ(Cell(r, ColWidth), QStringLiteral("1920")) << r;
        EXPECT_EQ(Cell(r, ColPrefix), QStringLiteral("cam")) << r;
        EXPECT_EQ(Lens(r)->currentIndex(), 2) << r;
        EXPECT_EQ(manager->GetRoute(unsigned(r))->GetWidth(), 1920u) << r;
    }
}

TEST_F(StitchCalibrationPage, LoweringAndRaisingTheRouteCountKeepsTheRoutes)
{
    sameOption->setChecked(false);
    routeCount->setCurrentIndex(2); // four routes
    ASSERT_EQ(table->rowCount(), 4);
    Edit(3, ColWidth, QStringLiteral("1920"));
    Edit(2, ColPrefix, QStringLiteral("left"));
    routeCount->setCurrentIndex(0);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(manager->GetRouteCount(), 2);
    routeCount->setCurrentIndex(2);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(Cell(3, ColWidth), QStringLiteral("1920"));
    EXPECT_EQ(Cell(2, ColPrefix), QStringLiteral("left"));
    for (int r = 0; r < 4; ++r)
        EXPECT_NE(Lens(r), nullptr);
}

TEST_F(StitchCalibrationPage, TheChessboardFieldsShowTheStoredValues)
{
    struct Case {
        const char *field, *in, *shown;
    };
    const Case cases[] = {{"edCountX", "1", "2"},  {"edCountX", "x", "2"},   {"edCountX", "25", "20"},
                          {"edCountX", "-3", "2"},
                          {"edCountY", "7", "7"},  {"edSize", "5", "10.0"},  {"edSize", "600", "500.0"},
                          {"edSize", "37.5", "37.5"}};
    for (const Case &c : cases)
        EXPECT_EQ(Field(c.field, QLatin1String(c.in)), QLatin1String(c.shown)) << c.field << " " << c.in;
    EXPECT_EQ(manager->GetChessboardCountX(), 2);
    EXPECT_EQ(manager->GetChessboardCountY(), 7);
    EXPECT_EQ(manager->GetSquareSize(), 37.5f);
}

TEST_F(StitchCalibrationPage, ASquareSizeThatIsNoNumberAbove0IsRefusedAndStartsNothing)
{
    // A folder whose checks would pass far enough to write the job.
    QTemporaryDir folder;
    for (const char *name : {"camera0_00.jpg", "camera1_00.jpg"})
        ASSERT_TRUE(WriteJpeg(folder.filePath(QLatin1String(name))));
    manager->SetBaseDirectory(folder.path());
    QFile::remove(manager->GetJobConfigPath());
    auto *calibrate = page->findChild<QPushButton *>(QStringLiteral("btnCalib"));
    Field("edSize", QStringLiteral("37.5"));

    for (const char *typed : {"nan", "0", "-40", "inf", "-nan", "1e999", "abc", "", "12abc", "0x", "1,5"}) {
        SCOPED_TRACE(typed);
        const QString refusal = QStringLiteral("Error: The square size \"%1\" is not a number above 0.").arg(QLatin1String(typed));
        const int before = answers.Boxes().size();
        EXPECT_EQ(Field("edSize", QLatin1String(typed)), QLatin1String(typed)) << "kept for correction";
        EXPECT_EQ(answers.Boxes().mid(before), QStringList(refusal));
        EXPECT_EQ(manager->GetSquareSize(), 37.5f);
        calibrate->click();
        EXPECT_EQ(answers.Boxes().mid(before), QStringList({refusal, refusal}));
        EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
        EXPECT_TRUE(calibrate->isEnabled());
        EXPECT_FALSE(QFile::exists(manager->GetJobConfigPath()));
    }

    // A size typed and not yet taken is taken when the run starts.
    TbxStitchToolsDlg window; // the run's end reaches the page through the window
    ASSERT_TRUE(window.Init());
    TbxStitchCalibrationDlg *shown = window.CalibrationPage();
    shown->findChild<QLineEdit *>(QStringLiteral("edSize"))->setText(QStringLiteral("25"));
    shown->findChild<QPushButton *>(QStringLiteral("btnCalib"))->click();
    EXPECT_EQ(manager->GetSquareSize(), 25.0f);
    ASSERT_TRUE(WaitUntil([&] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }));
    EXPECT_TRUE(QFile::exists(manager->GetJobConfigPath()));
}

TEST_F(StitchCalibrationPage, ExportCopiesTheResultOnlyAfterASuccessfulRunAndReplacesAChosenFile)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("rig.cal"));
    auto *exportButton = page->findChild<QPushButton *>(QStringLiteral("btnExportCal"));
    exportButton->click();
    EXPECT_EQ(answers.Boxes(), QStringList(QStringLiteral("Error: Export the data after successful calibration.")));
    EXPECT_EQ(answers.FileDialogs(), 0);

    ASSERT_TRUE(WriteBytes(TbxStitchCalibrationManager::ResultPath(), "Width:800 Height:600 Lens:1 Hfov:190\r\n"));
    answers.Select(QString()); // the save dialog after the run is cancelled
    page->OnCalibrateFinish(true);
    EXPECT_TRUE(page->IsCalibrated());
    EXPECT_EQ(answers.FileDialogs(), 1);
    EXPECT_EQ(Label("labMaxi")->text(), QStringLiteral("0.00"));

    for (const QByteArray &content : {QByteArray("first\r\n"), QByteArray("second\r\n")}) {
        ASSERT_TRUE(WriteBytes(TbxStitchCalibrationManager::ResultPath(), content));
        answers.Select(target);
        exportButton->click();
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), content);
    }
    ASSERT_TRUE(QFile::remove(TbxStitchCalibrationManager::ResultPath()));
    EXPECT_EQ(answers.Boxes().size(), 2);
    answers.Select(target);
    exportButton->click();
    EXPECT_EQ(answers.Boxes().mid(1),
              QStringList({QStringLiteral("Error: Not found the matched image, the default calibration result will be generated."),
                           QStringLiteral("Error: Failed to save the result data file.")}));
}

TEST_F(StitchCalibrationPage, TheSaveDialogOpensInTheJobsFolder)
{
    QTemporaryDir job;
    manager->SetBaseDirectory(job.path());
    ASSERT_TRUE(WriteBytes(TbxStitchCalibrationManager::ResultPath(), "cal\r\n"));
    answers.Select(QString());
    page->OnCalibrateFinish(true);
    answers.Select(job.filePath(QStringLiteral("rig.cal")));
    page->findChild<QPushButton *>(QStringLiteral("btnExportCal"))->click();
    EXPECT_EQ(answers.StartPaths(), QStringList({job.path(), job.path()}));
    QFile copy(job.filePath(QStringLiteral("rig.cal")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("cal\r\n"));
}

TEST_F(StitchCalibrationPage, CalibratingWithoutAFolderReportsItAndEnablesThePageAgain)
{
    TbxStitchToolsDlg window; // the run's end reaches the page through the window
    ASSERT_TRUE(window.Init());
    TbxStitchCalibrationDlg *shown = window.CalibrationPage();
    manager->SetBaseDirectory(QString());
    auto *calibrate = shown->findChild<QPushButton *>(QStringLiteral("btnCalib"));
    QSignalSpy move(shown, SIGNAL(MSG_CALIB_RESULT_MOVE()));
    calibrate->click();
    EXPECT_TRUE(TbxStitchToolsManager::GetInstance()->IsBusy() || !answers.Boxes().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !answers.Boxes().isEmpty(); }));
    EXPECT_EQ(answers.Boxes(),
              QStringList(QStringLiteral("Error: You need to choose a base directory that contains all image files.")));
    EXPECT_TRUE(calibrate->isEnabled());
    EXPECT_FALSE(shown->IsCalibrated());
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
    EXPECT_EQ(move.count(), 0);
}

// A run that ends after the window was closed with the window manager shows no box; the page is
// ready again when the window is shown.
TEST_F(StitchCalibrationPage, ARunEndingAfterTheWindowClosedTellsNothing)
{
    TbxStitchToolsDlg window;
    ASSERT_TRUE(window.Init());
    window.show();
    TbxStitchCalibrationDlg *shown = window.CalibrationPage();
    manager->SetBaseDirectory(QString());
    auto *calibrate = shown->findChild<QPushButton *>(QStringLiteral("btnCalib"));
    calibrate->click();
    ASSERT_TRUE(window.close());
    ASSERT_TRUE(WaitUntil([&] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.Boxes().isEmpty()) << answers.Boxes().join('\n').toStdString();
    window.show();
    EXPECT_TRUE(calibrate->isEnabled());
}

} // namespace
