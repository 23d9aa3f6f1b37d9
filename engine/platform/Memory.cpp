/*
 * Wraps two glibc allocator calls, which compile to nothing elsewhere, and reads the resident size
 * from procfs.
 */
#include "engine/platform/Memory.hpp"

#include <unistd.h>

#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine
{

void returnFreeHeapToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void fixLargeBlockThresholds()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // statm counts pages, so 2560 resident pages of 4096 bytes give 10485760.
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace engine
