/*
 * Keeps a zlib z_stream behind a private state, so users of the class do not need zlib.h. A Begin
 * call sets the stream up and clears its buffers, so SetInput and SetOutput must come after it;
 * Run then moves the data and End frees it. Two flags steer this: one tells whether there is a
 * stream to run or end, the other which half of the library it belongs to. The one-call Compress
 * uses no such state.
 */
#include "platform/zlib/ZStream.h"

#include <cstring>

#include <zlib.h>

// Results and flush values pass through unconverted, so the header's own numbers must equal the
// library's. A difference stops the build here.
static_assert(zlib::kOk == Z_OK && zlib::kStreamEnd == Z_STREAM_END && zlib::kErrno == Z_ERRNO &&
              zlib::kStreamError == Z_STREAM_ERROR && zlib::kDataError == Z_DATA_ERROR &&
              zlib::kMemError == Z_MEM_ERROR && zlib::kBufError == Z_BUF_ERROR);
static_assert(zlib::kNoFlush == Z_NO_FLUSH && zlib::kFinish == Z_FINISH &&
              zlib::kDefaultCompression == Z_DEFAULT_COMPRESSION && zlib::kBestCompression == Z_BEST_COMPRESSION);

namespace zlib
{
struct ZStream::State
{
    z_stream kStream;
    // True only from a successful Begin until End, so the library's end functions are called once
    // for each stream that was set up.
    bool bRunning = false;
    bool bDeflate = false;
};

ZStream::ZStream() : m_pkState(std::make_unique<State>())
{
    // Zeroed allocator fields make zlib use its default allocation, and zeroed counts let the
    // getters report 0 before any Begin.
    std::memset(&m_pkState->kStream, 0, sizeof(m_pkState->kStream));
}

ZStream::~ZStream()
{
    End();
}

int ZStream::BeginDeflate(int iLevel)
{
    // End comes first because it needs the old stream and the old bDeflate. Clearing the structure
    // before it would lose the memory the library holds.
    End();
    std::memset(&m_pkState->kStream, 0, sizeof(m_pkState->kStream));
    const int iResult = deflateInit(&m_pkState->kStream, iLevel);
    m_pkState->bRunning = iResult == Z_OK;
    m_pkState->bDeflate = true;
    return iResult;
}

int ZStream::BeginInflate()
{
    End();
    std::memset(&m_pkState->kStream, 0, sizeof(m_pkState->kStream));
    const int iResult = inflateInit(&m_pkState->kStream);
    m_pkState->bRunning = iResult == Z_OK;
    m_pkState->bDeflate = false;
    return iResult;
}

int ZStream::Run(int iFlush)
{
    if (!m_pkState->bRunning)
        return kStreamError;
    return m_pkState->bDeflate ? deflate(&m_pkState->kStream, iFlush) : inflate(&m_pkState->kStream, iFlush);
}

void ZStream::End()
{
    if (!m_pkState->bRunning)
        return;
    if (m_pkState->bDeflate)
        deflateEnd(&m_pkState->kStream);
    else
        inflateEnd(&m_pkState->kStream);
    m_pkState->bRunning = false;
}

bool ZStream::IsRunning() const
{
    return m_pkState->bRunning;
}

void ZStream::SetInput(const uint8_t* pucInput, uint32_t uiLength)
{
    // The library reads the input only; its field is not const.
    m_pkState->kStream.next_in = const_cast<Bytef*>(pucInput);
    // A null pointer counts as an empty buffer whatever length is passed with it.
    m_pkState->kStream.avail_in = pucInput != nullptr ? uiLength : 0;
}

void ZStream::SetOutput(uint8_t* pucOutput, uint32_t uiLength)
{
    m_pkState->kStream.next_out = pucOutput;
    m_pkState->kStream.avail_out = pucOutput != nullptr ? uiLength : 0;
}

uint32_t ZStream::GetAvailableInput() const
{
    return m_pkState->kStream.avail_in;
}

uint32_t ZStream::GetAvailableOutput() const
{
    return m_pkState->kStream.avail_out;
}

uint64_t CompressBound(uint64_t uiSourceLength)
{
    return compressBound(static_cast<uLong>(uiSourceLength));
}

int Compress(uint8_t* pucDest, uint64_t* puiDestLength, const uint8_t* pucSource, uint64_t uiSourceLength,
             int iLevel)
{
    // A null source is accepted only with length 0, which compresses empty input.
    if (pucDest == nullptr || puiDestLength == nullptr || (pucSource == nullptr && uiSourceLength != 0))
        return kStreamError;
    uLongf ulLength = static_cast<uLongf>(*puiDestLength);
    const int iResult = compress2(pucDest, &ulLength, pucSource, static_cast<uLong>(uiSourceLength), iLevel);
    *puiDestLength = ulLength;
    return iResult;
}
}
