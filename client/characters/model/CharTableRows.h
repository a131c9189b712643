#pragma once
// The columns of the data-table rows that the character model code reads: items and their looks,
// upgrade effects, hairs, hair colours, faces, monster looks and scales, mounts and mini-houses.
// Each Read walks one row with the bounded reader and answers false when the row is too short
// for the columns it needs; texts are copied out of fixed fields, always terminated (a field
// without a terminator is cut). The Find helpers look the row up in the loaded table (null
// table or no row: false). Main thread only.
#include "platform/os/ByteReader.h"

#include <cstdint>

constexpr uint32_t kCharNameFieldSize = 32;

// "ItemInfo.qzt" columns of equipment.
struct CharItemInfo
{
    uint16_t usItemId = 0xFFFF;
    char acName[kCharNameFieldSize + 1] = {}; // byte 2: internal name
    uint32_t uiItemClass = 0;   // byte 102; classes 5 to 8 carry an upgrade level
    uint32_t uiEquipKind = 0;   // byte 110
    uint8_t ucTwoHanded = 0;    // byte 114
    uint32_t uiWeaponType = 0;  // byte 219
    uint32_t uiArmourKind = 0;  // byte 223: what hits on the wearer sound against
    uint8_t ucHasUpgradeEffects = 0; // byte 227
    uint8_t ucMiniMonster = 0;  // byte 379

    static bool Read(ByteReader kReader, CharItemInfo& kRow);
    static bool Find(uint16_t usItemId, CharItemInfo& kRow);
};

// One sub-item entry of an item look: a type, a model and a texture name.
struct CharSubItemEntry
{
    uint32_t uiType = 0;
    char acModel[kCharNameFieldSize + 1] = {};
    char acTexture[kCharNameFieldSize + 1] = {};
};

// "WeaponAttrib.qzt": by the weapon kind of an item (ItemInfo byte 219, here the 32-bit key at
// byte 0): whether its attacks play on top of the standing or moving pose (byte 6, not 0).
struct CharWeaponAttrib
{
    uint32_t uiWeaponKind = 0;
    uint8_t ucOneShotAttack = 0;

    static bool Read(ByteReader kReader, CharWeaponAttrib& kRow);
    // The row FindWeaponAttrib finds for the weapon kind, read; false without one.
    static bool Find(uint32_t uiWeaponKind, CharWeaponAttrib& kRow);
};

// The first WeaponAttrib row whose first 32-bit column is the key (linear search), as a bounded
// reader over the row; an empty reader (size 0) when no row has it or the table is not loaded.
ByteReader FindWeaponAttrib(uint32_t uiKey);

// "ItemViewInfo.qzt" columns of the item's look.
struct CharItemView
{
    static constexpr uint32_t kSubItemCount = 7;
    static constexpr uint32_t kLength = 1588;

    uint16_t usItemId = 0xFFFF;
    char acName[kCharNameFieldSize + 1] = {};     // byte 2
    uint32_t uiModelType = 0;                     // byte 166: 1 separate model, 2 body set
    char acModel[kCharNameFieldSize + 1] = {};    // byte 170
    char acTexture[kCharNameFieldSize + 1] = {};  // byte 202
    uint16_t usSetMale = 0;                       // byte 234
    uint16_t usSetFemale = 0;                     // byte 238
    uint16_t usUpEffectKey = 0xFFFF;              // byte 534
    CharSubItemEntry akSubMale[kSubItemCount];    // byte 632, 68 bytes each
    CharSubItemEntry akSubFemale[kSubItemCount];  // byte 1108
    uint8_t aucCover[3] = {};                     // bytes 1584 to 1586: body, legs, shoes
    uint8_t ucHairFlags = 0;                      // byte 1587

    static bool Read(ByteReader kReader, CharItemView& kRow);
    static bool Find(uint16_t usItemId, CharItemView& kRow);
};

// "UpEffect.qzt": the effect and upgrade-texture numbers of upgrade levels 2 to 15.
struct CharUpEffect
{
    static constexpr uint32_t kLength = 29;
    uint16_t usKey = 0;
    uint8_t aucBytes[kLength] = {};

    uint8_t EffectNumber(uint32_t uiLevel) const { return uiLevel + 1 < kLength ? aucBytes[uiLevel + 1] : 255; }
    uint8_t TextureNumber(uint32_t uiLevel) const { return uiLevel + 13 < kLength ? aucBytes[uiLevel + 13] : 255; }

    static bool Read(ByteReader kReader, CharUpEffect& kRow);
    // The first row whose key is usKey (linear search).
    static bool Find(uint16_t usKey, CharUpEffect& kRow);
};

// "HairInfo.qzt": a hair, its gender selectors by class line and six parts.
struct CharHairInfo
{
    static constexpr uint32_t kPartCount = 6;
    static constexpr uint32_t kLength = 480;
    struct Part
    {
        uint8_t ucEnabled = 0;
        char acModel[kCharNameFieldSize + 1] = {};
        char acTexture[kCharNameFieldSize + 1] = {};
    };

    uint8_t ucHairId = 0;
    uint32_t uiSelectorLine1 = 0;   // byte 66
    uint32_t uiSelectorLine15 = 0;  // byte 70
    uint32_t uiSelectorLine8 = 0;   // byte 74
    uint32_t uiSelectorLine22 = 0;  // byte 78
    Part akParts[kPartCount];

    static bool Read(ByteReader kReader, CharHairInfo& kRow);
    // The first row whose id byte is ucHairId.
    static bool Find(uint8_t ucHairId, CharHairInfo& kRow);
};

// "HairColorInfo.qzt": the key byte and the hair detail texture name.
struct CharHairColor
{
    uint8_t ucKey = 0;
    char acTexture[16] = {};  // bytes 46 to 60

    static bool Read(ByteReader kReader, CharHairColor& kRow);
    static bool FindByIndex(uint32_t uiIndex, CharHairColor& kRow);
};

// "FaceInfo.qzt": the face byte pair of each class line and gender (bytes 34 to 49).
struct CharFaceInfo
{
    uint8_t aucPairs[16] = {};

    // Both 255 for a line without a pair.
    void GetPair(int iClassLine, bool bMale, uint8_t& rucFirst, uint8_t& rucSecond) const;
    static bool Read(ByteReader kReader, CharFaceInfo& kRow);
    static bool FindByIndex(uint32_t uiIndex, CharFaceInfo& kRow);
};

// "MobViewInfo.qzt" model name (bytes 34 to 65) and texture name (66 to 97); "MobInfo.qzt" scale
// in thousandths (byte 83).
struct CharMobLook
{
    char acModel[kCharNameFieldSize + 1] = {};
    char acTexture[kCharNameFieldSize + 1] = {};

    static bool FindView(uint16_t usMobId, CharMobLook& kRow);
    static bool FindScale(uint16_t usMobId, uint32_t& ruiScaleThousandths);
};

// "NPCViewInfo.qzt": how an NPC is dressed. Kinds 0 to 3 a player figure of that class line,
// 4 a copy of the main character, 5 the model of a monster.
struct CharNpcLook
{
    static constexpr uint32_t kItemCount = 19;
    uint16_t usId = 0xFFFF;         // byte 0: the look id the MobViewInfo row names
    uint32_t uiKind = 0;            // byte 2
    uint8_t ucGender = 0;           // byte 6
    uint16_t usMobId = 0xFFFF;      // bytes 6-7 for kind 5: the monster whose model is worn
    uint8_t aucShape[3] = {};       // bytes 8, 9, 10: face row, hair, hair colour
    int32_t iMainSequence = 0;      // byte 11
    int32_t iSecondSequence = 0;    // byte 15
    uint32_t uiWaitMs = 0;          // byte 19
    uint8_t ucFlag = 0;             // byte 23
    char aacItems[kItemCount][kCharNameFieldSize + 1] = {}; // 24 + 32 * i

    // The first 24 bytes are needed; item names past the row's end stay empty.
    static bool Read(ByteReader kReader, CharNpcLook& kRow);
    // The first row whose id is usLookId.
    static bool Find(uint16_t usLookId, CharNpcLook& kRow);
};

// "Riding.qzt" model name (byte 98) and texture name (byte 164).
struct CharRidingLook
{
    char acModel[kCharNameFieldSize + 1] = {};
    char acTexture[kCharNameFieldSize + 1] = {};

    static bool Find(uint16_t usRidingId, CharRidingLook& kRow);
};

// "MiniHouse.qzt": the id (its low byte the house code), the internal name of the item the
// mini-house stands for (byte 2) and a sound name (byte 34).
struct CharMiniHouse
{
    uint16_t usId = 0;
    char acItemName[kCharNameFieldSize + 1] = {};
    char acSound[kCharNameFieldSize + 1] = {};

    static bool FindById(uint16_t usId, CharMiniHouse& kRow);
    // The first row whose item name is exactly the text.
    static bool FindByName(const char* pcName, CharMiniHouse& kRow);
};

// "ActionViewInfo.qzt": a social motion by its id byte: the linked view (byte 65, 0xFFFF none),
// the motion sequence id (byte 105) and the follow-up sequence id (byte 109, 0 none).
struct ActionViewRow
{
    uint16_t usId = 0xFFFF;
    uint16_t usLinkedView = 0xFFFF;
    int32_t iMotion = 0;
    int32_t iFollowUp = 0;

    static bool Read(ByteReader kReader, ActionViewRow& kRow);
    static bool Find(uint16_t usId, ActionViewRow& kRow);
};

// "ActiveSkill.qzt" columns the characters read: range (byte 168), attack kind (172; 4 uses the
// server position), usable-while-moving byte (180), casting time in milliseconds (191) and
// movement kind (503; 36 and 38 dash).
struct CharSkillRow
{
    uint16_t usSkillId = 0xFFFF;
    uint32_t uiRange = 0;
    int32_t iAttackKind = 0;
    uint8_t ucUsableWhileMoving = 0;
    uint32_t uiCastMs = 0;
    uint32_t uiMoveKind = 0;

    static bool Read(ByteReader kReader, CharSkillRow& kRow);
    static bool Find(uint16_t usSkillId, CharSkillRow& kRow);
};

// "AbState.qzt": a state by row id (byte 0), its name (2), the state index the server uses (34)
// and the name of its SubAbState row (212).
struct CharAbStateRow
{
    uint16_t usId = 0xFFFF;
    char acName[kCharNameFieldSize + 1] = {};
    uint32_t uiStateIndex = 0;
    char acSubName[kCharNameFieldSize + 1] = {};

    static bool Read(ByteReader kReader, CharAbStateRow& kRow);
    static bool FindById(uint16_t usId, CharAbStateRow& kRow);
    // The first row, in row order, of the state index.
    static bool FindByStateIndex(uint32_t uiStateIndex, CharAbStateRow& kRow);
};

// "AbStateView.qzt": how a state shows: key name (2), tint bytes (326-328), action name (329),
// main effect and attachment (361, 393), refresh flag (397), second effect and attachment (398,
// 430), end effect and attachment (434, 466) and the class text (506: "BUFF" or "DEBUFF").
struct CharAbStateView
{
    char acKey[kCharNameFieldSize + 1] = {};
    uint8_t aucTint[3] = {};
    char acAction[kCharNameFieldSize + 1] = {};
    char acEffect[kCharNameFieldSize + 1] = {};
    int32_t iEffectAttach = 0;
    uint8_t ucRefreshAdds = 0;
    char acSecondEffect[kCharNameFieldSize + 1] = {};
    int32_t iSecondAttach = 0;
    char acEndEffect[kCharNameFieldSize + 1] = {};
    int32_t iEndAttach = 0;
    char acClass[8] = {};

    static bool Read(ByteReader kReader, CharAbStateView& kRow);
    static bool Find(uint16_t usId, CharAbStateView& kRow);
};

// "SubAbState.qzt": by name (2): kind (38), duration in milliseconds (43) and the property bits
// from byte 47 (bit n in byte 47 + n / 8).
struct CharSubAbState
{
    char acName[kCharNameFieldSize + 1] = {};  // byte 2
    uint32_t uiLevel = 0;                       // 34
    uint32_t uiKind = 0;                        // 38
    uint32_t uiDurationMs = 0;                  // 43
    uint32_t uiRate = 0;                        // 51 (1000 = the state's own pace)
    uint8_t aucBits[8] = {};                    // 47

    bool HasBit(uint32_t uiBit) const { return uiBit < 64 && (aucBits[uiBit / 8] >> (uiBit % 8) & 1) != 0; }
    static bool Read(ByteReader kReader, CharSubAbState& kRow);
    static bool FindByName(const char* pcName, CharSubAbState& kRow);
    // The timing of the sub-state row named so whose level (32-bit at 34) is the level: its
    // duration in milliseconds (43) and its rate (51, 1000 = the state's own pace).
    static bool FindTiming(const char* pcName, uint32_t uiLevel, uint32_t& ruiDurationMs, uint32_t& ruiRate);

private:
    // The first row named so (and of the level, when one is given).
    static bool Find(const char* pcName, const uint32_t* puiLevel, CharSubAbState& kRow);
};

// "ActiveSkillView.qzt" columns a skill's animation reads: cast-step flag (byte 87), projectile
// flag (91; 1 shoots), cast, loop and fire action names (95, 127, 159), projectile speed (191),
// projectile effect (195), fire sound (227), hit effect (291) and projectile value (323).
struct CharSkillViewRow
{
    uint16_t usViewId = 0xFFFF;
    char acName[kCharNameFieldSize + 1] = {};  // byte 2
    int32_t iCastStep = 0;
    int32_t iProjectile = 0;
    char acCastAction[kCharNameFieldSize + 1] = {};
    char acLoopAction[kCharNameFieldSize + 1] = {};
    char acFireAction[kCharNameFieldSize + 1] = {};
    uint32_t uiProjectileSpeed = 0;
    char acProjectileEffect[kCharNameFieldSize + 1] = {};
    char acFireSound[kCharNameFieldSize + 1] = {};
    char acHitEffect[kCharNameFieldSize + 1] = {};
    int32_t iProjectileValue = 0;

    static bool Read(ByteReader kReader, CharSkillViewRow& kRow);
    static bool Find(uint16_t usViewId, CharSkillViewRow& kRow);
};
