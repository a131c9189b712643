#include "platform/os/OsServices.h"

#include <malloc.h>

namespace os
{
bool KeepFreedMemoryForReuse()
{
    // Blocks up to 32 MB come from the heap rather than from a mapping of their own, and up to
    // 64 MB free at the heap's top stays there. Fixed thresholds also end the C library's own
    // moving ones, which after a start-up that compiled shaders settled where every frame gave
    // the rasteriser's memory back and faulted it in again on the next.
    const bool bMapped = mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1;
    const bool bTrimmed = mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
    return bMapped && bTrimmed;
}
}
