#pragma once
// The engine's buffered binary file. Files are opened through the os layer, so game paths with
// backslashes and any letter case work. A file that did not open, or on which a write or
// positioning failed, is not good: every later read and write moves nothing. The file is flushed
// and closed on destruction. One thread at a time.
#include "engine/core/system/EngineStreamBase.h"
#include "platform/os/File.h"

#include <cstdio>
#include <memory>

class NiBinaryFile : public EngineStreamBase
{
public:
    enum OpenMode : int32_t
    {
        READ_ONLY = 0,   // "rb"
        WRITE_ONLY = 1,  // "wb"
        APPEND_ONLY = 2, // "ab"
    };

    // Opens the file with the mode (no byte swapping); good when it opened. A buffer of
    // uiBufferSize bytes is allocated when it opened and the size is not 0 (0 = unbuffered).
    NiBinaryFile(const char* pcPath, OpenMode eMode, uint32_t uiBufferSize);
    // Flushes buffered writes (when good) and closes the file; frees the buffer.
    ~NiBinaryFile() override;

    // A new file object, never null: check IsGood for success.
    static std::unique_ptr<NiBinaryFile> Open(const char* pcPath, OpenMode eMode, uint32_t uiBufferSize);
    // Whether the path can be opened with the mode; the file is opened unbuffered and closed
    // again. Write mode is tested without truncating an existing file (a missing file is
    // created, as opening it for writing would).
    static bool Access(const char* pcPath, OpenMode eMode);

    bool IsGood() const override { return m_bGood; }

    // Positions the stream (origin SEEK_SET, SEEK_CUR or SEEK_END); false when not good or the
    // origin is unknown. In read mode a relative seek whose target lies inside the buffered data
    // only moves the buffer position. Otherwise buffered writes are flushed (buffered reads are
    // dropped, a relative offset corrected for the bytes not yet read) and the file positioned;
    // good becomes whether that succeeded. In write and append mode a relative seek is taken from
    // the logical position (the file position plus the buffered bytes).
    virtual bool Seek(int32_t iOffset, int32_t iOrigin);
    // Size of the file in bytes; the position is kept (in write and append mode the buffered
    // bytes are written first so that they count). 0 when not open or a position cannot be read.
    virtual int32_t GetFileSize();
    // Read mode: the bytes between the logical position and the end of the file (0 when not
    // good). Other modes cannot tell.
    uint64_t GetBytesLeft() override;

    OpenMode GetMode() const { return m_eMode; }
    uint32_t GetBufferSize() const { return m_uiBufferSize; }

private:
    static uint32_t FileRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                             const uint32_t* puiComponentSizes, uint32_t uiComponentCount);
    static uint32_t FileWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                              const uint32_t* puiComponentSizes, uint32_t uiComponentCount);

    uint32_t ReadBytes(void* pvBuffer, uint32_t uiByteCount);
    uint32_t WriteBytes(const void* pvBuffer, uint32_t uiByteCount);
    // Write and append mode: writes the buffered bytes (a short write clears good and fails).
    // Read mode: drops the buffered bytes. The buffer position becomes 0.
    bool Flush();

    uint32_t m_uiBufferSize = 0;
    uint32_t m_uiBufferFill = 0;
    uint32_t m_uiBufferPos = 0;
    std::unique_ptr<unsigned char[]> m_pucBuffer;
    os::File m_kFile;
    OpenMode m_eMode = READ_ONLY;
    bool m_bGood = false;
};
