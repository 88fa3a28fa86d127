# Prints the size of a .COM and how its link map splits it.
# Usage: cmake -DMAP=<map> -DCOM=<.COM> -P size_report.cmake
file(SIZE ${COM} total)
get_filename_component(name ${COM} NAME)
file(STRINGS ${MAP} lines REGEX "^\\.(text|rodata|data|bss)[ \t]+0x")
set(parts "")
foreach(line ${lines})
  string(REGEX MATCH "^\\.([a-z]+)[ \t]+0x[0-9a-f]+[ \t]+(0x[0-9a-f]+)" _ "${line}")
  math(EXPR bytes "${CMAKE_MATCH_2}")
  string(APPEND parts " ${CMAKE_MATCH_1} ${bytes}")
endforeach()
message(STATUS "${name}: ${total} bytes;${parts} (bss is not in the file)")
