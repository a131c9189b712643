#pragma once
// One connection to a server. A session builds one outgoing message at a time (opcode, then
// fields), hands complete messages to its transport (NetSocket: framing and scrambling), and,
// when the active game state polls it, cuts received messages and dispatches them: first to
// its own OnPacket, then to the state's OnPacket. Handlers read the payload through a ByteReader
// over exactly its bytes.
//
// Message: a 16-bit little-endian opcode (department x 1024 + command) and the payload.
// Reference-counted; created once at start-up by the network manager; connections open and
// close many times in between. Main thread only; nothing blocks except connecting (up to 5 s)
// and closing (up to 10 s).
#include <cstdint>
#include <memory>

#include "engine/core/object/NiRefObject.h"

class ByteReader;
class NetSocket;
class PgFrameWork;

// (department << 10) | (command & 0x3FF), the opcode senders put first.
constexpr uint16_t MakeOpcode(int iDepartment, int iCommand)
{
    return static_cast<uint16_t>((iDepartment << 10) | (iCommand & 0x3FF));
}

class NetSession : public NiRefObject
{
public:
    static constexpr int kMessageBufferSize = 32768;
    static constexpr int kServerAddressSize = 32;
    static constexpr int kPollCount = 100;

    // Not connected, receiving enabled, an owned transport whose socket is not open yet.
    NetSession();
    // Deletes the transport, which closes its socket.
    ~NetSession() override;

    // Connected already: true. Otherwise creates the socket when it is closed and connects to
    // a.b.c.d:iPort; connected = the result.
    virtual bool Connect(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int iPort);
    // The same with the stored address text and port (a text that is not a dotted IPv4
    // address is refused by the transport).
    virtual bool ConnectStored();
    // Hands the server's seed to the transport.
    virtual void SetScrambleSeed(int iSeed);
    // While connected: up to iMaxCount rounds, each while receiving is enabled: one message from
    // the transport, dispatched to OnPacket and, when not handled there and pkFrameWork is
    // given, to pkFrameWork->OnPacket (each handler gets its own reader from the payload's
    // start). A transport error sets error-disconnect, calls OnDisconnect and clears connected.
    // A message shorter than its opcode is dropped (logged).
    virtual void PollAndDispatch(PgFrameWork* pkFrameWork, int iMaxCount);
    // Time delta = t - the previous time; time = t.
    virtual void SetTime(float fTime);
    // The session's own handling of a received message; true when handled. None in the base.
    virtual bool OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload);
    // Called when the connection was lost by an error. Empty in the base.
    virtual void OnDisconnect();

    // Stores the dotted address text used by ConnectStored; a text of 32 characters or more is
    // refused (false, address unchanged).
    bool SetServerAddress(const char* pcAddress);
    void SetServerPort(int iPort) { m_iServerPort = iPort; }
    // While connected, appends bytes to the message being built; nothing otherwise. Bytes that
    // would pass the message buffer spoil the message: nothing more is appended and the next
    // EndPacket refuses it.
    void Append(const void* pData, int iCount);
    // Appends a message's opcode (little-endian), as Append does.
    void AppendOpcode(uint16_t usOpcode);
    // While connected: appends the bytes (iCount may be 0) and hands the whole message to the
    // transport; the message buffer is emptied; answers the transport's result. False when not
    // connected, or when the message was spoiled by an overlong append. Nothing waits: when the
    // transport's queue is full or the send fails, the socket is closed, error-disconnect set
    // and connected cleared, as Flush does.
    bool EndPacket(const void* pData, int iCount);
    // Empties the message being built; while connected, sends the transport's queued bytes; a
    // send failure closes the socket, sets error-disconnect, clears connected and answers false.
    bool Flush();
    // Clears error-disconnect; when connected, closes the socket, creates a fresh one and clears
    // connected, answering whether the fresh socket was made; false when not connected.
    bool Disconnect();
    void DisableReceive() { m_bReceiveEnabled = false; }
    void EnableReceive() { m_bReceiveEnabled = true; }

    bool IsConnected() const { return m_bConnected; }
    bool IsErrorDisconnect() const { return m_bErrorDisconnect; }
    bool IsReceiveEnabled() const { return m_bReceiveEnabled; }
    const char* GetServerAddress() const { return m_acServerAddress; }
    int GetServerPort() const { return m_iServerPort; }
    int GetOutgoingLength() const { return m_iOutgoingLength; }
    float GetTime() const { return m_fTime; }
    float GetTimeDelta() const { return m_fTimeDelta; }
    NetSocket& GetSocket() { return *m_pkSocket; }

protected:
    bool m_bConnected = false;
    bool m_bErrorDisconnect = false;
    bool m_bReceiveEnabled = true;
    bool m_bOutgoingSpoiled = false;
    int32_t m_iReceivedLength = 0;
    uint8_t m_aucReceived[kMessageBufferSize];
    int32_t m_iOutgoingLength = 0;
    uint8_t m_aucOutgoing[kMessageBufferSize];
    char m_acServerAddress[kServerAddressSize] = {};
    int32_t m_iServerPort = 0;
    std::unique_ptr<NetSocket> m_pkSocket;
    float m_fTimeDelta = 0.0f;
    float m_fTime = 0.0f;
};
