# cmake -DSOURCE_DIR=<source tree> [-DTARGETS=<layer_targets.cmake> [-DTARGET=<target>]] [-DSTAMP=<file>]
#       -P CheckNumberReads.cmake
# Every number in text is read by the one reader (calc/calcNumberText, and TbxFiniteNumber over
# it for Qt texts). This check refuses each direct conversion of text to a number in the code of
# framework/, core/, app/, calc/ and plugins/ (tests, benchmarks, fuzz targets and test kits aside,
# and the reader's own files).
#
# The objects: with TARGETS, the check reads the object files of every target described there
# (or of TARGET alone), as the compiler made them, so that no spelling hides a call: the symbols
# each object leaves undefined (one nm call a target) name the conversions it calls, and the
# object's relocations and debug line information place each call on its source line. Refused
# are the Qt conversions (toInt, toUInt, toLong, toULong, toLongLong, toULongLong, toShort,
# toUShort, toFloat, toDouble, toReal of QString, QByteArray, QStringRef, QStringView, QLocale,
# QVariant), ">>" of QTextStream or a C++ stream into a number, strtol, strtod and all their kin
# (the wide and _l forms included), atoi, atof and theirs, the scanf family with a numeric
# conversion (or a format that is no literal on the line), std::from_chars into a floating-point
# number, and the forms of ConvertUtils that give 0 for a text that is no number (StrToInteger,
# StringToFloat, StringToFloatVector, StringToIntVector, StringToBoolVector). A conversion made by
# a C++ library wrapper (std::stoi and its kin, std::istream_iterator, a stream's inline
# operator>>) counts on the line that calls the wrapper, also when the wrapper is not inlined;
# one made by any other library code (a Qt accessor of an int role) is that library's own.
#
# The text: without TARGET, the sources of every suffix are also read for the conversions that
# compile inline and leave no symbol of their own: std::from_chars (into integers),
# QVariant::value<number>() and qvariant_cast<number>, std::istream_iterator<number>.
#
# Comments and string literals do not count. A line keeps a conversion only with the marker
#     // own-number: <why the text cannot come from a user>
# on the line the check names; the markers accepted are listed.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckNumberReads.cmake needs -DSOURCE_DIR=<source tree>")
endif()
file(REAL_PATH ${SOURCE_DIR} SOURCE_DIR)
foreach(tool NM OBJDUMP ADDR2LINE)
  if(NOT ${tool})
    string(TOLOWER ${tool} name)
    find_program(${tool} ${name} REQUIRED)
  endif()
endforeach()

# Stand-ins for the characters that CMake lists treat specially, so that a text is a list of lines.
string(ASCII 1 SEMICOLON)
string(ASCII 2 OPEN_BRACKET)
string(ASCII 3 CLOSE_BRACKET)
string(ASCII 4 BACKSLASH)

set(skipped_folders "(^|/)(tests|bench|fuzz|testing|testkit)/")
set(reader_files "^(calc/calcNumberText/|core/util/TbxFiniteNumber\\.|core/util/ConvertUtils\\.)")
set(marker_pattern "//[ \t]*own-number:(.*)$")
set(number_types "(const[ \t]+|signed[ \t]+|unsigned[ \t]+)*(char|short|int|long|float|double|qreal|q[a-z]*int[0-9]*|q[a-z]*longlong|uint|ushort|ulong|uchar|size_t|std::size_t|u?int[0-9]+_t|std::u?int[0-9]+_t|qsizetype|ptrdiff_t|std::ptrdiff_t|signed|unsigned)([ \t]+(long|double|int))*")

# The symbols of a conversion, as nm -C names them.
set(number_refs "(bool|short|unsigned short|int|unsigned int|long|unsigned long|long long|unsigned long long|float|double|long double|void\\*)&")
set(stream_classes "std::(w?istream|w?iostream|basic_istream<.*>|basic_iostream<.*>)")
set(scan_symbols "^(__isoc99_|__isoc23_)?(v?f?w?scanf|v?s?w?scanf|sscanf_s)$")
set(conversion_symbols
  "^(QString|QByteArray|QStringRef|QStringView|QLocale|QVariant)::to(Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort|Float|Double|Real)\\("
  "^QTextStream::operator>>\\(${number_refs}\\)"
  "^${stream_classes}::operator>>\\(${number_refs}\\)"
  "^${stream_classes}& ${stream_classes}::_M_extract<"
  "^(__isoc23_|__)?(str|wcs)to(l|ll|ul|ull|d|f|ld|q|uq|imax|umax|f32|f64|f128|f32x|f64x)(_l|_internal)?$"
  "^(atoi|atol|atoll|atof)$"
  "${scan_symbols}"
  "^std::from_chars\\(char const\\*, char const\\*, (float|double|long double)&"
  "^ConvertUtils::(StrToInteger|StringToFloat|StringToFloatVector|StringToIntVector|StringToBoolVector)\\(")
# The C++ library's wrappers of a conversion, as addr2line -f -C names the functions.
set(wrapper_functions
  "(^|[ :])std::(__cxx11::)?w?sto(i|l|ul|ll|ull|f|d|ld)\\("
  "(^|[ :])(__gnu_cxx::__stoa<|std::istream_iterator<|std::operator>>)"
  "(^|[ :])${stream_classes}::operator>>\\("
  "^(atoi|atol|atoll|atof)$")
# The C library's inline forms of atoi and atof, by their headers.
set(wrapper_headers "/stdlib\\.h:[0-9]+$|/bits/stdlib[-a-z0-9]*\\.h:[0-9]+$")

# The text forms.
set(inline_forms
  "(^|[^A-Za-z0-9_])(std::)?from_chars[ \t]*\\("
  "(\\.|->|::)[ \t]*value[ \t]*<[ \t]*${number_types}[ \t]*>"
  "(^|[^A-Za-z0-9_])qvariant_cast[ \t]*<[ \t]*${number_types}[ \t]*>"
  "(^|[^A-Za-z0-9_])(std::)?istream_iterator[ \t]*<[ \t]*${number_types}[ \t]*[,>]")
set(inline_words "from_chars|value|qvariant_cast|istream_iterator")

# matches_any(<text> <list of regular expressions> <out>): whether one of them matches.
function(matches_any text patterns out)
  foreach(pattern ${${patterns}})
    if(text MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# decode(<var>): the text with the stand-ins replaced by the characters again.
macro(decode var)
  string(REPLACE "${SEMICOLON}" ";" ${var} "${${var}}")
  string(REPLACE "${OPEN_BRACKET}" "[" ${var} "${${var}}")
  string(REPLACE "${CLOSE_BRACKET}" "]" ${var} "${${var}}")
  string(REPLACE "${BACKSLASH}" "\\" ${var} "${${var}}")
endmacro()

# encode(<var>): the text with the stand-ins for the characters.
macro(encode var)
  string(REPLACE "\\" "${BACKSLASH}" ${var} "${${var}}")
  string(REPLACE "[" "${OPEN_BRACKET}" ${var} "${${var}}")
  string(REPLACE "]" "${CLOSE_BRACKET}" ${var} "${${var}}")
  string(REPLACE ";" "${SEMICOLON}" ${var} "${${var}}")
endmacro()

# code_of(<line> <state variable> <out>): the line without its comments and literals; the block
# comment state carries over to the next line.
function(code_of line state out)
  set(code "${line}")
  if(${${state}})
    string(FIND "${code}" "*/" end)
    if(end EQUAL -1)
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${code}" ${end} -1 code)
    set(${state} FALSE PARENT_SCOPE)
  endif()
  string(REGEX REPLACE "'([^'${BACKSLASH}]|${BACKSLASH}.)+'" "''" code "${code}")
  string(REGEX REPLACE "\"([^\"${BACKSLASH}]|${BACKSLASH}.)*\"" "\"\"" code "${code}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
  string(FIND "${code}" "//" comment)
  if(NOT comment EQUAL -1)
    string(SUBSTRING "${code}" 0 ${comment} code)
  endif()
  string(FIND "${code}" "/*" open)
  if(NOT open EQUAL -1)
    string(SUBSTRING "${code}" 0 ${open} code)
    set(${state} TRUE PARENT_SCOPE)
  endif()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# scan_reads_number(<line> <out>): whether a scanf call's format, the first string literal after
# the call on its line, converts a number (positional "%1$d" and suppressed "%*d" forms
# included); a format that is no literal on the line counts.
function(scan_reads_number line out)
  string(REGEX MATCH "scanf(_s)?[ \t]*\\((.*)$" call "${line}")
  string(REGEX MATCH "\"([^\"\\\\]|\\\\.)*\"" format "${CMAKE_MATCH_2}")
  string(REPLACE "%%" "" format "${format}")
  if(NOT format OR format MATCHES "%([0-9]+\\$)?\\*?'?[0-9]*(hh|h|ll|l|j|z|t|L|q|I64|I32)?[diouxXaAeEfFgGp]")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(refused)
set(accepted)

# judge(<file> <line number> <line text> <what>): refuses or accepts one conversion on a line by
# its marker.
function(judge file number line what)
  set(reason "")
  set(marked FALSE)
  if(line MATCHES "${marker_pattern}")
    set(marked TRUE)
    string(STRIP "${CMAKE_MATCH_1}" reason)
  endif()
  if(reason MATCHES "[A-Za-z]")
    list(APPEND accepted "${file}:${number}: ${what} (${reason})")
  elseif(marked)
    list(APPEND refused "${file}:${number}: ${what} (a marker without a reason: say why the text cannot come from a user)")
  else()
    list(APPEND refused "${file}:${number}: ${what}")
  endif()
  set(accepted "${accepted}" PARENT_SCOPE)
  set(refused "${refused}" PARENT_SCOPE)
endfunction()

# checked_file(<path> <out>): the path below SOURCE_DIR of a file this check covers, else empty.
function(checked_file path out)
  set(file "")
  if(NOT path MATCHES "^/")
    set(path ${SOURCE_DIR}/${path})
  endif()
  if(EXISTS "${path}")
    file(REAL_PATH "${path}" path)
    string(FIND "${path}" "${SOURCE_DIR}/" at)
    if(at EQUAL 0)
      file(RELATIVE_PATH file ${SOURCE_DIR} "${path}")
      if(NOT file MATCHES "^(framework|core|app|calc|plugins)/" OR file MATCHES "${skipped_folders}|${reader_files}")
        set(file "")
      endif()
    endif()
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

# ---- The text: the conversions that compile inline.

# check_text(<relative path>): appends to refused and accepted.
function(check_text file)
  file(READ ${SOURCE_DIR}/${file} content)
  if(NOT content MATCHES "from_chars|value[ \t]*<|qvariant_cast|istream_iterator")
    return()
  endif()
  encode(content)
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  set(in_block FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT in_block AND NOT line MATCHES "${inline_words}|/\\*|\\*/")
      continue()
    endif()
    code_of("${line}" in_block code)
    set(found)
    foreach(form ${inline_forms})
      string(REGEX MATCHALL "${form}" forms "${code}")
      list(APPEND found ${forms})
    endforeach()
    if(NOT found)
      continue()
    endif()
    decode(line)
    decode(found)
    set(named)
    foreach(form ${found})
      string(REGEX REPLACE "^[^A-Za-z:]+" "" form "${form}")
      string(REGEX REPLACE "[ \t]*[(,]$" "" form "${form}")
      list(APPEND named "${form}")
    endforeach()
    list(JOIN named ", " named)
    judge(${file} ${number} "${line}" "${named}")
  endforeach()
  set(refused "${refused}" PARENT_SCOPE)
  set(accepted "${accepted}" PARENT_SCOPE)
endfunction()

if(NOT TARGET)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/framework/* ${SOURCE_DIR}/core/* ${SOURCE_DIR}/app/* ${SOURCE_DIR}/calc/* ${SOURCE_DIR}/plugins/*)
  list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp|hxx|h\\+\\+|inl|ipp|tpp|tcc|inc|c|cc|cpp|cxx|c\\+\\+|C|ixx)$")
  list(FILTER files EXCLUDE REGEX "${skipped_folders}")
  list(FILTER files EXCLUDE REGEX "${reader_files}")
  list(SORT files)
  foreach(file ${files})
    check_text(${file})
  endforeach()
endif()

# ---- The objects.

# run(<out> <command>...): the command's output; a failing command stops the check.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    string(SUBSTRING "${command}" 0 300 command)
    message(FATAL_ERROR "The number check could not run ${command}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# lines_of(<text> <out>): the text as a list of encoded lines.
function(lines_of text out)
  encode(text)
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# relocations_to(<object> <symbol regexes> <out>): the relocations of the object's code and data
# whose symbol matches one of the list, each as "<section>|<offset>|<symbol>" (encoded).
function(relocations_to object pattern out)
  if(NOT DEFINED relocations_text_${object})
    run(text ${OBJDUMP} -r -C ${object})
    lines_of("${text}" lines)
    list(FILTER lines INCLUDE REGEX "^RELOCATION RECORDS FOR|^[0-9a-f]+ +R_")
    set(relocations_text_${object} "${lines}" PARENT_SCOPE)
  else()
    set(lines "${relocations_text_${object}}")
  endif()
  set(found)
  set(section "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^RELOCATION RECORDS FOR ${OPEN_BRACKET}(.*)${CLOSE_BRACKET}:")
      set(section "${CMAKE_MATCH_1}")
    elseif(NOT section MATCHES "^\\.(debug|eh_frame|rela)" AND line MATCHES "^([0-9a-f]+) +R_[A-Z0-9_]+ +(.*)$")
      set(offset ${CMAKE_MATCH_1})
      string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" symbol "${CMAKE_MATCH_2}")
      set(plain "${symbol}")
      decode(plain)
      matches_any("${plain}" ${pattern} matching)
      if(matching)
        list(APPEND found "${section}|${offset}|${symbol}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# code_frames(<object> <section> <offsets> <out prefix>): for each offset, <prefix>_<offset>: the
# inline frames at it, innermost first, each "<function>|<file>:<line>" (encoded).
function(code_frames object section offsets prefix)
  set(addresses)
  foreach(offset ${offsets})
    list(APPEND addresses 0x${offset})
  endforeach()
  run(text ${ADDR2LINE} -e ${object} -j ${section} -i -f -C -a ${addresses})
  lines_of("${text}" lines)
  set(current "")
  set(function "")
  set(expect function)
  foreach(line IN LISTS lines)
    if(line MATCHES "^0x0*([0-9a-f]+)$" AND expect STREQUAL "function")
      set(current ${CMAKE_MATCH_1})
      string(REGEX REPLACE "^0+" "" current "${current}")
      set(${prefix}_${current})
    elseif(expect STREQUAL "function")
      set(function "${line}")
      set(expect location)
    else()
      string(REGEX REPLACE " \\(discriminator [0-9]+\\)$" "" line "${line}")
      list(APPEND ${prefix}_${current} "${function}|${line}")
      set(expect function)
    endif()
  endforeach()
  foreach(offset ${offsets})
    string(REGEX REPLACE "^0+" "" bare "${offset}")
    set(${prefix}_${offset} "${${prefix}_${bare}}" PARENT_SCOPE)
  endforeach()
endfunction()

# data_frames(<object> <section> <offsets> <out prefix>): for each offset in a data section, the
# variable that holds it and the line that declares it, as one frame.
function(data_frames object section offsets prefix)
  run(table ${OBJDUMP} -t -C ${object})
  lines_of("${table}" table)
  run(declared ${NM} -l -C --defined-only ${object})
  lines_of("${declared}" declared)
  foreach(offset ${offsets})
    math(EXPR at "0x${offset}")
    set(frame "??|??:0")
    foreach(entry IN LISTS table)
      if(NOT entry MATCHES "^([0-9a-f]+) .* ([^ \t]+)\t([0-9a-f]+) (.*)$" OR NOT CMAKE_MATCH_2 STREQUAL section)
        continue()
      endif()
      math(EXPR start "0x${CMAKE_MATCH_1}")
      math(EXPR end "0x${CMAKE_MATCH_1} + 0x${CMAKE_MATCH_3}")
      string(REGEX REPLACE "^\\.(hidden|protected|internal) " "" name "${CMAKE_MATCH_4}")
      if(at GREATER_EQUAL start AND at LESS end)
        set(frame "${name}|??:0")
        foreach(symbol IN LISTS declared)
          if(symbol MATCHES "^[0-9a-f]+ [A-Za-z] (.*)\t(.*)$" AND CMAKE_MATCH_1 STREQUAL name)
            set(frame "${name}|${CMAKE_MATCH_2}")
          endif()
        endforeach()
      endif()
    endforeach()
    set(${prefix}_${offset} "${frame}" PARENT_SCOPE)
  endforeach()
endfunction()

# place_sites(<object> <symbol regexes> <depth> <uses var> <unplaced var>): the source lines that
# use the symbols matching the regex, each "<file>|<line>|<symbol>", and the uses no line holds.
# A use inside a C++ library wrapper that is not inlined is followed to the calls of the wrapper.
function(place_sites object pattern depth uses_var unplaced_var)
  set(uses)
  set(unplaced)
  relocations_to(${object} "${pattern}" relocations)
  set(sections)
  foreach(relocation ${relocations})
    string(REPLACE "|" ";" parts "${relocation}")
    list(GET parts 0 section)
    list(GET parts 1 offset)
    string(MAKE_C_IDENTIFIER "${section}" key)
    list(APPEND sections ${section})
    list(APPEND offsets_${key} ${offset})
  endforeach()
  list(REMOVE_DUPLICATES sections)
  foreach(section ${sections})
    string(MAKE_C_IDENTIFIER "${section}" key)
    if(section MATCHES "^\\.text")
      code_frames(${object} ${section} "${offsets_${key}}" frames_${key})
    else()
      data_frames(${object} ${section} "${offsets_${key}}" frames_${key})
    endif()
  endforeach()
  set(carriers)
  foreach(relocation ${relocations})
    string(REPLACE "|" ";" parts "${relocation}")
    list(GET parts 0 section)
    list(GET parts 1 offset)
    list(GET parts 2 symbol)
    string(MAKE_C_IDENTIFIER "${section}" key)
    set(placed FALSE)
    set(through_wrappers TRUE)
    set(outermost "")
    foreach(frame ${frames_${key}_${offset}})
      string(FIND "${frame}" "|" bar REVERSE)
      string(SUBSTRING "${frame}" 0 ${bar} function)
      math(EXPR bar "${bar} + 1")
      string(SUBSTRING "${frame}" ${bar} -1 location)
      set(outermost "${function}")
      set(plain_function "${function}")
      decode(plain_function)
      if(location MATCHES "^(/.*):([0-9]+)$")
        set(path "${CMAKE_MATCH_1}")
        set(number ${CMAKE_MATCH_2})
        string(FIND "${path}" "${SOURCE_DIR}/" at)
        if(at EQUAL 0)
          # The first line of the tree: a use when only wrappers lie between it and the symbol.
          if(through_wrappers)
            file(RELATIVE_PATH file ${SOURCE_DIR} "${path}")
            list(APPEND uses "${file}|${number}|${symbol}")
          endif()
          set(placed TRUE)
          break()
        endif()
      elseif(NOT location MATCHES "^/")
        list(APPEND unplaced "${symbol} in ${function}")
        set(placed TRUE)
        break()
      endif()
      matches_any("${plain_function}" wrapper_functions wrapper)
      if(NOT wrapper AND NOT location MATCHES "${wrapper_headers}")
        set(through_wrappers FALSE)
      endif()
    endforeach()
    if(NOT placed AND through_wrappers AND outermost AND depth LESS 4)
      list(APPEND carriers "${outermost}")
    endif()
  endforeach()
  # A wrapper that holds the use: its callers, and those of its callers that are wrappers too.
  list(REMOVE_DUPLICATES carriers)
  foreach(carrier ${carriers})
    decode(carrier)
    string(REGEX REPLACE "([][.*+?()^$|\\\\])" "\\\\\\1" carrier_pattern "${carrier}")
    set(carrier_pattern "^${carrier_pattern}$")
    math(EXPR deeper "${depth} + 1")
    place_sites(${object} carrier_pattern ${deeper} carrier_uses carrier_unplaced)
    foreach(use ${carrier_uses})
      string(REGEX REPLACE "\\|[^|]*$" "|${symbol}" use "${use}")
      list(APPEND uses "${use}")
    endforeach()
    list(APPEND unplaced ${carrier_unplaced})
  endforeach()
  set(${uses_var} "${uses}" PARENT_SCOPE)
  set(${unplaced_var} "${unplaced}" PARENT_SCOPE)
endfunction()

# check_objects(<target>): the conversions the target's objects make.
function(check_objects target)
  set(objects)
  foreach(object ${TB_TARGET_${target}_OBJECTS})
    # An object's path below the target's folder is that of its source: tests compiled into a
    # target are left out.
    if(EXISTS ${object} AND NOT object MATCHES "\\.dir/(\\./)?(.*/)?(tests|bench|fuzz|testing|testkit)/")
      list(APPEND objects ${object})
    endif()
  endforeach()
  if(NOT objects)
    return()
  endif()
  run(text ${NM} -C -u -A ${objects})
  lines_of("${text}" lines)
  set(hit_objects)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.*):[ \t]+U (.*)$")
      set(object "${CMAKE_MATCH_1}")
      set(symbol "${CMAKE_MATCH_2}")
      decode(symbol)
      matches_any("${symbol}" conversion_symbols conversion)
      if(conversion)
        list(APPEND hit_objects "${object}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES hit_objects)
  foreach(object ${hit_objects})
    place_sites(${object} conversion_symbols 0 uses unplaced)
    list(REMOVE_DUPLICATES uses)
    foreach(use ${uses})
      string(REPLACE "|" ";" parts "${use}")
      list(GET parts 0 file)
      list(GET parts 1 number)
      list(GET parts 2 symbol)
      decode(symbol)
      checked_file(${file} file)
      if(NOT file)
        continue()
      endif()
      file(READ ${SOURCE_DIR}/${file} content)
      lines_of("${content}" source_lines)
      math(EXPR index "${number} - 1")
      list(LENGTH source_lines count)
      set(line "")
      if(index LESS count)
        list(GET source_lines ${index} line)
        decode(line)
      endif()
      if(symbol MATCHES "${scan_symbols}")
        scan_reads_number("${line}" numeric)
        if(NOT numeric)
          continue()
        endif()
      endif()
      judge(${file} ${number} "${line}" "${symbol}")
    endforeach()
    if(unplaced)
      list(REMOVE_DUPLICATES unplaced)
      foreach(use ${unplaced})
        decode(use)
        list(APPEND refused "${object}: ${use} (no source line in the object: build it with debug information)")
      endforeach()
    endif()
  endforeach()
  set(refused "${refused}" PARENT_SCOPE)
  set(accepted "${accepted}" PARENT_SCOPE)
endfunction()

# checked_target(<target> <out>): whether the check reads the target's objects: not one of the
# tests, test kits and benchmarks, nor the reader's own library.
function(checked_target target out)
  set(checked TRUE)
  file(RELATIVE_PATH folder ${SOURCE_DIR} ${TB_TARGET_${target}_DIR})
  if("${folder}/" MATCHES "${skipped_folders}" OR folder MATCHES "^calc/calcNumberText(/|$)")
    set(checked FALSE)
  endif()
  set(${out} ${checked} PARENT_SCOPE)
endfunction()

if(TARGETS)
  include(${TARGETS})
  set(targets ${TARGET})
  if(NOT TARGET)
    set(targets ${TB_LAYER_TARGETS})
  endif()
  foreach(target ${targets})
    checked_target(${target} checked)
    if(checked)
      check_objects(${target})
    endif()
  endforeach()
endif()

list(REMOVE_DUPLICATES accepted)
list(REMOVE_DUPLICATES refused)
if(accepted)
  list(JOIN accepted "\n  " text)
  message("Number reads kept by their marker:\n  ${text}")
endif()
if(refused)
  list(JOIN refused "\n  " text)
  message(FATAL_ERROR "Direct conversions of text to a number (read them with numbertext or TbxFiniteNumber, "
    "or keep one with \"// own-number: <why the text cannot come from a user>\" on the line named):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
