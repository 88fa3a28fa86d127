/* A DOS .COM image: one segment, loaded at offset 0x100 after the PSP, entry
   at its first byte. Code, read-only data and data follow each other in the
   file; BSS comes after the end of the file and is zeroed by the start-up
   code. The stack sits at the top of the segment. */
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
    . = ALIGN(2);
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }

  /* Nothing here runs before or after the entry: no constructors. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run in a .COM")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.* .dtors .dtors.*)
  }
}

/* Leave at least 16 KB of the segment for the stack. */
ASSERT(__bss_end <= 0xC000, "image and BSS leave too little stack in the segment")
