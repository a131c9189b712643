#include "engine/core/stream/StreamGroup.h"

#include "engine/core/system/NiAssert.h"

#include <new>

StreamGroup::~StreamGroup() = default;

StreamGroup* StreamGroup::Create(uint32_t uiSize)
{
    StreamGroup* pkGroup = new (std::nothrow) StreamGroup;
    if (pkGroup == nullptr)
        return nullptr;
    pkGroup->m_uiSize = uiSize;
    if (uiSize != 0)
    {
        // Every carve may need up to kCarveAlignment - 1 bytes of padding and carves are at
        // least 1 byte, but the arrays carved are 2-byte multiples in practice; twice the size
        // covers the padding of carves of 2 bytes and more, and the pages beyond what is carved
        // of a large block are never touched.
        pkGroup->m_ulCapacity = 2 * uint64_t(uiSize) + kCarveAlignment;
        pkGroup->m_spBlock.reset(new (std::nothrow) unsigned char[pkGroup->m_ulCapacity]);
        if (pkGroup->m_spBlock == nullptr)
        {
            delete pkGroup;
            return nullptr;
        }
    }
    pkGroup->m_uiRefCount = 1;
    pkGroup->m_bHeldByStream = true;
    return pkGroup;
}

uint32_t StreamGroup::GetBytesLeft() const
{
    if (m_spBlock == nullptr)
        return 0;
    return m_ulUsed < m_ulCapacity ? uint32_t(m_ulCapacity - m_ulUsed) : 0;
}

void* StreamGroup::Carve(uint32_t uiBytes)
{
    if (uiBytes == 0 || m_spBlock == nullptr)
        return nullptr;
    // The carves together may not exceed the size the file gave; the padding between them
    // comes out of the allowance beyond it.
    if (m_ulCarvedBytes + uiBytes > m_uiSize)
        return nullptr;
    const uint64_t ulStart = (m_ulUsed + kCarveAlignment - 1) / kCarveAlignment * kCarveAlignment;
    if (ulStart + uiBytes > m_ulCapacity)
        return nullptr;
    m_ulUsed = ulStart + uiBytes;
    m_ulCarvedBytes += uiBytes;
    ++m_uiRefCount;
    return m_spBlock.get() + ulStart;
}

void StreamGroup::Release()
{
    NI_ASSERT_MSG(GetObjectCount() > 0, "a stream group released more carves than it gave out");
    if (GetObjectCount() == 0)
        return;
    DropReference();
}

void StreamGroup::ReleaseFromStream()
{
    if (!m_bHeldByStream)
        return;
    m_bHeldByStream = false;
    DropReference();
}

void StreamGroup::DropReference()
{
    if (--m_uiRefCount == 0)
        delete this;
}
