// Storage that each use writes before it reads it. The DOS start-up zeroes
// BSS a word at a time; storage marked SCRATCH_STORAGE(name) lies where that
// does not reach (machine/dos/com.ld), which spares an 8086 a store for
// every two of its bytes in each run. On the host it is BSS like any other.
// name is unique within its source file: each gets a section of its own, so
// that the link drops what no program uses.
#pragma once

#define SCRATCH_STORAGE(name) __attribute__((section(".bss.scratch." name)))
