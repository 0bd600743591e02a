# tb_link_closure(<prefix> <out> <LINK|USAGE> <target>...): the given targets with every target
# they bring to what links them, directly or through others. LINK: the code linked in (a static,
# object or interface library brings everything it links, a shared library, module or
# executable only what it passes on to its users). USAGE: the targets whose usage requirements
# (include folders, definitions) reach the user, the interface links followed alone.
# Reads <prefix><target>_TYPE, <prefix><target>_LINKS (every target linked, the interface links
# included) and <prefix><target>_INTERFACE_LINKS. Included by CheckLayers.cmake and the sweep's
# internal-archive check.
function(tb_link_closure prefix out mode)
  set(queue ${ARGN})
  set(reached)
  while(queue)
    list(POP_FRONT queue linked)
    if(linked IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${linked})
    if(mode STREQUAL "LINK" AND "${${prefix}${linked}_TYPE}" MATCHES "^(STATIC|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND queue ${${prefix}${linked}_LINKS})
    else()
      list(APPEND queue ${${prefix}${linked}_INTERFACE_LINKS})
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()
