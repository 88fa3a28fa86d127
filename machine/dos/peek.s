# uint8_t machine::PeekByte(uint16_t segment, uint16_t offset)
#
# Segment in BX, offset in CX; the byte comes back in BX, zero-extended.
# ES reaches the other segment for one instruction and is set back to DS.

        .code16
        .arch   i8086
        .section .text.peek, "ax"
        .globl  _ZN7machine8PeekByteEtt
_ZN7machine8PeekByteEtt:
        movw    %bx, %es
        movw    %cx, %bx
        movb    %es:(%bx), %bl
        movb    $0, %bh
        pushw   %ds
        popw    %es
        ret
