# EMPTY.COM: a program that only ends. Its run time is DOSBox's own start-up
# and shut-down, which every timed run contains.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        movw    $0x4C00, %ax
        int     $0x21
