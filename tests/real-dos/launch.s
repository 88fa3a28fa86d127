# LAUNCH.COM: runs one program under the FreeDOS kernel for the real-DOS
# tests and tells the harness outside the emulator what happened, on the
# debug port 0xE9 (QEMU's debugcon, Bochs's port_e9_hack).
#
#   LAUNCH [-mBYTES] [-w] [-b] [-c] [-e] [-oDEVICE] [-q] PROGRAM [ARGUMENTS]
#   LAUNCH -q
#
# -mBYTES  the program's memory block is BYTES (rounded down to whole
#          paragraphs): everything else DOS has free is taken first, with a
#          hole beside it for the environment DOS copies for the program.
# -w       after the program ends, wait a second with breaks ignored and
#          then drop any key and break still waiting, so that a key the
#          harness pressed late is never taken by the shell.
# -b       a break waits when the program starts: at its first INT 21h
#          call a Ctrl-C goes into the BIOS's keyboard buffer, before DOS
#          sees the call, as if the key had been pressed while DOS loaded
#          the program. The launcher's own calls, its EXEC among them, pass
#          untouched, and the hook is gone once the program has ended.
# -c       the program starts with the critical-error handler the
#          launcher found (the shell's, which asks the user) rather than the
#          launcher's own; DOS puts it back when the program ends, and a
#          critical error DOS meets while ending the program goes there.
# -e       at the program's first INT 21h call after a write to handle 1
#          that is neither a write nor an IOCTL call (44h), which a
#          program writing a report makes only once the report is written,
#          "launch: written" goes to the debug port and the call waits a
#          quarter of a second before it goes on to DOS: time for the
#          harness to change a drive (QEMU's monitor) between the report's
#          last write and the rest of the program's end.
# -oDEVICE the program's standard output is DEVICE (or file), opened here
#          rather than by the shell: a shell that opened it may ask
#          "Abort, Retry, Fail?" itself when it fails after the program.
#          The launcher's own critical errors are answered "fail".
# -q       end the emulator after the program (at once when no program is
#          named: the batch's last line), instead of going back to the
#          shell, which may not come back from a failed device: QEMU through
#          its isa-debug-exit device at port 0xF4 (QEMU then exits with
#          status 1), Bochs through its shutdown port 0x8900; "quit" goes to
#          the debug port first.
#
# Port 0xE9 gets "launch: start" just before INT 21h/4Bh, "launch: end
# XXXX" after it (AX of INT 21h/4Dh: termination type, exit code) and
# "launch: done" as the launcher leaves; "launch: error XXXX" when it could
# not run the program. The errorlevel is the program's, 254 after an error.
# Plain 8086 code that shares nothing with the program under test.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        cld
        # BSS is not in the file: zero it (a whole number of words).
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        shrw    $1, %cx
        xorw    %ax, %ax
        rep stosw
        movw    $stack_top, %sp
        # Keep only this program's own memory.
        movw    $(__bss_end + 15), %bx
        movb    $4, %cl
        shrw    %cl, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      fail
        # Breaks while the launcher itself runs are ignored; DOS restores
        # this vector from the program's PSP when the program ends.
        movw    $0x2523, %ax
        movw    $ignore_break, %dx
        int     $0x21
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, found_critical
        movw    %es, found_critical + 2
        pushw   %cs
        popw    %es
        call    take_critical

        call    parse_tail
        jc      fail
        cmpb    $0, program
        jne     33f
        cmpb    $0, quit_after
        jne     quit_emulator
        movw    $1, %ax                 # neither a program nor -q
        jmp     fail
33:

        cmpw    $0, block_paragraphs
        je      1f
        call    leave_block
        jc      fail

1:      cmpb    $0, output
        je      23f
        call    redirect_output
        jc      fail
23:     movb    break_at_start, %al
        orb     end_mark, %al
        je      35f
        call    hook_dos
35:     cmpb    $0, found_handler
        je      41f
        pushw   %ds
        movw    $0x2524, %ax
        ldsw    found_critical, %dx
        int     $0x21
        popw    %ds
41:     movw    $m_start, %si
        call    mark
        # EXEC: environment copied from ours, the rest of the tail, our FCBs.
        movw    %cs, %ax
        movw    %ax, exec_tail_seg
        movw    %ax, exec_fcb1_seg
        movw    %ax, exec_fcb2_seg
        movw    %sp, saved_sp
        movw    $program, %dx
        movw    $exec_block, %bx
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs, %bx
        movw    %bx, %ss
        movw    %cs:saved_sp, %sp
        sti
        movw    %bx, %ds
        movw    %bx, %es
        cld
        pushf
        call    take_critical
        movb    break_at_start, %al
        orb     end_mark, %al
        je      36f
        call    unhook_dos
36:     popf
        jc      fail
        movb    $0x4D, %ah
        int     $0x21
        movw    %ax, child_ax
        movw    $m_end, %si
        call    mark_hex
        cmpb    $0, output
        je      24f
        # standard output back as it was
        movw    saved_output, %bx
        movw    $1, %cx
        movb    $0x46, %ah
        int     $0x21
        movb    $0x3E, %ah
        int     $0x21
24:

        cmpb    $0, wait_after
        je      2f
        call    absorb_late_keys
2:      movw    $m_done, %si
        call    mark
        cmpb    $0, quit_after
        je      29f
        jmp     quit_emulator
29:
        movb    child_ax, %al
        movb    $0x4C, %ah
        int     $0x21

# QEMU's isa-debug-exit at port 0xF4, then Bochs's shutdown port 0x8900.
quit_emulator:
        movw    $m_quit, %si
        call    put_text
        xorb    %al, %al
        outb    %al, $0xF4
        movw    $0x8900, %dx
        movw    $m_shutdown, %si
31:     lodsb
        testb   %al, %al
        jz      32f
        outb    %al, %dx
        jmp     31b
32:     cli
        hlt
        jmp     32b

# Reports AX as the error, ends with 254.
fail:   pushw   %cs
        popw    %ds
        movw    $m_error, %si
        call    mark_hex
        movw    $0x4CFE, %ax
        int     $0x21

ignore_break:
        iret

fail_critical:
        movb    $3, %al
        iret

take_critical:
        movw    $0x2524, %ax
        movw    $fail_critical, %dx
        int     $0x21
        ret

# -b, -e: INT 21h passes through dos_hook while the program runs.
hook_dos:
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, dos_entry
        movw    %es, dos_entry + 2
        pushw   %cs
        popw    %es
        movw    $0x2521, %ax
        movw    $dos_hook, %dx
        int     $0x21
        ret

unhook_dos:
        pushw   %ds
        movw    $0x2521, %ax
        ldsw    dos_entry, %dx
        int     $0x21
        popw    %ds
        ret

# Calls from code outside the launcher's segment: with -b the first puts
# Ctrl-C (scan code 2Eh, character 03h) at the tail of the BIOS's keyboard
# buffer; with -e the first after a write to handle 1 that is neither a
# write nor an IOCTL call is marked and held a while. Every call then goes
# on to DOS as it came.
dos_hook:
        pushw   %bp
        movw    %sp, %bp
        pushw   %ax
        pushw   %bx
        pushw   %ds
        movw    %cs, %bx
        cmpw    %bx, 4(%bp)             # the caller's CS
        je      37f
        cmpb    $0, %cs:end_mark
        je      42f
        call    end_hook
42:     cmpb    $0, %cs:break_at_start
        je      37f
        cmpb    $0, %cs:break_put
        jne     37f
        movb    $1, %cs:break_put
        movw    $0x40, %ax
        movw    %ax, %ds
        cli
        movw    0x1C, %bx
        movw    $0x2E03, (%bx)
        addw    $2, %bx
        cmpw    0x82, %bx
        jb      38f
        movw    0x80, %bx
38:     movw    %bx, 0x1C
37:     popw    %ds
        popw    %bx
        popw    %ax
        popw    %bp
        ljmp    *%cs:dos_entry

# -e: the caller's AX is in AX, its BX at -4(BP).
end_hook:
        cmpb    $0x40, %ah
        jne     43f
        cmpw    $1, -4(%bp)
        jne     44f
        movb    $1, %cs:written
        ret
43:     cmpb    $0x44, %ah
        je      44f
        cmpb    $0, %cs:written
        je      44f
        cmpb    $0, %cs:end_marked
        jne     44f
        movb    $1, %cs:end_marked
        pushw   %si
        pushw   %cs
        popw    %ds
        cld
        movw    $m_written, %si
        call    mark
        # five timer ticks, interrupts on
        sti
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x6C, %bx
45:     movw    0x6C, %ax
        subw    %bx, %ax
        cmpw    $5, %ax
        jb      45b
        popw    %si
44:     ret

# Handle 1 becomes the file or device named by output; the old one is kept
# in saved_output.
redirect_output:
        movw    $0x3D01, %ax
        movw    $output, %dx
        int     $0x21
        jc      25f
        pushw   %ax
        movw    $1, %bx
        movb    $0x45, %ah
        int     $0x21
        popw    %bx
        jc      25f
        movw    %ax, saved_output
        movw    $1, %cx
        movb    $0x46, %ah
        int     $0x21
        jc      25f
        movb    $0x3E, %ah
        int     $0x21
25:     ret

# Reads the options and the program's name from the command tail; the rest
# of the tail (from the blank after the name) becomes the program's tail.
# Carry set (AX = 1) when no name is given.
parse_tail:
        movw    $0x81, %si
        movb    0x80, %cl
        xorb    %ch, %ch
        movw    %si, %bx
        addw    %cx, %bx
        movb    $0x0D, (%bx)            # the tail's end, whatever DOS left
3:      call    skip_blanks
        cmpb    $'-', (%si)
        jne     6f
        incw    %si
        lodsb
        orb     $0x20, %al
        movw    $flag_options, %bx      # an option that only sets its flag
4:      cmpb    $0, (%bx)
        je      30f
        cmpb    (%bx), %al
        je      39f
        addw    $3, %bx
        jmp     4b
39:     movw    1(%bx), %bx
        movb    $1, (%bx)
        jmp     3b
30:     cmpb    $'o', %al
        jne     26f
        movw    $output, %di
27:     lodsb
        cmpb    $' ', %al
        je      28f
        cmpb    $0x0D, %al
        je      28f
        stosb
        jmp     27b
28:     decw    %si
        movb    $0, (%di)
        jmp     3b
26:     cmpb    $'m', %al
        jne     bad_tail
        # decimal bytes, kept as paragraphs
        xorw    %ax, %ax
        xorw    %dx, %dx                # DX:AX = bytes so far
5:      movb    (%si), %bl
        subb    $'0', %bl
        cmpb    $9, %bl
        ja      7f
        incw    %si
        # DX:AX = DX:AX * 10 + BL
        pushw   %bx
        movw    %dx, %bx
        movw    $10, %cx
        mulw    %cx                     # DX:AX = AX * 10
        pushw   %ax
        pushw   %dx
        movw    %bx, %ax
        mulw    %cx
        popw    %dx
        addw    %ax, %dx
        popw    %ax
        popw    %bx
        xorb    %bh, %bh
        addw    %bx, %ax
        adcw    $0, %dx
        jmp     5b
7:      movw    $4, %cx                 # bytes / 16
8:      shrw    $1, %dx
        rcrw    $1, %ax
        loop    8b
        movw    %ax, block_paragraphs
        jmp     3b
6:      movw    $program, %di
9:      lodsb
        cmpb    $' ', %al
        je      10f
        cmpb    $0x09, %al
        je      10f
        cmpb    $0x0D, %al
        je      10f
        stosb
        jmp     9b
10:     cmpw    $program, %di
        je      34f                     # no program: program stays empty
        movb    $0, (%di)
        decw    %si
        # the program's tail: its length, the text, CR
        movw    $tail + 1, %di
11:     lodsb
        stosb
        cmpb    $0x0D, %al
        jne     11b
        movw    %di, %ax
        subw    $tail + 2, %ax
        movb    %al, tail
34:     clc
        ret
bad_tail:
        movw    $1, %ax
        stc
        ret

skip_blanks:
        cmpb    $' ', (%si)
        je      12f
        cmpb    $0x09, (%si)
        jne     13f
12:     incw    %si
        jmp     skip_blanks
13:     ret

# Leaves block_paragraphs free as the largest block, with a hole below it
# for the environment copy: a hole for the environment, one paragraph kept
# so that the two holes cannot join, the program's block, and everything
# else DOS has free taken; then the two holes are given back. DOS copies
# the environment into the first hole that fits and gives a .COM the
# largest. Carry set with AX the DOS error when an allocation fails.
leave_block:
        # our environment's size, from its memory control block, and room
        # for the program's name DOS adds after it
        movw    0x2C, %ax
        decw    %ax
        movw    %ax, %es
        movw    %es:3, %bx
        addw    $8, %bx
        pushw   %cs
        popw    %es
        movb    $0x48, %ah
        int     $0x21
        jc      14f
        movw    %ax, env_hole
        # The paragraph kept between the holes: the largest free block,
        # which follows the environment hole when that came from it, cut
        # down to one paragraph (a block of one asked for could come from a
        # small hole elsewhere and leave the two holes side by side).
        movw    $0xFFFF, %bx
        movb    $0x48, %ah
        int     $0x21
        movb    $0x48, %ah
        int     $0x21
        jc      14f
        movw    %ax, %es
        movw    $1, %bx
        movb    $0x4A, %ah
        int     $0x21
        pushw   %cs
        popw    %es
        jc      14f
        movw    block_paragraphs, %bx
        movb    $0x48, %ah
        int     $0x21
        jc      14f
        movw    %ax, program_hole
        # take every other free block, the largest first
15:     movw    $0xFFFF, %bx
        movb    $0x48, %ah
        int     $0x21
        testw   %bx, %bx
        jz      16f
        movb    $0x48, %ah
        int     $0x21
        jc      14f
        jmp     15b
16:     movw    program_hole, %es
        movb    $0x49, %ah
        int     $0x21
        jc      14f
        movw    env_hole, %es
        movb    $0x49, %ah
        int     $0x21
        pushw   %cs
        popw    %es
14:     ret

# About one second (18 timer ticks) with no DOS call, so that no break is
# acted on; then the BIOS's break flag and the keyboard buffer are cleared.
absorb_late_keys:
        sti
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x6C, %bx
17:     movw    0x6C, %ax
        subw    %bx, %ax
        cmpw    $18, %ax
        jb      17b
        andb    $0x7F, 0x71
        popw    %ds
18:     movb    $1, %ah
        int     $0x16
        jz      19f
        xorb    %ah, %ah
        int     $0x16
        jmp     18b
19:     ret

# The NUL-terminated text at SI on port 0xE9, then a line end.
mark:   call    put_text
        movb    $0x0A, %al
        outb    %al, $0xE9
        ret

put_text:
        lodsb
        testb   %al, %al
        jz      20f
        outb    %al, $0xE9
        jmp     put_text
20:     ret

# The text at SI, a blank, AX in four hexadecimal digits, a line end.
mark_hex:
        pushw   %ax
        call    put_text
        movb    $' ', %al
        outb    %al, $0xE9
        popw    %dx
        movw    $4, %cx
21:     pushw   %cx
        movb    $4, %cl
        rolw    %cl, %dx
        popw    %cx
        movb    %dl, %al
        andb    $0x0F, %al
        addb    $'0', %al
        cmpb    $'9', %al
        jbe     22f
        addb    $'A' - '0' - 10, %al
22:     outb    %al, $0xE9
        loop    21b
        movb    $0x0A, %al
        outb    %al, $0xE9
        ret

        .data
m_start: .asciz "launch: start"
m_end:   .asciz "launch: end"
m_done:  .asciz "launch: done"
m_written: .asciz "launch: written"
m_error: .asciz "launch: error"
m_quit:  .asciz "quit\n"
m_shutdown: .asciz "Shutdown"
# The options without a value: the letter, then the flag it sets; a 0 ends.
flag_options:
        .byte   'w'
        .word   wait_after
        .byte   'b'
        .word   break_at_start
        .byte   'c'
        .word   found_handler
        .byte   'e'
        .word   end_mark
        .byte   'q'
        .word   quit_after
        .byte   0
        .balign 2
exec_block:
        .word   0                       # environment: a copy of ours
        .word   tail
exec_tail_seg:
        .word   0
        .word   0x5C
exec_fcb1_seg:
        .word   0
        .word   0x6C
exec_fcb2_seg:
        .word   0

        .bss
        .balign 2
block_paragraphs: .skip 2
env_hole:       .skip 2
program_hole:   .skip 2
child_ax:       .skip 2
saved_sp:       .skip 2
saved_output:   .skip 2
dos_entry:      .skip 4
found_critical: .skip 4
output:         .skip 80
wait_after:     .skip 1
quit_after:     .skip 1
break_at_start: .skip 1
break_put:      .skip 1
found_handler:  .skip 1
end_mark:       .skip 1
written:        .skip 1
end_marked:     .skip 1
program:        .skip 128
tail:           .skip 130
        .balign 2
                .skip 512
stack_top:
