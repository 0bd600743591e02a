#pragma once

// The small Tbx table the core rows load: one register group whose items carry the saved values
// with a domain (an array against its COUNT, an enumeration, a range, a range dependency), and
// the parameters that write it.

#include "sweep.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class TbxRegItem;
class TbxRegPage;

namespace sweep::readers::core {

// The saved values and the definition values they must agree with.
struct TableValues {
    long long gridCount = 4;    // COUNT of the array
    long long gridElements = 4; // elements of its saved value
    long long mode = 1;         // the enumeration's saved value (items 0 and 1)
    long long low = 100;        // the item the range dependency reads
    long long dependent = 150;  // the item whose range is [low, 2 low + 10]
};

// A whole number as a table writes a dimension: hexadecimal, a sign before a negative one.
std::string Hex(long long value);

TableValues ValuesOf(const Args &a);
// The saved value of the array: elements numbers 1, 2, 3, ...
std::string GridText(long long elements);
// The table: definitions with the array's COUNT, and the saved values (none when withSaves is false).
std::string TableText(const TableValues &values, bool withSaves = true);
// The saved values alone, as SAVE_DATA elements.
std::string SaveDataElements(const TableValues &values);
// A table file that holds saved values and no definitions, as the saved values loaded into an open table.
std::string ValuesTableText(const TableValues &values);
// The tuning data file: a SAVE_DATAS element of the saved values.
std::string TuningDataText(const TableValues &values);
// Opens the table (its saved values those of the valid call) that saved values are then loaded
// into, from path; false with the manager's error.
bool OpenTable(const TableValues &values, const std::string &path);

// The parameters of the saved values, with their domains, and the group of the array's COUNT and
// its saved elements.
void AddSavedValueParams(Row &row);

// The count of the values an import's text holds ("values"), against the count its reader takes;
// a refusal names one of words.
Param &AddValueCount(Row &row, long long expected, std::vector<std::string> words);
// count values of value(i), separated by commas.
std::string ValueText(long long count, const std::function<long long(long long)> &value);

// The loaded table's items of the register group, or null.
TbxRegItem *Item(const char *name);
// Every item's values, for a refusal that must leave them as they were.
std::string ItemValues();
// The values of the page's items, for a refusal that must leave them as they were.
std::string PageValues(const TbxRegPage *page);

// Checks the saved values loaded from the text file parameter file, and reports the values
// limited into a range. The array's first element is the file's first number, which the file's
// spellings of a number ("8e2", "0x40") change.
void CheckLoaded(const Args &a, Call &c, const std::string &file);

// "Failed ..." with the file named: the manager's last error.
std::string LastError();

} // namespace sweep::readers::core
