#pragma once

#include "sweep.h"

#include <string>
#include <vector>

namespace sweep {

// The impossible values derived for a parameter of its kind, each labelled.
std::vector<Value> Derived(const Param &param);

// One call of a row: the valid values with at most one parameter replaced.
struct Case {
    std::string param; // empty: the valid call
    Value value;
};
std::vector<Case> Cases(const Row &row);

// What the kit saw of one call run in a child process.
struct Verdict {
    bool refused = false;
    int checks = 0;
    std::vector<std::string> problems;
};
Verdict RunCase(const Row &row, const Case &call);

// Case-insensitive: does text contain word?
bool Mentions(const std::string &text, const std::string &word);

// Entry points of a built library, demangled, and whether a row names each.
struct Library {
    std::string name;
    std::string kind;               // "shared", or "archive" for static, object and header-only ones
    std::vector<std::string> files; // the shared library, or the archives and objects
};
const std::vector<Library> &Libraries();
std::vector<std::string> EntryPoints(const Library &library, std::string &error);
bool RowNames(const std::string &rowEntry, const std::string &symbol, const std::vector<std::string> &all);

} // namespace sweep
