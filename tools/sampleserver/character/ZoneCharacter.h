#pragma once
// The sample zone's character status, titles and revival. The character enters with kSampleFree
// StatPoints free stat points (4/91 after the entry request) and owns the sample title rows the
// title list gives (title 1 in its first two levels). The zone checks and answers as a zone server
// does:
// - 4/92 {stat 0-4}: a free point spent on the stat (4/95 {stat}); without a free point the
//   refusal (4/97 {code}).
// - 4/98 {stat 0-4}: the sample character carries no stat-reset item: refused (4/103 {code}).
// - 24/1 {title id, level, monster id (16-bit; 0 unless the id is 10)}: an owned title is worn
//   (24/2 {id, level, monster id, 2561}); another one is refused (24/2 with 2563).
// - 4/78 (no body): the character comes back at its place with full HP and SP (18/30 {HP, SP}).
// - 12/57 and 18/42 (no body): checked, not answered (the sample character has no revival item,
//   and the third option is never offered).
// A request of another length or with a value out of range is a mismatch and unanswered. The
// character dies by the scenario's cue (4/77 {wait minutes, dialog level}). Pure functions over
// the state, which lives with the road.
#include "tools/sampleserver/ZoneGathering.h"

#include <array>
#include <cstdint>
#include <vector>

class ByteReader;

constexpr uint8_t kSampleFreeStatPoints = 3;
constexpr uint16_t kSampleStatNoPoint = 2565;
constexpr uint16_t kSampleStatNoResetItem = 2566;
constexpr uint16_t kSampleTitleWorn = 2561;
constexpr uint16_t kSampleTitleRefused = 2563;
constexpr uint32_t kSampleRevivedHp = 500;
constexpr uint32_t kSampleRevivedSp = 300;

struct SampleCharacterState
{
    uint8_t ucFreePoints = kSampleFreeStatPoints;
    std::array<uint8_t, 5> aucSpent{};
    // The title worn (0: none).
    uint8_t ucTitleId = 0;
    uint8_t ucTitleLevel = 0;
};

// The messages that follow the entry request: the free stat points (4/91).
std::vector<ZoneViewMessage> CharacterEntryMessages(const SampleCharacterState& kState);

// The requests above; bKnown false for other messages.
ZoneGatherAnswer AnswerCharacterRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleCharacterState& rkState);
