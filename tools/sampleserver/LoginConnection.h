#pragma once
// One client connection to the sample login server: sends the seed when it opens, then checks
// each message the client sends against the login road's layouts (version 3/1, token 3/32,
// build text 3/4, world choice 3/11, world status 3/27, heartbeat 2/5, log-out 3/24) and answers
// from the scenario. Every received message is logged ("login#N <- 3/1 ..."), every answer too
// ("login#N -> 3/10 ..."), and every mismatch as a line starting "MISMATCH". Not thread-safe.
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/ServerWire.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LoginConnection final : public ServerConnection
{
public:
    // iNumber names the connection in the log; ruiHandshakes counts completed handshakes over
    // all connections (it picks the scenario's answer).
    LoginConnection(const SampleScenario& kScenario, int iNumber, size_t& ruiHandshakes, ServerLog kLog);

    // The seed message (queued on construction); then bytes received from the client.
    void Receive(const uint8_t* pucBytes, size_t uiCount) override;
    // Bytes to send (taken: the buffer is emptied).
    std::vector<uint8_t> TakeOutgoing() override;
    // True once the server decided to close the connection (after sending what is queued).
    bool WantsClose() const override { return m_bClose; }
    int GetMismatchCount() const override { return m_iMismatches; }

private:
    void OnMessage(const std::vector<uint8_t>& kBody);
    void Answer(uint16_t usOpcode, const std::vector<uint8_t>& kPayload, const std::string& kWhat);
    void Mismatch(const std::string& kWhat);
    void Log(const std::string& kLine);
    void AnswerHandshake();
    std::vector<uint8_t> WorldList() const;

    enum Stage
    {
        kWaitVersion,
        kWaitToken,
        kWaitBuildText,
        kLoggedIn,
    };
    const SampleScenario& m_kScenario;
    int m_iNumber;
    size_t& m_ruiHandshakes;
    ServerLog m_kLog;
    ClientStream m_kStream;
    std::vector<uint8_t> m_kOutgoing;
    Stage m_eStage = kWaitVersion;
    bool m_bClose = false;
    int m_iMismatches = 0;
};
