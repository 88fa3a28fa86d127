# FLOOR.COM: what any program producing this report must do, and nothing
# more. It asks the machine the same questions in the same order as
# TARNWICK.COM, makes the same message lookups in the same order, each walked
# from the start of the program's own message table as the lookup rule
# prescribes (no index, no cache), and writes a report computed beforehand,
# one INT 21h/40h per line. Its cost is the yardstick for TARNWICK.COM's own.
#
# The build gives the report and its line lengths (floor-report.txt,
# floor-lines.inc, made by the bench script), the keys in the program's order
# and the table (floor-keys.inc, floor-table.bin, from tarnwick-lookup-keys).
# Assembled with --defsym LOOKUPS=0 it leaves the lookups out: the floor of
# the calls and writes alone. With --defsym SHOW=1 it writes each VALUE it
# found and a CR LF instead of the report, so that the bench can check the
# walk against the program's lookups; that build is not timed. Runs on any
# 8086.

        .code16
        .arch   i8086
.ifndef SHOW
        .set    SHOW, 0
.endif

# Writes CX bytes at DX to standard output, every register kept.
.macro  write_out
        pushw   %ax
        pushw   %bx
        movw    $0x4000, %ax
        movw    $1, %bx
        int     $0x21
        popw    %bx
        popw    %ax
.endm

# SHOW=1 only: the VALUE found (DI bytes at BP, or none) and a line end.
.macro  show_value found
.if SHOW
        pushw   %cx
        pushw   %dx
.if \found
        movw    %di, %cx
        movw    %bp, %dx
        write_out
.endif
        movw    $2, %cx
        movw    $line_end, %dx
        write_out
        popw    %dx
        popw    %cx
.endif
.endm
        .text
        .globl  _start
_start:
        cld
        movw    $0x4400, %ax            # is standard output a character device
        movw    $1, %bx
        int     $0x21

        movw    $0x3523, %ax            # keyboard break and critical error taken over
        int     $0x21
        movw    %bx, old_break
        movw    %es, old_break + 2
        movw    $0x2523, %ax
        movw    $handler, %dx
        int     $0x21
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, old_critical
        movw    %es, old_critical + 2
        movw    $0x2524, %ax
        movw    $handler, %dx
        int     $0x21

        int     $0x11                   # equipment word

        pushw   %ds                     # fixed-disk count
        movw    $0x40, %ax
        movw    %ax, %ds
        movb    0x75, %al
        popw    %ds

        # INT 13h/08h for every BIOS drive number; SI keeps one more than the
        # highest diskette unit that answered with a drive type.
        xorw    %bp, %bp
        xorw    %si, %si
1:      movw    $0x0800, %ax
        movw    %bp, %dx
        xorw    %di, %di
        movw    %di, %es
        int     $0x13
        sti
        jc      2f
        cmpw    $2, %bp
        jae     2f
        testb   %bl, %bl
        jz      2f
        leaw    1(%bp), %si
2:      incw    %bp
        cmpw    $0x100, %bp
        jb      1b
        pushw   %ds
        popw    %es

        # INT 21h/4408h and 4409h for the letters shown: A: and B: only when
        # a diskette unit answered for them.
        movw    $1, %bp
3:      cmpw    $3, %bp
        jae     4f
        cmpw    %si, %bp
        ja      5f
4:      movw    $0x4408, %ax
        movw    %bp, %bx
        int     $0x21
        movw    $0x4409, %ax
        movw    %bp, %bx
        int     $0x21
5:      incw    %bp
        cmpw    $27, %bp
        jb      3b

        movw    $26, %bp                # INT 2Fh/1500h once per letter
6:      movw    $0x1500, %ax
        xorw    %bx, %bx
        int     $0x2F
        decw    %bp
        jnz     6b

.if LOOKUPS
        # Every lookup walks the table from its first entry. An entry whose
        # first byte is not the key's is passed with one REPNE SCASB to its
        # NUL; otherwise REPE CMPSB compares the whole key and the byte after
        # it must be "=". A copy of the key's first byte after the table's
        # closing empty entry stops the walk of a key that no entry holds.
        # AL = 0 throughout, AH = the key's first byte, BX = the key, DX its
        # length, SI the next key in the list.
        movw    $keys, %si
        xorb    %al, %al
10:     movb    (%si), %dl              # the next key's length; 0 ends the list
        xorb    %dh, %dh
        testw   %dx, %dx
        jz      19f
        incw    %si
        movw    %si, %bx
        addw    %dx, %si
        movb    (%bx), %ah
        movb    %ah, sentinel
        movw    $table, %di
        movw    $-1, %cx                # REPNE SCASB stops at a NUL long before
11:     cmpb    %ah, (%di)
        je      12f
        repne scasb
        cmpb    %ah, (%di)
        je      12f
        repne scasb
        jmp     11b
12:     cmpw    $sentinel, %di
        je      17f                     # no entry holds the key
        movw    %si, %bp
        movw    %bx, %si
        movw    %dx, %cx
        repe cmpsb
        movw    %bp, %si
        jne     13f
        cmpb    $'=', (%di)
        je      14f
13:     decw    %di                     # not this entry: on to its NUL
        movw    $-1, %cx
        repne scasb
        jmp     11b
14:     incw    %di                     # the VALUE: where it starts, and its
        movw    %di, %bp                # length up to the NUL, at most 255
        movw    $256, %cx
        repne scasb
        subw    %bp, %di
        decw    %di
        movw    %bp, value_start
        movw    %di, value_length
        show_value 1
        jmp     10b
17:     movw    $0, value_length        # the empty Text
        show_value 0
        jmp     10b
19:
.endif
.if SHOW
        jmp     8f                      # the values instead of the report
.endif

        movw    $lines, %si             # the report, line by line
        movw    $report, %dx
        movw    $1, %bx
7:      lodsw
        testw   %ax, %ax
        jz      8f
        movw    %ax, %cx
        movw    $0x4000, %ax
        int     $0x21
        addw    %cx, %dx
        jmp     7b

8:      pushw   %ds                     # the handlers given back
        movw    $0x2523, %ax
        ldsw    old_break, %dx
        int     $0x21
        popw    %ds
        pushw   %ds
        movw    $0x2524, %ax
        ldsw    old_critical, %dx
        int     $0x21
        popw    %ds
        movw    $0x4C00, %ax
        int     $0x21

handler:
        movb    $3, %al                 # INT 24h: fail the call; INT 23h ignores AL
        iret

line_end:
        .byte   13, 10
value_start:
        .word   0
value_length:
        .word   0
old_break:
        .long   0
old_critical:
        .long   0
lines:
        .include "floor-lines.inc"
        .word   0
report:
        .incbin "floor-report.txt"
.if LOOKUPS
keys:
        .include "floor-keys.inc"
table:
        .incbin "floor-table.bin"
sentinel:
        .byte   0
.endif
