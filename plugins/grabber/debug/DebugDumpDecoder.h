#pragma once

#include <QString>

namespace TbxGrab {

// The decoders of the board's debug dumps: each reads a dump file (a fixed part followed by
// frame records of one size) and writes it as a text file. A failure is shown in an "ERROR"
// box and reported by the result (false); the input file is never changed, and an output file
// is only put in place when all of its text was written. GUI thread (the boxes are modal).
bool DecodeBlcDebug(const QString &inputPath, const QString &outputPath);
bool DecodeAeDebug(const QString &inputPath, const QString &outputPath);
// 1024 zones a record.
bool DecodeAwbDebug(const QString &inputPath, const QString &outputPath);
// 4096 zones a record.
bool DecodeAwbDebugLarge(const QString &inputPath, const QString &outputPath);
// 384 blocks a record; chip decides the accepted grid.
bool DecodeDehazeDebug(const QString &inputPath, const QString &outputPath);
// 384 blocks a record on "CHIP14", 1024 on other chips.
bool DecodeDehazeDebugByChip(const QString &inputPath, const QString &outputPath);

// The two dehaze decoders for a given chip code name (the entry points above use the loaded
// table's).
bool DecodeDehazeDebugForChip(const QString &inputPath, const QString &outputPath, const QString &chip);
bool DecodeDehazeDebugByChipForChip(const QString &inputPath, const QString &outputPath, const QString &chip);

} // namespace TbxGrab
