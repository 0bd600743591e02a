/*
 * Runs the CLUT page view on a loaded board table: fields and cells are edited, buttons pressed,
 * and the outcome is read from the register item, the exported text or the writes that reached the
 * board. Edits end up in the HSV map, from which the view computes a lattice of signed colour
 * changes; that lattice is packed for the file and the item. The tests decode the packed form with
 * the tbtest decoder and compare it with the view's lattice. LoadBoard has to come before Bind,
 * and dialog answers are queued before the press that opens the dialog.
 */
#include "ClutFixture.h"

#include "ClutTextDecoder.h"

#include "paramviews/TbxParamViewTable.h"

#include "toolkit/ClutUtils.h"
#include "toolkit/GammaUtils.h"
#include "toolkit/HsvUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

using namespace clut_fixture;

namespace {

using ClutView = ClutViewBoard;

// A failed decode is recorded, but the caller still gets a result and goes on: ASSERT cannot be
// used in a function that returns a value.
tbtest::DecodedClut Decode17v2(const QByteArray &text)
{
    tbtest::DecodedClut decoded;
    std::string error;
    EXPECT_TRUE(tbtest::DecodeClutText(text.toStdString(), tbtest::ClutLayout::Packed17v2, tbtest::ClutForm::Plain,
                                       &decoded, &error))
        << error;
    return decoded;
}

// The low 10 bits of a change, as the packed words carry it.
int Low10(int v)
{
    // For example, -1 becomes 1023 and -20 becomes 1004, so a signed change can be compared with
    // its unsigned field.
    return v & 0x3FF;
}

} // namespace

TEST_F(ClutView, BindsThroughItsThreeParameters)
{
    LoadBoard();
    EXPECT_EQ(TbxParamViewTable::TabNames(*Page(QStringLiteral("CLUT")), QStringLiteral("KV530")),
              QStringList{QStringLiteral("Online")});
    struct Case {
        const char *key;
        const char *value;
    };
    // The refused values name an unknown item, no item at all, an unknown group or an empty item
    // name. The null one is passed on as an empty parameter.
    const Case refused[] = {{"Result", "isp_clut_attr.missing"}, {"Result", "isp_clut_attr"},
                            {"Result", "nogroup.lut"},           {"Gamma", "isp_gamma_attr."},
                            {"Gamma", "nogroup.table"},          {"AlgPrint", nullptr}};
    for (const Case &c : refused) {
        Load(ClutTable(special_fixture::With(ClutParams(), QLatin1String(c.key),
                                             c.value ? QLatin1String(c.value) : QString())));
        TbxClutView probe;
        EXPECT_FALSE(probe.SetRegPage(Page(QStringLiteral("CLUT")))) << c.key << "=" << (c.value ? c.value : "");
    }
}

TEST_F(ClutView, OpeningThePageLeavesTheBoardsClutAlone)
{
    LoadBoard();
    SetAutoWrite(true);
    Bind();
    QApplication::processEvents();
    // Queued slots have run by now, and the link is left to drain; counting any earlier could miss
    // a write still on its way.
    EXPECT_TRUE(Communicator::GetInstance()->WaitIdle(10000));
    EXPECT_EQ(Writes(CLUT_ADDRESS), 0);
    // The gamma curve came from the board.
    EXPECT_NEAR(view->GetGamma()[512], ccm_fixture::SrgbGamma()[512] / 4095, 1e-9);
    // Reset HSV still writes.
    Press("btnResetHSV");
    // This also shows that writes do arrive in this setup, so the count of 0 above is not the
    // result of a dead link.
    EXPECT_TRUE(WaitForWrite(CLUT_ADDRESS));
}

TEST_F(ClutView, AHueTypedInUpdatesTheRgbFieldsThroughTheGamma)
{
    LoadBoard();
    Bind();
    Type<TbxDoubleSpinBox>("edOS", 0.5);
    Type<TbxDoubleSpinBox>("edOV", 0.6);
    Type<TbxDoubleSpinBox>("edOH", 300.0);
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{300, 0.5, 0.6}, &linear);
    // The view's own Encode supplies the expected values, so the field checks below cover the
    // wiring. The comparison with the sRGB formula is what checks the curve itself, to within 1.5
    // of 255 levels.
    const int expected[3] = {view->Encode(linear.r), view->Encode(linear.g), view->Encode(linear.b)};
    // Through the board's curve: the sRGB encoding.
    EXPECT_NEAR(expected[0], 255 * TUNEBENCH::Rgb2srgb(linear.r), 1.5);
    const char *names[3] = {"edOR", "edOG", "edOB"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Child<TbxSpinBox>(names[c])->value(), expected[c]) << names[c];
    EXPECT_EQ(Child<QLabel>("colorOri")->styleSheet(),
              QStringLiteral("background-color: rgb(%1, %2, %3);").arg(expected[0]).arg(expected[1]).arg(expected[2]));
    const TbxClutZone &zone = map->zones[0];
    EXPECT_EQ(zone.origHsv[0], 300.0);
    EXPECT_EQ(zone.origRgb[0], expected[0]);
    const QImage icon = Child<QComboBox>("cbZone")->itemIcon(0).pixmap(50, 18).toImage();
    EXPECT_EQ(QColor(icon.pixel(10, 10)), QColor(expected[0], expected[1], expected[2]));
}

TEST_F(ClutView, TheUneditedTableChangesNothing)
{
    LoadBoard();
    Bind();
    view->ComputeClutTable();
    const clut_calibrate_17v1 &lut = view->GetTables().Lut17();
    // The lattice stores changes, not colours, so an unedited map has to give 0 in three channels
    // at all 17 * 17 * 17 = 4913 nodes.
    int largest = 0;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k)
                largest = std::max({largest, std::abs(lut.red_lut[i][j][k]), std::abs(lut.green_lut[i][j][k]),
                                    std::abs(lut.blue_lut[i][j][k])});
    EXPECT_EQ(largest, 0);
    EXPECT_EQ(lut.red_gain, 512);
    EXPECT_EQ(lut.green_gain, 512);
    EXPECT_EQ(lut.blue_gain, 512);
}

// Exports a turned map, resets it and imports the file again. Ring 0 is left out of the turn
// because hue means nothing at saturation 0. Hue node 24 is turned along with node 0, from 360 to
// 372, so the circle still closes.
TEST_F(ClutView, ExportsInTheChipsLayoutAndImportsItBack)
{
    LoadBoard();
    Bind();
    // Every colour turned by 12 degrees, so that the table holds changes.
    for (int b = 0; b < 9; ++b)
        for (int k = 1; k < 12; ++k)
            for (int i = 0; i <= 24; ++i)
                map->SetHsvEntry(b, k, i, TUNEBENCH::zxHSV_COORDINATE{15.0 * i + 12, map->grid.satNodes[k], 0.0});
    const QString path = dir.filePath(QStringLiteral("lut.txt"));
    DialogAnswers &answers = FreshAnswers();
    answers.File(path);
    Press("btnExportLut");
    ASSERT_EQ(answers.Messages(),
              QStringList{QStringLiteral("Information: The clut file have been exported successfully.")});
    const tbtest::DecodedClut decoded = Decode17v2(ReadFile(path));
    const clut_calibrate_17v1 &lut = view->GetTables().Lut17();
    int changed = 0;
    for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j) {
            for (int k = 0; k < 17; ++k) {
                // 289 is 17 * 17 and the first index varies slowest: node (12, 4, 9) is at 3468 +
                // 68 + 9 = 3545.
                const size_t n = size_t(289 * i + 17 * j + k);
                ASSERT_EQ(decoded.red[n], Low10(lut.red_lut[i][j][k]));
                ASSERT_EQ(decoded.green[n], Low10(lut.green_lut[i][j][k]));
                ASSERT_EQ(decoded.blue[n], Low10(lut.blue_lut[i][j][k]));
                changed += lut.red_lut[i][j][k] != 0 ? 1 : 0;
            }
        }
    }
    // A lattice of zeros would pass the comparison above, so this makes sure there were changes to
    // compare.
    EXPECT_GT(changed, 50);

    // Into the item and the map again.
    const std::vector<double> before = Values(ClutItem());
    // A copy, because the reset changes the map. Entry (4, 6, 3) holds 45 + 12 = 57 here and 45 on
    // a fresh grid, so the tolerance of 3 degrees below tells an imported map from one that was
    // merely reset.
    const TbxHsvTable exported = map->GetHsvTable();
    Press("btnResetHSV");
    answers.File(path);
    Press("btnImportLut");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The clut file have been imported successfully."));
    const tbtest::DecodedClut fromItem = Lattice(ItemWords());
    EXPECT_EQ(fromItem.red, decoded.red);
    EXPECT_EQ(fromItem.blue, decoded.blue);
    // The map follows the item: the colours turned again, near the exported hues.
    EXPECT_NEAR(map->HsvTable()[4][6][3].h, exported[4][6][3].h, 3.0);
    EXPECT_NE(before, Values(ClutItem()));

    // A file of another count is refused and changes nothing.
    const std::vector<double> kept = Values(ClutItem());
    ASSERT_TRUE(WriteFile(path, "1,2,3,"));
    answers.File(path);
    Press("btnImportLut");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: The import file is not a clut file.\nFile: ") + path);
    EXPECT_EQ(Values(ClutItem()), kept);
}

// A capital V is enough for a refusal, so the layout name has to match in case too. The check must
// come before the file is opened for writing, because opening would already empty it.
TEST_F(ClutView, AnotherLayoutNameLeavesTheChosenFileAlone)
{
    for (const char *version : {"17V2", "18v1"}) {
        LoadBoard(ClutParams(QLatin1String(version)));
        Bind();
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        ASSERT_TRUE(WriteFile(path, "user data"));
        DialogAnswers &answers = FreshAnswers();
        answers.File(path);
        Press("btnExportLut");
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Error: Ver not match.")}) << version;
        EXPECT_EQ(ReadFile(path), QByteArray("user data")) << version;
        // Drops the view before the next round loads another table.
        view.reset();
    }
}

TEST_F(ClutView, The27PointLayoutPrintsItsEmptyTable)
{
    LoadBoard(ClutParams(QStringLiteral("27v1")));
    Bind();
    const QString path = dir.filePath(QStringLiteral("lut27.txt"));
    DialogAnswers &answers = FreshAnswers();
    answers.File(path);
    Press("btnExportLut");
    tbtest::DecodedClut decoded;
    std::string error;
    ASSERT_TRUE(tbtest::DecodeClutText(ReadFile(path).toStdString(), tbtest::ClutLayout::Packed27v1,
                                       tbtest::ClutForm::Plain, &decoded, &error))
        << error;
    // all_of is true for an empty vector too, so the two lines below do not prove on their own
    // that values were read; the decode result and the node count support them.
    EXPECT_EQ(decoded.nodes, 27);
    EXPECT_TRUE(std::all_of(decoded.red.begin(), decoded.red.end(), [](int32_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(decoded.blue.begin(), decoded.blue.end(), [](int32_t v) { return v == 0; }));
}

TEST_F(ClutView, TheOnlineApplicationWritesTheItemToTheBoard)
{
    // An item longer than the text: its tail keeps its values.
    LoadBoard(ClutParams(), PACKED_WORDS + 4);
    // The marks 1000 to 1003 lie past the packed words, so they would be lost if applying refilled
    // the whole item.
    for (int i = 0; i < 4; ++i)
        ClutItem()->SetValue(1000 + i, PACKED_WORDS + i, false);
    Bind();
    map->SetHsvEntry(4, 6, 3, TUNEBENCH::zxHSV_COORDINATE{75.0, 0.8, 0.0});
    ASSERT_TRUE(ApplyToBoard("btnApp"));
    const std::vector<quint32> words = ItemWords();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(words[size_t(PACKED_WORDS + i)], quint32(1000 + i));
    const tbtest::DecodedClut decoded = Lattice(words);
    const clut_calibrate_17v1 &lut = view->GetTables().Lut17();
    EXPECT_EQ(decoded.red[289 * 12 + 17 * 4 + 9], Low10(lut.red_lut[12][4][9]));
}

TEST_F(ClutView, DeltaTableEditsChangeTheMiddlePlaneOnly)
{
    LoadBoard();
    Bind();
    auto *hue = Child<QTableWidget>("tableDelH");
    auto *sat = Child<QTableWidget>("tableDelS");
    // Columns are rings, labelled in percent: 1.17 / 11 is 10.6 %, shown as 11. Rows are hue
    // nodes: 23 * 15 = 345.
    ASSERT_EQ(hue->horizontalHeaderItem(1)->text(), QStringLiteral("11"));
    ASSERT_EQ(hue->verticalHeaderItem(23)->text(), QStringLiteral("345"));
    const TbxHsvTable before = map->GetHsvTable();

    auto *satCell = qobject_cast<QLineEdit *>(sat->cellWidget(2, 1));
    satCell->setText(QStringLiteral("0.10"));
    // setText does not emit editingFinished, so the test emits it to commit the cell.
    emit satCell->editingFinished();
    EXPECT_NEAR(map->HsvTable()[4][1][2].s, 1.17 / 11 + 0.10, 1e-9);
    EXPECT_EQ(satCell->text(), QStringLiteral("0.10"));

    auto *hueCell = qobject_cast<QLineEdit *>(hue->cellWidget(5, 3));
    hueCell->setText(QStringLiteral("250"));
    emit hueCell->editingFinished();
    // The delta of 250 is limited to 180, so hue node 5 goes from 75 to 255 and the cell shows the
    // limit.
    EXPECT_DOUBLE_EQ(map->HsvTable()[4][3][5].h, map->grid.hueNodes[5] + 180);
    EXPECT_EQ(hueCell->text(), QStringLiteral("180.0"));

    // A delta that is no number is refused naming its field; the cell shows the table's value again.
    for (const char *text : {"abc", "nan", "12abc", ""}) {
        DialogAnswers &answers = FreshAnswers();
        hueCell->setText(QString::fromLatin1(text));
        emit hueCell->editingFinished();
        EXPECT_EQ(answers.Messages(),
                  QStringList{QStringLiteral("Error: Delta Hue: \"%1\" is not a finite number.").arg(QLatin1String(text))});
        EXPECT_EQ(hueCell->text(), QStringLiteral("180.0")) << text;
    }

    const TbxHsvTable after = map->GetHsvTable();
    for (size_t b = 0; b < after.size(); ++b)
        for (size_t k = 0; k < after[b].size(); ++k)
            for (size_t i = 0; i < after[b][k].size(); ++i) {
                // A cell is (hue row, ring column) but the table is [plane][ring][hue], so cell
                // (2, 1) is k = 1, i = 2. The comparison is exact: an edit must not disturb other
                // entries even by rounding.
                const bool edited = b == 4 && ((k == 1 && i == 2) || (k == 3 && i == 5));
                const bool same = after[b][k][i].h == before[b][k][i].h && after[b][k][i].s == before[b][k][i].s;
                EXPECT_EQ(same, !edited) << b << "," << k << "," << i;
            }
}

TEST_F(ClutView, ShowTableAndSingleMove)
{
    LoadBoard();
    Bind();
    auto *button = Child<QPushButton>("btnDisPlayAll");
    auto *panel = Child<QWidget>("widTable");
    EXPECT_EQ(panel->maximumWidth(), 0);
    Press("btnDisPlayAll");
    EXPECT_EQ(panel->maximumWidth(), 790);
    EXPECT_EQ(button->text(), QStringLiteral("Hide Table"));
    Child<QCheckBox>("cbSingle")->setChecked(true);
    // Single mode folds the panel away and locks its button, so the table cannot be opened from
    // there while the mode is on.
    EXPECT_EQ(panel->maximumWidth(), 0);
    EXPECT_EQ(button->text(), QStringLiteral("Show Table"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(map->IsSingleMode());
    view->OnPtMoving(-20, 0.3, 0.1);
    // A negative hue is brought into the circle before it is shown: -20 + 360 = 340.
    EXPECT_EQ(Child<TbxDoubleSpinBox>("edTHS")->value(), 340.0);
}
