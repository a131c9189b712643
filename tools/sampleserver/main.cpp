// The sample server: plays the game's servers on loopback ports for ./run.sh and the end-to-end
// tests, from a scenario file the sample data set holds. Today it plays the login server.
//
// Usage: sampleserver <scenario> [--login-port N] [--answers LIST] [--ready-file PATH]
//   --login-port  overrides the scenario's port (0: any free port)
//   --answers     overrides the scenario's login answers ("drop,accept", "refuse 68", ...)
//   --ready-file  written once the server listens: "login_port N"
// Logs every message it receives and sends to stdout, and every mismatch with the layouts the
// client must send as a line starting "MISMATCH". Runs until it is stopped (terminate signal).
#include "platform/net/SocketApi.h"
#include "platform/os/File.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/SampleScenario.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <list>
#include <memory>
#include <string>

namespace
{
struct Connection
{
    net::Socket hSocket = net::kInvalidSocket;
    std::unique_ptr<LoginConnection> spLogin;
    std::vector<uint8_t> kPending;
    bool bPeerClosed = false;
};

void Log(const std::string& kLine)
{
    std::cout << kLine << std::endl;
}

net::Socket Listen(int iPort, int& riBoundPort)
{
    const net::Socket hListen = net::socket(net::kAfInet, net::kSockStream, 0);
    if (hListen == net::kInvalidSocket)
        return hListen;
    const int iOn = 1;
    net::setsockopt(hListen, net::kSolSocket, net::kSoReuseAddr, reinterpret_cast<const char*>(&iOn), sizeof(iOn));
    net::SockAddrIn kAddress;
    kAddress.sin_addr[0] = 127;
    kAddress.sin_addr[3] = 1;
    kAddress.sin_port = net::HostToNetworkShort(static_cast<uint16_t>(iPort));
    if (net::bind(hListen, &kAddress, sizeof(kAddress)) != 0 || net::listen(hListen, 8) != 0)
    {
        net::closesocket(hListen);
        return net::kInvalidSocket;
    }
    int iLength = sizeof(kAddress);
    net::getsockname(hListen, &kAddress, &iLength);
    riBoundPort = net::NetworkToHostShort(kAddress.sin_port);
    return hListen;
}

// Sends what is pending without waiting; false on a socket error.
bool SendPending(Connection& rkConnection)
{
    while (!rkConnection.kPending.empty())
    {
        const int iSent = net::send(rkConnection.hSocket, reinterpret_cast<const char*>(rkConnection.kPending.data()),
                                    static_cast<int>(rkConnection.kPending.size()), 0);
        if (iSent == net::kSocketError)
            return net::WSAGetLastError() == net::kWsaEWouldBlock;
        rkConnection.kPending.erase(rkConnection.kPending.begin(), rkConnection.kPending.begin() + iSent);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0)
    {
        std::cerr << "usage: sampleserver <scenario> [--login-port N] [--answers LIST] [--ready-file PATH]\n";
        return argc < 2 ? 2 : 0;
    }
    SampleScenario kScenario;
    std::string kError;
    if (!LoadScenario(argv[1], kScenario, kError))
    {
        std::cerr << "sampleserver: " << argv[1] << ": " << kError << "\n";
        return 1;
    }
    std::string kReadyFile;
    for (int i = 2; i < argc; ++i)
    {
        const std::string kArg = argv[i];
        const bool bValue = i + 1 < argc;
        if (kArg == "--login-port" && bValue)
            kScenario.iLoginPort = std::atoi(argv[++i]);
        else if (kArg == "--answers" && bValue)
        {
            if (!ParseAnswers(argv[++i], kScenario.kLoginAnswers, kError))
            {
                std::cerr << "sampleserver: --answers: " << kError << "\n";
                return 2;
            }
        }
        else if (kArg == "--ready-file" && bValue)
            kReadyFile = argv[++i];
        else
        {
            std::cerr << "sampleserver: unknown argument " << kArg << "\n";
            return 2;
        }
    }

    net::WsaData kData;
    if (net::WSAStartup(net::MakeWord(1, 1), &kData) != 0)
        return 1;
    int iLoginPort = 0;
    const net::Socket hLogin = Listen(kScenario.iLoginPort, iLoginPort);
    if (hLogin == net::kInvalidSocket)
    {
        std::cerr << "sampleserver: cannot listen on 127.0.0.1:" << kScenario.iLoginPort << "\n";
        return 1;
    }
    Log("login server listening on 127.0.0.1:" + std::to_string(iLoginPort));
    if (!kReadyFile.empty())
    {
        const std::string kReady = "login_port " + std::to_string(iLoginPort) + "\n";
        os::WriteWholeFile(kReadyFile.c_str(), kReady.data(), kReady.size());
    }

    std::list<Connection> kConnections;
    size_t uiHandshakes = 0;
    int iConnectionCount = 0;
    for (;;)
    {
        net::FdSet kRead;
        net::FdZero(&kRead);
        net::FdAdd(hLogin, &kRead);
        for (const Connection& kConnection : kConnections)
            net::FdAdd(kConnection.hSocket, &kRead);
        net::TimeVal kWait{0, 50000};
        if (net::select(0, &kRead, nullptr, nullptr, &kWait) < 0)
            continue;
        if (net::FdIsSet(hLogin, &kRead))
        {
            const net::Socket hAccepted = net::accept(hLogin, nullptr, nullptr);
            if (hAccepted != net::kInvalidSocket)
            {
                uint32_t uiNonBlocking = 1;
                net::ioctlsocket(hAccepted, net::kFionbio, &uiNonBlocking);
                Connection& kConnection = kConnections.emplace_back();
                kConnection.hSocket = hAccepted;
                kConnection.spLogin = std::make_unique<LoginConnection>(kScenario, ++iConnectionCount, uiHandshakes, &Log);
                Log("login#" + std::to_string(iConnectionCount) + " connected");
            }
        }
        for (Connection& kConnection : kConnections)
        {
            if (net::FdIsSet(kConnection.hSocket, &kRead))
            {
                char acBuffer[65536];
                const int iRead = net::recv(kConnection.hSocket, acBuffer, sizeof(acBuffer), 0);
                if (iRead > 0)
                    kConnection.spLogin->Receive(reinterpret_cast<const uint8_t*>(acBuffer), static_cast<size_t>(iRead));
                else if (iRead == 0 || net::WSAGetLastError() != net::kWsaEWouldBlock)
                    kConnection.bPeerClosed = true;
            }
            const std::vector<uint8_t> kOut = kConnection.spLogin->TakeOutgoing();
            kConnection.kPending.insert(kConnection.kPending.end(), kOut.begin(), kOut.end());
            if (!SendPending(kConnection))
                kConnection.bPeerClosed = true;
        }
        for (auto it = kConnections.begin(); it != kConnections.end();)
        {
            const bool bServerClose = it->spLogin->WantsClose() && it->kPending.empty();
            if (!it->bPeerClosed && !bServerClose)
            {
                ++it;
                continue;
            }
            Log(std::string("login connection closed by the ") + (it->bPeerClosed ? "client" : "server"));
            net::closesocket(it->hSocket);
            it = kConnections.erase(it);
        }
    }
}
