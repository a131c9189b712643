// The sample server: plays the game's servers on loopback ports for ./run.sh and the end-to-end
// tests, from a scenario file the sample data set holds: the login server, the world manager
// (its port is the one the world choice answer names) and one zone server.
//
// Usage: sampleserver <scenario> [--login-port N] [--world-port N] [--zone-port N] [--answers LIST]
//                     [--cue CUE]... [--ready-file PATH]
//   --login-port  overrides the scenario's ports (0: any free port; the answers that name a port
//   --world-port  carry the one bound)
//   --zone-port
//   --answers     overrides the scenario's login answers ("drop,accept", "refuse 68", ...)
//   --cue         adds a cue after the game's entry ("4 close", "1.5 system_message 4052")
//   --ready-file  written once the server listens: "login_port N", "world_port N", "zone_port N"
// Logs every message it receives and sends to stdout, and every mismatch with the layouts the
// client must send as a line starting "MISMATCH". Runs until it is stopped (terminate signal).
#include "platform/net/SocketApi.h"
#include "platform/os/File.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/ZoneConnection.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <chrono>
#include <list>
#include <memory>
#include <string>

namespace
{
struct Connection
{
    net::Socket hSocket = net::kInvalidSocket;
    std::string kName;
    std::unique_ptr<ServerConnection> spPeer;
    std::vector<uint8_t> kPending;
    bool bPeerClosed = false;
};

enum Server
{
    kLoginServer,
    kWorldServer,
    kZoneServer,
    kServerCount,
};
constexpr const char* kServerNames[kServerCount] = {"login", "world", "zone"};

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
        else if (kArg == "--world-port" && bValue)
            kScenario.iWorldManagerPort = std::atoi(argv[++i]);
        else if (kArg == "--zone-port" && bValue)
            kScenario.iZonePort = std::atoi(argv[++i]);
        else if (kArg == "--cue" && bValue)
        {
            ScenarioCue kCue;
            std::string kText = argv[++i];
            std::vector<std::string> kWords;
            for (size_t uiStart = 0; uiStart <= kText.size();)
            {
                const size_t uiEnd = std::min(kText.find(' ', uiStart), kText.size());
                if (uiEnd > uiStart)
                    kWords.push_back(kText.substr(uiStart, uiEnd - uiStart));
                uiStart = uiEnd + 1;
            }
            if (!ParseCue(kWords, kCue, kError))
            {
                std::cerr << "sampleserver: --cue: " << kError << "\n";
                return 2;
            }
            kScenario.kCues.push_back(kCue);
        }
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
    int* apiPorts[kServerCount] = {&kScenario.iLoginPort, &kScenario.iWorldManagerPort, &kScenario.iZonePort};
    net::Socket ahListen[kServerCount] = {};
    std::string kReady;
    for (int i = 0; i < kServerCount; ++i)
    {
        int iBound = 0;
        ahListen[i] = Listen(*apiPorts[i], iBound);
        if (ahListen[i] == net::kInvalidSocket)
        {
            std::cerr << "sampleserver: cannot listen on 127.0.0.1:" << *apiPorts[i] << "\n";
            return 1;
        }
        // The answers that name a port (the world choice, the zone address) name the bound one.
        *apiPorts[i] = iBound;
        Log(std::string(i == kLoginServer ? "login server" : i == kWorldServer ? "world manager" : "zone server") +
            " listening on 127.0.0.1:" + std::to_string(iBound));
        kReady += std::string(kServerNames[i]) + "_port " + std::to_string(iBound) + "\n";
    }
    if (!kReadyFile.empty())
        os::WriteWholeFile(kReadyFile.c_str(), kReady.data(), kReady.size());

    std::list<Connection> kConnections;
    size_t uiHandshakes = 0;
    int aiConnectionCount[kServerCount] = {};
    SampleRoadState kRoad(kScenario);
    const auto kStart = std::chrono::steady_clock::now();
    for (;;)
    {
        net::FdSet kRead;
        net::FdZero(&kRead);
        for (net::Socket hListen : ahListen)
            net::FdAdd(hListen, &kRead);
        for (const Connection& kConnection : kConnections)
            net::FdAdd(kConnection.hSocket, &kRead);
        net::TimeVal kWait{0, 50000};
        if (net::select(0, &kRead, nullptr, nullptr, &kWait) < 0)
            continue;
        for (int i = 0; i < kServerCount; ++i)
        {
            if (!net::FdIsSet(ahListen[i], &kRead))
                continue;
            const net::Socket hAccepted = net::accept(ahListen[i], nullptr, nullptr);
            if (hAccepted == net::kInvalidSocket)
                continue;
            uint32_t uiNonBlocking = 1;
            net::ioctlsocket(hAccepted, net::kFionbio, &uiNonBlocking);
            Connection& kConnection = kConnections.emplace_back();
            kConnection.hSocket = hAccepted;
            const int iNumber = ++aiConnectionCount[i];
            kConnection.kName = std::string(kServerNames[i]) + "#" + std::to_string(iNumber);
            if (i == kLoginServer)
                kConnection.spPeer = std::make_unique<LoginConnection>(kScenario, iNumber, uiHandshakes, &Log);
            else if (i == kWorldServer)
                kConnection.spPeer = std::make_unique<WorldConnection>(kScenario, kRoad, iNumber, &Log);
            else
                kConnection.spPeer = std::make_unique<ZoneConnection>(kScenario, kRoad, iNumber, &Log);
            Log(kConnection.kName + " connected");
        }
        const double dNow = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
        for (Connection& kConnection : kConnections)
        {
            if (net::FdIsSet(kConnection.hSocket, &kRead))
            {
                char acBuffer[65536];
                const int iRead = net::recv(kConnection.hSocket, acBuffer, sizeof(acBuffer), 0);
                if (iRead > 0)
                    kConnection.spPeer->Receive(reinterpret_cast<const uint8_t*>(acBuffer), static_cast<size_t>(iRead));
                else if (iRead == 0 || net::WSAGetLastError() != net::kWsaEWouldBlock)
                    kConnection.bPeerClosed = true;
            }
            kConnection.spPeer->Tick(dNow);
            const std::vector<uint8_t> kOut = kConnection.spPeer->TakeOutgoing();
            kConnection.kPending.insert(kConnection.kPending.end(), kOut.begin(), kOut.end());
            if (!SendPending(kConnection))
                kConnection.bPeerClosed = true;
        }
        for (auto it = kConnections.begin(); it != kConnections.end();)
        {
            const bool bServerClose = it->spPeer->WantsClose() && it->kPending.empty();
            if (!it->bPeerClosed && !bServerClose)
            {
                ++it;
                continue;
            }
            Log(it->kName.substr(0, it->kName.find('#')) + " connection closed by the " +
                (it->bPeerClosed ? "client" : "server") + " (" + it->kName + ")");
            net::closesocket(it->hSocket);
            it = kConnections.erase(it);
        }
    }
}
