/* A DOS .COM image: one segment, loaded at offset 0x100 after the PSP, entry
   at its first byte. Code, read-only data and data follow each other in the
   file; BSS comes after the end of the file and is zeroed by the start-up
   code, all but the scratch storage at its start. The stack sits at the top
   of the segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __image_end = .;

  .bss (NOLOAD) : {
    /* SCRATCH_STORAGE (machine/scratch.h): before the words start-up
       zeroes. */
    *(.bss.scratch.*)
    . = ALIGN(2);
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  __bss_words = (__bss_end - __bss_start) / 2;  /* what start-up zeroes */

  /* Nothing here runs before or after the entry: no constructors. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run in a .COM")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.* .dtors .dtors.*)
  }
}

/* The stack grows down from the top of the program's memory block (the
   segment's top at most), wherever DOS put SP, towards the end of BSS.
   Start-up (start.s) runs the program only when at least __stack_size bytes
   lie between them, and ends it with "not enough memory" otherwise: the
   least block is __stack_lowest_top bytes, PSP included.
   __stack_depth: what TARNWICK.COM itself uses, the deepest it went on the
   emulated 8086 over the machine files of tests/machines and tests/faults
   (docs/dos-program.md gives the figure, which tests/figures holds to the
   build), rounded up to leave room for small changes; the tests
   (com_memory_test.cpp) hold every such run under it.
   __stack_margin: what a real PC adds on that stack and the simulated one
   does not: the 6-byte frame of each INT the program issues, the registers
   the BIOS and DOS save there while they answer (DOS saves some 18 bytes and
   then switches to a stack of its own; a BIOS disk call saves up to 16 and
   may call another handler), and hardware interrupts on top of either:
   timer, keyboard and disk handlers and the resident programs hooked into
   them, which on an XT (no STACKS=) all run on the program's stack. DOS's
   own STACKS= gives each hardware interrupt 128 bytes by default: three of
   them nested, with 64 for the BIOS and DOS and 6 for the frame, is 454
   bytes; 512 is that rounded up. */
__stack_depth = 1792;
__stack_margin = 512;
__stack_size = __stack_depth + __stack_margin;
__stack_lowest_top = __bss_end + __stack_size;
ASSERT(__stack_lowest_top <= 0xFFFE, "image, BSS and stack do not fit in the segment")
