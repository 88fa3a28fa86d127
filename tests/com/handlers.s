# HANDLERS.COM: takes over INT 23h and INT 24h with handlers that do what
# its command tail says, makes one DOS call that runs into a break or a
# critical error, and prints what DOS gave the handler and what the call
# returned, so that a test can see DOS's side of both done as DOS does it.
#
#   HANDLERS c<n>   INT 24h answers AL = n; asks INT 21h/4408h for A: and
#                   prints "query AX=.... CF=.", then the handler's entry:
#                   "int24 calls=.... AX=.... DI=.... BP=.... SI=.... DS=...."
#                   and the 15 words DOS left on the stack
#   HANDLERS b<r>   INT 23h returns with r: i IRET, c RETF with carry clear,
#                   s RETF with carry set, 2 RETF 2 with carry set; writes
#                   "x" CR LF and prints "write AX=.... CF=. breaks=.... AX=...."
#                   (the last: AX as the handler found it)
#
# Ends with status 7, so that an end that DOS made (status 0) shows.
# Plain 8086 code.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        cld
        movb    0x83, %al
        movb    %al, argument
        movw    $0x2523, %ax
        movw    $break_handler, %dx
        int     $0x21
        movw    $0x2524, %ax
        movw    $critical_handler, %dx
        int     $0x21
        cmpb    $'c', 0x82
        je      critical_case
        cmpb    $'b', 0x82
        je      break_case
        jmp     finish

critical_case:
        movw    $0x4408, %ax
        movw    $1, %bx
        int     $0x21
        call    save_result
        movw    $t_query, %si
        call    put_result
        movw    $t_int24, %si
        call    put_str
        movw    calls, %ax
        call    put_hex16
        movw    $seen, %bx
        movw    $t_seen, %si
        call    put_words               # " AX=" and so on, one word each
        call    end_line
        movw    $t_frame, %si
        call    put_str
        movw    $frame, %bx
2:      movb    $' ', %al
        call    put_char
        movw    (%bx), %ax
        call    put_hex16
        addw    $2, %bx
        cmpw    $frame_end, %bx
        jb      2b
        call    end_line
        jmp     finish

break_case:
        movw    $0x4000, %ax
        movw    $1, %bx
        movw    $3, %cx
        movw    $t_x, %dx
        int     $0x21
        call    save_result
        movw    $t_write, %si
        call    put_result
        movw    $t_breaks, %si
        call    put_str
        movw    breaks, %ax
        call    put_hex16
        movw    $t_ax, %si
        call    put_str
        movw    break_ax, %ax
        call    put_hex16
        call    end_line

finish:
        movw    $0x4C07, %ax
        int     $0x21

# The handlers reach their data through CS: DS is whatever DOS has.
critical_handler:
        incw    %cs:calls
        cld
        movw    %ax, %cs:seen
        movw    %di, %cs:seen + 2
        movw    %bp, %cs:seen + 4
        movw    %si, %cs:seen + 6
        movw    %ds, %cs:seen + 8
        pushw   %si
        pushw   %di
        pushw   %ds
        pushw   %es
        pushw   %cx
        # The 15 words above the four just pushed and the handler's own return.
        movw    %ss, %si
        movw    %si, %ds
        movw    %sp, %si
        addw    $10, %si
        pushw   %cs
        popw    %es
        movw    $frame, %di
        movw    $15, %cx
        rep movsw
        popw    %cx
        popw    %es
        popw    %ds
        popw    %di
        popw    %si
        movb    %cs:argument, %al
        subb    $'0', %al
        iret

break_handler:
        incw    %cs:breaks
        movw    %ax, %cs:break_ax
        cmpb    $'c', %cs:argument
        je      1f
        cmpb    $'s', %cs:argument
        je      2f
        cmpb    $'2', %cs:argument
        je      3f
        iret
1:      clc
        lret
2:      stc
        lret
3:      stc
        lret    $2

save_result:
        movw    %ax, result
        movw    $0, carry
        jnc     1f
        movw    $1, carry
1:      ret

# SI: the label; prints label, AX=result, CF=carry.
put_result:
        call    put_str
        movw    result, %ax
        call    put_hex16
        movw    $t_cf, %si
        call    put_str
        movb    carry, %al
        addb    $'0', %al
        call    put_char
        jmp     end_line

        .include "output.inc"

t_query:  .asciz "query AX="
t_write:  .asciz "write AX="
t_cf:     .asciz " CF="
t_breaks: .asciz "breaks="
t_ax:     .asciz " AX="
t_int24:  .asciz "int24 calls="
t_seen:   .asciz " AX="
          .asciz " DI="
          .asciz " BP="
          .asciz " SI="
          .asciz " DS="
          .byte  0
t_frame:  .asciz "frame"
t_x:      .ascii "x\r\n"

        .data
line_at:  .word line_buffer
argument: .byte 0
          .balign 2
calls:    .word 0
breaks:   .word 0
break_ax: .word 0
result:   .word 0
carry:    .word 0
seen:     .word 0, 0, 0, 0, 0
frame:    .fill 15, 2, 0
frame_end:
line_buffer: .fill 600, 1, 0
