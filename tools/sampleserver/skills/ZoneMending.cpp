// The sample zone's mending cast (see ZoneMending.h).
#include "tools/sampleserver/skills/ZoneMending.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"

#include <algorithm>
#include <string>

namespace
{
constexpr size_t kMendRequestSize = 4;
// The skill-use refusal of a cast that is still running.
constexpr uint16_t kMendRefusedBusy = 4032;
}  // namespace

ZoneGatherAnswer ZoneMending::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow,
                                        uint32_t& rkSpSpent)
{
    if (iDepartment != 9 || iCommand != 64)
        return ZoneGatherAnswer{};
    ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
    const uint16_t usSkill = kPeek.U16();
    const uint16_t usTarget = kPeek.U16();
    // A request of another size, skill or target is the action checks' (they report a wrong size).
    if (!kPeek.Ok() || rkPayload.Size() != kMendRequestSize || usSkill != kMendSkillId || usTarget != kSampleOwnHandle)
        return ZoneGatherAnswer{};
    ZoneGatherAnswer kOut = KnownAnswer("skill " + std::to_string(usSkill) + " on " + std::to_string(usTarget));
    if (IsCasting())
    {
        std::vector<uint8_t> kRefusal;
        PutU16LE(kRefusal, kMendRefusedBusy);
        kOut.kAnswers.push_back({9, 52, kRefusal, "skill refused: a cast is running"});
        return kOut;
    }
    kOut.kAnswers.push_back({9, 53, {}, "skill accepted"});
    rkSpSpent = std::min(kSampleSpMax, rkSpSpent + kMendSpCost);
    std::vector<uint8_t> kSp;
    PutU32LE(kSp, kSampleSpMax - rkSpSpent);
    kOut.kAnswers.push_back({9, 15, kSp, "the own SP after the skill: " + std::to_string(kSampleSpMax - rkSpSpent)});
    m_dCastEndsAt = dNow + kMendCastMs * 0.001;
    return kOut;
}

std::vector<ZoneViewMessage> ZoneMending::Tick(double dNow, uint32_t uiOwnHp, uint16_t usOwnHpSerial)
{
    std::vector<ZoneViewMessage> kOut;
    if (!IsCasting() || dNow < m_dCastEndsAt)
        return kOut;
    m_dCastEndsAt = -1.0;
    const uint32_t uiHealed = std::min(kSampleMaxHp, uiOwnHp + kMendHeal);
    const uint16_t usSerial = static_cast<uint16_t>(usOwnHpSerial + 1);
    std::vector<uint8_t> kBlast;
    PutU16LE(kBlast, 1);
    PutU16LE(kBlast, kSampleOwnHandle);
    kOut.push_back({9, 87, kBlast, "the mending's blast (its cool-down starts)"});
    // The skill's effect on its caster, the caster its own target: the HP after the heal and the
    // amount healed shown.
    std::vector<uint8_t> kEffect;
    PutU16LE(kEffect, kMendSkillId);
    PutU16LE(kEffect, kSampleOwnHandle);
    PutU16LE(kEffect, kSampleOwnHandle);
    PutU32LE(kEffect, uiHealed);
    PutU16LE(kEffect, static_cast<uint16_t>(uiHealed - uiOwnHp));
    PutU32LE(kEffect, usSerial);
    kOut.push_back({9, 91, kEffect, "the mending on its caster: HP " + std::to_string(uiHealed)});
    std::vector<uint8_t> kHp;
    PutU32LE(kHp, uiHealed);
    PutU16LE(kHp, usSerial);
    kOut.push_back({9, 14, kHp, "the own HP after the mending: " + std::to_string(uiHealed)});
    return kOut;
}
