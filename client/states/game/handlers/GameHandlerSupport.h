#pragma once
// Shared pieces of the VIEW, ACT and BAT handlers: the main character's handle, the near test,
// effects played at a character, the aura rule, and table rows found with a reader bounded by the
// row (a field beyond a short row reads as failed, never outside it). Main thread only.
#include "platform/os/ByteReader.h"

#include <cstdint>

class Char;
class HolyPromisWin;
struct GameWindows;

namespace game_handlers
{
// The length a handler answers: the body's, whatever it read.
inline int HandledLength(const ByteReader& rkPayload)
{
    return static_cast<int>(rkPayload.Size());
}
// Whether the handle is the main character's (false without a main character).
bool IsMainCharHandle(uint16_t usHandle);
// Whether the character stands within the main character's sight range (false without one).
bool IsNearMainChar(const Char& kChar);
// The named effect played once at the character's position (default rotation, scale 1).
void PlayEffectAtChar(const char* pcEffect, const Char& kChar, float fTime);
// The class ids that carry an aura: 4, 5, 11, 12, 18, 19, 25, 26.
bool IsAuraClass(uint8_t ucClass);
// "Aura100" below level 120, else "Aura120".
const char* AuraEffectName(uint8_t ucLevel);

// The first row of the table whose 32-bit value at the offset equals the value; false without one.
bool FindAbStateRowByIndex(uint32_t uiStateIndex, ByteReader& rkRow);
// The AbStateView row of an AbState row (by its id, the u16 at 0).
bool FindAbStateViewRow(const ByteReader& kAbStateRow, ByteReader& rkRow);
// The AbStateView row's effect name (byte 398, up to 32 bytes); "-" or empty means none.
void AbStateViewEffectName(const ByteReader& kViewRow, char (&acOut)[33]);
// An AbState row's kind (the u32 at 244).
uint32_t AbStateKind(const ByteReader& kAbStateRow);
// The own character's base value (the u32 at byte 46 of its base record), read and written.
uint32_t OwnBaseValue();
void SetOwnBaseValue(uint32_t uiValue);
// Reads a u32 / u8 at an offset of a row; 0 when the row is too short.
uint32_t RowU32(ByteReader kRow, size_t uiOffset);
uint8_t RowU8(ByteReader kRow, size_t uiOffset);
// Whether the skill's ActiveSkill row is named "Revival01".
bool IsRevivalSkill(uint16_t usSkillId);
bool HasActiveSkillRow(uint16_t usSkillId);

// The 32-bit hit words of the battle messages from the 8-bit result flags (bit n is fn); bit 31
// marks a target left with 0 HP.
// Swing damage: the damage's low 16 bits, 24 f1, 25 f3, 28 f6, 29 f2, 30 f0.
uint32_t SwingHitWord(uint8_t ucFlags, uint16_t usDamage, bool bDead);
// Swing result: 29 f0, 21 f1.
uint32_t SwingResultHitWord(uint8_t ucFlags, bool bDead);
// Skill hits: the damage (negative as 0, from 65536 up its low 16 bits), 22 as given, 23, 24 f6,
// 25 f3, 26 not f0, 27 f5, 28 f4, 29 f2, 30 f1.
uint32_t SkillHitWord(uint8_t ucFlags, int32_t iDamage, bool bDead, bool bBit22);
// Area hits: 23, 26 not f0, 27 f3, 28 f2, 29 f1.
uint32_t AreaHitWord(uint8_t ucFlags, bool bDead);

// The promise window of the window set, or null when it is not there.
HolyPromisWin* PromiseWindowOf(const GameWindows& kWindows);
// The block rule of chat: a line is dropped when its speaker's 16-byte name is on the block list
// window's list and its entry does not let chat through (kind 1 does); nobody is blocked while
// the window set has no block list window.
bool IsChatSpeakerBlocked(const GameWindows& kWindows, const char (&acName)[16]);
// The door's block data written into the world's path grid: its closed or its open mask. Nothing
// for a null name or before the world map is set up.
void ApplyDoorBlock(const char* pcDoorName, bool bClosed);
}  // namespace game_handlers
