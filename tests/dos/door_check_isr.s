# The 8086 helpers of DOORCHK.COM (door_check.cpp), in the convention of
# tools/to8086/register_map.h: arguments in BX, CX, DX, the result in BX.

        .code16
        .arch   i8086
        .text

# A stand-in for a BIOS or DOS service that the door check installs on a spare
# vector. It answers with every register moved one place along
# (AX <- BX <- CX <- DX <- SI <- DI <- ES <- AX), carry set when AX came in
# odd, and leaves behind what real services may leave: DS and BP changed,
# DF set and IF clear.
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
        xorw    %bp, %bp
        movw    %bp, %ds
        movw    $0x5A5A, %bp
        iret

# A stand-in for a BIOS service that fails: carry set with status A5h in AH,
# every other register changed, and DS, BP, DF and IF left as the one above
# leaves them.
        .globl  door_check_failing_isr
door_check_failing_isr:
        pushw   %bp
        movw    %sp, %bp
        orw     $0x0401, 6(%bp)         # DF and CF set
        andw    $0xFDFF, 6(%bp)         # IF clear
        popw    %bp
        movw    $0xA55A, %ax
        movw    $0xB44B, %bx
        movw    $0xC33C, %cx
        movw    $0xD22D, %dx
        movw    $0xE11E, %si
        movw    $0xF00F, %di
        movw    %di, %es
        xorw    %bp, %bp
        movw    %bp, %ds
        movw    $0x5A5A, %bp
        iret

# void door_check_set_vector(uint8_t vector, uint16_t segment, uint16_t offset)
# Puts a saved vector back; INT 21h/25h takes it in DS:DX. DOS promises to
# keep none of SI, DI, ES and the direction flag, which compiled code expects
# as it left them: they are put back as the door does.
        .globl  door_check_set_vector
door_check_set_vector:
        pushw   %si
        pushw   %di
        pushw   %ds
        movw    %cx, %ds
        movb    %bl, %al
        movb    $0x25, %ah
        int     $0x21
        popw    %ds
        pushw   %ds
        popw    %es
        cld
        popw    %di
        popw    %si
        ret

# uint16_t door_check_flags(): the flags as they are.
        .globl  door_check_flags
door_check_flags:
        pushf
        popw    %bx
        ret

# bool door_check_es_is_ds()
        .globl  door_check_es_is_ds
door_check_es_is_ds:
        movw    %es, %ax
        movw    %ds, %bx
        cmpw    %ax, %bx
        movw    $0, %bx
        jne     1f
        incw    %bx
1:      ret

# bool door_check_keeps_si_di(uint8_t vector, Regs* regs, entry): the door's
# entry (machine::Interrupt, or machine::DriveParameters, which takes the
# first argument alone) called with marks in SI and DI, which the service
# dirties; whether they are still there afterwards.
        .globl  door_check_keeps_si_di
door_check_keeps_si_di:
        pushw   %si
        pushw   %di
        movw    $0x3C3C, %si
        movw    $0xC3C3, %di
        call    *%dx
        xorw    %bx, %bx
        cmpw    $0x3C3C, %si
        jne     1f
        cmpw    $0xC3C3, %di
        jne     1f
        incw    %bx
1:      popw    %di
        popw    %si
        ret
