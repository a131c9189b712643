// The network receive path: the input arrives from a peer over a loopback connection, which then
// closes; the socket cuts messages until it reports the end. Every message fits the buffer, and
// the cut bodies never hold more than the peer sent.
#include "client/app/net/NetSocket.h"
#include "fuzz/FuzzSupport.h"
#include "platform/net/SocketApi.h"

#include <cstdint>
#include <vector>

namespace
{
net::Socket g_hListen = net::kInvalidSocket;
int g_iPort = 0;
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
    size_t uiCut = 0;
    for (int iRound = 0; iRound < 1000000; ++iRound)
    {
        const int iResult = kSocket.Receive(s_aucMessage);
        if (iResult < 0)
            break;
        FUZZ_CHECK(iResult <= NetSocket::kBufferSize);
        uiCut += size_t(iResult);
        FUZZ_CHECK(uiCut <= uiSize);
    }
    FUZZ_CHECK(!kSocket.IsOpen());
    return 0;
}
