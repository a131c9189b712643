#include "engine/core/stream/StreamGroup.h"

#include <new>

StreamGroup::~StreamGroup()
{
    delete[] m_pucBlock;
}

StreamGroup* StreamGroup::Create(uint32_t uiSize)
{
    StreamGroup* pkGroup = new (std::nothrow) StreamGroup;
    if (pkGroup == nullptr)
        return nullptr;
    pkGroup->m_uiSize = uiSize;
    pkGroup->m_bOnHeap = true;
    pkGroup->m_bHeldByStream = true;
    if (uiSize != 0)
    {
        // Every carve may need up to kCarveAlignment - 1 bytes of padding and carves are at
        // least 1 byte, but the arrays carved are 2-byte multiples in practice; twice the size
        // covers the padding of carves of 2 bytes and more, and the pages beyond what is carved
        // of a large block are never touched.
        pkGroup->m_ulCapacity = 2 * uint64_t(uiSize) + kCarveAlignment;
        pkGroup->m_pucBlock = new (std::nothrow) unsigned char[pkGroup->m_ulCapacity];
        if (pkGroup->m_pucBlock == nullptr)
        {
            delete pkGroup;
            return nullptr;
        }
        pkGroup->m_pucCurrent = pkGroup->m_pucBlock;
    }
    return pkGroup;
}

uint32_t StreamGroup::GetBytesLeft() const
{
    if (m_pucBlock == nullptr)
        return 0;
    const uint64_t ulUsed = uint64_t(m_pucCurrent - m_pucBlock);
    return ulUsed < m_ulCapacity ? uint32_t(m_ulCapacity - ulUsed) : 0;
}

void* StreamGroup::Carve(uint32_t uiBytes)
{
    if (uiBytes == 0 || m_pucBlock == nullptr)
        return nullptr;
    // The carves together may not exceed the size the file gave; the padding between them
    // comes out of the allowance beyond it.
    if (m_ulCarvedBytes + uiBytes > m_uiSize)
        return nullptr;
    const uint64_t ulUsed = uint64_t(m_pucCurrent - m_pucBlock);
    const uint64_t ulStart = (ulUsed + kCarveAlignment - 1) / kCarveAlignment * kCarveAlignment;
    if (ulStart + uiBytes > m_ulCapacity)
        return nullptr;
    unsigned char* pucCarved = m_pucBlock + ulStart;
    m_pucCurrent = pucCarved + uiBytes;
    m_ulCarvedBytes += uiBytes;
    ++m_uiObjectCount;
    return pucCarved;
}

void StreamGroup::Release()
{
    if (m_uiObjectCount == 0)
        return;
    if (--m_uiObjectCount == 0 && m_bOnHeap && !m_bHeldByStream)
        delete this;
}

void StreamGroup::ReleaseFromStream()
{
    if (!m_bHeldByStream)
        return;
    m_bHeldByStream = false;
    if (m_uiObjectCount == 0 && m_bOnHeap)
        delete this;
}
