# The appends of machine/digits.h: decimal and hexadecimal digits and a
# fill up to a width on a counted string.
#
# Arguments in BX, CX, DX (tools/to8086/register_map.h); DI is kept in BP or
# on the stack. The direction flag is clear on entry and on return.

        .code16
        .arch   i8086

# void machine::AppendDecimal(unsigned char* counted, uint16_t value)
# A value below 100 where two digits fit, as most error numbers are: AAM
# splits it into its digits at once. Any other: DIV leaves each digit in DX,
# lowest first; pushed, they pop highest first, and what has no room is
# popped with SP set back.
        .section .text.append_decimal, "ax"
        .globl  _ZN7machine13AppendDecimalEPht
_ZN7machine13AppendDecimalEPht:
        cmpw    $100, %cx
        jae     5f
        movb    (%bx), %dl              # the length
        cmpb    $253, %dl
        ja      5f
        movw    %cx, %ax
        aam                             # AH the tens, AL the units
        movw    %di, %bp
        xorb    %dh, %dh
        leaw    1(%bx), %di
        addw    %dx, %di                # where the digits go
        cmpb    $10, %cl
        jb      6f
        xchgb   %al, %ah                # the tens first
        addw    $0x3030, %ax            # both digits "0" to "9"
        stosw
        addb    $2, (%bx)
        movw    %bp, %di
        ret
6:      addb    $'0', %al               # the one digit
        stosb
        incb    (%bx)
        movw    %bp, %di
        ret
5:      pushw   %di
        movw    %sp, %bp                # where the digits end
        movw    %cx, %ax
        movw    $10, %cx
1:      xorw    %dx, %dx
        divw    %cx
        addb    $'0', %dl
        pushw   %dx
        testw   %ax, %ax
        jnz     1b
        movb    (%bx), %al              # the length, ...
        xorb    %ah, %ah
        leaw    1(%bx), %di
        addw    %ax, %di                # ... where the digits go,
        notb    %al                     # and the room left: 255 - length
        movw    %bp, %cx
        subw    %sp, %cx
        shrw    $1, %cx                 # the digits
        cmpw    %ax, %cx
        jbe     2f
        movw    %ax, %cx                # the first ones, as many as fit
2:      addb    %cl, (%bx)
        jcxz    4f
3:      popw    %ax
        stosb
        loop    3b
4:      movw    %bp, %sp
        popw    %di
        ret

# void machine::AppendHex(unsigned char* counted, uint16_t value,
#                         uint8_t digits)
# The value turned right by four bits a digit, so that the first digit is
# in the top four bits; each turn left by four brings the next to the bottom,
# and XLAT makes it a character.
        .section .text.append_hex, "ax"
        .globl  _ZN7machine9AppendHexEPhth
_ZN7machine9AppendHexEPhth:
        movw    %di, %bp
        xchgw   %cx, %dx                # DX the value, CL the digits
        movb    %cl, %ch
        shlb    $1, %cl
        shlb    $1, %cl
        rorw    %cl, %dx                # by 16 for four digits: unchanged
        movb    (%bx), %al              # the length, ...
        xorb    %ah, %ah
        leaw    1(%bx), %di
        addw    %ax, %di                # ... where the digits go,
        notb    %al                     # and the room left: 255 - length
        cmpb    %al, %ch
        jbe     1f
        movb    %al, %ch                # the first ones, as many as fit
1:      addb    %ch, (%bx)
        testb   %ch, %ch
        jz      3f
        movw    $hex_digits, %bx
        movb    $4, %cl
2:      rolw    %cl, %dx
        movb    %dl, %al
        andb    $0x0F, %al
        xlat
        stosb
        decb    %ch
        jnz     2b
3:      movw    %bp, %di
        ret

# void machine::AppendPrefixedHex(unsigned char* counted, uint16_t value,
#                                 uint8_t digits)
# "0x" as one word where both fit, then AppendHex's digits; at 254
# characters only the "0" fits, and nothing after it.
        .section .text.append_prefixed_hex, "ax"
        .globl  _ZN7machine17AppendPrefixedHexEPhth
_ZN7machine17AppendPrefixedHexEPhth:
        movb    (%bx), %al              # the length
        cmpb    $253, %al
        ja      1f
        xorb    %ah, %ah
        movw    %bx, %bp
        addw    %ax, %bp
        movw    $0x7830, 1(%bp)         # "0" and "x"
        addb    $2, (%bx)
        jmp     _ZN7machine9AppendHexEPhth
1:      cmpb    $255, %al
        je      2f
        movb    $'0', 255(%bx)
        incb    (%bx)
2:      ret

        .section .rodata.hex_digits, "a"
hex_digits:
        .ascii  "0123456789ABCDEF"

# void machine::PadCounted(unsigned char* counted, char c, uint8_t width)
# By bytes: a technical column's few blanks cost less than the set-up of a
# fill by words.
        .section .text.pad_counted, "ax"
        .globl  _ZN7machine10PadCountedEPhch
_ZN7machine10PadCountedEPhch:
        movb    (%bx), %al              # the length
        xorb    %ah, %ah
        subb    %al, %dl                # the copies: width - length, ...
        jbe     1f                      # ... none unless the length is less
        movw    %di, %bp
        leaw    1(%bx), %di
        addw    %ax, %di
        addb    %dl, (%bx)              # the length becomes width
        movb    %cl, %al
        movb    %dl, %cl
        xorb    %ch, %ch
        rep stosb
        movw    %bp, %di
1:      ret
