# The byte-block primitives of machine/bytes.h: one string instruction each.
#
# Arguments in BX, CX, DX, the result in BX (a bool as 0 or 1); see
# tools/to8086/register_map.h. Addresses are offsets in the program's
# segment with DS = ES, counts below 64K. SI and DI are kept in AX and BP,
# which a callee may change. The direction flag is clear on entry and on
# return.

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

# const char* machine::NextString(const char* list, char first)
        .section .text.next_string, "ax"
        .globl  _ZN7machine10NextStringEPKcc
_ZN7machine10NextStringEPKcc:
        movw    %di, %bp
        movw    %bx, %di
        movb    %cl, %ah                # the first byte looked for
        xorb    %al, %al
        movw    $-1, %cx                # a list is far shorter than 64K
        jmp     2f
1:      repne scasb                     # past this string's NUL
2:      cmpb    %ah, (%di)
        je      3f
        cmpb    %al, (%di)              # the empty string ends the list
        jne     1b
3:      movw    %di, %bx
        movw    %bp, %di
        ret

# bool machine::SameBytes(const char* a, const char* b, size_t count)
        .section .text.same_bytes, "ax"
        .globl  _ZN7machine9SameBytesEPKcS1_j
_ZN7machine9SameBytesEPKcS1_j:
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %si
        movw    %cx, %di
        movw    %dx, %cx
        xorw    %bx, %bx                # ZF = 1: no bytes compare equal
        repe cmpsb
        jne     1f
        incw    %bx
1:      movw    %ax, %si
        movw    %bp, %di
        ret

# void machine::CopyBytes(char* to, const char* from, size_t count)
        .section .text.copy_bytes, "ax"
        .globl  _ZN7machine9CopyBytesEPcPKcj
_ZN7machine9CopyBytesEPcPKcj:
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %di
        movw    %cx, %si
        movw    %dx, %cx
        cmpw    %si, %di
        jbe     1f                      # copying downwards: forwards is safe
        addw    %cx, %si
        addw    %cx, %di
        decw    %si
        decw    %di
        std
        rep movsb
        cld
        jmp     2f
1:      rep movsb
2:      movw    %ax, %si
        movw    %bp, %di
        ret

# void machine::FillBytes(char* to, char c, size_t count)
        .section .text.fill_bytes, "ax"
        .globl  _ZN7machine9FillBytesEPccj
_ZN7machine9FillBytesEPccj:
        movw    %di, %bp
        movw    %bx, %di
        movb    %cl, %al
        movw    %dx, %cx
        rep stosb
        movw    %bp, %di
        ret
