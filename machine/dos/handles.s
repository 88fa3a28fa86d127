# The questions about file handles (machine/dos_handles.h), each one INT 21h
# call that fails on carry or on a critical error that the INT 24h handler
# (handlers.s) kept during it, as machine::DosCall has it for compiled
# code. Written here rather than over DosCall: the register struct costs
# more bytes than the call itself. No critical error from before can be
# waiting: the handler keeps one only during a DOS call, and DosCall takes
# it after each. DOS need keep neither SI, DI, ES nor the direction flag,
# so they are put back as the glove box puts them back.

        .code16
        .arch   i8086
        .section .text.handles, "ax"

# bool machine::CloseHandle(uint16_t handle)
#
# The handle arrives in BX; BX is 1 when DOS closed it, else 0.
        .globl  _ZN7machine11CloseHandleEt
_ZN7machine11CloseHandleEt:
        pushw   %si
        pushw   %di
        movb    $0x3E, %ah
        int     $0x21
        popw    %di
        popw    %si
        pushw   %ds
        popw    %es
        cld
        sbbw    %bx, %bx                # -1 after carry, else 0
        incw    %bx
        movw    dos_critical_error, %ax
        incw    %ax                     # 0 when none was kept (-1)
        jz      1f
        xorw    %bx, %bx
1:      ret
