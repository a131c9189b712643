/*
 * Runs four loopback listeners and their accepted connections without a thread per client. Listen
 * opens the ports; each Poll round then accepts, reads, ticks and sends for the connections, and
 * removes the finished ones last. Received bytes go to a connection's peer object, and what that
 * object answers is queued per connection until the socket takes it. The peers share the scenario,
 * and the world and zone ones also share the road state.
 */
#include "tools/sampleserver/ServerLoop.h"

#include "platform/net/SocketApi.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/ZoneConnection.h"

namespace
{
// These values index the tables below, the port list in Listen, and m_ahListen and
// m_aiConnectionCount, which the header declares with 4 elements. A new server has to be added to
// all of them in the same order.
enum Server
{
    kLoginServer,
    kWorldServer,
    kZoneServer,
    kZoneBServer,
    kServerCount,
};
constexpr const char* kServerNames[kServerCount] = {"login", "world", "zone", "zoneb"};
constexpr const char* kServerTitles[kServerCount] = {"login server", "world manager", "zone server",
                                                     "second zone server"};

constexpr const char* kPortOptions[kServerCount] = {"--login-port", "--world-port", "--zone-port", "--zoneb-port"};

// For port 0 the system picks the port, so the number is read back with getsockname. riBoundPort
// is written only on success.
net::Socket ListenOn(int iPort, int& riBoundPort, bool& rbTaken)
{
    rbTaken = false;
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
        // Read before closesocket, because a further socket call may replace the last error.
        rbTaken = net::WSAGetLastError() == net::kWsaEAddrInUse;
        net::closesocket(hListen);
        return net::kInvalidSocket;
    }
    int iLength = sizeof(kAddress);
    net::getsockname(hListen, &kAddress, &iLength);
    riBoundPort = net::NetworkToHostShort(kAddress.sin_port);
    return hListen;
}
} // namespace

// kPending holds bytes the socket has not taken yet. bPeerClosed marks the connection for removal
// at the end of the round, and is set after a socket error too.
struct SampleServerLoop::Connection
{
    net::Socket hSocket = net::kInvalidSocket;
    std::string kName;
    std::unique_ptr<ServerConnection> spPeer;
    std::vector<uint8_t> kPending;
    bool bPeerClosed = false;

    // Sends what is pending without waiting; false on a socket error.
    bool SendPending()
    {
        while (!kPending.empty())
        {
            const int iSent = net::send(hSocket, reinterpret_cast<const char*>(kPending.data()),
                                        static_cast<int>(kPending.size()), 0);
            // A full send buffer is no failure: the rest stays in kPending for a later round. A
            // send may also take only a part, say 400 of 1000 bytes; those are cut from the front
            // and the loop offers the other 600.
            if (iSent == net::kSocketError)
                return net::WSAGetLastError() == net::kWsaEWouldBlock;
            kPending.erase(kPending.begin(), kPending.begin() + iSent);
        }
        return true;
    }
};

SampleServerLoop::SampleServerLoop(SampleScenario& rkScenario, ServerLog kLog)
    : m_rkScenario(rkScenario), m_kLog(std::move(kLog)), m_kRoad(rkScenario)
{
    // Listen stops at its first failure, so slots it never reached must hold the invalid value for
    // Poll and the destructor to skip them.
    for (uintptr_t& rhListen : m_ahListen)
        rhListen = net::kInvalidSocket;
    net::WsaData kData;
    m_bStarted = net::WSAStartup(net::MakeWord(1, 1), &kData) == 0;
}

SampleServerLoop::~SampleServerLoop()
{
    for (const auto& spConnection : m_kConnections)
        net::closesocket(spConnection->hSocket);
    m_kConnections.clear();
    for (uintptr_t hListen : m_ahListen)
        if (hListen != net::kInvalidSocket)
            net::closesocket(hListen);
    // Comes after the closesocket calls, which need Winsock still started, and only pairs with a
    // WSAStartup that succeeded.
    if (m_bStarted)
        net::WSACleanup();
}

void SampleServerLoop::Log(const std::string& kLine) const
{
    if (m_kLog)
        m_kLog(kLine);
}

bool SampleServerLoop::Listen(std::string& rkError, const std::string& kScenarioFile)
{
    // Pointers, so that the bound port lands in the scenario itself, where ReadyText reads it.
    // After a failure the listeners already opened stay open until the destructor.
    int* apiPorts[kServerCount] = {&m_rkScenario.iLoginPort, &m_rkScenario.iWorldManagerPort, &m_rkScenario.iZonePort,
                                   &m_rkScenario.iZoneBPort};
    for (int i = 0; i < kServerCount; ++i)
    {
        int iBound = 0;
        bool bTaken = false;
        m_ahListen[i] = ListenOn(*apiPorts[i], iBound, bTaken);
        if (m_ahListen[i] == net::kInvalidSocket)
        {
            rkError = "cannot listen on 127.0.0.1:" + std::to_string(*apiPorts[i]) + " for the " + kServerTitles[i];
            if (bTaken)
            {
                rkError += ": the port is taken by another program; choose another ";
                if (i == kLoginServer)
                    rkError += "with the \"login_port\" setting of the scenario file" +
                               (kScenarioFile.empty() ? std::string() : " " + kScenarioFile) + " or ";
                rkError += std::string("with ") + kPortOptions[i] + " (0: any free port)";
            }
            return false;
        }
        *apiPorts[i] = iBound;
        Log(std::string(kServerTitles[i]) + " listening on 127.0.0.1:" + std::to_string(iBound));
    }
    return true;
}

std::string SampleServerLoop::ReadyText() const
{
    return "login_port " + std::to_string(m_rkScenario.iLoginPort) + "\nworld_port " +
           std::to_string(m_rkScenario.iWorldManagerPort) + "\nzone_port " + std::to_string(m_rkScenario.iZonePort) +
           "\nzoneb_port " + std::to_string(m_rkScenario.iZoneBPort) + "\n";
}

int SampleServerLoop::GetMismatchCount() const
{
    // Poll moves a connection's count into this total as it removes the connection, so none is
    // lost or counted twice.
    int iCount = m_iClosedMismatches;
    for (const auto& spConnection : m_kConnections)
        iCount += spConnection->spPeer->GetMismatchCount();
    return iCount;
}

void SampleServerLoop::Accept(int iServer)
{
    const net::Socket hAccepted = net::accept(m_ahListen[iServer], nullptr, nullptr);
    if (hAccepted == net::kInvalidSocket)
        return;
    // Without this, a client that reads slowly would block send and stall the other connections.
    uint32_t uiNonBlocking = 1;
    net::ioctlsocket(hAccepted, net::kFionbio, &uiNonBlocking);
    auto spConnection = std::make_unique<Connection>();
    spConnection->hSocket = hAccepted;
    // Numbers start at 1 for each server: the second client of the zone server is "zone#2".
    const int iNumber = ++m_aiConnectionCount[iServer];
    spConnection->kName = std::string(kServerNames[iServer]) + "#" + std::to_string(iNumber);
    ServerLog kLog = m_kLog;
    if (iServer == kLoginServer)
        spConnection->spPeer = std::make_unique<LoginConnection>(m_rkScenario, iNumber, m_uiHandshakes, kLog);
    else if (iServer == kWorldServer)
        spConnection->spPeer = std::make_unique<WorldConnection>(m_rkScenario, m_kRoad, iNumber, kLog);
    else
        spConnection->spPeer =
            std::make_unique<ZoneConnection>(m_rkScenario, m_kRoad, iNumber, kLog, iServer == kZoneBServer);
    Log(spConnection->kName + " connected");
    m_kConnections.push_back(std::move(spConnection));
}

void SampleServerLoop::Poll(int iWaitMs, double dNow)
{
    net::FdSet kRead;
    net::FdZero(&kRead);
    for (uintptr_t hListen : m_ahListen)
        if (hListen != net::kInvalidSocket)
            net::FdAdd(hListen, &kRead);
    for (const auto& spConnection : m_kConnections)
        net::FdAdd(spConnection->hSocket, &kRead);
    // Split into seconds and microseconds: 1500 ms gives 1 and 500000.
    net::TimeVal kWait{iWaitMs / 1000, (iWaitMs % 1000) * 1000};
    // The set cannot be relied on after a failed select. Emptying it skips accepts and reads for
    // this round, while ticks and sends go on.
    if (net::select(0, &kRead, nullptr, nullptr, &kWait) < 0)
        net::FdZero(&kRead);
    // Accepting first lets a new connection tick and send in this same round; its first read waits
    // for the next one, as it was not in the set.
    for (int i = 0; i < kServerCount; ++i)
        if (m_ahListen[i] != net::kInvalidSocket && net::FdIsSet(m_ahListen[i], &kRead))
            Accept(i);
    for (const auto& spConnection : m_kConnections)
    {
        Connection& rkConnection = *spConnection;
        if (net::FdIsSet(rkConnection.hSocket, &kRead))
        {
            char acBuffer[65536];
            // One read a round; bytes left in the socket make it readable again next time. A
            // result of 0 means the client ended its side.
            const int iRead = net::recv(rkConnection.hSocket, acBuffer, sizeof(acBuffer), 0);
            if (iRead > 0)
                rkConnection.spPeer->Receive(reinterpret_cast<const uint8_t*>(acBuffer), static_cast<size_t>(iRead));
            else if (iRead == 0 || net::WSAGetLastError() != net::kWsaEWouldBlock)
                rkConnection.bPeerClosed = true;
        }
        // Runs with or without input, and after Receive, so output from both leaves in this round.
        rkConnection.spPeer->Tick(dNow);
        const std::vector<uint8_t> kOut = rkConnection.spPeer->TakeOutgoing();
        // Appended behind unsent bytes to keep the stream in order.
        rkConnection.kPending.insert(rkConnection.kPending.end(), kOut.begin(), kOut.end());
        if (!rkConnection.SendPending())
            rkConnection.bPeerClosed = true;
    }
    for (auto it = m_kConnections.begin(); it != m_kConnections.end();)
    {
        Connection& rkConnection = **it;
        // A close the server wants waits until the last answer is handed to the socket; a client
        // close or socket error drops unsent bytes.
        const bool bServerClose = rkConnection.spPeer->WantsClose() && rkConnection.kPending.empty();
        if (!rkConnection.bPeerClosed && !bServerClose)
        {
            ++it;
            continue;
        }
        Log(rkConnection.kName.substr(0, rkConnection.kName.find('#')) + " connection closed by the " +
            (rkConnection.bPeerClosed ? "client" : "server") + " (" + rkConnection.kName + ")");
        m_iClosedMismatches += rkConnection.spPeer->GetMismatchCount();
        net::closesocket(rkConnection.hSocket);
        it = m_kConnections.erase(it);
    }
}
