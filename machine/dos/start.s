# The program's entry. DOS loads a .COM at offset 0x100 of one segment and
# jumps here with CS = DS = ES = SS = that segment, SP near the top of the
# memory it gave the program (at most the top of the segment) and any
# processor from the 8088 on: everything in the program is 8086 code.

        .code16
        .arch   i8086

        # DOS's "insufficient memory" error number; report::kExitNoMemory.
        .set    EXIT_NO_MEMORY, 8

        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        # Before anything is written, not even a push: does the memory DOS
        # gave hold the image, BSS and the stack? DX becomes the highest
        # byte the stack may use: the one below SP (SP 0 stands for the
        # segment's top), or the last byte of the memory block when DOS put
        # SP past it, as some DOSes do for a .COM whatever memory they gave.
        movw    %sp, %dx
        decw    %dx
        movw    0x0002, %ax             # PSP: the first segment past the block
        movw    %cs, %bx
        subw    %bx, %ax                # the block's paragraphs
        jbe     no_memory               # none: a PSP that cannot be trusted
        cmpw    $0x1000, %ax
        jae     1f                      # 64 KB or more: all of the segment
        movb    $4, %cl
        shlw    %cl, %ax
        decw    %ax                     # the block's last byte
        cmpw    %ax, %dx
        jbe     1f
        movw    %ax, %dx
1:      cmpw    $__stack_lowest_top - 1, %dx
        jb      no_memory
        incw    %dx
        movw    %dx, %sp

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
        call    program_entry
        # The entry ends the program itself and never comes back.

        # Too little memory: one line on standard error and DOS's error
        # number, nothing else touched. DOS's INT 21h frames go on the
        # stack inside the block (the image's own bytes at worst, which
        # nothing needs any more); this code and its line are at the
        # image's start, far below.
no_memory:
        incw    %dx
        movw    %dx, %sp
        movw    $0x4000, %ax
        movw    $2, %bx                 # standard error
        movw    $no_memory_line_end - no_memory_line, %cx
        movw    $no_memory_line, %dx
        int     $0x21
        movw    $0x4C00 + EXIT_NO_MEMORY, %ax
        int     $0x21

no_memory_line:
        .ascii  "Tarnwick: not enough memory\r\n"
no_memory_line_end:
