/*
 * Answers the stat, title and revival requests of the sample character. AnswerCharacterRequest
 * picks a handler by department and command; the handler checks the body first, then the
 * character's state, and returns the log line with either a mismatch or the answers.
 * SampleCharacterState is owned by the caller and changes in just two cases, a stat raised and a
 * title worn. CharacterEntryMessages reads the same state to tell the game its free points.
 */
#include "tools/sampleserver/character/ZoneCharacter.h"

#include "client/protocol/FrontEndProtocol.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ServerNumbers.h"

#include <string>

namespace
{
constexpr int kDeptSkill = 18;
constexpr int kDeptTitle = 24;
constexpr int kStatRaise = 92;
constexpr int kStatRaised = 95;
constexpr int kStatRaiseRefused = 97;
constexpr int kStatLower = 98;
constexpr int kStatLowerRefused = 103;
constexpr int kFreePoints = 91;
constexpr int kReturnToRevivalPoint = 78;
constexpr int kOwnRevive = 30;
constexpr int kReviveWithItem = 57;
constexpr int kThirdRevival = 42;
constexpr int kTitleSet = 1;
constexpr int kTitleSetAnswer = 2;
constexpr uint8_t kWeaponTitleId = 10;
constexpr const char* kStatNames[5] = {"strength", "constitution", "dexterity", "intelligence", "mental power"};

// The sample titles owned: title 1 in levels 0 and 1 (the title list of the zone login).
bool IsOwnedTitle(uint8_t ucTitleId, uint8_t ucLevel)
{
    // Title 10, the one title that may carry a monster, is not owned, so a well-formed choice of
    // it ends in the refusal.
    return ucTitleId == 1 && ucLevel <= 1;
}

std::vector<uint8_t> CodeOf(uint16_t usCode)
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usCode);
    return kPayload;
}

// Serves both 4/92 and 4/98, as they share the one-byte body. A raise moves one point from
// ucFreePoints to aucSpent, so the sum of the two stays the same.
ZoneGatherAnswer StatRequest(int iCommand, ByteReader& rkPayload, SampleCharacterState& rkState)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucStat = rkPayload.U8();
    const std::string kCommand = "4/" + std::to_string(iCommand);
    // The limit of 5 also protects the lookups in kStatNames and aucSpent further down.
    if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucStat >= 5)
    {
        kOut.kLine = "stat request of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = kCommand + " is not one byte of a stat 0-4 (" + std::to_string(uiSize) + " bytes)";
        return kOut;
    }
    // Lowering is refused before the state is looked at, so spent points stay spent.
    if (iCommand == kStatLower)
    {
        kOut.kLine = std::string("lower ") + kStatNames[ucStat];
        kOut.kAnswers.push_back({kDeptCharacter, kStatLowerRefused, CodeOf(kSampleStatNoResetItem), "lowering refused: no reset item"});
        return kOut;
    }
    kOut.kLine = std::string("raise ") + kStatNames[ucStat];
    // Must come before the decrement, since an 8-bit 0 would wrap to 255 free points. From the 3
    // points at the start, three raises succeed and the fourth is refused.
    if (rkState.ucFreePoints == 0)
    {
        kOut.kAnswers.push_back({kDeptCharacter, kStatRaiseRefused, CodeOf(kSampleStatNoPoint), "raise refused: no free point"});
        return kOut;
    }
    --rkState.ucFreePoints;
    ++rkState.aucSpent[ucStat];
    kOut.kAnswers.push_back({kDeptCharacter, kStatRaised, {ucStat},
                             std::string(kStatNames[ucStat]) + " raised, free points left " +
                                 std::to_string(rkState.ucFreePoints)});
    return kOut;
}

// Checks in three stages: the length and the value ranges give a mismatch without an answer, while
// a title that is not owned gets a regular 24/2 with the refusal code.
ZoneGatherAnswer TitleRequest(ByteReader& rkPayload, SampleCharacterState& rkState)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucTitleId = rkPayload.U8();
    const uint8_t ucLevel = rkPayload.U8();
    const uint16_t usMonster = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "title choice of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "24/1 of " + std::to_string(uiSize) + " bytes (4 expected)";
        return kOut;
    }
    kOut.kLine = "title choice " + std::to_string(ucTitleId) + " level " + std::to_string(ucLevel) + " monster " +
                 std::to_string(usMonster);
    // Level 63 is the highest that passes. A monster other than 0 passes with title 10 alone.
    if (ucLevel > 0x3F || (ucTitleId != kWeaponTitleId && usMonster != 0))
    {
        kOut.kMismatch = "24/1 carries level " + std::to_string(ucLevel) + " and monster " + std::to_string(usMonster) +
                         " (a level of 6 bits; a monster only for title 10)";
        return kOut;
    }
    // Both outcomes echo the request's four bytes and add a 16-bit code, so title 1 at level 1 is
    // answered with 1, 1, monster 0 and 2561.
    std::vector<uint8_t> kAnswer = {ucTitleId, ucLevel};
    PutU16LE(kAnswer, usMonster);
    if (!IsOwnedTitle(ucTitleId, ucLevel))
    {
        PutU16LE(kAnswer, kSampleTitleRefused);
        kOut.kAnswers.push_back({kDeptTitle, kTitleSetAnswer, kAnswer, "title refused: not owned"});
        return kOut;
    }
    // Reached for an owned title only; a refused choice leaves the title worn before in place.
    rkState.ucTitleId = ucTitleId;
    rkState.ucTitleLevel = ucLevel;
    PutU16LE(kAnswer, kSampleTitleWorn);
    kOut.kAnswers.push_back({kDeptTitle, kTitleSetAnswer, kAnswer, "title " + std::to_string(ucTitleId) + " worn"});
    return kOut;
}

// Only tests that the body is empty and adds no answers. A caller that wants to answer has to look
// at kMismatch first.
ZoneGatherAnswer EmptyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kWhat)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    kOut.kLine = kWhat;
    if (rkPayload.Size() != 0)
        kOut.kMismatch = std::to_string(iDepartment) + "/" + std::to_string(iCommand) + " of " +
                         std::to_string(rkPayload.Size()) + " bytes (none expected)";
    return kOut;
}
}  // namespace

// Reads the current count rather than the constant, so points already spent in this state are not
// offered again.
std::vector<ZoneViewMessage> CharacterEntryMessages(const SampleCharacterState& kState)
{
    return {{kDeptCharacter, kFreePoints, {kState.ucFreePoints}, "free stat points " + std::to_string(kState.ucFreePoints)}};
}

ZoneGatherAnswer AnswerCharacterRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleCharacterState& rkState)
{
    if (iDepartment == kDeptCharacter && (iCommand == kStatRaise || iCommand == kStatLower))
        return StatRequest(iCommand, rkPayload, rkState);
    if (iDepartment == kDeptTitle && iCommand == kTitleSet)
        return TitleRequest(rkPayload, rkState);
    if (iDepartment == kDeptCharacter && iCommand == kReturnToRevivalPoint)
    {
        ZoneGatherAnswer kOut = EmptyRequest(iDepartment, iCommand, rkPayload, "back to the revival point");
        // A request with a body gets no revival. The HP and SP are constants, as the state holds
        // neither.
        if (kOut.kMismatch.empty())
        {
            std::vector<uint8_t> kRevive;
            PutU32LE(kRevive, kSampleRevivedHp);
            PutU32LE(kRevive, kSampleRevivedSp);
            kOut.kAnswers.push_back({kDeptSkill, kOwnRevive, kRevive, "revived with full HP and SP"});
        }
        return kOut;
    }
    // This and the third option are recognised, so they return bKnown true and are logged, but the
    // game gets no answer.
    if (iDepartment == kDeptItem && iCommand == kReviveWithItem)
        return EmptyRequest(iDepartment, iCommand, rkPayload, "revival with an item (none carried; not answered)");
    if (iDepartment == kDeptSkill && iCommand == kThirdRevival)
        return EmptyRequest(iDepartment, iCommand, rkPayload, "third revival option (never offered; not answered)");
    return {};
}
