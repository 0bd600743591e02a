// The colour LUT page offscreen: its start-up state, the settings fields and matrix cells,
// the refusals before a calculation, the RGB table file and table clicks, the matrix,
// gamma and cube files, and the project restore.

#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/CLUTCalibWidget.h"
#include "rawlist/TbxCalibManager.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <tinyxml2.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <sys/stat.h>

namespace {

CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

class ClutPageTest : public ::testing::Test
{
protected:
    void SetUp() override { page = std::make_unique<CLUTCalibWidget>(); }
    void TearDown() override
    {
        page.reset();
        clutkit::ResetClut();
    }

    template <typename T>
    T *Child(const char *name)
    {
        T *child = page->findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton *Button(const char *name) { return Child<QPushButton>(name); }

    QString WriteFile(const QString &name, const QString &text)
    {
        QFile file(work.FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return file.fileName();
    }

    WorkFolder work;
    DialogAnswers answers;
    std::unique_ptr<CLUTCalibWidget> page;
};

TEST_F(ClutPageTest, TheStartHoldsNoResult)
{
    for (const char *name : {"btnSaveAsHead", "btnSaveAsTxt", "btnAppyToDevice"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("btnCalibrateLut")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>("edSmoothness")->text(), QStringLiteral("30"));
    EXPECT_EQ(Child<QComboBox>("cbMode")->itemText(0), QStringLiteral("Linear"));
    EXPECT_EQ(Child<QComboBox>("cbISPGamma")->count(), 3);
    EXPECT_EQ(Child<QTableWidget>("tableCCMMatrix")->item(1, 1)->text(), QStringLiteral("256"));
    EXPECT_EQ(Child<QTableWidget>("tableCSCMatrix")->item(1, 2)->text(), QStringLiteral("-0.7141"));
    EXPECT_EQ(Child<QTableWidget>("tableCLut")->columnCount(), 11);

    page->EnableControls(false, true);
    EXPECT_FALSE(Button("btnGetRaw")->isEnabled());
    EXPECT_TRUE(Button("btnCalibrateLut")->isEnabled()) << "the RAW list's state moves only its button";
}

TEST_F(ClutPageTest, FieldsAndCellsKeepTheirLimits)
{
    QLineEdit *smoothness = Child<QLineEdit>("edSmoothness");
    const struct {
        const char *typed, *shown;
    } fields[] = {{"0", "1"}, {"", "1"}, {"abc", "1"}, {"250", "100"}, {"30", "30"}};
    for (const auto &f : fields) {
        smoothness->setText(QString::fromLatin1(f.typed));
        emit smoothness->editingFinished();
        EXPECT_EQ(smoothness->text(), QString::fromLatin1(f.shown)) << f.typed;
    }
    EXPECT_DOUBLE_EQ(Clut()->GetSmoothness(), 30.0);

    QTableWidget *ccm = Child<QTableWidget>("tableCCMMatrix");
    ccm->item(0, 1)->setText(QStringLiteral("70000"));
    EXPECT_EQ(ccm->item(0, 1)->text(), QStringLiteral("65535"));
    EXPECT_EQ(Clut()->GetCcm(0, 1), 65535);
    ccm->item(2, 2)->setText(QStringLiteral("-5"));
    EXPECT_EQ(ccm->item(2, 2)->text(), QStringLiteral("0"));
    QTableWidget *csc = Child<QTableWidget>("tableCSCMatrix");
    csc->item(0, 3)->setText(QStringLiteral("200"));
    EXPECT_EQ(csc->item(0, 3)->text(), QStringLiteral("128.0000"));
    csc->item(2, 4)->setText(QStringLiteral("0.123456"));
    EXPECT_EQ(csc->item(2, 4)->text(), QStringLiteral("0.1235"));
    EXPECT_DOUBLE_EQ(Clut()->GetCsc(2, 4), 0.123456);
    // A text that is no finite number keeps the entry and names the cell.
    for (const char *typed : {"abc", "", "nan", "-nan", "infinity", "-inf", "1e400", "12abc", "0x", "1,5"}) {
        const int shown = answers.Messages().size();
        csc->item(2, 4)->setText(QLatin1String(typed));
        EXPECT_EQ(csc->item(2, 4)->text(), QStringLiteral("0.1235")) << typed;
        EXPECT_DOUBLE_EQ(Clut()->GetCsc(2, 4), 0.123456) << typed;
        ASSERT_EQ(answers.Messages().size(), shown + 1) << typed;
        EXPECT_TRUE(answers.Messages().last().startsWith(
            QStringLiteral("Warning: CSC, row 3, column 5: \"%1\" is not").arg(QLatin1String(typed))))
            << qPrintable(answers.Messages().last());
    }

    Child<QComboBox>("cbMode")->addItem(QStringLiteral("CLUT HDR"));
    Child<QComboBox>("cbMode")->setCurrentIndex(1);
    EXPECT_EQ(Clut()->GetMode(), 2);
}

TEST_F(ClutPageTest, CalculationsAskForWhatTheyNeed)
{
    Button("btnColorCheck24")->click();
    Button("btnColorCheckFree")->click();
    Button("btnColorCheckHSL")->click();
    Button("btnCalibrateLut")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Please select a raw file to do calibration.",
                                               "Warning: Please import a Source image to do calibration.",
                                               "Warning: Please import a Source image to do calibration.",
                                               "Warning: No RGB to calibrate."}));
    // The image dialogs offer bitmaps and JPEGs.
    answers.File(QString());
    Button("btnOpenSrcImg")->click();
    ASSERT_FALSE(TbxDialogSeam::Requests().empty());
    EXPECT_TRUE(TbxDialogSeam::Requests().back().filter.startsWith(QStringLiteral("Image Files (*.bmp *.jpg)")))
        << TbxDialogSeam::Requests().back().filter.toStdString();

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    Clut()->GetSourceImage() = image;
    int dialogs = 0;
    answers.dialog = [&dialogs](QDialog *dialog) {
        ++dialogs;
        dialog->reject();
    };
    Button("btnColorCheckFree")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Please import a target image to do calibration."));
    Button("btnColorCheckHSL")->click();
    EXPECT_EQ(dialogs, 1) << "the HSL run needs no target image";
    TbxCalibManager::GetInstance()->IncreaseBusy();
    Button("btnColorCheckHSL")->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(ClutPageTest, TheRgbTableFileAndItsRows)
{
    QStringList lines;
    for (int n = 0; n < 1200; ++n)
        lines << QStringLiteral("%1, 0.2, 0.3, 0.4, 0.5, 0.6").arg(n / 1200.0);
    answers.File(WriteFile(QStringLiteral("many.txt"), lines.join(QLatin1Char('\n'))));
    Button("btnImportRGB")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Error: The RGB DATA have overflow,some data can not be added to RGB table!",
                           "Information: The datas have been imported successfully."}));
    EXPECT_EQ(Clut()->ColorPairCount(), 1000);
    EXPECT_EQ(Child<QTableWidget>("tableCLut")->rowCount(), 1000);
    EXPECT_EQ(Clut()->GetColorMapFilePath(), work.FilePath(QStringLiteral("many.txt")));

    Button("btnClearRGB")->click();
    EXPECT_EQ(Clut()->ColorPairCount(), 0);
    const QString few = WriteFile(QStringLiteral("few.txt"), QStringLiteral("0.1, 0.2, 0.3, 0.4, 0.5, 0.6\n"
                                                                     "0.1,0.2,0.3,0.4,0.5\n"
                                                                     "0.7,0.2,0.3,0.4,0.5,0.6,0.9\n"
                                                                     "0.8,0.2,0.3,0.4,0.5,0.6\n"
                                                                     "HSV Lut\n"
                                                                     "0.9,0.2,0.3,0.4,0.5,0.6\n"));
    answers.File(few);
    Button("btnImportRGB")->click();
    EXPECT_EQ(answers.Messages().mid(2),
              QStringList({"ERROR: Contain a bad row! " + few + ", line 2: the RGB row holds 5 numbers, fewer than 6.",
                           "Information: The datas have been imported successfully."}));
    ASSERT_EQ(Clut()->ColorPairCount(), 3);
    QTableWidget *table = Child<QTableWidget>("tableCLut");
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("0.100000"));
    EXPECT_EQ(table->item(2, 3)->text(), QStringLiteral("0.800000"));

    // "Del" of row 1 removes it from the view and the manager.
    table->itemClicked(table->item(1, 10));
    ASSERT_EQ(Clut()->ColorPairCount(), 2);
    EXPECT_FLOAT_EQ(Clut()->GetColorPair(1)->sourceR, 0.8f);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("0.800000"));
    // "Sel" follows the row's selection in the view.
    table->clearSelection();
    table->itemClicked(table->item(0, 0));
    EXPECT_FALSE(Clut()->GetColorPair(0)->selected);
    table->selectRow(0);
    table->itemClicked(table->item(0, 0));
    EXPECT_TRUE(Clut()->GetColorPair(0)->selected);

    const QString exported = work.FilePath(QStringLiteral("out.txt"));
    answers.File(exported);
    Button("btnExportRGB")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The datas have been exported successfully."));
    EXPECT_EQ(QString::fromStdString(clutkit::ReadText(exported)).remove(QLatin1Char('\r')),
              QStringLiteral("0.1, 0.2, 0.3, 0.4, 0.5, 0.6\n0.8, 0.2, 0.3, 0.4, 0.5, 0.6\n"));
}

TEST_F(ClutPageTest, AnRgbRowHoldingAnInfinityIsABadRow)
{
    const QString path = WriteFile(QStringLiteral("inf.txt"), QStringLiteral("0.3,0.2,0.3,0.4,0.5,0.6\n0.1,0.2,inf,0.4,0.5,0.6\n"));
    answers.File(path);
    Button("btnImportRGB")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("ERROR: Contain a bad row! %1, line 2, OriB: \"inf\" is not a finite number.").arg(path),
                           "Information: The datas have been imported successfully."}));
    ASSERT_EQ(Clut()->ColorPairCount(), 1);
    EXPECT_FLOAT_EQ(Clut()->GetColorPair(0)->sourceR, 0.3f);
}

TEST_F(ClutPageTest, AnRgbFileWithoutARowIsRefused)
{
    const QString path = WriteFile(QStringLiteral("none.txt"), QStringLiteral("0.1,0.2\nHSV Lut\n0.3,0.2,0.3,0.4,0.5,0.6\n"));
    answers.File(path);
    Button("btnImportRGB")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"ERROR: Contain a bad row! " + path + ", line 1: the RGB row holds 2 numbers, fewer than 6.",
                           "ERROR: The file holds no RGB row: " + path}));
    EXPECT_EQ(Clut()->ColorPairCount(), 0);
}

TEST_F(ClutPageTest, MatrixAndGammaFilesReachTheManager)
{
    const QString floats = WriteFile(QStringLiteral("float.txt"), QStringLiteral("1.0,0,0,0,1,0,0,0,1"));
    answers.File(floats);
    Button("btnLoadCCM")->click();
    answers.File(WriteFile(QStringLiteral("ccm.txt"), QStringLiteral("Decimal\n300,0,0,\n0,65535,0,\n0,0,256\n")));
    Button("btnLoadCCM")->click();
    const QString shortCsc = WriteFile(QStringLiteral("csc.txt"), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
    answers.File(shortCsc);
    Button("btnLoadCSC")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"ERROR: Cannot load CCM data of float format! (" + floats + ")",
                                               "ERROR: Cannot load CSC data from the selected file! (" + shortCsc + ")"}));
    EXPECT_EQ(Child<QTableWidget>("tableCCMMatrix")->item(1, 1)->text(), QStringLiteral("65535"));
    EXPECT_EQ(Clut()->GetCcm(0, 0), 300);
    // A value beyond 0..65535 or no number refuses the whole matrix, with the reader's reason.
    const std::pair<const char *, const char *> badCcms[] = {
        {"Decimal\n-256,0,0,\n0,256,0,\n0,0,256\n", "line 2, CCM row 1 column 1: \"-256\""},
        {"256,0,0,0,nan,0,0,0,256", "line 1, CCM row 2 column 2: \"nan\""},
    };
    for (const auto &[ccm, where] : badCcms) {
        const QString bad = WriteFile(QStringLiteral("bad_ccm.txt"), QString::fromLatin1(ccm));
        answers.File(bad);
        Button("btnLoadCCM")->click();
        EXPECT_EQ(answers.Messages().last(),
                  QStringLiteral("ERROR: Cannot load CCM data from the selected file! %1, %2 is not a whole number from 0 to 65535.")
                      .arg(bad, QLatin1String(where)))
            << ccm;
        EXPECT_EQ(Clut()->GetCcm(0, 0), 300) << ccm;
        EXPECT_EQ(Clut()->GetCcm(1, 1), 65535) << ccm;
    }

    // A rejected custom gamma returns the combo box to its previous entry.
    QStringList short1024;
    for (int i = 0; i < 1024; ++i)
        short1024 << QString::number(i);
    const QString rejected = WriteFile(QStringLiteral("gamma1024.txt"), short1024.join(QLatin1Char(',')));
    answers.File(rejected);
    QComboBox *gamma = Child<QComboBox>("cbISPGamma");
    gamma->setCurrentIndex(1);
    gamma->setCurrentIndex(2);
    EXPECT_EQ(answers.Messages().last(), "ERROR: The maximum length of this gamma is 1025. (" + rejected + ")");
    EXPECT_EQ(gamma->currentIndex(), 1);
    EXPECT_EQ(Clut()->GetIspGammaCustomPath(), rejected) << "the rejected file's path stays stored";

    QStringList full;
    for (int i = 0; i <= 1024; ++i)
        full << QString::number(i * 4);
    answers.File(WriteFile(QStringLiteral("gamma.txt"), full.join(QLatin1Char(','))));
    gamma->setCurrentIndex(2);
    EXPECT_EQ(gamma->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(Clut()->GetIspGammaTable().values[256], 0.25);
    EXPECT_DOUBLE_EQ(Clut()->GetTargetGammaTable().values[256], 0.25) << "copied to the target curve";
}

TEST_F(ClutPageTest, ACubeBecomesTheLutWithoutACalculation)
{
    QString text = QStringLiteral("# mesh\n0 65 130\n");
    QTextStream out(&text, QIODevice::Append);
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g)
            for (int b = 0; b < 64; ++b)
                out << std::min(65 * r + (r > 0), 4095) << ' ' << std::min(65 * g + (g > 0), 4095) << ' '
                    << std::min(65 * b + (b > 0), 4095) << '\n';
    out.flush();
    const QString shortCube = WriteFile(QStringLiteral("short.3dl"), QStringLiteral("0 0 0\n1 1 1\n"));
    answers.File(shortCube);
    Button("btnCube2lut")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"ERROR: " + shortCube + ": the cube file holds fewer than 262144 samples."}));
    EXPECT_FALSE(page->HasResult());

    answers.File(WriteFile(QStringLiteral("identity.3dl"), text));
    Button("btnCube2lut")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Cube to 3Dlut successfully."));
    EXPECT_TRUE(Button("btnSaveAsTxt")->isEnabled());
    EXPECT_TRUE(Button("btnAppyToDevice")->isEnabled());
    EXPECT_EQ(Clut()->GetLut17().red_gain, 512);
    int worst = 0;
    for (int i = 0; i < 17; ++i)
        for (int k = 0; k < 17; ++k)
            worst = std::max(worst, std::abs(Clut()->GetLut17().green_lut[i][i][k]));
    EXPECT_LE(worst, 2) << "through the sRGB curve and back, an identity cube changes nothing";
}

TEST_F(ClutPageTest, AProjectRestoresTheControls)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("CLUT");
    document.InsertEndChild(element);
    Clut()->SetColorSpace(1);
    Clut()->SetIspGamma(1);
    Clut()->SetSmoothness(55);
    Clut()->SetCcm(2, 0, 12);
    Clut()->SaveToXml(element);
    Clut()->Reset();
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(Child<QComboBox>("cbColorSpace")->currentIndex(), 1);
    EXPECT_EQ(Child<QComboBox>("cbISPGamma")->currentIndex(), 1);
    EXPECT_EQ(Child<QTableWidget>("tableCCMMatrix")->item(2, 0)->text(), QStringLiteral("12"));
    EXPECT_EQ(Child<QLineEdit>("edSmoothness")->text(), QStringLiteral("55"));

    // "Customize..." restored asks for its file; cancelling keeps the previous entry.
    element->SetAttribute("ISPGamma", 2);
    answers.File(QString());
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(answers.FileDialogs(), 1);
    EXPECT_EQ(Child<QComboBox>("cbISPGamma")->currentIndex(), 1);

    // The HDR mode on a chip without it becomes the linear one, with a note.
    element->SetAttribute("ISPGamma", 1);
    element->SetAttribute("Mode", 2);
    DrainLog();
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(Clut()->GetMode(), 1);
    EXPECT_EQ(DrainLog(), QStringList{QStringLiteral("The project's CLUT Mode 2 is limited to 1.\n")});
}

// The page's imports (cube, matrix texts, RGB pairs, custom gamma) take regular files only: a
// pipe without a writer, a device, a folder or a 3 GB file is refused at once with the file
// named, and the page keeps what it had.
TEST_F(ClutPageTest, ImportsRefuseFilesThatAreNoRegularFilesOrTooLarge)
{
    const QString fifo = work.FilePath(QStringLiteral("pipe.3dl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString sparse = work.FilePath(QStringLiteral("sparse.3dl"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(3) << 30));
    }
    const int ccm = Clut()->GetCcm(0, 0);
    QComboBox *gamma = Child<QComboBox>("cbISPGamma");
    gamma->setCurrentIndex(1);
    const std::function<void()> imports[] = {
        [&] { Button("btnCube2lut")->click(); },
        [&] { Button("btnLoadCCM")->click(); },
        [&] { Button("btnLoadCSC")->click(); },
        [&] { Button("btnImportRGB")->click(); },
        [&] { gamma->setCurrentIndex(2); },
    };
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), work.FilePath(QString()), sparse}) {
        for (size_t k = 0; k < std::size(imports); ++k) {
            SCOPED_TRACE(path.toStdString() + " import " + std::to_string(k));
            answers.File(path);
            const int before = answers.Messages().size();
            imports[k]();
            ASSERT_EQ(answers.Messages().size(), before + 1);
            const QString shown = answers.Messages().last();
            EXPECT_TRUE(shown.contains(QDir::cleanPath(path))) << qPrintable(shown);
            EXPECT_FALSE(page->HasResult());
            EXPECT_EQ(Clut()->GetCcm(0, 0), ccm);
            EXPECT_EQ(Clut()->ColorPairCount(), 0);
            EXPECT_EQ(gamma->currentIndex(), 1);
        }
    }
}

} // namespace
