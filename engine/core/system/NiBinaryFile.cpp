#include "engine/core/system/NiBinaryFile.h"

#include <climits>
#include <cstring>
#include <optional>

namespace
{
std::optional<os::FileMode> BinaryFileMode(NiBinaryFile::OpenMode eMode)
{
    switch (eMode)
    {
    case NiBinaryFile::READ_ONLY:
        return os::FileMode::Read;
    case NiBinaryFile::WRITE_ONLY:
        return os::FileMode::Write;
    case NiBinaryFile::APPEND_ONLY:
        return os::FileMode::Append;
    }
    return std::nullopt;
}

std::optional<os::FileOrigin> BinaryFileOrigin(int32_t iOrigin)
{
    switch (iOrigin)
    {
    case SEEK_SET:
        return os::FileOrigin::Begin;
    case SEEK_CUR:
        return os::FileOrigin::Current;
    case SEEK_END:
        return os::FileOrigin::End;
    }
    return std::nullopt;
}
}

NiBinaryFile::NiBinaryFile(const char* pcPath, OpenMode eMode, uint32_t uiBufferSize)
    : EngineStreamBase(&FileRead, &FileWrite), m_uiBufferSize(uiBufferSize), m_eMode(eMode)
{
    const std::optional<os::FileMode> eFileMode = BinaryFileMode(eMode);
    if (pcPath != nullptr && eFileMode)
        m_kFile = os::File::Open(pcPath, *eFileMode);
    m_bGood = m_kFile.IsOpen();
    if (m_bGood && m_uiBufferSize != 0)
        m_pucBuffer = std::make_unique_for_overwrite<unsigned char[]>(m_uiBufferSize);
}

NiBinaryFile::~NiBinaryFile()
{
    if (m_kFile.IsOpen())
    {
        if (m_bGood)
            Flush();
        // A file that went bad is still closed, so that its handle is not lost.
        m_kFile.Close();
    }
}

std::unique_ptr<NiBinaryFile> NiBinaryFile::Open(const char* pcPath, OpenMode eMode, uint32_t uiBufferSize)
{
    return std::make_unique<NiBinaryFile>(pcPath, eMode, uiBufferSize);
}

bool NiBinaryFile::Access(const char* pcPath, OpenMode eMode)
{
    // Testing write access must not empty an existing file: append mode opens it for writing
    // without truncating it.
    const NiBinaryFile kFile(pcPath, eMode == WRITE_ONLY ? APPEND_ONLY : eMode, 0);
    return kFile.IsGood();
}

uint32_t NiBinaryFile::FileRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                                const uint32_t* /*puiComponentSizes*/, uint32_t /*uiComponentCount*/)
{
    return static_cast<NiBinaryFile*>(pkStream)->ReadBytes(pvBuffer, uiByteCount);
}

uint32_t NiBinaryFile::FileWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                 const uint32_t* /*puiComponentSizes*/, uint32_t /*uiComponentCount*/)
{
    return static_cast<NiBinaryFile*>(pkStream)->WriteBytes(pvBuffer, uiByteCount);
}

uint32_t NiBinaryFile::ReadBytes(void* pvBuffer, uint32_t uiByteCount)
{
    // The buffer of a file opened for writing holds bytes to be written, not bytes to read.
    if (!m_bGood || m_eMode != READ_ONLY)
        return 0;
    unsigned char* pucDest = static_cast<unsigned char*>(pvBuffer);
    if (m_uiBufferSize == 0)
        return static_cast<uint32_t>(m_kFile.Read(pucDest, uiByteCount));

    const uint32_t uiHeld = m_uiBufferFill - m_uiBufferPos;
    if (uiHeld >= uiByteCount)
    {
        std::memcpy(pucDest, m_pucBuffer.get() + m_uiBufferPos, uiByteCount);
        m_uiBufferPos += uiByteCount;
        return uiByteCount;
    }

    // Take what the buffer holds, then drop it.
    if (uiHeld != 0)
        std::memcpy(pucDest, m_pucBuffer.get() + m_uiBufferPos, uiHeld);
    m_uiBufferPos = 0;
    m_uiBufferFill = 0;
    const uint32_t uiRemaining = uiByteCount - uiHeld;

    // A remainder larger than the buffer goes straight into the caller's memory.
    if (uiRemaining > m_uiBufferSize)
        return uiHeld + static_cast<uint32_t>(m_kFile.Read(pucDest + uiHeld, uiRemaining));

    m_uiBufferFill = static_cast<uint32_t>(m_kFile.Read(m_pucBuffer.get(), m_uiBufferSize));
    const uint32_t uiServed = uiRemaining < m_uiBufferFill ? uiRemaining : m_uiBufferFill;
    std::memcpy(pucDest + uiHeld, m_pucBuffer.get(), uiServed);
    m_uiBufferPos = uiServed;
    return uiHeld + uiServed;
}

uint32_t NiBinaryFile::WriteBytes(const void* pvBuffer, uint32_t uiByteCount)
{
    if (!m_bGood || m_eMode == READ_ONLY)
        return 0;
    const unsigned char* pucSource = static_cast<const unsigned char*>(pvBuffer);
    if (m_uiBufferSize == 0)
    {
        const uint32_t uiWritten = static_cast<uint32_t>(m_kFile.Write(pucSource, uiByteCount));
        if (uiWritten != uiByteCount)
            m_bGood = false;
        return uiWritten;
    }

    const uint32_t uiFree = m_uiBufferSize - m_uiBufferPos;
    if (uiFree >= uiByteCount)
    {
        std::memcpy(m_pucBuffer.get() + m_uiBufferPos, pucSource, uiByteCount);
        m_uiBufferPos += uiByteCount;
        return uiByteCount;
    }

    std::memcpy(m_pucBuffer.get() + m_uiBufferPos, pucSource, uiFree);
    m_uiBufferPos = m_uiBufferSize;
    if (!Flush())
        return 0;
    const uint32_t uiRemaining = uiByteCount - uiFree;
    if (uiRemaining >= m_uiBufferSize)
    {
        const uint32_t uiWritten =
            static_cast<uint32_t>(m_kFile.Write(pucSource + uiFree, uiRemaining));
        // Later writes would land after a gap: the file is no longer good.
        if (uiWritten != uiRemaining)
            m_bGood = false;
        return uiFree + uiWritten;
    }
    std::memcpy(m_pucBuffer.get(), pucSource + uiFree, uiRemaining);
    m_uiBufferPos = uiRemaining;
    return uiByteCount;
}

bool NiBinaryFile::Flush()
{
    if (m_eMode == READ_ONLY)
    {
        m_uiBufferFill = 0;
        m_uiBufferPos = 0;
        return true;
    }
    const uint32_t uiPending = m_uiBufferPos;
    m_uiBufferPos = 0;
    if (uiPending == 0)
        return true;
    if (m_kFile.Write(m_pucBuffer.get(), uiPending) != uiPending)
    {
        m_bGood = false;
        return false;
    }
    return true;
}

bool NiBinaryFile::Seek(int32_t iOffset, int32_t iOrigin)
{
    if (!m_bGood)
        return false;
    const std::optional<os::FileOrigin> eOrigin = BinaryFileOrigin(iOrigin);
    if (!eOrigin)
        return false;

    long lOffset = iOffset;
    if (iOrigin == SEEK_CUR && m_eMode == READ_ONLY)
    {
        const int64_t lTarget = static_cast<int64_t>(m_uiBufferPos) + iOffset;
        if (lTarget >= 0 && lTarget <= static_cast<int64_t>(m_uiBufferFill))
        {
            m_uiBufferPos = static_cast<uint32_t>(lTarget);
            return true;
        }
        // The file stands at the end of the buffered data; correct for the bytes not yet read.
        lOffset -= static_cast<long>(m_uiBufferFill - m_uiBufferPos);
    }
    // Writes the buffered bytes (write and append mode) or drops them (read mode); after a
    // flush the file position is the stream's logical position.
    if (!Flush())
        return false;
    m_bGood = m_kFile.Seek(lOffset, *eOrigin);
    return m_bGood;
}

int32_t NiBinaryFile::GetFileSize()
{
    if (!m_kFile.IsOpen())
        return 0;
    // Buffered writes count as part of the file. Flushing keeps the logical position.
    if (m_eMode != READ_ONLY && m_bGood)
        Flush();
    const int64_t iEnd = m_kFile.Size();
    if (iEnd < 0 || iEnd > INT32_MAX)
        return 0;
    return static_cast<int32_t>(iEnd);
}

uint64_t NiBinaryFile::GetBytesLeft()
{
    if (m_eMode != READ_ONLY)
        return kUnknownBytesLeft;
    if (!m_bGood || !m_kFile.IsOpen())
        return 0;
    const int64_t iEnd = m_kFile.Size();
    const int64_t iAt = m_kFile.Tell();
    if (iEnd < 0 || iAt < 0)
        return kUnknownBytesLeft;
    // The file position is past the buffered bytes not yet read.
    const int64_t iLogical = iAt - int64_t(m_uiBufferFill - m_uiBufferPos);
    return iEnd > iLogical ? uint64_t(iEnd - iLogical) : 0;
}
