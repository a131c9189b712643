/*
 * Runs one server connection over a socket: it connects, dispatches received messages and
 * assembles outgoing ones in a fixed buffer. A received message is split into department and
 * command and offered to the session's own OnPacket, then to the framework if that declines it. An
 * outgoing message is built with AppendOpcode and Append, closed by EndPacket, which queues it,
 * and pushed out by Flush. The connected flag gates both directions, and a send or receive error
 * clears it and sets the error flag.
 */
#include "client/app/net/NetSession.h"

#include <cstring>

#include "client/app/net/NetSocket.h"
#include "client/app/framework/PgFrameWork.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/OsServices.h"

NetSession::NetSession() : m_pkSocket(std::make_unique<NetSocket>()) {}

NetSession::~NetSession() = default;

bool NetSession::Connect(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int iPort)
{
    // An open connection is kept and the address arguments are ignored; call Disconnect first to
    // change servers.
    if (m_bConnected)
        return true;
    if (!m_pkSocket->IsOpen())
        m_pkSocket->Create();
    m_bConnected = m_pkSocket->Connect(a, b, c, d, iPort);
    return m_bConnected;
}

bool NetSession::ConnectStored()
{
    if (m_bConnected)
        return true;
    if (!m_pkSocket)
        return false;
    if (!m_pkSocket->IsOpen())
        m_pkSocket->Create();
    m_bConnected = m_pkSocket->ConnectDotted(m_acServerAddress, m_iServerPort);
    return m_bConnected;
}

void NetSession::SetScrambleSeed(int iSeed)
{
    m_pkSocket->SetScrambleSeed(iSeed);
}

void NetSession::PollAndDispatch(PgFrameWork* pkFrameWork, int iMaxCount)
{
    if (!m_bConnected)
        return;
    // Empty rounds count towards the limit too, and a handler that turns receiving off stops the
    // loop before the next message.
    for (int iRound = 0; iRound < iMaxCount && m_bReceiveEnabled; ++iRound)
    {
        if (m_bConnected)
        {
            const int iCut = m_pkSocket->Receive(m_aucReceived);
            if (iCut < 0)
            {
                // Set before the callback so an override can tell an error from a deliberate
                // close. The connected flag is still true during OnDisconnect, so a Connect made
                // there returns at once without connecting.
                m_bErrorDisconnect = true;
                OnDisconnect();
                m_bConnected = false;
                m_iReceivedLength = 0;
            }
            else
            {
                m_iReceivedLength = iCut;
            }
        }
        else
        {
            m_iReceivedLength = 0;
        }
        if (m_iReceivedLength <= 0)
            continue;
        ByteReader kMessage(m_aucReceived, static_cast<size_t>(m_iReceivedLength));
        const int iOpcode = kMessage.U16();
        if (!kMessage.Ok())
        {
            os::OutputDebugStringA("NetSession: message shorter than its opcode dropped\n");
            m_iReceivedLength = 0;
            continue;
        }
        // The top six bits are the department and the low ten the command: 3095 (0x0C17) gives
        // department 3, command 23.
        const int iDepartment = iOpcode >> 10;
        const int iCommand = iOpcode & 0x3FF;
        const std::span<const uint8_t> kPayloadBytes = kMessage.Rest();
        ByteReader kPayload(kPayloadBytes);
        if (!OnPacket(iDepartment, iCommand, kPayload) && pkFrameWork)
        {
            // A second reader starts at the payload's first byte again, since the declined handler
            // may already have read from the first one.
            ByteReader kStatePayload(kPayloadBytes);
            pkFrameWork->OnPacket(iDepartment, iCommand, kStatePayload);
        }
        m_iReceivedLength = 0;
    }
}

void NetSession::SetTime(float fTime)
{
    // The difference must be taken before the stored time is overwritten, or it would be zero.
    m_fTimeDelta = fTime - m_fTime;
    m_fTime = fTime;
}

bool NetSession::OnPacket(int, int, ByteReader&)
{
    // False means not handled, so without an override each message goes on to the framework.
    return false;
}

void NetSession::OnDisconnect() {}

bool NetSession::SetServerAddress(const char* pcAddress)
{
    if (!pcAddress)
        return false;
    const size_t uiLength = strnlen(pcAddress, sizeof(m_acServerAddress));
    if (uiLength >= sizeof(m_acServerAddress))
    {
        os::OutputDebugStringA("NetSession: server address too long refused\n");
        return false;
    }
    std::memcpy(m_acServerAddress, pcAddress, uiLength);
    std::memset(m_acServerAddress + uiLength, 0, sizeof(m_acServerAddress) - uiLength);
    return true;
}

void NetSession::Append(const void* pData, int iCount)
{
    if (!m_bConnected || iCount <= 0 || !pData)
        return;
    // Comparing with the room left avoids overflowing a sum. Once one piece is refused, later ones
    // are too, so a message with a gap is never queued.
    if (m_bOutgoingSpoiled || iCount > kMessageBufferSize - m_iOutgoingLength)
    {
        m_bOutgoingSpoiled = true;
        return;
    }
    std::memcpy(m_aucOutgoing + m_iOutgoingLength, pData, static_cast<size_t>(iCount));
    m_iOutgoingLength += iCount;
}

void NetSession::AppendOpcode(uint16_t usOpcode)
{
    uint8_t aucOpcode[2];
    ByteWriter kOut{std::span<uint8_t>(aucOpcode)};
    kOut.U16(usOpcode);
    Append(aucOpcode, sizeof(aucOpcode));
}

bool NetSession::EndPacket(const void* pData, int iCount)
{
    if (!m_bConnected)
        return false;
    // Append ignores a negative count silently, so it is marked here to refuse the whole message.
    // A zero count just closes what was appended before.
    if (iCount < 0)
        m_bOutgoingSpoiled = true;
    Append(pData, iCount);
    bool bResult = false;
    if (m_bOutgoingSpoiled)
        os::OutputDebugStringA("NetSession: message longer than its buffer refused\n");
    else
        bResult = m_pkSocket->QueuePacket(m_aucOutgoing, m_iOutgoingLength);
    // A body over the socket's limit loses only that message; a refusal at a legal length is
    // treated as a broken connection.
    const bool bQueueFailed = !m_bOutgoingSpoiled && !bResult && m_iOutgoingLength <= NetSocket::kMaxBodyLength;
    // Cleared whether or not the message was queued, so the next one starts empty.
    m_iOutgoingLength = 0;
    m_bOutgoingSpoiled = false;
    if (bQueueFailed)
    {
        // A full send queue or a failed send: the frame cannot go out in order, so the
        // connection ends as on any send error.
        m_pkSocket->Close();
        m_bErrorDisconnect = true;
        m_bConnected = false;
    }
    return bResult;
}

bool NetSession::Flush()
{
    // Drops a message still being built, even when disconnected, so EndPacket has to come before
    // Flush.
    m_iOutgoingLength = 0;
    m_bOutgoingSpoiled = false;
    if (!m_bConnected)
        return true;
    if (m_pkSocket->FlushSend() != 0)
    {
        m_pkSocket->Close();
        m_bErrorDisconnect = true;
        m_bConnected = false;
        return false;
    }
    return true;
}

bool NetSession::Disconnect()
{
    // Cleared even when already disconnected, so an earlier error is not still reported after a
    // deliberate close.
    m_bErrorDisconnect = false;
    if (!m_bConnected)
        return false;
    m_pkSocket->Close();
    // Opens a fresh socket for the next connect. A false answer means either that nothing was
    // connected or that this creation failed.
    const int iCreated = m_pkSocket->Create();
    m_bConnected = false;
    return iCreated == 0;
}
