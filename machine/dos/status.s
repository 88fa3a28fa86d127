# The MSP430 status register read as data ("mov r2, r14"): AX := C | Z << 1
# | N << 2 | V << 8, built from the 8086 flags (ZF, SF, OF) and the carry as
# the translator last left it: in CF, as the opposite of CF (after a
# subtract or compare), or as the opposite of ZF (after AND, BIT, XOR).
# The other status bits (GIE, the clock bits) read as zero. Only jumps and
# LEA, which leave the flags alone, build it in BP: the flags and every
# register but AX and BP are kept.

        .code16
        .arch   i8086
        .section .text.msp430_status, "ax"
        .globl  msp430_status, msp430_status_borrow, msp430_status_nonzero
msp430_status:
        movw    $0, %bp
        jnc     status_rest
        movw    $1, %bp
        jmp     status_rest

msp430_status_borrow:
        movw    $1, %bp
        jnc     status_rest
        movw    $0, %bp
        jmp     status_rest

msp430_status_nonzero:
        movw    $1, %bp
        jnz     status_rest
        movw    $0, %bp

status_rest:
        jnz     1f                      # ZF
        leaw    2(%bp), %bp
1:      jns     2f                      # SF
        leaw    4(%bp), %bp
2:      jno     3f                      # OF
        leaw    0x100(%bp), %bp
3:      movw    %bp, %ax
        ret
