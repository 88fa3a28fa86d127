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

# void machine::AppendValue(unsigned char* counted, const char* list,
#                           const char* key, size_t count)
# count arrives in msp430_r15. NextStringWith's walk; at a string that holds
# the whole key, the byte after it must be "=", and the value goes on to
# its NUL, which REPNE SCASB finds before the copy.
        .section .text.append_value, "ax"
        .globl  _ZN7machine11AppendValueEPhPKcS2_j
_ZN7machine11AppendValueEPhPKcS2_j:
        pushw   %si
        pushw   %di
        pushw   %bx                     # the counted string
        movw    %cx, %di                # the list
        movw    %dx, %bx
        movb    (%bx), %ah              # the key's first byte
        incw    %bx                     # the rest of it
        movw    msp430_r15, %dx
        decw    %dx
        xorb    %al, %al
        movw    $-1, %cx                # a list is far shorter than 64K
        jmp     2f
1:      repne scasb                     # past this string's NUL
2:      cmpb    %ah, (%di)
        je      3f
        cmpb    %al, (%di)              # the empty string ends the list
        jne     1b
        jmp     7f
3:      incw    %di                     # the first byte is the key's: the rest
        movw    %bx, %si
        movw    %dx, %cx
        jcxz    4f
        repe cmpsb
        jne     5f
4:      movw    $-1, %cx
        cmpb    $'=', (%di)             # the whole key: then "=", or on from
        jne     1b                      # the byte after it, maybe its NUL
        leaw    1(%di), %bp             # the value
        leaw    -1(%bx), %di            # a key that holds "=" is no name
        movw    %dx, %cx
        incw    %cx
        movb    $'=', %al
        repne scasb
        je      7f
        movw    %bp, %di                # the value's length, to its NUL
        xorb    %al, %al
        movw    $-1, %cx
        repne scasb
        notw    %cx
        decw    %cx
        popw    %bx
        movb    (%bx), %al              # what the counted string holds
        movb    $255, %dl               # and the room after it
        subb    %al, %dl
        xorb    %dh, %dh
        cmpw    %dx, %cx
        jbe     6f
        movw    %dx, %cx
6:      addb    %cl, (%bx)
        xorb    %ah, %ah
        movw    %bx, %di
        incw    %di
        addw    %ax, %di
        movw    %bp, %si
        shrw    $1, %cx                 # words, then the odd byte
        rep movsw
        adcw    %cx, %cx
        rep movsb
        popw    %di
        popw    %si
        ret
5:      decw    %di                     # not this string: on from the byte that
        movw    $-1, %cx                # differed, which may be its NUL
        jmp     1b
7:      popw    %bx
        popw    %di
        popw    %si
        ret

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
