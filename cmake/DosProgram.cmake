# One function builds every DOS program of the tree: TARNWICK.COM, the door
# check, the DOSBox helpers and the benchmark programs.
#
#   tarnwick_dos_program(NAME
#     SOURCES file...        C++ and 8086 assembly (.s)
#     [CXX_FLAGS flag...]    more flags for the C++ sources
#     [ENTRY symbol]         the function machine/dos/start.s calls once the
#                            program is set up (its program_entry), by its
#                            linker name; a program linked with start.s names one
#     [FAST_SOURCES file...] C++ sources among them compiled for speed (-Os);
#                            the others are compiled for size (-Oz)
#     [AS_FLAGS flag...]     more flags for the assembler
#     [DEPENDS file...]      more files the assembly sources read
#     [SIZE_REPORT]          print the size and its split at each link
#     [EXCLUDE_FROM_ALL])    built only when asked for by its target
#
# makes ${CMAKE_BINARY_DIR}/NAME.COM (its link map and objects under
# ${CMAKE_BINARY_DIR}/dos/NAME/) and the target name_com (lower case),
# built by make.
#
# C++ goes the way of the core: clang compiles it for the MSP430, a 16-bit
# processor whose code clang writes small and regular (which also checks
# that it is freestanding 16-bit code), to8086 translates that assembly into
# 8086 assembly, and GNU as assembles it with .arch i8086, which refuses
# anything an 8088 could not run. Assembly sources are written for the 8086
# directly. GNU ld lays everything out as a .COM with machine/dos/com.ld
# and drops what nothing uses.

find_program(TARNWICK_CLANG NAMES clang++-14 clang++ REQUIRED)
find_program(TARNWICK_AS as REQUIRED)
find_program(TARNWICK_LD ld REQUIRED)
find_program(TARNWICK_OBJCOPY objcopy REQUIRED)

set(TARNWICK_DOS_CXX_FLAGS
  --target=msp430 -std=c++17 -ffreestanding -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fno-asynchronous-unwind-tables -nostdinc++
  -isystem ${CMAKE_SOURCE_DIR}/machine/dos/include -I${CMAKE_SOURCE_DIR}
  -ffunction-sections -fdata-sections -Wall -Wextra -Werror)

function(tarnwick_dos_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SIZE_REPORT;EXCLUDE_FROM_ALL" "ENTRY"
                        "SOURCES;CXX_FLAGS;AS_FLAGS;DEPENDS;FAST_SOURCES")
  set(fast)
  foreach(source ${arg_FAST_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND fast ${source})
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/dos/${name})
  set(com ${CMAKE_BINARY_DIR}/${name}.COM)
  set(objects)
  foreach(source ${arg_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" stem ${relative})
    set(object ${dir}/${stem}.o)
    if(source MATCHES "\\.cpp$")
      set(optimize -Oz)
      if(source IN_LIST fast)
        set(optimize -Os)
      endif()
      add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${TARNWICK_CLANG} ${TARNWICK_DOS_CXX_FLAGS} ${optimize} ${arg_CXX_FLAGS}
                -MD -MF ${object}.d -MT ${object} -S ${source} -o ${dir}/${stem}.msp430.s
        COMMAND $<TARGET_FILE:to8086> ${dir}/${stem}.msp430.s ${dir}/${stem}.8086.s
        COMMAND ${TARNWICK_AS} --32 ${arg_AS_FLAGS} ${dir}/${stem}.8086.s -o ${object}
        DEPENDS ${source} to8086
        DEPFILE ${object}.d
        COMMENT "DOS compile of ${relative} for ${name}.COM"
        VERBATIM)
    else()
      add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${TARNWICK_AS} --32 ${arg_AS_FLAGS} ${source} -o ${object}
        DEPENDS ${source} ${arg_DEPENDS}
        COMMENT "Assembling ${relative} for ${name}.COM"
        VERBATIM)
    endif()
    list(APPEND objects ${object})
  endforeach()

  set(script ${CMAKE_SOURCE_DIR}/machine/dos/com.ld)
  set(entry)
  if(arg_ENTRY)
    set(entry --defsym=program_entry=${arg_ENTRY})
  endif()
  set(size_report)
  if(arg_SIZE_REPORT)
    set(size_report COMMAND ${CMAKE_COMMAND} -DMAP=${dir}/${name}.map -DCOM=${com}
                    -P ${CMAKE_SOURCE_DIR}/machine/dos/size_report.cmake)
  endif()
  add_custom_command(
    OUTPUT ${com} ${dir}/${name}.map
    COMMAND ${TARNWICK_LD} -m elf_i386 -T ${script} --gc-sections --no-warn-rwx-segments
            -z noexecstack --build-id=none ${entry} -Map=${dir}/${name}.map -o ${dir}/${name}.elf
            ${objects}
    COMMAND ${TARNWICK_OBJCOPY} -O binary ${dir}/${name}.elf ${com}
    ${size_report}
    DEPENDS ${objects} ${script} ${CMAKE_SOURCE_DIR}/machine/dos/size_report.cmake
    COMMENT "Linking ${name}.COM"
    VERBATIM)
  string(TOLOWER ${name}_com target)
  if(arg_EXCLUDE_FROM_ALL)
    add_custom_target(${target} DEPENDS ${com})
  else()
    add_custom_target(${target} ALL DEPENDS ${com})
  endif()
endfunction()
