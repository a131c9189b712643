#pragma once
// The game's session: a NetSession that answers the server's department-2 messages itself
// (heartbeat request, server time, and command 25) and keeps the heartbeat running once the
// server's seed arrived. All seven sessions of the client are of this class, named "LogIn",
// "WorldMgr" or "Zone0".."Zone4".
#include <cstdint>

#include "client/app/net/NetSession.h"

class PgNetSession : public NetSession
{
public:
    static constexpr int kNameSize = 35;
    static constexpr float kHeartbeatIntervalSeconds = 10.0f;
    static constexpr uint16_t kOpcodeHeartbeat = 0x0805;  // department 2, command 5
    static constexpr uint16_t kOpcodePing = 0x080D;       // department 2, command 13

    // Seed time -1, heartbeat off, no name.
    PgNetSession();
    ~PgNetSession() override;

    // NetSession::ConnectStored, then the heartbeat is off until the next seed.
    bool ConnectStored() override;
    // Seed time = frame time, heartbeat on, then the seed goes to the transport.
    void SetScrambleSeed(int iSeed) override;
    // Department 2 only. Command 4 (heartbeat request): answered with a heartbeat (and two
    // flushes) when the heartbeat is on; handled either way. Command 14 (server time, at least
    // three payload bytes: hours, minutes, seconds): stored in LoginServerInfo with the frame
    // time; a shorter payload is dropped (logged). Command 25: handled without action.
    bool OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;

    virtual void SetHeartbeatEnabled(bool bEnabled);
    // Copies at most 34 characters of the name.
    virtual void SetName(const char* pcName);
    // True when the frame time minus the seed time is at least 10 seconds.
    virtual bool HeartbeatDue() const;

    // Ends a ping message (no payload); not flushed.
    void SendPing();
    // When the heartbeat is on: ends a heartbeat message (no payload), seed time = frame time,
    // and flushes.
    void SendHeartbeat();

    bool IsHeartbeatEnabled() const { return m_bHeartbeatEnabled; }
    float GetSeedTime() const { return m_fSeedTime; }
    const char* GetName() const { return m_acName; }

private:
    // Appends the opcode and ends the packet without payload.
    bool EndEmptyMessage(uint16_t usOpcode);

    float m_fSeedTime = -1.0f;
    bool m_bHeartbeatEnabled = false;
    char m_acName[kNameSize] = {};
};
