# FLOOR.COM: what any program producing this report must do, and nothing
# more. It asks the machine the same questions in the same order as
# TARNWICK.COM and writes a report computed beforehand, one INT 21h/40h per
# line. Its cost is the yardstick for TARNWICK.COM's own.
#
# The report and its line lengths come from the build (floor-report.txt and
# floor-lines.inc, made by the bench script). Runs on any 8086.

        .code16
        .arch   i8086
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

old_break:
        .long   0
old_critical:
        .long   0
lines:
        .include "floor-lines.inc"
        .word   0
report:
        .incbin "floor-report.txt"
