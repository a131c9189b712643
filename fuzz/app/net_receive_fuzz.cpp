// The network receive path: the input arrives from a peer over a loopback connection, which then
// closes; the socket cuts messages until it reports the end. Every message fits the buffer, the
// cut bodies never hold more than the peer sent, and they are exactly the frames a plain reading
// of the whole input finds (however the input was split into reads: the whole of it is buffered
// before the end shows).
#include "client/app/net/NetSocket.h"
#include "fuzz/FuzzSupport.h"
#include "platform/net/SocketApi.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
net::Socket g_hListen = net::kInvalidSocket;
int g_iPort = 0;

// The messages of the whole input read frame by frame: a prefix of one length byte, or 0 and a
// 16-bit little-endian length; three bytes or fewer left are cut only as a bare opcode (length 2);
// an empty long frame gives no message; an incomplete last frame none.
std::vector<std::vector<uint8_t>> NetReceiveFuzzFrames(const uint8_t* pucData, size_t uiSize)
{
    std::vector<std::vector<uint8_t>> kFrames;
    size_t uiAt = 0;
    for (;;)
    {
        const size_t uiHave = uiSize - uiAt;
        if (uiHave <= 3 && !(uiHave == 3 && pucData[uiAt] == 2))
            break;
        size_t uiLength = pucData[uiAt];
        size_t uiPrefix = 1;
        if (uiLength == 0)
        {
            uiLength = size_t(pucData[uiAt + 1]) | (size_t(pucData[uiAt + 2]) << 8);
            uiPrefix = 3;
        }
        if (uiPrefix + uiLength > uiHave)
            break;
        if (uiLength > 0)
            kFrames.emplace_back(pucData + uiAt + uiPrefix, pucData + uiAt + uiPrefix + uiLength);
        uiAt += uiPrefix + uiLength;
    }
    return kFrames;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    net::WsaData kData;
    FUZZ_CHECK(net::WSAStartup(net::MakeWord(1, 1), &kData) == 0);
    g_hListen = net::socket(net::kAfInet, net::kSockStream, 0);
    FUZZ_CHECK(g_hListen != net::kInvalidSocket);
    net::SockAddrIn kAddress;
    kAddress.sin_addr[0] = 127;
    kAddress.sin_addr[3] = 1;
    kAddress.sin_port = 0;
    FUZZ_CHECK(net::bind(g_hListen, &kAddress, sizeof(kAddress)) == 0);
    FUZZ_CHECK(net::listen(g_hListen, 8) == 0);
    int iLength = sizeof(kAddress);
    net::getsockname(g_hListen, &kAddress, &iLength);
    g_iPort = net::NetworkToHostShort(kAddress.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    // The system buffers take the whole input without the peer waiting.
    if (uiSize > 16 * 1024)
        return 0;
    NetSocket kSocket;
    FUZZ_CHECK(kSocket.Connect(127, 0, 0, 1, g_iPort));
    net::Socket hPeer = net::accept(g_hListen, nullptr, nullptr);
    FUZZ_CHECK(hPeer != net::kInvalidSocket);
    size_t uiSent = 0;
    while (uiSent < uiSize)
    {
        const int iSent = net::send(hPeer, reinterpret_cast<const char*>(pucData + uiSent), int(uiSize - uiSent), 0);
        FUZZ_CHECK(iSent > 0);
        uiSent += size_t(iSent);
    }
    net::closesocket(hPeer);

    static uint8_t s_aucMessage[NetSocket::kBufferSize];
    const std::vector<std::vector<uint8_t>> kExpected = NetReceiveFuzzFrames(pucData, uiSize);
    size_t uiMessages = 0;
    size_t uiCut = 0;
    for (int iRound = 0; iRound < 1000000; ++iRound)
    {
        const int iResult = kSocket.Receive(s_aucMessage);
        if (iResult < 0)
            break;
        FUZZ_CHECK(iResult <= NetSocket::kBufferSize);
        uiCut += size_t(iResult);
        FUZZ_CHECK(uiCut <= uiSize);
        if (iResult > 0)
        {
            FUZZ_CHECK(uiMessages < kExpected.size());
            const std::vector<uint8_t>& kFrame = kExpected[uiMessages++];
            FUZZ_CHECK(kFrame.size() == size_t(iResult));
            FUZZ_CHECK(std::equal(kFrame.begin(), kFrame.end(), s_aucMessage));
        }
    }
    FUZZ_CHECK(!kSocket.IsOpen());
    FUZZ_CHECK(uiMessages == kExpected.size());
    return 0;
}
