// The program's imports of a user's text files: the curve text of the curve pages.

#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"

#include "curves/TbxCurveText.h"

#include <vector>

namespace {

constexpr long long kTextBound = 64 * 1024 * 1024;

// The message boxes shown, joined.
std::string Boxes(const DialogAnswers &answers)
{
    return answers.Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxCurveText::ImportCurveText")
{
    row.reads = {"app/curves/TbxCurveText.cpp"};
    row.textFile("curve", "curve.txt", "0, 100, 200, 300\n").field({"file"}).bound(kTextBound);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        DialogAnswers answers;
        answers.file = QString::fromStdString(a.text("curve"));
        std::vector<double> out{-7};
        c.outputState([&out] { return std::to_string(out.size()); }, "the values read");
        if (!TbxCurveText::ImportCurveText(4, 4095, out))
            return c.refused(Boxes(answers));
        c.expect(out.size() == 5 && out[2] == 100 && out[4] == 300, "four values read");
        return c.accepted();
    };
}
