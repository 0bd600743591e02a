// The program's imports of a user's text files: the curve text of the curve pages, the
// palettes of the CAC page and the matrix text of the matrix dialog.

#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"

#include "curves/TbxCurveText.h"
#include "paramviews/TbxPalettesManager.h"
#include "regview/MatrixEditDlg.h"

#include "core_table.h"
#include "model/TbxRegItem.h"

#include <array>
#include <vector>

namespace {

using sweep::readers::Boxes;

// A palette file: its numbers, the first one value and the others (7 i) mod 256.
std::string PaletteText(long long numbers, long long first)
{
    // The row looks for the name "warm" again after the load, so the two must change together.
    std::string text = "[version]\nname=warm\n[palette]\n";
    // A line ends after 12 numbers, which is four entries of three. Number 3 is 21 and number 37
    // is 259 mod 256 = 3, so the numbers after the first stay within 0 to 255 whatever first is. A
    // count of 0 leaves the headings alone.
    for (long long i = 0; i < numbers; ++i)
        text += std::to_string(i == 0 ? first : (i * 7) % 256) + ((i + 1) % 12 == 0 ? ",\n" : ", ");
    return text;
}

// The curve values 0, 100, 200, ...
std::string CurveText(long long count)
{
    return sweep::readers::core::ValueText(count, [](long long i) { return i * 100; });
}

// The matrix elements 1, 2, 3, ...
std::string MatrixText(long long count)
{
    return sweep::readers::core::ValueText(count, [](long long i) { return i + 1; });
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxCurveText::ImportCurveText")
{
    row.reads = {"app/curves/TbxCurveText.cpp"};
    // Four values are the default of "values" below, so the declared file is the valid one.
    row.textFile("curve", "curve.txt", CurveText(4)).field({"file"}).bound(TbxCurveText::MAX_FILE_BYTES);
    sweep::readers::core::AddValueCount(row, 4, {"count", "empty"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        sweep::readers::WriteWhenValid(a, "curve", CurveText(a.whole("values")));
        DialogAnswers answers;
        answers.file = QString::fromStdString(a.text("curve"));
        // The -7 marks what the caller already had in the vector. A refusal must leave it alone,
        // and a successful import adds its values behind it.
        std::vector<double> out{-7};
        // The raw bytes of the doubles are compared, so even a change too small to print would
        // show.
        c.outputState([&out] { return std::string(reinterpret_cast<const char *>(out.data()), out.size() * sizeof(double)); },
                      "the values read");
        if (!TbxCurveText::ImportCurveText(4, 4095, out))
            return c.refused(Boxes(answers));
        // The text "0,100,200,300" gives out = {-7, 0, 100, 200, 300}: index 2 holds the second
        // value and index 4 the last.
        c.expect(out.size() == 5 && out[2] == 100 && out[4] == 300, "four values read");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxPalettesManager::LoadPaletteFile")
{
    row.reads = {"app/paramviews/TbxPalettesManager.cpp"};
    row.textFile("palette", "warm.pal", PaletteText(TbxPalettesManager::NUMBERS, 21))
        .field({"file"})
        .bound(TbxPalettesManager::MAX_FILE_BYTES);
    // A palette holds 256 entries of three numbers, each limited into 0 .. 255.
    row.whole("numbers", sweep::Kind::Count, TbxPalettesManager::NUMBERS)
        .domain(TbxPalettesManager::NUMBERS, TbxPalettesManager::NUMBERS)
        .field({"count", "format error"}) // fewer than three numbers make no palette head
        .without({"INT_MAX", "UINT_MAX"}, "a palette of 2^31 numbers is more than the palette file's bound of 1 MiB "
                                          "holds, which the file's own 'beyond the read bound' refuses");
    row.whole("value", sweep::Kind::Whole, 21).domain(0, 255).limited().field({"palette value"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        sweep::readers::WriteWhenValid(a, "palette", PaletteText(a.whole("numbers"), a.whole("value")));
        TbxPalettesManager &manager = TbxPalettesManager::GetInstance();
        // The manager is a single instance shared by the calls and may hold palettes from earlier
        // ones, so it is the count before and after that matters, not a fixed number.
        c.outputState([&manager] { return std::to_string(manager.GetCount()); }, "the palettes loaded");
        QString error;
        if (!manager.LoadPaletteFile(QString::fromStdString(a.text("palette")), error))
            return c.refused(error.toStdString());
        c.note(sweep::readers::DrainedLog());
        // A palette just loaded is expected at the end of the list.
        const TbxPalette *palette = manager.GetPalette(manager.GetCount() - 1);
        c.expect(palette && palette->name == QStringLiteral("warm"), "the palette read");
        // The expectation above does not guard the dereferences below, so a null palette leaves
        // here.
        if (!palette)
            return c.accepted();
        // The first number of the file is the one the row varies: 300 has to arrive as 255.
        c.used("value", palette->entries[0][0]);
        // Entry 1 is numbers 3, 4 and 5 of the text, 7 times each: 21, 28 and 35. They do not
        // depend on "value".
        c.expect(palette->entries[1] == std::array<int, 3>{21, 28, 35}, "entry 1 as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "MatrixEditDlg::OnBnClickedButtonMatrixImport")
{
    row.reads = {"app/regview/MatrixEditDlg.cpp"};
    // The bound of the item's text: 4096 bytes and 64 a element.
    row.textFile("matrix", "matrix.txt", MatrixText(4)).field({"file"}).bound(4096 + 64 * 4);
    // The item's four elements; a text of another count does not match its format.
    sweep::readers::core::AddValueCount(row, 4, {"format"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        sweep::readers::WriteWhenValid(a, "matrix", MatrixText(a.whole("values")));
        // The default TableValues give auGrid a COUNT of 4, the same four that AddValueCount
        // expects above. The table has to be open before Item can find anything in it.
        if (!sweep::readers::core::OpenTable({}, "open.xml"))
            return c.refused(sweep::readers::core::LastError());
        TbxRegItem *item = sweep::readers::core::Item("auGrid");
        MatrixEditDlg dialog;
        // The item is bound before InitDialog, so the dialog is set up with its matrix known.
        dialog.BindItem(item);
        dialog.InitDialog();
        DialogAnswers answers;
        answers.file = QString::fromStdString(a.text("matrix"));
        c.outputState(sweep::readers::core::ItemValues, "the table's values");
        dialog.OnBnClickedButtonMatrixImport();
        // Here any box counts as a refusal, since a successful import is expected to show none.
        if (!answers.Messages().isEmpty())
            return c.refused(Boxes(answers));
        // The elements count from 1, so index 1 holds 2 and index 3 holds 4. The table was opened
        // without saved values, so these come from the imported text.
        c.expect(item->GetValue(1) == 2 && item->GetValue(3) == 4, "the matrix as written");
        return c.accepted();
    };
}
