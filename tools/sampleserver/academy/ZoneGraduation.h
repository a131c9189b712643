#pragma once
// The sample zone's graduation reward, as a zone server answers the reward request of an NPC
// script ("HolyReward_Req", the Old Sage's "Graduation" button):
//   37/60 {one reserved byte, 0}: the graduation's reward asked; answered 37/61 {7264, the
//         amount's low and high 32-bit halves}: 1 gold 250 silver 75 copper, which the game shows
//         in its reward claim dialog. Once the reward was claimed: 37/65 {7272} (no graduation).
//   37/64 {one reserved byte, 0}: the reward claimed; after an offer, once: 37/69 {the 64-bit
//         amount} (the graduation's news) and 4/51 with the money the character now carries
//         (the purse of the storage keeper's zone, ZoneStorage); without an offer 37/65 {7272}.
// A request of another size or with a reserved byte that is not 0 is a mismatch and left
// unanswered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;
class ZoneStorage;

constexpr uint64_t kGraduationSampleReward = 1250075;
constexpr uint16_t kGraduationOffered = 7264;
constexpr uint16_t kGraduationRefused = 7272;

class ZoneGraduation
{
public:
    // 37/60 and 37/64; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkPurse);

    bool IsOffered() const { return m_bOffered; }
    bool IsClaimed() const { return m_bClaimed; }

private:
    bool m_bOffered = false;
    bool m_bClaimed = false;
};
