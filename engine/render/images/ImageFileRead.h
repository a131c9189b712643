#pragma once
// Checked reads shared by the image readers: every read of a file's bytes goes through these, so
// that a short or damaged file gives a refusal instead of what happened to be in a buffer. The
// readers read a header or table whole and take its fields apart with a ByteReader.
#include <cstdint>
#include <memory>

class EngineStreamBase;

// Longest side, in pixels, of an image that a reader accepts. Larger headers are refused before
// anything is allocated.
constexpr uint32_t kMaxImageFileSide = 16384;

// Reads exactly uiCount bytes without swapping; false when the file gives fewer.
bool ReadImageBytes(EngineStreamBase& kFile, void* pvBuffer, uint32_t uiCount);
// Reads and drops uiCount bytes; false when the file ends first.
bool SkipImageBytes(EngineStreamBase& kFile, uint64_t uiCount);
// Whether the file can still hold uiNeeded bytes (true when the stream cannot tell). Readers
// check the data a header promises before allocating the image for it.
bool ImageBytesLeftAtLeast(EngineStreamBase& kFile, uint64_t uiNeeded);

// Bytes of a body of uiCount bytes: in place when the file is a memory stream (no copy), else
// read into rspHeld. Null when the file gives fewer bytes.
const uint8_t* TakeImageBytes(EngineStreamBase& kFile, uint64_t uiCount, std::unique_ptr<uint8_t[]>& rspHeld);
// The rest of a memory file in place (no copy), its length in ruiCount, the position moved to
// its end; null (nothing moved, ruiCount 0) for other files.
const uint8_t* ViewRestOfImageBytes(EngineStreamBase& kFile, uint32_t& ruiCount);
