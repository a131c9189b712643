/*
 * Compresses or uncompresses a whole buffer with zlib and collects the result in memory the object
 * owns. Run lets zlib fill a fixed chunk, and FlushChunk appends that chunk to the growing output.
 * Each run discards the previous output, so a pointer handed out earlier is valid only until the
 * next call or the object's end.
 */
#include "client/app/ZlibBuffer.h"

#include <cstring>

ZlibBuffer::ZlibBuffer()
{
    std::memset(&m_kStream, 0, sizeof(m_kStream));
    m_kStream.zalloc = Z_NULL;
    m_kStream.zfree = Z_NULL;
    m_kStream.opaque = Z_NULL;
    // An empty chunk: a flush before the first call moves nothing.
    ResetChunk();
}

// Run ends its zlib state before returning, so none is left to end here.
ZlibBuffer::~ZlibBuffer() = default;

void ZlibBuffer::ResetChunk()
{
    m_kStream.next_out = m_aucChunk;
    m_kStream.avail_out = kChunkSize;
}

// Returns the bytes moved; 0 means an empty chunk or a failed growth, which m_bGrowFailed tells
// apart.
uint32_t ZlibBuffer::FlushChunk()
{
    const uint32_t uiCount = kChunkSize - m_kStream.avail_out;
    if (uiCount == 0)
        return 0;
    // The sum is formed in 64 bits so it cannot wrap. With 4000 bytes held in a capacity of 4096,
    // another 200 grow it to 8192.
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
        // realloc has already taken over the old block, so the pointer is released above, not
        // freed, before the new one is stored.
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
    std::memset(&m_kStream, 0, sizeof(m_kStream));
    // zlib reads the input only; its field is not const.
    m_kStream.next_in = const_cast<Bytef*>(pucInput);
    // A null input counts as empty whatever length was passed.
    m_kStream.avail_in = pucInput != nullptr ? uiInputLength : 0;
    ResetChunk();
    m_iStatus = 0;
    m_bGrowFailed = false;
    m_pucOutput.reset();
    m_uiOutputLength = 0;
    m_uiOutputCapacity = 0;

    m_iStatus = bDeflate ? deflateInit(&m_kStream, iLevel) : inflateInit(&m_kStream);
    if (m_iStatus == Z_OK)
    {
        // Runs until no progress is possible; the buffer-error result that ends it is overwritten below.
        do
        {
            m_iStatus = bDeflate ? deflate(&m_kStream, Z_NO_FLUSH) : inflate(&m_kStream, Z_NO_FLUSH);
            FlushChunk();
        } while (m_iStatus == Z_OK);

        uint32_t uiMoved = 0;
        // Z_FINISH makes deflate write out what it still holds, which may take several chunks;
        // Z_OK means more is to come.
        do
        {
            m_iStatus = bDeflate ? deflate(&m_kStream, Z_FINISH) : inflate(&m_kStream, Z_FINISH);
            uiMoved = FlushChunk();
        } while (uiMoved != 0 && m_iStatus == Z_OK);

        if (bDeflate)
            deflateEnd(&m_kStream);
        else
            inflateEnd(&m_kStream);
        if (m_iStatus == Z_STREAM_END)
            m_iStatus = Z_OK;
        // The zlib calls after a failed growth overwrite m_iStatus, so the flag restores the
        // error.
        if (m_bGrowFailed)
            m_iStatus = -1;
    }
    // Output is handed out on failure too, possibly partial or null, so callers must check the
    // returned status.
    if (ppucOutput != nullptr)
        *ppucOutput = m_pucOutput.get();
    if (puiOutputLength != nullptr)
        *puiOutputLength = m_uiOutputLength;
    return m_iStatus;
}
