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
    // Fixing one threshold freezes the others at their start values: a trim
    // threshold of 128 KiB gives the heap's top back whenever that much is
    // freed there, to be faulted in again by the next blocks. 2 MiB keeps a
    // frame's churn; a picture freed at the top (a screen is 3 MiB of pixels)
    // still goes back. The pad grows the heap a few blocks ahead, small
    // because every worker's heap grows by it too.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TOP_PAD, 256 * 1024);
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
