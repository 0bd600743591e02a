/*
 * Checks the layout reader and its models without any view. NgLayoutFile writes XML into a
 * temporary template folder and loads it, to test refusals, cell attributes and regions; the
 * NgTable tests load the layout from the test data and check how models find, move, copy and save
 * data sets. Expectations read the table items directly, so they check what a model wrote rather
 * than what it reports.
 */
#include "NgFixture.h"

#include "ngview/TbxRegControlNG.h"

#include <string>

namespace {

// A layout file in a folder of its own, made the template folder.
class NgLayoutFile : public NgTable
{
protected:
    // The folder has to be switched before loading, since the layout is looked up below the tool's
    // template folder. Pages P and NoIso both find their file under 3DNR.
    bool Load(const QByteArray &xml, TbxRegPage *onPage = nullptr)
    {
        tool.folder = dir.path();
        EXPECT_TRUE(NgWriteFile(dir.filePath(QStringLiteral("3DNR/ng_layout.xml")), xml));
        return LoadLayout(onPage);
    }

    // Wraps the parts in one row definition and four columns of 50. The extra text lands after
    // LAYOUT, where the PARAS element belongs.
    static QByteArray Layout(const QByteArray &models, const QByteArray &controls, const QByteArray &extra = {})
    {
        return "<L><MODELS>" + models + "</MODELS><LAYOUT ROWDEF=\"30\" COLDEF=\"50,50,50,50\">" + controls
            + "</LAYOUT>" + extra + "</L>";
    }
};

// A capacity of 16 makes this a model with several data sets, which needs a count item and an ISO
// item in its group. A capacity of 1 needs no ISO item, as the NoIso cases show.
const QByteArray kAutoModel = "<MODEL ID=\"Auto\" MAX_DATASET=\"16\" GROUP=\"G\"/>";
const QByteArray kLabel = "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Gain\"/>";

// One row of the table: a layout, the page to load it on and the expected outcome. The message
// leaves out the file line, which the loop appends for refusals, and is empty where the layout
// loads.
struct BadLayout {
    const char *name;
    QByteArray xml;
    const char *page; // "" for P
    bool loads;
    const char *message;
};

// Refusals are compared as whole texts, so a changed wording in the reader has to be changed here
// as well. CONTROL numbers in the messages count from 1: a bad second cell is reported as CONTROL
// 2.
TEST_F(NgLayoutFile, BadLayoutsAreRefusedWithAClearText)
{
    // Limits are tested on both sides. 4096 commas make 4097 parts and are refused, while 4095
    // commas make 4096 parts and load. MAX_DATASET 0 and 33 are refused, and 0x10 loads because it
    // is read as hexadecimal 16. INDEX 0x100000000 needs 33 bits and is refused. An empty LAYOUT
    // element loads, a missing one does not.
    const std::vector<BadLayout> cases = {
        {"lower-case label", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"label\" LOCATION=\"0,0\" STRING=\"a\"/>"),
         "", false, "CONTROL 1 of the layout: the TYPE \"label\" is not Label, Edit or Check."},
        {"label without STRING", NgLayoutFile::Layout(kAutoModel, kLabel + "<CONTROL TYPE=\"Label\" LOCATION=\"0,1\"/>"),
         "", false, "CONTROL 2 of the layout: a Label needs a STRING."},
        {"edit without BIND", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\"/>"), "", false,
         "CONTROL 1 of the layout: a Edit cell needs a BIND."},
        {"check without BIND", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Check\" LOCATION=\"0,1\" BIND=\"\"/>"),
         "", false, "CONTROL 1 of the layout: a Check cell needs a BIND."},
        {"LOCATION without comma", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Label\" LOCATION=\"01\" STRING=\"a\"/>"),
         "", false, "CONTROL 1 of the layout: the LOCATION \"01\" is not \"row,column\"."},
        {"LOCATION beyond the grid",
         NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Label\" LOCATION=\"0,2147483647\" STRING=\"a\"/>"), "",
         false, "CONTROL 1 of the layout: the LOCATION \"0,2147483647\" lies beyond row or column 4095."},
        {"ROWDEF of too many parts",
         "<L><MODELS/><LAYOUT ROWDEF=\"" + QByteArray(4096, ',') + "\"/></L>", "", false,
         "The LAYOUT ROWDEF has more than 4096 parts."},
        {"COLDEF of 4096 parts", "<L><MODELS/><LAYOUT COLDEF=\"" + QByteArray(4095, ',') + "\"/></L>", "", true, ""},
        {"other element in LAYOUT", NgLayoutFile::Layout(kAutoModel, "<CELL/>"), "", false,
         "The element <CELL> of the layout is not a CONTROL."},
        {"MAX_DATASET 0", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"0\" GROUP=\"G\"/>", kLabel), "", false,
         "The model 'A' has the MAX_DATASET \"0\"; it must be 1 to 32."},
        {"MAX_DATASET 33", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"33\" GROUP=\"G\"/>", kLabel), "", false,
         "The model 'A' has the MAX_DATASET \"33\"; it must be 1 to 32."},
        {"MAX_DATASET missing", NgLayoutFile::Layout("<MODEL ID=\"A\" GROUP=\"G\"/>", kLabel), "", false,
         "The model 'A' has the MAX_DATASET \"\"; it must be 1 to 32."},
        {"MAX_DATASET 0x10", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"0x10\" GROUP=\"G\"/>", kLabel), "", true,
         ""},
        {"other element in MODELS", NgLayoutFile::Layout("<MODLE ID=\"A\"/>", kLabel), "", false,
         "The element <MODLE> below MODELS is not a MODEL."},
        {"no GROUP", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"1\" GROUP=\",\"/>", kLabel), "", false,
         "The model 'A' names no GROUP."},
        {"unknown GROUP", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"1\" GROUP=\"M,X\"/>", kLabel), "", false,
         "The group 'X' of the model 'A' is not on the page."},
        {"multi model without item_ISO", NgLayoutFile::Layout(kAutoModel, kLabel), "NoIso", false,
         "The group 'G' of the model 'Auto' has no ISO item 'au32Gain' (item_ISO)."},
        {"single model without item_ISO", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"1\" GROUP=\"G\"/>", kLabel),
         "NoIso", true, ""},
        {"multi model over a group without the count item",
         NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"4\" GROUP=\"G,M\"/>", kLabel), "", false,
         "The group 'M' of the model 'A' has no data-set count item 'u32ParamNum' (item_ParamNum)."},
        {"no MODELS first", "<L><LAYOUT/><MODELS/></L>", "", false, "cannot indexOf MODELS"},
        {"empty root", "<L/>", "", false, "The input data file's must have MODELS element."},
        {"no LAYOUT", "<L><MODELS/></L>", "", false, "The input data file's must have LAYOUT element."},
        {"empty LAYOUT", "<L><MODELS/><LAYOUT/></L>", "", true, ""},
        // Numbers that are none are refused, naming the cell and the attribute.
        {"GROUP no number", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" GROUP=\"x\"/>"),
         "", false, "CONTROL 1 of the layout: the GROUP \"x\" is not a whole number."},
        {"INDEX no number", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Check\" LOCATION=\"0,1\" BIND=\"stA.u8X\" INDEX=\"2x\"/>"),
         "", false, "CONTROL 1 of the layout: the INDEX \"2x\" is not a whole number."},
        {"INDEX beyond 32 bits", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Check\" LOCATION=\"0,1\" BIND=\"stA.u8X\" INDEX=\"0x100000000\"/>"),
         "", false, "CONTROL 1 of the layout: the INDEX \"0x100000000\" is not a whole number."},
        {"LOCATION no numbers", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Label\" LOCATION=\"a,b\" STRING=\"Next\"/>"),
         "", false, "CONTROL 1 of the layout: the LOCATION \"a,b\" is not \"row,column\"."},
        {"MIN no number", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" MIN=\"abc\"/>"),
         "", false, "CONTROL 1 of the layout: the MIN \"abc\" is not a number."},
        {"MAX not finite", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" MAX=\"inf\"/>"),
         "", false, "CONTROL 1 of the layout: the MAX \"inf\" is not a number."},
        {"MAX beyond a double", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" MAX=\"1e999\"/>"),
         "", false, "CONTROL 1 of the layout: the MAX \"1e999\" is not a number."},
        {"MIN with a comma", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" MIN=\"1,5\"/>"),
         "", false, "CONTROL 1 of the layout: the MIN \"1,5\" is not a number."},
        {"MIN of blanks", NgLayoutFile::Layout(kAutoModel, "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" MIN=\" \"/>"),
         "", false, "CONTROL 1 of the layout: the MIN \" \" is not a number."},
        {"MAX_DATASET no number", NgLayoutFile::Layout("<MODEL ID=\"A\" MAX_DATASET=\"2x\" GROUP=\"G\"/>", kLabel), "", false,
         "The model 'A' has the MAX_DATASET \"2x\"; it must be 1 to 32."},
    };
    for (const BadLayout &c : cases) {
        // An empty page name stands for P; any other name must exist in the fixture table.
        TbxRegPage *onPage = *c.page ? manager->QueryPage(QString::fromLatin1(c.page)) : page;
        // A missing page ends the whole test, since the remaining steps would work on a null
        // pointer. The checks below let the loop go on and name the case.
        ASSERT_NE(onPage, nullptr) << c.name;
        EXPECT_EQ(Load(c.xml, onPage), c.loads) << c.name;
        // A refusal names the file.
        const std::string file = "\nFile: " + dir.filePath(QStringLiteral("3DNR/ng_layout.xml")).toStdString();
        // For a layout that loads, the expected message is empty, so this also proves that success
        // leaves no error text behind.
        EXPECT_EQ(layout->errorText.toStdString(), c.loads ? std::string(c.message) : std::string(c.message) + file)
            << c.name;
    }
}

TEST_F(NgLayoutFile, FilesThatDoNotParseNameThePathAndTheError)
{
    // Nothing has been written to the temporary folder yet, so the first load meets a missing
    // file.
    tool.folder = dir.path();
    EXPECT_FALSE(LoadLayout());
    const QString path = dir.path() + QStringLiteral("/3DNR/ng_layout.xml");
    EXPECT_EQ(layout->errorText, QStringLiteral("Failed to load %1 XML definition file error(3)!").arg(path));
    // MODELS is never closed, which makes this a parse error rather than a missing element.
    EXPECT_FALSE(Load("<L><MODELS></L>"));
    // The comparison stops at the opening bracket, so it does not depend on the error number for
    // broken XML.
    EXPECT_TRUE(layout->errorText.startsWith(QStringLiteral("Failed to load %1 XML definition file error(").arg(path)));
    // A file without any content fails in the parser, unlike an empty root element, which parses
    // and is refused for its missing MODELS.
    EXPECT_FALSE(Load(""));
    EXPECT_TRUE(layout->errorText.startsWith(QStringLiteral("Failed to load")));
}

TEST_F(NgLayoutFile, CellsReadTheirAttributesAndCarryExportNamesOn)
{
    // The export name runs through the cells in file order. The first Edit has no label before it
    // and gets none; "Gain-Low:" loses its hyphen and colon and names the next cells GainLow; the
    // last label's EXPORT_NAME "Other" wins over its STRING "Next" and passes to the final Edit,
    // although that cell stands in another row.
    ASSERT_TRUE(Load(Layout(kAutoModel,
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\"/>"
                            "<CONTROL TYPE=\"Label\" LOCATION=\"0,2\" STRING=\"Gain-Low:\" HIDE=\"TRUE\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"0,3\" BIND=\"stB.au8Z\" INDEX=\"0x2\" MIN=\"1\" "
                            "MAX=\"9\" ALLOWEDIT=\"FALSE\" BGCOLOR=\"00FF00\"/>"
                            "<CONTROL TYPE=\"Check\" LOCATION=\" 3 , 4 \" BIND=\"stA.u8Y\" GROUP=\"1\"/>"
                            "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Next\" EXPORT_NAME=\"Other\" HIDE=\"true\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"1,1\" BIND=\"stA.u8X\"/>")));
    // Must be fatal: the references below dereference GetControl, which returns null for an index
    // outside the list.
    ASSERT_EQ(layout->GetControlCount(), 6);
    const TbxRegControlNG &first = *layout->GetControl(0);
    EXPECT_EQ(first.exportName, QString()) << "a cell before the first label";
    const TbxRegControlNG &label = *layout->GetControl(1);
    EXPECT_EQ(label.exportName, QStringLiteral("GainLow"));
    EXPECT_TRUE(label.hidden);
    const TbxRegControlNG &edit = *layout->GetControl(2);
    EXPECT_EQ(edit.type, TBX_NG_CONTROL_EDIT);
    EXPECT_EQ(edit.exportName, QStringLiteral("GainLow"));
    // INDEX "0x2" is read as hexadecimal.
    EXPECT_EQ(edit.index, 2u);
    // MIN, MAX, ALLOWEDIT and BGCOLOR are kept as the text of the file; the reader has only
    // checked that the limits are numbers.
    EXPECT_EQ(edit.minText, QStringLiteral("1"));
    EXPECT_EQ(edit.maxText, QStringLiteral("9"));
    EXPECT_EQ(edit.allowEdit, QStringLiteral("FALSE"));
    EXPECT_EQ(edit.bgColor, QStringLiteral("00FF00"));
    EXPECT_EQ(edit.group, 0) << "no GROUP";
    const TbxRegControlNG &check = *layout->GetControl(3);
    EXPECT_EQ(check.type, TBX_NG_CONTROL_CHECK);
    // The LOCATION " 3 , 4 " shows that blanks around both numbers are accepted. It also lies
    // outside the one row and four columns defined, which the reader allows.
    EXPECT_EQ(check.row, 3);
    EXPECT_EQ(check.column, 4);
    EXPECT_EQ(check.group, 1);
    const TbxRegControlNG &next = *layout->GetControl(4);
    EXPECT_FALSE(next.hidden) << "only TRUE hides";
    EXPECT_EQ(next.row, 0);
    EXPECT_EQ(layout->GetControl(5)->exportName, QStringLiteral("Other"));
    EXPECT_EQ(layout->GetControl(6), nullptr);
    EXPECT_EQ(layout->GetControl(-1), nullptr);
    EXPECT_EQ(layout->rowDef, QStringLiteral("30"));
    EXPECT_EQ(layout->colDef, QStringLiteral("50,50,50,50"));
}

TEST_F(NgLayoutFile, RegionsSelectTheValueCellsOfTheirRectangles)
{
    QByteArray cells;
    // Builds four rows with a label in column 0 and value cells in columns 1 to 4. The labels R0
    // to R3 give the cells of their rows the export names that the regions are grouped by.
    for (int row = 0; row < 4; ++row) {
        cells += "<CONTROL TYPE=\"Label\" LOCATION=\"" + QByteArray::number(row) + ",0\" STRING=\"R"
            + QByteArray::number(row) + "\"/>";
        for (int column = 1; column < 5; ++column)
            cells += "<CONTROL TYPE=\"Edit\" LOCATION=\"" + QByteArray::number(row) + "," + QByteArray::number(column)
                + "\" BIND=\"stA.u8X\"/>";
    }
    // This label shares the place 1,2 with a value cell. It must not appear in a region, and as
    // the last cell it does not rename the others.
    cells += "<CONTROL TYPE=\"Label\" LOCATION=\"1,2\" STRING=\"Inside\"/>";
    // A region is two corners, each a row and a column: 0,1,2,3 covers rows 0 to 2 and columns 1
    // to 3. Para B gives the same rectangle with its corners swapped, C ends in half a region, and
    // D names the single cell 0,1 twice.
    ASSERT_TRUE(Load(Layout(kAutoModel, cells,
                            "<PARAS NAME=\"nr\"><PARA NAME=\"A\" REGIONS=\"0,1,2,3\"/><PARA NAME=\"B\" "
                            "REGIONS=\"2,3,0,1\"/><PARA NAME=\"C\" REGIONS=\"0,1,2,3,9,9\"/><OTHER/>"
                            "<PARA NAME=\"D\" REGIONS=\"0,1,0,1,0,1,0,1\"/></PARAS>")));
    EXPECT_EQ(layout->structName, QStringLiteral("nr"));
    // The OTHER element between the PARA elements is skipped without an error, which leaves four
    // paras.
    ASSERT_EQ(layout->paras.size(), 4u);
    // Flattens a para into places, following the order of regionNames and then the order of the
    // cells under each name, so the comparisons below also check the order.
    auto cellsOf = [](const TbxRegParaNG &para) {
        std::vector<std::pair<int, int>> places;
        for (const QString &name : para.regionNames)
            for (const TbxRegControlNG *cell : para.cellsByName.at(name))
                places.emplace_back(cell->row, cell->column);
        return places;
    };
    // Three rows of three columns, listed row by row; column 4 and row 3 lie outside the
    // rectangle.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2},
                                                       {1, 3}, {2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(layout->paras[0].regionNames, (QStringList{QStringLiteral("R0"), QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(cellsOf(layout->paras[0]), expected);
    EXPECT_EQ(cellsOf(layout->paras[1]), expected);
    EXPECT_EQ(cellsOf(layout->paras[2]), expected) << "the incomplete group is ignored";
    EXPECT_EQ(cellsOf(layout->paras[3]), (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}))
        << "a cell inside two rectangles is listed twice";
}

TEST_F(NgTable, ModelsKnowTheirGroupsPathsAndItems)
{
    // The order matters for the helpers: Auto() and Manual() take models 0 and 1 by position, and
    // the checks below confirm which is which.
    ASSERT_TRUE(LoadLayout()) << layout->errorText.toStdString();
    ASSERT_EQ(layout->GetModelCount(), 2);
    EXPECT_EQ(layout->GetModel(-1), nullptr);
    EXPECT_EQ(layout->GetModel(2), nullptr);
    EXPECT_EQ(layout->FindModel(QStringLiteral("ManualModel")), Manual());
    EXPECT_EQ(layout->FindModel(QStringLiteral("manualmodel")), nullptr);
    EXPECT_EQ(layout->GetOtherModel(Auto()), Manual());
    EXPECT_EQ(layout->GetOtherModel(Manual()), Auto());
    EXPECT_EQ(Auto()->GetDisplayName(), QStringLiteral("Auto"));
    EXPECT_EQ(Manual()->GetDisplayName(), QStringLiteral("Manual"));
    EXPECT_EQ(Auto()->maxDataSet, 16);
    EXPECT_EQ(Auto()->saveSlots[0].size(), 1u);
    EXPECT_TRUE(Manual()->saveSlots[0].empty());
    // The auto model puts the data set number into the path, so data set 3 gives astP[3].stA.u8X.
    // The manual model has a single data set, and the number 3 makes no difference to its path.
    EXPECT_EQ(Auto()->QueryItem(0, QStringLiteral("stA.u8X"), 3), Item("G", "astP[3].stA.u8X"));
    EXPECT_EQ(Manual()->QueryItem(0, QStringLiteral("stA.u8X"), 3), Item("M", "stM.stA.u8X"));
    // A group position the model does not have and an unknown item both give null instead of
    // failing.
    EXPECT_EQ(Auto()->QueryItem(1, QStringLiteral("stA.u8X"), 0), nullptr);
    EXPECT_EQ(Auto()->QueryItem(0, QStringLiteral("nope"), 0), nullptr);

    // A manual model reports one data set whatever the count item says, and has no threshold text.
    EXPECT_EQ(Manual()->GetDataSetCount(), 1);
    EXPECT_EQ(Manual()->GetIsoText(0), QString());
    SetCount(3);
    // 1234.6 is shown as 1235: the text is rounded, not cut.
    SetDataSet(2, 1234.6, 0, 0, {});
    EXPECT_EQ(Auto()->GetDataSetCount(), 3);
    EXPECT_EQ(Auto()->GetIsoText(2), QStringLiteral("1235"));
    SetCount(99);
    EXPECT_EQ(Auto()->GetDataSetCount(), 16) << "a count beyond the capacity";

    // The current data set is clamped to the valid numbers. The count is still capped at 16, so 40
    // becomes 15, and -3 becomes 0.
    Auto()->SetCurrentDataSet(40);
    EXPECT_EQ(Auto()->curDataSet, 15);
    Auto()->SetCurrentDataSet(-3);
    EXPECT_EQ(Auto()->curDataSet, 0);
}

TEST_F(NgTable, InsertDeleteAndSortMoveTheShownValues)
{
    ASSERT_TRUE(LoadLayout());
    SetCount(3);
    SetDataSet(0, 400, 10, 1, {1, 2, 3});
    SetDataSet(1, 100, 11, 0, {4, 5, 6});
    SetDataSet(2, 100, 12, 1, {7, 8, 9});

    // Data sets move together with their thresholds. (400, X 10), (100, X 11), (100, X 12) becomes
    // (100, 11), (100, 12), (400, 10).
    Auto()->SortByIso();
    EXPECT_EQ(Isos(3), (std::vector<double>{100, 100, 400}));
    EXPECT_EQ(XValues(3), (std::vector<double>{11, 12, 10})) << "equal thresholds keep their order";
    // Array items have to move with every element: the 3 was the last au8Z element of the former
    // data set 0.
    EXPECT_EQ(Item("G", "astP[2].stB.au8Z")->GetValue(2), 3.0);

    // The new data set goes behind number 1 and copies its values, so X 12 appears twice. Its
    // threshold is double the one before: 100 gives 200, and 400 moves up to number 3.
    Auto()->InsertDataSet(1);
    EXPECT_EQ(Auto()->GetDataSetCount(), 4);
    EXPECT_EQ(Isos(4), (std::vector<double>{100, 100, 200, 400}));
    EXPECT_EQ(XValues(4), (std::vector<double>{11, 12, 12, 10}));

    // Later data sets move down over the deleted one, so X 11 disappears and the rest keep their
    // order.
    Auto()->DeleteDataSet(0);
    EXPECT_EQ(Auto()->GetDataSetCount(), 3);
    EXPECT_EQ(XValues(3), (std::vector<double>{12, 12, 10}));
    Auto()->DeleteDataSet(2);
    EXPECT_EQ(Auto()->GetDataSetCount(), 2) << "the last data set only lowers the count";
    EXPECT_EQ(XValues(3), (std::vector<double>{12, 12, 10}));

    struct Threshold {
        double before;
        double inserted;
    };
    // Doubling stays within limits. 2000000 would give 4000000 and ends at 3276800; 30 would give
    // 60 and ends at 100.
    for (const Threshold &t : {Threshold{2000000, 3276800}, Threshold{30, 100}}) {
        SetCount(1);
        SetDataSet(0, t.before, 1, 1, {});
        Auto()->InsertDataSet(0);
        EXPECT_EQ(Auto()->GetIso(1), t.inserted) << t.before;
    }
}

TEST_F(NgTable, AnEmptyModelTakesItsFirstDataSetFromTheManualModel)
{
    ASSERT_TRUE(LoadLayout());
    // With no data set there is nothing to copy from in the model itself, so the values come from
    // the manual model and the threshold starts at 100. Position -1 stands for the place before
    // the first data set.
    SetCount(0);
    Item("M", "stM.stA.u8X")->SetValue(42, 0, false);
    Item("M", "stM.stB.au8Z")->SetValue(9, 2, false);
    Auto()->InsertDataSet(-1);
    EXPECT_EQ(Auto()->GetDataSetCount(), 1);
    EXPECT_EQ(Auto()->GetIso(0), 100.0);
    EXPECT_EQ(Item("G", "astP[0].stA.u8X")->GetValue(0), 42.0);
    EXPECT_EQ(Item("G", "astP[0].stB.au8Z")->GetValue(2), 9.0);
}

TEST_F(NgTable, CopyFromTheAutoModelGoesByItemPosition)
{
    ASSERT_TRUE(LoadLayout());
    SetCount(3);
    SetDataSet(2, 400, 21, 1, {4, 5, 6});
    // The two groups name their items differently, astP[2].stA.u8X against stM.stA.u8X, so the
    // first item goes to the first, the second to the second and so on. The groups therefore need
    // the same item order.
    Manual()->CopyDataSetFrom(Auto(), 2);
    EXPECT_EQ(Item("M", "stM.stA.u8X")->GetValue(0), 21.0);
    EXPECT_EQ(Item("M", "stM.stA.u8Y")->GetValue(0), 1.0);
    EXPECT_EQ(NgValues(Item("M", "stM.stB.au8Z")), (std::vector<double>{4, 5, 6}));
    // Data set 0 was never written here, so a copy in this direction would show up as X 21 instead
    // of 0.
    Auto()->CopyDataSetFrom(Manual(), 0);
    EXPECT_EQ(Item("G", "astP[0].stA.u8X")->GetValue(0), 0.0) << "only a manual model copies";
}

TEST_F(NgTable, SaveSlotsKeepOneDataSetEach)
{
    ASSERT_TRUE(LoadLayout());
    SetCount(2);
    SetDataSet(0, 100, 1, 1, {1, 2, 3});
    SetDataSet(1, 200, 2, 0, {4, 5, 6});
    // The first argument is the slot and the second the data set. They are crossed on purpose,
    // data set 1 into slot 0 and data set 0 into slot 1, so that mixing up the two shows.
    Auto()->SaveToSlot(0, 1);
    Auto()->SaveToSlot(1, 0);
    // Overwrites both data sets so that each load below has something to bring back.
    SetDataSet(0, 100, 50, 0, {50, 50, 50});
    SetDataSet(1, 200, 60, 1, {60, 60, 60});
    // Restores data set 1 alone; X of data set 0 stays 50 until slot 1 is loaded.
    Auto()->LoadFromSlot(0, 1);
    EXPECT_EQ(XValues(2), (std::vector<double>{50, 2}));
    EXPECT_EQ(NgValues(Item("G", "astP[1].stB.au8Z")), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(Item("G", "astP[1].stA.u8Y")->GetValue(0), 0.0);
    Auto()->LoadFromSlot(1, 0);
    EXPECT_EQ(XValues(2), (std::vector<double>{1, 2}));
    EXPECT_EQ(Isos(2), (std::vector<double>{100, 200})) << "thresholds are not part of a slot";

    Item("M", "stM.stA.u8X")->SetValue(7, 0, false);
    Manual()->SaveToSlot(1, 0);
    Item("M", "stM.stA.u8X")->SetValue(8, 0, false);
    // Saved as data set 0 and loaded as 5: the manual model has one data set, so the number does
    // not matter to its slots.
    Manual()->LoadFromSlot(1, 5);
    EXPECT_EQ(Item("M", "stM.stA.u8X")->GetValue(0), 7.0);
}

} // namespace
