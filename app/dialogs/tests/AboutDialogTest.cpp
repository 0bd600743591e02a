// The about box with stand-in calculation libraries beside the test executable.

#include "dialogs/TbxAboutDialog.h"

#include "TextFit.h"

#include "util/PathManager.h"
#include "util/TbxDialogSeam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

QString AppFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A cell's whole text: an elided one's is its tooltip.
QString Cell(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    if (!label)
        return QStringLiteral("<none>");
    return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

// Files placed beside the executable for one test, removed afterwards.
class AboutDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &file : placed)
            QFile::remove(file);
    }
    void Place(const QString &name, const QByteArray &content)
    {
        QFile file(AppFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        placed << file.fileName();
    }
    void PlaceCopy(const QString &from, const QString &name)
    {
        ASSERT_TRUE(QFile::copy(AppFile(from), AppFile(name)));
        placed << AppFile(name);
    }

    QStringList placed;
};

TEST_F(AboutDialogTest, ListsTheKnownLibrariesWithTheirVersions)
{
    // One that cannot be loaded, one named in the wrong case, one with an upper-case suffix.
    Place(QStringLiteral("libcalcFisheye.so"), "not a library");
    PlaceCopy(QStringLiteral("libcalcMeshShading.so"), QStringLiteral("libcalcmeshshading.so"));
    PlaceCopy(QStringLiteral("libcalcMeshShading.so"), QStringLiteral("libcalcNoise.SO"));

    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.48.10"));
    TbxAboutDialog dialog(nullptr);
    auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("calLayout"));
    ASSERT_NE(grid, nullptr);

    // In folder order, two libraries to a row.
    EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("CGM."));
    EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("    null ver func"));
    EXPECT_EQ(Cell(grid, 0, 2), QStringLiteral("Fisheye Calib."));
    EXPECT_EQ(Cell(grid, 0, 3), QString());
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("MeshLSC Calib."));
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("        V4.6.1"));
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("RadialLSC Calib."));
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("        V1.4.1"));
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("RGBIR Calib."));
    // A function that fills the whole buffer still yields a bounded, terminated text.
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("        ") + QString(TbxAboutDialog::VERSION_BUFFER_SIZE - 1, 'R'));
    EXPECT_EQ(Cell(grid, 2, 2), QStringLiteral("<none>"));
    EXPECT_EQ(grid->count(), 2 + 2 * 5);

    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("toolName"))->text(), QStringLiteral("Tunebench"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("toolVersion"))->text(), QStringLiteral("V1.1.48.10"));
    const QRegularExpression stamp(QStringLiteral("^Compile : [A-Z][a-z]{2} [ 1-3]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(stamp.match(dialog.findChild<QLabel *>(QStringLiteral("compileTime"))->text()).hasMatch());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Tunebench"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}

// Also run under each font set of the window tests: the form's texts and every library's version,
// the longest one included, are shown whole.
TEST_F(AboutDialogTest, TextsOfTheDialogsHaveTheRoomTheyNeed)
{
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    TbxAboutDialog dialog(nullptr);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(TextFit::FormFaults(dialog).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_LE(dialog.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
}

TEST_F(AboutDialogTest, OkClosesWithResultZero)
{
    TbxAboutDialog dialog(nullptr);
    dialog.setResult(5);
    dialog.OnClickClose();
    EXPECT_EQ(dialog.result(), 0);
}

} // namespace
