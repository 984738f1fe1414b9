#include "platform/MemoryPolicy.h"

#include <malloc.h>

void TMemoryPolicy::KeepLargeBlocksInHeap() {
#if defined(__GLIBC__)
    // The ceiling the C library's own sliding limit would reach, and twice it for trimming (the
    // library's own rule), so that two freed 16 MB buffers do not shrink the heap.
    constexpr int LargestHeapBlock = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * LargestHeapBlock);
#endif
}
