// The view owner's shared operations: characters looked up or asked for (7, 1), characters and
// zone objects leaving the view, and the zone effects.
#include "client/states/game/view/GameView.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/HandleKinds.h"
#include "client/protocol/GameMessages.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/handlers/ZoneEffectMap.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/ground/GroundItemMgr.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <vector>

namespace
{
void PutU16(uint8_t* pucOut, uint16_t usValue)
{
    pucOut[0] = static_cast<uint8_t>(usValue & 0xFF);
    pucOut[1] = static_cast<uint8_t>(usValue >> 8);
}

// A character leaves the view: its ground skill marks go, in a house it leaves its seat and the
// house's characters, and a player's attached effect goes with it.
void RemoveLeavingCharacter(uint16_t usHandle)
{
    GroundSkillEffects::Get().Remove(usHandle);
    RemoveHouseCharacter(usHandle);
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar != nullptr && pkChar->IsPlayer())
        if (AttachEff* pkEffect = EffectManager::Get().FindByOwnerHandle(usHandle))
            EffectManager::Get().RemoveEffect(pkEffect->GetId());
}

// The kingdom-quest boss leaving the zone takes its full-map mark with it (the mark is hidden).
void HideLeavingKingdomQuestBoss(PgWin* pkMiniMapWin, uint16_t usHandle)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    const CharMobRow* pkRow = pkChar != nullptr ? pkChar->GetMobRow() : nullptr;
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkMiniMapWin);
    if (pkRow == nullptr || !pkRow->bHasView || pkMiniMap == nullptr)
        return;
    constexpr char kBossPrefix[] = "KQ_G_Boss";
    if (std::strncmp(pkRow->acViewName, kBossPrefix, sizeof(kBossPrefix) - 1) == 0)
        pkMiniMap->HideKingdomQuestMarkers(true);
}

// A zone object of kind 1, 3 or 6 removed: a ground skill's area may carry any kind's handle, so
// its marks go first; then the ground item of the handle; a piece of furniture (kind 3) leaves the
// house, and an item drop still queued for a ground item (kinds 1 and 6) is dropped unapplied.
void RemoveZoneObject(uint16_t usHandle, uint8_t ucKind)
{
    GroundSkillEffects::Get().Remove(usHandle);
    GroundItemMgr::Get().RemoveByHandle(usHandle);
    if (ucKind == 3)
        RemoveHouseFurniture(usHandle);
    else if (ucKind == 1 || ucKind == 6)
        DeferredEventQueue::Get().RemoveMatching(kDeferredItemDrop, usHandle, true);
}
}  // namespace

Char* GameView::FindCharOrRequest(uint16_t usHandle, int iDepartment, int iCommand)
{
    if (CharMgr::Get().IsChangingZone())
        return nullptr;
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
    {
        pkChar->MarkSeen();
        return pkChar;
    }
    SendDept7Cmd1(iDepartment, iCommand, usHandle);
    return nullptr;
}

bool GameView::SendDept7Cmd1(int iDepartment, int iCommand, uint16_t usHandle)
{
    const uint16_t usOpcode = static_cast<uint16_t>((iDepartment << 10) | (iCommand & 0x3FF));
    if (!m_rkGame.CheckRequestThrottle(m_rkGame.GetFrameTimeNow(), usHandle, &usOpcode))
        return false;
    uint8_t aucBody[6];
    PutU16(aucBody, g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetHandle() : 0xFFFF);
    PutU16(aucBody + 2, usOpcode);
    PutU16(aucBody + 4, usHandle);
    NetworkManager::Instance().Send(7, 1, aucBody, sizeof(aucBody));
    return true;
}

int GameView::On_NC_VIEW_CHARREMOVE_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    if (!ReadResult16(rkPayload, usHandle))
        return game_handlers::HandledLength(rkPayload);
    // The own character never leaves the view.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle)
        return game_handlers::HandledLength(rkPayload);
    RemoveLeavingCharacter(usHandle);
    CharMgr::Get().RemoveAfterUpdate(usHandle);
    return game_handlers::HandledLength(rkPayload);
}

int GameView::On_NC_ZONE_OBJECTREMOVE_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    if (!ReadResult16(rkPayload, usHandle))
        return game_handlers::HandledLength(rkPayload);
    uint16_t usSerial = 0;
    const uint8_t ucKind = DecodeHandle(usHandle, usSerial);
    switch (ucKind)
    {
    case 9:
        ZoneEffectMap::Get().StopAll();
        break;
    case 1:
    case 3:
    case 6:
        RemoveZoneObject(usHandle, ucKind);
        break;
    case 2:
    case 4:
    case 5:
    case 8:
    case 10:
        HideLeavingKingdomQuestBoss(m_rkGame.GetWindows().m_pkMiniMapWin, usHandle);
        RemoveLeavingCharacter(usHandle);
        CharMgr::Get().RemoveAfterUpdate(usHandle);
        break;
    default: break;
    }
    return game_handlers::HandledLength(rkPayload);
}

void GameView::PlaceZoneEffect(const ZoneEffectRecord&)
{
    // The effect of a record is made by its kind id, or from its eight placement words when the
    // kind is 0xFFFF; which effect scene either names is given by no table, so no effect is made
    // and the record goes no further (the zone effect map keeps only effects that were made).
    ReportSeam("Zone effects of the effect manager");
}

int GameView::On_NC_VIEW_ZONEEFFECT_CMD(ByteReader& rkPayload)
{
    ZoneEffectRecord kRecord;
    if (ReadZoneEffect(rkPayload, kRecord))
        PlaceZoneEffect(kRecord);
    return game_handlers::HandledLength(rkPayload);
}

int GameView::On_NC_VIEW_ZONEEFFECTLIST_CMD(ByteReader& rkPayload)
{
    std::vector<ZoneEffectRecord> kRecords;
    if (ReadZoneEffectList(rkPayload, kRecords))
        for (const ZoneEffectRecord& rkRecord : kRecords)
            PlaceZoneEffect(rkRecord);
    return game_handlers::HandledLength(rkPayload);
}
