# The glove box: the one place where compiled code reaches an interrupt.
#
#   void machine::Interrupt(uint8_t vector, Regs& regs)
#
# vector arrives in BL, the address of regs in CX (the convention of
# tools/to8086/register_map.h). Regs is { ax, bx, cx, dx, si, di, es, flags },
# 16 bits each.
#
# The vector is patched into the INT instruction itself rather than chosen
# from a table: one INT serves every vector the door is asked for. The jump
# after the patch empties the prefetch queue, which on the 8086 and 8088 as
# on the 386 and 486 may already hold the old byte.
#
# A vector that is still 0000:0000 is never called (before DOS 3 nothing
# need be behind INT 2Fh): the registers come back as they went in. The
# vector is looked at whenever another one is patched in, so a run of calls
# of one vector looks once.
#
# Compiled code expects SI and DI kept, DS and ES equal to the program's
# segment and the direction flag clear; BIOS and DOS services promise none
# of this, so all of it is put back here. Some BIOSes return from INT 13h
# with interrupts disabled: STI follows every call.

        .code16
        .arch   i8086
        .section .text.interrupt, "ax"
        .globl  _ZN7machine9InterruptEhRNS_4RegsE
_ZN7machine9InterruptEhRNS_4RegsE:
        pushw   %si
        pushw   %di
        cmpb    %bl, int_vector
        je      2f
        xorw    %ax, %ax
        movw    %ax, %es
        movb    %bl, %al
        movw    %ax, %si
        addw    %si, %si
        addw    %si, %si                # the vector's place in 0000:0000
        movw    %es:(%si), %ax
        orw     %es:2(%si), %ax
        jz      3f
        movb    %bl, int_vector
        jmp     2f
2:
        pushw   %ds                     # the program's segment, for after the call
        pushw   %cx                     # where the answer goes
        movw    %cx, %si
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

int_answer:
        sti
        pushf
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
        addw    $4, %sp                 # &regs and ds, both used
        cld
        # A keyboard break during the call may have wound the run up
        # (handlers.s); a DOS that carried on with the call instead of
        # starting it again as the end of the program comes back here.
        cmpb    $0, dos_break_ended
        jne     4f
3:      pushw   %ds
        popw    %es
        popw    %di
        popw    %si
        ret
4:      movb    dos_break_status, %al
        movb    $0x4C, %ah
        int     $0x21

# void machine::DriveParameters(uint8_t drive, Regs& regs)
# drive arrives in BL, the address of regs in CX. The glove box's call with
# the registers of INT 13h function 08h set here instead of loaded from
# regs. A vector 0000:0000 is not called, as in the glove box: the answer
# is the registers as they went in (the carry clear).
        .globl  _ZN7machine15DriveParametersEhRNS_4RegsE
_ZN7machine15DriveParametersEhRNS_4RegsE:
        pushw   %si
        pushw   %di
        pushw   %ds
        pushw   %cx
        movb    %bl, %dl
        xorw    %bx, %bx
        movb    %bl, %dh
        movw    %bx, %es
        movw    %bx, %cx
        movw    %bx, %si
        movw    %bx, %di
        movw    $0x0800, %ax
        movw    %es:0x13*4, %bp
        orw     %es:0x13*4+2, %bp
        jz      1f
        int     $0x13
1:      jmp     int_answer
