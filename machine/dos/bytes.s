# The byte-block primitives of machine/bytes.h: one string instruction each.
#
# -mregparm=3: arguments in EAX, EDX, ECX, result in EAX (AL for bool).
# Addresses are offsets in the program's segment with DS = ES and the upper
# halves zero; counts are below 64K, so SI, DI and CX do the work. Compiled
# code keeps ESI and EDI; only their low halves change here. The direction
# flag is clear on entry and on return.

        .code16
        .arch   i386

# const char* machine::FindByte(const char* block, char c, size_t count)
        .section .text.find_byte, "ax"
        .globl  _ZN7machine8FindByteEPKccj
_ZN7machine8FindByteEPKccj:
        pushw   %di
        movw    %ax, %di
        movb    %dl, %al
        jcxz    1f                      # REPNE with CX = 0 leaves ZF as it was
        repne scasb
        jne     1f
        leaw    -1(%di), %ax
        movzwl  %ax, %eax
        popw    %di
        retl
1:      xorl    %eax, %eax
        popw    %di
        retl

# const char* machine::PastNul(const char* block)
        .section .text.past_nul, "ax"
        .globl  _ZN7machine7PastNulEPKc
_ZN7machine7PastNulEPKc:
        pushl   %edi
        movzwl  %ax, %edi
        xorb    %al, %al
        movw    $-1, %cx
        repne scasb
        movl    %edi, %eax
        popl    %edi
        retl

# const char* machine::NextString(const char* list, char first)
        .section .text.next_string, "ax"
        .globl  _ZN7machine10NextStringEPKcc
_ZN7machine10NextStringEPKcc:
        pushl   %edi
        movzwl  %ax, %edi
        xorb    %al, %al
        movw    $-1, %cx                # a list is far shorter than 64K
        jmp     2f
1:      repne scasb                     # past this string's NUL
2:      cmpb    %dl, (%di)
        je      3f
        cmpb    %al, (%di)
        jne     1b
3:      movl    %edi, %eax
        popl    %edi
        retl

# bool machine::SameBytes(const char* a, const char* b, size_t count)
        .section .text.same_bytes, "ax"
        .globl  _ZN7machine9SameBytesEPKcS1_j
_ZN7machine9SameBytesEPKcS1_j:
        pushw   %si
        pushw   %di
        movw    %ax, %si
        movw    %dx, %di
        cmpw    %ax, %ax                # ZF = 1: no bytes compare equal
        repe cmpsb
        sete    %al
        popw    %di
        popw    %si
        retl

# void machine::CopyBytes(char* to, const char* from, size_t count)
        .section .text.copy_bytes, "ax"
        .globl  _ZN7machine9CopyBytesEPcPKcj
_ZN7machine9CopyBytesEPcPKcj:
        pushw   %si
        pushw   %di
        movw    %ax, %di
        movw    %dx, %si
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
2:      popw    %di
        popw    %si
        retl

# void machine::FillBytes(char* to, char c, size_t count)
        .section .text.fill_bytes, "ax"
        .globl  _ZN7machine9FillBytesEPccj
_ZN7machine9FillBytesEPccj:
        pushw   %di
        movw    %ax, %di
        movb    %dl, %al
        rep stosb
        popw    %di
        retl
