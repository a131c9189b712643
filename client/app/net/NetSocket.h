#pragma once
// The transport under every network session: one non-blocking IPv4 TCP socket with a 32768-byte
// send buffer and a 32768-byte receive buffer.
//
// Wire format, both directions: a prefix, then the body. Bodies of 1..255 bytes take a one-byte
// prefix (the length); longer bodies take byte 0 followed by the length as unsigned 16-bit
// little-endian. Outgoing bodies are scrambled with a running index into kScrambleTable; the
// prefix never is; incoming bodies are plain. Frames collect in the send buffer until
// FlushSend; whatever a send leaves over stays queued, in order, for the next flush.
//
// Main thread only. Nothing waits except Connect (up to 5 s) and Close (up to 10 s).
#include <bit>
#include <cstdint>
#include <cstring>

#include "client/app/net/ScrambleTable.h"

#include "platform/net/SocketApi.h"

class NetSocket
{
public:
    static constexpr int kBufferSize = 32768;
    // The largest body that fits the send buffer with its three-byte prefix.
    static constexpr int kMaxBodyLength = kBufferSize - 3;
    static constexpr uint32_t kConnectTimeoutMs = 5000;
    // The longest single wait of Connect's looks at the socket.
    static constexpr uint32_t kConnectLookMs = 20;
    static constexpr long kCloseWaitSeconds = 10;

    // Socket invalid, both buffers empty, scramble index 0 (a connection's seed sets it).
    NetSocket();
    // Closes the socket.
    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    // Closes any open socket, then opens a fresh non-blocking stream socket with TCP_NODELAY,
    // an 8192-byte system send buffer and a 32768-byte system receive buffer.
    // Answers 0, or -1 when no socket could be made.
    int Create();
    // Connects to a.b.c.d:iPort (creating the socket when there is none), looking at the socket
    // until it is writable or 5 s have passed; each look waits up to kConnectLookMs for the answer
    // instead of spinning. On success both buffers are
    // emptied. A port outside 1..65535 is refused. On failure the socket stays open.
    bool Connect(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int iPort);
    // The same for a dotted address text; refused (false, nothing attempted) unless the text is
    // exactly four decimal numbers 0..255 separated by dots.
    bool ConnectDotted(const char* pcAddress, int iPort);
    // Shuts the sending direction, waits once (up to 10 s) for the peer to answer or fail, and
    // closes. Answers 0 or the close error; -1 when already closed.
    int Close();

    // Frames and scrambles one body into the send buffer (n = 0: nothing, true). A body over
    // kMaxBodyLength, or a negative length, is refused with false and nothing queued. When the
    // frame would not fit, the queued bytes are flushed once without waiting; false (nothing
    // queued) when sending fails or the frame still does not fit: the queue is full.
    bool QueuePacket(const void* pBody, int iLength);
    // Sends the queued bytes: 0 when all left or the rest stays queued for the next flush
    // (the system took only part of them or none right now), 1 on a socket error (the queued
    // bytes are kept). 0 when nothing is queued.
    int FlushSend();
    // One cut message copied to pucDest (at least kBufferSize bytes): its length (> 0); 0 when
    // no complete message is there yet; -1 when the connection failed or the peer closed it
    // (the socket is then closed).
    int Receive(uint8_t* pucDest);

    // Scramble index = seed (as unsigned 16-bit) mod 499.
    void SetScrambleSeed(int iSeed);
    // XORs each byte with the table byte at the running index, which advances and wraps after
    // 498; the index runs on across frames and flushes.
    void Scramble(uint8_t* pucBytes, int iCount);
    // The same scramble written from pucSource to pucDest (the two may be the same bytes).
    void ScrambleInto(uint8_t* pucDest, const uint8_t* pucSource, int iCount);

    // Parses "a.b.c.d" (four decimal numbers 0..255, one to three digits each, nothing else)
    // into aucOut; false leaves aucOut unspecified.
    static bool ParseDottedAddress(const char* pcAddress, uint8_t aucOut[4]);

    bool IsOpen() const { return m_hSocket != net::kInvalidSocket; }
    // The system socket (kInvalidSocket when closed), for reading its options.
    net::Socket GetHandle() const { return m_hSocket; }
    uint16_t GetScrambleIndex() const { return m_usScrambleIndex; }
    int GetSendLength() const { return m_iSendLength; }
    int GetReceiveLength() const { return m_iReceiveEnd - static_cast<int>(m_pucReceiveStart - m_aucReceiveBuffer); }
    // Bytes the system holds for the next Receive (0 when closed or unknown).
    int GetSystemReceivePending() const;

private:
    // Cuts one complete message from the receive buffer into pucDest: its length, or 0 when none
    // is complete (empty frames before it are consumed).
    int ExtractPacket(uint8_t* pucDest);
    // QueuePacket's frames other than a short body that fits: refusals, long bodies, flushing.
    bool QueueFrame(const void* pBody, int iLength);
    // Receive when nothing complete is buffered: reads from the socket, then cuts.
    int ReceiveMore(uint8_t* pucDest);
    // ExtractPacket when the buffered bytes begin with an empty long frame (0, 0, 0) and more
    // follow: skips it and every such frame after it, then cuts the next message, so a message
    // behind empty frames is not left for a read that may find the end of the stream.
    int CutAfterEmptyFrames(uint8_t* pucDest);
    static void ScrambleRun(uint8_t* pucDest, const uint8_t* pucSource, const uint8_t* pucTable, int iCount);

    uint16_t m_usScrambleIndex = 0;
    net::Socket m_hSocket = net::kInvalidSocket;
    uint8_t m_aucSendBuffer[kBufferSize];
    int32_t m_iSendLength = 0;
    // kBufferSize bytes read from the socket, then spare bytes (zeros or stale) that let a short
    // body be copied in one fixed-size move wherever it ends.
    uint8_t m_aucReceiveBuffer[kBufferSize + 16];
    // The buffered bytes not yet cut run from m_pucReceiveStart to byte m_iReceiveEnd: cutting a
    // frame moves only the start (one saved position per message, kept as the frame's address so
    // the next cut loads its prefix without first working the address out); the rest moves to
    // the front before the next read.
    int32_t m_iReceiveEnd = 0;
    const uint8_t* m_pucReceiveStart = m_aucReceiveBuffer;
};

// The per-frame paths are defined here so callers queue and cut frames without a call each.
inline void NetSocket::ScrambleInto(uint8_t* pucDest, const uint8_t* pucSource, int iCount)
{
    // In runs up to the table's end, so the inner loops carry no wrap test.
    while (iCount > 0)
    {
        const int iLeft = kScrambleTableSize - m_usScrambleIndex;
        const int iRun = iCount < iLeft ? iCount : iLeft;
        const uint8_t* pucTable = kScrambleTable + m_usScrambleIndex;
        ScrambleRun(pucDest, pucSource, pucTable, iRun);
        pucDest += iRun;
        pucSource += iRun;
        iCount -= iRun;
        m_usScrambleIndex = static_cast<uint16_t>(m_usScrambleIndex + iRun);
        if (m_usScrambleIndex > kScrambleTableSize - 1)
            m_usScrambleIndex = 0;
    }
}

// Scrambles iCount bytes from pucSource into pucDest with the table bytes at pucTable (a run
// that never wraps).
inline void NetSocket::ScrambleRun(uint8_t* pucDest, const uint8_t* pucSource, const uint8_t* pucTable, int iCount)
{
    int i = 0;
    if (iCount < 16)
    {
        // Short bodies byte by byte: the caller has usually just written the body with narrow
        // stores, and a word loaded over them waits until they reach the cache (the processor
        // cannot forward several stores into one load). The volatile reads keep the compiler
        // from merging the byte loads back into a word.
        const volatile uint8_t* pucBytes = pucSource;
        if constexpr (std::endian::native == std::endian::little)
        {
            // Eight bytes or more: the first eight read byte by byte into one word, scrambled by
            // one word of the table and stored at once (one store instead of eight).
            if (iCount >= 8)
            {
                uint64_t uiBytes = 0;
                for (int k = 0; k < 8; ++k)
                    uiBytes |= static_cast<uint64_t>(pucBytes[k]) << (8 * k);
                uint64_t uiTable;
                std::memcpy(&uiTable, pucTable, 8);
                uiBytes ^= uiTable;
                std::memcpy(pucDest, &uiBytes, 8);
                i = 8;
            }
        }
        for (; i < iCount; ++i)
            pucDest[i] = static_cast<uint8_t>(pucBytes[i] ^ pucTable[i]);
        return;
    }
    // Eight bytes at a time, each word loaded before it is stored (the same bytes may be source
    // and destination).
    for (; i + 8 <= iCount; i += 8)
    {
        uint64_t uiBytes, uiTable;
        std::memcpy(&uiBytes, pucSource + i, 8);
        std::memcpy(&uiTable, pucTable + i, 8);
        uiBytes ^= uiTable;
        std::memcpy(pucDest + i, &uiBytes, 8);
    }
    for (; i < iCount; ++i)
        pucDest[i] = static_cast<uint8_t>(pucSource[i] ^ pucTable[i]);
}

inline bool NetSocket::QueuePacket(const void* pBody, int iLength)
{
    // A short body that fits (with room for the longest prefix, as every frame needs): one plain
    // length byte and the body scrambled on its way into the buffer.
    const int iSendLength = m_iSendLength;
    if (static_cast<unsigned>(iLength) - 1u < 255u && pBody && iSendLength + iLength + 3 <= kBufferSize)
    {
        const unsigned uiIndex = m_usScrambleIndex;
        unsigned uiNext = uiIndex + static_cast<unsigned>(iLength);
        if (uiNext >= static_cast<unsigned>(kScrambleTableSize))
            uiNext -= kScrambleTableSize;
        // The new send length and scramble index are saved before the frame is written: the
        // frame's byte stores could alias them for the compiler, which would then load them
        // again after every byte.
        m_usScrambleIndex = static_cast<uint16_t>(uiNext);
        m_iSendLength = iSendLength + 1 + iLength;
        uint8_t* pucFrame = m_aucSendBuffer + iSendLength;
        pucFrame[0] = static_cast<uint8_t>(iLength);
        ScrambleRun(pucFrame + 1, static_cast<const uint8_t*>(pBody), kScrambleRunOn.aucBytes + uiIndex, iLength);
        return true;
    }
    return QueueFrame(pBody, iLength);
}

inline int NetSocket::ExtractPacket(uint8_t* pucDest)
{
    // Plain loads of the prefix; every read of the frame stays inside the buffered bytes.
    const uint8_t* pucFrame = m_pucReceiveStart;
    const int iHave = m_iReceiveEnd - static_cast<int>(pucFrame - m_aucReceiveBuffer);
    // Three bytes or fewer are cut only as exactly one frame of a bare opcode (length 2).
    if (iHave <= 3 && !(iHave == 3 && pucFrame[0] == 2))
        return 0;
    int iLength = pucFrame[0];
    int iPrefixSize = 1;
    if (iLength == 0)
    {
        iLength = pucFrame[1] | (pucFrame[2] << 8);
        iPrefixSize = 3;
        if (iLength == 0)
            return CutAfterEmptyFrames(pucDest);
    }
    const int iFrameSize = iPrefixSize + iLength;
    if (iFrameSize > iHave)
        return 0;
    // The new start is saved before the body is copied (the copy's stores could alias it for
    // the compiler).
    m_pucReceiveStart = pucFrame + iFrameSize;
    const uint8_t* pucBody = pucFrame + iPrefixSize;
    // A short body is copied as 16 fixed bytes (the buffer has 16 spare bytes at its end, and
    // pucDest room for kBufferSize): one plain move instead of a call; the bytes past the body
    // are not the message's and the caller reads only iLength of them.
    if (iLength <= 16)
        std::memcpy(pucDest, pucBody, 16);
    else
        std::memcpy(pucDest, pucBody, static_cast<size_t>(iLength));
    return iLength;
}

inline int NetSocket::Receive(uint8_t* pucDest)
{
    const int iCut = ExtractPacket(pucDest);
    if (iCut > 0)
        return iCut;
    return ReceiveMore(pucDest);
}
