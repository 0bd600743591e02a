// The noise calibration's header texts the noise page reads: the K-curve header (the count of
// its ISO rows and the rows) and the calibration header of the noise coefficients.

#include "calib_kit.h"

#include "sensor/NRCalibManager.h"

#include <algorithm>
#include <cstdio>

using namespace sweep::readers::calib;

namespace {

// Serves as the parameter's name, as a word looked for in refusals and as the label of the checks.
// KCurveText spells the same macro name out in its text, so the two must change together.
const char kCount[] = "NR_CALIB_CARVE_NUM_XXX";
// The table rows the call writes at most: more than the reader takes (16), far fewer than a
// count of INT_MAX would make.
constexpr long long kMostRows = 20;

// The largest double has 309 digits before the point; with a sign, the point, six decimals and the
// closing null that is 318 characters, so 400 hold any value.
std::string Fixed(double value)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// A K-curve header declaring count rows and holding rows rows, the first of ISO firstIso.
std::string KCurveText(const std::string &count, long long rows, double firstIso)
{
    // The declared count is a text of its own, apart from rows, so that a header can declare more
    // or fewer rows than it holds.
    std::string text = "#ifndef __ALG_NR_K_CURVE_INFO_XXX_H__\n#define __ALG_NR_K_CURVE_INFO_XXX_H__\n\n"
                       "#define NR_CALIB_CARVE_NUM_XXX " + count + "\n\n"
                       "float coef_calib[NR_CALIB_CARVE_NUM_XXX][3] = \n{\n";
    // With firstIso 100 and three rows this writes 100/0.5/1, 200/1.5/2 and 300/2.5/3. Only the
    // first ISO can be chosen; the later ones are 100 * (i + 1). Zero or fewer rows leave the
    // table empty.
    for (long long i = 0; i < std::min(rows, kMostRows); ++i)
        text += "    {" + Fixed(i == 0 ? firstIso : 100.0 * double(i + 1)) + "f, " + Fixed(0.5 + double(i)) + "f, " +
                Fixed(1.0 + double(i)) + "f}, \n";
    return text + "};\n\n#endif // __ALG_NR_K_CURVE_INFO_XXX_H__\n";
}

std::string Curve()
{
    const NRCalibCurve &curve = NRCalibManager::GetInstance()->GetCurve();
    const nr_calibration_convin &in = NRCalibManager::GetInstance()->GetConvertInput();
    std::string dump = std::to_string(curve.count) + " " + std::to_string(in.iso_num) + ":";
    // The count is printed as it stands above, but clamped here so that a bad count cannot read
    // past the arrays.
    for (int i = 0; i < std::clamp(curve.count, 0, NRCalibCurve::Capacity); ++i)
        dump += " " + std::to_string(curve.iso[i]) + "/" + Number(curve.k[i]) + "/" + Number(curve.b[i]);
    // All slots of the conversion input are dumped, not just the first iso_num, so a value changed
    // beyond the count shows too.
    for (int i = 0; i < NR_MAX_ISO; ++i)
        dump += " " + std::to_string(in.iso_value[i]) + "/" + Number(in.kb[i].kb[0].k);
    return dump;
}

// Loads a curve of two rows, the state a refusal must leave.
void HoldCurve()
{
    // The held rows have ISO 50 and 200, unlike the tested header's three from ISO 100, so a
    // refused read that has already replaced part of the curve is visible.
    WriteBytes("held.h", QByteArray::fromStdString(KCurveText("2", 2, 50)));
    NRCalibManager::GetInstance()->ReadKCurveHeader(QStringLiteral("held.h"));
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "NRCalibManager::ReadKCurveHeader")
{
    row.reads = {"plugins/TbxIspCalibration/sensor/NRCalibHeaders.cpp"};
    row.textFile("kcurve", "kcurve.h", KCurveText("3", 3, 100)).field({"file", kCount, "coef_calib"}).bound(kTextBound);
    row.whole(kCount, sweep::Kind::Count, 3).field({kCount}).domain(1, NR_MAX_ISO).limited();
    row.whole("rows", sweep::Kind::Count, 3).field({kCount}).domain(1, NR_MAX_ISO);
    row.real("ISO", sweep::Kind::Real, 100).field({"coef_calib[0][0]", kCount}).domain(1, 2147483520)
        .without({"below low bound", "above high bound"},
                 "a float written with 6 decimals: the next double beyond a bound is the bound again in the file");
    // The count and the rows are separate parameters, but they describe a valid header only when
    // they are equal; this ties them together.
    row.group("the count and the table's rows", {kCount, "rows"}, [](const sweep::Args &a) {
        return a.whole(kCount) == a.whole("rows");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        NRCalibManager *nr = NRCalibManager::GetInstance();
        // The held curve must be loaded before the state is recorded below, and the log is drained
        // after it so that its lines stay out of the note.
        HoldCurve();
        WriteWhenValid(a, "kcurve", KCurveText(std::to_string(a.whole(kCount)), a.whole("rows"), a.real("ISO")));
        DrainedLog();
        c.outputState(Curve, "the K curve and the conversion input");
        if (!nr->ReadKCurveHeader(QString::fromStdString(a.text("kcurve"))))
            return c.refused(nr->GetLastError().toStdString());
        c.note(DrainedLog());
        const NRCalibCurve &curve = nr->GetCurve();
        c.within(curve.count, 1, NR_MAX_ISO, kCount);
        c.used(kCount, curve.count);
        // The reader fills two objects from one file, the curve and the conversion input, and
        // their counts must agree.
        c.expect(nr->GetConvertInput().iso_num == curve.count, "the conversion input's count is the curve's");
        // Clamped although the count was checked above, so that a count out of range cannot index
        // past the array.
        for (int i = 0; i < std::clamp(curve.count, 0, NR_MAX_ISO); ++i) {
            c.within(curve.iso[i], 1, 2147483520, "ISO");
            // Equal neighbours are accepted. The first row has none before it, so i == 0 is let
            // through before iso[i - 1] is read.
            c.expect(i == 0 || curve.iso[i - 1] <= curve.iso[i], "ISO rows in ascending order");
        }
        // These values hold only for the declared header: k of the third row is 0.5 + 2 = 2.5,
        // which a float stores exactly.
        if (a[kCount].label == "valid" && a["ISO"].label == "valid" && a["kcurve"].label == "valid")
            c.expect(curve.count == 3 && curve.iso[0] == 100 && curve.iso[2] == 300 && curve.k[2] == 2.5f,
                     "the three rows of ISO 100, 200 and 300");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "NRCalibManager::ReadNrDataFile")
{
    row.reads = {"plugins/TbxIspCalibration/sensor/NRCalibHeaders.cpp"};
    double coef[NR_COEF_NUM] = {};
    // Gives each coefficient its own value, 0.125, 0.25, 0.375 and so on; multiples of an eighth
    // are exact in binary.
    for (int i = 0; i < NR_COEF_NUM; ++i)
        coef[i] = 0.125 * (i + 1);
    // From its "static" line: the lines before it are not read, so that the numbers the sweep
    // changes are the coefficients.
    const QByteArray header = NRCalibManager::CalibHeaderText(coef).replace("\r\n", "\n");
    row.textFile("calib", "calib.h", header.mid(header.indexOf("static")).toStdString())
        .field({"NR", "file"}).bound(kTextBound);
    // The call writes no file of its own, as no other parameter goes into the text.
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        NRCalibManager *nr = NRCalibManager::GetInstance();
        // The profile is fetched inside the lambda, so each run reads its present values. The
        // three ISO fields are dumped with the coefficients, so a change to either shows.
        c.outputState([nr] {
            const noise_profile &p = nr->GetNoiseProfile();
            std::string dump = std::to_string(p.no_max_iso) + " " + std::to_string(p.upper_iso) + " " +
                               std::to_string(p.dcg_iso);
            for (float value : p.coef)
                dump += " " + Number(value);
            return dump;
        }, "the noise profile");
        if (!nr->ReadNrDataFile(QString::fromStdString(a.text("calib"))))
            return c.refused(nr->GetLastError().toStdString());
        // A true return is not enough: the manager must also report its data as loaded.
        c.expect(nr->IsNrDataLoaded(), "the data loaded");
        c.finite(nr->GetNoiseProfile().coef, 10, "the noise coefficients");
        return c.accepted();
    };
}
