/*
 * Checks the text file that the CLUT view exports and imports: lines for zones, followed by an
 * optional table section. The fixture writes a text to a file, queues its path as the answer to
 * the file dialog, presses the import button and returns the messages shown. Tests then look at
 * the map's zones and table. SameTable shows whether a refused file left the table as it was, and
 * the refusal tests also compare the exact messages.
 */
#include "ClutFixture.h"

#include "toolkit/GammaUtils.h"

#include <QComboBox>

#include <cmath>

using namespace clut_fixture;

namespace {

// Compares without tolerance, so it answers whether a table was touched at all. The sizes are
// checked level by level before b is indexed, and the four-iterator std::equal covers the
// innermost length.
bool SameTable(const TbxHsvTable &a, const TbxHsvTable &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t p = 0; p < a.size(); ++p) {
        if (a[p].size() != b[p].size())
            return false;
        for (size_t k = 0; k < a[p].size(); ++k) {
            if (!std::equal(a[p][k].begin(), a[p][k].end(), b[p][k].begin(), b[p][k].end(),
                            [](const TUNEBENCH::hsv &x, const TUNEBENCH::hsv &y) {
                                return x.h == y.h && x.s == y.s && x.v == y.v;
                            }))
                return false;
        }
    }
    return true;
}

class ClutHsvFile : public ClutViewBoard
{
protected:
    void SetUp() override
    {
        ClutViewBoard::SetUp();
        LoadBoard();
        Bind();
        path = dir.filePath(QStringLiteral("colours.txt"));
    }

    // Imports text; the messages shown.
    QStringList Import(const QByteArray &text)
    {
        // The path is queued before the press because the dialog asks for it during the import.
        // The messages are read as soon as Press returns.
        EXPECT_TRUE(WriteFile(path, text));
        DialogAnswers &answers = FreshAnswers();
        answers.File(path);
        Press("btnImport");
        return answers.Messages();
    }

    // A zone line of linear colours.
    static QByteArray ZoneLine(const QList<double> &fields)
    {
        // The fields are two linear colours of three values each, then hueExp, satExp, briExp and
        // the zone number, of which the tests leave some out. QString::number writes 0.4 as "0.4"
        // and 6 as "6", the form in which bad rows are quoted back.
        QStringList texts;
        for (double v : fields)
            texts << QString::number(v);
        return texts.join(',').toLatin1() + "\r\n";
    }

    // The table section of the view's grid with one entry changed.
    QByteArray TableSection(const QString &hueCount = QStringLiteral("24")) const
    {
        QByteArray text = "HSV Lut:\r\n";
        // Only the count varies between tests. The steps after it are cut short, and a file with
        // the count 24 is still accepted.
        text += "Hue Tab " + hueCount.toLatin1() + " : 0.0,15.0,\r\n";
        text += "Sat Tab 12 : 0.000, \r\nBri Tab 9 : 0.000, \r\n";
        // A row gives hue, saturation and brightness indices, while the table is indexed the other
        // way round, so this entry lands in HsvTable()[4][6][3].
        text += "{ 3,  6,  4, 57.0, 0.700, 0.050};\r\n";
        text += "{ 3,  6,  4};\r\n"; // too short: skipped
        text += "{30,  6,  4, 57.0, 0.700, 0.050};\r\n"; // outside the grid: refused
        return text;
    }

    QString path;
};

} // namespace

TEST_F(ClutHsvFile, ExportThenImportGivesTheSameZonesAndTable)
{
    TbxClutZone &zone = map->zones[2];
    zone.origRgb = {200, 90, 40};
    zone.targetRgb = {180, 120, 40};
    zone.hueExp = 3;
    zone.satExp = 6;
    zone.briExp = 2;
    zone.sampled = true;
    map->SetHsvEntry(4, 6, 3, TUNEBENCH::zxHSV_COORDINATE{52.25, 0.612, -0.031});
    // The last saturation and hue nodes, with a hue beyond 360 and a saturation above 1.
    map->SetHsvEntry(7, 11, 24, TUNEBENCH::zxHSV_COORDINATE{371.5, 1.1, 0.02});
    const TbxHsvTable exported = map->GetHsvTable();
    {
        DialogAnswers &answers = FreshAnswers();
        answers.File(path);
        Press("btnExport");
        ASSERT_EQ(answers.Messages(), QStringList{QStringLiteral("Information: The datas have been exported successfully.")});
    }
    const QList<QByteArray> lines = ReadFile(path).split('\n');
    // One zone line, as only zone 2 is sampled, then the title and three header lines, 9 * 25 * 12
    // = 2700 entries, and the empty piece after the last line break: 2706. There are 25 hue nodes
    // for the 24 steps because both ends are stored.
    ASSERT_EQ(lines.size(), 1 + 4 + 9 * 25 * 12 + 1);
    EXPECT_TRUE(lines[0].endsWith(",3,6,2,2\r")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QByteArray("HSV Lut:\r"));
    EXPECT_TRUE(lines[2].startsWith("Hue Tab 24 : 0.0,15.0,30.0,")) << lines[2].toStdString();

    Press("btnResetAll");
    // With the reset confirmed, the sampled flag found later can come only from the file.
    ASSERT_FALSE(map->zones[2].sampled);
    const QStringList messages = Import(ReadFile(path));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Information: The hsv file have been imported successfully.")});
    const TbxClutZone &back = map->zones[2];
    EXPECT_TRUE(back.sampled);
    EXPECT_EQ(back.hueExp, 3);
    EXPECT_EQ(back.satExp, 6);
    EXPECT_EQ(back.briExp, 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(back.origRgb[size_t(c)], zone.origRgb[size_t(c)], 1.0);
        EXPECT_NEAR(back.targetRgb[size_t(c)], zone.targetRgb[size_t(c)], 1.0);
    }
    const TbxHsvTable &table = map->HsvTable();
    for (size_t b = 0; b < table.size(); ++b)
        for (size_t k = 0; k < table[b].size(); ++k)
            for (size_t i = 0; i < table[b][k].size(); ++i) {
                // The limits are half of the last written digit plus a small margin: hue has one
                // decimal, so 52.25 may come back 0.05 off, and the other two have three.
                ASSERT_NEAR(table[b][k][i].h, exported[b][k][i].h, 0.051) << b << "," << k << "," << i;
                ASSERT_NEAR(table[b][k][i].s, exported[b][k][i].s, 0.00051);
                ASSERT_NEAR(table[b][k][i].v, exported[b][k][i].v, 0.00051);
            }
    // Applied to the item.
    const std::vector<quint32> words = ItemWords();
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](quint32 w) { return w != 0; }));
}

TEST_F(ClutHsvFile, AZonesOnlyFileReshapesTheCurrentTable)
{
    const TbxHsvTable fresh = map->GetHsvTable();
    // Zone 1 by number, then a line of eight fields: the next zone in turn (0), briExp kept.
    map->zones[0].briExp = 7;
    const QStringList messages = Import(ZoneLine({0.4, 0.1, 0.05, 0.3, 0.2, 0.05, 6, 10, 8, 1})
                                        + ZoneLine({0.05, 0.1, 0.4, 0.05, 0.2, 0.4, 2, 5}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Information: The hsv file have been imported successfully.")});
    EXPECT_TRUE(map->zones[1].sampled);
    EXPECT_EQ(map->zones[1].hueExp, 6);
    EXPECT_TRUE(map->zones[0].sampled);
    EXPECT_EQ(map->zones[0].hueExp, 2);
    EXPECT_EQ(map->zones[0].satExp, 5);
    EXPECT_EQ(map->zones[0].briExp, 7);
    // The file holds linear light while the zone keeps codes up to 255, so 0.4 passes through the
    // view's gamma and is rounded.
    EXPECT_EQ(map->zones[1].origRgb[0], std::round(255 * TUNEBENCH::GammaProcess(0.4, view->GetGamma().data())));
    EXPECT_FALSE(SameTable(map->GetHsvTable(), fresh));
}

TEST_F(ClutHsvFile, HeaderCountsOfAnotherGridAreRefused)
{
    // One count is far above the grid's 24 and the other just one below it.
    for (const char *count : {"100", "23"}) {
        const TbxHsvTable before = map->GetHsvTable();
        const QStringList messages = Import(TableSection(QLatin1String(count)));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Error: The import file is not a hsv file.\nFile: ") + path}) << count;
        EXPECT_TRUE(SameTable(map->GetHsvTable(), before)) << count;
    }
    EXPECT_EQ(Import(QByteArray()), QStringList{QStringLiteral("Error: The import file is not a hsv file.\nFile: ") + path});
}

TEST_F(ClutHsvFile, AZoneThatDoesNotExistIsABadRow)
{
    const QStringList messages = Import(ZoneLine({0.4, 0.1, 0.05, 0.3, 0.2, 0.05, 6, 10, 8, 9})
                                        + ZoneLine({0.4, 0.1}) + ZoneLine({0.05, 0.1, 0.4, 0.05, 0.2, 0.4, 2, 5, 3, 4})
                                        + TableSection());
    // The list is compared whole, so it also shows that the short row and the out-of-grid row of
    // TableSection bring up no box. Two zone rows are reported in file order, and the good one
    // still goes to zone 4.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("ERROR: Contain a bad row!\n0.4,0.1,0.05,0.3,0.2,0.05,6,10,8,9"),
                                     QStringLiteral("ERROR: Contain a bad row!\n0.4,0.1"),
                                     QStringLiteral("Information: The hsv file have been imported successfully.")}));
    EXPECT_TRUE(map->zones[4].sampled);
    EXPECT_EQ(map->zones[4].briExp, 3);
    // The table of the file, its zones not applied.
    const TUNEBENCH::zxHSV_COORDINATE &e = map->HsvTable()[4][6][3];
    EXPECT_DOUBLE_EQ(e.h, 57.0);
    EXPECT_DOUBLE_EQ(e.s, 0.7);
    EXPECT_DOUBLE_EQ(e.v, 0.05);
    EXPECT_EQ(Child<QComboBox>("cbZone")->currentIndex(), 4);
}

TEST_F(ClutHsvFile, ZonesBeforeARefusedTableAreNotTaken)
{
    // This line is valid by itself, with hueExp 6 for zone 3. Finding zone 3 unchanged therefore
    // shows that zones are held back until the table section is accepted.
    const QByteArray zones = ZoneLine({0.4, 0.1, 0.05, 0.3, 0.2, 0.05, 6, 10, 8, 3});
    // The counts fit the grid, but the only row has an x for its saturation. It is reported, and
    // with no usable entry left the file is refused as well.
    const QByteArray badRowsOnly =
        "HSV Lut:\r\nHue Tab 24 : 0.0,\r\nSat Tab 12 : 0.000, \r\nBri Tab 9 : 0.000, \r\n{ 3,  6,  4, 57.0, x, 0.050};\r\n";
    const struct
    {
        const char *name;
        QByteArray text;
        QStringList boxes;
    } cases[] = {
        {"another grid", zones + TableSection(QStringLiteral("100")), {}},
        {"bad rows only", zones + badRowsOnly, {QStringLiteral("ERROR: Contain a bad row!\n{ 3,  6,  4, 57.0, x, 0.050};")}},
    };
    for (const auto &c : cases) {
        const int selected = Child<QComboBox>("cbZone")->currentIndex();
        const TbxHsvTable table = map->GetHsvTable();
        const QStringList messages = Import(c.text);
        EXPECT_EQ(messages, c.boxes + QStringList{QStringLiteral("Error: The import file is not a hsv file.\nFile: ") + path})
            << c.name;
        EXPECT_FALSE(map->zones[3].sampled) << c.name;
        EXPECT_EQ(map->zones[3].hueExp, 1) << c.name;
        EXPECT_EQ(map->zones[3].origRgb[0], 0) << c.name;
        EXPECT_EQ(Child<QComboBox>("cbZone")->currentIndex(), selected) << c.name;
        // Zone 3 must not be selected beforehand, or the check above could not tell whether the
        // file had moved the selection.
        EXPECT_NE(selected, 3) << c.name;
        EXPECT_TRUE(SameTable(map->GetHsvTable(), table)) << c.name;
    }
}
