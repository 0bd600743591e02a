#pragma once

#include <QString>

class BoardEmulator;

// A board's firmware values: the emulated board holds a table's values before any write, each
// structure's byte image at its write (and read) address and each register of a register group
// at its own, as the program's writes would put them there.
namespace EmulatorTableDefaults {

// The values of the table the table manager holds; the number of register groups held.
int Hold(BoardEmulator &board);
// Loads the table file into the table manager (the emulator program's own: in a test, before the
// program under test loads its table, which it then loads afresh) and holds its values. False with
// the manager's error when the file is no table.
bool HoldFile(BoardEmulator &board, const QString &path, int &groups, QString &error);

} // namespace EmulatorTableDefaults
