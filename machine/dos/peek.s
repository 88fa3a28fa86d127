# uint8_t machine::PeekByte(uint16_t segment, uint16_t offset)
#
# Reads one byte outside the program's segment through FS, which compiled
# code never uses, so nothing has to be saved. -mregparm=3: segment in AX,
# offset in DX; the byte comes back in AL.

        .code16
        .arch   i386
        .section .text.peek, "ax"
        .globl  _ZN7machine8PeekByteEtt
_ZN7machine8PeekByteEtt:
        movw    %ax, %fs
        movzwl  %dx, %edx
        movb    %fs:(%edx), %al
        retl
