// The checks of the rows themselves: every parameter's domain, the exclusions' reasons, the groups'
// members, and the siblings that must take and refuse alike.
#include "kit_internal.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <regex>
#include <set>

namespace sweep {

namespace {

// The one set behind SetDomainsPending and DomainsPending. Being local, it is made at the first
// call, whatever the order in which the files' globals are initialised.
std::set<std::string> &PendingSet()
{
    static std::set<std::string> pending;
    return pending;
}

bool HasDomain(const Param &param)
{
    if (param.kind == Kind::FilePath || param.kind == Kind::TextFile || param.kind == Kind::Frame)
        return true; // a regular file within the reader's bound; the samples of the bit depth
    // The shape alone decides here; whether the range or the codes suit the quantity is left to
    // DomainProblems.
    switch (param.allowed.shape) {
    case Domain::Shape::Range: case Domain::Shape::Codes: case Domain::Shape::Names:
        return true;
    case Domain::Shape::Any:
        return param.allowed.reason.find_first_not_of(" \t") != std::string::npos;
    case Domain::Shape::None:
        break;
    }
    return false;
}

// A reason that speaks of the time a call takes: a call past its deadline is a hang to mend.
bool SpeaksOfTime(const std::string &reason)
{
    // Whole words match anywhere and in any case: "no longer valid" counts as speaking of time,
    // "timer" and "along" do not.
    static const std::regex time("\\b(slow|slowly|slower|long|longer|minutes?|seconds?|hours?|time|times out|timeout|"
                                 "deadline|hangs?|forever|takes ages)\\b",
                                 std::regex::icase);
    return std::regex_search(reason, time);
}

// The kinds whose number stands in Value::real; RowProblems reads the others from Value::whole.
bool IsReal(Kind kind)
{
    return kind == Kind::Real || kind == Kind::Ratio || kind == Kind::Angle || kind == Kind::Gain ||
           kind == Kind::Temperature;
}

// Empty text is blank too. Spaces and tabs are the only characters passed over, so a line break
// counts as content.
bool Blank(const std::string &text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The C type at one of whose ends a range domain stops (a 32- or 64-bit whole's, a float's or beyond),
// or empty: such a bound is the type's, not the quantity's. (An 8- or 16-bit range is the register
// field itself.)
std::string TypeOfRange(const Param &param)
{
    const Domain &domain = param.allowed;
    if (domain.shape != Domain::Shape::Range)
        return std::string();
    // For a real quantity one end at or beyond the float's limit is enough, even if the other is a
    // sensible bound.
    if (IsReal(param.kind))
        return domain.lo <= -FLT_MAX || domain.hi >= FLT_MAX ? "float" : "";
    // The ends are compared exactly, so a bound one short of the type's limit passes as the
    // quantity's own. The lower end is looked at first and decides the answer if it matches.
    for (double end : {double(INT32_MIN), double(INT64_MIN)})
        if (domain.lo == end)
            return "a signed whole";
    // A range from 0 to 4294967295 gives "an unsigned whole", one from 0 to 2147483647 "a signed
    // whole", and one from 0 to 65535 falls through to empty.
    for (double end : {double(INT32_MAX), double(UINT32_MAX), double(INT64_MAX), double(UINT64_MAX)})
        if (domain.hi == end)
            return end == double(INT32_MAX) ? "a signed whole" : "an unsigned whole";
    return std::string();
}

// A parameter named as a flag (an enable, a flag, a bXxx or abXxx field): Kind::Flag.
bool NamedAsFlag(const Param &param)
{
    // The prefix must start the name or follow a dot, with a capital after it: "bOpen" and
    // "cfg.abOpen" match, "box" and "rgbOpen" do not.
    static const std::regex prefix("(^|\\.)a?b[A-Z]");
    static const std::regex word("enable|flag", std::regex::icase);
    return std::regex_search(param.name, word) || std::regex_search(param.name, prefix);
}

// A parameter named as a mode: one of its listed codes or names.
bool NamedAsMode(const Param &param)
{
    // The lookahead keeps "model" from counting as a mode, while "modelMode" still matches by its
    // second part.
    static const std::regex mode("mode(?!l)", std::regex::icase);
    return std::regex_search(param.name, mode);
}

// What is wrong with a domain for its quantity: a C type's range, a flag of more than 0 and 1, a mode
// without its codes.
std::vector<std::string> DomainProblems(const Param &param)
{
    // The tests are independent, so one parameter can collect several problems: a whole number
    // named "mode" with the range 0 to 2147483647 and no reason gets one for the type's range and
    // one for the missing codes.
    std::vector<std::string> problems;
    const Domain &domain = param.allowed;
    const bool explained = !Blank(domain.reason);
    const std::string type = TypeOfRange(param);
    if (!type.empty() && !explained)
        problems.push_back("parameter " + param.name + " declares a domain bounded by the range of " + type +
                           ": give the quantity's range, or say .because(...) why every value means something");
    const bool isFlag = param.kind == Kind::Flag;
    // Compared as sets, so neither the order of the codes nor a repeated code matters.
    const bool zeroOne = domain.shape == Domain::Shape::Codes &&
                         std::set<long long>(domain.codes.begin(), domain.codes.end()) == std::set<long long>{0, 1};
    // Text and file kinds are let off, since a name such as "flagFile" can belong to a value that
    // is no number.
    if (!isFlag && NamedAsFlag(param) && param.kind != Kind::Text && param.kind != Kind::TextFile &&
        param.kind != Kind::FilePath)
        problems.push_back("parameter " + param.name + " is named as a flag: declare it with row.flag (Kind::Flag)");
    // A reason excuses further codes, such as {0, 1, 2}, but not a flag that takes any value at
    // all.
    if (isFlag && !zeroOne && (domain.shape == Domain::Shape::Any || !explained))
        problems.push_back("flag " + param.name + " takes more than 0 and 1: its domain is .codes({0, 1}), or says "
                           ".because(...) what the other values mean");
    // A parameter already declared as a flag is not asked for mode codes as well. A range passes
    // with a reason; an open or absent domain does not, whatever its reason says.
    if (NamedAsMode(param) && !isFlag && domain.shape != Domain::Shape::Codes && domain.shape != Domain::Shape::Names &&
        !(domain.shape == Domain::Shape::Range && explained))
        problems.push_back("mode " + param.name + " is one of its listed codes: declare them with .codes or .names (or "
                           "a range that says .because(...) what every value means)");
    return problems;
}

// NaN differs from itself, so two NaN values are matched by that property. SiblingProblems
// compares the first row with itself as well, and a NaN valid value would otherwise be reported
// there. The label is not compared.
bool SameValue(const Value &a, const Value &b)
{
    return (a.real == b.real || (a.real != a.real && b.real != b.real)) && a.whole == b.whole &&
           a.extent.width == b.extent.width && a.extent.height == b.extent.height && a.rect.left == b.rect.left &&
           a.rect.top == b.rect.top && a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom &&
           a.fill == b.fill && a.text == b.text && a.content == b.content;
}

std::vector<std::string> Labels(const Param &param, bool strict)
{
    std::vector<std::string> labels;
    // A copy, because the skips and known faults are cleared before Derived sees the parameter and
    // the row must keep its own.
    Param all = param;
    all.skip.clear();
    all.faults.clear();
    for (const Value &value : Derived(all, strict))
        labels.push_back(value.label);
    return labels;
}

} // namespace

std::set<std::string> ListOf(const std::string &semicolonList)
{
    std::set<std::string> names;
    for (std::size_t start = 0; start < semicolonList.size();) {
        // The last name has no semicolon after it: find gives npos, min brings that back to the
        // size, and the step past it ends the loop.
        const std::size_t end = std::min(semicolonList.find(';', start), semicolonList.size());
        // Empty entries are dropped, so "a;;b;" gives a and b. Spaces around a name are kept as
        // part of it.
        if (end > start)
            names.insert(semicolonList.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Replaces the earlier list instead of adding to it. Until the first call the set is empty and no
// library is pending.
void SetDomainsPending(const std::string &semicolonList) { PendingSet() = ListOf(semicolonList); }

bool DomainsPending(const std::string &library) { return PendingSet().count(library) > 0; }

std::vector<std::string> MissingDomains(const Row &row)
{
    std::vector<std::string> missing;
    for (const Param &param : row.params)
        if (!HasDomain(param))
            missing.push_back(param.name);
    return missing;
}

std::vector<std::string> RowProblems(const Row &row)
{
    std::vector<std::string> problems;
    // A row whose domains are pending is spared the domain tests and the test for a blank skip
    // reason; the tests of time, known faults, dependences and group size still apply.
    const bool strict = !row.domainsPending;
    if (strict)
        for (const std::string &name : MissingDomains(row))
            problems.push_back("parameter " + name + " has no domain (.domain, .codes, .names, or .anyValue with its reason)");
    for (const Param &param : row.params) {
        if (strict) {
            const std::vector<std::string> domain = DomainProblems(param);
            problems.insert(problems.end(), domain.begin(), domain.end());
        }
        // The reason that speaks of time is tested first, and for pending rows too; a reason gets
        // at most one of these two messages.
        if (!param.skip.empty() && SpeaksOfTime(param.skipReason))
            problems.push_back("parameter " + param.name + " leaves values out for the time a call takes (\"" +
                               param.skipReason + "\"): a call past its deadline is a hang to mend");
        else if (strict && !param.skip.empty() && param.skipReason.find_first_not_of(" \t") == std::string::npos)
            problems.push_back("parameter " + param.name + " leaves values out without the reason (the API's property)");
        const std::vector<std::string> labels = Labels(param, strict);
        for (const auto &fault : param.faults)
            if (std::find(labels.begin(), labels.end(), fault.first) == labels.end())
                problems.push_back("parameter " + param.name + ": the known fault names no derived value \"" + fault.first + "\"");
    }
    for (const Param &param : row.params)
        for (const Dependence &dependence : param.dependences) {
            for (const std::string &other : dependence.on)
                if (!ParamOf(row, other) || other == param.name)
                    problems.push_back("parameter " + param.name + ": its bound " + dependence.what +
                                       " names no other parameter " + other);
            // The continue keeps an empty bounds function from being called below.
            if (!dependence.bounds || dependence.on.empty()) {
                problems.push_back("parameter " + param.name + ": its bound " + dependence.what + " needs the parameters it names and its range");
                continue;
            }
            // A default Case, so the bound is worked out from the row's plain arguments and the
            // parameter is measured against the others' values in the same call.
            Case valid;
            const Args args = PlainArgs(row, valid);
            const Bounds bounds = dependence.bounds(args);
            const Value &value = args[param.name];
            const double number = param.kind == Kind::Real || param.kind == Kind::Ratio || param.kind == Kind::Angle ||
                                          param.kind == Kind::Gain || param.kind == Kind::Temperature
                                      ? value.real
                                      : double(value.whole);
            // Written as "not inside" so that NaN is reported: its comparisons are all false, and
            // a test for "below or above" would let it pass.
            if (!(number >= bounds.lo && number <= bounds.hi))
                problems.push_back("parameter " + param.name + ": its valid value lies outside its bound " + dependence.what);
        }
    // Pairs of a field's name and the reason it is no parameter. Unlike a skip's reason, a blank
    // one is a problem for pending rows too.
    for (const auto &field : row.otherFields)
        if (SpeaksOfTime(field.second))
            problems.push_back("field " + field.first + " is no parameter for the time a call takes (\"" + field.second +
                               "\"): a call past its deadline is a hang to mend");
        else if (field.first.empty() || field.second.find_first_not_of(" \t") == std::string::npos)
            problems.push_back("field " + field.first + " is no parameter without the reason");
    for (const Group &group : row.groups) {
        if (group.members.size() < 2 || !group.agree)
            problems.push_back("group " + group.name + " needs two members and the test of their agreement");
        for (const std::string &member : group.members) {
            const Param *param = ParamOf(row, member);
            // The null test comes first because HasDomain needs a parameter to look at.
            if (!param)
                problems.push_back("group " + group.name + " names no parameter " + member);
            else if (strict && !HasDomain(*param))
                problems.push_back("group " + group.name + ": member " + member + " has no domain");
        }
    }
    return problems;
}

std::vector<std::string> SiblingProblems(const std::vector<const Row *> &siblings)
{
    std::vector<std::string> problems;
    // Fewer than two rows leave nothing to compare. front() is read only when there is one.
    if (siblings.size() < 2)
        return {siblings.empty() ? "no siblings" : siblings.front()->entry + " has no sibling named " + siblings.front()->siblings};
    // The first row is the reference: inputs are looked up by its names, its values are derived
    // below, and shared points into its params. A parameter found only in other rows is not looked
    // at.
    const Row &first = *siblings.front();
    std::vector<const Param *> shared;
    for (const Param &param : first.params) {
        bool everywhere = true;
        for (const Row *other : siblings) {
            const Param *same = ParamOf(*other, param.name);
            // A name that is missing or has another kind in one sibling is simply not shared. The
            // same kind with another valid value is reported, and is left out of the calls as
            // well, because its results could differ for that reason.
            if (!same || same->kind != param.kind) {
                everywhere = false;
            } else if (!SameValue(same->valid, param.valid)) {
                problems.push_back(other->entry + " and " + first.entry + " give " + param.name + " different valid values");
                everywhere = false;
            }
        }
        if (everywhere)
            shared.push_back(&param);
    }
    if (shared.empty())
        problems.push_back("the siblings " + first.siblings + " share no input");
    // The siblings get the same value for one shared input at a time, so a difference in their
    // verdicts can be laid to that input.
    for (const Param *param : shared)
        for (const Value &value : Derived(*param, !first.domainsPending)) {
            Case call;
            call.param = param->name;
            call.value = value;
            const Row *refusing = nullptr, *accepting = nullptr;
            for (const Row *sibling : siblings) {
                const Verdict verdict = RunCase(*sibling, call);
                // A call that did not return counts neither as refusing nor as accepting. The
                // later sibling replaces the earlier one: if A refuses and B and C accept, the
                // message names C and A, and each value gives at most one message.
                if (verdict.returned)
                    (verdict.refused ? refusing : accepting) = sibling;
            }
            if (refusing && accepting)
                problems.push_back(accepting->entry + " accepts what " + refusing->entry + " refuses: " + param->name +
                                   " = " + value.label);
        }
    return problems;
}

} // namespace sweep
