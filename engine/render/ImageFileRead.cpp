/*
 * Reads exact byte counts, skips forward and checks the remaining size on an engine stream, each
 * reporting the outcome as a bool.
 */
#include "engine/render/ImageFileRead.h"

#include "engine/core/system/EngineStreamBase.h"

bool ReadImageBytes(EngineStreamBase& kFile, void* pvBuffer, uint32_t uiCount)
{
    if (uiCount == 0)
        return true;
    return StreamReadBytes(&kFile, pvBuffer, uiCount) == uiCount;
}

bool SkipImageBytes(EngineStreamBase& kFile, uint64_t uiCount)
{
    uint8_t aucScratch[512];
    while (uiCount > 0)
    {
        // Skipping 1300 bytes reads 512, 512, then 276; a short read fails with earlier chunks
        // already consumed.
        const uint32_t uiChunk = uiCount < sizeof(aucScratch) ? uint32_t(uiCount) : uint32_t(sizeof(aucScratch));
        if (StreamReadBytes(&kFile, aucScratch, uiChunk) != uiChunk)
            return false;
        uiCount -= uiChunk;
    }
    return true;
}

bool ImageBytesLeftAtLeast(EngineStreamBase& kFile, uint64_t uiNeeded)
{
    return kFile.GetBytesLeft() >= uiNeeded;
}
