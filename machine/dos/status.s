# The MSP430 status register read as data ("mov r2, r14"): AX := C | Z << 1
# | N << 2 | V << 8, built from the 8086 flags (ZF, SF, OF) and the carry as
# the translator last left it: in CF, as the opposite of CF (after a
# subtract or compare), or as the opposite of ZF (after AND, BIT, XOR).
# The other status bits (GIE, the clock bits) read as zero. The flags and
# every register but AX are kept.

        .code16
        .arch   i8086
        .section .text.msp430_status, "ax"
        .globl  msp430_status, msp430_status_borrow, msp430_status_nonzero
msp430_status:
        pushf
        pushw   %bx
        pushf
        popw    %bx                     # BX = the flags
        movw    %bx, %ax
        andw    $1, %ax                 # C = CF
        jmp     status_rest

msp430_status_borrow:
        pushf
        pushw   %bx
        pushf
        popw    %bx
        movw    %bx, %ax
        notw    %ax
        andw    $1, %ax                 # C = not CF
        jmp     status_rest

msp430_status_nonzero:
        pushf
        pushw   %bx
        pushf
        popw    %bx
        xorw    %ax, %ax
        testw   $0x0040, %bx
        jnz     status_rest             # ZF set: C = 0
        incw    %ax                     # C = not ZF

status_rest:
        testw   $0x0040, %bx            # ZF
        jz      1f
        orw     $0x0002, %ax
1:      testw   $0x0080, %bx            # SF
        jz      2f
        orw     $0x0004, %ax
2:      testw   $0x0800, %bx            # OF
        jz      3f
        orw     $0x0100, %ax
3:      popw    %bx
        popf
        ret
