#!/usr/bin/python3
"""Lists the fields of the records each function of a library takes.

Parses the library's own sources (with the flags of the build's compile_commands.json, function
bodies skipped) through libclang, and for every function declared in the library's folder prints
the public fields of the records its parameters point to, refer to or take by value: nested records,
arrays of records and records held by a template (std::vector<record>) are followed, so that a
field is given by its path within its record ("stFOV.u32FOVX"). One line per field:

    <symbol>\t<record>\t<path>

where <symbol> is the function's mangled name (its plain name for extern "C"). A function that
takes no record gets the line "<symbol>\t\t". Problems of the parse (an error of the compiler)
are printed on standard error and end the tool with status 2.
"""

import argparse
import json
import os
import shlex
import sys

import clang.cindex as ci

SKIPPED_FOLDERS = ("/tests/", "/bench/", "/fuzz/", "/testing/")


def library_sources(commands, folder, extra):
    """The compile commands of the library's own sources, and of the extra files named."""
    folder = os.path.realpath(folder) + "/"
    chosen = []
    for entry in commands:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        inside = path.startswith(folder) and not any(part in path[len(folder) - 1:] for part in SKIPPED_FOLDERS)
        if inside or path in extra:
            chosen.append((path, entry))
    return chosen


def parse_arguments(entry, path):
    """The compiler's arguments of a compile command, without the compiler, the output and the source."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    while words and not words[0].startswith("-"):
        words = words[1:]  # the launcher and the compiler
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word in ("-c", "-MD", "-MMD"):
            pass
        elif not word.startswith("-") and os.path.realpath(os.path.join(entry["directory"], word)) == path:
            pass
        else:
            kept.append(word)
    return kept


def own_record(record_type, root):
    """The declaration of a struct or class the project defines, or None."""
    declaration = record_type.get_declaration()
    if declaration.kind not in (ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL, ci.CursorKind.UNION_DECL,
                                ci.CursorKind.CLASS_TEMPLATE):
        return None
    location = declaration.location.file
    if location is None or not os.path.realpath(location.name).startswith(root):
        return None
    return declaration


def record_name(declaration, record_type):
    name = declaration.spelling or record_type.spelling
    for qualifier in ("const ", "volatile "):
        name = name.replace(qualifier, "")
    return name or "(anonymous)"


def records_of(a_type, root, seen=()):
    """The project's records a type holds: through pointers, references, arrays, typedefs and the
    arguments of a template (std::vector<record>), each once."""
    a_type = a_type.get_canonical()
    kind = a_type.kind
    if kind in (ci.TypeKind.POINTER, ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
        return records_of(a_type.get_pointee(), root, seen)
    if kind in (ci.TypeKind.CONSTANTARRAY, ci.TypeKind.INCOMPLETEARRAY, ci.TypeKind.VARIABLEARRAY,
                ci.TypeKind.DEPENDENTSIZEDARRAY):
        return records_of(a_type.get_array_element_type(), root, seen)
    if kind != ci.TypeKind.RECORD:
        return []
    found = []
    for index in range(max(a_type.get_num_template_arguments(), 0)):
        found += records_of(a_type.get_template_argument_type(index), root, seen)
    declaration = own_record(a_type, root)
    if declaration is not None and a_type.spelling not in seen:
        found.append((declaration, a_type))
    return found


def fields_of(declaration, record_type, root, prefix="", chain=()):
    """The paths of a record's fields, its nested records' fields given below their field."""
    chain = chain + (record_type.get_canonical().spelling,)
    paths = []
    for field in record_type.get_canonical().get_fields():
        if field.access_specifier not in (ci.AccessSpecifier.PUBLIC, ci.AccessSpecifier.NONE):
            continue  # a class's own state: its methods set it
        path = prefix + field.spelling if field.spelling else prefix.rstrip(".")
        nested = [(d, t) for d, t in records_of(field.type, root) if t.get_canonical().spelling not in chain]
        if not nested:
            paths.append(path)
            continue
        for nested_declaration, nested_type in nested:
            inner = fields_of(nested_declaration, nested_type, root, path + "." if path else "", chain)
            paths += inner if inner else [path]
    return paths


def functions(cursor, folder):
    """The functions and methods declared in the library's folder."""
    for child in cursor.get_children():
        location = child.location.file
        if child.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.LINKAGE_SPEC, ci.CursorKind.UNEXPOSED_DECL,
                          ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL):
            if child.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.LINKAGE_SPEC, ci.CursorKind.UNEXPOSED_DECL) or (
                    location is not None and os.path.realpath(location.name).startswith(folder)):
                yield from functions(child, folder)
            continue
        if child.kind not in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
                              ci.CursorKind.DESTRUCTOR):
            continue
        if location is None or not os.path.realpath(location.name).startswith(folder):
            continue
        if child.linkage != ci.LinkageKind.EXTERNAL:
            continue
        yield child


def parse(index, path, arguments):
    """The translation unit of a source, without the arguments of GCC's that clang does not know."""
    while True:
        unit = index.parse(path, args=arguments,
                           options=ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES | ci.TranslationUnit.PARSE_INCOMPLETE)
        unknown = [d.spelling.split("'")[1] for d in unit.diagnostics
                   if d.spelling.startswith("unknown argument: '") and d.location.file is None]
        if not unknown or not set(unknown) & set(arguments):
            return unit
        arguments = [word for word in arguments if word not in unknown]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--folder", required=True, help="the library's source folder")
    parser.add_argument("--root", required=True, help="the source tree: records defined below it are the project's")
    parser.add_argument("--extra", action="append", default=[], help="a further source to parse (a headers-only library's)")
    options = parser.parse_args()

    with open(options.compile_commands, encoding="utf-8") as stream:
        commands = json.load(stream)
    folder = os.path.realpath(options.folder) + "/"
    root = os.path.realpath(options.root) + "/"
    extra = {os.path.realpath(path) for path in options.extra}
    sources = library_sources(commands, options.folder, extra)
    if not sources:
        print(f"no compile command for a source of {options.folder}", file=sys.stderr)
        return 2

    index = ci.Index.create()
    lines = {}
    status = 0
    for path, entry in sources:
        unit = parse(index, path, parse_arguments(entry, path))
        for diagnostic in unit.diagnostics:
            if diagnostic.severity >= ci.Diagnostic.Error:
                print(f"{path}: {diagnostic}", file=sys.stderr)
                status = 2
        for function in functions(unit.cursor, folder):
            symbol = function.mangled_name or function.spelling
            if symbol in lines:
                continue
            rows = []
            for argument in function.get_arguments():
                for declaration, record_type in records_of(argument.type, root):
                    name = record_name(declaration, record_type)
                    rows += [f"{symbol}\t{name}\t{path}" for path in fields_of(declaration, record_type, root)]
            lines[symbol] = rows or [f"{symbol}\t\t"]
    for symbol in sorted(lines):
        print("\n".join(dict.fromkeys(lines[symbol])))
    return status


if __name__ == "__main__":
    sys.exit(main())
