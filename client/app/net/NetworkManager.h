#pragma once
// The client's network sessions: slots 0..4 are the zone sessions used in turn ("Zone0".."Zone4"),
// slot 5 the login session ("LogIn"), slot 6 the world-manager session ("WorldMgr"). The current
// session is the zone slot at the current zone index. Offers the send of one request on the
// current or the world-manager session, the world-manager heartbeat and the orderly log-out.
//
// Between the steps of a map load, when no state polls, the pump keeps the current connection
// receiving: the session answers its own messages (heartbeat, server time) at once, and the
// messages it leaves for the game state are held, in arrival order, until the state that polls
// that session takes them (DeliverPumpedMessages) before its own poll; so nothing reaches a state
// while the world is half loaded, and nothing is lost.
//
// One global object (Instance). Sessions exist from Init to Release (start-up to shut-down);
// a null slot makes every operation skip it. Reset releases the sessions and sets the zone
// index back to 0 (tests). Main thread only; the log-out steps wait one second.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/object/NiRefPtr.h"

class NetSession;
class PgFrameWork;
class PgNetSession;
class PumpedMessageHold;

class NetworkManager
{
public:
    static constexpr int kZoneSlotCount = 5;
    static constexpr int kLoginSlot = 5;
    static constexpr int kWorldSlot = 6;
    static constexpr int kSlotCount = 7;
    static constexpr uint16_t kOpcodeLogout = 0x0C18;  // department 3, command 24
    static constexpr uint32_t kLogoutWaitMs = 1000;

    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    static NetworkManager& Instance();

    // Creates and names the seven sessions (slots 5, 6, then 0..4); true.
    bool Init();
    // Releases the seven sessions (slots 5, 6, then 0..4) and empties the slots.
    void Release();
    // Release and zone index 0.
    void Reset();

    // SetTime on the login, the world-manager and the current session (once per frame).
    void SetTime(float fFrameTime);
    // On the current session, when there is one: the opcode, then the payload, as one message
    // (queued, not flushed: the active state's update flushes).
    void Send(int iDepartment, int iCommand, const void* pPayload, int iLength);
    // The same on the world-manager session.
    void SendToWorld(int iDepartment, int iCommand, const void* pPayload, int iLength);
    // When the world-manager session's heartbeat is due, sends it (keeps that connection alive
    // between loading stages).
    void WorldHeartbeat();
    // Advances the current zone index (4 wraps to 0), stores the address and port in that
    // session and answers it (null when the slot is empty).
    PgNetSession* NextZoneSession(const char* pcAddress, int iPort);
    // Disconnect on the login, the world-manager and the current session.
    void DisconnectAll();
    // Log-out message with byte 1 on the world-manager and the current session (each flushed),
    // a one-second wait, then Disconnect of the login and the current session; the world-manager
    // connection stays open.
    void LeaveWorld();
    // Log-out message with byte 0 on the login, the world-manager and the current session (each
    // flushed), the one-second wait, then Disconnect of all three.
    void CloseAllSessions();

    // When the current session exists and is connected: one poll of it as a state's update does
    // (up to NetSession::kPollCount messages, while receiving is enabled); the session handles its
    // own messages at once, every other message is held for the state (see the top). Nothing
    // otherwise.
    void PumpCurrentSession();
    // Hands the held messages that came from pkFrom to pkTo's OnPacket, oldest first (each with a
    // reader over its own payload), and forgets them; held messages of any other session are
    // stale (that connection is no longer the state's) and are dropped. Messages held while it
    // runs are delivered in the same call, after the earlier ones. Answers the number delivered.
    int DeliverPumpedMessages(const NetSession* pkFrom, PgFrameWork* pkTo);
    // Forgets every held message (a state that leaves, or enters anew).
    void DropPumpedMessages();
    size_t GetPumpedMessageCount() const;

    PgNetSession* GetSession(int iSlot) const;
    PgNetSession* GetCurrentSession() const;
    PgNetSession* GetLoginSession() const { return GetSession(kLoginSlot); }
    PgNetSession* GetWorldSession() const { return GetSession(kWorldSlot); }
    int GetCurrentZoneIndex() const { return m_iCurrentZone; }

private:
    static void SendOn(PgNetSession* pkSession, int iDepartment, int iCommand, const void* pPayload, int iLength);
    static void SendLogout(PgNetSession* pkSession, uint8_t ucByte);
    static void WaitLogoutSecond();

    int32_t m_iCurrentZone = 0;
    NiRefPtr<PgNetSession> m_apkSessions[kSlotCount];
    std::unique_ptr<PumpedMessageHold> m_pkPumped;
};
