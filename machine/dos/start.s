# The program's entry. DOS loads a .COM at offset 0x100 of one segment and
# jumps here with CS = DS = ES = SS = that segment, SP near its top and any
# processor from the 8088 on: everything in the program is 8086 code.

        .code16
        .arch   i8086
        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        # BSS is not in the file: zero it, a word at a time (the linker
        # script makes it a whole number of words). ES = DS already.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        shrw    $1, %cx
        xorw    %ax, %ax
        rep stosw
        # From here on, whenever compiled code runs, ES = DS and DF is clear
        # (the calling convention of tools/to8086/register_map.h).
        call    _ZN6report11ProgramMainEv
        # ProgramMain ends the program itself and never comes back.
