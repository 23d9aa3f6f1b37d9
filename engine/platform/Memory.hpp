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

// Large blocks (big pictures, read-backs; a megabyte and more) get pages of their own, given
// back the moment they are freed. The C library would otherwise raise its
// threshold after the first such block is freed and carve later pictures out
// of the heaps (one per decoding thread), where freed ones stay resident.
void keepLargeBlocksOutOfTheHeap();

// Resident memory of this process in bytes (0 where unknown).
size_t residentBytes();

} // namespace engine
