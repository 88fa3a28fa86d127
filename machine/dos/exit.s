# [[noreturn]] void machine::Exit(uint8_t status)
#
# INT 21h/4Ch with AL = status (-mregparm=3 hands it over in AL). Four bytes
# here; a Regs image through the glove box costs fifteen times that.

        .code16
        .section .text.exit, "ax"
        .globl  _ZN7machine4ExitEh
_ZN7machine4ExitEh:
        movb    $0x4C, %ah
        int     $0x21
