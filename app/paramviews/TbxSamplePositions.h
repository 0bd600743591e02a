#pragma once

#include <QString>

// The 201 x positions, in descending order, at which the tone curves are sampled. The row
// depends on the chip: row 1 for the chips with the finer upper range, row 0 (2^L / 65535 on
// a falling L from 16 to 0) for every other chip and when no table is loaded.
class TbxSamplePositions
{
public:
    static constexpr int COUNT = 201;

    // 1 for "KV530", "CHIP3", "CHIP4", "CHIP5", "CHIP7" and "CHIP14" (exactly); else 0.
    static int ChipRow(const QString &chip);
    // The row of the loaded table's chip.
    static int CurrentChipRow();
    // COUNT positions of row 0 or 1 (any other row reads as 0).
    static const double *Row(int row);

    // log2(65536 v) / 16 for |v| >= 1e-6, else v / 16: 1/65536 maps to 0 and 1 to 1.
    static double LogScale(double v);
    // 2^(16 w) / 65536.
    static double InverseLogScale(double w);
};
