// Reading a 262144-sample ".3dl" cube as the colour LUT page does and converting it into the
// 17-node LUT, against a plain std::from_chars parse of the same text. Run by hand: the
// ratio of the two times is the figure.

#include "clut/ClutCubeConverter.h"
#include "clut/ClutDataFiles.h"
#include "clut/ClutGammaTable.h"

#include "toolkit/GammaUtils.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTextStream>

#include <charconv>
#include <string>
#include <vector>

namespace {

const std::string &CubeText()
{
    // Built on the first call and kept, so both benchmarks and the check read the same text and
    // the timed loops do not pay for making it.
    static const std::string text = [] {
        std::string t = "# 3D LUT\n0 65 130 195\n";
        // The last index varies fastest, giving 64 x 64 x 64 = 262144 rows of three numbers.
        for (int r = 0; r < 64; ++r)
            for (int g = 0; g < 64; ++g)
                for (int b = 0; b < 64; ++b)
                    t += std::to_string(ClutCubeConverter::CellLevel(r)) + ' '
                         + std::to_string(ClutCubeConverter::CellLevel(g)) + ' '
                         + std::to_string(ClutCubeConverter::CellLevel(b)) + '\n';
        return t;
    }();
    return text;
}

void BM_ReadAndConvert(benchmark::State &state)
{
    const QString text = QString::fromStdString(CubeText());
    const double *curve = ClutGammaPresets::SrgbTable().values;
    // The inverse table is filled once before the loop, so the time covers only reading and
    // converting.
    std::vector<double> inverse(ClutGammaTable::Size + 1);
    TUNEBENCH::ClutCalGamma(curve, inverse.data());
    clut_calibrate_17v1 lut{};
    for (auto _ : state) {
        // Each run needs a fresh stream to start at the top of the text. The QString copy shares
        // its characters until one side is written, so it adds little to the time.
        QString copy = text;
        QTextStream stream(&copy);
        std::vector<qint16> samples;
        QString error;
        if (!ClutDataFiles::ReadCube(stream, QStringLiteral("bench.3dl"), samples, error))
            state.SkipWithError("cube not read");
        ClutCubeConverter::Convert(samples.data(), curve, inverse.data(), lut);
        benchmark::DoNotOptimize(lut);
    }
}

std::vector<qint16> FromCharsSamples(const std::string &text)
{
    std::vector<qint16> samples;
    // Reserving the full count keeps regrowth of the vector out of the measured parse.
    samples.reserve(size_t(ClutCubeConverter::CubeValues));
    // Skips the header by searching for the first sample row, which must read 0 0 0. The header's
    // own leading 0 is followed by 65, so it does not match.
    const char *p = text.data() + text.find("0 0 0");
    const char *end = text.data() + text.size();
    while (p < end && samples.size() < size_t(ClutCubeConverter::CubeValues)) {
        short value = 0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec == std::errc())
            samples.push_back(value);
        p = result.ptr;
        // from_chars does not skip leading whitespace, so the separators must be stepped over
        // before the next number.
        while (p < end && (*p == ' ' || *p == '\n'))
            ++p;
    }
    return samples;
}

void BM_FromCharsParse(benchmark::State &state)
{
    const std::string &text = CubeText();
    for (auto _ : state)
        benchmark::DoNotOptimize(FromCharsSamples(text));
}

// The page's reading of the cube against the plain parse.
bool CheckSamples()
{
    QString text = QString::fromStdString(CubeText());
    QTextStream stream(&text);
    std::vector<qint16> samples;
    QString error;
    const std::vector<qint16> plain = FromCharsSamples(CubeText());
    // The sizes are compared first because the comparison below takes a single count for both
    // arrays.
    if (!ClutDataFiles::ReadCube(stream, QStringLiteral("bench.3dl"), samples, error) || samples.size() != plain.size()) {
        std::printf("check cube samples: the page's reader gave %zu samples of %zu (%s)\n", samples.size(), plain.size(),
                    qPrintable(error));
        return false;
    }
    // The limit of 0 demands identical samples, so the two timings are compared only as readings
    // of the same data.
    return BenchCheck("cube samples against std::from_chars", LargestDifference(samples.data(), plain.data(), plain.size()), 0);
}

} // namespace

// Registration names each benchmark after its function; the pair in main refers to those names as
// strings, so renaming a function means changing them too.
BENCHMARK(BM_ReadAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsParse)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"cube file read and convert", "BM_ReadAndConvert", "from_chars parse", "BM_FromCharsParse"},
    }, {}, CheckSamples);
}
