# The memory routines clang calls for block copies, fills and compares even
# in freestanding code: dst (or a) in BX, src, c (or b) in CX, n in DX, the
# result in BX (tools/to8086/register_map.h). DS = ES: the string
# instructions do the work. SI and DI are kept in AX and BP, which a callee
# may change.

        .code16
        .arch   i8086

# void* memcpy(void* dst, const void* src, size_t n)
        .section .text.memcpy, "ax"
        .globl  memcpy
memcpy:
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %di
        movw    %cx, %si
        movw    %dx, %cx
        rep movsb
        movw    %ax, %si
        movw    %bp, %di
        ret

# void* memmove(void* dst, const void* src, size_t n)
        .section .text.memmove, "ax"
        .globl  memmove
memmove:
        movw    %bx, %ax
        subw    %cx, %ax                # dst - src, as unsigned
        cmpw    %dx, %ax
        jae     memcpy                  # dst is not inside src's n bytes: forwards
        movw    %si, %ax
        movw    %di, %bp
        movw    %bx, %di
        movw    %cx, %si
        movw    %dx, %cx
        addw    %cx, %di
        addw    %cx, %si
        decw    %di
        decw    %si
        std
        rep movsb
        cld
        movw    %ax, %si
        movw    %bp, %di
        ret

# void* memset(void* dst, int c, size_t n)
        .section .text.memset, "ax"
        .globl  memset
memset:
        movw    %di, %bp
        movw    %bx, %di
        movb    %cl, %al
        movb    %cl, %ah
        movw    %dx, %cx
        shrw    $1, %cx                 # words, then the odd byte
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
