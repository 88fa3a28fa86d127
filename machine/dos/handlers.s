# The handlers DOS calls during the run, and their hand-over.
#
# INT 23h (keyboard break) notes the break. When the program has set a break
# end (machine::SetBreakEnd) it then ends the run from here: it calls that
# compiled routine, which winds the program up (the lines still to go out,
# the exit hooks, the vectors given back) and returns the exit status, and
# returns to DOS with IRET and AX = 4Ch and that status. A handler that
# returns cannot stop DOS from starting the interrupted call again, but the
# registers it returns are those of the call DOS starts, so DOS ends the
# program there, and the code it interrupted never runs again: a console
# line is not written again after DOS's ^C, nor is the rest of it. (DOS
# also allows INT 21h/4Ch inside this handler, but the DOS of DOSBox-X then
# loses the status.) A DOS that carries on with the interrupted call instead
# (DOSBox-X does, for a break it notices during console output) returns into
# the glove box, which then ends the program with that status itself. Without a break end (none set, or a second break while
# the run ends) it returns with IRET and AX as it was, and DOS carries on
# with its call. DOS calls the handler on the program's own stack (SS:SP as
# at its INT 21h), so only DS, ES, DF and IF need setting for compiled code.
# Whether the end is set is data, read here: compiled code keeps some of its
# registers in memory (registers.s), so a handler that lets the interrupted
# code go on must run none.
# INT 24h (critical error) never asks the user: it keeps the device error
# number from DI's low byte and answers "fail" (AL = 3) from DOS 3.10 on, so
# that the DOS call that ran into it returns with carry set. Older DOS knows
# no "fail": there it answers "ignore" (AL = 0), the call returns as if it
# had worked, and the door fails it all the same when it finds the error
# kept (machine/dos_call.cpp). Both run with whatever DS DOS has, so they
# reach their data through CS.
#
# INT 23h's vector is read and set in the vector table itself, with
# interrupts off, before the program's first DOS call, and given back there
# after its last: with BREAK ON, Microsoft's kernels look for a waiting break
# as INT 21h/25h and 35h begin, and DR's as every call begins, so a break
# waiting when the program starts would reach the parent's handler during
# the take-over. With interrupts off no resident program woken by a hardware
# interrupt (which may call DOS) finds the vector half written. INT 24h's is
# read and set through INT 21h/35h and 25h, with the break handler already in
# place: setting the old vector back needs DS pointing at its segment, which
# the glove box never lets compiled code change. Each vector is given back
# only once taken over, so a break that ends the run during the take-over
# gives back what was taken. DOS need keep neither SI, DI nor the direction
# flag: both routines put them back, as the glove box does.

        .code16
        .arch   i8086

        .section .text.handlers, "ax"
break_handler:
        movb    $1, %cs:dos_break_seen
        cmpw    $0, %cs:dos_break_end
        jne     1f
        iret
1:      sti
        cld
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        xorw    %ax, %ax
        xchgw   %ax, dos_break_end      # a break while the run ends is only noted
        call    *%ax                    # the status in BL
        movb    %bl, dos_break_status
        movb    $1, dos_break_ended     # for the glove box (interrupt.s)
        movb    %bl, %al
        movb    $0x4C, %ah              # the call DOS starts again
        iret

critical_handler:
        movw    %di, %cs:dos_critical_error
        movb    $0, %cs:dos_critical_error + 1
        movb    %cs:dos_critical_answer, %al
        iret

        .set    BREAK_VECTOR, 0x23 * 4  # INT 23h's place in 0000:0000

# void machine::TakeOverHandlers()
        .globl  _ZN7machine16TakeOverHandlersEv
_ZN7machine16TakeOverHandlersEv:
        cmpb    $0, taken
        jne     2f
        pushw   %si
        pushw   %di
        xorw    %ax, %ax
        movw    %ax, %es
        movw    $BREAK_VECTOR, %di
        movw    $break_handler, %ax
        cli
        xchgw   %ax, %es:(%di)
        movw    %ax, old_break
        movw    %cs, %ax
        xchgw   %ax, %es:2(%di)
        movw    %ax, old_break + 2
        incb    taken                   # 1: INT 23h
        sti
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, old_critical
        movw    %es, old_critical + 2
        movw    $0x2524, %ax
        movw    $critical_handler, %dx
        int     $0x21
        incb    taken                   # 2: INT 24h too
        # The DOS version for the INT 24h answer.
        movw    $0x3000, %ax            # AL major, AH minor
        int     $0x21
        cmpb    $3, %al
        jb      1f
        ja      3f
        cmpb    $10, %ah
        jb      1f
3:      movb    $3, dos_critical_answer # "fail"
1:      pushw   %ds
        popw    %es
        cld
        popw    %di
        popw    %si
2:      ret

# void machine::GiveBackHandlers()
        .globl  _ZN7machine16GiveBackHandlersEv
_ZN7machine16GiveBackHandlersEv:
        cmpb    $1, taken
        jb      3f
        pushw   %si
        pushw   %di
        je      1f                      # INT 23h alone
        pushw   %ds
        movw    $0x2524, %ax
        ldsw    old_critical, %dx
        int     $0x21
        popw    %ds
1:      xorw    %ax, %ax
        movb    %al, taken
        movw    %ax, %es
        movw    $BREAK_VECTOR, %di
        movw    old_break, %ax
        cld                             # DOS need not keep it clear
        cli
        stosw
        movw    old_break + 2, %ax
        stosw
        sti
        pushw   %ds
        popw    %es
        popw    %di
        popw    %si
3:      ret

        .section .data.handlers, "aw"
        .globl  dos_break_seen, dos_break_end, dos_critical_error, dos_critical_answer
        .balign 2
dos_critical_error:
        .word   -1                      # none yet
old_break:
        .long   0
old_critical:
        .long   0
dos_break_seen:
        .byte   0
dos_critical_answer:
        .byte   0                       # "ignore" until the DOS version says otherwise
taken:
        .byte   0                       # vectors taken over: none, INT 23h, both

        .section .bss.handlers, "aw", @nobits
        .balign 2
dos_break_end:
        .skip   2                       # none until the program sets one
        .globl  dos_break_ended, dos_break_status
dos_break_ended:
        .skip   1                       # 1 once the break end has wound the run up
dos_break_status:
        .skip   1                       # the status it returned
