/*
 * Handles department-2 messages inside the session; OnPacket declines the rest with false, which
 * leaves them to the caller. The heartbeat rests on two fields: a seed turns it on and stamps the
 * seed time, each heartbeat sent moves that stamp to the current frame time, and a new connect
 * attempt turns it off until the next seed.
 */
#include "client/app/net/PgNetSession.h"

#include "client/app/net/LoginServerInfo.h"
#include "engine/core/system/NiBoundedText.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

namespace
{
constexpr int kSessionDepartment = 2;
constexpr int kCommandHeartbeatRequest = 4;
constexpr int kCommandServerTime = 14;
constexpr int kCommandIgnored25 = 25;
}

PgNetSession::PgNetSession() = default;

PgNetSession::~PgNetSession() = default;

bool PgNetSession::ConnectStored()
{
    // The flag is cleared after the attempt whether or not it succeeded, so a seed from an earlier
    // connection cannot keep heartbeats going on this one.
    const bool bConnected = NetSession::ConnectStored();
    m_bHeartbeatEnabled = false;
    return bConnected;
}

void PgNetSession::SetScrambleSeed(int iSeed)
{
    m_fSeedTime = m_fTime;
    m_bHeartbeatEnabled = true;
    NetSession::SetScrambleSeed(iSeed);
}

bool PgNetSession::EndEmptyMessage(uint16_t usOpcode)
{
    AppendOpcode(usOpcode);
    return EndPacket(nullptr, 0);
}

bool PgNetSession::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (iDepartment != kSessionDepartment)
        return false;
    switch (iCommand)
    {
    case kCommandHeartbeatRequest:
        if (m_bHeartbeatEnabled)
        {
            EndEmptyMessage(kOpcodeHeartbeat);
            m_fSeedTime = m_fTime;
            Flush();
            Flush();
        }
        return true;
    case kCommandServerTime:
    {
        const uint8_t ucHours = rkPayload.U8();
        const uint8_t ucMinutes = rkPayload.U8();
        const uint8_t ucSeconds = rkPayload.U8();
        // One check after the three reads covers them all, so a partly read time is never stored.
        if (!rkPayload.Ok())
        {
            os::OutputDebugStringA("PgNetSession: server time message too short dropped\n");
            return true;
        }
        LoginServerInfo::Instance().SetGameTime(ucHours, ucMinutes, ucSeconds, m_fTime);
        return true;
    }
    case kCommandIgnored25:
        return true;
    default:
        return false;
    }
}

void PgNetSession::SetHeartbeatEnabled(bool bEnabled)
{
    m_bHeartbeatEnabled = bEnabled;
}

void PgNetSession::SetName(const char* pcName)
{
    CopyStringBounded(m_acName, sizeof(m_acName), pcName);
}

bool PgNetSession::HeartbeatDue() const
{
    // With a seed time of 12.0 this turns true at 22.0. It ignores the enabled flag, so it can be
    // true while SendHeartbeat does nothing.
    return m_fTime - m_fSeedTime >= kHeartbeatIntervalSeconds;
}

void PgNetSession::SendPing()
{
    EndEmptyMessage(kOpcodePing);
}

void PgNetSession::SendHeartbeat()
{
    if (!m_bHeartbeatEnabled)
        return;
    EndEmptyMessage(kOpcodeHeartbeat);
    m_fSeedTime = m_fTime;
    Flush();
}
