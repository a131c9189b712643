// The sample zone's one short guild tournament match. The sample world has no tournament
// schedule, so a chat line "tournament" stands in for the server's call: the zone invites the
// player's guild (29/155). Taking part (29/156, one byte 1) starts the match between the sample
// guild and a rival: the bracket (29/127), the match start (29/131), both guilds' status lines
// (29/221), the dice phase with the player as the own guild's thrower (29/210) and its count-down
// (29/214). The throw (29/211, no body) answers both rolls (29/213), the final scores (29/221)
// and the result (29/226, the sample guild wins); the result box's first button (4/185, no body)
// ends the match (29/132). Declining (29/156 with 0) ends it before it starts. Every request's
// bytes are checked; requests out of turn are logged as mismatches and not answered.
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"

#include "platform/os/ByteReader.h"

#include <string>
#include <vector>

namespace
{
constexpr int kZtnGuild = 29;
// The sample world's guild (the world manager's) and the rival of the match.
constexpr uint32_t kZtnOwnGuildId = 1201;
constexpr const char* kZtnOwnGuildName = "Hearthold";
constexpr uint32_t kZtnRivalGuildId = 1302;
constexpr const char* kZtnRivalGuildName = "Ravenhold";
constexpr uint16_t kZtnRivalThrower = 0x3001;
constexpr uint16_t kZtnMatchNumber = 1;
constexpr uint32_t kZtnOwnRoll = 5;
constexpr uint32_t kZtnRivalRoll = 2;

// The match's stage on the connection (ZoneConnection::m_iTournamentStage).
enum ZtnStage : int
{
    kZtnIdle = 0,
    kZtnInvited,
    kZtnDice,
    kZtnResult,
};

void ZtnPutName(std::vector<uint8_t>& rkOut, const std::string& kName)
{
    PutFixedText(rkOut, kName, 16);
}

std::vector<uint8_t> ZtnBracket()
{
    std::vector<uint8_t> k;
    PutU16LE(k, 3392);
    for (int i = 0; i < 9; ++i)
        PutU32LE(k, 0);
    PutU8(k, 2);
    PutU8(k, 1);
    PutU32LE(k, kZtnOwnGuildId);
    ZtnPutName(k, kZtnOwnGuildName);
    PutU8(k, 1);
    PutU32LE(k, kZtnRivalGuildId);
    ZtnPutName(k, kZtnRivalGuildName);
    k.resize(2 + 36 + 1 + 31 * 21, 0);
    return k;
}

struct ZtnMember
{
    std::string kName;
    uint32_t uiKills;
};

// 29/221: mode, guild, score, flags, the member lines (name, kills, four more counters, grade).
std::vector<uint8_t> ZtnStatus(uint8_t ucMode, uint32_t uiGuild, int32_t iScore, int32_t iFlags,
                               const std::vector<ZtnMember>& kMembers)
{
    std::vector<uint8_t> k;
    PutU8(k, ucMode);
    PutU32LE(k, uiGuild);
    PutU32LE(k, static_cast<uint32_t>(iScore));
    PutU32LE(k, static_cast<uint32_t>(iFlags));
    PutU32LE(k, static_cast<uint32_t>(kMembers.size()));
    for (const ZtnMember& kMember : kMembers)
    {
        ZtnPutName(k, kMember.kName);
        PutU32LE(k, kMember.uiKills);
        PutU32LE(k, 1);
        PutU32LE(k, 0);
        PutU32LE(k, kMember.uiKills * 10);
        PutU32LE(k, 2);
        PutU32LE(k, 0);
    }
    return k;
}

std::vector<uint8_t> ZtnRoll(uint32_t uiGuild, uint32_t uiRoll)
{
    std::vector<uint8_t> k;
    PutU32LE(k, uiGuild);
    PutU32LE(k, uiRoll);
    return k;
}
}  // namespace

bool ZoneConnection::OnTournamentRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    const ScenarioCharacter* pkOwn = m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot));
    const std::string kOwnName = pkOwn != nullptr ? pkOwn->kName : std::string("Me");
    // The chat line is only looked at; the chat goes on as every other line.
    if (iDepartment == 8 && iCommand == 1)
    {
        ByteReader kPeek = rkPayload;
        const size_t uiCount = kPeek.U8();
        std::string kText;
        for (size_t i = 0; i < uiCount && kPeek.Ok(); ++i)
            kText.push_back(static_cast<char>(kPeek.U8()));
        if (kPeek.Ok() && kText == "tournament")
        {
            m_iTournamentStage = kZtnInvited;
            Answer(kZtnGuild, 155, {}, "tournament invitation");
        }
        return false;
    }
    const size_t uiSize = rkPayload.Size();
    if (iDepartment == kZtnGuild && iCommand == 156)
    {
        const uint8_t ucTakePart = rkPayload.U8();
        Log(kName + " tournament answer " + std::to_string(ucTakePart));
        if (uiSize != 1 || ucTakePart > 1)
            return Mismatch("29/156 is " + std::to_string(uiSize) + " bytes, not one byte of 0 or 1"), true;
        if (m_iTournamentStage != kZtnInvited)
            return Mismatch("29/156 without an invitation"), true;
        if (ucTakePart == 0)
        {
            m_iTournamentStage = kZtnIdle;
            return true;
        }
        m_iTournamentStage = kZtnDice;
        Answer(kZtnGuild, 127, ZtnBracket(), "tournament bracket");
        std::vector<uint8_t> kStart;
        PutU32LE(kStart, kZtnOwnGuildId);
        PutU32LE(kStart, kZtnRivalGuildId);
        PutU16LE(kStart, kZtnMatchNumber);
        PutU32LE(kStart, kZtnOwnGuildId);
        Answer(kZtnGuild, 131, kStart, "tournament match start");
        Answer(kZtnGuild, 221, ZtnStatus(1, kZtnOwnGuildId, 0, 0, {{kOwnName, 0}, {"Ilsabet", 0}}), "own guild status");
        Answer(kZtnGuild, 221, ZtnStatus(0, kZtnRivalGuildId, 0, 0, {{"Brannoc", 0}, {"Ysolde", 0}}), "rival status");
        std::vector<uint8_t> kDice;
        PutU32LE(kDice, kZtnOwnGuildId);
        PutU16LE(kDice, kSampleOwnHandle);
        ZtnPutName(kDice, kOwnName);
        PutU32LE(kDice, kZtnRivalGuildId);
        PutU16LE(kDice, kZtnRivalThrower);
        ZtnPutName(kDice, "Brannoc");
        Answer(kZtnGuild, 210, kDice, "tournament dice phase");
        std::vector<uint8_t> kCountdown;
        PutU32LE(kCountdown, 5);
        Answer(kZtnGuild, 214, kCountdown, "tournament count-down");
        return true;
    }
    if (iDepartment == kZtnGuild && iCommand == 211)
    {
        Log(kName + " tournament dice throw");
        if (uiSize != 0)
            return Mismatch("29/211 carries " + std::to_string(uiSize) + " bytes, not none"), true;
        if (m_iTournamentStage != kZtnDice)
            return Mismatch("29/211 outside the dice phase"), true;
        m_iTournamentStage = kZtnResult;
        Answer(kZtnGuild, 213, ZtnRoll(kZtnOwnGuildId, kZtnOwnRoll), "own dice roll");
        Answer(kZtnGuild, 213, ZtnRoll(kZtnRivalGuildId, kZtnRivalRoll), "rival dice roll");
        Answer(kZtnGuild, 221, ZtnStatus(0, kZtnOwnGuildId, 3, 1, {{kOwnName, 3}, {"Ilsabet", 1}}), "own guild score");
        Answer(kZtnGuild, 221, ZtnStatus(0, kZtnRivalGuildId, 1, 0, {{"Brannoc", 1}}), "rival score");
        std::vector<uint8_t> kResult;
        PutU32LE(kResult, kZtnOwnGuildId);
        PutU32LE(kResult, kZtnRivalGuildId);
        PutU32LE(kResult, kZtnOwnGuildId);
        PutU16LE(kResult, 3);
        PutU32LE(kResult, kZtnRivalGuildId);
        PutU16LE(kResult, 1);
        Answer(kZtnGuild, 226, kResult, "tournament result");
        return true;
    }
    if (iDepartment == 4 && iCommand == 185)
    {
        Log(kName + " tournament leave");
        if (uiSize != 0)
            return Mismatch("4/185 carries " + std::to_string(uiSize) + " bytes, not none"), true;
        if (m_iTournamentStage != kZtnResult)
            return Mismatch("4/185 without a tournament result"), true;
        m_iTournamentStage = kZtnIdle;
        Answer(kZtnGuild, 132, {}, "tournament match end");
        return true;
    }
    return false;
}
