/*
 * Inflates a file in fixed blocks: each run of the stream fills a window, which is drained into a
 * growing vector before the next run. When the file ends before the stream does, a second loop
 * keeps running it with the finish flag to collect pending output. The last stream code and the
 * abort flag decide the status text and the return value.
 */
#include "client/app/helpers/ZlibFileReader.h"

#include "platform/os/File.h"

ZlibFileReader::ZlibFileReader() = default;

ZlibFileReader::~ZlibFileReader() = default;

void ZlibFileReader::OnStatus(const char* pcText)
{
}

void ZlibFileReader::TakeWindow()
{
    // Available output counts free bytes, so 1096 left of 4096 means 3000 were produced and are
    // appended.
    const uint32_t uiProduced = kBlockSize - m_kStream.GetAvailableOutput();
    m_kResult.insert(m_kResult.end(), m_aucWindow, m_aucWindow + uiProduced);
    m_kStream.SetOutput(m_aucWindow, kBlockSize);
}

int ZlibFileReader::InflateFile(const char* pcPath)
{
    m_kStream.End();
    m_kResult.clear();
    m_iLastResult = 0;
    m_bAbort = false;

    os::File kFile = os::File::Open(pcPath, os::FileMode::Read);
    if (!kFile)
    {
        // The original trusted its caller here; a missing file is reported as a failure.
        m_iLastResult = zlib::kErrno;
        OnStatus("Zlib Error");
        return m_iLastResult;
    }
    m_iLastResult = m_kStream.BeginInflate();
    if (m_iLastResult != zlib::kOk)
    {
        OnStatus("Zlib Error");
        return m_iLastResult;
    }
    m_kStream.SetOutput(m_aucWindow, kBlockSize);

    while (!m_bAbort)
    {
        // Refilled only once the stream has consumed the block; reading earlier would overwrite
        // input it still needs.
        if (m_kStream.GetAvailableInput() == 0)
        {
            const size_t uiRead = kFile.Read(m_aucInput, kBlockSize);
            if (uiRead == 0)
            {
                if (kFile.HasError())
                    m_iLastResult = zlib::kErrno;
                break;
            }
            m_kStream.SetInput(m_aucInput, static_cast<uint32_t>(uiRead));
        }
        m_iLastResult = m_kStream.Run(zlib::kNoFlush);
        TakeWindow();
        // A stream end also leaves the loop, so file bytes after it are ignored.
        if (m_iLastResult != zlib::kOk)
            break;
    }

    if (m_iLastResult == zlib::kOk)
    {
        while (!m_bAbort)
        {
            m_iLastResult = m_kStream.Run(zlib::kFinish);
            // Must be sampled before TakeWindow, which makes the whole window available again.
            const bool bProduced = m_kStream.GetAvailableOutput() != kBlockSize;
            TakeWindow();
            if (!bProduced || m_iLastResult != zlib::kOk)
                break;
        }
    }
    m_kStream.End();

    int iResult = m_iLastResult;
    if (m_bAbort)
    {
        OnStatus("User Abort");
        iResult = kAborted;
    }
    else if (m_iLastResult != zlib::kOk && m_iLastResult != zlib::kStreamEnd)
    {
        OnStatus("Zlib Error");
    }
    else
    {
        OnStatus("Success");
        // Stream end is folded into kOk here, whereas after an abort GetLastResult keeps the
        // stream's code and only the return value is kAborted.
        m_iLastResult = zlib::kOk;
        iResult = zlib::kOk;
    }
    return iResult;
}
