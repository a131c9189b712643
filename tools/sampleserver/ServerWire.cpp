/*
 * Frames messages to the client and cuts the client's byte stream back into messages. Received
 * bytes collect in a buffer through Feed, and Next takes one frame per call, so callers repeat it
 * until it stops returning 1. SetSeed must come before the first body is unscrambled.
 */
#include "tools/sampleserver/ServerWire.h"

#include "client/app/net/NetSocket.h"

void AppendServerFrame(std::vector<uint8_t>& rkOut, uint16_t usOpcode, const std::vector<uint8_t>& kPayload)
{
    // The opcode counts towards the length, so a body is never 0 bytes and a leading 0 can mark
    // the long form. A 300-byte payload gives 302, sent as 00 2E 01.
    const size_t uiBody = 2 + kPayload.size();
    if (uiBody <= 255)
        rkOut.push_back(static_cast<uint8_t>(uiBody));
    else
    {
        rkOut.push_back(0);
        rkOut.push_back(static_cast<uint8_t>(uiBody & 0xFF));
        rkOut.push_back(static_cast<uint8_t>((uiBody >> 8) & 0xFF));
    }
    rkOut.push_back(static_cast<uint8_t>(usOpcode & 0xFF));
    rkOut.push_back(static_cast<uint8_t>(usOpcode >> 8));
    rkOut.insert(rkOut.end(), kPayload.begin(), kPayload.end());
}

ClientStream::ClientStream() : m_spScrambler(std::make_unique<NetSocket>()) {}

ClientStream::~ClientStream() = default;

void ClientStream::SetSeed(uint16_t usSeed)
{
    m_spScrambler->SetScrambleSeed(usSeed);
}

void ClientStream::Feed(const uint8_t* pucBytes, size_t uiCount)
{
    m_kBuffer.insert(m_kBuffer.end(), pucBytes, pucBytes + uiCount);
}

int ClientStream::Next(std::vector<uint8_t>& rkBody)
{
    if (m_kBuffer.empty())
        return 0;
    size_t uiPrefix = 1;
    size_t uiLength = m_kBuffer[0];
    if (uiLength == 0)
    {
        if (m_kBuffer.size() < 3)
            return 0;
        uiPrefix = 3;
        uiLength = static_cast<size_t>(m_kBuffer[1]) | (static_cast<size_t>(m_kBuffer[2]) << 8);
        if (uiLength > static_cast<size_t>(NetSocket::kMaxBodyLength))
            return -1;
    }
    // An incomplete frame leaves buffer and key untouched.
    if (m_kBuffer.size() < uiPrefix + uiLength)
        return 0;
    rkBody.assign(m_kBuffer.begin() + static_cast<std::ptrdiff_t>(uiPrefix),
                  m_kBuffer.begin() + static_cast<std::ptrdiff_t>(uiPrefix + uiLength));
    m_kBuffer.erase(m_kBuffer.begin(), m_kBuffer.begin() + static_cast<std::ptrdiff_t>(uiPrefix + uiLength));
    // Once per body, in arrival order, because the key runs on from frame to frame.
    if (!rkBody.empty())
        m_spScrambler->Scramble(rkBody.data(), static_cast<int>(rkBody.size()));
    return 1;
}
