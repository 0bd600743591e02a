// The export of the captured samples: the text of both sensors, its line ends and its failures.
#include "view/TbxDISStream.h"
#include "view/TbxDISStreamForm.h"

#include "StreamSupport.h"
#include "TestWait.h"

#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

using namespace TbxDIS;

namespace {

// The gyroscope block of 17 samples x = 1 .. 17, y = 0, z = -5, 1000 between the time stamps.
const char kGyroBlock[] = "Odr=0\nFsr=0\nData Width=0\n"
                          "Original Data:\n"
                          "x=\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, \n17, \n\n"
                          "y=\n0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, \n0, \n\n"
                          "z=\n-5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, \n-5, \n\n"
                          "pts=\n1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, "
                          "1000, 1000, \n1000, \n\n"
                          "Transform Data:\n"
                          "x=\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, \n17, \n\n\n\n"
                          "y=\n0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, \n0, \n\n\n\n"
                          "z=\n-5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, \n-5, \n\n\n\n"
                          "pts=\n10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, \n10, \n\n\n\n";
// A sensor without samples.
const char kEmptyBlock[] = "Odr=0\nFsr=0\nData Width=0\n"
                           "Original Data:\nx=\n\ny=\n\nz=\n\npts=\n\n"
                           "Transform Data:\nx=\n\n\n\ny=\n\n\n\nz=\n\n\n\npts=\n\n\n\n";

class StreamExport : public StreamViewBoardTest
{
public:
    // Leaves the view stopped with 17 gyroscope samples and an accelerometer block of none.
    // Seventeen is one more than a line of the export holds. The ASSERT checks end this helper and
    // not the calling test.
    void CaptureSeventeen()
    {
        EmulatorSensorSamples gyro;
        for (int i = 0; i < 17; ++i) {
            gyro.x.push_back(i + 1);
            gyro.y.push_back(0);
            gyro.z.push_back(-5);
            gyro.temperature.push_back(30);
            // The stamps run from 5000 to 21000 in steps of 1000. The offset of 5000 must not
            // appear in the export, which shows intervals.
            gyro.pts.push_back(5000 + 1000 * quint64(i));
        }
        const QByteArray gyroPackage = EmulatorSensorBlocks::Block(gyro);
        const QByteArray accPackage = EmulatorSensorBlocks::Block(EmulatorSensorSamples());
        // Both packages are captured by value, since the maker is still called after this method
        // has returned its locals.
        stream->SetMaker([gyroPackage, accPackage](const EmulatorSensorStream::Request &, quint32) {
            return QList<QByteArray>{gyroPackage, accPackage};
        });
        // At the refresh time of 100 the requests fall at 200 and 300 of virtual time, so a hold
        // at 250 lets one capture through and keeps the loop asleep before the second.
        clock->HoldAt(250);
        ASSERT_TRUE(Start(view));
        ASSERT_TRUE(WaitCaptures(1));
        ASSERT_TRUE(Stop(view));
    }
};

} // namespace

TEST_F(StreamExport, WritesBothSensorsWithCrLf)
{
    // Without samples the export ends before it asks for a file, so the count of file dialogs
    // stays 0.
    Click(view.Form().btnExport);
    EXPECT_EQ(answers.Messages(), QStringList{"Error: Please get the gyro data and then export it."});
    EXPECT_EQ(answers.FileDialogs(), 0);

    CaptureSeventeen();
    // No sensor table is loaded, so the three settings read 0. The values break after 16, the 17th
    // stands alone, and the intervals of 1000 appear as 10 in the transformed part. The empty
    // sensor keeps all its headings.
    EXPECT_EQ(view.BuildExportText(0), QString::fromLatin1(kGyroBlock));
    EXPECT_EQ(view.BuildExportText(1), QString::fromLatin1(kEmptyBlock));

    const QString path = work.FilePath(QStringLiteral("export.txt"));
    // The answer has to be in place before the click, which opens the file dialog and runs the
    // whole export.
    answers.File(path);
    Click(view.Form().btnExport);
    ASSERT_EQ(answers.FileDialogs(), 1);
    // The export may have shown its success box after the file dialog. In that case the last
    // request is the box, and the file dialog is the one before it.
    const TbxDialogSeam::Request dialog = TbxDialogSeam::Requests().back().kind == TbxDialogSeam::MessageBox
                                              ? TbxDialogSeam::Requests()[TbxDialogSeam::Requests().size() - 2]
                                              : TbxDialogSeam::Requests().back();
    EXPECT_EQ(dialog.title, QStringLiteral("Export File"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DISDebug_Data_\\d{14}\\.txt$")).match(QFileInfo(dialog.startPath).fileName()).hasMatch())
        << dialog.startPath.toStdString();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Export gyro data file successfully!"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The blocks use plain line feeds, as BuildExportText returns them; the carriage returns
    // belong to the file. The file is opened without text mode, so they are not stripped on
    // reading.
    QByteArray expected = QByteArray("[gyro_config]\n") + kGyroBlock + "[acc_config]\n" + kEmptyBlock;
    expected.replace("\n", "\r\n");
    EXPECT_EQ(file.readAll(), expected);
}

TEST_F(StreamExport, FailuresWriteNothing)
{
    CaptureSeventeen();
    // The checks compare with this count: a cancelled dialog adds no message, while a file that
    // can't be opened adds exactly one.
    const int before = int(answers.Messages().size());
    answers.File(QString()); // cancelled
    Click(view.Form().btnExport);
    EXPECT_EQ(int(answers.Messages().size()), before);

    // The folder in this path is never created, so opening the file for writing fails.
    const QString path = work.FilePath(QStringLiteral("missing/export.txt"));
    answers.File(path);
    Click(view.Form().btnExport);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to open the target file for writing."));
    EXPECT_EQ(int(answers.Messages().size()), before + 1);
    EXPECT_FALSE(QFile::exists(path));
}
