// The mask converter page offscreen: imports and their refusals, the table's delete column, the
// checks before a conversion and a real conversion by the panorama calibration library.
#include "common/StitchPageSupport.h"
#include "mask/TbxStitchMaskConverterDlg.h"
#include "mask/TbxStitchMaskConverterManager.h"
#include "mask/TbxStitchMaskItem.h"
#include "shell/TbxStitchToolsManager.h"

#include "StitchTestSupport.h"
#include "TestWait.h"

#include "util/PathManager.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test works the page as a user would: files go in through a prepared answer and a button
// click, rows change through the table's signal, and the result is read back from the table, the
// labels, the message boxes and the manager. The page is built anew for each test, but the manager
// is one shared instance, so the item indexes the tests use hold only when a test starts with no
// files listed.
class StitchMaskConverter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        // A fatal failure here or below keeps the test body from running, so no test uses a
        // missing page.
        ASSERT_TRUE(dir.isValid());
        page = std::make_unique<TbxStitchMaskConverterDlg>();
        ASSERT_TRUE(page->Init());
        table = page->findChild<QTableWidget *>(QStringLiteral("tableFile"));
    }

    // A mask: a white disc of radius r on black.
    QString Mask(const QString &name, int width = 64, int height = 48, int radius = 16)
    {
        // The page itself never draws these pictures; they are real PNG files, so its own reading
        // of them is tested too.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // Without a pen the white reaches the full radius; the default black outline would eat
        // into the rim.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(width / 2, height / 2), radius, radius);
        // The painter has to let go of the image before it is saved; otherwise it would stay
        // active until the function returns.
        painter.end();
        const QString path = dir.filePath(name);
        // A name may hold folders, as "other/a.png" does, so the parent is made first. For a plain
        // name that is the existing temporary folder, and mkpath succeeds on it as well.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Names run from first to first + count - 1: Masks(5, 5) gives mask5.png to mask9.png, which
    // don't overlap with Masks(0, 5).
    QStringList Masks(int first, int count)
    {
        QStringList paths;
        for (int i = first; i < first + count; ++i)
            paths << Mask(QStringLiteral("mask%1.png").arg(i));
        return paths;
    }
    void Import(const QStringList &paths)
    {
        // The answer must be in place before the click, because the page asks for the files while
        // click() is still running.
        answers.Select(paths);
        page->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    }
    QStringList Rows() const
    {
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            names << table->item(r, 0)->text();
        return names;
    }
    // Emitting the signal directly needs no visible table and no mouse position.
    void Click(int row, int column) { emit table->cellClicked(row, column); }
    bool Shows(const char *label) const
    {
        // A label without a picture returns a null pixmap, so this tells a cleared preview from a
        // shown one.
        return !page->findChild<QLabel *>(QLatin1String(label))->pixmap(Qt::ReturnByValue).isNull();
    }

    QTemporaryDir dir;
    StitchAnswers answers;
    // Declared after the folder and the answers, so the page is destroyed before them.
    std::unique_ptr<TbxStitchMaskConverterDlg> page;
    // Owned by the page; valid only as long as the page is.
    QTableWidget *table = nullptr;
    TbxStitchMaskConverterManager *manager = TbxStitchMaskConverterManager::GetInstance();
};

// A preview on a label keeps the picture's shape: 64 x 48 on a 400 x 400 label is 400 x 300.
TEST(StitchPreviewLabel, ThePictureKeepsItsProportions)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QLabel label;
    label.resize(400, 400);
    TbxStitchPage::ShowScaled(&label, picture);
    // The smaller scale decides: 400 / 64 = 6.25 against 400 / 48 = 8.33, and 48 * 6.25 = 300.
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(400, 300));
    const QImage shot = label.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(200, 200)), QColor(Qt::white));
    // Centred, the picture covers rows 50 to 349, so row 20 shows the label's own background.
    EXPECT_NE(QColor(shot.pixel(200, 20)), QColor(Qt::white)) << "above the picture";
}

TEST_F(StitchMaskConverter, ImportsTakeAtMostEightFilesInAll)
{
    Import(Masks(0, 9));
    EXPECT_EQ(manager->GetCount(), 8);
    ASSERT_EQ(answers.Boxes().size(), 1);
    EXPECT_TRUE(answers.Boxes()[0].startsWith(QStringLiteral("Waring: The selected files are 9")));
    EXPECT_EQ(Rows().size(), 8);
    EXPECT_EQ(Rows().front(), QStringLiteral("mask0.png"));
    // An import previews the PNG at once, while the converted side stays empty until there is a
    // conversion.
    EXPECT_TRUE(Shows("labPngView"));
    EXPECT_FALSE(Shows("labYuvView"));
}

TEST_F(StitchMaskConverter, ASecondImportStopsAtTheLimit)
{
    Import(Masks(0, 5));
    // Three places are left after the first five files, so mask5 to mask7 are taken and mask8
    // meets the limit.
    Import(Masks(5, 5));
    EXPECT_EQ(manager->GetCount(), 8);
    EXPECT_EQ(answers.Boxes(), QStringList(QStringLiteral("Warning: You can add at most 8 files every time.")));
    EXPECT_EQ(Rows().size(), 8);
    EXPECT_EQ(Rows().back(), QStringLiteral("mask7.png"));
}

// The cases share one growing list: each import adds to the rows the earlier cases left, so their
// order matters.
TEST_F(StitchMaskConverter, RefusedFilesStopTheImportAndKeepTheFilesBefore)
{
    const QString listed = Mask(QStringLiteral("a.png"));
    Import({listed});
    const QString empty = dir.filePath(QStringLiteral("x.png"));
    ASSERT_TRUE(WriteBytes(empty, QByteArray()));
    // The path differs from the listed a.png, so this is no duplicate; only the output name a.yuv
    // is the same.
    const QString sameOutput = Mask(QStringLiteral("other/a.png"));
    QString longPath = dir.path();
    // Every pass adds 101 characters, split into folder names of 100 because file systems limit
    // the length of a single name.
    while (longPath.size() < 560)
        longPath += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    // Mask() puts the temporary folder in front again, so that part and its slash are cut off. The
    // file is a valid PNG, which leaves the length as the reason for the refusal.
    const QString tooLong = Mask(longPath.mid(dir.path().size() + 1) + QStringLiteral("/long.png"));
    const QString notPng = dir.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(WriteBytes(notPng, "no picture"));
    // One pixel over the limit in width only; the height of 2 is well within it.
    const QString wide = Mask(QStringLiteral("wide.png"), 8193, 2);
    struct Case {
        QStringList files;
        QString box;
        QString added; // the file added before the refusal
    };
    const Case cases[] = {
        {{Mask(QStringLiteral("b.png")), listed}, QStringLiteral("Warning: File(%1) is already loaded!").arg(listed),
         QStringLiteral("b.png")},
        {{empty}, QStringLiteral("Warning: File(%1) is empty!").arg(empty), QString()},
        {{dir.filePath(QStringLiteral("none.png"))},
         QStringLiteral("Warning: (%1) is not a file!").arg(dir.filePath(QStringLiteral("none.png"))), QString()},
        {{Mask(QStringLiteral("a.b.png")), sameOutput},
         QStringLiteral("Warning: File(%1) would be converted into a.yuv as a listed file is!").arg(sameOutput),
         QStringLiteral("a.b.png")},
        {{tooLong}, QStringLiteral("Warning: The path of File(%1) is too long!").arg(tooLong), QString()},
        {{notPng}, QStringLiteral("Warning: File(%1) is no PNG image!").arg(notPng), QString()},
        {{wide}, QStringLiteral("Warning: File(%1) is 8193 x 2 pixels, wider or higher than a camera image of 8192 pixels!").arg(wide),
         QString()},
    };
    QStringList expected = {QStringLiteral("a.png")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        const int before = answers.Boxes().size();
        Import(c.files);
        // Exactly one new box per import: the refusal ends it without a second message.
        ASSERT_EQ(answers.Boxes().size(), before + 1);
        EXPECT_EQ(answers.Boxes().back(), c.box);
        if (!c.added.isEmpty())
            expected << c.added;
        EXPECT_EQ(Rows(), expected);
    }
    // The rows are now a.png, b.png and a.b.png. Only the last suffix is replaced, which is why
    // a.b.png doesn't clash with a.yuv.
    EXPECT_EQ(manager->GetItem(2)->GetYuvName(), QStringLiteral("a.b.yuv"));
    EXPECT_EQ(manager->GetItem(0)->GetYuvName(), QStringLiteral("a.yuv"));
    EXPECT_EQ(manager->GetItem(0)->GetWidth(), 64);
    EXPECT_EQ(manager->GetItem(0)->GetHeight(), 48);
}

TEST_F(StitchMaskConverter, TheDeleteColumnRemovesAFileAndShowsItsNeighbour)
{
    Import(Masks(0, 3));
    Click(0, 0);
    EXPECT_EQ(Rows().size(), 3) << "the name column changes nothing";
    Click(1, 1);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("mask0.png"), QStringLiteral("mask2.png")}));
    // mask2 moved up into the deleted row, so the current row number stays 1.
    EXPECT_EQ(page->CurrentRow(), 1);
    EXPECT_EQ(manager->GetItem(1)->GetName(), QStringLiteral("mask2.png"));
    Click(1, 1);
    EXPECT_EQ(Rows(), QStringList(QStringLiteral("mask0.png")));
    // The last row was deleted and nothing moved up, so the row before it becomes current.
    EXPECT_EQ(page->CurrentRow(), 0);
    EXPECT_TRUE(Shows("labPngView"));
    Click(0, 1);
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(Shows("labPngView"));
}

TEST_F(StitchMaskConverter, ConvertChecksTheFilesAndTheFolderInOrder)
{
    auto *convert = page->findChild<QPushButton *>(QStringLiteral("btnConvert"));
    // Three clicks, each meeting the next check: no file, then no folder, then a folder that no
    // longer exists.
    convert->click();
    Import(Masks(0, 1));
    convert->click();
    const QString gone = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    answers.Select(gone);
    page->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
    EXPECT_EQ(manager->GetOutputDir(), gone);
    // Removed only after it was picked, so the manager holds a path that is set but leads nowhere.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    convert->click();
    EXPECT_EQ(answers.Boxes(), QStringList({QStringLiteral("Error: There is no png file to convert!"),
                                            QStringLiteral("Error: The output director is nullptr!"),
                                            QStringLiteral("Error: The output director is invalid!")}));
    EXPECT_FALSE(TbxStitchToolsManager::GetInstance()->IsBusy());
}

TEST_F(StitchMaskConverter, AConversionGivesGreyPreviewsOfTheWeights)
{
    // Two different sizes, so a preview made with the other file's size would be noticed.
    const QStringList masks = {Mask(QStringLiteral("cam0.png"), 80, 60, 20), Mask(QStringLiteral("cam1.png"), 64, 64, 30)};
    Import(masks);
    const QString out = dir.filePath(QStringLiteral("yuv"));
    ASSERT_TRUE(QDir().mkpath(out));
    answers.Select(out);
    page->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
    auto *convert = page->findChild<QPushButton *>(QStringLiteral("btnConvert"));
    convert->click();
    // The conversion goes on after click() returns; its closing message box marks the end.
    EXPECT_TRUE(WaitUntil([&] { return !answers.Boxes().isEmpty(); }));
    EXPECT_EQ(answers.Boxes(), QStringList(QStringLiteral("Information: Convert successfully!")));
    EXPECT_TRUE(convert->isEnabled());
    EXPECT_FALSE(TbxStitchToolsManager::GetInstance()->IsBusy());
    EXPECT_TRUE(Shows("labYuvView"));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TbxStitchMaskItem *item = manager->GetItem(i);
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/cam%1.yuv").arg(i)));
        if (i == 1) {
            ASSERT_TRUE(item->LoadYuvPreview(out)); // only the current row's preview was shown
        }
        const QImage &preview = *item->GetYuvImage();
        // Stops here on a wrong size, since the pixel reads below rely on it.
        ASSERT_EQ(preview.size(), item->GetImage()->size());
        int brightest = 0;
        for (int y = 0; y < preview.height(); ++y) {
            for (int x = 0; x < preview.width(); ++x) {
                const QRgb pixel = preview.pixel(x, y);
                ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
                brightest = std::max(brightest, qRed(pixel));
            }
        }
        EXPECT_EQ(brightest, 255) << "the weight 1023 farthest inside";
        EXPECT_EQ(qRed(preview.pixel(0, 0)), 0) << "outside the mask";
        EXPECT_EQ(qRed(preview.pixel(preview.width() / 2, preview.height() / 2)), 255);
    }
}

TEST_F(StitchMaskConverter, APreviewNeedsTheWholeFirstPlane)
{
    TbxStitchMaskItem item;
    ASSERT_TRUE(item.Load(Mask(QStringLiteral("m.png"), 4, 2, 1)));
    EXPECT_FALSE(item.LoadYuvPreview(QString()));
    EXPECT_FALSE(item.LoadYuvPreview(dir.path())); // not converted
    // Eight samples of two bytes, low byte first: ff03 is 1023 and shows as 255, 0002 is 512 and
    // shows as 128. The two lowest bits are dropped, so 1 shows as 0 and 4 as 1.
    const QByteArray samples = QByteArray::fromHex("ff03 0002 0000 0100 0400 0800 fc03 ff03");
    // A 4 x 2 plane takes 16 bytes; 15 are one too few.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("m.yuv")), samples.left(15)));
    EXPECT_FALSE(item.LoadYuvPreview(dir.path()));
    // The bytes after the first plane must neither cause a refusal nor change the preview.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("m.yuv")), samples + QByteArray(8, '\x7f')));
    ASSERT_TRUE(item.LoadYuvPreview(dir.path()));
    const int expected[8] = {255, 128, 0, 0, 1, 2, 255, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(qRed(item.GetYuvImage()->pixel(i % 4, i / 4)), expected[i]) << i;
}

} // namespace
