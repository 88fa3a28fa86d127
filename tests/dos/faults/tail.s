# TAIL.COM: writes the command tail DOS handed over (PSP:80h holds its
# length, the bytes start at PSP:81h) to standard output, then CR LF, so
# that a test can see which arguments a program really received.
# Runs on any 8086.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        movb    0x80, %cl
        xorb    %ch, %ch
        movw    $0x81, %dx
        call    write
        movw    $2, %cx
        movw    $crlf, %dx
        call    write
        movw    $0x4C00, %ax
        int     $0x21

# INT 21h/40h of CX bytes at DS:DX to standard output.
write:
        movw    $1, %bx
        movb    $0x40, %ah
        int     $0x21
        ret

crlf:   .byte   13, 10
