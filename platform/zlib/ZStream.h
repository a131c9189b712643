#pragma once
// One deflate or inflate stream of the zlib format over buffers the caller owns: the caller
// points the stream at input and output, runs it, and reads how much of each is left, as with
// the compression library's own stream. Results carry that library's numeric codes (below).
// The stream is ended on destruction. Failures are results; one thread at a time per stream.
#include <cstdint>
#include <memory>

namespace zlib
{
// Result codes.
constexpr int kOk = 0;
constexpr int kStreamEnd = 1;
constexpr int kErrno = -1;
constexpr int kStreamError = -2;
constexpr int kDataError = -3;
constexpr int kMemError = -4;
constexpr int kBufError = -5;
// Flush values of Run.
constexpr int kNoFlush = 0;
constexpr int kFinish = 4;
// Compression levels.
constexpr int kDefaultCompression = -1;
constexpr int kBestCompression = 9;

class ZStream
{
public:
    ZStream();
    ~ZStream();
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    // Starts compressing at the level (0 to 9, or kDefaultCompression); ends a stream still
    // running first. The input and output are cleared. kOk, or the error (kStreamError for a bad
    // level).
    int BeginDeflate(int iLevel);
    // Starts uncompressing a zlib stream the same way.
    int BeginInflate();
    // Deflates or inflates as much as the input and output allow, with kNoFlush or kFinish.
    // kStreamEnd when the stream is complete; kBufError when no progress was possible; kStreamError
    // when no stream was begun.
    int Run(int iFlush);
    // Ends the stream and frees its state (nothing when none runs).
    void End();
    bool IsRunning() const;

    // The next input bytes (read only) and the output area to fill.
    void SetInput(const uint8_t* pucInput, uint32_t uiLength);
    void SetOutput(uint8_t* pucOutput, uint32_t uiLength);
    uint32_t GetAvailableInput() const;
    uint32_t GetAvailableOutput() const;

private:
    struct State;
    std::unique_ptr<State> m_pkState;
};

// Upper bound of the deflated size of uiSourceLength bytes in one call of Compress.
uint64_t CompressBound(uint64_t uiSourceLength);
// Deflates the source into the destination in one call; *puiDestLength holds the room and
// receives the deflated length. kOk, kBufError when the room is too small, or another error.
int Compress(uint8_t* pucDest, uint64_t* puiDestLength, const uint8_t* pucSource, uint64_t uiSourceLength,
             int iLevel);
}
