#pragma once
// The sample zone's mending skill (Mend01, 110), as a zone server plays a cast on oneself: the
// request (9/64 {110, the own handle}) is taken at once (9/53) with the SP it costs told (9/15);
// the cast runs for the skill's cast time, and when it ends the zone sends the blast for the own
// character (9/87: the game ends the cast bar and starts the cool-down), the skill's effect on its
// caster with the healed HP (9/91: the own handle as target, the HP after the heal, the amount
// shown) and the own HP (9/14). A second request while a cast runs is refused (9/52 with 4032).
// Other skills and targets are not known. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <vector>

class ByteReader;

constexpr uint16_t kMendSkillId = 110;
// The sample data set's cast time of the mending (ActiveSkill byte 191) and its SP cost.
constexpr uint32_t kMendCastMs = 1500;
constexpr uint32_t kMendSpCost = 5;
// The HP one mending gives back, up to the maximum.
constexpr uint32_t kMendHeal = 200;

class ZoneMending
{
public:
    // 9/64 of the zone session at the server's time; rkSpSpent is the SP the skills took from the
    // character's full SP (the cost is added). bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow,
                               uint32_t& rkSpSpent);
    // The cast's end when its time has come: the blast, the healed HP on the caster and the own
    // HP (uiOwnHp and usOwnHpSerial as the zone last sent them).
    std::vector<ZoneViewMessage> Tick(double dNow, uint32_t uiOwnHp, uint16_t usOwnHpSerial);

    bool IsCasting() const { return m_dCastEndsAt >= 0.0; }

private:
    double m_dCastEndsAt = -1.0;
};
