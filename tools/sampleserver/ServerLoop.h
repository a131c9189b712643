#pragma once
// The sample server's four listeners (login server, world manager, two zone servers) on 127.0.0.1 and
// their connections, driven one round at a time: accept, receive and hand the bytes to the
// connection, advance its clock, send what it answered without waiting, close what either side
// closed. The program runs rounds forever; tests run one round per client frame.
//
// The scenario is shared with the connections and must outlive the loop; Listen writes the bound
// ports into it (a port of 0 takes any free one), so the answers that name a port name the bound
// one. Not thread-safe.
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleScenario.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class SampleServerLoop
{
public:
    SampleServerLoop(SampleScenario& rkScenario, ServerLog kLog);
    ~SampleServerLoop();
    SampleServerLoop(const SampleServerLoop&) = delete;
    SampleServerLoop& operator=(const SampleServerLoop&) = delete;

    // Listens on the scenario's four ports; false with the reason. A port that is taken is named
    // with the setting that chooses it: the login port by the scenario file's "login_port" line
    // (kScenarioFile names the file) or --login-port, the others by their command-line options.
    bool Listen(std::string& rkError, const std::string& kScenarioFile = {});
    // "login_port N\nworld_port N\nzone_port N\nzoneb_port N\n" of the bound ports.
    std::string ReadyText() const;
    // One round: waits at most iWaitMs for a socket to become readable, then serves every
    // connection; dNow is the server's clock in seconds.
    void Poll(int iWaitMs, double dNow);
    // Mismatches over every connection so far (closed ones included).
    int GetMismatchCount() const;
    size_t GetConnectionCount() const { return m_kConnections.size(); }
    const SampleRoadState& GetRoad() const { return m_kRoad; }

private:
    struct Connection;
    void Accept(int iServer);
    void Log(const std::string& kLine) const;

    SampleScenario& m_rkScenario;
    ServerLog m_kLog;
    SampleRoadState m_kRoad;
    uintptr_t m_ahListen[4];
    int m_aiConnectionCount[4] = {};
    size_t m_uiHandshakes = 0;
    int m_iClosedMismatches = 0;
    bool m_bStarted = false;
    std::list<std::unique_ptr<Connection>> m_kConnections;
};
