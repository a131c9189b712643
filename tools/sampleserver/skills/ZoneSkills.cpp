/*
 * Reads the skill requests of department 18, changes the character's skill state and returns the
 * messages to send back. ZoneConnection::OnSkillRequest hands each message to AnswerSkillRequest,
 * which picks a handler by command; the handler fills a ZoneSkillAnswer with a log line, a
 * mismatch text and the answers, and the connection then logs and sends them. The handlers share
 * SampleSkillState, and the reset also uses the bag. Each one checks the whole request before it
 * changes skills, points or bag. The login lists are built here too, the active list from the same
 * state.
 */
#include "tools/sampleserver/skills/ZoneSkills.h"

#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <algorithm>

namespace
{
constexpr int kZsDepartment = 18;
constexpr int kZsPointsRequest = 10;
constexpr int kZsEmpowerRequest = 17;
constexpr int kZsEmpowerAnswer = 20;
constexpr int kZsLearnRequest = 34;
constexpr int kZsResetRequest = 36;
constexpr int kZsLearned = 4;
constexpr int kZsLearnRefused = 5;
constexpr int kZsErased = 39;
constexpr uint16_t kZsActiveErased = 5377;
// The highest level each of a skill's four upgrades may reach; the lowest is 0.
constexpr int32_t kZsStatCap = 5;
// The most production base skills held at once. The state starts with one, so one more can be
// chosen before a reset is needed.
constexpr size_t kZsHeldBaseSkills = 2;
// The bag's inventory type in item locations (type << 10 | cell).
constexpr uint16_t kZsBagType = 9;

// Appends one entry of the active skill list. The fields must add up to 12 bytes (2 + 4 + 1 + 1 +
// 4), since the list has only a count and no entry sizes: a field more or less would shift all
// entries after it.
void ZsPutEntry(std::vector<uint8_t>& rkList, uint16_t usSkillId)
{
    PutU16LE(rkList, usSkillId);
    PutU32LE(rkList, 0);  // no cool-down running
    rkList.push_back(0);
    rkList.push_back(0);
    PutU32LE(rkList, 0);
}

bool ZsIsBookSkill(uint16_t usSkillId)
{
    return std::find(std::begin(kSampleSkillBookActive), std::end(kSampleSkillBookActive), usSkillId) !=
           std::end(kSampleSkillBookActive);
}

// Compares ids with the sample data set's production skills. Whether the character already holds
// the skill is for ZsLearn to check.
bool ZsIsOfferedBaseSkill(uint16_t usSkillId)
{
    return std::any_of(std::begin(kSampleProductionSkills), std::end(kSampleProductionSkills),
                       [&](const SampleProductionSkill& kSkill) { return kSkill.usId == usSkillId; });
}

ZoneViewMessage ZsEmpowerAnswer(uint16_t usSkillId, uint16_t usCode, const std::string& kWhat)
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usSkillId);
    PutU16LE(kPayload, usCode);
    return {kZsDepartment, kZsEmpowerAnswer, kPayload, kWhat};
}

// Takes all four changes or none. A change may be negative, which gives points back, so points can
// move between upgrades in one request: levels 2 0 0 0 changed by -1 2 0 0 cost 1 point and become
// 1 2 0 0.
ZoneSkillAnswer ZsEmpower(ByteReader& rkPayload, SampleSkillState& rkState)
{
    ZoneSkillAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint16_t usSkillId = rkPayload.U16();
    int8_t acChanges[4] = {};
    for (int8_t& rcChange : acChanges)
        rcChange = rkPayload.I8();
    // A body that is too short fails Ok() and one that is too long fails AtEnd(). Such a request
    // gets a mismatch but no 18/20, as its id cannot be relied on.
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "empowerment of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "18/17 of " + std::to_string(uiSize) + " bytes (6 expected)";
        return kOut;
    }
    kOut.kLine = "empowerment of skill " + std::to_string(usSkillId) + " by " + std::to_string(acChanges[0]) + " " +
                 std::to_string(acChanges[1]) + " " + std::to_string(acChanges[2]) + " " + std::to_string(acChanges[3]);
    // A skill without upgrades so far gets a new map entry here, with four zero levels.
    std::array<uint8_t, 4>& rkLevels = rkState.kUpgrades[usSkillId];
    int32_t iCost = 0;
    bool bFits = ZsIsBookSkill(usSkillId);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The sum is made in int, so a change of -1 at level 0 gives -1 and is refused instead of
        // wrapping to 255.
        const int32_t iLevel = rkLevels[i] + acChanges[i];
        bFits = bFits && iLevel >= 0 && iLevel <= kZsStatCap;
        iCost += acChanges[i];
    }
    // The cost is the sum of the four changes and may be negative, which passes for any number of
    // points left.
    if (!bFits || iCost > rkState.ucPoints)
    {
        kOut.kMismatch = "18/17 asks for more than skill " + std::to_string(usSkillId) + " may take";
        kOut.kAnswers.push_back(ZsEmpowerAnswer(usSkillId, kSkillEmpowerRefused, "empowerment refused"));
        return kOut;
    }
    // Reached only when all four levels fit, so a refusal leaves levels and points as they were.
    for (uint32_t i = 0; i < 4; ++i)
        rkLevels[i] = static_cast<uint8_t>(rkLevels[i] + acChanges[i]);
    // What the levels gain the points lose, so their total stays the same. The cost is at most the
    // points left, so the result cannot fall below 0.
    rkState.ucPoints = static_cast<uint8_t>(rkState.ucPoints - iCost);
    kOut.kAnswers.push_back(ZsEmpowerAnswer(usSkillId, kSkillEmpowerTaken, "empowerment taken"));
    return kOut;
}

// Adds a base skill to the held ones if it is offered, not yet held and there is room. Both the
// refusal and the acceptance carry the id; the acceptance has one byte more.
ZoneSkillAnswer ZsLearn(ByteReader& rkPayload, SampleSkillState& rkState)
{
    ZoneSkillAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint16_t usSkillId = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "production skill choice of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "18/34 of " + std::to_string(uiSize) + " bytes (2 expected)";
        return kOut;
    }
    kOut.kLine = "production skill choice " + std::to_string(usSkillId);
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usSkillId);
    const bool bHeld = std::find(rkState.kProduction.begin(), rkState.kProduction.end(), usSkillId) != rkState.kProduction.end();
    if (!ZsIsOfferedBaseSkill(usSkillId) || bHeld || rkState.kProduction.size() >= kZsHeldBaseSkills)
    {
        kOut.kMismatch = "18/34 names skill " + std::to_string(usSkillId) + ", which cannot be chosen now";
        kOut.kAnswers.push_back({kZsDepartment, kZsLearnRefused, kPayload, "production skill refused"});
        return kOut;
    }
    rkState.kProduction.push_back(usSkillId);
    kPayload.push_back(0);  // an active skill
    kOut.kAnswers.push_back({kZsDepartment, kZsLearned, kPayload, "production skill learned"});
    return kOut;
}

// Trades a reset scroll in the bag for the removal of a held production skill. Unlike the other
// two handlers it sends no refusal: a request that fails a check is only reported as a mismatch.
ZoneSkillAnswer ZsReset(ByteReader& rkPayload, SampleSkillState& rkState, ZoneInventory& rkInventory)
{
    ZoneSkillAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucMode = rkPayload.U8();
    const uint16_t usSkillId = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "production skill reset of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "18/36 of " + std::to_string(uiSize) + " bytes (3 expected)";
        return kOut;
    }
    kOut.kLine = "production skill reset of " + std::to_string(usSkillId) + " in mode " + std::to_string(ucMode);
    auto it = std::find(rkState.kProduction.begin(), rkState.kProduction.end(), usSkillId);
    // Mode 255 is refused before it could be read as a bag cell.
    if (it == rkState.kProduction.end() || ucMode == 255)
    {
        kOut.kMismatch = "18/36 names skill " + std::to_string(usSkillId) + " in mode " + std::to_string(ucMode) +
                         ", which the character cannot forget";
        return kOut;
    }
    // The mode names the bag cell of the reset scroll the player used; the zone takes it.
    const uint16_t usLocation = static_cast<uint16_t>(kZsBagType << 10 | ucMode);
    // The type sits above the low 10 bits and the mode has 8, so they cannot overlap: cell 3 of
    // type 9 is 9 * 1024 + 3 = 9219.
    const SampleHeldItem* pkScroll = rkInventory.Find(usLocation);
    if (pkScroll == nullptr || pkScroll->usItemId != sample_char::kProductionResetItem)
    {
        kOut.kMismatch = "18/36 names bag cell " + std::to_string(ucMode) + ", which holds no production skill reset scroll";
        return kOut;
    }
    // The scroll goes first and the cell's message is made after it, so that it tells the emptied
    // cell. The iterator found above stays valid, as the bag does not touch the list of held
    // skills.
    rkInventory.Take(usLocation);
    kOut.kAnswers.push_back(rkInventory.CellChange(usLocation));
    rkState.kProduction.erase(it);
    // The skill leaves the character as any forgotten active skill does.
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usSkillId);
    PutU16LE(kPayload, kZsActiveErased);
    kOut.kAnswers.push_back({kZsDepartment, kZsErased, kPayload, "production skill forgotten"});
    return kOut;
}
}  // namespace

std::vector<uint8_t> WithSampleSkillBook(std::vector<uint8_t> kList, const SampleSkillState& kState)
{
    // One byte of points, four reserved bytes and the two-byte count at 5 and 6, low byte first.
    constexpr size_t kHead = 7;
    if (kList.size() < kHead)
        return kList;
    const uint16_t usCount = static_cast<uint16_t>(kList[5] | kList[6] << 8);
    // The book's skills, the production base skills held and the learned Smithing recipe.
    const size_t uiAdded = std::size(kSampleSkillBookActive) + kState.kProduction.size() + 1;
    // The count has 16 bits; a list that would outgrow it comes back unchanged rather than with a
    // wrapped count.
    if (usCount + uiAdded > 0xFFFF)
        return kList;
    kList[0] = kState.ucPoints;
    const uint16_t usNew = static_cast<uint16_t>(usCount + uiAdded);
    kList[5] = static_cast<uint8_t>(usNew);
    kList[6] = static_cast<uint8_t>(usNew >> 8);
    // The entries put here and below must match uiAdded. With the starting state these are 4 + 1 +
    // 1 = 6, so a list that came with 2 entries tells 8.
    for (uint16_t usSkillId : kSampleSkillBookActive)
        ZsPutEntry(kList, usSkillId);
    for (uint16_t usSkillId : kState.kProduction)
        ZsPutEntry(kList, usSkillId);
    ZsPutEntry(kList, kSampleRecipe);
    return kList;
}

std::vector<uint8_t> SampleSkillBookPassives()
{
    std::vector<uint8_t> kList;
    PutU16LE(kList, 1);
    PutU16LE(kList, kSampleSkillBookPassive);
    return kList;
}

// Commands without a case keep bKnown false, which leaves state and bag untouched and lets the
// caller offer the message elsewhere.
ZoneSkillAnswer AnswerSkillRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleSkillState& rkState,
                                   ZoneInventory& rkInventory)
{
    if (iDepartment != kZsDepartment)
        return {};
    switch (iCommand)
    {
    case kZsEmpowerRequest: return ZsEmpower(rkPayload, rkState);
    case kZsLearnRequest: return ZsLearn(rkPayload, rkState);
    case kZsResetRequest: return ZsReset(rkPayload, rkState, rkInventory);
    case kZsPointsRequest:
    {
        ZoneSkillAnswer kOut;
        kOut.bKnown = true;
        kOut.kLine = "skill request 18/10";
        if (!rkPayload.AtEnd())
            kOut.kMismatch = "18/10 carries " + std::to_string(rkPayload.Size()) + " bytes (none expected)";
        return kOut;
    }
    default: return {};
    }
}

// Returns false, with nothing logged or sent, when the message is not a skill request. A mismatch
// does not stop the answers: a refused empowerment is reported and still answered.
bool ZoneConnection::OnSkillRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneSkillAnswer kAnswer = AnswerSkillRequest(iDepartment, iCommand, rkPayload, m_rkState.kSkills, m_kInventory);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    // Sent in the order the handler added them, so a reset tells the emptied bag cell before the
    // forgotten skill.
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
