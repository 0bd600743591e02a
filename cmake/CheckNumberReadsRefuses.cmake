# cmake -DCHECK=<CheckNumberReads.cmake> -DWORK_DIR=<folder> -DCOMPILE_COMMANDS=<compile_commands.json>
#       -DFLAGS_OF=<target> [-DNM=... -DOBJDUMP=... -DADDR2LINE=...] -P CheckNumberReadsRefuses.cmake
# Builds small source trees in WORK_DIR, compiles them with the flags of one of the build's
# targets (FLAGS_OF, as compile_commands.json gives them) and runs the number check on their
# sources and objects: a tree that reads its numbers through the one reader passes; every form of
# direct conversion fails, naming its file, line and conversion; a marker with a reason keeps its
# line and is listed. A planted line says what the check must name on it ("// expect: <regex>").
cmake_minimum_required(VERSION 3.25)
foreach(needed CHECK WORK_DIR COMPILE_COMMANDS FLAGS_OF)
  if(NOT ${needed})
    message(FATAL_ERROR "CheckNumberReadsRefuses.cmake needs -D${needed}=...")
  endif()
endforeach()
set(tools)
foreach(tool NM OBJDUMP ADDR2LINE)
  if(${tool})
    list(APPEND tools -D${tool}=${${tool}})
  endif()
endforeach()

# The compiler command of one source of FLAGS_OF, without its output and input.
file(STRINGS ${COMPILE_COMMANDS} commands REGEX "\"command\": .* -o [^ ]*/${FLAGS_OF}\\.dir/[^ ]*\\.cpp\\.o ")
if(NOT commands)
  message(FATAL_ERROR "no compile command of ${FLAGS_OF} in ${COMPILE_COMMANDS}")
endif()
list(GET commands 0 command)
string(REGEX REPLACE "^[ \t]*\"command\": \"(.*)\",?$" "\\1" command "${command}")
string(REPLACE "\\\"" "\"" command "${command}")
string(REPLACE "\\\\" "\\" command "${command}")
string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
string(REGEX REPLACE " -c [^ ]+" "" command "${command}")
separate_arguments(compiler UNIX_COMMAND "${command}")

# run_check(<tree> <expect ok> [OBJECTS] <texts...>): each text (a regular expression) must be in
# the output; with OBJECTS the check also reads the tree's objects (targets.cmake).
function(run_check tree expect_ok)
  set(args -DSOURCE_DIR=${tree} ${tools})
  set(expected ${ARGN})
  if(ARGV2 STREQUAL "OBJECTS")
    list(APPEND args -DTARGETS=${tree}/targets.cmake)
    list(POP_FRONT expected)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the check refused ${tree}, which reads no number directly: ${text}")
  endif()
  if(NOT expect_ok AND result EQUAL 0)
    message(FATAL_ERROR "the check passed ${tree}, which converts text to a number directly: ${text}")
  endif()
  foreach(expectation ${expected})
    if(NOT text MATCHES "${expectation}")
      message(FATAL_ERROR "the check on ${tree} did not say '${expectation}': ${text}")
    endif()
  endforeach()
endfunction()

# compile(<target> <folder> <sources below the tree>...): compiles the sources and describes the
# target with its objects in the tree's targets.cmake.
function(compile target folder)
  set(objects)
  set(sources)
  foreach(source ${ARGN})
    string(MAKE_C_IDENTIFIER ${source} name)
    set(object ${tree}/objects/${name}.o)
    execute_process(COMMAND ${compiler} -o ${object} -c ${tree}/${source}
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0 OR err MATCHES "warning:")
      message(FATAL_ERROR "${source} does not compile cleanly with the flags of ${FLAGS_OF}: ${out}${err}")
    endif()
    list(APPEND objects ${object})
    list(APPEND sources ${tree}/${source})
  endforeach()
  file(APPEND ${tree}/targets.cmake "list(APPEND TB_LAYER_TARGETS ${target})\n"
    "set(TB_TARGET_${target}_DIR ${tree}/${folder})\n"
    "set(TB_TARGET_${target}_SOURCES \"${sources}\")\n"
    "set(TB_TARGET_${target}_OBJECTS \"${objects}\")\n")
endfunction()

# expectations(<file below the tree> <out>): "<file>:<line>: <regex>" for each "// expect:" line.
function(expectations file out)
  file(READ ${tree}/${file} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(found)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "// expect: (.*)$")
      set(expectation "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "([.+?()^$|])" "\\\\\\1" place "${file}:${number}: ")
      list(APPEND found "${place}${expectation}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# make_tree(<name>): an empty tree; the caller adds what the case needs.
function(make_tree name)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/targets.cmake "set(TB_LAYER_TARGETS)\n")
  file(MAKE_DIRECTORY ${tree}/objects)
  set(tree ${tree} PARENT_SCOPE)
endfunction()

# A tree that reads no number directly, with the reader's own files, a test and a test kit that do.
make_tree(clean)
file(WRITE ${tree}/core/model/Reader.cpp [=[
#include <QDataStream>
#include <QString>
#include <QTableWidgetItem>
#include <QVariant>
#include <cstdio>
#include <sstream>
#include <string>
// A comment may name toInt( and std::stoi( and sscanf(s, "%d", &n), value<int>() and from_chars(.
/* So may a block comment
   over lines: value = text.toDouble(&ok); std::istream_iterator<int>(in);
*/
int Read(QDataStream &data, std::istringstream &in, const char *line, const QTableWidgetItem &item, const QVariant &v)
{
    quint32 raw = 0;
    data >> raw; // a binary read
    std::string word;
    in >> word >> std::ws;
    char buffer[16];
    std::sscanf(line, "%15s %%d", buffer);
    const char *help = "call toInt() or atoi( or value<int>() to read a number";
    const int checked = item.checkState() == Qt::Checked ? 1 : 0; // the library's own int role
    const QString name = v.value<QString>();
    return int(raw >> 1) + int(help[0]) + int(word.size()) + checked + int(name.size()) + buffer[0];
}
]=])
file(WRITE ${tree}/calc/calcNumberText/number_text.cpp
  "#include <cstdlib>\nlong ReadLong(const char *t) { return std::strtol(t, nullptr, 10); }\n")
file(WRITE ${tree}/core/model/tests/ReaderTest.cpp
  "#include <QString>\nint TestRead(const QString &t) { return t.toInt() + std::stoi(t.toStdString()); }\n")
file(WRITE ${tree}/plugins/grabber/testkit/Kit.cpp
  "#include <QString>\nint KitRead(const QString &t) { return t.toInt(); }\n")
file(WRITE ${tree}/core/util/TbxFiniteNumber.cpp
  "#include <QString>\ndouble ReadDouble(const QString &t) { bool ok = false; return t.toDouble(&ok); }\n")
compile(TbxCore_model core/model core/model/Reader.cpp)
compile(TbxCore_util core/util core/util/TbxFiniteNumber.cpp)
compile(calcNumberText calc/calcNumberText calc/calcNumberText/number_text.cpp)
compile(ReaderTest core/model/tests core/model/tests/ReaderTest.cpp)
compile(TbxGrabberKit plugins/grabber plugins/grabber/testkit/Kit.cpp)
# A test defined beside its library's code, whatever its folder: it links the test framework.
file(WRITE ${tree}/calc/calcNoise/NoiseCheck.cpp
  "#include <QString>\nint CheckRead(const QString &t) { return t.toInt(); }\n")
compile(calcNoiseTest calc/calcNoise calc/calcNoise/NoiseCheck.cpp)
file(APPEND ${tree}/targets.cmake "set(TB_TARGET_calcNoiseTest_LINKS \"calcNoise;GTest::gtest\")\n")
run_check(${tree} TRUE OBJECTS)

# Every form, at its line, whatever spelling, macro, alias, pointer or line break hides it; also
# without optimisation, where the C++ library's wrappers are called rather than inlined.
function(plant_every_form name)
make_tree(${name})
file(WRITE ${tree}/plugins/tool/Forms.cpp [=[
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#define TO toInt
#define CONVERT strtol
int QtInt(const QString &t) { return t.toInt(); } // expect: QString::toInt\(bool\*, int\) const
int Spaced(const QString &text) { return text. toInt(); } // expect: QString::toInt
int Qualified(const QString &text) { return text.QString::toInt(); } // expect: QString::toInt
int Macro(const QString &text) { return text.TO(); } // expect: QString::toInt
double Bytes(const QByteArray &t) { return t.toDouble(); } // expect: QByteArray::toDouble
double Real(const QVariant &v) { return v.toReal(); } // expect: QVariant::toReal
float Local(const QLocale &l, const QString &t) { return l.toFloat(t); } // expect: QLocale::toFloat
int StdInt(const std::string &t) { return std::stoi(t); } // expect: strtol
double StdDouble(const std::string &t) { return std::stod(t); } // expect: strtod
int Ascii(const char *t) { return atoi(t); } // expect: (strtol|atoi)
long Wide(const wchar_t *t) { return wcstol(t, nullptr, 10); } // expect: wcstol
float WithLocale(const char *t, locale_t l) { return strtof_l(t, nullptr, l); } // expect: strtof_l
long (*convert)(const char *, char **, int) = strtol; // expect: strtol
int (*stoiPointer)(const std::string &, std::size_t *, int) = std::stoi; // expect: strtol
long Broken(const char *t) { return CONVERT( // expect: strtol
    t, nullptr, 10); }
double Chars(const char *b, const char *e) { double d = 0; std::from_chars(b, e, d); return d; } // expect: std::from_chars\(char const\*, char const\*, double&
int IntChars(const char *b, const char *e) { int d = 0; std::from_chars(b, e, d); return d; } // expect: std::from_chars
int Value(const QVariant &v) { return v.value<int>(); } // expect: value<int>
double Cast(const QVariant &v) { return qvariant_cast<double>(v); } // expect: qvariant_cast<double>
std::vector<int> Iterated(std::istream &in) { return {std::istream_iterator<int>(in), std::istream_iterator<int>()}; } // expect: std::istream_iterator<int>
int Positional(const char *t) { int a = 0; std::sscanf(t, "%1$d", &a); return a; } // expect: (__isoc99_)?sscanf
int Auto(const std::string &t) { auto in = std::istringstream(t); int n = 0; in >> n; return n; } // expect: std::istream::operator>>\(int&\)
double Basic(const std::string &t) { std::basic_istringstream<char> in(t); double d = 0; in >> d; return d; } // expect: std::istream(& std::istream::_M_extract<double>|::operator>>)\(double&\)
void Named() { std::string n; (void)n; }
int SameName(std::istream &in) { int n = 0; in >> n; return n; } // expect: std::istream::operator>>\(int&\)
int Text(QTextStream &s) { int n = 0; s >> n; return n; } // expect: QTextStream::operator>>\(int&\)
struct ConvertUtils { static quint32 StrToInteger(const QString &text, bool decimal); };
quint32 Zero(const QString &t) { return ConvertUtils::StrToInteger(t, true); } // expect: ConvertUtils::StrToInteger\(QString const&, bool\)
]=])
file(WRITE ${tree}/plugins/tool/Suffix.cc
  "#include <QString>\nunsigned Unsigned(const QString &t) { return t.toUInt(); } // expect: QString::toUInt\n")
file(WRITE ${tree}/plugins/tool/Inline.inl [=[
#include <QVariant>
#include <cstdlib>
inline long long Included(const char *t) { return strtoll(t, nullptr, 10); } // expect: strtoll
inline long Held(const QVariant &v) { return v.value<long>(); } // expect: value<long>
]=])
file(WRITE ${tree}/plugins/tool/Host.cpp
  "#include \"Inline.inl\"\nlong long Host(const char *t, const QVariant &v) { return Included(t) + Held(v); }\n")
compile(TbxTool plugins/tool plugins/tool/Forms.cpp plugins/tool/Suffix.cc plugins/tool/Host.cpp)
set(expected)
foreach(file plugins/tool/Forms.cpp plugins/tool/Suffix.cc plugins/tool/Inline.inl)
  expectations(${file} found)
  list(APPEND expected ${found})
endforeach()
run_check(${tree} FALSE OBJECTS ${expected})
endfunction()
plant_every_form(every_form)
# Unoptimised, a header's functions are called rather than inlined: only LLVM's addr2line names
# their DWARF 5 lines' file right.
find_program(LLVM_ADDR2LINE NAMES llvm-addr2line llvm-addr2line-14 llvm-addr2line-15 llvm-addr2line-16)
if(LLVM_ADDR2LINE)
  string(REGEX REPLACE "(^|;)-O[0-9s](;|$)" "\\1-O0\\2" compiler "${compiler}")
  plant_every_form(every_form_unoptimised)
else()
  message("No llvm-addr2line: the forms are not planted unoptimised")
endif()

# A marker with a reason keeps its line and is listed; without one, or on another line, it is
# refused; the text alone is read without objects.
set(tab "int Tab(const QVariant &v) { return v.toInt()@ }") # "@" stands for the semicolon
foreach(case "marker|${tab} // own-number: the index this dialog stored, a list|TRUE|Number reads kept by their marker: app/dialogs/Tab\\.cpp:2: QVariant::toInt\\(bool\\*\\) const \\(the index this dialog stored, a list\\)"
             "marker_without_reason|${tab} // own-number:  |FALSE|app/dialogs/Tab\\.cpp:2: QVariant::toInt\\(bool\\*\\) const \\(a marker without a reason"
             "marker_elsewhere|// own-number: the index this dialog stored\n${tab}|FALSE|app/dialogs/Tab\\.cpp:3: QVariant::toInt")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 code)
  string(REPLACE "@" ";" code "${code}")
  list(GET case 2 expect_ok)
  list(GET case 3 expectation)
  make_tree(${name})
  file(WRITE ${tree}/app/dialogs/Tab.cpp "#include <QVariant>\n${code}\n")
  compile(TunebenchApp_dialogs app/dialogs app/dialogs/Tab.cpp)
  run_check(${tree} ${expect_ok} OBJECTS "${expectation}")
endforeach()
make_tree(text_only)
file(WRITE ${tree}/framework/Reader.h "#include <QVariant>\ninline int Read(const QVariant &v)\n{\n    return v.value<quint32>();\n}\n")
run_check(${tree} FALSE "framework/Reader\\.h:4: value<quint32>")

# The target decides, not the folder: a program's code under a folder named testing/, a generated
# source in the build folder and the connection back-ends of links/ are all checked.
make_tree(by_target)
file(APPEND ${tree}/targets.cmake "set(TB_BINARY_DIR ${tree}/build)\n")
file(WRITE ${tree}/plugins/tool/Main.cpp "int Main() { return 0; }\n")
file(WRITE ${tree}/plugins/tool/testing/Parse.cpp
  "#include <QString>\nint Parse(const QString &t) { return t.toInt(); } // expect: QString::toInt\n")
file(WRITE ${tree}/build/generated/Generated.cpp
  "#include <QVariant>\ndouble Generated(const QVariant &v) { return v.toDouble() + v.value<int>(); }\n")
file(WRITE ${tree}/links/serial/LinkSerial.cpp
  "#include <QByteArray>\nint Baud(const QByteArray &t) { return t.toInt(); } // expect: QByteArray::toInt\n")
file(WRITE ${tree}/links/network/LinkNetwork.h
  "#include <QVariant>\ninline int Port(const QVariant &v) { return v.value<int>(); } // expect: value<int>\n")
compile(TbxTool plugins/tool plugins/tool/Main.cpp plugins/tool/testing/Parse.cpp build/generated/Generated.cpp)
compile(TbxLinkSerial links/serial links/serial/LinkSerial.cpp)
set(expected "${tree}/build/generated/Generated\\.cpp:2: QVariant::toDouble" "${tree}/build/generated/Generated\\.cpp:2: value<int>")
foreach(file plugins/tool/testing/Parse.cpp links/serial/LinkSerial.cpp links/network/LinkNetwork.h)
  expectations(${file} found)
  list(APPEND expected ${found})
endforeach()
run_check(${tree} FALSE OBJECTS ${expected})
