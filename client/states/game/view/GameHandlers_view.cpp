// The in-game state's VIEW (department 7) handlers: characters, monsters, doors, ground items,
// ground skills, portals and abnormal-state effects in the player's view. Every body is read
// through a bounded reader: a message shorter than its fields is dropped, a list takes only the
// whole records it holds, and fixed-width texts are copied terminated.
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/view/GameView.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/world/ground/GroundItemMgr.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace game_handlers;

namespace game_handlers
{
namespace
{
constexpr uint8_t kPlayerKind = 10;
constexpr uint8_t kTitleSlot = 12;
constexpr uint8_t kEquipmentSlotCount = 29;
constexpr size_t kItemClassOffset = 102;
constexpr uint32_t kWeaponItemClass = 5;
constexpr size_t kMapMiniMapFlagOffset = 54;
constexpr size_t kGroundItemSize = 15;
constexpr size_t kItemDropSize = 16;
constexpr size_t kGroundSkillSize = 16;
constexpr size_t kPortalSize = 60;
constexpr size_t kAbStateEffectSize = 12;
constexpr size_t kDoorSingleSize = 46;

// The count byte of a list and the whole records of uiSize bytes that follow it.
std::span<const uint8_t> ListRecords(ByteReader& rkPayload, size_t uiSize, size_t& ruiCount)
{
    const uint8_t ucCount = rkPayload.U8();
    ruiCount = rkPayload.Ok() ? rkPayload.ClampCount(ucCount, uiSize, 255) : 0;
    return rkPayload.Span(ruiCount * uiSize);
}

// Whether the own map's MapInfo row has the mini-map flag (byte 54).
bool OwnMapShowsMonsters()
{
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    const char* pcMap = PlayerCharData::Get().GetMapName();
    if (pkTable == nullptr || pcMap == nullptr)
        return false;
    char acName[MapInfoTable::kMapNameSize] = {};
    std::memcpy(acName, pcMap, strnlen(pcMap, sizeof(acName)));  // the rows' fixed, zero-padded field
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        kRow.Seek(2);
        const std::span<const uint8_t> kField = kRow.Span(MapInfoTable::kMapNameSize);
        if (kField.size() == sizeof(acName) && std::memcmp(kField.data(), acName, sizeof(acName)) == 0)
            return RowU8(pkTable->GetRowReader(i), kMapMiniMapFlagOffset) == 1;
    }
    return false;
}

// Whether the item's ItemInfo row has the weapon class (the u32 at 102).
bool IsWeaponClassItem(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        if (kRow.Ok() && usId == usItemId)
            return RowU32(pkTable->GetRowReader(i), kItemClassOffset) == kWeaponItemClass;
    }
    return false;
}

// The scene node of the character updated at time 0 with its controllers.
void RefreshScene(Char* pkChar)
{
    if (pkChar != nullptr && pkChar->GetRoot() != nullptr)
        pkChar->GetRoot()->Update(0.0f, true);
}

// Step 6 of a player's appearance: the aura level and the aura effect.
void ApplyAura(Char* pkChar, uint8_t ucAuraLevel)
{
    if (!IsAuraClass(pkChar->GetClassId()))
        return;
    pkChar->SetAuraLevel(ucAuraLevel);
    AttachAuraEffectNow(pkChar, AuraEffectName(ucAuraLevel));
}

// A door record: the object created unless it is the main character's handle, then its block
// data by state (0 closed, 1 and 2 open, others nothing).
void ApplyDoor(std::span<const uint8_t> kRecord)
{
    ByteReader kReader(kRecord);
    DoorSpawnRecord kDoor;
    if (!DoorSpawnRecord::Read(kReader, kDoor))
        return;
    if (!IsMainCharHandle(kDoor.usHandle))
        CharMgr::Get().SpawnDoor(kDoor);
    if (kDoor.ucState > 2)
        return;
    ApplyDoorBlock(kDoor.acName, kDoor.ucState == 0);
}

// Monster records (whole 64-byte records) given to the mini map, which reads a spawn list: a count
// byte, then the records.
void AddMonstersToMiniMap(PgWin* pkMiniMapWin, std::span<const uint8_t> kRecords)
{
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkMiniMapWin);
    if (pkMiniMap == nullptr)
        return;
    const size_t uiCount = std::min<size_t>(kRecords.size() / MiniMapWin::kSpawnEntryBytes, 0xFF);
    std::vector<uint8_t> kList;
    kList.reserve(1 + uiCount * MiniMapWin::kSpawnEntryBytes);
    kList.push_back(static_cast<uint8_t>(uiCount));
    kList.insert(kList.end(), kRecords.begin(), kRecords.begin() + uiCount * MiniMapWin::kSpawnEntryBytes);
    pkMiniMap->AddNpcIcons(kList);
}

// On a kingdom-quest map every spawned monster is offered to the full map's boss mark.
void MarkKingdomQuestBoss(PgWin* pkMiniMapWin, std::span<const uint8_t> kRecords)
{
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkMiniMapWin);
    if (pkMiniMap == nullptr || !OwnMapShowsMonsters())
        return;
    for (size_t uiAt = 0; uiAt + MobSpawnRecord::kSize <= kRecords.size(); uiAt += MobSpawnRecord::kSize)
        pkMiniMap->AddKingdomQuestBoss(kRecords.subspan(uiAt, MobSpawnRecord::kSize));
}

// One abnormal-state effect record; bEffectFirst for the list message's order.
void ApplyAbStateEffect(uint16_t usHandle, ByteReader& rkRecord, bool bEffectFirst)
{
    const uint32_t uiKind = rkRecord.U32();
    const uint32_t uiSecond = rkRecord.U32();
    const uint32_t uiValue = rkRecord.U32();
    if (!rkRecord.Ok())
        return;
    const GameViewSeams& kSeams = GetGameViewSeams();
    auto kShow = [&] {
        CallViewSeam(kSeams.kShowAbStateEffect, "Abnormal-state effects", usHandle, uiKind, uiSecond, uiValue);
    };
    if (bEffectFirst)
        kShow();
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    // The record's value is the time left in milliseconds, as 9/41 and 9/42 give it.
    if (pkChar != nullptr && pkChar->HasAbStateOfKind(uiKind))
        pkChar->SetAbStateRemaining(uiKind, static_cast<float>(uiValue) * 0.001f);
    if (!bEffectFirst)
        kShow();
}
}  // namespace
}  // namespace game_handlers

int GameView::On_NC_VIEW_EQUIPCHANGE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usItemId = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (Char* pkChar = FindCharOrRequest(usHandle, 7, 2))
        pkChar->EquipItemWithLevel(usItemId, 0);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_EQUIPUPGRADE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usItemId = rkPayload.U16();
    const uint8_t ucUpgrade = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (Char* pkChar = FindCharOrRequest(usHandle, 7, 3))
        pkChar->EquipItemWithLevel(usItemId, ucUpgrade);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_UNEQUIP_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucSlot = rkPayload.U8();
    // A slot beyond the equipment's slots names nothing.
    if (!rkPayload.Ok() || ucSlot >= kEquipmentSlotCount)
        return HandledLength(rkPayload);
    Char* pkChar = FindCharOrRequest(usHandle, 7, 4);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    pkChar->UnequipKind(ucSlot);
    // Taking the weapon off puts back the first row's title text, and no title is shown over the
    // head (the first row's text names "no title").
    if (pkChar->GetKind() == kPlayerKind && ucSlot == kTitleSlot)
    {
        pkChar->SetTitleText(CharacterTitleData::GetTitleText(0, 0));
        pkChar->SetNameFlag(false);
    }
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_WEAPONEQUIP_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usItemId = rkPayload.U16();
    const uint8_t ucUpgrade = rkPayload.U8();
    const uint16_t usTitleId = rkPayload.U16();
    const uint8_t ucTitleLevel = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = FindCharOrRequest(usHandle, 7, 5);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    pkChar->EquipItemWithLevel(usItemId, ucUpgrade);
    if (pkChar->GetKind() != kPlayerKind || !IsWeaponClassItem(usItemId))
        return HandledLength(rkPayload);
    // A weapon without a title (id 0xFFFF) takes the title away; a title without a name leaves the
    // shown one as it is.
    if (usTitleId == 0xFFFF)
    {
        pkChar->SetNameFlag(false);
        return HandledLength(rkPayload);
    }
    const char* pcTitle = FormatWeaponTitleName(usTitleId, ucTitleLevel);
    if (pcTitle != nullptr && pcTitle[0] != '\0')
        pkChar->SetTitle(pcTitle);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_PLAYER_APPEAR_CMD(ByteReader& rkPayload)
{
    if (GameAction::RefusalFlag() != 0)
        return HandledLength(rkPayload);
    ByteReader kRecordReader(rkPayload.Data(), rkPayload.Size());
    PlayerSpawnRecord kRecord;
    // A short record is dropped whole; a valid byte (the class) of 0 means skip.
    if (!PlayerSpawnRecord::Read(kRecordReader, kRecord) || kRecord.ucClass == 0)
        return HandledLength(rkPayload);
    if (!IsMainCharHandle(kRecord.usHandle))
        CharMgr::Get().SpawnPlayerQueued(kRecord);
    Char* pkChar = FindCharOrRequest(kRecord.usHandle, 7, 6);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    if (IsNearMainChar(*pkChar))
        PlayEffectAtChar("Regen", *pkChar, m_rkGame.GetFrameTimeNow());
    // The weapon effect: the record carries only its flag; the weapon-effect messages switch it and
    // make or remove the effect.
    pkChar->GetModel().SetWeaponEffectOn(kRecord.ucWeaponEffect != 0);
    ApplyAura(pkChar, kRecord.ucAura);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_PLAYER_LIST_CMD(ByteReader& rkPayload)
{
    if (GameAction::RefusalFlag() != 0)
        return HandledLength(rkPayload);
    const std::span<const uint8_t> kBody(rkPayload.Data(), rkPayload.Size());
    CharMgr::Get().OnSpawnPlayers(kBody);
    for (const PlayerSpawnRecord& kRecord : DecodePlayerSpawnList(kBody).kRecords)
        if (Char* pkChar = CharMgr::Get().FindByHandle(kRecord.usHandle))
            ApplyAura(pkChar, kRecord.ucAura);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_MOB_APPEAR_CMD(ByteReader& rkPayload)
{
    ByteReader kRecordReader(rkPayload.Data(), rkPayload.Size());
    MobSpawnRecord kRecord;
    // A record with the main character's handle is refused: it would take the main character's
    // place.
    if (!MobSpawnRecord::Read(kRecordReader, kRecord) || IsMainCharHandle(kRecord.usHandle))
        return HandledLength(rkPayload);
    CharMgr::Get().SpawnMobFromRecord(kRecord);
    const std::span<const uint8_t> kRecordBytes(rkPayload.Data(), MobSpawnRecord::kSize);
    if (OwnMapShowsMonsters())
        AddMonstersToMiniMap(m_rkGame.GetWindows().m_pkMiniMapWin, kRecordBytes);
    MarkKingdomQuestBoss(m_rkGame.GetWindows().m_pkMiniMapWin, kRecordBytes);
    CharMobRow kRow;
    if (CharMobRow::Find(kRecord.usMobId, kRow) && !kRow.bNpcLike)
    {
        Char* pkChar = FindCharOrRequest(kRecord.usHandle, 7, 8);
        if (pkChar != nullptr && IsNearMainChar(*pkChar))
            PlayEffectAtChar("Regen", *pkChar, m_rkGame.GetFrameTimeNow());
    }
    RefreshScene(CharMgr::Get().FindByHandle(kRecord.usHandle));
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_MOB_LIST_CMD(ByteReader& rkPayload)
{
    const std::span<const uint8_t> kBody(rkPayload.Data(), rkPayload.Size());
    CharMgr::Get().OnSpawnMobs(kBody);
    const SpawnRecordList<MobSpawnRecord> kList = DecodeMobSpawnList(kBody);
    // The mini map hears the records the character manager took: none with the main character's
    // handle.
    std::vector<uint8_t> kShown;
    for (size_t i = 0; i < kList.kRecords.size(); ++i)
        if (!IsMainCharHandle(kList.kRecords[i].usHandle))
        {
            const auto kRecordBytes = kBody.subspan(1 + i * MobSpawnRecord::kSize, MobSpawnRecord::kSize);
            kShown.insert(kShown.end(), kRecordBytes.begin(), kRecordBytes.end());
        }
    if (!kShown.empty())
        AddMonstersToMiniMap(m_rkGame.GetWindows().m_pkMiniMapWin, kShown);
    MarkKingdomQuestBoss(m_rkGame.GetWindows().m_pkMiniMapWin, kShown);
    for (const MobSpawnRecord& kRecord : kList.kRecords)
        if (!IsMainCharHandle(kRecord.usHandle))
            RefreshScene(CharMgr::Get().FindByHandle(kRecord.usHandle));
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_ITEMDROP_CMD(ByteReader& rkPayload)
{
    const std::span<const uint8_t> kRecord = rkPayload.Span(kItemDropSize);
    if (rkPayload.Ok())
        DeferredEventQueue::Get().QueueItemDrop(kRecord);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_GROUNDITEM_LIST_CMD(ByteReader& rkPayload)
{
    size_t uiCount = 0;
    const std::span<const uint8_t> kRecords = ListRecords(rkPayload, kGroundItemSize, uiCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        GroundItemRecord kItem;
        if (GroundItemRecord::Read(kRecords.subspan(i * kGroundItemSize, kGroundItemSize), kItem))
            GroundItemMgr::Get().AddItemFromPacket(kItem);
    }
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_GROUNDSKILL_LIST_CMD(ByteReader& rkPayload)
{
    size_t uiCount = 0;
    const std::span<const uint8_t> kRecords = ListRecords(rkPayload, kGroundSkillSize, uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        GroundSkillEffects::Get().Add(kRecords.subspan(i * kGroundSkillSize, kGroundSkillSize));
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_DOOR_APPEAR_CMD(ByteReader& rkPayload)
{
    // The single message carries the 46 bytes of a record without the scale; the record is
    // completed with the natural size (1000 thousandths), as a zero scale would draw nothing.
    const std::span<const uint8_t> kHeld = rkPayload.Span(kDoorSingleSize);
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    uint8_t aucRecord[DoorSpawnRecord::kSize] = {};
    std::memcpy(aucRecord, kHeld.data(), kHeld.size());
    static_assert(kDoorSingleSize + 2 == DoorSpawnRecord::kSize, "the scale is the record's last field");
    aucRecord[kDoorSingleSize] = uint8_t(1000 & 0xFF);
    aucRecord[kDoorSingleSize + 1] = uint8_t(1000 >> 8);
    ApplyDoor(aucRecord);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_DOOR_LIST_CMD(ByteReader& rkPayload)
{
    size_t uiCount = 0;
    const std::span<const uint8_t> kRecords = ListRecords(rkPayload, DoorSpawnRecord::kSize, uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        ApplyDoor(kRecords.subspan(i * DoorSpawnRecord::kSize, DoorSpawnRecord::kSize));
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_PORTAL_APPEAR_CMD(ByteReader& rkPayload)
{
    const std::span<const uint8_t> kRecord = rkPayload.Span(kPortalSize);
    if (rkPayload.Ok())
        HousePortalNodeMap::Get().AddNode(kRecord);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_PORTAL_LIST_CMD(ByteReader& rkPayload)
{
    size_t uiCount = 0;
    const std::span<const uint8_t> kRecords = ListRecords(rkPayload, kPortalSize, uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        HousePortalNodeMap::Get().AddNode(kRecords.subspan(i * kPortalSize, kPortalSize));
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_ABSTATE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    ByteReader kRecord = rkPayload.Sub(kAbStateEffectSize);
    if (rkPayload.Ok())
        ApplyAbStateEffect(usHandle, kRecord, false);
    return HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_ABSTATE_LIST_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    size_t uiCount = 0;
    const std::span<const uint8_t> kRecords = ListRecords(rkPayload, kAbStateEffectSize, uiCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRecord(kRecords.subspan(i * kAbStateEffectSize, kAbStateEffectSize));
        ApplyAbStateEffect(usHandle, kRecord, true);
    }
    return HandledLength(rkPayload);
}
