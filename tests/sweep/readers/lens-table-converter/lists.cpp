// The lens table converter's imports: a text file of one list of numbers separated by commas (the
// lens angles, strictly increasing, or the mapping table), which fills its field of the window.

#include "sweep.h"

#include "reader_kit.h"

#include "convert/TbxLMFConvertManager.h"
#include "window/TbxLMFConvertDlg.h"

#include "DialogAnswers.h"
#include "util/TbxBoundedRead.h"

#include <QTextEdit>

#include <cstdio>
#include <fstream>

namespace {

using TbxLmf::TbxLMFConvertDlg;
using TbxLmf::TbxLMFConvertManager;

const char kAnyList[] = "a lens list of any finite values: the conversion's curve check refuses a list that gives no curve";

// Eleven values from 0 to last in even steps, on one line.
std::string List(double last)
{
    std::string text;
    char number[64];
    for (int i = 0; i <= 10; ++i) {
        std::snprintf(number, sizeof number, "%.17g", i == 10 ? last : last / 10 * i);
        text += (i ? "," : "") + std::string(number);
    }
    return text + "\n";
}

// Imports the list file of the row through the window's import, as the Import button does.
sweep::Outcome Import(const sweep::Args &a, sweep::Call &c, const std::string &value, bool angles)
{
    sweep::readers::Application();
    const sweep::Value &file = a["list"];
    if (file.label == "valid" && file.form == sweep::FileForm::Written)
        std::ofstream(file.text, std::ios::trunc) << List(a.real(value));
    TbxLMFConvertDlg window;
    c.expect(window.Init(), "the window's manager is ready");
    QTextEdit *field = angles ? window.edAngle : window.edDist;
    field->setPlainText(QStringLiteral("1,2,3\n"));
    TbxLMFConvertManager *manager = TbxLMFConvertManager::GetInstance();
    c.outputState([field, manager] {
        return field->toPlainText().toStdString() + " " + std::to_string(manager->AngleCount()) + " " +
               std::to_string(manager->MappingCount());
    }, "the list's field and the manager's lists");
    DialogAnswers answers;
    answers.File(QString::fromStdString(file.text));
    const int shown = answers.Messages().size();
    if (angles)
        window.OnClickAngleImport();
    else
        window.OnClickDistortionImport();
    if (answers.Messages().size() > shown)
        return c.refused(answers.Messages().last().toStdString());
    c.expect((angles ? manager->AngleCount() : manager->MappingCount()) >= 1, "the list read");
    c.expect(field->toPlainText() != QStringLiteral("1,2,3\n"), "the field holds the file's list");
    return c.accepted();
}

sweep::Param &ListRow(sweep::Row &row, const std::string &fileName, const std::string &field, const std::string &value,
                      double last)
{
    row.reads = {"plugins/lens-table-converter/window/TbxLMFConvertDlg.cpp"};
    row.textFile("list", fileName, List(last)).field({fileName, "Open file"}).bound(TbxBoundedRead::TEXT_FILE_BYTES);
    return row.real(value, sweep::Kind::Real, last).field({field});
}

} // namespace

SWEEP_ROW(ReadersLensTableConverter, "TbxLmf::TbxLMFConvertDlg::OnClickAngleImport")
{
    // The angles of a lens lie within a turn; the list's ten others, evenly up to the last, rise with it.
    ListRow(row, "angles.txt", "Lens Angle Data", "last angle", 90)
        .domain(0, 360)
        .without({"low bound"}, "a last angle of 0 makes every angle of the row's list 0: no list that rises");
    row.call = [](const sweep::Args &a, sweep::Call &c) { return Import(a, c, "last angle", true); };
}

SWEEP_ROW(ReadersLensTableConverter, "TbxLmf::TbxLMFConvertDlg::OnClickDistortionImport")
{
    ListRow(row, "mapping.txt", "Lens Mapping Table", "last height", 0.25).anyValue(kAnyList);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return Import(a, c, "last height", false); };
}
