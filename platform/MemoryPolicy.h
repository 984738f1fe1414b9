#pragma once

// How the process's heap treats large blocks. Qt's PDF writer asks for two 16 MB buffers for
// every stream it compresses (each page of a report is one). With the C library's sliding
// limits those blocks are mapped and unmapped afresh each time, which costs more than drawing
// the page; kept in the heap, the same memory serves page after page.
class TMemoryPolicy {
public:
    // Blocks up to 32 MB come from the heap, and up to 64 MB of freed heap is kept for reuse.
    // Called once at start-up, before the program allocates much.
    static void KeepLargeBlocksInHeap();
};
