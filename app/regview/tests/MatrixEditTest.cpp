/*
 * Opens the matrix dialog from an item's row, as a user would, and checks its slices, headers,
 * summary cells, cell edits, import and export. Values go in through Publish, which skips
 * clamping, or through typed cells and files, and are read back both from the item and from the
 * table's widgets. The fixture holds one open row in m_row, while some tests keep rows or a dialog
 * of their own as locals. ModifyRecorder and the item table are shared singletons that the base
 * fixture resets around each test, so record counts start from zero.
 */
#include "RegviewTestSupport.h"

#include "regview/MatrixEditButton.h"
#include "regview/MatrixEditDlg.h"

#include "util/TbxFormFit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Adds to the base fixture an open row, a scratch directory and helpers that reach the dialog's
// widgets by object name.
class MatrixEditTest : public RegviewTest
{
protected:
    // Rows go before the table they show.
    void TearDown() override
    {
        // As a member, the row would otherwise live until the fixture is destroyed, which is after
        // the base TearDown has reset the table with its items.
        m_row.reset();
        RegviewTest::TearDown();
    }

    // The row of the item, its button clicked: the prepared dialog.
    MatrixEditDlg *Open(const char *path)
    {
        m_row = Row(Item(path));
        auto *button = qobject_cast<MatrixEditButton *>(m_row->GetEditor());
        EXPECT_NE(button, nullptr) << path;
        button->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        EXPECT_TRUE(button->GetDialog()->isVisible());
        return button->GetDialog();
    }

    static QTableWidget *Table(MatrixEditDlg *dialog)
    {
        return dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }

    static QPushButton *Button(MatrixEditDlg *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    }

    // Gives null for a summary cell, which holds a table item instead of a line edit; CellTexts
    // relies on this to tell the two apart.
    static QLineEdit *Cell(MatrixEditDlg *dialog, int row, int column)
    {
        return qobject_cast<QLineEdit *>(Table(dialog)->cellWidget(row, column));
    }

    // Lists the cells row by row. Editable cells give their plain text, summary cells their text
    // in brackets, and a cell with neither gives an empty string, so one list checks both the
    // values and the kind of each cell.
    static QStringList CellTexts(MatrixEditDlg *dialog)
    {
        QStringList texts;
        QTableWidget *table = Table(dialog);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (QLineEdit *cell = Cell(dialog, r, c))
                    texts << cell->text();
                else if (QTableWidgetItem *item = table->item(r, c))
                    texts << QStringLiteral("[%1]").arg(item->text());
                else
                    texts << QString();
            }
        }
        return texts;
    }

    // A section without a header item gives an empty string, so the list always has one entry for
    // each row or column.
    static QStringList Headers(QTableWidget *table, Qt::Orientation orientation)
    {
        QStringList texts;
        const int count = orientation == Qt::Horizontal ? table->columnCount() : table->rowCount();
        for (int i = 0; i < count; ++i) {
            QTableWidgetItem *header =
                orientation == Qt::Horizontal ? table->horizontalHeaderItem(i) : table->verticalHeaderItem(i);
            texts << (header ? header->text() : QString());
        }
        return texts;
    }

    static void SetValues(TbxRegItem *item, const std::vector<double> &values) { Publish(item, values); }

    std::unique_ptr<TbxRegFieldView> m_row;
    // Removed with its files when the fixture goes; each test gets a fresh one.
    QTemporaryDir dir;
};

TEST_F(MatrixEditTest, SlicesShowWithTheirTitles)
{
    TbxRegItem *item = Item("Matrix.MAT_S.au8Cube");
    std::vector<double> values;
    // Each element holds its own index. With two slices of 3 x 3, the element at slice s, row r
    // and column c shows 9 * s + 3 * r + c, so slice 1 begins at 9.
    for (int i = 0; i < 18; ++i)
        values.push_back(i);
    SetValues(item, values);
    MatrixEditDlg *dialog = Open("Matrix.MAT_S.au8Cube");
    // The title names the item as its row does; the path line keeps the item's name.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Matrix - [Cube]"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Matrix / MAT_S / au8Cube"));
    QComboBox *slices = dialog->findChild<QComboBox *>(QStringLiteral("comDeimesion"));
    ASSERT_EQ(slices->count(), 2);
    EXPECT_EQ(slices->itemText(0), QStringLiteral("Low"));
    EXPECT_EQ(slices->itemText(1), QStringLiteral("High"));
    EXPECT_EQ(Headers(Table(dialog), Qt::Horizontal), (QStringList{"c0", "c1", "c2"}));
    EXPECT_EQ(Headers(Table(dialog), Qt::Vertical), (QStringList{"r0", "r1", "r2"}));
    EXPECT_EQ(CellTexts(dialog), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_TRUE(Button(dialog, "btnSum")->isHidden());
    EXPECT_FALSE(Button(dialog, "btnImport")->isHidden());

    slices->setCurrentIndex(1);
    // The chosen slice is kept in the item as well as in the combo box.
    EXPECT_EQ(item->curDimIndex, 1u);
    EXPECT_EQ(CellTexts(dialog), (QStringList{"9", "10", "11", "12", "13", "14", "15", "16", "17"}));

    // The open dialog follows every change of the item.
    values[9] = 99;
    SetValues(item, values);
    EXPECT_EQ(Cell(dialog, 0, 0)->text(), QStringLiteral("99"));

    MatrixEditDlg *plain = Open("Matrix.MAT_S.au8Plain");
    // Without titles of their own, rows and columns are numbered from 1 but the slice from 0.
    EXPECT_EQ(Headers(Table(plain), Qt::Horizontal), (QStringList{"1", "2"}));
    EXPECT_EQ(Headers(Table(plain), Qt::Vertical), (QStringList{"1", "2"}));
    QComboBox *plainSlices = plain->findChild<QComboBox *>(QStringLiteral("comDeimesion"));
    ASSERT_EQ(plainSlices->count(), 1);
    EXPECT_EQ(plainSlices->itemText(0), QStringLiteral("0"));
}

// A matrix of one row of nine elements (as the templates' colour matrices) opens with all its
// columns in view where the screen holds them, and within the screen.
TEST_F(MatrixEditTest, OpensWithEveryColumnInView)
{
    for (const QRect &screen : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 768), QRect(0, 0, 640, 480)}) {
        SCOPED_TRACE(screen.width());
        TbxRegItem *item = Item("Kinds.KIND_S.abFlags");
        // This dialog is made without a row or button, so the test itself does the binding,
        // placing and unbinding.
        MatrixEditDlg dialog;
        dialog.BindItem(item);
        ASSERT_TRUE(dialog.InitDialog());
        // Placed as the button places it, its frame fitted once shown.
        TbxFormFit::PlaceWindow(dialog, nullptr, screen);
        dialog.show();
        QApplication::processEvents();
        TbxFormFit::FitFrame(dialog, screen);
        QApplication::processEvents();
        QTableWidget *table = Table(&dialog);
        ASSERT_EQ(table->columnCount(), 9);
        EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
        const int matrixWidth = table->horizontalHeader()->length() + table->verticalHeader()->width();
        if (matrixWidth + dialog.width() - table->viewport()->width() <= screen.width()) {
            // length() adds up the widths of all columns, in view or not, so all nine are visible
            // when it does not exceed the viewport.
            EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
            EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        } else {
            // A screen too narrow for the matrix: as wide as the screen, the rest scrolls.
            EXPECT_EQ(dialog.frameGeometry().width(), screen.width());
        }
        // The item outlives the dialog, which is destroyed at the end of this pass, so the binding
        // is taken back first.
        item->UnbindWindow(dialog);
    }
}

TEST_F(MatrixEditTest, SummaryMarkersAddTheirColumnAndRow)
{
    struct SummaryCase {
        const char *path;
        bool sumColumn;
        bool ccmRow;
    };
    // The sum marker adds a column and the ccm marker a row, each on its own or both together.
    const SummaryCase cases[] = {
        {"Matrix.MAT_S.au8Sum", true, false},
        {"Matrix.MAT_S.au16Ccm", false, true},
        {"Matrix.MAT_S.au32Both", true, true},
        {"Matrix.MAT_S.au8Caps", false, false}, // markers in capitals are no markers
    };
    for (const SummaryCase &c : cases) {
        TbxRegItem *item = Item(c.path);
        MatrixEditDlg *dialog = Open(c.path);
        QTableWidget *table = Table(dialog);
        const int cols = int(item->GetColNum());
        const int rows = int(item->GetRowNum());
        const bool marked = c.sumColumn || c.ccmRow;
        EXPECT_EQ(Button(dialog, "btnSum")->isHidden(), !marked) << c.path;
        EXPECT_EQ(dialog->IsSummaryShown(), marked);
        if (marked) {
            EXPECT_EQ(Button(dialog, "btnSum")->text(), QStringLiteral("Hide Summary"));
        }
        EXPECT_EQ(table->columnCount(), cols + (c.sumColumn ? 1 : 0)) << c.path;
        EXPECT_EQ(table->rowCount(), rows + (c.ccmRow ? 1 : 0)) << c.path;
        if (c.sumColumn) {
            // The summary column comes after the elements, so its index is the item's column
            // count; the same goes for the summary row below.
            EXPECT_EQ(table->horizontalHeaderItem(cols)->text(), QStringLiteral("(SUM)"));
        }
        if (c.ccmRow) {
            EXPECT_EQ(table->verticalHeaderItem(rows)->text(), QStringLiteral("(CCM)"));
        }
        if (!marked)
            continue;
        // One button hides the summary column and row together and brings them back; its text
        // names what the next click does.
        Button(dialog, "btnSum")->click();
        EXPECT_EQ(Button(dialog, "btnSum")->text(), QStringLiteral("Show Summary"));
        EXPECT_EQ(table->columnCount(), cols);
        EXPECT_EQ(table->rowCount(), rows);
        Button(dialog, "btnSum")->click();
        EXPECT_EQ(table->columnCount(), cols + (c.sumColumn ? 1 : 0));
    }
}

TEST_F(MatrixEditTest, SumsReadSignAndMagnitudeOfTheElementsOwnSize)
{
    // Sums of rows in the (SUM) column, of columns in the (CCM) row.
    SetValues(Item("Matrix.MAT_S.au8Sum"), {0x85, 3, 10, 0x81});
    MatrixEditDlg *sum = Open("Matrix.MAT_S.au8Sum");
    EXPECT_EQ(CellTexts(sum), (QStringList{"133", "3", "[-2]", "10", "129", "[9]"}));

    // With two bytes 0x8005 is -5 and 0x8003 is -3, so the first column gives -5 - 3 + 2 = -6.
    SetValues(Item("Matrix.MAT_S.au16Ccm"), {0x8005, 3, 0, 0x8003, 1, 0, 2, 2, 0});
    MatrixEditDlg *ccm = Open("Matrix.MAT_S.au16Ccm");
    EXPECT_EQ(CellTexts(ccm), (QStringList{"32773", "3", "0", "32771", "1", "0", "2", "2", "0", "[-6]", "[6]", "[0]"}));

    // In four bytes 0x85 has no sign bit and counts as 133, so the second row gives 2 + 133 = 135.
    // The corner where both summaries meet stays empty.
    SetValues(Item("Matrix.MAT_S.au32Both"), {double(0x80000005u), 1, 2, 0x85});
    MatrixEditDlg *both = Open("Matrix.MAT_S.au32Both");
    EXPECT_EQ(CellTexts(both), (QStringList{"2147483653", "1", "[-4]", "2", "133", "[135]", "[-3]", "[134]", ""}));
    // The sums of the columns come first, then those of the rows.
    EXPECT_EQ(both->GetSums(), (std::vector<qint64>{-3, 134, -4, 135}));
}

TEST_F(MatrixEditTest, CellEditsAreClampedConvertedAndRecorded)
{
    TbxRegItem *item = Item("Matrix.MAT_S.au8Sum");
    MatrixEditDlg *dialog = Open("Matrix.MAT_S.au8Sum");
    DialogAnswers answers;

    // 300 does not fit the one byte element and is clamped to 255 before it is stored, and the
    // cell then shows the stored value.
    TypeAndReturn(Cell(dialog, 0, 1), QStringLiteral("300"));
    EXPECT_EQ(item->GetValue(1), 255.0);
    EXPECT_EQ(Cell(dialog, 0, 1)->text(), QStringLiteral("255"));
    EXPECT_EQ(Table(dialog)->item(0, 2)->text(), QStringLiteral("-127")) << "sums follow (0xFF: sign and 127)";

    TypeAndReturn(Cell(dialog, 1, 0), QStringLiteral("abc"));
    // Text that is no number leaves the element as it was and brings up one message.
    EXPECT_EQ(item->GetValue(2), 0.0);
    EXPECT_EQ(answers.Messages(), QStringList{"Error: Error occured when try to convert the input value.\n"});

    // Finishing without a change still records, and undo restores the state before each edit.
    const int records = ModifyRecorder::getInstance()->GetRecordCount();
    // Emits the signal directly, as leaving the cell without typing would.
    QMetaObject::invokeMethod(Cell(dialog, 0, 1), "editingFinished");
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), records + 1);
    TypeAndReturn(Cell(dialog, 1, 1), QStringLiteral("7"));
    // Only the last edit is taken back: element 3 loses its 7, while the 255 typed earlier in
    // element 1 stays.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(item->GetValue(3), 0.0);
    EXPECT_EQ(item->GetValue(1), 255.0);
    EXPECT_EQ(Cell(dialog, 1, 1)->text(), QStringLiteral("0"));

    // A real element shows rounded; finishing its cell without typing keeps it.
    TbxRegItem *pair = Item("Matrix.MAT_S.af32Pair");
    SetValues(pair, {-0.5, 2.25});
    MatrixEditDlg *pairDialog = Open("Matrix.MAT_S.af32Pair");
    EXPECT_EQ(Cell(pairDialog, 0, 1)->text(), QStringLiteral("2"));
    const int before = ModifyRecorder::getInstance()->GetPosition();
    // If the shown text were read back here, 2.25 would turn into 2.
    QMetaObject::invokeMethod(Cell(pairDialog, 0, 1), "editingFinished");
    EXPECT_EQ(pair->GetValue(1), 2.25);
    EXPECT_EQ(pair->GetValue(0), -0.5);
    EXPECT_EQ(ModifyRecorder::getInstance()->GetPosition(), before + 1);

    TbxRegItem *hex = Item("Matrix.MAT_S.au8Hex");
    MatrixEditDlg *hexDialog = Open("Matrix.MAT_S.au8Hex");
    EXPECT_EQ(Cell(hexDialog, 0, 3)->text(), QStringLiteral("0x0"));
    // The cell of a hexadecimal item takes the 0x prefix as input and shows the stored 16 the same
    // way again.
    TypeAndReturn(Cell(hexDialog, 0, 2), QStringLiteral("0x10"));
    EXPECT_EQ(hex->GetValue(2), 16.0);
    EXPECT_EQ(Cell(hexDialog, 0, 2)->text(), QStringLiteral("0x10"));
}

TEST_F(MatrixEditTest, ReadOnlyMatricesOnlyShowTheirValues)
{
    TbxRegItem *item = Item("Matrix.MAT_S.au8View");
    SetValues(item, {1, 2, 3, 4});
    // This row is a local, so it goes at the end of the test body, ahead of TearDown.
    auto row = Row(item);
    auto *button = qobject_cast<MatrixEditButton *>(row->GetEditor());
    QPushButton *push = button->findChild<QPushButton *>(QStringLiteral("pushButton"));
    EXPECT_EQ(push->text(), QStringLiteral("View this Matrix"));
    push->click();
    MatrixEditDlg *dialog = button->GetDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("View Matrix - [au8View]"));
    EXPECT_TRUE(Button(dialog, "btnImport")->isHidden());
    EXPECT_FALSE(Button(dialog, "btnExport")->isHidden());
    QLineEdit *cell = Cell(dialog, 0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isReadOnly());
    // Read-only stops the user's typing but not setText(), so the cell can hold a 9 that the
    // dialog has to ignore when the edit finishes.
    cell->setText(QStringLiteral("9"));
    QMetaObject::invokeMethod(cell, "editingFinished");
    EXPECT_EQ(item->GetValue(0), 1.0);
    // The count of zero also shows that publishing values leaves no undo step.
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 0);

    auto writable = Row(Item("Matrix.MAT_S.au8Plain"));
    EXPECT_EQ(writable->GetEditor()->findChild<QPushButton *>(QStringLiteral("pushButton"))->text(),
              QStringLiteral("Edit this Matrix"));
}

TEST_F(MatrixEditTest, ExportThenImportRoundTripsAndAWrongCountIsRefused)
{
    TbxRegItem *item = Item("Matrix.MAT_S.af32Pair");
    SetValues(item, {-0.5, -0.0});
    MatrixEditDlg *dialog = Open("Matrix.MAT_S.af32Pair");
    DialogAnswers answers;
    answers.file = dir.filePath(QStringLiteral("pair.txt"));
    Button(dialog, "btnExport")->click();
    QFile exported(answers.file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // Elements are written with six decimals and a comma between them, and negative zero loses its
    // sign.
    EXPECT_EQ(exported.readAll(), QByteArray("-0.500000,0.000000"));
    EXPECT_EQ(answers.Messages(), QStringList{"Success: The data of this matrix is exported successfully."});

    struct ImportCase {
        const char *text;
        bool accepted;
        double first;
        double second;
    };
    // The order matters, as each refused case expects the values of the last accepted one. The
    // second case reads back the exported text, and the refused ones after it must leave -0.5 and
    // 0 in place. The last one sets 8 and 9, which the checks further down start from. Blanks and
    // line breaks around numbers are accepted, and so is hexadecimal; a wrong count, text, nan and
    // infinity are not.
    const ImportCase cases[] = {
        {"1.25,\r\n -2\t", true, 1.25, -2},
        {"-0.500000,0.000000", true, -0.5, 0},
        {" 3 , 4 , 5 ", false, -0.5, 0},
        {"6", false, -0.5, 0},
        {"7,x", false, -0.5, 0},
        {"nan,1", false, -0.5, 0},
        {"1,-inf", false, -0.5, 0},
        {"0x8,\n9", true, 8, 9},
    };
    for (const ImportCase &c : cases) {
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closing writes out QFile's buffer, so the import finds the whole text.
        file.close();
        answers.file = path;
        // Messages pile up over the cases, so each one is judged by how many it adds: none if
        // accepted, one if refused.
        const int shown = answers.Messages().size();
        Button(dialog, "btnImport")->click();
        EXPECT_EQ(item->GetValue(0), c.first) << c.text;
        EXPECT_EQ(item->GetValue(1), c.second) << c.text;
        if (c.accepted) {
            EXPECT_EQ(answers.Messages().size(), shown) << c.text;
            // Cells show no decimals, so 1.25 appears as 1 although the item keeps the full value.
            EXPECT_EQ(Cell(dialog, 0, 0)->text(), QString::asprintf("%.0f", c.first));
        } else {
            ASSERT_EQ(answers.Messages().size(), shown + 1) << c.text;
            EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: The file format does not match!\nFile: ") + path);
        }
    }

    // A large file stops with the format message, as it holds more than a file of the item can;
    // a device that never ends is no file to load from.
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize() sets the length without the test having to write 150 MiB of data.
        ASSERT_TRUE(file.resize(150 * 1024 * 1024));
    }
    const QString endless = dir.filePath(QStringLiteral("endless.txt"));
    // Reading from this device never reaches an end, so the import has to refuse it by its kind
    // and not by the amount read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    for (const QString &path : {large, endless}) {
        answers.file = path;
        const int shown = answers.Messages().size();
        Button(dialog, "btnImport")->click();
        ASSERT_EQ(answers.Messages().size(), shown + 1) << path.toStdString();
        // The message names the file once, in why it is none to read.
        const QString shownText = answers.Messages().last();
        EXPECT_TRUE(shownText.startsWith(path == large ? QStringLiteral("Error: The file format does not match!\n")
                                                       : QStringLiteral("Error: Cannot load matrix data from the selected file!\n")))
            << qPrintable(shownText);
        EXPECT_TRUE(shownText.contains(path == large ? QStringLiteral("!\n%1 is larger than ").arg(path)
                                                     : QStringLiteral("!\n%1 is not a regular file").arg(path)))
            << qPrintable(shownText);
        EXPECT_EQ(shownText.count(path), 1) << qPrintable(shownText);
        // Both refusals leave the 8 of the last accepted import untouched.
        EXPECT_EQ(item->GetValue(0), 8.0) << path.toStdString();
    }

    // An import is one undo step back to the values before it.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(item->GetValue(0), -0.5);
    EXPECT_EQ(item->GetValue(1), 0.0);

    // A cancelled dialog does nothing.
    answers.file.clear();
    Button(dialog, "btnImport")->click();
    Button(dialog, "btnExport")->click();
    EXPECT_EQ(item->GetValue(0), -0.5);
}

} // namespace
