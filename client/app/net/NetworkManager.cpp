/*
 * Keeps one session per server connection in fixed slots and routes traffic by role: login, world,
 * or the zone slot that the current-zone index selects. Init fills the slots; before that and
 * after Release the getters answer null, which the senders here tolerate. A send only queues bytes
 * in the session's transport, so they leave at a later flush. Leaving sends logout messages,
 * waits, then disconnects.
 */
#include "client/app/net/NetworkManager.h"

#include "client/app/net/PgNetSession.h"
#include "client/app/net/PumpedMessageHold.h"
#include "engine/core/system/NiBoundedText.h"
#include "platform/os/OsServices.h"

namespace
{
// Slot order of creation and release.
constexpr int kNetworkSlotOrder[NetworkManager::kSlotCount] = {5, 6, 0, 1, 2, 3, 4};
}

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() = default;

NetworkManager& NetworkManager::Instance()
{
    static NetworkManager s_kInstance;
    return s_kInstance;
}

bool NetworkManager::Init()
{
    for (int iSlot : kNetworkSlotOrder)
    {
        PgNetSession* pkSession = new PgNetSession;
        // The slot holds a counted reference, so clearing it in Release deletes the session unless
        // something else still refers to it.
        m_apkSessions[iSlot] = pkSession;
        if (iSlot == kLoginSlot)
        {
            pkSession->SetName("LogIn");
        }
        else if (iSlot == kWorldSlot)
        {
            pkSession->SetName("WorldMgr");
        }
        else
        {
            char acName[PgNetSession::kNameSize];
            FormatBounded(acName, sizeof(acName), "Zone%d", iSlot);
            pkSession->SetName(acName);
        }
    }
    return true;
}

void NetworkManager::Release()
{
    // Held messages name their session: they go with it.
    DropPumpedMessages();
    for (int iSlot : kNetworkSlotOrder)
        m_apkSessions[iSlot] = nullptr;
}

void NetworkManager::Reset()
{
    Release();
    // Release leaves the zone index alone; a fresh start must begin at zone slot 0.
    m_iCurrentZone = 0;
}

PgNetSession* NetworkManager::GetSession(int iSlot) const
{
    if (iSlot < 0 || iSlot >= kSlotCount)
        return nullptr;
    return m_apkSessions[iSlot].get();
}

PgNetSession* NetworkManager::GetCurrentSession() const
{
    return GetSession(m_iCurrentZone);
}

void NetworkManager::SetTime(float fFrameTime)
{
    // Zone sessions other than the current one get no time.
    PgNetSession* apkSessions[3] = {GetLoginSession(), GetWorldSession(), GetCurrentSession()};
    for (PgNetSession* pkSession : apkSessions)
    {
        if (pkSession)
            pkSession->SetTime(fFrameTime);
    }
}

void NetworkManager::SendOn(PgNetSession* pkSession, int iDepartment, int iCommand, const void* pPayload, int iLength)
{
    if (!pkSession)
        return;
    // Department 2, command 5 gives opcode 2 x 1024 + 5 = 2053. On an unconnected session both
    // calls add nothing, so the message is dropped.
    pkSession->AppendOpcode(MakeOpcode(iDepartment, iCommand));
    pkSession->EndPacket(pPayload, iLength);
}

void NetworkManager::Send(int iDepartment, int iCommand, const void* pPayload, int iLength)
{
    SendOn(GetCurrentSession(), iDepartment, iCommand, pPayload, iLength);
}

void NetworkManager::SendToWorld(int iDepartment, int iCommand, const void* pPayload, int iLength)
{
    SendOn(GetWorldSession(), iDepartment, iCommand, pPayload, iLength);
}

void NetworkManager::WorldHeartbeat()
{
    PgNetSession* pkWorld = GetWorldSession();
    if (pkWorld && pkWorld->HeartbeatDue())
        pkWorld->SendHeartbeat();
}

PgNetSession* NetworkManager::NextZoneSession(const char* pcAddress, int iPort)
{
    // Steps to the next zone slot, wrapping to 0 after the last. The previous zone's session is
    // not closed here, and the caller still has to connect the returned one.
    m_iCurrentZone = (m_iCurrentZone + 1) % kZoneSlotCount;
    PgNetSession* pkSession = GetCurrentSession();
    if (pkSession)
    {
        pkSession->SetServerAddress(pcAddress);
        pkSession->SetServerPort(iPort);
    }
    return pkSession;
}

void NetworkManager::DisconnectAll()
{
    PgNetSession* apkSessions[3] = {GetLoginSession(), GetWorldSession(), GetCurrentSession()};
    for (PgNetSession* pkSession : apkSessions)
    {
        if (pkSession)
            pkSession->Disconnect();
    }
}

void NetworkManager::SendLogout(PgNetSession* pkSession, uint8_t ucByte)
{
    if (!pkSession)
        return;
    pkSession->AppendOpcode(kOpcodeLogout);
    pkSession->EndPacket(&ucByte, 1);
    // EndPacket only queues the frame, and closing a socket does not send queued bytes, so the
    // logout must be flushed before any Disconnect.
    pkSession->Flush();
}

void NetworkManager::WaitLogoutSecond()
{
    const uint32_t uiStart = os::GetTickCount();
    os::Sleep(1);
    // Unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFFF0, now 0x10
    // gives 32 ms. This blocks the calling thread.
    while (os::GetTickCount() - uiStart < kLogoutWaitMs)
        os::Sleep(1);
}

// The world session is sent a logout but, unlike in CloseAllSessions, is not disconnected here.
void NetworkManager::LeaveWorld()
{
    SendLogout(GetWorldSession(), 1);
    SendLogout(GetCurrentSession(), 1);
    WaitLogoutSecond();
    if (PgNetSession* pkLogin = GetLoginSession())
        pkLogin->Disconnect();
    if (PgNetSession* pkCurrent = GetCurrentSession())
        pkCurrent->Disconnect();
}

// All logouts go out before the single wait, so the sessions share one delay.
void NetworkManager::CloseAllSessions()
{
    SendLogout(GetLoginSession(), 0);
    SendLogout(GetWorldSession(), 0);
    SendLogout(GetCurrentSession(), 0);
    WaitLogoutSecond();
    DisconnectAll();
}
