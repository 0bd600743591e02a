#include "calib_kit.h"

#include "reader_kit.h"

#include "startup/TbxCalibStartup.h"

#include "TestLog.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace sweep::readers::calib {

void Plugin()
{
    Application();
    static TbxCalibStartup objects;
}

void WriteWhenValid(const Args &a, const std::string &name, const std::string &text)
{
    const Value &file = a[name];
    if (file.label == "valid" && file.form == FileForm::Written)
        WriteFile(file.text, text);
}

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Number(double value)
{
    char buffer[64];
    if (std::isfinite(value) && std::fabs(value) < 1e18 && value == std::floor(value))
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string GammaText(long long last)
{
    std::string text;
    for (int i = 0; i < 1024; ++i)
        text += std::to_string(i * 4) + ",";
    return text + Number(double(last)) + "\n";
}

void AddGammaParams(Row &row)
{
    row.textFile("gamma", "gamma.txt", GammaText(4100)).field({"gamma", "text file"}).bound(kTextBound);
    // Integers of any scale: the curve is each value over the last, which may not fall below the one before.
    row.whole("last", Kind::Whole, 4100).field({"gamma"}).domain(4092, 9223372036854775807.0);
}

std::string DrainedLog()
{
    return DrainLog().join(QString()).toStdString();
}

} // namespace sweep::readers::calib
