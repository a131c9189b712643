/*
 * Inflates a whole zlib-compressed file into memory, block by block. InflateFile feeds input
 * blocks to one stream, and after each inflate call TakeWindow moves the output from a fixed
 * window to the growing result. Each run starts with a fresh stream, result and abort flag, and
 * ends with one text to OnStatus.
 */
#include "client/app/ZlibFileReader.h"

#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

ZlibFileReader::ZlibFileReader()
{
    std::memset(&m_kStream, 0, sizeof(m_kStream));
    m_kStream.zalloc = Z_NULL;
    m_kStream.zfree = Z_NULL;
    m_kStream.opaque = Z_NULL;
}

ZlibFileReader::~ZlibFileReader() = default;

void ZlibFileReader::OnStatus(const char* pcText)
{
}

void ZlibFileReader::TakeWindow()
{
    // avail_out counts the space still free: with 100 bytes free, kBlockSize - 100 bytes are
    // taken.
    const uint32_t uiProduced = kBlockSize - m_kStream.avail_out;
    m_kResult.insert(m_kResult.end(), m_aucWindow, m_aucWindow + uiProduced);
    m_kStream.next_out = m_aucWindow;
    m_kStream.avail_out = kBlockSize;
}

int ZlibFileReader::InflateFile(const char* pcPath)
{
    // Zero avail_in makes the loop read the file first, and the zeroed allocator fields make
    // inflateInit use zlib's own.
    std::memset(&m_kStream, 0, sizeof(m_kStream));
    m_kStream.next_out = m_aucWindow;
    m_kStream.avail_out = kBlockSize;
    m_kResult.clear();
    m_iLastResult = 0;
    m_bAbort = false;

    FILE* pFile = pcPath != nullptr ? os::FOpen(pcPath, "rb") : nullptr;
    if (pFile == nullptr)
    {
        // The original trusted its caller here; a missing file is reported as a failure.
        m_iLastResult = Z_ERRNO;
        OnStatus("Zlib Error");
        return m_iLastResult;
    }
    m_iLastResult = inflateInit(&m_kStream);
    if (m_iLastResult != Z_OK)
    {
        std::fclose(pFile);
        OnStatus("Zlib Error");
        return m_iLastResult;
    }

    while (!m_bAbort)
    {
        // Input left over because the window filled up is used before another block is read.
        if (m_kStream.avail_in == 0)
        {
            const size_t uiRead = std::fread(m_aucInput, 1, kBlockSize, pFile);
            if (uiRead == 0)
            {
                if (std::ferror(pFile))
                    m_iLastResult = Z_ERRNO;
                break;
            }
            m_kStream.next_in = m_aucInput;
            m_kStream.avail_in = static_cast<uInt>(uiRead);
        }
        m_iLastResult = inflate(&m_kStream, Z_NO_FLUSH);
        TakeWindow();
        // Z_STREAM_END leaves the loop too, so bytes after the end of the stream are ignored.
        if (m_iLastResult != Z_OK)
            break;
    }

    // The file ended before the stream did. An empty file gets Z_BUF_ERROR here and so counts as
    // an error.
    if (m_iLastResult == Z_OK)
    {
        while (!m_bAbort)
        {
            m_iLastResult = inflate(&m_kStream, Z_FINISH);
            const bool bProduced = m_kStream.avail_out != kBlockSize;
            TakeWindow();
            if (!bProduced || m_iLastResult != Z_OK)
                break;
        }
    }
    inflateEnd(&m_kStream);

    // After an abort the caller gets kAborted, while m_iLastResult keeps zlib's last code.
    int iResult = m_iLastResult;
    if (m_bAbort)
    {
        OnStatus("User Abort");
        iResult = kAborted;
    }
    else if (m_iLastResult != Z_OK && m_iLastResult != Z_STREAM_END)
    {
        OnStatus("Zlib Error");
    }
    else
    {
        OnStatus("Success");
        m_iLastResult = Z_OK;
        iResult = Z_OK;
    }
    std::fclose(pFile);
    return iResult;
}
