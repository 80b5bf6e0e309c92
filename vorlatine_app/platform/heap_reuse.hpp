#pragma once

// Freed memory kept for the next edit. On this system a page the process touches for the first time costs some
// tens of microseconds, so a whole-canvas edit that writes its change list (20 MiB for every cell of the largest
// canvas) into fresh pages spends most of its time in page faults; written into memory an earlier edit freed, it
// costs what writing warm memory costs. An edit whose list the history keeps frees nothing, so as much memory is
// touched again for the next one, away from the main thread.

namespace vorlatine {

// Makes the C library's heap hand out every block an edit asks for (a cel, a change list of every cell) from
// memory it keeps, and keep what is freed for reuse up to a bound, instead of mapping fresh pages for each large
// block and giving them back when it is freed. Once, at the start of main, before any other thread exists. Each C
// library's heap has a file of its own that defines it (heap_reuse_glibc.cpp).
void keep_freed_memory_for_reuse();

// Keeps the memory of the largest edit (a change list of every cell of the largest cel and a fill's marks) touched
// and free in the heap, for the next such edit: the first one, each one after an edit kept what it took, and each
// one after a fork left the heap's pages shared with a child. Called by the main thread once a frame, after
// keep_freed_memory_for_reuse: when it finds that the memory it takes would fault when written (fresh pages, or
// pages in memory that fault all the same), it hands it to a thread of its own that touches it after a pause (the
// frame that shows the edit goes first) and frees it. True once the memory is warm.
bool keep_memory_warm_for_next_edit();

}  // namespace vorlatine
