#pragma once

#include <QString>

#include <functional>
#include <vector>

class TbxRegItem;

// How the tone curve views export: the save type is asked (Float only where allowed), the
// user picks a file under a proposed "<prefix>_<type>_<time>.txt" name, and the writer's
// success is confirmed with "Save Success!".
class TbxToneCurveExport
{
public:
    // Writes the text of the save type (0 Float, 1 DEC, 2 HEX) to path; false after it showed
    // its own message.
    using Writer = std::function<bool(const QString &path, int saveType)>;

    static void Run(const QString &prefix, bool floatAllowed, const Writer &writer);
    // q = value + 0.5 truncated for a value above 0, else 0 (also for a value that is not a number).
    static long long WholeNumber(double value);
    // printf formats of one value: Float takes value / scale, DEC and HEX the WholeNumber.
    struct ValueFormats
    {
        const char *floatFormat;
        const char *decFormat;
        const char *hexFormat;
    };
    // The values of the save type in the shared line layout.
    static QString FormatValues(const std::vector<double> &values, double scale, int saveType,
                                const ValueFormats &formats);
    // Every element of the item, in order.
    static std::vector<double> ItemValues(const TbxRegItem &item);
    // Applies an undo or redo record when it is one of own's and writes it with auto-write on;
    // false for other items and null records.
    static bool ApplyRecord(TbxRegItem *own, TbxRegItem &item, const double *value);
    // Writes text as a whole; on failure the critical box "ERROR" with failureText.
    static bool WriteFile(const QString &path, const QString &text, const QString &failureText);
};
