# PROBE.COM: asks the machine the same questions TARNWICK.COM asks and prints
# the raw registers of every answer, one line per call, so that golden reports
# can be checked against what an emulator or a real PC really says. It shares
# no code with the program: every INT is issued here directly.
# Runs on any 8086; writes to standard output with INT 21h/40h.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        cld
        movw    $line, %di

        # the DOS version, for the record
        movw    $t_dosver, %si
        movw    $0x3000, %ax
        call    ask21

        # equipment word
        movw    $t_int11, %si
        call    zero_regs
        int     $0x11
        call    save_regs
        call    dump_line

        # BIOS data area: number of fixed disks
        movw    $t_fixed, %si
        call    put_str
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        movb    0x75, %al
        popw    %ds
        call    put_hex8
        call    end_line

        # INT 13h/08h for every BIOS drive number, ES:DI = 0000:0000
        xorw    %bp, %bp
1:      movw    $t_int13, %si
        call    put_str
        movw    %bp, %ax
        call    put_hex8
        call    zero_regs
        movw    $0x0800, %ax
        movw    %bp, %dx
        int     $0x13
        call    save_regs
        movw    $t_none, %si
        call    dump_line
        incw    %bp
        cmpw    $0x100, %bp
        jb      1b

        # INT 21h/4408h and 4409h for A: to Z:
        movw    $1, %bp
2:      movw    $t_4408, %si
        movw    $0x4408, %ax
        call    ask_letter
        movw    $t_4409, %si
        movw    $0x4409, %ax
        call    ask_letter
        incw    %bp
        cmpw    $27, %bp
        jb      2b

        # CD-ROM extensions installation check, BX = 0
        movw    $t_1500, %si
        movw    $0x1500, %ax
        call    ask2f

        # standard output's device information word
        movw    $t_4400, %si
        call    zero_regs
        movw    $0x4400, %ax
        movw    $1, %bx
        int     $0x21
        call    save_regs
        call    dump_line

        movw    $0x4C00, %ax
        int     $0x21

# One letter's IOCTL query: AX = function, BP = drive number, SI = title.
ask_letter:
        pushw   %ax
        call    put_str
        movw    %bp, %ax
        call    put_hex8
        movw    $t_none, %si
        call    zero_regs
        popw    %ax
        movw    %bp, %bx
        int     $0x21
        call    save_regs
        jmp     dump_line

ask21:  pushw   %ax
        call    zero_regs
        popw    %ax
        int     $0x21
        call    save_regs
        jmp     dump_line

ask2f:  pushw   %ax
        call    zero_regs
        popw    %ax
        int     $0x2F
        call    save_regs
        jmp     dump_line

# All registers but SP zero, ES = 0; SI (the title) and DI (the line
# pointer) are kept aside until save_regs.
zero_regs:
        movw    %di, saved_di
        movw    %si, saved_si
        xorw    %ax, %ax
        movw    %ax, %si
        movw    %ax, %bx
        movw    %ax, %cx
        movw    %ax, %dx
        movw    %ax, %es
        movw    %ax, %di
        ret

# Keeps what the INT returned; DS may not be trusted, CS is ours.
save_regs:
        pushf
        movw    %ax, %cs:r_ax
        movw    %bx, %cs:r_bx
        movw    %cx, %cs:r_cx
        movw    %dx, %cs:r_dx
        movw    %si, %cs:r_si
        movw    %di, %cs:r_di
        movw    %es, %cs:r_es
        popw    %cs:r_fl
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        cld
        movw    saved_di, %di
        movw    saved_si, %si
        ret

# Title at SI, then every saved register, then the line end.
dump_line:
        call    put_str
        movw    $r_names, %si
        movw    $r_ax, %bx
3:      cmpb    $0, (%si)
        je      end_line
        call    put_str
        movw    (%bx), %ax
        call    put_hex16
        addw    $2, %bx
        jmp     3b

put_str:
        lodsb
        testb   %al, %al
        jz      4f
        stosb
        jmp     put_str
4:      ret

put_hex16:
        pushw   %ax
        movb    %ah, %al
        call    put_hex8
        popw    %ax
put_hex8:
        pushw   %ax
        movb    $4, %cl
        shrb    %cl, %al
        call    put_nibble
        popw    %ax
put_nibble:
        andb    $0x0F, %al
        addb    $'0', %al
        cmpb    $'9', %al
        jbe     5f
        addb    $'A' - '0' - 10, %al
5:      stosb
        ret

# CR LF, write the line to handle 1, start a new one.
end_line:
        movw    $0x0A0D, %ax
        stosw
        movw    %di, %cx
        movw    $line, %dx
        subw    %dx, %cx
        movw    $1, %bx
        movb    $0x40, %ah
        int     $0x21
        movw    $line, %di
        ret

        .data
t_dosver: .asciz "INT 21 AX=3000       "
t_int11:  .asciz "INT 11               "
t_fixed:  .asciz "MEM 0040:0075        "
t_int13:  .asciz "INT 13 AX=0800 DL="
t_4408:   .asciz "INT 21 AX=4408 BL="
t_4409:   .asciz "INT 21 AX=4409 BL="
t_1500:   .asciz "INT 2F AX=1500 BX=0  "
t_4400:   .asciz "INT 21 AX=4400 BX=1  "
t_none:   .asciz " "
# names in the order of the saved registers below, each NUL-terminated
r_names:  .asciz " AX="
          .asciz " BX="
          .asciz " CX="
          .asciz " DX="
          .asciz " SI="
          .asciz " DI="
          .asciz " ES="
          .asciz " FL="
          .byte  0

        .bss
        .balign 2
r_ax:   .skip 2
r_bx:   .skip 2
r_cx:   .skip 2
r_dx:   .skip 2
r_si:   .skip 2
r_di:   .skip 2
r_es:   .skip 2
r_fl:   .skip 2
saved_di: .skip 2
saved_si: .skip 2
line:   .skip 128
