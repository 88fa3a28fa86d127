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
        pushw   %cs                     # the program's one segment
        popw    %ds
        movw    %sp, %bp                # 0: si, 2: flags, 4: &regs
        movw    4(%bp), %si
        movw    %ax, 0(%si)
        movw    %bx, 2(%si)
        movw    %cx, 4(%si)
        movw    %dx, 6(%si)
        movw    %di, 10(%si)
        movw    %es, 12(%si)
        popw    8(%si)
        popw    14(%si)
        popw    %bp                     # &regs, used
        movw    $0x100, %bx             # DriveParameters returns kDriveAnswered;
                                        # Interrupt returns nothing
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

# uint16_t machine::DriveParameters(uint16_t drive)
# The BIOS drive number arrives in BL; the result goes in BX. The glove
# box's call with the registers of INT 13h function 08h set here instead
# of loaded from a Regs. The report asks it of every drive number and most
# of them fail, so a failure's way out is short: the BIOS status (AH)
# comes back and nothing is stored. An answer is stored into
# machine::DriveAnswer as the glove box stores it, and its way out returns
# 100h.
#
# The vector is looked at until it is found set; then the JMP at .Ldrive_int
# becomes the INT 13h itself (CD 13h) for the rest of the run, as a BIOS
# vector once set stays set. A vector 0000:0000 is not called, as in the
# glove box: the answer is the registers as they went in.
#
# DOS acts on a keyboard break inside INT 21h, which the BIOS's call does
# not enter: a failure skips the glove box's look at a break end.
        .globl  _ZN7machine15DriveParametersEt
_ZN7machine15DriveParametersEt:
        pushw   %si
        pushw   %di
        movb    %bl, %dl
        movw    $0x0800, %ax
        xorw    %bx, %bx
        movb    %bl, %dh
        movw    %bx, %es
        movw    %bx, %cx
        movw    %bx, %si
        movw    %bx, %di
.Ldrive_int:
        .byte   0xEB, .Ldrive_vector - .Ldrive_back  # JMP short; later INT 13h
.Ldrive_back:
        jnc     .Ldrive_answer
        sti
        movw    %cs, %bp                # the program's one segment
        movw    %bp, %ds
        movw    %bp, %es
        cld
        movb    %ah, %bl
        movb    $0, %bh
        popw    %di
        popw    %si
        ret
.Ldrive_answer:
        movw    $_ZN7machine11DriveAnswerE, %bp
        pushw   %bp                     # the glove box's &regs
        jmp     int_answer
.Ldrive_vector:
        movw    %es:0x13*4(%si), %bp    # SI = 0
        orw     %es:0x13*4+2(%si), %bp  # clears the carry: an answer
        jz      .Ldrive_back
        movw    $0x13CD, .Ldrive_int    # INT 13h; the jump empties the queue
        jmp     .Ldrive_int

        .section .bss.interrupt, "aw", @nobits
        .p2align 1
        .globl  _ZN7machine11DriveAnswerE
_ZN7machine11DriveAnswerE:              # machine::DriveAnswer, a Regs
        .skip   16
