# Fails unless each of PROGRAMS (executables separated by "|") carries the ThreadSanitizer rules'
# object: its own strong rule functions and the order of OpenCV's loops, all in its dynamic
# symbol table (the sanitizer's runtime and OpenCV find them there). NM is the nm to use.
set(wanted __tsan_default_suppressions __tsan_default_options
    _ZN2cv13parallel_for_ERKNS_5RangeERKNS_16ParallelLoopBodyEd)
set(missing "")
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${NM} -D --defined-only ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    string(APPEND missing "\n  ${program}: nm failed")
    continue()
  endif()
  foreach(symbol IN LISTS wanted)
    if(NOT symbols MATCHES " T ${symbol}\n")
      string(APPEND missing "\n  ${program}: ${symbol}")
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "programs without the rules' object:${missing}")
endif()
