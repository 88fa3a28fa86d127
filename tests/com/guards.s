# GUARDS.COM: does the one thing its command tail names, for the harness's
# guards and for what DOS gives a .COM at its start.
#
#   GUARDS p   prints the registers as the program found them, the word on
#              top of the stack and the PSP, then ends with status 0:
#              "regs AX=.... BX=.... CX=.... DX=.... SI=.... DI=.... BP=....
#              SP=.... CS=.... DS=.... ES=.... SS=.... FL=.... TOP=...." and
#              "psp " with its 256 bytes in hex
#   GUARDS r   returns to the PSP's INT 20h with RET, as small .COMs end
#   GUARDS h   loops for ever
#   GUARDS v   writes into the vector table, d into DOS, f into the free
#              memory above its segment, m past the megabyte
#   GUARDS j   jumps into the free memory above its segment
#   GUARDS e   writes the last word of the memory DOS gave it (the PSP's
#              word at offset 2 is the first segment past it), then ends
#              with status 2; b writes the first word past it, k jumps there
#   GUARDS w   writes the word at offset 8000h of its segment, then ends
#              with status 2
#   GUARDS i   asks the video BIOS (INT 10h)
#   GUARDS z   divides by zero
#   GUARDS u   runs an invalid opcode
#
# Plain 8086 code but for u.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        # The registers first of all, before anything changes them.
        movw    %ax, found
        movw    %bx, found + 2
        movw    %cx, found + 4
        movw    %dx, found + 6
        movw    %si, found + 8
        movw    %di, found + 10
        movw    %bp, found + 12
        movw    %sp, found + 14
        movw    %cs, found + 16
        movw    %ds, found + 18
        movw    %es, found + 20
        movw    %ss, found + 22
        pushf
        popw    found + 24
        movw    %sp, %bx
        movw    (%bx), %ax
        movw    %ax, found + 26
        cld

        movb    0x82, %al
        cmpb    $'p', %al
        je      print
        cmpb    $'r', %al
        je      return
        cmpb    $'h', %al
        je      hang
        movw    $0x0000, %dx
        cmpb    $'v', %al
        je      write_at
        movw    $0x0100, %dx
        cmpb    $'d', %al
        je      write_at
        movw    $0x2000, %dx
        cmpb    $'f', %al
        je      write_at
        cmpb    $'m', %al
        je      past_megabyte
        cmpb    $'j', %al
        je      jump
        cmpb    $'w', %al
        je      write_8000
        movw    0x0002, %dx
        cmpb    $'b', %al
        je      write_at_0
        cmpb    $'k', %al
        je      jump_past
        decw    %dx
        cmpb    $'e', %al
        je      write_last
        cmpb    $'i', %al
        je      video
        cmpb    $'z', %al
        je      divide
        cmpb    $'u', %al
        je      invalid
        movw    $0x4C01, %ax            # no such case
        int     $0x21

print:
        movw    $t_regs, %si
        movw    $found, %bx
        call    put_words
        call    end_line
        movw    $t_psp, %si
        call    put_str
        xorw    %bx, %bx
2:      movb    (%bx), %al
        call    put_hex8
        incw    %bx
        cmpw    $0x100, %bx
        jb      2b
        call    end_line
        movw    $0x4C00, %ax
        int     $0x21

return:
        ret

hang:
        jmp     hang

write_at:
        movw    %dx, %es
        movw    $0x1234, %es:0x0080
        movw    $0x4C02, %ax
        int     $0x21

write_8000:
        movw    $0x1234, 0x8000
        movw    $0x4C02, %ax
        int     $0x21

write_at_0:
        movw    %dx, %es
        movw    $0x1234, %es:0x0000
        movw    $0x4C02, %ax
        int     $0x21

write_last:
        movw    %dx, %es
        movw    $0x1234, %es:0x000E
        movw    $0x4C02, %ax
        int     $0x21

jump_past:
        movw    %dx, far_target + 2
        ljmp    *far_target

past_megabyte:
        movw    $0xFFFF, %dx
        movw    %dx, %es
        movw    $0x1234, %es:0x0010
        movw    $0x4C02, %ax
        int     $0x21

jump:
        ljmp    $0x2000, $0x0000

video:
        movw    $0x0E41, %ax
        int     $0x10
        movw    $0x4C02, %ax
        int     $0x21

divide:
        xorw    %cx, %cx
        movw    $1, %ax
        xorw    %dx, %dx
        divw    %cx
        movw    $0x4C02, %ax
        int     $0x21

invalid:
        .byte   0x0F, 0x0B              # UD2
        movw    $0x4C02, %ax
        int     $0x21

        .include "output.inc"

t_regs:   .asciz "regs AX="
          .asciz " BX="
          .asciz " CX="
          .asciz " DX="
          .asciz " SI="
          .asciz " DI="
          .asciz " BP="
          .asciz " SP="
          .asciz " CS="
          .asciz " DS="
          .asciz " ES="
          .asciz " SS="
          .asciz " FL="
          .asciz " TOP="
          .byte  0
t_psp:    .asciz "psp "

        .data
line_at:  .word line_buffer
          .balign 2
found:    .fill 14, 2, 0
far_target: .word 0, 0
line_buffer: .fill 600, 1, 0
