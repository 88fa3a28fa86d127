# The start of a packed .COM (pack-com puts the packed program right after
# it): moves itself and the packed program above the space the program will
# take, unpacks the program to offset 0x100 and jumps there, with every
# segment register and SP as DOS left them and the direction flag clear. 8086 code,
# so that the program's own processor check still runs on anything.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        jmp     move
image_end:
        .word   0                       # 0x100 + the program's size, filled in by pack-com
copy_length:
        .word   0                       # this unpacker's size + the packed size, likewise

# The whole file goes right above where the program will end, and runs on
# from there.
move:
        cld
        movw    image_end, %bp
        movw    $0x100, %si
        movw    %bp, %di
        movw    copy_length, %cx
        rep movsb
        leaw    (unpack - 0x100)(%bp), %ax
        pushw   %ax
        leaw    (end - 0x100)(%bp), %si # the packed program in the copy
        movw    $0x100, %di
        ret

# From here on the code runs from the copy: relative jumps and calls only.
# ES = DS, as DOS starts a .COM.
# SI: packed stream, DI: output, BP: end of output, DL: flag bits, DH: how
# many of them are left (lzss.h has the format).
unpack:
        xorw    %dx, %dx
next:
        cmpw    %bp, %di
        jae     done
        call    flag
        jc      match
        movsb                           # 0: a literal
        jmp     next
match:
        call    flag
        jc      long
        lodsb                           # 10: length - 2 in bit 7, distance - 1 below
        movw    $2, %cx
        shlb    $1, %al
        adcb    $0, %cl
        shrb    $1, %al
        cbw
        jmp     copy
long:
        lodsw                           # 11: length - 3 in the top 4 bits, distance - 1 below
        movw    %ax, %cx
        andb    $0x0F, %ah
        pushw   %ax
        movb    %ch, %al
        movb    $4, %cl
        shrb    %cl, %al
        cbw
        addw    $3, %ax
        xchgw   %ax, %cx
        popw    %ax
copy:
        pushw   %si
        movw    %di, %si
        subw    %ax, %si
        decw    %si                     # what is copied starts distance bytes back
        rep movsb                       # byte by byte: it may overlap what it makes
        popw    %si
        jmp     next
done:
        # Calls back from target addresses to displacements (call_filter.h):
        # every 66 E8 that starts before the image's last five bytes.
        movw    $0x100, %di
        movw    %bp, %cx
        subw    $0x105, %cx
        movb    $0x66, %al
2:      repne scasb
        jne     3f
        cmpb    $0xE8, (%di)
        jne     2b
        leaw    5(%di), %bx             # the call's end, where it counts from
        subw    %bx, 1(%di)
        sbbw    $0, 3(%di)
        addw    $5, %di
        subw    $5, %cx
        ja      2b
3:      movw    $0x100, %ax
        pushw   %ax
        ret

# The next flag bit into the carry flag, a new flag byte when they run out.
flag:
        decb    %dh
        jns     1f
        lodsb
        movb    %al, %dl
        movb    $7, %dh
1:      shrb    $1, %dl
        ret
end:
