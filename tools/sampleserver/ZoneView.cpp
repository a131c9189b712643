#include "tools/sampleserver/ZoneView.h"

#include <algorithm>
#include <cstring>

const char kViewSayText[] = "Well met, traveller!";

namespace
{
constexpr size_t kPlayerRecordSize = 144;
constexpr size_t kMobRecordSize = 64;
constexpr size_t kDoorRecordSize = 48;

struct Bytes
{
    std::vector<uint8_t> k;
    Bytes& U8(uint32_t uiValue)
    {
        k.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Bytes& U16(uint32_t uiValue) { return U8(uiValue & 0xFF).U8(uiValue >> 8 & 0xFF); }
    Bytes& U32(uint32_t uiValue) { return U16(uiValue & 0xFFFF).U16(uiValue >> 16); }
    Bytes& Zeros(size_t uiCount)
    {
        k.insert(k.end(), uiCount, 0);
        return *this;
    }
    // A text in a fixed field, zero-padded (no terminator when it fills the field).
    Bytes& Field(const char* pcText, size_t uiSize)
    {
        const size_t uiLength = std::min(std::strlen(pcText), uiSize);
        k.insert(k.end(), pcText, pcText + uiLength);
        return Zeros(uiSize - uiLength);
    }
};

struct ViewPlayer
{
    uint16_t usHandle;
    const char* pcName;
    uint8_t ucClass;
    int32_t iDx;
    int32_t iDy;
};
struct ViewMob
{
    uint16_t usHandle;
    uint16_t usMobId;
    int32_t iDx;
    int32_t iDy;
};

constexpr ViewPlayer kPlayers[] = {{kViewPlayerA, "Brenna", 1, 150, 0}, {kViewPlayerB, "Corwin", 8, -150, 0}};
constexpr ViewMob kMobs[] = {{kViewMonsterA, kViewMonsterMob, 120, -150},
                             {kViewMonsterB, kViewHoundMob, -120, -150},
                             {kViewNpc, kViewNpcMob, 0, 300},
                             {kViewMerchant, kViewMerchantMob, kViewMerchantDx, kViewMerchantDy},
                             {kViewGuildNpc, kViewGuildNpcMob, kViewGuildNpcDx, kViewGuildNpcDy}};
constexpr ViewMob kDoor = {kViewDoor, kViewMonsterMob, 0, -300};

uint32_t Offset(uint32_t uiValue, int32_t iDelta)
{
    return static_cast<uint32_t>(static_cast<int64_t>(uiValue) + iDelta);
}

// The 144-byte player record: handle, 16-byte name, place, heading, act mode, class, the 49
// appearance bytes (shape byte class << 2 | gender << 7, then 20 empty item ids), the
// metamorphosis id, the action, titles, the abnormal-state bits, guild, kind and flags.
void PutPlayer(Bytes& rkOut, const ViewPlayer& kPlayer, uint32_t uiX, uint32_t uiY)
{
    const size_t uiStart = rkOut.k.size();
    rkOut.U16(kPlayer.usHandle).Field(kPlayer.pcName, 16).U32(Offset(uiX, kPlayer.iDx)).U32(Offset(uiY, kPlayer.iDy));
    rkOut.U8(0).U8(1).U8(kPlayer.ucClass);
    rkOut.U8(uint32_t(kPlayer.ucClass) << 2 | 1u << 7).Zeros(3);
    for (int i = 0; i < 20; ++i)
        rkOut.U16(0xFFFF);
    rkOut.Zeros(49 - 4 - 40);
    rkOut.U16(0xFFFF).U8(0xFF).U16(0).U8(0).U8(0).U16(0).Zeros(49).U32(0).U8(10).U8(0).U8(0).U8(0);
    rkOut.k.resize(uiStart + kPlayerRecordSize, 0);
}

// The 64-byte monster record: handle, mode, monster id, place, heading, extra kind 0 and its
// 49 zero bytes (no abnormal states).
void PutMob(Bytes& rkOut, const ViewMob& kMob, uint32_t uiX, uint32_t uiY)
{
    const size_t uiStart = rkOut.k.size();
    rkOut.U16(kMob.usHandle).U8(0).U16(kMob.usMobId).U32(Offset(uiX, kMob.iDx)).U32(Offset(uiY, kMob.iDy));
    rkOut.U8(0).U8(0).Zeros(49);
    rkOut.k.resize(uiStart + kMobRecordSize, 0);
}

// The 48-byte door record: handle, monster id, place, heading, state 1 (open), the 32-byte
// name, the scale in thousandths.
void PutDoor(Bytes& rkOut, const ViewMob& kMob, uint32_t uiX, uint32_t uiY)
{
    const size_t uiStart = rkOut.k.size();
    rkOut.U16(kMob.usHandle).U16(kMob.usMobId).U32(Offset(uiX, kMob.iDx)).U32(Offset(uiY, kMob.iDy));
    rkOut.U8(0).U8(1).Field("SampleGate", 32).U16(1000);
    rkOut.k.resize(uiStart + kDoorRecordSize, 0);
}
}  // namespace

bool ViewSpawnPlace(uint16_t usHandle, uint32_t uiX, uint32_t uiY, uint32_t& ruiX, uint32_t& ruiY)
{
    for (const ViewPlayer& kPlayer : kPlayers)
        if (kPlayer.usHandle == usHandle)
        {
            ruiX = Offset(uiX, kPlayer.iDx);
            ruiY = Offset(uiY, kPlayer.iDy);
            return true;
        }
    for (const ViewMob& kMob : kMobs)
        if (kMob.usHandle == usHandle)
        {
            ruiX = Offset(uiX, kMob.iDx);
            ruiY = Offset(uiY, kMob.iDy);
            return true;
        }
    if (usHandle == kDoor.usHandle)
    {
        ruiX = Offset(uiX, kDoor.iDx);
        ruiY = Offset(uiY, kDoor.iDy);
        return true;
    }
    return false;
}

ZoneViewMessage ViewMobSpawn(uint16_t usHandle, uint16_t usMobId, int32_t iDx, int32_t iDy, uint32_t uiX, uint32_t uiY,
                             const std::string& kWhat)
{
    Bytes kList;
    kList.U8(1);
    PutMob(kList, {usHandle, usMobId, iDx, iDy}, uiX, uiY);
    return {7, 9, kList.k, kWhat};
}

void ViewRunTarget(uint32_t uiX, uint32_t uiY, uint32_t& ruiX, uint32_t& ruiY)
{
    // Farther on before the game's camera, where it stays in view.
    ruiX = Offset(uiX, 150);
    ruiY = Offset(uiY, -120);
}

std::vector<ZoneViewMessage> BuildViewCrowd(uint16_t usCount, uint32_t uiX, uint32_t uiY)
{
    const uint16_t usTotal = std::min(usCount, kMaxViewCrowd);
    const uint16_t usPlayers = uint16_t((usTotal + 1) / 2);
    Bytes kPlayerList;
    kPlayerList.U8(usPlayers);
    Bytes kMobList;
    kMobList.U8(usTotal - usPlayers);
    for (uint16_t i = 0; i < usTotal; ++i)
    {
        // "Ahead" is toward smaller y, where the game's camera looks.
        const int32_t iDx = -135 + 30 * (i % 10);
        const int32_t iDy = 40 - 20 * (i / 10);
        const uint16_t usHandle = uint16_t(kViewCrowdFirst + i);
        if (i < usPlayers)
        {
            char acName[8] = "Crowd00";
            acName[5] = char('0' + i / 10 % 10);
            acName[6] = char('0' + i % 10);
            PutPlayer(kPlayerList, {usHandle, acName, 1, iDx, iDy}, uiX, uiY);
        }
        else
            PutMob(kMobList, {usHandle, kViewMonsterMob, iDx, iDy}, uiX, uiY);
    }
    std::vector<ZoneViewMessage> kOut;
    if (usPlayers > 0)
        kOut.push_back({7, 7, kPlayerList.k, "view: a crowd's players"});
    if (usTotal > usPlayers)
        kOut.push_back({7, 9, kMobList.k, "view: a crowd's monsters"});
    return kOut;
}

std::vector<ZoneViewMessage> BuildViewCue(ScenarioViewCue::Kind eKind, uint16_t usOwnHandle, uint32_t uiX, uint32_t uiY)
{
    std::vector<ZoneViewMessage> kOut;
    switch (eKind)
    {
    case ScenarioViewCue::kSpawn:
    {
        Bytes kPlayerList;
        kPlayerList.U8(std::size(kPlayers));
        for (const ViewPlayer& kPlayer : kPlayers)
            PutPlayer(kPlayerList, kPlayer, uiX, uiY);
        Bytes kMobList;
        kMobList.U8(std::size(kMobs));
        for (const ViewMob& kMob : kMobs)
            PutMob(kMobList, kMob, uiX, uiY);
        Bytes kDoorList;
        kDoorList.U8(1);
        PutDoor(kDoorList, kDoor, uiX, uiY);
        kOut.push_back({7, 7, kPlayerList.k, "view: two players"});
        kOut.push_back({7, 9, kMobList.k, "view: two monsters and an NPC"});
        kOut.push_back({7, 16, kDoorList.k, "view: a gate"});
        // 7/11: count, then handle, item id, x, y, the dropper's handle (none) and the flags.
        Bytes kItems;
        kItems.U8(1).U16(kViewDropHandle).U16(kViewDropItem);
        kItems.U32(Offset(uiX, kViewDropDx)).U32(Offset(uiY, kViewDropDy)).U16(0xFFFF).U8(0);
        kOut.push_back({7, 11, kItems.k, "view: an item on the ground"});
        break;
    }
    case ScenarioViewCue::kMove:
    {
        // 8/26: handle, from, to, speed (the monster's run speed).
        uint32_t uiFromX = 0, uiFromY = 0, uiToX = 0, uiToY = 0;
        ViewSpawnPlace(kViewMonsterA, uiX, uiY, uiFromX, uiFromY);
        ViewRunTarget(uiX, uiY, uiToX, uiToY);
        Bytes kRun;
        kRun.U16(kViewMonsterA).U32(uiFromX).U32(uiFromY).U32(uiToX).U32(uiToY).U16(60);
        kOut.push_back({8, 26, kRun.k, "view: a monster runs"});
        break;
    }
    case ScenarioViewCue::kSay:
    {
        // 8/2: speaker, length, flags (bit 1: shown in the chat windows), text.
        Bytes kSay;
        kSay.U16(kViewPlayerA).U8(std::strlen(kViewSayText)).U8(2);
        kSay.k.insert(kSay.k.end(), kViewSayText, kViewSayText + std::strlen(kViewSayText));
        kOut.push_back({8, 2, kSay.k, "view: a player speaks"});
        break;
    }
    case ScenarioViewCue::kHit:
    {
        // 9/71 swing start (attacker, defender, kind, milliseconds), 9/72 its damage (flags,
        // damage, HP left, extra), and 9/91 the hit shown (skill, caster, target, HP left,
        // damage shown, HP serial).
        Bytes kStart;
        kStart.U16(kViewMonsterA).U16(usOwnHandle).U8(0).U16(800);
        Bytes kDamage;
        kDamage.U16(kViewMonsterA).U16(usOwnHandle).U8(0).U16(kViewHitDamage).U32(kViewHitHpLeft).U16(0);
        Bytes kShown;
        kShown.U16(1).U16(kViewMonsterA).U16(usOwnHandle).U32(kViewHitHpLeft).U16(kViewHitDamage).U32(1);
        kOut.push_back({9, 71, kStart.k, "view: a monster swings"});
        kOut.push_back({9, 72, kDamage.k, "view: its damage"});
        kOut.push_back({9, 91, kShown.k, "view: the hit shown"});
        // The own HP after the hit (HP left, serial after the hit's), as the zone tells the
        // character's own gauges.
        Bytes kHp;
        kHp.U32(kViewHitHpLeft).U16(kViewOwnHpSerial);
        kOut.push_back({9, 14, kHp.k, "view: the own HP after the hit"});
        break;
    }
    case ScenarioViewCue::kRemove:
    {
        Bytes kRemove;
        kRemove.U16(kViewMonsterB);
        kOut.push_back({7, 14, kRemove.k, "view: a monster leaves"});
        break;
    }
    case ScenarioViewCue::kCrowd:
        // Its count is the cue's own: BuildViewCrowd.
        break;
    }
    return kOut;
}
