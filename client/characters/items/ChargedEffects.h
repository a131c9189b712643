#pragma once
// The account's active charged effects (time-limited benefits such as extra bag or storage
// pages) as the server lists them, in arrival order. Each entry's meaning comes from its
// "ChargedEffect.qzt" row (id at byte 0, kind at 36, value at 40), looked up on every query.
// Program-wide; main thread only; cleared by ClearChargedEffects (also the tests' reset).
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>
#include <list>

constexpr uint32_t kChargedEffectRecordSize = 14;

// One active effect as received: key, ChargedEffect id, start and end time values.
struct ChargedEffectRecord
{
    uint32_t uiKey = 0;
    uint16_t usEffectId = 0;
    uint32_t uiStart = 0;
    uint32_t uiEnd = 0;

    static bool Read(ByteReader& rkReader, ChargedEffectRecord& rkRecord);
};

void ClearChargedEffects();
void AddChargedEffect(const ChargedEffectRecord& kRecord);
// Removes every entry with the key.
void RemoveChargedEffect(uint32_t uiKey);
bool HasChargedEffectKind(uint32_t uiKind);
// Sum of the values of the entries whose row has the kind; true when at least one had.
bool SumChargedEffectValue(uint32_t uiKind, uint32_t& ruiSum);
const std::list<ChargedEffectRecord>& GetChargedEffectList();
// The list message: 16-bit count, then that many 14-byte records. Clears the list, then adds the
// records the message holds (the count is clamped to them). Answers the records added.
uint32_t ReadChargedEffectList(ByteReader kReader);
