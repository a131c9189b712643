/*
 * Serves the plain read and write functions of a stream from one block of memory. Reads advance
 * m_uiPosition while writes append at m_uiSize, so writing does not move the read position, which
 * stays at or below the size. A capacity of 0 marks a view of the caller's bytes, which refuses
 * writes and reservations. Reads go through m_pucData, whether or not m_pucOwned still owns the
 * block behind it.
 */
#include "engine/core/system/EngineMemoryStream.h"

#include <cstring>

EngineMemoryStream::EngineMemoryStream()
    : EngineStreamBase(&MemoryRead, &MemoryWrite),
      m_pucOwned(std::make_unique<unsigned char[]>(kInitialCapacity)), m_uiCapacity(kInitialCapacity)
{
    m_pucData = m_pucOwned.get();
}

EngineMemoryStream::EngineMemoryStream(const void* pvData, uint32_t uiSize)
    : EngineStreamBase(&MemoryRead, &MemoryWrite), m_pucData(static_cast<const unsigned char*>(pvData)),
      m_uiSize(pvData != nullptr ? uiSize : 0)
{
}

EngineMemoryStream::~EngineMemoryStream() = default;

// m_pucData and the capacity stay set, so reads go on from the block the caller now owns and must
// keep alive while the stream still reads it.
std::unique_ptr<unsigned char[]> EngineMemoryStream::Detach()
{
    if (m_pucOwned)
        m_bDetached = true;
    return std::move(m_pucOwned);
}

uint32_t EngineMemoryStream::MemoryRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                                        const uint32_t* /*puiComponentSizes*/, uint32_t /*uiComponentCount*/)
{
    return static_cast<EngineMemoryStream*>(pkStream)->ReadBytes(pvBuffer, uiByteCount);
}

uint32_t EngineMemoryStream::MemoryWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                         const uint32_t* /*puiComponentSizes*/, uint32_t /*uiComponentCount*/)
{
    return static_cast<EngineMemoryStream*>(pkStream)->WriteBytes(pvBuffer, uiByteCount);
}

void EngineMemoryStream::Reserve(uint32_t uiCapacity)
{
    if (m_uiCapacity == 0 || uiCapacity <= m_uiCapacity)
        return;
    auto pucGrown = std::make_unique_for_overwrite<unsigned char[]>(uiCapacity);
    if (m_uiSize != 0)
        std::memcpy(pucGrown.get(), m_pucData, m_uiSize);
    // This assignment frees the old block if the stream still owns it, so the copy has to come
    // first, and pointers into that block from GetData or TakeView end here.
    m_pucOwned = std::move(pucGrown);
    m_pucData = m_pucOwned.get();
    m_uiCapacity = uiCapacity;
    m_bDetached = false;
}

const unsigned char* EngineMemoryStream::TakeView(uint32_t uiCount)
{
    // The subtraction cannot wrap because the position never exceeds the size, whereas adding
    // uiCount to the position could.
    if (m_pucData == nullptr || uiCount > m_uiSize - m_uiPosition)
        return nullptr;
    const unsigned char* pucView = m_pucData + m_uiPosition;
    m_uiPosition += uiCount;
    return pucView;
}

uint32_t EngineMemoryStream::ReadBytes(void* pvBuffer, uint32_t uiByteCount)
{
    const uint32_t uiLeft = m_uiSize - m_uiPosition;
    const uint32_t uiCopy = uiByteCount < uiLeft ? uiByteCount : uiLeft;
    if (uiCopy != 0)
        std::memcpy(pvBuffer, m_pucData + m_uiPosition, uiCopy);
    m_uiPosition += uiCopy;
    return uiCopy;
}

uint32_t EngineMemoryStream::WriteBytes(const void* pvBuffer, uint32_t uiByteCount)
{
    if (m_uiCapacity == 0)
        return 0;
    // A size that would not fit 32 bits is refused rather than wrapped.
    if (uiByteCount > UINT32_MAX - m_uiSize)
        return 0;
    const bool bFits = (m_uiCapacity - m_uiSize >= uiByteCount);
    // After Detach the block belongs to the caller: later writes go to a fresh block of the
    // stream's own (same capacity when it fits), the caller's block is left alone.
    if (!bFits || !m_pucOwned)
    {
        uint32_t uiNewCapacity = m_uiCapacity;
        if (!bFits)
        {
            // At capacity 1024 and size 1000, a write of 100 needs 1100 and gets 2048, while a
            // write of 5000 needs 6000 and gets exactly that. 64 bits keep the doubling from
            // wrapping.
            const uint64_t ulDoubled = static_cast<uint64_t>(m_uiCapacity) * 2;
            const uint64_t ulNeeded = static_cast<uint64_t>(m_uiSize) + uiByteCount;
            uiNewCapacity =
                static_cast<uint32_t>(ulDoubled >= ulNeeded && ulDoubled <= UINT32_MAX ? ulDoubled : ulNeeded);
        }
        auto pucGrown = std::make_unique_for_overwrite<unsigned char[]>(uiNewCapacity);
        if (m_uiSize != 0)
            std::memcpy(pucGrown.get(), m_pucData, m_uiSize);
        m_pucOwned = std::move(pucGrown);
        m_pucData = m_pucOwned.get();
        m_uiCapacity = uiNewCapacity;
        m_bDetached = false;
    }
    std::memcpy(m_pucOwned.get() + m_uiSize, pvBuffer, uiByteCount);
    m_uiSize += uiByteCount;
    return uiByteCount;
}
