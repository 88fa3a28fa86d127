# The MSP430 registers that have no 8086 register of their own: one word of
# memory each (tools/to8086/register_map.h). r4..r8 are callee-saved, r11
# and r15 scratch; nothing but translated code touches them.

        .code16
        .arch   i8086
        .section .bss.msp430_registers, "aw", @nobits
        .balign 2
        .globl  msp430_r4, msp430_r5, msp430_r6, msp430_r7, msp430_r8
        .globl  msp430_r11, msp430_r15
msp430_r4:      .skip 2
msp430_r5:      .skip 2
msp430_r6:      .skip 2
msp430_r7:      .skip 2
msp430_r8:      .skip 2
msp430_r11:     .skip 2
msp430_r15:     .skip 2
