#pragma once

#include <QString>

#include <vector>

// The colour matrix page's gamma curves: the three built-in encodings sampled at the 1025
// inputs i / 1024, and the reader of a user's gamma data file (1025 numbers, all integers
// (decimal or "0x" hexadecimal) or all fractions, never falling).
namespace CCMGammaTables {

enum Builtin { Srgb, Rec709, Bt2020 };
const std::vector<double> &Table(Builtin which);

struct Import
{
    bool ok = false;
    std::vector<double> table; // 1025 values 0..1 when ok
    // When refused with a message: its title ("Error" or "ERROR") and text; empty for a
    // silent refusal (no file chosen, a fraction curve that does not end in 1.0).
    QString title;
    QString text;
};

// Reads a gamma data file (opened read-only).
Import ReadFile(const QString &path);
// The same on the file's lines.
Import Parse(const QStringList &lines);

} // namespace CCMGammaTables
