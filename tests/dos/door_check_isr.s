# A stand-in for a BIOS or DOS service that the door check installs on a spare
# vector. It answers with every register moved one place along
# (AX <- BX <- CX <- DX <- SI <- DI <- ES <- AX), carry set when AX came in
# odd, and leaves behind what real services may leave: DS and BP changed,
# the upper halves of EBX, ESI, EDI and EBP dirtied, DF set and IF clear.

        .code16
        .arch   i386
        .text
        .globl  door_check_isr
door_check_isr:
        pushw   %bp
        movw    %sp, %bp                # 2: IP, 4: CS, 6: the flags IRET restores
        orw     $0x0400, 6(%bp)         # DF set
        andw    $0xFDFE, 6(%bp)         # IF and CF clear
        testw   $1, %ax
        jz      1f
        orw     $0x0001, 6(%bp)         # CF set when AX came in odd
1:      popw    %bp
        pushw   %ax
        movw    %bx, %ax
        movw    %cx, %bx
        movw    %dx, %cx
        movw    %si, %dx
        movw    %di, %si
        movw    %es, %di
        popw    %es
        orl     $0x5A5A0000, %ebx
        orl     $0x5A5A0000, %esi
        orl     $0x5A5A0000, %edi
        movl    $0x5A5A3C3C, %ebp
        pushw   $0
        popw    %ds
        iret

# void door_check_set_vector(uint8_t vector, uint16_t segment, uint16_t offset)
# Puts a saved vector back; INT 21h/25h takes it in DS:DX. -mregparm=3.
        .globl  door_check_set_vector
door_check_set_vector:
        pushw   %ds
        movw    %dx, %ds
        movw    %cx, %dx
        movb    $0x25, %ah
        int     $0x21
        popw    %ds
        retl
