# The byte-block primitives of machine/bytes.h, built on the string
# instructions, and the memory routines clang calls for block copies, fills
# and compares even in freestanding code: memcpy and memmove are CopyBytes,
# memset is FillBytes, under a second name.
#
# Arguments in BX, CX, DX, the result in BX; see tools/to8086/register_map.h.
# Addresses are offsets in the program's segment with DS = ES, counts below
# 64K. SI and DI are kept: in AX and BP, which a callee may change, or on the
# stack where those hold other values (FindBytes, NextStringWith). The
# direction flag is clear on entry and on return.

        .code16
        .arch   i8086

# const char* machine::FindByte(const char* block, char c, size_t count)
        .section .text.find_byte, "ax"
        .globl  _ZN7machine8FindByteEPKccj
_ZN7machine8FindByteEPKccj:
        movw    %di, %bp
        movw    %bx, %di
        movb    %cl, %al
        movw    %dx, %cx
        xorw    %bx, %bx                # not found
        jcxz    1f                      # REPNE with CX = 0 leaves ZF as it was
        repne scasb
        jne     1f
        leaw    -1(%di), %bx
1:      movw    %bp, %di
        ret

# const char* machine::FindBytes(const char* block, size_t count,
#                                const char* pattern, size_t length)
# length arrives in msp430_r15. REPNE SCASB finds the pattern's first byte
# among the places where the pattern would fit, REPE CMPSB compares the rest.
        .section .text.find_bytes, "ax"
        .globl  _ZN7machine9FindBytesEPKcjS1_j
_ZN7machine9FindBytesEPKcjS1_j:
        pushw   %si
        pushw   %di
        movw    %bx, %di                # the block
        movw    %dx, %bx                # the pattern
        movw    msp430_r15, %dx
        subw    %dx, %cx                # places where it can begin, less one
        jb      3f
        incw    %cx
        movb    (%bx), %al              # its first byte
        incw    %bx                     # and the rest
        decw    %dx
1:      repne scasb
        jne     3f
        movw    %cx, %bp                # places left
        pushw   %di
        movw    %bx, %si
        movw    %dx, %cx
        repe cmpsb                      # ZF = 1 from SCASB: no rest is a match
        popw    %di
        movw    %bp, %cx
        jne     1b
        leaw    -1(%di), %bx
        jmp     4f
3:      xorw    %bx, %bx
4:      popw    %di
        popw    %si
        ret

# const char* machine::PastNul(const char* block)
        .section .text.past_nul, "ax"
        .globl  _ZN7machine7PastNulEPKc
_ZN7machine7PastNulEPKc:
        movw    %di, %bp
        movw    %bx, %di
        xorb    %al, %al
        movw    $-1, %cx
        repne scasb
        movw    %di, %bx
        movw    %bp, %di
        ret

# const char* machine::NextStringWith(const char* list, const char* prefix,
#                                     size_t count)
# A string whose first byte differs is passed with one REPNE SCASB; for the
# others REPE CMPSB compares the rest of the prefix, which holds no NUL, so
# it stops at the string's NUL at the latest, and the scan for the NUL goes
# on from the byte that differed.
        .section .text.next_string_with, "ax"
        .globl  _ZN7machine14NextStringWithEPKcS1_j
_ZN7machine14NextStringWithEPKcS1_j:
        pushw   %si
        pushw   %di
        movw    %bx, %di                # the list
        movw    %cx, %bx
        movb    (%bx), %ah              # the prefix's first byte
        incw    %bx                     # the rest of it
        decw    %dx
        xorb    %al, %al
        movw    $-1, %cx                # a list is far shorter than 64K
        jmp     2f
1:      repne scasb                     # past this string's NUL
2:      cmpb    %ah, (%di)
        je      3f
        cmpb    %al, (%di)              # the empty string ends the list
        jne     1b
        jmp     5f
3:      movw    %di, %bp                # the first byte is the prefix's: the rest
        incw    %di
        movw    %bx, %si
        movw    %dx, %cx
        jcxz    4f
        repe cmpsb
        je      4f
        decw    %di                     # not this string: on from the byte that
        movw    $-1, %cx                # differed, which may be its NUL
        jmp     1b
4:      movw    %bp, %di
5:      movw    %di, %bx
        popw    %di
        popw    %si
        ret

# void machine::AppendBytes(unsigned char* counted, const char* source,
#                           size_t count)
# The text operations' append: the room, the new length and the copy in
# one. The room is 255 less what the string holds, and its characters go on
# at 256 less the room. The copy goes by bytes: most appends are of a few
# characters, where the word copy's halving and odd byte cost more than
# the bytes they save.
        .section .text.append_bytes, "ax"
        .globl  _ZN7machine11AppendBytesEPhPKcj
_ZN7machine11AppendBytesEPhPKcj:
        movw    $255, %ax               # the room
        subb    (%bx), %al
        cmpw    %ax, %dx
        jbe     1f
        movw    %ax, %dx
1:      addb    %dl, (%bx)
        movw    %di, %bp
        leaw    256(%bx), %di
        subw    %ax, %di
        xchgw   %cx, %si                # the source; SI kept in CX, then DX
        xchgw   %cx, %dx
        rep movsb
        movw    %dx, %si
        movw    %bp, %di
        ret

# void machine::AppendValue(unsigned char* counted, const char* list,
#                           const char* key, size_t count)
# count arrives in msp430_r15. NextStringWith's walk, with each string's
# first two bytes compared at once with the key's (with "=" after a key of
# one byte) before REPE CMPSB compares the rest from the second; at a string
# that holds the whole key, the byte after it must be "=". Whether the key
# holds "=" is its caller's to know. The value's NUL
# is looked for only as far as the room goes: REPNE SCASB from the value
# with the room plus one in CX leaves 255 less the length the counted string
# comes to. The word read at the list's closing empty string is that NUL and
# the byte after it, which cannot match: the key's first byte is not NUL.
        .section .text.append_value, "ax"
        .globl  _ZN7machine11AppendValueEPhPKcS2_j
_ZN7machine11AppendValueEPhPKcS2_j:
        pushw   %si
        pushw   %di
        pushw   %bx                     # the counted string
        jcxz    7f                      # no list
        movw    %cx, %di                # the list
        movw    %dx, %bx
        movw    (%bx), %ax              # the key's first two bytes
        movw    msp430_r15, %dx
        subw    $1, %dx                 # its length less its first byte
        jb      7f                      # an empty key
        jnz     1f
        movb    $'=', %ah               # one byte: then "=", as a string's are
1:      xchgw   %ax, %bp                # AH is not needed again
        incw    %bx                     # from the second on
        xorb    %al, %al
        movw    $-1, %cx                # a list is far shorter than 64K
        jmp     2f
1:      repne scasb                     # past this string's NUL
2:      cmpw    %bp, (%di)
        je      3f
        scasb                           # the empty string ends the list; SCASB
        jne     1b                      # passes the first byte of any other
7:      popw    %bx
        popw    %di
        popw    %si
        ret
3:      incw    %di                     # the first bytes are the key's: the rest
        movw    %bx, %si
        movw    %dx, %cx
        jcxz    4f
        repe cmpsb
        jne     5f
4:      cmpb    $'=', (%di)             # the whole key: then "=", or on from
        jne     6f                      # the byte after it, maybe its NUL
        incw    %di                     # the value
        movw    %di, %si
        popw    %bx
        movb    (%bx), %dl              # what the counted string holds
        xorb    %dh, %dh
        movw    $256, %cx               # the room, plus one
        subw    %dx, %cx
        repne scasb                     # AL is still 0: to the NUL or past the room
        notb    %cl                     # the length it comes to (CX < 256)
        movb    %cl, (%bx)
        subb    %dl, %cl                # what of the value that is
        leaw    1(%bx), %di
        addw    %dx, %di
        shrw    $1, %cx                 # words, then the odd byte
        rep movsw
        adcw    %cx, %cx
        rep movsb
        popw    %di
        popw    %si
        ret
5:      decw    %di                     # not this string: on from the byte that
6:      movw    $-1, %cx                # differed, which may be its NUL
        jmp     1b

# char* machine::FillTemplate(char* to, const unsigned char* from,
#                             const unsigned char* list)
# The items' places first (fill_places), then the template in runs: REPNE
# SCASB finds each "%", REP MOVSW and MOVSB copy the run before it and the
# item it stands for (the result is neither). An item ends a byte before
# the next one's place; after the last comes the place where one more would
# begin, past the list's end as if a "|" closed it. BP holds what the
# passes may still grow by before one of them would pass 255 characters.
        .section .text.fill_template, "ax"
        .globl  _ZN7machine12FillTemplateEPcPKhS2_
_ZN7machine12FillTemplateEPcPKhS2_:
        pushw   %si
        pushw   %di
        pushw   %bx                     # to
        pushw   %cx                     # from
        movw    %dx, %si                # the list
        lodsb
        xorb    %ah, %ah
        movw    %ax, %cx
        movw    %ax, %bp                # its length, again for the items
        movw    %si, %di                # no "%" in any item
        movb    $'%', %al
        jcxz    2f
        repne scasb
        je      9f
        movw    %bp, %cx
2:      movw    $fill_places, %bx
        movw    %si, %di
        movb    $'|', %al
        jcxz    5f                      # an empty list: no items
3:      movw    %di, (%bx)              # an item's place
        incw    %bx
        incw    %bx
        repne scasb
        jcxz    4f                      # the list's end; before it, a "|"
        cmpw    $fill_places+20, %bx    # and after it an eleventh item
        jne     3b
        jmp     9f
4:      je      5f                      # a "|" at the end adds no item
        incw    %di                     # the last item ends with the list
5:      movw    %di, (%bx)              # where one more item would begin
        subw    $fill_places, %bx
        movw    %bx, fill_count         # twice the items
        popw    %si                     # the template
        lodsb
        xorb    %ah, %ah
        movw    $255, %bp               # room to grow before 255
        subw    %ax, %bp
        movw    %si, %bx
        movw    %si, %dx
        addw    %ax, %dx                # the template's end
        popw    %di                     # to
        # SI: the run not yet copied; BX: where the search goes on; DX: the
        # template's end; DI: where the result goes on; AH stays 0.
6:      movw    %dx, %cx
        subw    %bx, %cx
        jcxz    8f
        movb    $'%', %al
        xchgw   %bx, %di
        repne scasb
        xchgw   %bx, %di
        jne     8f
        jcxz    8f                      # the last byte: it stays
        movb    (%bx), %al
        subb    $'0', %al
        shlw    $1, %ax
        cmpw    fill_count, %ax
        jae     11f                     # no item's digit, or "%"
        leaw    -1(%bx), %cx            # a placeholder: the run before it,
        subw    %si, %cx                # by words, then the odd byte
        shrw    $1, %cx
        rep movsw
        jnc     12f
        movsb
12:     movw    %ax, %si
        movw    fill_places+2(%si), %cx # the next item's place
        movw    fill_places(%si), %si   # and the item's
        subw    %si, %cx
        decw    %cx                     # its length
        cmpw    $2, %cx
        jbe     7f
        addw    $2, %bp                 # what it is longer than "%d"
        subw    %cx, %bp
        jb      10f
7:      shrw    $1, %cx                 # the item, by words
        rep movsw
        jnc     13f
        movsb
13:     incw    %bx                     # past the digit
        movw    %bx, %si
        jmp     6b
8:      movw    %dx, %cx                # the last run
        subw    %si, %cx
        rep movsb
        movw    %di, %bx                # the result's end
        popw    %di
        popw    %si
        ret
11:     cmpw    $2*(('%'-'0') & 255), %ax
        je      10f                     # "%%"
        xorb    %ah, %ah                # no item's: the "%" stays, in the run
        jmp     6b
9:      popw    %cx                     # from and to, not needed
        popw    %cx
10:     xorw    %bx, %bx
        popw    %di
        popw    %si
        ret

        .section .bss.fill_template, "aw", @nobits
        .balign 2
fill_places:
        .skip   22                      # ten items' places and the end's
fill_count:
        .skip   2

# void machine::CopyBytes(char* to, const char* from, size_t count)
# void* memmove(void* dst, const void* src, size_t n), memcpy: BX stays dst.
# Backwards only when to lies inside from's count bytes, where a forward
# copy would overwrite bytes before it reads them.
        .section .text.copy_bytes, "ax"
        .globl  _ZN7machine9CopyBytesEPcPKcj, memmove, memcpy
_ZN7machine9CopyBytesEPcPKcj:
memmove:
        movw    %bx, %ax
        subw    %cx, %ax                # to - from, as unsigned
        cmpw    %dx, %ax
        jb      1f
memcpy:
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %di
        movw    %cx, %si
        movw    %dx, %cx
        shrw    $1, %cx                 # words, then the odd byte: each word is
        rep movsw                       # read before it is written, so a copy
        adcw    %cx, %cx                # to a lower address stays exact
        rep movsb
        movw    %ax, %si
        movw    %bp, %di
        ret
1:      movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %di
        movw    %cx, %si
        movw    %dx, %cx
        addw    %cx, %di
        addw    %cx, %si
        decw    %di                     # the last byte
        decw    %si
        std
        shrw    $1, %cx                 # words from the end down, each read
        jnc     2f                      # before it is written; first the odd
        movsb                           # last byte
2:      decw    %di                     # the last word
        decw    %si
        rep movsw
        cld
        movw    %ax, %si
        movw    %bp, %di
        ret

# void machine::FillBytes(char* to, char c, size_t count)
# void* memset(void* dst, int c, size_t n): BX stays dst.
# Words, then the odd byte.
        .section .text.fill_bytes, "ax"
        .globl  _ZN7machine9FillBytesEPccj, memset
_ZN7machine9FillBytesEPccj:
memset:
        movw    %di, %bp
        movw    %bx, %di
        movb    %cl, %al
        movb    %cl, %ah
        movw    %dx, %cx
        shrw    $1, %cx
        rep stosw
        adcw    %cx, %cx
        rep stosb
        movw    %bp, %di
        ret

# int memcmp(const void* a, const void* b, size_t n)
        .section .text.memcmp, "ax"
        .globl  memcmp
memcmp:
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %si
        movw    %cx, %di
        movw    %dx, %cx
        xorw    %bx, %bx                # also ZF = 1: n = 0 compares equal
        repe cmpsb
        je      1f
        sbbw    %bx, %bx                # -1 when a's byte is below b's, else 0
        orw     $1, %bx
1:      movw    %ax, %si
        movw    %bp, %di
        ret
