#pragma once
// Base of the engine's binary streams (files and memory). Every byte goes through the stream's
// read and write functions, which take the byte count and a list of component sizes so that byte
// swapping, when switched on, reverses each multi-byte component. Failures are short counts.
// One stream is used by one thread at a time.
#include <cstdint>

class EngineStreamBase
{
public:
    // (stream, buffer, byte count, component-size list, component count) -> bytes moved.
    using ReadFunction = uint32_t (*)(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                                      const uint32_t* puiComponentSizes, uint32_t uiComponentCount);
    using WriteFunction = uint32_t (*)(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                       const uint32_t* puiComponentSizes, uint32_t uiComponentCount);

    virtual ~EngineStreamBase();
    EngineStreamBase(const EngineStreamBase&) = delete;
    EngineStreamBase& operator=(const EngineStreamBase&) = delete;

    virtual bool IsGood() const = 0;
    // Installs the swapping pair of functions (true) or the plain pair (false).
    virtual void SetEndianSwap(bool bSwap);
    bool GetEndianSwap() const { return m_pfnRead != m_pfnPlainRead; }
    // Bytes that reads can still deliver, for readers that check a size taken from the data
    // before allocating for it; kUnknownBytesLeft when the stream cannot tell.
    static constexpr uint64_t kUnknownBytesLeft = UINT64_MAX;
    virtual uint64_t GetBytesLeft() { return kUnknownBytesLeft; }

    // Reads up to uiByteCount bytes through the installed read function; with swapping on, the
    // components of what was read are put into this machine's byte order. Answers the bytes read.
    uint32_t Read(void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes = nullptr,
                  uint32_t uiComponentCount = 0);
    // Writes through the installed write function; with swapping on a swapped copy is written and
    // the caller's data stays unchanged. Answers the bytes written.
    uint32_t Write(const void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes = nullptr,
                   uint32_t uiComponentCount = 0);

protected:
    // The derived stream's plain functions; they are installed at once.
    EngineStreamBase(ReadFunction pfnPlainRead, WriteFunction pfnPlainWrite);

private:
    static uint32_t SwappingRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                                 const uint32_t* puiComponentSizes, uint32_t uiComponentCount);
    static uint32_t SwappingWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                  const uint32_t* puiComponentSizes, uint32_t uiComponentCount);

    ReadFunction m_pfnRead;
    WriteFunction m_pfnWrite;
    ReadFunction m_pfnPlainRead;
    WriteFunction m_pfnPlainWrite;
};

// Walks the bytes taking the component sizes of the list in turn (again from the first when the
// list is exhausted) until uiByteCount bytes are covered: a 2-byte component has its bytes
// swapped, a 4- or 8-byte component its bytes reversed, any other size is left as it is. A last
// component that would reach past uiByteCount is left as it is. No list, or a list whose sizes
// are all 0, changes nothing.
void SwapComponents(void* pvBytes, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                    uint32_t uiComponentCount);

// Reads one byte at a time until a line feed, the end of the data or uiBufferSize - 1 stored
// characters; carriage returns are dropped, the line feed is consumed but not stored, and the
// text is terminated. Answers the bytes consumed (0 at the end of the data). A buffer smaller
// than 2 bytes gives an empty text (when it has room for one) and 0.
uint32_t ReadLine(EngineStreamBase* pkStream, char* pcBuffer, uint32_t uiBufferSize);

// Writes the characters of the text one by one up to its terminator, stopping at the first
// failed write; answers the characters written.
uint32_t WriteText(EngineStreamBase* pkStream, const char* pcText);

// 32-bit values through a stream with component size 4 (so that swapping, when on, swaps each
// value). Each answers the bytes moved; a count whose byte size does not fit 32 bits moves nothing.
uint32_t StreamReadDword(EngineStreamBase* pkStream, uint32_t* puiValue);
uint32_t StreamReadDwords(EngineStreamBase* pkStream, uint32_t* puiValues, uint32_t uiCount);
uint32_t StreamWriteDword(EngineStreamBase* pkStream, const uint32_t* puiValue);
uint32_t StreamWriteDwords(EngineStreamBase* pkStream, const uint32_t* puiValues, uint32_t uiCount);
// A byte run with component size 1 (never swapped); answers the bytes read.
uint32_t StreamReadBytes(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiCount);
