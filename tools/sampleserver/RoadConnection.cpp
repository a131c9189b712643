/*
 * Holds what the world and zone connections have in common, along with the little-endian writers
 * and text helpers for their records. RoadConnection queues the seed when built, cuts received
 * bytes into messages and gives them to the derived class's OnMessage, which replies through
 * Answer. Answer queues the frame, logs it and reports it to OnSent, and the server loop collects
 * the bytes with TakeOutgoing. SampleRoadState is held by reference and carries changes from one
 * connection to the next, so it must outlive them.
 */
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerNumbers.h"

#include "client/app/net/NetSession.h"
#include "client/protocol/LoginProtocol.h"
#include "platform/os/ByteReader.h"

#include <cstring>

std::string OpcodeText(int iDepartment, int iCommand)
{
    return std::to_string(iDepartment) + "/" + std::to_string(iCommand);
}

void PutU8(std::vector<uint8_t>& rkOut, uint8_t ucValue)
{
    rkOut.push_back(ucValue);
}

void PutU16LE(std::vector<uint8_t>& rkOut, uint16_t usValue)
{
    rkOut.push_back(static_cast<uint8_t>(usValue & 0xFF));
    rkOut.push_back(static_cast<uint8_t>(usValue >> 8));
}

void PutU32LE(std::vector<uint8_t>& rkOut, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        rkOut.push_back(static_cast<uint8_t>((uiValue >> (8 * i)) & 0xFF));
}

void PutU64LE(std::vector<uint8_t>& rkOut, uint64_t ullValue)
{
    // The low half goes first, which makes the eight bytes little-endian as a whole.
    PutU32LE(rkOut, static_cast<uint32_t>(ullValue));
    PutU32LE(rkOut, static_cast<uint32_t>(ullValue >> 32));
}

void PutFixedText(std::vector<uint8_t>& rkOut, const std::string& kText, size_t uiWidth)
{
    // A text longer than the field is cut, and one that fills it gets no terminating zero: "abc"
    // in width 5 gives two zeros, in width 3 none.
    const size_t uiCopied = std::min(kText.size(), uiWidth);
    rkOut.insert(rkOut.end(), kText.begin(), kText.begin() + static_cast<std::ptrdiff_t>(uiCopied));
    rkOut.insert(rkOut.end(), uiWidth - uiCopied, 0);
}

std::string FixedText(const uint8_t* pucBytes, size_t uiWidth, bool& rbZeroPadded)
{
    const size_t uiLength = strnlen(reinterpret_cast<const char*>(pucBytes), uiWidth);
    rbZeroPadded = true;
    // With width 4, the bytes 'A', 'B', 0, 'C' give the text "AB" and false. A text that fills the
    // field has nothing after it to check and counts as padded.
    for (size_t i = uiLength; i < uiWidth; ++i)
        rbZeroPadded = rbZeroPadded && pucBytes[i] == 0;
    return std::string(reinterpret_cast<const char*>(pucBytes), uiLength);
}

bool ReadPaddedName(ByteReader& rkPayload, bool bMayBeEmpty, std::string& rkName)
{
    uint8_t aucName[kNameBytes] = {};
    // A payload too short for the field returns before rkName is touched; a failure further down
    // leaves the text read in it.
    if (!rkPayload.Bytes(aucName, sizeof(aucName)))
        return false;
    bool bZeroPadded = false;
    rkName = FixedText(aucName, sizeof(aucName), bZeroPadded);
    return bZeroPadded && (bMayBeEmpty || !rkName.empty());
}

std::string Printable(const std::string& kText)
{
    std::string kOut = kText;
    for (char& rc : kOut)
        if (static_cast<unsigned char>(rc) < 0x20 || static_cast<unsigned char>(rc) > 0x7E)
            rc = '?';
    return kOut;
}

SampleRoadState::SampleRoadState(const SampleScenario& kScenario) : kCharacters(kScenario.kCharacters)
{
    // Without a key map in the scenario the record stays empty, which stands for nothing stored.
    if (!kScenario.kKeyMap.empty())
        kKeyMapRecord = KeyMapRecordOf(kScenario.kKeyMap);
}

ScenarioCharacter* SampleRoadState::FindCharacter(uint8_t ucSlot)
{
    // The result points into kCharacters, so adding or erasing characters can invalidate it. If
    // two share a slot, the first is returned.
    for (ScenarioCharacter& rkCharacter : kCharacters)
        if (rkCharacter.ucSlot == ucSlot)
            return &rkCharacter;
    return nullptr;
}

RoadConnection::RoadConnection(const SampleScenario& kScenario, SampleRoadState& rkState, const char* pcRole,
                               int iNumber, ServerLog kLog)
    : m_kScenario(kScenario), m_rkState(rkState), m_kRole(pcRole), m_iNumber(iNumber), m_kLog(std::move(kLog))
{
    m_kStream.SetSeed(kScenario.usSeed);
    std::vector<uint8_t> kSeed;
    PutU16LE(kSeed, kScenario.usSeed);
    // Answer calls OnSent, but while this base constructor runs the call reaches the empty version
    // here, so a derived class is not told of the seed.
    Answer(kDeptMisc, NC_MISC_SEED_ACK, kSeed, "seed " + std::to_string(kScenario.usSeed));
}

void RoadConnection::Log(const std::string& kLine)
{
    if (m_kLog)
        m_kLog(kLine);
}

void RoadConnection::Mismatch(const std::string& kWhat)
{
    ++m_iMismatches;
    Log("MISMATCH " + Who() + " " + kWhat);
}

void RoadConnection::ExpectEmpty(ByteReader& rkPayload, const char* pcWhat)
{
    if (!rkPayload.AtEnd())
        Mismatch(std::string(pcWhat) + " carries " + std::to_string(rkPayload.Remaining()) + " bytes, not none");
}

void RoadConnection::Close(const std::string& kWhy)
{
    Log(Who() + " closing (" + kWhy + ")");
    // Only the flag is set: frames already queued can still be taken, while Receive handles no
    // further messages.
    m_bClose = true;
}

void RoadConnection::Answer(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload,
                            const std::string& kWhat)
{
    AppendServerFrame(m_kOutgoing, MakeOpcode(iDepartment, iCommand), kPayload);
    Log(Who() + " -> " + OpcodeText(iDepartment, iCommand) + " " + kWhat);
    // Called after the frame is queued, so a message an override sends from here follows the one
    // it reacts to.
    OnSent(iDepartment, iCommand, kPayload);
}

std::vector<uint8_t> RoadConnection::TakeOutgoing()
{
    std::vector<uint8_t> kOut;
    kOut.swap(m_kOutgoing);
    return kOut;
}

void RoadConnection::Receive(const uint8_t* pucBytes, size_t uiCount)
{
    if (m_bClose)
        return;
    m_kStream.Feed(pucBytes, uiCount);
    std::vector<uint8_t> kBody;
    // The flag is tested again after each message, so once a handler closes the connection the
    // messages behind it are not handled.
    while (!m_bClose)
    {
        const int iCut = m_kStream.Next(kBody);
        if (iCut == 0)
            return;
        if (iCut < 0)
        {
            Mismatch("overlong frame");
            Close("a malformed stream");
            return;
        }
        if (kBody.size() < 2)
        {
            Mismatch("message shorter than its opcode");
            // The frame itself was cut properly, so the stream can go on with the next one.
            continue;
        }
        const uint16_t usOpcode = static_cast<uint16_t>(kBody[0] | (kBody[1] << 8));
        const int iDepartment = usOpcode >> 10;
        const int iCommand = usOpcode & 0x3FF;
        ByteReader kPayload(kBody.data() + 2, kBody.size() - 2);
        OnMessage(iDepartment, iCommand, kPayload, Who() + " <- " + OpcodeText(iDepartment, iCommand));
    }
}
