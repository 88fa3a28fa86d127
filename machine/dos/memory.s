# The memory routines g++ calls for block copies, fills and compares even in
# freestanding code. -mregparm=3: arguments in EAX, EDX, ECX; result in EAX.
# Addresses are offsets in the program's segment (DS = ES), counts below 64K,
# so the 16-bit string instructions with SI, DI and CX do the work. Only the
# low halves of ESI and EDI change, so only those are saved.

        .code16
        .arch   i386

# void* memcpy(void* dst, const void* src, size_t n)
        .section .text.memcpy, "ax"
        .globl  memcpy
memcpy:
        pushw   %si
        pushw   %di
        movw    %ax, %di
        movw    %dx, %si
        rep movsb
        popw    %di
        popw    %si
        retl

# void* memmove(void* dst, const void* src, size_t n)
        .section .text.memmove, "ax"
        .globl  memmove
memmove:
        cmpw    %dx, %ax
        jbe     memcpy                  # copying downwards: forwards is safe
        pushw   %si
        pushw   %di
        movw    %ax, %di
        movw    %dx, %si
        addw    %cx, %di
        addw    %cx, %si
        decw    %di
        decw    %si
        std
        rep movsb
        cld
        popw    %di
        popw    %si
        retl

# void* memset(void* dst, int c, size_t n)
        .section .text.memset, "ax"
        .globl  memset
memset:
        pushw   %di
        pushw   %ax
        movw    %ax, %di
        movb    %dl, %al
        rep stosb
        popw    %ax
        popw    %di
        retl

# int memcmp(const void* a, const void* b, size_t n)
        .section .text.memcmp, "ax"
        .globl  memcmp
memcmp:
        pushw   %si
        pushw   %di
        movw    %ax, %si
        movw    %dx, %di
        xorl    %eax, %eax              # also ZF = 1: n = 0 compares equal
        repe cmpsb
        je      1f
        sbbl    %eax, %eax              # -1 when a's byte is below b's, else 0
        orb     $1, %al
1:      popw    %di
        popw    %si
        retl
