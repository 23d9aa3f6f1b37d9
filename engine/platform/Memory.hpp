#pragma once
// The process's memory as the operating system sees it.
#include <cstddef>

namespace engine
{

// Hands the heap's free pages back to the system. Pictures are large blocks
// freed in the middle of the heap when a screen goes; the allocator keeps
// them resident (it only shrinks the heap from its top) until told. A few
// milliseconds with a large heap: call it where a screen has just gone, not
// every frame. Does nothing where the C library has no such call.
void returnFreeHeapToSystem();

// Fixes the C library's thresholds for large blocks. Left to itself it
// raises them after the first large block (a picture) is freed, and from
// then on freed pictures, many decoded on the workers' own heaps, stay
// resident: with preloading, 25-30 MiB more at the peak of a round. The heap
// keeps 2 MiB free at its top (and grows 256 KiB ahead), so a frame's own
// blocks are not given back and faulted in again.
void fixLargeBlockThresholds();

// Resident memory of this process in bytes (0 where unknown).
size_t residentBytes();

} // namespace engine
