// The fields of the records an entry point takes (listed from the library's sources by
// record_fields.py) and the row's names for them: each is a parameter or named with its reason.

#include "kit_internal.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sweep {

namespace {

std::string Quoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Demangled(const std::string &symbol)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : symbol;
}

// A name without its indices: "stCamStatus[1].enRotate" is "stCamStatus.enRotate".
std::string WithoutIndices(const std::string &name)
{
    std::string bare;
    int depth = 0;
    for (char c : name) {
        depth += c == '[' ? 1 : 0;
        if (depth == 0)
            bare += c;
        depth -= c == ']' && depth > 0 ? 1 : 0;
    }
    return bare;
}

// A name names the field when it gives its whole path, or a last part of it that no other field of
// the same record ends with ("s32Yaw" names neither stRotation.s32Yaw nor stORIRotation.s32Yaw).
bool NamesOnly(const std::string &name, const RecordField &field, const std::vector<RecordField> &fields)
{
    if (!NamesField(name, field.path, false))
        return false;
    if (WithoutIndices(name) == field.path)
        return true;
    for (const RecordField &other : fields)
        if (other.record == field.record && other.path != field.path && NamesField(name, other.path, false))
            return false;
    return true;
}

// The names a parameter gives fields: its name and field words, and for a rectangle the four edges
// of the record they name ("roi" names roi.left, roi.top, roi.right and roi.bottom).
std::vector<std::string> FieldNames(const Param &param)
{
    std::vector<std::string> names{param.name};
    names.insert(names.end(), param.words.begin(), param.words.end());
    if (param.kind == Kind::Rectangle)
        for (std::size_t k = 0, count = names.size(); k < count; ++k)
            for (const char *edge : {".left", ".top", ".right", ".bottom"})
                names.push_back(names[k] + edge);
    return names;
}

bool NamedByParameter(const Row &row, const RecordField &field, const std::vector<RecordField> &fields)
{
    for (const Param &param : row.params)
        for (const std::string &name : FieldNames(param))
            if (NamesOnly(name, field, fields))
                return true;
    return false;
}

// A reason may name a whole record by its name ("nr_calibration_res": an output record).
bool NamedWithReason(const Row &row, const RecordField &field)
{
    for (const auto &named : row.otherFields)
        if (NamesField(named.first, field.record + "." + field.path, true))
            return true;
    return false;
}

} // namespace

void Row::unsweptFields(const std::vector<std::string> &fields, const std::string &reason)
{
    for (const std::string &field : fields)
        otherFields.emplace_back(field, reason);
}

void Row::outputFields(const std::vector<std::string> &fields) { unsweptFields(fields, kFieldOutput); }

// The name is the path or its last parts ("u32FOVX" of "stFOV.u32FOVX"); below: or the path of a
// record the field lies in ("stFOV", or "stCamStatus" of "stCamStatus.stFOV.u32FOVX").
bool NamesField(const std::string &name, const std::string &path, bool below)
{
    const std::string bare = WithoutIndices(name);
    if (bare.empty())
        return false;
    const std::string dotted = "." + path + ".";
    const std::string part = "." + bare + ".";
    const std::size_t at = dotted.rfind(part);
    if (at == std::string::npos)
        return false;
    return below || at + part.size() == dotted.size();
}

std::map<std::string, std::vector<RecordField>> RecordFields(const FieldSources &sources, std::string &error)
{
    std::string command = Quoted(sources.python) + " " + Quoted(sources.tool) + " --compile-commands " + Quoted(sources.compileCommands) + " --folder " +
                          Quoted(sources.folder) + " --root " + Quoted(sources.root);
    for (const std::string &extra : sources.extra)
        command += " --extra " + Quoted(extra);
    command += " 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot run " + command;
        return {};
    }
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    if (::pclose(pipe) != 0) {
        error = command + " failed:\n" + text.substr(0, 4000);
        return {};
    }
    std::map<std::string, std::vector<RecordField>> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            error = "record_fields.py printed a line that is no field: " + line;
            return {};
        }
        std::vector<RecordField> &list = fields[Demangled(line.substr(0, first))];
        if (second > first + 1)
            list.push_back({line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return fields;
}

std::vector<std::string> UnnamedFields(const Row &row, const std::vector<RecordField> &fields)
{
    std::vector<std::string> unnamed;
    for (const RecordField &field : fields)
        if (!NamedByParameter(row, field, fields) && !NamedWithReason(row, field))
            unnamed.push_back(field.record + "." + field.path);
    return unnamed;
}

std::vector<std::string> StaleFieldNames(const Row &row, const std::vector<RecordField> &fields)
{
    std::vector<std::string> stale;
    for (const auto &named : row.otherFields) {
        bool found = false;
        for (const RecordField &field : fields)
            found = found || NamesField(named.first, field.record + "." + field.path, true);
        if (!found)
            stale.push_back(named.first);
    }
    return stale;
}

} // namespace sweep
