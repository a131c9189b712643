/*
 * Plays the login server's side of one connection. The constructor queues the seed; Receive cuts
 * the client's bytes into messages and passes them to OnMessage, which logs and checks them and
 * queues replies through Answer for TakeOutgoing to hand over. m_eStage follows the expected order
 * of version, token, build text and world choice. A message out of order or badly laid out is
 * counted and logged by Mismatch, but in most cases it is still answered, so one run can show
 * several faults. The handshake counter belongs to the caller and is shared between connections.
 */
#include "tools/sampleserver/LoginConnection.h"

#include "client/app/net/NetSession.h"
#include "client/protocol/LoginProtocol.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
std::string LoginOpcodeText(uint16_t usOpcode)
{
    // The upper six bits are the department, the lower ten the command: 3082 is 3 * 1024 + 10 and
    // reads "3/10". The leading :: picks the global function declared in RoadConnection.h.
    return ::OpcodeText(usOpcode >> 10, usOpcode & 0x3FF);
}

void PutU16(std::vector<uint8_t>& rkOut, uint16_t usValue)
{
    // Low byte first: 0x01F3 goes out as F3 01.
    rkOut.push_back(static_cast<uint8_t>(usValue & 0xFF));
    rkOut.push_back(static_cast<uint8_t>(usValue >> 8));
}
} // namespace

LoginConnection::LoginConnection(const SampleScenario& kScenario, int iNumber, size_t& ruiHandshakes, ServerLog kLog)
    : m_kScenario(kScenario), m_iNumber(iNumber), m_ruiHandshakes(ruiHandshakes), m_kLog(std::move(kLog))
{
    // The stream gets the same seed that is sent to the client, and gets it before any client
    // bytes can be fed. The scenario and the handshake counter are held by reference, so both must
    // outlive the connection.
    m_kStream.SetSeed(kScenario.usSeed);
    std::vector<uint8_t> kSeed;
    PutU16(kSeed, kScenario.usSeed);
    Answer(MakeOpcode(kDeptMisc, NC_MISC_SEED_ACK), kSeed, "seed " + std::to_string(kScenario.usSeed));
}

void LoginConnection::Log(const std::string& kLine)
{
    if (m_kLog)
        m_kLog(kLine);
}

void LoginConnection::Mismatch(const std::string& kWhat)
{
    ++m_iMismatches;
    Log("MISMATCH login#" + std::to_string(m_iNumber) + " " + kWhat);
}

void LoginConnection::Answer(uint16_t usOpcode, const std::vector<uint8_t>& kPayload, const std::string& kWhat)
{
    AppendServerFrame(m_kOutgoing, usOpcode, kPayload);
    Log("login#" + std::to_string(m_iNumber) + " -> " + LoginOpcodeText(usOpcode) + " " + kWhat);
}

std::vector<uint8_t> LoginConnection::TakeOutgoing()
{
    std::vector<uint8_t> kOut;
    // The swap leaves m_kOutgoing empty, so no frame is handed out twice.
    kOut.swap(m_kOutgoing);
    return kOut;
}

void LoginConnection::Receive(const uint8_t* pucBytes, size_t uiCount)
{
    m_kStream.Feed(pucBytes, uiCount);
    std::vector<uint8_t> kBody;
    for (;;)
    {
        // One call to Receive may bring several messages, so the loop runs until Next returns 0. A
        // negative result ends the connection, while a positive one leaves a message in kBody.
        const int iCut = m_kStream.Next(kBody);
        if (iCut == 0)
            return;
        if (iCut < 0)
        {
            Mismatch("overlong frame; closing");
            m_bClose = true;
            return;
        }
        OnMessage(kBody);
    }
}

std::vector<uint8_t> LoginConnection::WorldList() const
{
    std::vector<uint8_t> kPayload;
    // One count byte, then 18 bytes a world: number, 16 bytes of name, status. Two worlds make 1 +
    // 2 * 18 = 37 bytes. The same payload serves the login answer and the status answer.
    kPayload.push_back(static_cast<uint8_t>(m_kScenario.kWorlds.size()));
    for (const ScenarioWorld& kWorld : m_kScenario.kWorlds)
    {
        kPayload.push_back(kWorld.ucNumber);
        char acName[16] = {};
        // A shorter name is followed by the zeros acName starts with; a name of 16 bytes or more
        // fills the field and leaves no terminator.
        std::memcpy(acName, kWorld.kName.data(), kWorld.kName.size() < 16 ? kWorld.kName.size() : 16);
        kPayload.insert(kPayload.end(), acName, acName + 16);
        kPayload.push_back(kWorld.ucStatus);
    }
    return kPayload;
}

void LoginConnection::AnswerHandshake()
{
    // The index is the count before this handshake, so the first one of the run gets answer 0. As
    // the counter is shared, a client that reconnects gets the next answer, not the first again.
    const ScenarioAnswer kAnswer = m_kScenario.AnswerFor(m_ruiHandshakes++);
    switch (kAnswer.eKind)
    {
    case ScenarioAnswer::kAccept:
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_WORLD_LIST_ACK), WorldList(),
               "world list (" + std::to_string(m_kScenario.kWorlds.size()) + " worlds)");
        m_eStage = kLoggedIn;
        break;
    case ScenarioAnswer::kRefuse:
    {
        // A refusal keeps both the connection and the stage, so another build text may follow
        // without being out of order.
        std::vector<uint8_t> kPayload;
        PutU16(kPayload, kAnswer.usCode);
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_LOGIN_FAIL_ACK), kPayload, "login refused " + std::to_string(kAnswer.usCode));
        break;
    }
    case ScenarioAnswer::kDuplicate:
    {
        std::vector<uint8_t> kPayload;
        PutU16(kPayload, kResultDuplicateLogin);
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_RESULT_CMD), kPayload, "already logged in");
        Log("login#" + std::to_string(m_iNumber) + " closing (already logged in)");
        m_bClose = true;
        break;
    }
    case ScenarioAnswer::kDrop:
        Log("login#" + std::to_string(m_iNumber) + " closing (dropped by the scenario)");
        m_bClose = true;
        break;
    }
}

void LoginConnection::OnMessage(const std::vector<uint8_t>& kBody)
{
    if (kBody.size() < 2)
    {
        Mismatch("message shorter than its opcode");
        return;
    }
    // The opcode is little-endian: the bytes 0A 0C give 0x0C0A, which is 3/10. The size check
    // above guarantees both bytes.
    const uint16_t usOpcode = static_cast<uint16_t>(kBody[0] | (kBody[1] << 8));
    const int iDepartment = usOpcode >> 10;
    const int iCommand = usOpcode & 0x3FF;
    ByteReader kPayload(kBody.data() + 2, kBody.size() - 2);
    const std::string kName = "login#" + std::to_string(m_iNumber) + " <- " + LoginOpcodeText(usOpcode);

    // Handled ahead of the stages, so a heartbeat is accepted at any point of the login.
    if (iDepartment == kDeptMisc && iCommand == 5)
    {
        Log(kName + " heartbeat");
        if (!kPayload.AtEnd())
            Mismatch("heartbeat with a payload of " + std::to_string(kPayload.Remaining()) + " bytes");
        return;
    }
    if (iDepartment != kDeptAccount)
    {
        Mismatch("unexpected message " + LoginOpcodeText(usOpcode));
        return;
    }
    switch (iCommand)
    {
    case NC_ACCOUNT_VERSION_REQ:
    {
        VersionStamp kStamp;
        const bool bRead = ReadVersionStamp(kPayload, kStamp);
        Log(kName + " version " + std::to_string(kStamp.usYear) + "." + std::to_string(kStamp.aucBytes[0]) + "." +
            std::to_string(kStamp.aucBytes[1]) + "." + std::to_string(kStamp.aucBytes[2]));
        // The order and the content are checked separately, so one message can count two
        // mismatches; the version is accepted and the stage set either way.
        if (m_eStage != kWaitVersion)
            Mismatch("version out of order");
        if (!bRead || !kPayload.AtEnd() || kStamp.usYear != kClientVersionYear ||
            std::memcmp(kStamp.aucBytes, kClientVersionBytes, 3) != 0)
            Mismatch("3/1 is not 5 bytes 2006, 4, 27, 0");
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_VERSION_OK_ACK), {}, "version accepted");
        m_eStage = kWaitToken;
        return;
    }
    case NC_ACCOUNT_TOKEN_LOGIN_REQ:
    {
        const std::span<const uint8_t> kToken = kPayload.Rest();
        // The search is bounded by the payload, so a token without a zero gives its full size.
        // Only the length is logged, not the token.
        const size_t uiText = strnlen(reinterpret_cast<const char*>(kToken.data()), kToken.size());
        Log(kName + " token of " + std::to_string(uiText) + " characters");
        if (m_eStage != kWaitToken)
            Mismatch("token out of order");
        if (kToken.size() != kTokenLoginSize)
            Mismatch("3/32 is " + std::to_string(kToken.size()) + " bytes, not 65");
        // Starts at the first zero and stops at the first stray byte, so a badly padded token
        // counts one mismatch rather than one a byte.
        for (size_t i = uiText; i < kToken.size(); ++i)
            if (kToken[i] != 0)
            {
                Mismatch("3/32 is not zero-padded after its text");
                break;
            }
        m_eStage = kWaitBuildText;
        return;
    }
    case NC_ACCOUNT_BUILD_TEXT_REQ:
    {
        char acText[64];
        const size_t uiSize = kPayload.Size();
        const bool bRead = ReadBuildTextReq(kPayload, acText, sizeof(acText));
        // acText has no initial value, so it is used only when the read succeeded; the order of
        // the tests below keeps to the same rule.
        Log(kName + " build text " + (bRead ? Printable(acText) : std::string("(unreadable)")));
        if (m_eStage != kWaitBuildText)
            Mismatch("build text out of order (before the token)");
        if (!bRead || uiSize != kBuildTextReqSize || !IsValidBuildText(acText) || !kPayload.AtEnd())
            Mismatch("3/4 is not 29, 28 upper-case hexadecimal digits and a zero");
        // Reached after a mismatch too, so a faulty build text still uses up one of the scenario's
        // answers.
        AnswerHandshake();
        return;
    }
    case NC_ACCOUNT_WORLD_SELECT_REQ:
    {
        const uint8_t ucWorld = kPayload.U8();
        Log(kName + " world choice " + std::to_string(ucWorld));
        if (!kPayload.Ok() || !kPayload.AtEnd())
            Mismatch("3/11 is not one byte");
        if (m_eStage != kLoggedIn)
            Mismatch("world choice before the world list");
        bool bKnown = false;
        for (const ScenarioWorld& kWorld : m_kScenario.kWorlds)
            bKnown = bKnown || kWorld.ucNumber == ucWorld;
        // The choice is answered all the same, and the result byte comes from the scenario, not
        // from this test.
        if (!bKnown)
            Mismatch("world " + std::to_string(ucWorld) + " is not in the list");
        std::vector<uint8_t> kAnswer;
        kAnswer.push_back(m_kScenario.ucWorldSelectResult);
        char acAddress[kWorldAddressSize] = {};
        std::memcpy(acAddress, m_kScenario.kWorldManagerAddress.data(),
                    std::min(m_kScenario.kWorldManagerAddress.size(), kWorldAddressSize));
        // Grown, then copied (a range insert here drew a false bounds warning from the compiler).
        kAnswer.resize(1 + kWorldAddressSize);
        // Byte 0 holds the result, so the address starts at 1. It is zero-filled to
        // kWorldAddressSize, or cut there if longer.
        std::memcpy(kAnswer.data() + 1, acAddress, kWorldAddressSize);
        PutU16(kAnswer, static_cast<uint16_t>(m_kScenario.iWorldManagerPort));
        // The world key: a recognisable pattern the world manager checks later.
        for (size_t i = 0; i < kWorldKeySize; ++i)
            kAnswer.push_back(static_cast<uint8_t>(0xA0 + (i & 0x1F)));
        // The payload is now result, address, port (low byte first) and key. The key bytes run
        // from 0xA0 to 0xBF and start over after 32.
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_WORLD_SELECT_ACK), kAnswer,
               "world choice result " + std::to_string(m_kScenario.ucWorldSelectResult));
        return;
    }
    case NC_ACCOUNT_WORLD_STATUS_REQ:
        Log(kName + " world status request");
        if (!kPayload.AtEnd())
            Mismatch("3/27 carries a payload");
        Answer(MakeOpcode(kDeptAccount, NC_ACCOUNT_WORLD_STATUS_ACK), WorldList(), "world status");
        return;
    case 24:
    {
        const uint8_t ucByte = kPayload.U8();
        Log(kName + " log-out " + std::to_string(ucByte));
        if (!kPayload.Ok() || !kPayload.AtEnd() || ucByte > 1)
            Mismatch("3/24 is not one byte 0 or 1");
        // The client is leaving, so the connection closes even when the byte was wrong, and no
        // answer is queued.
        m_bClose = true;
        return;
    }
    default:
        Mismatch("unexpected message " + LoginOpcodeText(usOpcode));
        return;
    }
}
