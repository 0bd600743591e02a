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

std::string DrainedLog()
{
    return DrainLog().join(QString()).toStdString();
}

} // namespace sweep::readers::calib
