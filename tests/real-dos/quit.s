# QUIT.COM: ends the emulator the real-DOS tests boot, once the batch is
# done: QEMU through its isa-debug-exit device at port 0xF4 (QEMU then exits
# with status 1), Bochs through its shutdown port 0x8900. "quit" goes to
# the debug port 0xE9 first. Plain 8086 code.

        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        cld
        movw    $m_quit, %si
        movw    $5, %cx
1:      lodsb
        outb    %al, $0xE9
        loop    1b
        xorb    %al, %al
        outb    %al, $0xF4
        movw    $0x8900, %dx
        movw    $m_shutdown, %si
        movw    $8, %cx
2:      lodsb
        outb    %al, %dx
        loop    2b
        # Neither emulator: stop here, and let the harness's time limit end it.
3:      cli
        hlt
        jmp     3b

        .data
m_quit:     .ascii "quit\n"
m_shutdown: .ascii "Shutdown"
