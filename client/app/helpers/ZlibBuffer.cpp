#include "client/app/helpers/ZlibBuffer.h"

#include <cstring>

ZlibBuffer::ZlibBuffer()
{
    // An empty chunk: a flush before the first call moves nothing.
    ResetChunk();
}

ZlibBuffer::~ZlibBuffer() = default;

void ZlibBuffer::ResetChunk()
{
    m_kStream.SetOutput(m_aucChunk, kChunkSize);
}

uint32_t ZlibBuffer::FlushChunk()
{
    const uint32_t uiCount = kChunkSize - m_kStream.GetAvailableOutput();
    if (uiCount == 0)
        return 0;
    if (static_cast<uint64_t>(m_uiOutputLength) + uiCount > m_uiOutputCapacity)
    {
        // One step always suffices (a chunk holds at most 4096 bytes); the 32-bit length may not wrap.
        const uint64_t ulGrown = static_cast<uint64_t>(m_uiOutputCapacity) + kChunkSize;
        uint8_t* pucGrown = ulGrown <= UINT32_MAX
                                ? static_cast<uint8_t*>(std::realloc(m_pucOutput.get(), static_cast<size_t>(ulGrown)))
                                : nullptr;
        if (pucGrown == nullptr)
        {
            m_iStatus = -1;
            m_bGrowFailed = true;
            return 0;
        }
        (void)m_pucOutput.release();
        m_pucOutput.reset(pucGrown);
        m_uiOutputCapacity = static_cast<uint32_t>(ulGrown);
    }
    std::memcpy(m_pucOutput.get() + m_uiOutputLength, m_aucChunk, uiCount);
    m_uiOutputLength += uiCount;
    ResetChunk();
    return uiCount;
}

int ZlibBuffer::Compress(const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
                         uint32_t* puiOutputLength, int iLevel)
{
    return Run(true, pucInput, uiInputLength, ppucOutput, puiOutputLength, iLevel);
}

int ZlibBuffer::Uncompress(const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
                           uint32_t* puiOutputLength)
{
    return Run(false, pucInput, uiInputLength, ppucOutput, puiOutputLength, 0);
}

int ZlibBuffer::Run(bool bDeflate, const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
                    uint32_t* puiOutputLength, int iLevel)
{
    m_iStatus = 0;
    m_bGrowFailed = false;
    m_pucOutput.reset();
    m_uiOutputLength = 0;
    m_uiOutputCapacity = 0;

    m_iStatus = bDeflate ? m_kStream.BeginDeflate(iLevel) : m_kStream.BeginInflate();
    // Beginning clears the stream's areas: the chunk is set afterwards, so that it is empty even
    // when the stream could not begin.
    ResetChunk();
    if (m_iStatus == zlib::kOk)
    {
        m_kStream.SetInput(pucInput, uiInputLength);
        // Runs until no progress is possible; the buffer-error result that ends it is overwritten below.
        do
        {
            m_iStatus = m_kStream.Run(zlib::kNoFlush);
            FlushChunk();
        } while (m_iStatus == zlib::kOk);

        uint32_t uiMoved = 0;
        do
        {
            m_iStatus = m_kStream.Run(zlib::kFinish);
            uiMoved = FlushChunk();
        } while (uiMoved != 0 && m_iStatus == zlib::kOk);

        m_kStream.End();
        if (m_iStatus == zlib::kStreamEnd)
            m_iStatus = zlib::kOk;
        if (m_bGrowFailed)
            m_iStatus = -1;
    }
    if (ppucOutput != nullptr)
        *ppucOutput = m_pucOutput.get();
    if (puiOutputLength != nullptr)
        *puiOutputLength = m_uiOutputLength;
    return m_iStatus;
}
