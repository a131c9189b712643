#pragma once
// Small helpers of the in-game state and its handlers: the money units of an amount, the
// direction of a one-byte heading, class groups, the ColorInfo colours, and row searches of the
// data tables (linear, in row order, first match; every field read through the row's bounds, a
// row too short for the field never matches). No state; main thread (the tables are).
#include <cstddef>
#include <cstdint>
#include <string>

class NiPoint3;
class NiColorRGBA;

class PgEventSink;

// The quest-script reply state: ten pending script events and a 100-byte block, owned by the
// in-game state while it is entered. Process-wide; cleared on its first use, freed at exit.
struct QuestScriptState
{
    static constexpr uint32_t kPendingCount = 10;
    static constexpr uint32_t kBlockBytes = 100;
    uint32_t auiPending[kPendingCount] = {};
    uint8_t aucBlock[kBlockBytes] = {};
    PgEventSink* pkOwner = nullptr;
    void Clear();
};
QuestScriptState& GetQuestScriptState();

// The move-input record of the in-game state: eleven flag bytes and five stored vectors.
struct PointerState
{
    static constexpr uint32_t kFlagCount = 11;
    static constexpr uint32_t kVectorCount = 5;
    uint8_t aucFlags[kFlagCount] = {};
    float afVectors[kVectorCount][3] = {};
    // Every flag cleared, every vector the zero vector.
    void Reset();
};

// The progress strip of the loading screen for a percentage: (0, 0.879) with width
// progress x 0.005 + 0.5 and height 0.121 (screen fractions); the texture is cut to the same width.
void GetLoadingStripRect(int32_t iProgress, float& rfX, float& rfY, float& rfWidth, float& rfHeight);

// An amount split into its four money units.
struct MoneyUnits
{
    uint64_t uiGems;    // amount / 100,000,000
    uint64_t uiGold;    // (amount / 1,000,000) mod 100
    uint64_t uiSilver;  // (amount / 1000) mod 1000
    uint64_t uiCopper;  // amount mod 1000
};
MoneyUnits SplitMoney(uint64_t uiAmount);
MoneyUnits SplitMoney(uint32_t uiLow, uint32_t uiHigh);
// The four units as decimal texts (each at least 24 bytes).
void FormatMoneyUnits(const MoneyUnits& kUnits, char* pcGems, char* pcGold, char* pcSilver, char* pcCopper,
                      size_t uiSize);

// (0, 1, 0) turned about the vertical axis by heading x pi x 2 / 180 radians.
void DirectionFromByteAngle(NiPoint3& rkOut, uint8_t ucHeading);
// False for class 0; otherwise whether b is the group of a (1-5: 1, 8-12: 8, 15-19: 15,
// 22-26: 22, else 0).
bool ClassMatchesGroup(uint8_t ucClassA, uint8_t ucClassB);
// The colour of a ColorInfo row (bytes 4, 5, 6 over 255, alpha 1); magenta (1, 0, 1, 1) without
// the table or the row. Written to rkColor and answered.
NiColorRGBA& GetColorInfoColor(NiColorRGBA& rkColor, uint32_t uiIndex);
// Whether two texts differ.
bool StringsDiffer(const std::string& kA, const std::string& kB);
// Copies a text of at most 16 characters into a 17-byte name field (cleared first); answers the
// position behind the text's terminator.
const char* ReadNameField(char (&acField)[17], const char* pcText);

// ---- Row searches -----------------------------------------------------------------------------------
const uint8_t* FindAbStateByStateIndex(uint16_t usIndex);       // u32 at 34
const uint8_t* FindSubAbStateByName(const char* pcName);       // text at 2
const uint8_t* FindRidingByName(const char* pcName);           // text at 2
const uint8_t* FindMobViewInfoById(uint16_t usId);             // u16 at 0; none for 0xFFFF
const uint8_t* FindMobKillAnnounceText(uint32_t uiKey);        // u32 at 0
const uint8_t* FindActionEffectInfoById(uint16_t usId);        // u32 at 0
const uint8_t* FindDamageEffect(const char* pcName, uint8_t ucLevel);  // text at 6, byte 38
// The ActiveSkillView row of a skill id through the table's index; none for 0xFFFF, an id above
// the highest key, an id no row has, or without the table.
const uint8_t* FindActiveSkillView(uint16_t usSkillId);
const uint8_t* FindMapInfoById(uint16_t usId);                 // u16 at 0
const uint8_t* FindActionViewInfoById(uint8_t ucId);           // byte 0
const uint8_t* FindActionViewInfoByMotionKey(uint32_t uiKey);  // u32 at 105
const uint8_t* FindMiniHouseObjAniByKey(uint16_t usKey);       // u16 at 0
// The n-th row (from 0) whose u16 at 2 is the key and u16 at 5 the second key.
const uint8_t* FindMiniHouseObjAniRow(uint16_t usKey, uint16_t usSecondKey, uint32_t uiNth);
const uint8_t* FindMiniHouseFurnitureByName(const char* pcName);  // text at 2
const uint8_t* FindMiniHouseRow(const char* pcName);             // MiniHouse: text at 2
const uint8_t* FindMiniHouseRowById(uint16_t usId);              // MiniHouse: u16 at 0
// Gathering: the skill of the first row of a kind (u32 at 34; skill u16 at 0), 0xFFFF for none.
uint16_t FindGatherSkillOfKind(uint32_t uiKind);
// Gathering: among the rows of the kind, with an item id other than 0xFFFF the first whose tool
// name (text at 38) is the name of that item's row (an id without a row counts as no item); with
// no item the first row of the kind for kinds 0 and 2, none for the others.
const uint8_t* FindGatherRow(uint32_t uiKind, uint16_t usItemId);
// The first ItemInfo row whose first u16 is the id.
const uint8_t* FindItemInfoById(uint16_t usId);
// A weapon title's display name: "prefix name suffix", or "name suffix" without a prefix; empty
// for a monster without a row or a level without an entry. Lives in the shared format buffers.
const char* FormatWeaponTitleName(uint16_t usMobId, int iLevel);
// Monster gathering type to gathering kind: 9 -> 0, 10 -> 2, any other -> 1.
uint32_t GatherKindOfType(uint32_t uiType);
