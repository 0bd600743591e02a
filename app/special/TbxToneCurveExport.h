#pragma once

#include <QString>

#include <functional>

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
    // Writes text as a whole; on failure the critical box "ERROR" with failureText.
    static bool WriteFile(const QString &path, const QString &text, const QString &failureText);
};
