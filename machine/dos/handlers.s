# The handlers DOS calls during the run, and their hand-over.
#
# INT 23h (keyboard break) only notes the break and returns with IRET, which
# tells DOS to carry on; the program ends with status 255 at its next line end.
# INT 24h (critical error) never asks the user: it keeps the device error
# number from DI's low byte and answers "fail" (AL = 3, DOS 3.1 and later), so
# the DOS call that ran into it returns with carry set.
# Both run with whatever DS DOS has, so they reach their data through CS.
#
# The vectors are read and set with INT 21h/35h and 25h directly: setting the
# old vector back needs DS pointing at its segment, which the glove box never
# lets compiled code change. DOS promises neither the 32-bit registers nor
# the direction flag, so both routines keep what compiled code relies on
# (EBX, ESI, EDI, EBP, DF clear), as the glove box does.

        .code16
        .arch   i386

        .section .text.handlers, "ax"
break_handler:
        movb    $1, %cs:dos_break_seen
        iret

critical_handler:
        movw    %di, %cs:dos_critical_error
        movb    $0, %cs:dos_critical_error + 1
        movb    $3, %al
        iret

# void machine::TakeOverHandlers()
        .globl  _ZN7machine16TakeOverHandlersEv
_ZN7machine16TakeOverHandlersEv:
        cmpb    $0, taken
        jne     1f
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        movw    $0x3523, %ax
        int     $0x21
        movw    %bx, old_break
        movw    %es, old_break + 2
        movw    $0x2523, %ax
        movw    $break_handler, %dx
        int     $0x21
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, old_critical
        movw    %es, old_critical + 2
        movw    $0x2524, %ax
        movw    $critical_handler, %dx
        int     $0x21
        movw    %ds, %ax
        movw    %ax, %es
        movb    $1, taken
        cld
        popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
1:      retl

# void machine::GiveBackHandlers()
        .globl  _ZN7machine16GiveBackHandlersEv
_ZN7machine16GiveBackHandlersEv:
        cmpb    $0, taken
        je      1f
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        pushw   %ds
        movw    $0x2523, %ax
        ldsw    old_break, %dx
        int     $0x21
        popw    %ds
        pushw   %ds
        movw    $0x2524, %ax
        ldsw    old_critical, %dx
        int     $0x21
        popw    %ds
        movb    $0, taken
        cld
        popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
1:      retl

        .section .data.handlers, "aw"
        .globl  dos_break_seen, dos_critical_error
        .balign 2
dos_critical_error:
        .word   -1                      # none yet
old_break:
        .long   0
old_critical:
        .long   0
dos_break_seen:
        .byte   0
taken:
        .byte   0
