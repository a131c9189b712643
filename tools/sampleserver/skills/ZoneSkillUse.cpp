// The sample zone's answer to a skill used at the Mossling: the blows of the skill book that the
// zone gave the character fell it as the plain attack does, after the skill's acceptance and its
// blast for the own character (which ends the skill in the game and starts its cool-down); the
// skill's effect shows on the caster. The skill's SP cost leaves the character's SP, and the zone
// tells the game the SP left (9/15) as it does after every skill.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/ZoneQuest.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
constexpr size_t kSkillUseSize = 4;
// The cleaves: the book's blows at a hostile target.
constexpr uint16_t kSkillUseBlows[] = {100, 101, 102};
// The cleaves' SP cost (the sample data set's active-skill rows).
constexpr uint32_t kSkillUseSpCost = 40;
}  // namespace

ZoneGatherAnswer ZoneQuest::SkillBlow(ByteReader& rkPayload, double dNow)
{
    ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
    const uint16_t usSkill = kPeek.U16();
    const uint16_t usTarget = kPeek.U16();
    const bool bBlow = std::find(std::begin(kSkillUseBlows), std::end(kSkillUseBlows), usSkill) != std::end(kSkillUseBlows);
    // A request of another size, another skill or another target is the action checks' (they
    // report a wrong size).
    if (!kPeek.Ok() || rkPayload.Size() != kSkillUseSize || !bBlow || usTarget != kViewMonsterA || !m_bMosslingUp)
        return ZoneGatherAnswer{};
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    kOut.kLine = "skill " + std::to_string(usSkill) + " on " + std::to_string(usTarget);
    m_usTarget = usTarget;
    kOut.kAnswers.push_back({9, 53, {}, "skill accepted"});
    // The SP left after the cost (none below 0).
    m_uiSpSpent = std::min(kSampleSpMax, m_uiSpSpent + kSkillUseSpCost);
    std::vector<uint8_t> kSp;
    PutU32LE(kSp, kSampleSpMax - m_uiSpSpent);
    kOut.kAnswers.push_back({9, 15, kSp, "the own SP after the skill: " + std::to_string(kSampleSpMax - m_uiSpSpent)});
    // The skill's effect on the own character: no targets in this message.
    std::vector<uint8_t> kEffect;
    PutU16LE(kEffect, usSkill);
    PutU16LE(kEffect, kSampleOwnHandle);
    PutU8(kEffect, 0);
    kOut.kAnswers.push_back({9, 90, kEffect, "the skill's effect on its caster"});
    std::vector<uint8_t> kBlast;
    PutU16LE(kBlast, 1);
    PutU16LE(kBlast, kSampleOwnHandle);
    kOut.kAnswers.push_back({9, 87, kBlast, "the skill's blast (its cool-down starts)"});
    FellMossling(kOut, usSkill, dNow);
    return kOut;
}
