# SCREEN.COM: writes the 80 x 25 text screen (B800:0000) to standard output,
# one line per row with trailing blanks dropped, so that what a program
# showed on the console can be compared after it has ended. Any 8086.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        cld
        xorw    %bp, %bp                # row offset in video memory
1:      pushw   %ds
        movw    $0xB800, %ax
        movw    %ax, %ds
        movw    %bp, %si
        movw    $line, %di
        movw    $80, %cx
2:      lodsw                           # character and attribute
        stosb
        loop    2b
        popw    %ds
3:      cmpw    $line, %di              # drop trailing blanks
        je      4f
        cmpb    $' ', -1(%di)
        jne     4f
        decw    %di
        jmp     3b
4:      movw    $0x0A0D, %ax
        stosw
        movw    %di, %cx
        movw    $line, %dx
        subw    %dx, %cx
        movw    $1, %bx
        movb    $0x40, %ah
        int     $0x21
        addw    $160, %bp
        cmpw    $160 * 25, %bp
        jb      1b
        movw    $0x4C00, %ax
        int     $0x21

        .bss
line:   .skip   84
