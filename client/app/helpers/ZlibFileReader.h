#pragma once
// Inflates a zlib-compressed file into a result area and reports the outcome as a status text
// ("Success", "Zlib Error" or "User Abort") through its owner's callback.
//
// Contract: the file is read in 4096-byte rounds and inflated through a 4096-byte window; every
// round's output is appended to the result, which grows as needed (it is never written past).
// One caller at a time; main thread.
#include <cstdint>
#include <vector>

#include "platform/zlib/ZStream.h"

class ZlibFileReader
{
public:
    static constexpr uint32_t kBlockSize = 4096;
    // Answered by InflateFile after an abort.
    static constexpr int kAborted = -7;

    ZlibFileReader();
    virtual ~ZlibFileReader();
    ZlibFileReader(const ZlibFileReader&) = delete;
    ZlibFileReader& operator=(const ZlibFileReader&) = delete;

    // The owner's status callback; receives the outcome text of InflateFile. Nothing here.
    virtual void OnStatus(const char* pcText);

    // Inflates the file at the (game) path into the result. Answers 0 on success, kAborted when
    // aborted, else the stream's error (zlib::kErrno when the file cannot be opened or read; a cut stream
    // gives the buffer error). The status callback gets "User Abort", "Zlib Error" or "Success".
    int InflateFile(const char* pcPath);

    // Asks a running InflateFile to stop at its next round (InflateFile clears it when it starts).
    void SetAbort(bool bAbort) { m_bAbort = bAbort; }
    bool IsAborted() const { return m_bAbort; }
    int GetLastResult() const { return m_iLastResult; }

    const uint8_t* GetResult() const { return m_kResult.data(); }
    uint32_t GetResultLength() const { return static_cast<uint32_t>(m_kResult.size()); }

private:
    // Appends the window's produced bytes to the result and points the stream at the whole window.
    void TakeWindow();

    zlib::ZStream m_kStream;
    bool m_bAbort = false;
    int m_iLastResult = 0;
    uint8_t m_aucInput[kBlockSize];
    uint8_t m_aucWindow[kBlockSize];
    std::vector<uint8_t> m_kResult;
};

// The file inflater under its other name.
using ZlibFileInflater = ZlibFileReader;
