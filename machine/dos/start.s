# The program's entry. DOS loads a .COM at offset 0x100 of one segment and
# jumps here with CS = DS = ES = SS = that segment, SP somewhere near the top
# of the memory it gave the program, and any processor from the 8088 on:
# everything in the program is 8086 code.

        .code16
        .arch   i8086

        # DOS's "insufficient memory" error number; report::kExitNoMemory.
        .set    EXIT_NO_MEMORY, 8

        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        # Before anything is written, not even a push: does the memory DOS
        # gave hold the image, BSS and the stack? The stack's top is the top
        # of the memory block (the segment's top when the block is larger),
        # wherever DOS put SP: some DOSes put it past the block for a .COM
        # whatever memory they gave, one of Microsoft's lineage 0x101 bytes
        # below its top (an odd SP), and either way the program needs the
        # same block on every DOS. DX becomes the highest byte the stack may
        # use.
        movw    0x0002, %ax             # PSP: the first segment past the block
        movw    %cs, %bx
        subw    %bx, %ax                # the block's paragraphs
        jbe     no_memory_line_out      # none: a PSP that cannot be trusted
        movw    $0xFFFF, %dx            # 64 KB or more: all of the segment
        cmpw    $0x1000, %ax
        jae     1f
        movb    $4, %cl
        shlw    %cl, %ax
        decw    %ax                     # the block's last byte
        xchgw   %ax, %dx
1:      cmpw    $__stack_lowest_top - 1, %dx
        jb      no_memory
        incw    %dx
        movw    %dx, %sp                # 0: the segment's top

        # BSS is not in the file: zero it, a word at a time (the linker
        # script counts the words). ES = DS already.
        movw    $__bss_start, %di
        movw    $__bss_words, %cx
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
        # image's start, far below. With a PSP that cannot be trusted the
        # stack stays where DOS put it.
no_memory:
        incw    %dx
        movw    %dx, %sp
no_memory_line_out:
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
