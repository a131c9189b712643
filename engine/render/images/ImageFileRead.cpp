/*
 * Exact-count access to an image file's bytes, built on StreamReadBytes and, for memory streams,
 * on pointers into the stream's own data. Calls that consume bytes advance the position of the
 * stream passed in, so callers take the pieces in file order. A failed read does not restore that
 * position.
 */
#include "engine/render/images/ImageFileRead.h"

#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/system/EngineStreamBase.h"

bool ReadImageBytes(EngineStreamBase& kFile, void* pvBuffer, uint32_t uiCount)
{
    if (uiCount == 0)
        return true;
    return StreamReadBytes(&kFile, pvBuffer, uiCount) == uiCount;
}

// Reads through a fixed buffer, so the count sizes no allocation: 1200 bytes go as 512, 512 and
// 176.
bool SkipImageBytes(EngineStreamBase& kFile, uint64_t uiCount)
{
    uint8_t aucScratch[512];
    while (uiCount > 0)
    {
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

const uint8_t* ViewRestOfImageBytes(EngineStreamBase& kFile, uint32_t& ruiCount)
{
    ruiCount = 0;
    auto* pkMemory = dynamic_cast<EngineMemoryStream*>(&kFile);
    if (pkMemory == nullptr || pkMemory->GetData() == nullptr)
        return nullptr;
    const uint32_t uiLeft = static_cast<uint32_t>(pkMemory->GetBytesLeft());
    const uint8_t* pucView = pkMemory->TakeView(uiLeft);
    if (pucView != nullptr)
        ruiCount = uiLeft;
    return pucView;
}

const uint8_t* TakeImageBytes(EngineStreamBase& kFile, uint64_t uiCount, std::unique_ptr<uint8_t[]>& rspHeld)
{
    // Refused before the casts below, which would cut a larger count to its low 32 bits.
    if (uiCount > UINT32_MAX)
        return nullptr;
    if (auto* pkMemory = dynamic_cast<EngineMemoryStream*>(&kFile))
        return pkMemory->TakeView(uint32_t(uiCount));
    // The extra byte makes a count of 0 return a non-null pointer, since null means failure.
    rspHeld.reset(new uint8_t[size_t(uiCount) + 1]);
    if (!ReadImageBytes(kFile, rspHeld.get(), uint32_t(uiCount)))
        return nullptr;
    return rspHeld.get();
}
