#pragma once
// Compresses and uncompresses memory blocks in the zlib format, collecting the stream's output through a
// fixed 4096-byte chunk into a heap buffer grown in 4096-byte steps.
//
// Contract: the output stays owned by the object and valid until its next Compress or Uncompress
// or its destruction. Failures are the stream's negative codes (platform/zlib/ZStream.h), or -1 when the output could not grow;
// a failure keeps what was produced so far. Never writes past the chunk or the output buffer.
// One caller at a time; main thread.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/zlib/ZStream.h"

class ZlibBuffer
{
public:
    static constexpr uint32_t kChunkSize = 4096;

    ZlibBuffer();
    virtual ~ZlibBuffer();
    ZlibBuffer(const ZlibBuffer&) = delete;
    ZlibBuffer& operator=(const ZlibBuffer&) = delete;

    // Deflates the input at the level (0 to 9, or -1 for the default level) into a complete zlib
    // stream; *ppucOutput and *puiOutputLength receive the collected output. Answers 0 on success
    // (the stream-end result counts as success).
    int Compress(const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
                 uint32_t* puiOutputLength, int iLevel);
    // Inflates a zlib stream the same way. A corrupted stream answers the data error with the
    // bytes inflated before it; a cut stream answers the buffer error.
    int Uncompress(const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
                   uint32_t* puiOutputLength);

    // Moves the filled part of the chunk to the end of the output, growing it by 4096 bytes when
    // needed, and points the stream back at the whole chunk. Answers the bytes moved; 0 when the
    // chunk is empty or the output could not grow (status -1, the chunk keeps its bytes).
    uint32_t FlushChunk();

    int GetStatus() const { return m_iStatus; }
    const uint8_t* GetOutput() const { return m_pucOutput.get(); }
    uint32_t GetOutputLength() const { return m_uiOutputLength; }
    uint32_t GetOutputCapacity() const { return m_uiOutputCapacity; }

private:
    struct FreeDeleter
    {
        void operator()(uint8_t* pucBlock) const { std::free(pucBlock); }
    };

    // Shared body of Compress and Uncompress.
    int Run(bool bDeflate, const uint8_t* pucInput, uint32_t uiInputLength, const uint8_t** ppucOutput,
            uint32_t* puiOutputLength, int iLevel);
    // Points the stream's output at the whole chunk.
    void ResetChunk();

    zlib::ZStream m_kStream;
    int m_iStatus = 0;
    // Set when the output could not grow during the current call: the call then fails.
    bool m_bGrowFailed = false;
    uint8_t m_aucChunk[kChunkSize];
    std::unique_ptr<uint8_t, FreeDeleter> m_pucOutput;
    uint32_t m_uiOutputLength = 0;
    uint32_t m_uiOutputCapacity = 0;
};

// The buffer object of the compress and uncompress loops under its other name.
using ChunkedBuffer = ZlibBuffer;
