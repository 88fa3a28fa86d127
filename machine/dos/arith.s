# The arithmetic helpers clang calls for the MSP430, which has no multiply
# or divide instruction of its own (names and operands as in the MSP430
# EABI): 16-bit operands in BX and CX, 32-bit ones in CX:BX (high:low) and
# msp430_r15:DX, shift counts in DX; results in BX, or CX:BX. A division
# by zero gives an all-ones quotient and the dividend as remainder instead
# of the 8086's divide-error interrupt; so does nothing else here trap.

        .code16
        .arch   i8086

# uint16_t __mspabi_mpyi(uint16_t a, uint16_t b)
        .section .text.mspabi_mpyi, "ax"
        .globl  __mspabi_mpyi
__mspabi_mpyi:
        movw    %bx, %ax
        mulw    %cx
        movw    %ax, %bx
        ret

# uint16_t __mspabi_divu(uint16_t a, uint16_t b), __mspabi_remu
        .section .text.mspabi_divu, "ax"
        .globl  __mspabi_divu, __mspabi_remu
__mspabi_divu:
        jcxz    1f
        movw    %bx, %ax
        xorw    %dx, %dx
        divw    %cx
        movw    %ax, %bx
        ret
1:      movw    $-1, %bx
        ret
__mspabi_remu:
        jcxz    1f
        movw    %bx, %ax
        xorw    %dx, %dx
        divw    %cx
        movw    %dx, %bx
1:      ret

# int16_t __mspabi_divi(int16_t a, int16_t b), __mspabi_remi
# -32768 / -1 overflows IDIV: a divisor of -1 is a negation.
        .section .text.mspabi_divi, "ax"
        .globl  __mspabi_divi, __mspabi_remi
__mspabi_divi:
        jcxz    2f
        cmpw    $-1, %cx
        je      1f
        movw    %bx, %ax
        cwd
        idivw   %cx
        movw    %ax, %bx
        ret
1:      negw    %bx
        ret
2:      movw    $-1, %bx
        ret
__mspabi_remi:
        jcxz    2f
        cmpw    $-1, %cx
        je      1f
        movw    %bx, %ax
        cwd
        idivw   %cx
        movw    %dx, %bx
        ret
1:      xorw    %bx, %bx
2:      ret

# uint32_t __mspabi_mpyl(uint32_t a, uint32_t b): the low 32 bits of the
# product; a_hi * b_hi only reaches bit 32 and beyond.
        .section .text.mspabi_mpyl, "ax"
        .globl  __mspabi_mpyl
__mspabi_mpyl:
        movw    %dx, %bp                # b low
        movw    %bx, %ax
        mulw    msp430_r15              # a low * b high
        movw    %ax, msp430_r11
        movw    %cx, %ax
        mulw    %bp                     # a high * b low
        addw    %ax, msp430_r11
        movw    %bx, %ax
        mulw    %bp                     # a low * b low
        addw    msp430_r11, %dx
        movw    %ax, %bx
        movw    %dx, %cx
        ret

# Unsigned 32-bit division of CX:BX by msp430_r15:DX, one quotient bit per
# step: the quotient ends in CX:BX, the remainder in DI:SI. The caller
# keeps SI and DI.
        .section .text.mspabi_divmod, "ax"
divide32:
        xorw    %si, %si
        xorw    %di, %di
        movw    $32, %bp
1:      shlw    $1, %bx                 # remainder:quotient shifted left
        rclw    $1, %cx
        rclw    $1, %si
        rclw    $1, %di
        jc      2f                      # 33 bits: above any divisor
        cmpw    msp430_r15, %di
        jb      3f
        ja      2f
        cmpw    %dx, %si
        jb      3f
2:      subw    %dx, %si
        sbbw    msp430_r15, %di
        incw    %bx
3:      decw    %bp
        jnz     1b
        ret

# The signs of CX:BX and msp430_r15:DX taken off, into msp430_r11: bit 0
# the quotient's sign, bit 1 the remainder's (the dividend's).
signs32:
        xorw    %ax, %ax
        testw   %cx, %cx
        jns     1f
        notw    %cx
        negw    %bx
        sbbw    $-1, %cx
        movw    $3, %ax
1:      testw   $0x8000, msp430_r15
        jz      2f
        notw    msp430_r15
        negw    %dx
        sbbw    $-1, msp430_r15
        xorw    $1, %ax
2:      movw    %ax, msp430_r11
        ret

# uint32_t __mspabi_divul(uint32_t a, uint32_t b), __mspabi_remul
        .globl  __mspabi_divul, __mspabi_remul, __mspabi_divli, __mspabi_remli
__mspabi_divul:
        pushw   %si
        pushw   %di
        call    divide32
        popw    %di
        popw    %si
        ret
__mspabi_remul:
        pushw   %si
        pushw   %di
        call    divide32
        movw    %si, %bx
        movw    %di, %cx
        popw    %di
        popw    %si
        ret

# int32_t __mspabi_divli(int32_t a, int32_t b), __mspabi_remli
__mspabi_divli:
        pushw   %si
        pushw   %di
        call    signs32
        call    divide32
        testw   $1, msp430_r11
        jz      1f
        notw    %cx
        negw    %bx
        sbbw    $-1, %cx
1:      popw    %di
        popw    %si
        ret
__mspabi_remli:
        pushw   %si
        pushw   %di
        call    signs32
        call    divide32
        movw    %si, %bx
        movw    %di, %cx
        testw   $2, msp430_r11
        jz      1f
        notw    %cx
        negw    %bx
        sbbw    $-1, %cx
1:      popw    %di
        popw    %si
        ret

# uint32_t __mspabi_slll(uint32_t a, int n), __mspabi_srll, __mspabi_sral:
# CX:BX shifted by DX places, one at a time: each step shifts one word and
# rotates the bit that left it (the carry) into the other, the low word
# first going left, the high word first going right.
        .macro  shift32 shift, rotate, first, second
        jmp     2f
1:      \shift  $1, \first
        \rotate $1, \second
        decw    %dx
2:      testw   %dx, %dx
        jnz     1b
        ret
        .endm

        .section .text.mspabi_shifts, "ax"
        .globl  __mspabi_slll, __mspabi_srll, __mspabi_sral
__mspabi_slll:
        shift32 shlw, rclw, %bx, %cx
__mspabi_srll:
        shift32 shrw, rcrw, %cx, %bx
__mspabi_sral:
        shift32 sarw, rcrw, %cx, %bx
