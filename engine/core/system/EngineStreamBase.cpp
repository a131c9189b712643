/*
 * Routes reads and writes through a pair of function pointers, so switching byte order replaces
 * the pair instead of testing a flag on each call. The swapping pair wraps the derived stream's
 * plain pair: a read swaps in place after the data arrives, a write swaps a copy before it leaves.
 * The free helpers for lines, text and 32-bit values go through Read and Write with their own
 * component list, and so work with either pair.
 */
#include "engine/core/system/EngineStreamBase.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kStreamDwordSize = 4;
constexpr uint32_t kStreamByteSize = 1;
// Swapped writes up to this size use a stack copy.
constexpr uint32_t kSwapCopyStackBytes = 256;
}

EngineStreamBase::EngineStreamBase(ReadFunction pfnPlainRead, WriteFunction pfnPlainWrite)
    : m_pfnRead(pfnPlainRead), m_pfnWrite(pfnPlainWrite), m_pfnPlainRead(pfnPlainRead),
      m_pfnPlainWrite(pfnPlainWrite)
{
}

EngineStreamBase::~EngineStreamBase() = default;

void EngineStreamBase::SetEndianSwap(bool bSwap)
{
    m_pfnRead = bSwap ? &SwappingRead : m_pfnPlainRead;
    m_pfnWrite = bSwap ? &SwappingWrite : m_pfnPlainWrite;
}

uint32_t EngineStreamBase::Read(void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                                uint32_t uiComponentCount)
{
    if (pvBuffer == nullptr || uiByteCount == 0)
        return 0;
    return m_pfnRead(this, pvBuffer, uiByteCount, puiComponentSizes, uiComponentCount);
}

uint32_t EngineStreamBase::Write(const void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                                 uint32_t uiComponentCount)
{
    if (pvBuffer == nullptr || uiByteCount == 0)
        return 0;
    return m_pfnWrite(this, pvBuffer, uiByteCount, puiComponentSizes, uiComponentCount);
}

uint32_t EngineStreamBase::SwappingRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                                        const uint32_t* puiComponentSizes, uint32_t uiComponentCount)
{
    // Calling m_pfnRead here would lead back into this function, so the plain one is called.
    const uint32_t uiRead =
        pkStream->m_pfnPlainRead(pkStream, pvBuffer, uiByteCount, puiComponentSizes, uiComponentCount);
    // Only the bytes that arrived are swapped. The list starts at its first size on each call, so
    // a read has to begin on a component boundary.
    SwapComponents(pvBuffer, uiRead, puiComponentSizes, uiComponentCount);
    return uiRead;
}

uint32_t EngineStreamBase::SwappingWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                         const uint32_t* puiComponentSizes, uint32_t uiComponentCount)
{
    // The caller's data stays as it is: a copy is swapped and written.
    unsigned char aucStackCopy[kSwapCopyStackBytes];
    // Declared outside the branch so that a copy of more than 256 bytes lives until the plain
    // write returns.
    std::unique_ptr<unsigned char[]> spHeapCopy;
    unsigned char* pucCopy = aucStackCopy;
    if (uiByteCount > kSwapCopyStackBytes)
    {
        spHeapCopy = std::make_unique_for_overwrite<unsigned char[]>(uiByteCount);
        pucCopy = spHeapCopy.get();
    }
    std::memcpy(pucCopy, pvBuffer, uiByteCount);
    SwapComponents(pucCopy, uiByteCount, puiComponentSizes, uiComponentCount);
    return pkStream->m_pfnPlainWrite(pkStream, pucCopy, uiByteCount, puiComponentSizes, uiComponentCount);
}

void SwapComponents(void* pvBytes, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                    uint32_t uiComponentCount)
{
    if (pvBytes == nullptr || puiComponentSizes == nullptr || uiComponentCount == 0)
        return;
    // Summed in 64 bits, since two sizes of 0x80000000 would wrap to 0 in 32. A list of zeros has
    // to stop here because the loop below would never advance.
    uint64_t ulListBytes = 0;
    for (uint32_t i = 0; i < uiComponentCount; ++i)
        ulListBytes += puiComponentSizes[i];
    if (ulListBytes == 0)
        return;

    unsigned char* pucBytes = static_cast<unsigned char*>(pvBytes);
    uint32_t uiOffset = 0;
    uint32_t uiIndex = 0;
    // With sizes {4, 2} and 10 bytes, components start at 0, 4 and 6. With 8 bytes the last one
    // needs 4 where 2 are left, so it stays unswapped.
    while (uiOffset < uiByteCount)
    {
        const uint32_t uiSize = puiComponentSizes[uiIndex];
        uiIndex = (uiIndex + 1 == uiComponentCount) ? 0 : uiIndex + 1;
        if (uiSize > uiByteCount - uiOffset)
            break;
        if (uiSize == 2 || uiSize == 4 || uiSize == 8)
            std::reverse(pucBytes + uiOffset, pucBytes + uiOffset + uiSize);
        uiOffset += uiSize;
    }
}

// With a buffer of 4, "ab\r\n" stores "ab" and answers 4, while "abcd\n" stores "abc", answers 3
// and leaves "d\n" for the next call. An empty line answers 1, which sets it apart from the end of
// the data.
uint32_t ReadLine(EngineStreamBase* pkStream, char* pcBuffer, uint32_t uiBufferSize)
{
    if (pcBuffer == nullptr || uiBufferSize == 0)
        return 0;
    pcBuffer[0] = '\0';
    if (uiBufferSize < 2 || pkStream == nullptr)
        return 0;

    uint32_t uiConsumed = 0;
    uint32_t uiStored = 0;
    while (uiStored < uiBufferSize - 1)
    {
        char c = 0;
        if (pkStream->Read(&c, 1, &kStreamByteSize, 1) != 1)
            break;
        ++uiConsumed;
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        pcBuffer[uiStored++] = c;
    }
    pcBuffer[uiStored] = '\0';
    return uiConsumed;
}

uint32_t WriteText(EngineStreamBase* pkStream, const char* pcText)
{
    if (pkStream == nullptr || pcText == nullptr)
        return 0;
    uint32_t uiWritten = 0;
    for (const char* pc = pcText; *pc != '\0'; ++pc)
    {
        if (pkStream->Write(pc, 1, &kStreamByteSize, 1) != 1)
            break;
        ++uiWritten;
    }
    return uiWritten;
}

uint32_t StreamReadDword(EngineStreamBase* pkStream, uint32_t* puiValue)
{
    return StreamReadDwords(pkStream, puiValue, 1);
}

uint32_t StreamReadDwords(EngineStreamBase* pkStream, uint32_t* puiValues, uint32_t uiCount)
{
    // A count of 0x40000000 would wrap to 0 bytes when multiplied by 4.
    if (pkStream == nullptr || uiCount > UINT32_MAX / kStreamDwordSize)
        return 0;
    return pkStream->Read(puiValues, uiCount * kStreamDwordSize, &kStreamDwordSize, 1);
}

uint32_t StreamWriteDword(EngineStreamBase* pkStream, const uint32_t* puiValue)
{
    return StreamWriteDwords(pkStream, puiValue, 1);
}

uint32_t StreamWriteDwords(EngineStreamBase* pkStream, const uint32_t* puiValues, uint32_t uiCount)
{
    if (pkStream == nullptr || uiCount > UINT32_MAX / kStreamDwordSize)
        return 0;
    // One size in the list serves all values, as SwapComponents starts the list again for each.
    // The answer is in bytes, so 3 values give 12.
    return pkStream->Write(puiValues, uiCount * kStreamDwordSize, &kStreamDwordSize, 1);
}

uint32_t StreamReadBytes(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiCount)
{
    if (pkStream == nullptr)
        return 0;
    return pkStream->Read(pvBuffer, uiCount, &kStreamByteSize, 1);
}
