#pragma once

#include "sweep.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sweep {

// The bound from which a reader gets no sparse file one byte beyond it (ext4 files end at 16 TiB):
// a reader of a frame at a time has no whole-file bound.
constexpr long long kLargestSparseFile = 1LL << 40;

// The impossible values derived for a parameter of its kind and its domain, each labelled; strict
// (the library is off TB_SWEEP_DOMAINS_PENDING) adds the files that are not files.
std::vector<Value> Derived(const Param &param, bool strict = true);

const Param *ParamOf(const Row &row, const std::string &name);

// Is the value outside the parameter's domain (a parameter without one has no outside)?
bool Outside(const Param &param, const Value &value);

// One call of a row: the valid values with one parameter replaced, or the members of a group
// replaced by values that disagree.
struct Case {
    std::string param; // empty: the valid call; else the parameter's or the group's name
    Value value;       // the replaced parameter's value; for a group, its label and demands
    const Group *group = nullptr;
    std::vector<std::pair<std::string, Value>> members; // a group's replaced members (or the other side of a bound)
    bool sameBuffer = false;
    std::vector<std::string> dependents; // parameters whose bound from others the call's values leave
};
std::vector<Case> Cases(const Row &row);
// The values of a call without writing any file (a TextFile's text is its file name).
Args PlainArgs(const Row &row, const Case &call);

// What is wrong with a row itself: a parameter without a domain, an exclusion without its reason
// or by the time a call takes, a group of unknown members.
std::vector<std::string> RowProblems(const Row &row);
// The parameters of a row without a domain (or with "any value" and no reason).
std::vector<std::string> MissingDomains(const Row &row);
// Rows that are siblings: the same inputs by name, and no sibling accepting what another refuses.
std::vector<std::string> SiblingProblems(const std::vector<const Row *> &siblings);
// The names of a CMake list ("a;b;c").
std::set<std::string> ListOf(const std::string &semicolonList);
// The libraries on TB_SWEEP_DOMAINS_PENDING (set before the rows are built).
void SetDomainsPending(const std::string &semicolonList);
bool DomainsPending(const std::string &library);

// What the kit saw of one call run in a child process.
struct Verdict {
    bool refused = false;
    bool returned = false; // the call returned (no hang, crash or exit)
    bool pending = false;  // a known fault's value: its demand not enforced
    bool insideRefused = false; // refused a value its domain declares, pending on Row::insidePending
    int checks = 0;
    std::vector<std::string> problems;
};
Verdict RunCase(const Row &row, const Case &call);

// Case-insensitive: does text contain word?
bool Mentions(const std::string &text, const std::string &word);

// One test per row ("Sweep_<library>.<entry>") and per set of siblings ("SweepSiblings.<name>").
void RegisterRowTests();
// A test name made of an entry point's or a set's name.
std::string TestName(const std::string &entry);
// Runs every row and prints per library (the named ones, and those of the rows) its counts.
int PrintCounts(const std::vector<std::string> &libraries);
// Prints the problems of the rows themselves (no call is made); 1 when there are any.
int PrintRowProblems();

// A field of a record an entry point takes: the record's name and the field's path in it
// ("stFOV.u32FOVX").
struct RecordField {
    std::string record;
    std::string path;
};
// Where the fields of a library's records are read from: its sources as the build compiles them.
struct FieldSources {
    std::string python;          // the interpreter with libclang's module (python3-clang)
    std::string tool;            // record_fields.py
    std::string compileCommands; // the build's compile_commands.json
    std::string folder;          // the library's source folder
    std::string root;            // the source tree: its records are the project's
    std::vector<std::string> extra; // further sources (a headers-only library's)
};
// The fields of the records each function declared in the folder takes, by its demangled name.
std::map<std::string, std::vector<RecordField>> RecordFields(const FieldSources &sources, std::string &error);
// Does a parameter's name or field word, or a field named with a reason, name the field's path?
bool NamesField(const std::string &name, const std::string &path, bool below);
// The fields of a row's records that no parameter and no reason of the row names, as "record.path".
std::vector<std::string> UnnamedFields(const Row &row, const std::vector<RecordField> &fields);
// The fields the row names with a reason that none of its records has.
std::vector<std::string> StaleFieldNames(const Row &row, const std::vector<RecordField> &fields);

// Entry points of a built library, demangled, and whether a row names each.
struct Library {
    std::string name;
    std::string kind;               // "shared", or "archive" for static, object and header-only ones
    std::vector<std::string> files; // the shared library, or the archives and objects
};
const std::vector<Library> &Libraries();
std::vector<std::string> EntryPoints(const Library &library, std::string &error);
bool RowNames(const std::string &rowEntry, const std::string &symbol, const std::vector<std::string> &all);
// Whether an exported symbol belongs to the compiler, the C++ library or a linked library.
bool Foreign(const std::string &name);

} // namespace sweep
