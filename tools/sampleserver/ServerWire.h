#pragma once
// The server side of the client's wire format: frames to the client (a one-byte length for
// bodies of 1..255 bytes, else byte 0 and a 16-bit length; bodies plain) and frames from the
// client (the same prefixes; bodies scrambled with the client's running key, which starts at the
// seed this server sent). The unscrambling is the client transport's own (NetSocket::Scramble:
// the same table and running index; exclusive-or undoes itself).
//
// One ClientStream per connection. Bytes in are bounded: a frame longer than the client's send
// buffer allows is an error. Not thread-safe.
#include <cstdint>
#include <memory>
#include <vector>

class NetSocket;

// Appends one framed message (16-bit opcode, then the payload) for the client.
void AppendServerFrame(std::vector<uint8_t>& rkOut, uint16_t usOpcode, const std::vector<uint8_t>& kPayload);

class ClientStream
{
public:
    ClientStream();
    ~ClientStream();
    ClientStream(const ClientStream&) = delete;
    ClientStream& operator=(const ClientStream&) = delete;

    // The seed this server sent (the client's key starts there).
    void SetSeed(uint16_t usSeed);
    // Adds received bytes.
    void Feed(const uint8_t* pucBytes, size_t uiCount);
    // Cuts the next whole frame and unscrambles its body into rkBody: 1 when one was cut, 0 when
    // none is complete yet, -1 on a malformed stream (an overlong frame).
    int Next(std::vector<uint8_t>& rkBody);
    size_t GetPending() const { return m_kBuffer.size(); }

private:
    std::vector<uint8_t> m_kBuffer;
    std::unique_ptr<NetSocket> m_spScrambler;
};
