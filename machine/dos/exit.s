# [[noreturn]] void machine::Exit(uint8_t status)
#
# INT 21h/4Ch with AL = status (which arrives in BL).

        .code16
        .arch   i8086
        .section .text.exit, "ax"
        .globl  _ZN7machine4ExitEh
_ZN7machine4ExitEh:
        movb    %bl, %al
        movb    $0x4C, %ah
        int     $0x21
