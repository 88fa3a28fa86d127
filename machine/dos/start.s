# The program's entry. DOS loads a .COM at offset 0x100 of one segment and
# jumps here with CS = DS = ES = SS = that segment and SP near its top.
# The first part must run on any 8086: g++'s 16-bit code uses 32-bit
# registers, so anything older than an 80386 gets a message and status 1.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        .arch   i8086
        cld
        pushf
        popw    %bx                     # the flags as DOS left them

        # 8086, 8088, 80186: FLAGS bits 12-15 always read back as ones.
        movw    %bx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      no_386

        # 80286 in real mode: FLAGS bits 12-15 always read back as zeros.
        movw    %bx, %ax
        orw     $0xF000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %bx
        popf
        testw   $0xF000, %ax
        jz      no_386

        .arch   i386
        # Compiled code addresses the stack through ESP: its upper half must be
        # zero. Keep SP where DOS put it, dword aligned.
        andl    $0x0000FFFC, %esp
        movw    %ds, %ax
        movw    %ax, %es
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        # ES = DS and DF clear hold from here on whenever compiled code runs.
        calll   _ZN6report11ProgramMainEv
        # ProgramMain ends the program itself and never comes back.

        .arch   i8086
no_386:
        pushw   %bx
        popf
        movw    $no_386_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

no_386_message:
        .ascii  "TARNWICK needs an 80386 or later.\r\n$"
