#pragma once

// Freed memory kept for the next edit. On this system a page the process touches for the first time costs some
// tens of microseconds, so a whole-canvas edit that writes its change list (20 MiB for every cell of the largest
// canvas) into fresh pages spends most of its time in page faults; written into memory an earlier edit freed, it
// costs what writing warm memory costs.

namespace vorlatine {

// Makes the C library's heap hand out every block an edit asks for (a cel, a change list of every cell) from
// memory it keeps, and keep what is freed for reuse up to a bound, instead of mapping fresh pages for each large
// block and giving them back when it is freed. Once, at the start of main, before any other thread exists. Each C
// library's heap has a file of its own that defines it (heap_reuse_glibc.cpp).
void keep_freed_memory_for_reuse();

}  // namespace vorlatine
