# The glove box: the one place where compiled code reaches an interrupt.
#
#   void machine::Interrupt(uint8_t vector, Regs& regs)
#
# Built with -mregparm=3: vector arrives in AL, the address of regs in DX
# (upper half of EDX zero), and the call came with CALLL, so it returns with
# RETL. Regs is { ax, bx, cx, dx, si, di, es, flags }, 16 bits each.
#
# The vector is patched into the INT instruction itself rather than chosen
# from a table: one INT serves every vector the door is asked for. The jump
# after the patch flushes the prefetch queue of the 386 and 486, which do not
# notice code modified just ahead of them.
#
# Compiled code expects EBX, ESI, EDI, EBP preserved, DS and ES equal to the
# program's segment and the direction flag clear; BIOS and DOS services
# promise none of this, so all of it is put back here. Some BIOSes return
# from INT 13h with interrupts disabled: STI follows every call.

        .code16
        .arch   i386
        .section .text.interrupt, "ax"
        .globl  _ZN7machine9InterruptEhRNS_4RegsE
_ZN7machine9InterruptEhRNS_4RegsE:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        cmpb    %al, int_vector
        je      1f
        movb    %al, int_vector
        jmp     1f
1:
        pushw   %ds                     # the program's segment, for after the call
        pushw   %dx                     # where the answer goes
        movw    %dx, %si
        movw    12(%si), %es
        movw    0(%si), %ax
        movw    2(%si), %bx
        movw    4(%si), %cx
        movw    6(%si), %dx
        movw    10(%si), %di
        movw    8(%si), %si

        .byte   0xCD                    # INT imm8
int_vector:
        .byte   0x00

        sti
        pushfw
        pushw   %si
        movw    %sp, %bp                # 0: si, 2: flags, 4: &regs, 6: ds
        movw    6(%bp), %ds
        movw    4(%bp), %si
        movw    %ax, 0(%si)
        movw    %bx, 2(%si)
        movw    %cx, 4(%si)
        movw    %dx, 6(%si)
        movw    %di, 10(%si)
        movw    %es, 12(%si)
        popw    8(%si)
        popw    14(%si)
        popw    %ax                     # &regs, no longer needed
        popw    %ax                     # ds, already loaded
        movw    %ds, %ax
        movw    %ax, %es
        cld
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl
