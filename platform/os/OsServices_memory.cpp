#include "platform/os/OsServices.h"

#include <malloc.h>

namespace os
{
bool KeepFreedMemoryForReuse()
{
    // Blocks below 1 MB come from the heap, and up to 64 MB free at the heap's top stays there:
    // the rasteriser's per-frame blocks (64 KB) are reused from one frame to the next. Blocks of
    // 1 MB and more get mappings of their own, which go back to the system when freed: a large
    // block taken and freed every frame or two (the blended vertices' 4 MB buffer, new storage
    // each time it fills) left a hole in the heap that the frame's small blocks then split, so
    // the next large block went to the heap's top and the heap grew by steps while the game ran.
    // Fixed thresholds also end the C library's own moving ones, which after a start-up that
    // compiled shaders settled where every frame gave the rasteriser's memory back and faulted
    // it in again on the next.
    const bool bMapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
    const bool bTrimmed = mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
    return bMapped && bTrimmed;
}
}
