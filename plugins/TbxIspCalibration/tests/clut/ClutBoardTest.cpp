// The colour LUT texts of each chip layout decoded back, the write of the LUT into the
// emulated board's CLUT registers over TCP on both naming platforms, the refusals that
// write nothing, and the ISP gamma read from the board.

#include "BoardReadFaults.h"
#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"

#include "EmulatorLink.h"
#include "SeededFolder.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "util/PathManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// All tests here work through one shared manager instance. A test fills its LUT records, exports
// them or sends them to the emulated board, and compares what arrives with the same pattern
// formula. Records, device platform and last error live in that instance and would carry over into
// the next test, so the fixture refills the records before each test and resets the manager after
// it.
CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

// A recognisable change at every node of both records: channel c of node (i, j, k).
int Pattern(int c, int i, int j, int k, int limit)
{
    // The remainder lies in 0 to 2 * limit, so the result stays within -limit to limit. The
    // weights differ per axis and channel, so swapped axes or channels show up: with limit 511,
    // node (1, 2, 3) gives 28 - 511 = -483 in channel 0 and 39 - 511 = -472 in channel 1. With 17
    // nodes the sum reaches at most 262 and with 27 at most 412, so the values are all negative
    // and test the sign handling of the packed fields.
    return ((i * 7 + j * 3 + k * 5 + c * 11) % (2 * limit + 1)) - limit;
}

// N is the node count per axis and must match the array size of the record. The two record types
// share their field names, which lets one template fill both.
template <int N, typename Record>
void FillRecord(Record &lut, int limit, qint16 red, qint16 green, qint16 blue)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            for (int k = 0; k < N; ++k) {
                lut.red_lut[i][j][k] = Pattern(0, i, j, k, limit);
                lut.green_lut[i][j][k] = Pattern(1, i, j, k, limit);
                lut.blue_lut[i][j][k] = Pattern(2, i, j, k, limit);
            }
    // The three gains differ from each other so that a swap between channels is noticed.
    lut.red_gain = red;
    lut.green_gain = green;
    lut.blue_gain = blue;
}

void FillRecords()
{
    // The limits are the largest positive values of the signed fields: 511 for 10 bits, 2047 for
    // 12 bits. The tests that decode these records repeat the limits and gains, so a change here
    // has to be made there too.
    FillRecord<17>(Clut()->GetLut17(), 511, 512, 500, 490);
    FillRecord<27>(Clut()->GetLut27(), 2047, 128, 120, 110);
}

// The words of the plain text form up to its first empty line, as the board transfer reads them.
std::vector<quint32> TextWords(const QString &path)
{
    // Builds the expected board contents independently of the manager's own reader. toUInt gives 0
    // for a piece that is no number, so a malformed text shows up later as a wrong word and not as
    // an error here.
    std::vector<quint32> words;
    for (QString line : QString::fromStdString(clutkit::ReadText(path)).split(QLatin1Char('\n'))) {
        // The carriage return goes first, otherwise an empty line ending in CR LF would not count
        // as empty and the reading would run on past the end of the words.
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty())
            break;
        // SkipEmptyParts drops the piece after a trailing comma, and the trim check drops pieces
        // made of spaces, which toUInt would turn into a false 0.
        for (const QString &part : line.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                words.push_back(part.trimmed().toUInt());
    }
    return words;
}

// Tests call Load before they open the link and apply, because Load seeds the registers whose
// contents are compared afterwards.
class ClutBoardTest : public ::testing::Test
{
protected:
    // Runs once for the suite, before the first test object and its emulator link exist.
    static void SetUpTestSuite()
    {
        EmulatorLink::Prepare();
        PathManager::GetInstance()->InitPaths();
    }

    void SetUp() override { FillRecords(); }
    void TearDown() override
    {
        // The link closes first, so the manager is reset with no connection open.
        link.Close();
        clutkit::ResetClut();
    }

    // Seeds the board and then loads a register table that describes it. The attributes get the
    // filler 0x55, so an untouched register can be told from a written one. The LUT register gets
    // one leading word plus one word per element, all zero: 100 elements make 404 bytes. A
    // negative element count is taken as 0 for the size.
    bool Load(const clutkit::TableSpec &spec)
    {
        board.SetRegister(1, clutkit::kAttrAddress, QByteArray(16, char(0x55)));
        board.SetRegister(1, clutkit::kLutAddress, QByteArray(4 + 4 * std::max(spec.lutElements, 0), char(0)));
        return clutkit::LoadTable(tables.path(), spec);
    }

    QTemporaryDir tables;
    WorkFolder work;
    EmulatorLink link;
    // Refers into link and therefore has to be declared after it, since members are initialised in
    // declaration order.
    BoardEmulator &board = link.board;
};

TEST_F(ClutBoardTest, EachChipsTextsDecodeBackIntoItsRecord)
{
    struct Case {
        const char *chip;
        tbtest::ClutLayout layout;
        int nodes, bits;
    };
    // The last two chips have the same node count and field width and differ in the layout passed
    // to the decoder, so a text packed the wrong way fails on its values.
    const Case cases[] = {
        {"KV520", tbtest::ClutLayout::Packed27v1, 27, 12},
        {"KV530", tbtest::ClutLayout::Packed17v2, 17, 10},
        {"KV510", tbtest::ClutLayout::Packed17v1, 17, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(Load({QString::fromLatin1(c.chip)}));
        for (tbtest::ClutForm form : {tbtest::ClutForm::Plain, tbtest::ClutForm::SensorConfig}) {
            const bool sensor = form == tbtest::ClutForm::SensorConfig;
            const QString path = work.FilePath(sensor ? QStringLiteral("lut.h") : QStringLiteral("lut.txt"));
            ASSERT_TRUE(sensor ? Clut()->ExportClutSensorText(path) : Clut()->ExportClutText(path));
            tbtest::DecodedClut decoded;
            std::string error;
            ASSERT_TRUE(tbtest::DecodeClutText(clutkit::ReadText(path), c.layout, form, &decoded, &error)) << error;
            // Has to hold before the loops, which index the decoded arrays by the expected node
            // count.
            ASSERT_EQ(decoded.nodes, c.nodes);
            // The same limits as in FillRecords, without which Pattern would give other values.
            const int limit = c.nodes == 27 ? 2047 : 511;
            const int n = c.nodes;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k) {
                        // The decoded nodes are flat with k running fastest: for 17 nodes, (1, 2,
                        // 3) is at (17 + 2) * 17 + 3 = 326.
                        const size_t at = size_t((i * n + j) * n + k);
                        // The decoder returns raw fields, so each is sign-extended from its bit
                        // width before it is compared.
                        ASSERT_EQ(clutkit::Signed(decoded.red[at], c.bits), Pattern(0, i, j, k, limit));
                        ASSERT_EQ(clutkit::Signed(decoded.green[at], c.bits), Pattern(1, i, j, k, limit));
                        ASSERT_EQ(clutkit::Signed(decoded.blue[at], c.bits), Pattern(2, i, j, k, limit));
                    }
            // The gains are checked in the sensor form alone; the plain form is compared by its
            // nodes.
            if (sensor) {
                EXPECT_TRUE(decoded.hasGains);
                EXPECT_EQ(decoded.redGain, n == 27 ? 128 : 512);
                EXPECT_EQ(decoded.blueGain, n == 27 ? 110 : 490);
            }
        }
    }
}

TEST_F(ClutBoardTest, ExportsRefuseAnUnwritablePath)
{
    // An empty path and a path in a folder that does not exist fail with different messages, so
    // both are tried.
    EXPECT_FALSE(Clut()->ExportClutText(QString()));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Unknown error."));
    EXPECT_FALSE(Clut()->ExportClutSensorText(work.FilePath(QStringLiteral("missing/lut.h"))));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Failed to open target file for writing."));
}

// A full disk or a read-only folder: both exports fail and the earlier texts keep their bytes.
TEST_F(ClutBoardTest, AnExportWithoutRoomFailsAndKeepsTheEarlierText)
{
    ASSERT_TRUE(Load({}));
    const QByteArray earlier("an earlier LUT text");
    for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<SeededFolder> folder = kind.make();
        ASSERT_TRUE(folder->IsValid());
        // Both files have to be placed before Lock, which takes away the room to write.
        const QString text = folder->Place(QStringLiteral("lut.txt"), earlier);
        const QString header = folder->Place(QStringLiteral("lut.h"), earlier);
        ASSERT_TRUE(folder->Lock());
        EXPECT_FALSE(Clut()->ExportClutText(text));
        EXPECT_FALSE(Clut()->ExportClutSensorText(header));
        EXPECT_EQ(folder->Read(QStringLiteral("lut.txt")), earlier);
        EXPECT_EQ(folder->Read(QStringLiteral("lut.h")), earlier);
        // The exact listing also shows that a failed export leaves no partial or temporary file
        // beside the two texts.
        EXPECT_EQ(folder->Entries(), QStringList({"lut.h", "lut.txt"}));
    }
}

// Enable, the gains and the LUT words of the text reach the board on both platforms; a LUT
// item shorter than the text takes its first words, a longer one keeps the rest.
TEST_F(ClutBoardTest, TheLutAndItsGainsReachTheBoard)
{
    ASSERT_TRUE(Load({}));
    const QString textPath = work.FilePath(QStringLiteral("words.txt"));
    ASSERT_TRUE(Clut()->ExportClutText(textPath));
    const std::vector<quint32> words = TextWords(textPath);
    const int count = int(words.size());
    // Far above the 100 elements of the short item, so that case really cuts the text.
    ASSERT_GT(count, 4913);

    struct Case {
        const char *what;
        int platform, elements;
    };
    // The element count sets the size of the LUT item in the table. 100 elements take words 0 to
    // 99 of the text; count + 87 elements leave 87 words that the transfer must not touch.
    const Case cases[] = {{"platform 0", 0, count}, {"platform 1", 1, count}, {"short item", 0, 100},
                          {"long item", 1, count + 87}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clutkit::TableSpec spec;
        spec.platform = c.platform;
        spec.lutElements = c.elements;
        ASSERT_TRUE(Load(spec));
        ASSERT_TRUE(link.OpenNetwork());
        // Earlier packets are dropped, so the command list checked below holds those of this
        // transfer.
        board.ClearPackets();
        // The manager's platform has to agree with that of the loaded table, because the platform
        // decides which names are looked up there.
        Clut()->SetDevicePlatform(c.platform);
        ASSERT_TRUE(Clut()->ApplyToBoard(nullptr)) << Clut()->GetLastError().toStdString();
        // The number of text words expected on the board: 100 for the short item, count for the
        // others.
        const int sent = std::min(c.elements, count);
        // Both writes have landed: the attributes and the LUT's first and last words.
        ASSERT_TRUE(WaitUntil([&]() {
            const QByteArray lut = board.Register(1, clutkit::kLutAddress);
            const QByteArray attr = board.Register(1, clutkit::kAttrAddress);
            return clutkit::Word32(attr, 0) == 1u && clutkit::Word32(lut, 1) == words[0]
                && clutkit::Word32(lut, sent) == words[size_t(sent - 1)];
        }));
        const QByteArray attr = board.Register(1, clutkit::kAttrAddress);
        EXPECT_EQ(clutkit::Word32(attr, 0), 1u);
        // The gains of the 17-node record from FillRecords, in the order red, green, blue.
        EXPECT_EQ(clutkit::Word32(attr, 1), 512u);
        EXPECT_EQ(clutkit::Word32(attr, 2), 500u);
        EXPECT_EQ(clutkit::Word32(attr, 3), 490u);
        const QByteArray lut = board.Register(1, clutkit::kLutAddress);
        // Runs over the whole item, not just the sent part. Words past the end of the text must
        // still hold the 0 that Load put there.
        for (int w = 0; w < c.elements; ++w)
            ASSERT_EQ(clutkit::Word32(lut, 1 + w), w < count ? words[size_t(w)] : 0u) << w;
        EXPECT_EQ(link.Commands(), (QList<quint32>{11, 11})) << "the attributes, then the LUT";
        // Closed inside the loop, so that each case loads its table and opens a fresh link.
        link.Close();
    }
}

TEST_F(ClutBoardTest, TheLutTextIsReadBackWordByWord)
{
    // The 7 is a marker: a successful read replaces it and a refused one must leave it. 4294967295
    // is the largest 32-bit word, and the trailing comma adds no word.
    std::vector<quint32> words = {7};
    ASSERT_TRUE(Clut()->ReadLutWords(QStringLiteral("1,2,4294967295,"), QStringLiteral("t.txt"), 10, words));
    EXPECT_EQ(words, (std::vector<quint32>{1, 2, 4294967295u}));
    ASSERT_TRUE(Clut()->ReadLutWords(QStringLiteral("1,2,3"), QStringLiteral("t.txt"), 2, words));
    EXPECT_EQ(words, (std::vector<quint32>{1, 2})) << "no more words than the item holds";
    // Covers pieces that a lenient conversion might let through: a number with a tail, a bare 0x,
    // a fraction, a negative value that would wrap, and the first value beyond 32 bits.
    for (const char *bad : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1.5", "-1", "4294967296"}) {
        SCOPED_TRACE(bad);
        words = {7};
        // The bad piece stands second and is reported as word 1, so words count from 0. The valid
        // 1 before it must not reach the output either.
        EXPECT_FALSE(Clut()->ReadLutWords(QStringLiteral("1,%1,3,").arg(QLatin1String(bad)), QStringLiteral("t.txt"), 10, words));
        EXPECT_TRUE(Clut()->GetLastError().startsWith(QStringLiteral("t.txt, LUT word 1: \"%1\" is not").arg(QLatin1String(bad))))
            << qPrintable(Clut()->GetLastError());
        EXPECT_EQ(words, std::vector<quint32>{7});
    }
}

TEST_F(ClutBoardTest, RefusalsWriteNothing)
{
    // Runs before any link is opened, so the missing connection is what gets reported.
    EXPECT_FALSE(Clut()->ApplyToBoard(nullptr));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Communication is not ready."));

    clutkit::TableSpec spec;
    // With 0 elements the LUT item is missing for the lookup on the default platform. Platforms 1
    // and 2 then ask for structure names that this table does not offer.
    spec.lutElements = 0;
    ASSERT_TRUE(Load(spec));
    ASSERT_TRUE(link.OpenNetwork());
    EXPECT_FALSE(Clut()->ApplyToBoard(nullptr));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Can not find au32lut."));
    Clut()->SetDevicePlatform(1);
    EXPECT_FALSE(Clut()->ApplyToBoard(nullptr));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S."));
    Clut()->SetDevicePlatform(2);
    EXPECT_FALSE(Clut()->ApplyToBoard(nullptr));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S."));
    EXPECT_TRUE(link.Commands().isEmpty()) << "neither the enable flag nor the gains were sent";
    // The filler from Load is still there, which confirms on the board's side that no attribute
    // was written.
    EXPECT_EQ(board.Register(1, clutkit::kAttrAddress), QByteArray(16, char(0x55)));
}

TEST_F(ClutBoardTest, TheIspGammaComesFromTheBoardWithinItsWait)
{
    // Index 1024 stands for the input 1.0, so index 512 is the curve at 0.5.
    double curve[1026], inverse[1026];
    // No link: the built-in curve of the ISP gamma choice.
    Clut()->SetIspGamma(0);
    ASSERT_TRUE(Clut()->ReadIspGamma(curve, inverse));
    EXPECT_DOUBLE_EQ(curve[1024], 1.0);
    EXPECT_NEAR(curve[512], 0.73536, 1e-9);

    clutkit::TableSpec spec;
    spec.gammaGroup = true;
    ASSERT_TRUE(Load(spec));
    QByteArray gamma;
    // A square root curve that peaks at 4000 and not at full scale, so the reader has to divide by
    // the table's end. Entry 256 is 4000 * 0.5 = 2000 and must come back as 0.5.
    for (int i = 0; i < clutkit::kGammaEntries; ++i) {
        const quint16 v = quint16(std::lround(4000.0 * std::sqrt(i / 1024.0)));
        // Low byte first: 2000 is 0x07D0 and is stored as D0 07.
        gamma.append(char(v & 0xFF)).append(char(v >> 8));
    }
    board.SetRegister(1, clutkit::kGammaAddress, gamma);
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_TRUE(Clut()->ReadIspGamma(curve, inverse)) << Clut()->GetLastError().toStdString();
    EXPECT_DOUBLE_EQ(curve[0], 0.0);
    EXPECT_DOUBLE_EQ(curve[1024], 1.0);
    EXPECT_NEAR(curve[256], std::lround(4000.0 * 0.5) / 4000.0, 1e-12);
    EXPECT_NEAR(inverse[1024], 1.0, 1e-6);
    // The inverse is derived from a curve of rounded steps, hence the wider tolerance than at the
    // end point.
    EXPECT_NEAR(inverse[512], 0.25, 0.01) << "the inverse of a square root is a square";

    // A table ending at 0 gives no curve.
    board.SetRegister(1, clutkit::kGammaAddress, QByteArray(2 * clutkit::kGammaEntries, char(0)));
    EXPECT_FALSE(Clut()->ReadIspGamma(curve, inverse));
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("The gamma table of the board ends at 0."));

    // A short wait keeps the faults without an answer quick. The 5000 ms limit below is much
    // larger, to leave room for a slow machine.
    Clut()->SetBoardWaitMs(300);
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults(QStringLiteral("Failed to read isp_gamma_attr from the board."),
                                            QStringLiteral("Wait answer from board timeout.")),
                                 [&]() {
                                     // Makes one read and hands its error text back to the helper
                                     // for comparison.
                                     QElapsedTimer clock;
                                     clock.start();
                                     EXPECT_FALSE(Clut()->ReadIspGamma(curve, inverse));
                                     EXPECT_LT(clock.elapsed(), 5000) << "the wait has its deadline";
                                     return Clut()->GetLastError();
                                 });
}

} // namespace
