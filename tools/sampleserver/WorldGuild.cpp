/*
 * Builds the byte payloads in which the sample world speaks of guilds, and checks the game's guild
 * requests against the form each must have. AnswerWorldGuildRequest works without a connection: it
 * returns a log line, a mismatch text and the messages to send, and OnGuildRequest then logs,
 * reports and sends them. SendSampleGuild is the unasked path, which sends the profile and then
 * the member list for a started character marked as belonging to the sample guild. Records are
 * laid out by absolute offset: fields are appended in order and resize fills the gaps with zeros,
 * so order and widths both matter.
 */
#include "tools/sampleserver/WorldGuild.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/WorldParty.h"

#include <cstring>

namespace
{
constexpr int kDeptGuild = 29;
constexpr uint16_t kGuildSuccess = 3137;
constexpr size_t kMemberRecordSize = 106;
constexpr uint16_t kTournamentListShown = 7240;
constexpr uint16_t kTournamentEntryTaken = 7232;
constexpr size_t kTournamentGuildRecordSize = 42;

// A 42-byte record of a guild list (the world's and the tournament's): id, name, master, state,
// two numbers.
void PutTournamentGuild(std::vector<uint8_t>& rkPayload, uint32_t uiId, const std::string& kName,
                        const std::string& kMaster, uint8_t ucState, uint8_t ucValue1, uint16_t usValue2)
{
    std::vector<uint8_t> kRecord;
    PutU32LE(kRecord, uiId);
    PutFixedText(kRecord, kName, kNameBytes);
    PutFixedText(kRecord, kMaster, kNameBytes);
    PutU8(kRecord, ucState);
    PutU8(kRecord, ucValue1);
    PutU16LE(kRecord, usValue2);
    // The fields take 4 + 16 + 16 + 1 + 1 + 2 = 40 bytes, so two zero bytes are added. Fields that
    // ran past 42 would be cut off here without an error.
    kRecord.resize(kTournamentGuildRecordSize, 0);
    rkPayload.insert(rkPayload.end(), kRecord.begin(), kRecord.end());
}

// A 106-byte member record: name, grade, the state word (bit 0: in the game), class and level.
void PutMember(std::vector<uint8_t>& rkPayload, const std::string& kName, uint8_t ucGrade, uint8_t ucClass,
               uint8_t ucLevel)
{
    std::vector<uint8_t> kRecord;
    PutFixedText(kRecord, kName, kNameBytes);
    PutU8(kRecord, ucGrade);
    // Name and grade end at byte 17; zeros up to 87 put the state word at its fixed offset.
    kRecord.resize(87, 0);
    PutU32LE(kRecord, 1);
    PutU8(kRecord, ucClass);
    PutU8(kRecord, ucLevel);
    // Class and level sit at bytes 91 and 92, and 13 zero bytes complete the record. The next
    // member must start exactly 106 bytes after this one.
    kRecord.resize(kMemberRecordSize, 0);
    rkPayload.insert(rkPayload.end(), kRecord.begin(), kRecord.end());
}
}  // namespace

// Each resize moves the write position to the absolute offset of the next group. This holds only
// while the fields before it end at or below that offset, since a smaller size would cut bytes
// away. The tail fixes the total: 311 + 4 + 16 + 512 = 843 bytes.
std::vector<uint8_t> SampleGuildProfile(const std::string& kMasterName)
{
    std::vector<uint8_t> kProfile;
    PutU32LE(kProfile, static_cast<uint32_t>(kSampleGuildId));
    PutFixedText(kProfile, kSampleGuildName, kNameBytes);
    PutU32LE(kProfile, 0);  // value A
    PutU32LE(kProfile, 0);  // value B
    PutU8(kProfile, 0);     // creation byte
    PutU8(kProfile, 1);     // byte 29 (1 at creation)
    // The fields so far end at 4 + 16 + 4 + 4 + 1 + 1 = 30, so 14 zero bytes follow.
    kProfile.resize(44, 0);
    PutU16LE(kProfile, 1);
    PutU16LE(kProfile, 100);
    PutU8(kProfile, 0);  // no war
    // Three equal times fill bytes 49 to 60; the zeros after them reach to the war counts at 166.
    for (int i = 0; i < 3; ++i)
        PutU32LE(kProfile, kSampleGuildFounded);
    kProfile.resize(166, 0);
    PutU32LE(kProfile, 3);  // wars won
    PutU32LE(kProfile, 1);  // lost
    PutU32LE(kProfile, 2);  // drawn
    kProfile.resize(311, 0);
    // The notice's time, its signer and its text stand together at the end of the record.
    PutU32LE(kProfile, kSampleGuildFounded);
    PutFixedText(kProfile, kMasterName, kNameBytes);
    PutFixedText(kProfile, kSampleGuildNotice, 512);
    return kProfile;
}

std::vector<ZoneViewMessage> SampleGuildEntryMessages(const std::string& kOwnName, uint8_t ucOwnClass, uint8_t ucOwnLevel)
{
    // The guild's profile first (the game then knows its guild), then its member list.
    std::vector<uint8_t> kProfile;
    // The result code precedes the record, so the payload is 2 + 843 = 845 bytes and each profile
    // offset lies two bytes further on.
    PutU16LE(kProfile, kGuildSuccess);
    const std::vector<uint8_t> kRecord = SampleGuildProfile(kOwnName);
    kProfile.insert(kProfile.end(), kRecord.begin(), kRecord.end());
    std::vector<ZoneViewMessage> kMessages = {
        {kDeptGuild, 25, kProfile, "guild profile of " + std::string(kSampleGuildName)}};
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, 0);
    PutU16LE(kPayload, 0);
    // The count of the records below: the own character and the two mates. Adding a name to the
    // loop means raising it too.
    PutU16LE(kPayload, 3);
    PutMember(kPayload, kOwnName, 0, ucOwnClass, ucOwnLevel);
    for (const char* pcMate : {"Brenna", "Corwin"})
    {
        // Class and level come from the party's table, so both features show the same player:
        // Brenna is level 14 of class 1, Corwin level 11 of class 8. A name missing from that
        // table would be listed with class 1 and level 1.
        const SamplePartyMate* pkMate = FindSamplePartyMate(pcMate);
        PutMember(kPayload, pcMate, 3, pkMate != nullptr ? pkMate->ucClass : 1, pkMate != nullptr ? pkMate->ucLevel : 1);
    }
    kMessages.push_back({kDeptGuild, 27, kPayload, "guild members of " + std::string(kSampleGuildName)});
    return kMessages;
}

// Each command's branch checks the payload before it builds anything and then returns, so a
// mismatch leaves kAnswers empty and the request gets no reply. The line for the log is set even
// then.
GuildServerAnswer AnswerWorldGuildRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kOwnName)
{
    GuildServerAnswer kAnswer;
    // This list must stay in step with the branches below. A command let through here without a
    // branch of its own would fall to the end and be read as 29/12.
    if (iDepartment != kDeptGuild ||
        (iCommand != 3 && iCommand != 12 && iCommand != 36 && iCommand != 38 && iCommand != 118 &&
         iCommand != 122 && iCommand != 233))
        return kAnswer;
    kAnswer.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    if (iCommand == 3)
    {
        kAnswer.kLine = "guild list";
        if (uiSize != 0)
        {
            kAnswer.kMismatch = "29/3 is " + std::to_string(uiSize) + " bytes, not empty";
            return kAnswer;
        }
        // The world's guilds in one page: result, flags (bit 0 the first page, bit 1 the last),
        // the total, the count, the records.
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGuildSuccess);
        // 3 sets both bits, as this single page is the first and the last; for the same reason the
        // total and the count are equal.
        PutU8(kPayload, 3);
        PutU16LE(kPayload, static_cast<uint16_t>(kSampleWorldGuilds));
        PutU16LE(kPayload, static_cast<uint16_t>(kSampleWorldGuilds));
        // The number of records must match kSampleWorldGuilds, which was already written as the
        // count. The payload is 7 + 3 * 42 = 133 bytes.
        PutTournamentGuild(kPayload, static_cast<uint32_t>(kSampleGuildId), kSampleGuildName, kOwnName, 1, 3, 120);
        PutTournamentGuild(kPayload, 1302, "Ravenhold", "Brannoc", 1, 2, 95);
        PutTournamentGuild(kPayload, 1407, "Thornwall", "Maelis", 0, 0, 40);
        kAnswer.kAnswers.push_back({kDeptGuild, 4, kPayload,
                                    "guild list of " + std::to_string(kSampleWorldGuilds) + " guilds"});
        return kAnswer;
    }
    if (iCommand == 122)
    {
        const int32_t iGuildId = rkPayload.I32();
        kAnswer.kLine = "tournament entry of guild " + std::to_string(iGuildId);
        // Ok fails on fewer than four bytes and AtEnd on more. Another guild's id is a mismatch
        // here, whereas 29/118 accepts it in silence.
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || iGuildId != kSampleGuildId)
        {
            kAnswer.kMismatch = "29/122 is not the sample guild's id (" + std::to_string(uiSize) + " bytes)";
            return kAnswer;
        }
        // The guild's id, two bytes, the result: the entry is taken.
        std::vector<uint8_t> kPayload;
        PutU32LE(kPayload, static_cast<uint32_t>(kSampleGuildId));
        PutU16LE(kPayload, 0);
        PutU16LE(kPayload, kTournamentEntryTaken);
        kAnswer.kAnswers.push_back({kDeptGuild, 123, kPayload, "tournament entry taken"});
        return kAnswer;
    }
    if (iCommand == 233)
    {
        kAnswer.kLine = "tournament guild list";
        if (uiSize != 0)
        {
            kAnswer.kMismatch = "29/233 is " + std::to_string(uiSize) + " bytes, not empty";
            return kAnswer;
        }
        // Result, flags (bit 0: the list starts afresh), four bytes, the count, the records.
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kTournamentListShown);
        // Only bit 0 is set here, unlike the 3 of the world's list, whose bit 1 marks a last page.
        PutU8(kPayload, 1);
        PutU32LE(kPayload, 0);
        PutU16LE(kPayload, static_cast<uint16_t>(kSampleTournamentGuilds));
        // The records follow a 9-byte head, giving 9 + 3 * 42 = 135 bytes; their number must match
        // kSampleTournamentGuilds.
        PutTournamentGuild(kPayload, static_cast<uint32_t>(kSampleGuildId), kSampleGuildName, kOwnName, 1, 3, 120);
        PutTournamentGuild(kPayload, 1302, "Ravenhold", "Brannoc", 1, 2, 95);
        PutTournamentGuild(kPayload, 1407, "Thornwall", "Maelis", 0, 0, 40);
        kAnswer.kAnswers.push_back({kDeptGuild, 234, kPayload,
                                    "tournament guild list of " + std::to_string(kSampleTournamentGuilds) + " guilds"});
        return kAnswer;
    }
    if (iCommand == 118)
    {
        const int32_t iGuildId = rkPayload.I32();
        kAnswer.kLine = "guild name of " + std::to_string(iGuildId);
        if (!rkPayload.Ok() || !rkPayload.AtEnd())
        {
            kAnswer.kMismatch = "29/118 is " + std::to_string(uiSize) + " bytes, not 4";
            return kAnswer;
        }
        // An unknown id is still a well-formed request: it is logged and returned as known, with
        // neither a mismatch nor an answer.
        if (iGuildId == kSampleGuildId)
        {
            std::vector<uint8_t> kPayload;
            PutU32LE(kPayload, static_cast<uint32_t>(kSampleGuildId));
            PutFixedText(kPayload, kSampleGuildName, kNameBytes);
            kAnswer.kAnswers.push_back({kDeptGuild, 119, kPayload, "guild name " + std::string(kSampleGuildName)});
        }
        return kAnswer;
    }
    if (iCommand == 38)
    {
        kAnswer.kLine = "guild war list";
        if (uiSize != 0)
        {
            kAnswer.kMismatch = "29/38 is " + std::to_string(uiSize) + " bytes, not empty";
            return kAnswer;
        }
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGuildSuccess);
        PutU8(kPayload, 1);
        // A count of 0 with no records after it, so the payload is 5 bytes.
        PutU16LE(kPayload, 0);
        kAnswer.kAnswers.push_back({kDeptGuild, 39, kPayload, "guild war list (none)"});
        return kAnswer;
    }
    if (iCommand == 36)
    {
        const uint16_t usFirst = rkPayload.U16();
        const uint16_t usCount = rkPayload.U16();
        kAnswer.kLine = "guild war records from " + std::to_string(usFirst);
        // Pages hold ten records, so the first index must be a multiple of ten: 0 and 20 pass, 15
        // does not.
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || usCount != 10 || usFirst % 10 != 0)
        {
            kAnswer.kMismatch = "29/36 is not {first index of a page, 10} (" + std::to_string(uiSize) + " bytes)";
            return kAnswer;
        }
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGuildSuccess);
        PutU16LE(kPayload, 0);
        // The requested index is echoed, so the empty page names the place it was asked for.
        PutU16LE(kPayload, usFirst);
        PutU16LE(kPayload, 0);
        kAnswer.kAnswers.push_back({kDeptGuild, 37, kPayload, "guild war records (none)"});
        return kAnswer;
    }
    // 29/12: the answer to a guild invitation.
    uint8_t aucName[kNameBytes] = {};
    // The name's bytes are taken before the answer byte; a short payload shows up in Ok, which is
    // tested before the name is used.
    rkPayload.Bytes(aucName, sizeof(aucName));
    const uint8_t ucAnswer = rkPayload.U8();
    bool bPadded = false;
    const std::string kName = rkPayload.Ok() ? FixedText(aucName, sizeof(aucName), bPadded) : std::string();
    kAnswer.kLine = "guild invitation of " + kName + " answered " + std::to_string(ucAnswer);
    // The padding is checked as well as the length, so a name with stray bytes after its end is
    // reported. No branch here adds a message, even for a sound answer.
    if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucAnswer > 1 || !bPadded || kName.empty())
        kAnswer.kMismatch = "29/12 is not {a zero-padded name, 0 or 1} (" + std::to_string(uiSize) + " bytes)";
    return kAnswer;
}

// Returns false only for a request that is not one of the guild's, before anything is logged. The
// parameter kName is just the prefix of the log line; the character's name comes from the started
// slot.
bool WorldConnection::OnGuildRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // A negative slot means no character is started. It is tested before the cast, which would
    // turn -1 into slot 255.
    const ScenarioCharacter* pkOwn =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    GuildServerAnswer kAnswer =
        AnswerWorldGuildRequest(iDepartment, iCommand, rkPayload, pkOwn != nullptr ? pkOwn->kName : std::string());
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}

void WorldConnection::SendSampleGuild()
{
    const ScenarioCharacter* pkOwn =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    // Without a started character, or with one outside the guild, nothing is sent at all.
    if (pkOwn == nullptr || !pkOwn->bInSampleGuild)
        return;
    // The messages go out in vector order, which keeps the profile ahead of the member list.
    for (const ZoneViewMessage& kMessage : SampleGuildEntryMessages(pkOwn->kName, pkOwn->ucClass, static_cast<uint8_t>(pkOwn->usLevel)))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
}
