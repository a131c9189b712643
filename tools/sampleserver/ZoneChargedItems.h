#pragma once
// The sample character's charged effects as the zone login sends them (the character data block of
// the charged effects): one entry, the sample charged effect, running from 2026.12.01 00:00 to
// 2027.06.30 18:45, so that the charged item window has a row to show.
#include <cstdint>
#include <vector>

// Packed date: year - 2000 in bits 0-7, month 8-12, day 13-18, hour 19-24, minute 25-31.
uint32_t PackSampleDate(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute);

// The list: a 16-bit count, then 14 bytes an entry (32-bit key, 16-bit effect id, start and end
// dates).
std::vector<uint8_t> SampleChargedEffectList();
