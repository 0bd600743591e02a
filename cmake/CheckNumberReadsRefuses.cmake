# cmake -DCHECK=<CheckNumberReads.cmake> -DWORK_DIR=<folder> -P CheckNumberReadsRefuses.cmake
# Builds small source trees in WORK_DIR and runs the number check on them: a tree that reads its
# numbers through the one reader passes; every form of direct conversion fails, naming its file,
# line and conversion; a marker with a reason keeps its line and is listed.
cmake_minimum_required(VERSION 3.25)

# run_check(<tree> <expect ok> <texts...>): each text (a regular expression) must be in the output.
function(run_check tree expect_ok)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the check refused ${tree}, which reads no number directly: ${text}")
  endif()
  if(NOT expect_ok AND result EQUAL 0)
    message(FATAL_ERROR "the check passed ${tree}, which converts text to a number directly: ${text}")
  endif()
  foreach(expected ${ARGN})
    if(NOT text MATCHES "${expected}")
      message(FATAL_ERROR "the check on ${tree} did not say '${expected}': ${text}")
    endif()
  endforeach()
endfunction()

# make_tree(<name>): a tree that passes; the caller adds what the case needs.
function(make_tree name)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/core/util/Reader.cpp [=[
#include "util/TbxFiniteNumber.h"
#include <QDataStream>
#include <sstream>
// A comment may name toInt( and std::stoi( and sscanf(s, "%d", &n).
/* So may a block comment
   over lines: value = text.toDouble(&ok); atoi(text);
*/
int Read(const QString &text, QDataStream &data, std::istringstream &in, const char *line)
{
    int value = 0;
    quint32 raw = 0;
    data >> raw; // a binary read
    std::string word;
    QString name;
    in >> word >> std::ws >> name;
    char buffer[16];
    sscanf(line, "%15s", buffer);
    const char *help = "call toInt() or atoi( to read a number; x >> y";
    const int shifted = (value >> 2) + (int(raw) >> 1);
    TbxFiniteNumber::ReadInt(text, 0, 10, value);
    return shifted + int(help[0]) + int(word.size()) + name.size();
}
]=])
  foreach(excluded core/util/tests app/bench calc/calcCommon/fuzz plugins/grabber/testing plugins/grabber/testkit)
    file(WRITE ${tree}/${excluded}/Helper.cpp "int helper(const char *t) { return atoi(t); }\n")
  endforeach()
  file(WRITE ${tree}/calc/calcNumberText/number_text.cpp "long read(const char *t) { return strtol(t, nullptr, 10); }\n")
  file(WRITE ${tree}/tests/support/Kit.cpp "double read(const char *t) { return std::atof(t); }\n")
  set(tree ${tree} PARENT_SCOPE)
endfunction()

make_tree(clean)
run_check(${tree} TRUE)

# Every form, each in a file of its own, at its line ("@" stands for the semicolon).
make_tree(every_form)
set(forms
  "QString-toInt|int f(const QString &t) { return t.toInt()@ }|toInt"
  "QString-toUInt|unsigned f(const QString &t) { bool ok@ return t.toUInt(&ok, 16)@ }|toUInt"
  "QString-toLong|long f(const QString &t) { return t.toLong()@ }|toLong"
  "QByteArray-toLongLong|long long f(const QByteArray &t) { return t.toLongLong()@ }|toLongLong"
  "QStringRef-toULongLong|unsigned long long f(QStringRef t) { return t.toULongLong()@ }|toULongLong"
  "QString-toShort|short f(const QString *t) { return t->toShort()@ }|toShort"
  "QString-toUShort|unsigned short f(const QString &t) { return t.toUShort()@ }|toUShort"
  "QVariant-toFloat|float f(const QVariant &v) { return v.toFloat ()@ }|toFloat"
  "QString-toDouble|double f(const QString &t) { return t.trimmed().toDouble()@ }|toDouble"
  "stoi|int f(const std::string &t) { return std::stoi(t)@ }|std::stoi"
  "stol|long f(const std::string &t) { return std::stol(t)@ }|std::stol"
  "stoll|long long f(const std::string &t) { return std::stoll(t)@ }|std::stoll"
  "stoul|unsigned long f(const std::string &t) { return stoul(t)@ }|stoul"
  "stoull|unsigned long long f(const std::string &t) { return std::stoull(t)@ }|std::stoull"
  "stof|float f(const std::string &t) { return std::stof(t)@ }|std::stof"
  "stod|double f(const std::string &t) { return std::stod(t)@ }|std::stod"
  "stold|long double f(const std::string &t) { return std::stold(t)@ }|std::stold"
  "atoi|int f(const char *t) { return atoi(t)@ }|atoi"
  "atol|long f(const char *t) { return ::atol(t)@ }|atol"
  "atoll|long long f(const char *t) { return atoll(t)@ }|atoll"
  "atof|double f(const char *t) { return std::atof(t)@ }|std::atof"
  "strtol|long f(const char *t) { return strtol(t, nullptr, 0)@ }|strtol"
  "strtoll|long long f(const char *t) { return strtoll(t, nullptr, 10)@ }|strtoll"
  "strtoul|unsigned long f(const char *t) { return std::strtoul(t, nullptr, 16)@ }|std::strtoul"
  "strtoull|unsigned long long f(const char *t) { return strtoull(t, nullptr, 10)@ }|strtoull"
  "strtod|double f(const char *t) { return strtod(t, nullptr)@ }|strtod"
  "strtof|float f(const char *t) { return strtof (t, nullptr)@ }|strtof"
  "strtold|long double f(const char *t) { return strtold(t, nullptr)@ }|strtold"
  "sscanf|int f(const char *t) { int a = 0@ sscanf(t, \"%s %4d\", b, &a)@ return a@ }|sscanf"
  "sscanf_s|int f(const char *t) { float a = 0@ sscanf_s(t, \"%f\", &a)@ return int(a)@ }|sscanf_s"
  "fscanf|int f(FILE *t) { unsigned a = 0@ std::fscanf(t, \"%x\", &a)@ return int(a)@ }|std::fscanf"
  "scanf_format_unknown|int f(const char *t, const char *format) { int a = 0@ sscanf(t, format, &a)@ return a@ }|sscanf"
  "istringstream|int f(const std::string &t) { std::istringstream in(t)@ int a = 0@ in >> a@ return a@ }|\">>\" of the text stream in into a"
  "istream|void f(std::istream &input, double &d) { std::string w@ input >> w >> d@ }|\">>\" of the text stream input into d"
  "ifstream|void f(float &x) { std::ifstream file(\"x.txt\")@ file >> x@ }|\">>\" of the text stream file into x"
  "QTextStream|int f(QIODevice *d) { QTextStream *text = new QTextStream(d)@ int n = 0@ *text >> n@ return n@ }|\">>\" of the text stream text into n"
  "temporary|int f(const std::string &t) { int a = 0@ std::istringstream(t) >> a@ return a@ }|\">>\" of a temporary text stream"
  "ConvertUtils-StrToInteger|quint32 f(const QString &t) { return ConvertUtils::StrToInteger(t, true)@ }|StrToInteger"
  "ConvertUtils-StringToFloat|double f(const QString &t) { return ConvertUtils::StringToFloat (t)@ }|StringToFloat"
  "ConvertUtils-StringToIntVector|void f(std::vector<int> &v, const QString &t) { ConvertUtils::StringToIntVector(v, t, \",\")@ }|StringToIntVector"
)
set(expected)
foreach(form ${forms})
  string(REPLACE "|" ";" parts "${form}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  string(REPLACE "@" ";" code "${code}")
  list(GET parts 2 conversion)
  file(WRITE ${tree}/core/model/${name}.cpp "#include <cstdlib>\n// ${name}\n${code}\n")
  string(REGEX REPLACE "([.*+?()^$|])" "\\\\\\1" conversion "${conversion}")
  list(APPEND expected "core/model/${name}\\.cpp:3: ${conversion}")
endforeach()
run_check(${tree} FALSE ${expected})

# one_file_case(<name> <file> <content> <expect ok> <texts...>): the passing tree with one file more.
function(one_file_case name file content expect_ok)
  make_tree(${name})
  file(WRITE ${tree}/${file} "${content}")
  run_check(${tree} ${expect_ok} ${ARGN})
endfunction()

# Each tree of the sources is checked.
foreach(folder framework app/shell calc/calcMiniIsp plugins/grabber/src)
  string(REPLACE "/" "_" name "${folder}")
  one_file_case(tree_${name} ${folder}/Reader.h "inline int read(const QString &t)\n{\n    return t.toInt();\n}\n" FALSE
                "${folder}/Reader\\.h:3: toInt")
endforeach()

# A marker with a reason keeps its line and is listed; without one, or on another line, it is refused.
set(tab "int tab(const QVariant &v) { return v.toInt(); }")
one_file_case(marker app/dialogs/Tab.cpp "${tab} // own-number: the index this dialog stored; a list\n" TRUE
              "Number reads kept by their marker: app/dialogs/Tab\\.cpp:1: toInt \\(the index this dialog stored; a list\\)")
one_file_case(marker_without_reason app/dialogs/Tab.cpp "${tab} // own-number:  \n" FALSE
              "app/dialogs/Tab\\.cpp:1: toInt \\(a marker without a reason")
one_file_case(marker_elsewhere app/dialogs/Tab.cpp "// own-number: the index this dialog stored\n${tab}\n" FALSE
              "app/dialogs/Tab\\.cpp:2: toInt")

# Code after a block comment closes on the same line is checked; a stream declared in the
# header of the source counts.
one_file_case(after_comment calc/calcNoise/noise.cpp "/* a comment\n over lines */ int n = atoi(text);\nint m = atol(text);\n"
              FALSE "calc/calcNoise/noise\\.cpp:2: atoi" "calc/calcNoise/noise\\.cpp:3: atol")
make_tree(stream_member)
file(WRITE ${tree}/calc/calcNoise/noise.h "struct Noise { std::istringstream m_in; int m_count; void read(); };\n")
file(WRITE ${tree}/calc/calcNoise/noise.cpp "#include \"noise.h\"\nvoid Noise::read() { m_in >> m_count; }\n")
run_check(${tree} FALSE "calc/calcNoise/noise\\.cpp:2: \">>\" of the text stream m_in into m_count")
