# Prints the size of TARNWICK.COM and how the link map splits it.
# Usage: cmake -DMAP=<map> -DCOM=<.COM> -P size_report.cmake
file(SIZE ${COM} total)
file(STRINGS ${MAP} lines REGEX "^\\.(text|rodata|data|bss)[ \t]+0x")
set(parts "")
foreach(line ${lines})
  string(REGEX MATCH "^\\.([a-z]+)[ \t]+0x[0-9a-f]+[ \t]+(0x[0-9a-f]+)" _ "${line}")
  math(EXPR bytes "${CMAKE_MATCH_2}")
  string(APPEND parts " ${CMAKE_MATCH_1} ${bytes}")
endforeach()
message(STATUS "TARNWICK.COM: ${total} bytes;${parts} (bss is not in the file)")
