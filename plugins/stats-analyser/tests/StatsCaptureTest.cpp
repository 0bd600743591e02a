// Captures end to end over TCP against the board emulator: the statistics a synthetic frame gives
// (computed by the numpy script) read back in both spellings, the pictures of the three sources,
// and every way a capture can fail, each ending exactly once.
#include "StatsBoardTest.h"

#include "EmulatorJpegCapture.h"
#include "EmulatorLink.h"
#include "EmulatorYuvCapture.h"
#include "SynthCapture.h"
#include "TestWait.h"

#include "manager/Tbx3AAnalyzeManager.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace TUNEBENCH;

namespace {

// Addresses the tests expect in a picture request. VI and VPSS are told apart by the address, as
// both use command 133; VO uses command 101.
constexpr quint32 VI = 0xff093302u;
constexpr quint32 VPSS = 0xff093303u;
constexpr quint32 VO = 0xff094000u;

// Reads four bytes at a byte offset, low byte first. The parameters must hold at least offset + 4
// bytes.
quint32 ParamU32(const EmulatorPacket &packet, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(packet.params.constData()) + offset);
}

// Adds an open network link to the base fixture. A test loads a table, arranges what the board
// sends, then calls Capture, which reports how often and how the capture ended.
class StatsCapture : public StatsBoardTest
{
protected:
    void SetUp() override
    {
        StatsBoardTest::SetUp();
        // The base SetUp has installed both capture handlers by now, so they are in place before a
        // request can arrive.
        ASSERT_TRUE(link.OpenNetwork());
    }

    // Binds the model and gives the board four different numbers: pipe 1 and channel 3 for VI,
    // group 5 and channel 6 for VPSS. As they differ, a request that carries the wrong pair shows
    // up in its parameters.
    void Load(const StatsFixtureSpec &spec = StatsFixtureSpec())
    {
        LoadTable(spec);
        ASSERT_TRUE(model->Bind());
        TbxRegGroup *numbers = FixtureGroup("Top", "ISP_DEV_NUMBER_S");
        // A table loaded with devNumbers false has no such group, and then nothing is put on the
        // board.
        if (numbers) {
            SetItem(numbers, QStringLiteral("s32ViPipe"), 1);
            SetItem(numbers, QStringLiteral("s32ViChn"), 3);
            SetItem(numbers, QStringLiteral("s32VpssGrp"), 5);
            SetItem(numbers, QStringLiteral("s32VpssChn"), 6);
            PutOnBoard(link.board, numbers);
            // The local copy is cleared once the board holds the numbers, so a request with 1 and
            // 3 shows that the capture read them from the board.
            ClearGroup(numbers);
        }
    }

    // A picture the board works on for ms before it sends it.
    void SlowPicture(int ms)
    {
        Pause(ms);
        Picture(64, 32, JpegBytes(8, 8));
    }

    // Starts a capture and waits for its end; the ends counted a while longer.
    struct End {
        // success is taken from the first end signal and stays false if none came, so tests check
        // count as well to catch a second one.
        bool started = false;
        int count = 0;
        bool success = false;
    };
    // The spy exists before StartCapture, so an end signalled during the start is counted too.
    // After the first end, or after a refused start, the wait of settleMs lets a surplus end
    // arrive before the count is taken. In both cases the manager must be idle again when this
    // returns.
    End Capture(int source, int settleMs = 100)
    {
        QSignalSpy spy(manager, SIGNAL(MsgObtainEnd(bool)));
        End end;
        end.started = manager->StartCapture(source);
        if (end.started) {
            EXPECT_TRUE(manager->IsBusy());
            WaitUntil([&spy]() { return spy.count() >= 1; }, 10000);
        }
        QTest::qWait(settleMs);
        end.count = spy.count();
        // The count is tested first, because the spy has no entry 0 when no end came.
        end.success = end.count > 0 && spy.at(0).at(0).toBool();
        EXPECT_FALSE(manager->IsBusy());
        return end;
    }

    // Keeps the board's order, so front is the oldest packet of the command and back the newest.
    // The list is a temporary copy, which is why callers copy a packet out of it.
    QList<EmulatorPacket> PacketsOf(quint32 command) const
    {
        QList<EmulatorPacket> packets;
        for (const EmulatorPacket &packet : link.board.Packets()) {
            if (packet.command == command)
                packets.append(packet);
        }
        return packets;
    }

};

// The board's statistics of a synthetic chart, from the numpy script.
QJsonObject TruthOf(const synthcap::Capture &capture, const QString &folder)
{
    const QString raw = folder + QStringLiteral("/frame.raw");
    QFile file(raw);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // Writes each 16-bit sample low byte first, so 0x0123 becomes the bytes 23 01.
    for (std::uint16_t sample : capture.frames.at(0)) {
        bytes.append(char(sample & 0xff));
        bytes.append(char(sample >> 8));
    }
    file.write(bytes);
    // Closing flushes the samples to disk before the script opens the file.
    file.close();
    QProcess script;
    // The grids are given as rows and columns: 3 by 4 for AE and 2 by 3 for AWB. The test below
    // lays out its registers for the same sizes.
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(BOARD_STATS_SCRIPT), raw, QStringLiteral("--width"), QString::number(capture.format.width),
                  QStringLiteral("--height"), QString::number(capture.format.height), QStringLiteral("--bits"),
                  QString::number(capture.format.bits), QStringLiteral("--bayer"), QString::number(capture.format.bayer),
                  QStringLiteral("--ae"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("--awb"),
                  QStringLiteral("2"), QStringLiteral("3")});
    // A failed expectation here doesn't stop the function. Without valid output the object is
    // empty, and the caller's size assertions then end the test.
    EXPECT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
}

// The rendered frame itself isn't sent to the board. The script's statistics of it are laid into
// the registers, the local copy is cleared, and a capture has to bring the same numbers back
// through the model and the text export. This runs once for each spelling of the item names.
TEST_F(StatsCapture, TheBoardsStatisticsOfASyntheticFrameReadBackInBothSpellings)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Chart24, "stats");
    // 96 by 72 divides evenly by both grids: 24 by 24 samples for an AE zone, 32 by 36 for an AWB
    // zone.
    scene.format.width = 96;
    scene.format.height = 72;
    scene.noise.enabled = false;
    const synthcap::Capture capture = synthcap::MustRender(scene);
    const QJsonObject truth = TruthOf(capture, dir.path());
    const QJsonArray aeZones = truth.value(QStringLiteral("ae_zones")).toArray();
    const QJsonArray awbZones = truth.value(QStringLiteral("awb_zones")).toArray();
    const QJsonArray histogram = truth.value(QStringLiteral("histogram")).toArray();
    ASSERT_EQ(aeZones.size(), 3);
    ASSERT_EQ(awbZones.size(), 2);
    ASSERT_EQ(histogram.size(), 1024);
    QSet<QString> distinct;
    // The four means of a zone form one text key, so two zones count as equal only if all four
    // agree. 3 rows of 4 zones must give 12 keys.
    for (const QJsonValue &line : aeZones)
        for (const QJsonValue &zone : line.toArray())
            distinct.insert(QString::fromLatin1(QJsonDocument(zone.toArray()).toJson(QJsonDocument::Compact)));
    ASSERT_EQ(distinct.size(), 12) << "every zone differs, so a wrong stride reads a wrong zone";

    for (int platform : {0, 1}) {
        StatsFixtureSpec spec;
        spec.platform = platform;
        Load(spec);
        const auto key = [platform](const char *a, const char *b) { return QString::fromLatin1(platform == 0 ? a : b); };
        // FE0 zones at k + 4 (c + 4 r); AWB bin 0 at (c + 3 r) * 2.
        FillStat(key("stAeStat.au16FEZoneAvg", "stAeStat.fe_zone_avg"), [&](int i) {
            // Element 27 is zone 6, channel 3, and zone 6 is row 1, column 2. Elements from 48 on
            // lie past the 12 zones and stay 0, so a read at a wrong offset there gives 0.
            const int zone = i / 4;
            return zone < 12 ? aeZones.at(zone / 4).toArray().at(zone % 4).toArray().at(i % 4).toDouble() : 0.0;
        });
        FillStat(key("stAeStat.au32FEHist1024Value", "stAeStat.fe_hist1024_value"),
                 [&](int i) { return i < 1024 ? histogram.at(i).toDouble() : 0.0; });
        const char *awbKeys[4][2] = {{"stWbStat.au16ZoneAvgR", "stWbStat.zone_avg_r"},
                                     {"stWbStat.au16ZoneAvgG", "stWbStat.zone_avg_g"},
                                     {"stWbStat.au16ZoneAvgB", "stWbStat.zone_avg_b"},
                                     {"stWbStat.au16ZoneCountAll", "stWbStat.zone_count_all"}};
        // The order R, G, B, count is shared by the script's zones, by these keys and by the value
        // index that GetAwbZoneValue takes below.
        for (int v = 0; v < 4; ++v) {
            FillStat(key(awbKeys[v][0], awbKeys[v][1]), [&](int i) {
                // Two bins share a zone, and just bin 0 is filled. Element 10 is zone 5, so row 1,
                // column 2; element 11 is bin 1 of that zone and gets 0.
                const int zone = i / 2;
                return i % 2 == 0 && zone < 6 ? awbZones.at(zone / 3).toArray().at(zone % 3).toArray().at(v).toDouble()
                                              : 0.0;
            });
        }
        // The grid sizes are set along with the values, before the group goes to the board,
        // because the model needs them to find a zone's element.
        SetStat(QStringLiteral("u16AeRow"), 3);
        SetStat(QStringLiteral("u16AeColumn"), 4);
        SetStat(QStringLiteral("u16AwbRow"), 2);
        SetStat(QStringLiteral("u16AwbColumn"), 3);
        SetStat(QStringLiteral("u16AwbBin"), 2);
        PutOnBoard(link.board, model->StatGroup());
        // From here on the values exist on the board alone, so the comparisons below pass only if
        // the capture reads them back.
        ClearGroup(model->StatGroup());

        Picture(1920, 1080, JpegBytes(64, 32));
        const End end = Capture(Tbx3AAnalyzeManager::SOURCE_VI);
        ASSERT_TRUE(end.started) << qPrintable(manager->GetLastError());
        EXPECT_EQ(end.count, 1);
        ASSERT_TRUE(end.success) << qPrintable(manager->GetLastError());

        // Source 0 and bin 0 are the ones filled above; another choice would read zeros.
        model->AeInfo().source = 0;
        model->AwbInfo().bin = 0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(model->GetAeZoneAvg(r, c, k), aeZones.at(r).toArray().at(c).toArray().at(k).toInt())
                        << "platform " << platform << " zone " << r << ", " << c << " channel " << k;
            }
        }
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                for (int v = 0; v < 4; ++v)
                    EXPECT_EQ(model->GetAwbZoneValue(r, c, v), awbZones.at(r).toArray().at(c).toArray().at(v).toInt())
                        << "platform " << platform << " AWB zone " << r << ", " << c;
            }
        }
        // The text's FE 0 rows are the zone means.
        QByteArray text;
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly);
        model->ExportAe(&buffer);
        // Rows are searched from this heading on, since rows of the same form could stand in other
        // parts of the text. A missing row gives -1, which also fails the comparison with fe0.
        const int fe0 = text.indexOf("// AE Components Average (Zone)\r\nFE 0:\r\n");
        ASSERT_GE(fe0, 0);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const QJsonArray z = aeZones.at(r).toArray().at(c).toArray();
                const QByteArray row = QStringLiteral("(%1, %2) : %3, %4, %5, %6\r\n")
                                           .arg(r).arg(c).arg(z.at(0).toInt()).arg(z.at(1).toInt())
                                           .arg(z.at(2).toInt()).arg(z.at(3).toInt()).toLatin1();
                EXPECT_GT(text.indexOf(row, fe0), fe0) << row.constData();
            }
        }
        // Unloads the table, so the next round loads the other spelling into an empty manager.
        TbxDebugManager::getInstance()->Reset();
    }
}

// The JPEG is deliberately smaller than the size in the head. GetImage must return the decoded 64
// x 32 picture, while GetImageWidth and GetImageHeight report the head's 1920 x 1080.
TEST_F(StatsCapture, ViAndVpssPicturesKeepTheHeadersSize)
{
    Load();
    Picture(1920, 1080, JpegBytes(64, 32));
    End end = Capture(Tbx3AAnalyzeManager::SOURCE_VI);
    ASSERT_TRUE(end.success) << qPrintable(manager->GetLastError());
    EXPECT_EQ(manager->GetImage()->size(), QSize(64, 32));
    EXPECT_EQ(manager->GetImageWidth(), 1920);
    EXPECT_EQ(manager->GetImageHeight(), 1080);
    EXPECT_EQ(model->GetImageSource(), 0);
    ASSERT_EQ(PacketsOf(133).size(), 1);
    EmulatorPacket packet = PacketsOf(133).front();
    EXPECT_EQ(packet.address, VI);
    // Bytes 4-7 hold the pipe or group and bytes 8-11 the channel, here the VI numbers that Load
    // put on the board.
    EXPECT_EQ(ParamU32(packet, 4), 1u);
    EXPECT_EQ(ParamU32(packet, 8), 3u);
    EXPECT_EQ(ParamU32(packet, 12), 0u);
    // The tests of this program share its tmp/ folder, so only the file's place is checked.
    EXPECT_TRUE(Tbx3AAnalyzeManager::TempJpegPath().endsWith(QStringLiteral("/tmp/3AAnalyzerManageremp.jpeg")));
    EXPECT_TRUE(QFile::exists(Tbx3AAnalyzeManager::TempJpegPath()));

    Picture(1280, 720, JpegBytes(32, 16));
    end = Capture(Tbx3AAnalyzeManager::SOURCE_VPSS);
    ASSERT_TRUE(end.success) << qPrintable(manager->GetLastError());
    EXPECT_EQ(end.count, 1);
    EXPECT_EQ(manager->GetImage()->size(), QSize(32, 16));
    EXPECT_EQ(manager->GetImageWidth(), 1280);
    EXPECT_EQ(model->GetImageSource(), 1);
    // Both captures used command 133, so the VPSS request is the newest packet, not the first.
    packet = PacketsOf(133).back();
    EXPECT_EQ(packet.address, VPSS);
    EXPECT_EQ(ParamU32(packet, 4), 5u);
    EXPECT_EQ(ParamU32(packet, 8), 6u);
    // Every capture writes the after-DRC switch first.
    EXPECT_EQ(link.board.Packets().front().command, 11u);
}

// BT.709 full range: R = Y + 1.540 V', G = Y - 0.183 U' - 0.459 V', B = Y + 1.816 U' in 1/4096.
void Bt709Full(int y, int u, int v, int rgb[3])
{
    const auto clamp = [](long long x) { return int(std::min<long long>(255, std::max<long long>(0, x))); };
    const long long du = u - 128, dv = v - 128;
    // Integer division drops the fraction toward zero, and the clamp follows it. The expected
    // colours are compared exactly, so rounding to nearest would differ by one in places.
    const auto divide = [](long long x) { return x / 4096; };
    // For the bar Y 219, U 16, V 138 the offsets are -112 and 10. R is 960104 / 4096 = 234, G is
    // 962224 / 4096 = 234 and B is 63968 / 4096 = 15.
    rgb[0] = clamp(divide(4096LL * y + 6308 * dv));
    rgb[1] = clamp(divide(4096LL * y - 750 * du - 1880 * dv));
    rgb[2] = clamp(divide(4096LL * y + 7438 * du));
}

TEST_F(StatsCapture, VoColourBars)
{
    Load();
    // Eight bars of two columns; V before U in each chroma pair.
    const int yuvBars[8][3] = {{235, 128, 128}, {219, 16, 138}, {188, 154, 16}, {173, 42, 26},
                               {78, 214, 230},  {63, 102, 240}, {32, 240, 118}, {16, 128, 128}};
    EmulatorYuvFrame frame;
    frame.width = 16;
    frame.height = 4;
    // The arrays below are packed with 16 samples a line, while the stride given to the board is
    // 32.
    frame.lumaStride = 32;
    frame.luma.resize(16 * 4);
    frame.chroma.resize(16 * 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            frame.luma[size_t(y * 16 + x)] = quint16(yuvBars[x / 2][0]);
    // Chroma has half the lines and one V, U pair for two columns, so a pair belongs to exactly
    // one bar. At x = 2, bar 1 stores V 138 and then U 16.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; x += 2) {
            frame.chroma[size_t(y * 16 + x)] = quint16(yuvBars[x / 2][2]);
            frame.chroma[size_t(y * 16 + x + 1)] = quint16(yuvBars[x / 2][1]);
        }
    }
    yuv->SetFrames({frame});
    Picture(640, 480, JpegBytes(8, 8));
    // This VI capture leaves pipe 1 and channel 3 in the request's parameters, which the VO checks
    // below expect to find again.
    ASSERT_TRUE(Capture(Tbx3AAnalyzeManager::SOURCE_VI).success);
    const End end = Capture(Tbx3AAnalyzeManager::SOURCE_VO);
    ASSERT_TRUE(end.success) << qPrintable(manager->GetLastError());
    EXPECT_EQ(end.count, 1);
    const QImage *image = manager->GetImage();
    ASSERT_EQ(image->size(), QSize(16, 4));
    EXPECT_EQ(manager->GetImageWidth(), 16);
    EXPECT_EQ(model->GetImageSource(), 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            int rgb[3];
            // Both columns of a bar share one chroma pair, so the expected colour needs no
            // blending with a neighbour.
            Bt709Full(yuvBars[x / 2][0], yuvBars[x / 2][1], yuvBars[x / 2][2], rgb);
            EXPECT_EQ(image->pixelColor(x, y), QColor(rgb[0], rgb[1], rgb[2])) << x << ", " << y;
        }
    }
    // The VO block: 1 in bytes 0-3 and the VI capture's pipe and channel still behind it.
    const EmulatorPacket packet = PacketsOf(101).back();
    EXPECT_EQ(packet.address, VO);
    EXPECT_EQ(ParamU32(packet, 0), 1u);
    EXPECT_EQ(ParamU32(packet, 4), 1u);
    EXPECT_EQ(ParamU32(packet, 8), 3u);
    ASSERT_TRUE(Capture(Tbx3AAnalyzeManager::SOURCE_VI).success);
    EXPECT_EQ(ParamU32(PacketsOf(133).back(), 0), 1u) << "the VO capture's 1 stays";
}

// Each case must be refused by StartCapture itself, with its own error text, and leave the manager
// idle. The tables are loaded one after another within the test, each lacking one group, before
// the default table returns for the timeout.
TEST_F(StatsCapture, CapturesThatCannotStart)
{
    {
        StatsFixtureSpec spec;
        spec.devNumbers = false;
        Load(spec);
        EXPECT_FALSE(Capture(Tbx3AAnalyzeManager::SOURCE_VI).started);
        EXPECT_EQ(manager->GetLastError(), QStringLiteral("Read ISP_DEV_NUMBER_S failed."));
    }
    {
        StatsFixtureSpec spec;
        spec.afterDrc = false;
        // VO is used here, so the after-DRC group is shown to be needed for that source too.
        Load(spec);
        EXPECT_FALSE(Capture(Tbx3AAnalyzeManager::SOURCE_VO).started);
        EXPECT_EQ(manager->GetLastError(), QStringLiteral("The table has no group \"TBX_AE_STA_AFTERDRC_CONFIG_S\" on "
                                                          "page \"Bin\" that the 3A analyser reads."));
    }
    {
        Load();
        // The board works longer on the after-DRC write than the wait allows.
        manager->SetWaitLimits(20, 20);
        // 800 ms of work against limits of 20 ms makes the write time out. It comes before the
        // picture request, so no command 133 may have reached the board.
        link.board.QueueReply(EmulatorReply::Working(800));
        EXPECT_FALSE(Capture(Tbx3AAnalyzeManager::SOURCE_VI).started);
        EXPECT_EQ(manager->GetLastError(), QStringLiteral("Wait answer from board timeout."));
        EXPECT_TRUE(PacketsOf(133).isEmpty());
    }
    // The closed link comes last, as the timeout case needs a board that can be written to.
    link.Close();
    EXPECT_FALSE(Capture(Tbx3AAnalyzeManager::SOURCE_VI).started);
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("Communication is not ready."));
}

// One good capture sets a 16 x 8 picture with head width 640. Each bad package must then start,
// end once without success and leave that picture in place. The broken connection at the end
// behaves differently and replaces it.
TEST_F(StatsCapture, FailedPictureEndsOnceEach)
{
    Load();
    TbxRegGroup *pub = FixtureGroup("Pub Attr", "ISP_PUB_ATTR_S");
    // No picture in this test has this size, so a 1921 x 1080 image can only come from the sensor
    // attributes.
    SetItem(pub, QStringLiteral("stSnsSize.u32Width"), 1921);
    SetItem(pub, QStringLiteral("stSnsSize.u32Height"), 1080);
    PutOnBoard(link.board, pub);
    ClearGroup(pub);

    // arrange runs right before its own capture and must set up the handler that source reads:
    // jpeg for 0 and 1, yuv for 2.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        int source;
        const char *error; // null: unchanged
    };
    // A thousand million pixels are announced with a block of 64 bytes. This capture fails without
    // a new error text, hence the null in its case.
    EmulatorYuvFrame wide;
    wide.width = 100000;
    wide.height = 10000;
    wide.compactMode = 2;
    wide.block = QByteArray(64, '\0');
    EmulatorYuvFrame narrow;
    narrow.width = 16;
    narrow.height = 4;
    narrow.lumaStride = 8;
    narrow.compactMode = 2;
    narrow.block = QByteArray(256, '\0');
    // The copied stride of 8 isn't below a width of 0, so this frame tests the width check and not
    // the stride check.
    EmulatorYuvFrame zeroWidth = narrow;
    zeroWidth.width = 0;
    EmulatorYuvFrame cutFrame;
    cutFrame.width = 16;
    cutFrame.height = 4;
    cutFrame.luma.resize(64);
    cutFrame.chroma.resize(32);
    // Copied before the cut is set, so each frame has its own package length: 20 bytes end inside
    // the head, 32 + 40 end after it but before the luma is complete.
    EmulatorYuvFrame headOnly = cutFrame;
    cutFrame.cut = 32 + 40;
    headOnly.cut = 20;
    // The JPEG cuts sit on both sides of a limit: 40 bytes end inside the head, 48 leave a head
    // with no picture behind it. The 300 bytes of x pass the length checks and fail only when
    // decoded.
    const Case cases[] = {
        {"no package", [this] { jpeg->SetPictures({}); }, 0, "Failed to receive the data."},
        {"shorter than the head", [this] { Picture(64, 32, JpegBytes(8, 8), 40); }, 0, "Invalid jpeg parameter."},
        {"no picture bytes", [this] { Picture(64, 32, JpegBytes(8, 8), 48); }, 1, "Invalid jpeg parameter."},
        {"width 0", [this] { Picture(0, 32, JpegBytes(8, 8)); }, 0, "Invalid jpeg parameter."},
        {"not a JPEG", [this] { Picture(64, 32, QByteArray(300, 'x')); }, 0, "Load jpeg file failed!"},
        {"YUV width 0", [&] { yuv->SetFrames({zeroWidth}); }, 2, "Invalid yuv parameter."},
        {"YUV stride below the width", [&] { yuv->SetFrames({narrow}); }, 2, "Invalid yuv parameter."},
        {"YUV shorter than its head", [&] { yuv->SetFrames({headOnly}); }, 2, "Invalid yuv parameter."},
        {"YUV frame cut", [&] { yuv->SetFrames({cutFrame}); }, 2, "Invalid yuv parameter."},
        {"YUV 100000 x 10000", [&] { yuv->SetFrames({wide}); }, 2, nullptr},
    };
    Picture(640, 480, JpegBytes(16, 8));
    ASSERT_TRUE(Capture(0).success);
    for (const Case &c : cases) {
        c.arrange();
        // Taken after arrange and before the capture. For the last case this is the text left by
        // the cut YUV frame, which must still be there afterwards.
        const QString before = manager->GetLastError();
        const End end = Capture(c.source);
        ASSERT_TRUE(end.started) << c.what << ": " << qPrintable(manager->GetLastError());
        EXPECT_EQ(end.count, 1) << c.what;
        EXPECT_FALSE(end.success) << c.what;
        EXPECT_EQ(manager->GetLastError(), c.error ? QString::fromLatin1(c.error) : before) << c.what;
        EXPECT_EQ(manager->GetImage()->size(), QSize(16, 8)) << c.what << ": the last picture stays";
        EXPECT_EQ(manager->GetImageWidth(), 640) << c.what;
    }

    // A broken connection: the black sensor-size picture.
    EmulatorCaptureFaults faults;
    // The package itself is valid this time, so the failure comes from the connection alone.
    faults.failAfter = 0;
    jpeg->SetFaults(faults);
    Picture(64, 32, JpegBytes(8, 8));
    const End end = Capture(0);
    EXPECT_EQ(end.count, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("Communication error."));
    ASSERT_EQ(manager->GetImage()->size(), QSize(1921, 1080));
    EXPECT_EQ(manager->GetImageWidth(), 1921);
    // The last pixel of 1921 x 1080, so the black fill is checked at the far corner.
    EXPECT_EQ(manager->GetImage()->pixelColor(1920, 1079), QColor(0, 0, 0));
}

// The board pauses 1500 ms and the limit is 300 ms, so the timeout ends the capture first. The
// settle time of 2500 ms outlasts the pause, and a second end from the late answer would be
// counted.
TEST_F(StatsCapture, APictureThatNeverEndsTimesOutOnce)
{
    Load();
    SlowPicture(1500);
    manager->SetPictureTimeoutMs(300);
    const End end = Capture(0, 2500);
    ASSERT_TRUE(end.started);
    EXPECT_EQ(end.count, 1) << "the late end of the request is not a second end";
    EXPECT_FALSE(end.success);
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("Wait answer from board timeout."));
    // The request is reusable afterwards.
    jpeg->SetFaults(EmulatorCaptureFaults());
    // Puts back the value from SetUp, so the second capture isn't held to 300 ms.
    manager->SetPictureTimeoutMs(0);
    EXPECT_TRUE(Capture(0).success) << qPrintable(manager->GetLastError());
}

// Uses StartCapture directly, because Capture would wait for the end. Release comes about 100 ms
// into a pause of 800 ms and must leave the manager idle without signalling an end.
TEST_F(StatsCapture, ReleaseEndsAnOutstandingPicture)
{
    Load();
    SlowPicture(800);
    QSignalSpy spy(manager, SIGNAL(MsgObtainEnd(bool)));
    ASSERT_TRUE(manager->StartCapture(0));
    QTest::qWait(100);
    manager->Release();
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(Communicator::GetInstance()->WaitIdle(3000));
    // Runs the event loop once the communicator is idle, so an end still queued would reach the
    // spy.
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(StatsCapture, ApplyZoneToGlobalWritesTheManualGains)
{
    Load();
    SetStat(QStringLiteral("u16AwbRow"), 2);
    SetStat(QStringLiteral("u16AwbColumn"), 3);
    SetStat(QStringLiteral("u16AwbBin"), 2);
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgR"), [](int i) { return 100 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgG"), [](int i) { return 400 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgB"), [](int i) { return 200 + i; });
    // Only element 0, zone (0, 0) in bin 0, has no count. Its averages are 100, 400 and 200, so
    // the refusal below is due to the count alone.
    FillStat(QStringLiteral("stWbStat.au16ZoneCountAll"), [](int i) { return i == 0 ? 0 : 9; });
    PutOnBoard(link.board, model->StatGroup());
    ClearGroup(model->StatGroup());
    Picture(64, 32, JpegBytes(8, 8));
    ASSERT_TRUE(Capture(0).success);

    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 0, 0);
    model->AwbInfo().bin = 0;
    EXPECT_FALSE(manager->ApplyZoneToGlobal()) << "a zone without a count";
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("Cannot get the expect AWB result for selected zone. (Average R "
                                                      "gain, B gain and CountAll value cannot be 0)"));
    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 1, 2);
    model->AwbInfo().bin = 1;
    ASSERT_TRUE(manager->ApplyZoneToGlobal());
    // Element (2 + 3) * 2 + 1 = 11: R 111, G 411, B 211.
    TbxRegGroup *mwb = model->MwbAttrGroup();
    // Reads the gain from the board's register bytes and not from the local item, so it shows what
    // was really written.
    const auto onBoard = [this, mwb](const char *name) {
        const TbxRegItem *item = mwb->QueryItem(QString::fromLatin1(name));
        const QByteArray bytes = link.board.Register(item->GetAddressType(), mwb->GetReadAddr(), int(mwb->GetByteSize()));
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + item->GetByteOffset());
    };
    // The gain is G / R in units of 1/256, with the fraction dropped: 411 * 256 / 111 = 947, and
    // for blue 411 * 256 / 211 = 498. Green stays at 256, a gain of one. The wait allows for a
    // write that reaches the board after ApplyZoneToGlobal returns.
    EXPECT_TRUE(WaitUntil([&]() { return onBoard("u16Rgain") == 411 * 256 / 111; }, 5000));
    EXPECT_EQ(onBoard("u16Bgain"), 411 * 256 / 211);
    EXPECT_EQ(onBoard("u16Grgain"), 256);
    EXPECT_EQ(onBoard("u16Gbgain"), 256);
}

} // namespace
