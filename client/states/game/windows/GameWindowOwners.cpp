// The in-game state as the owner of the mini map and full map, and the key
// remapping window: what those windows ask of the game, answered from the main character, the
// character manager, the party, the world and the state's own key bindings. What belongs to parts
// not built yet (mini-house furniture, the premium inventory, the guild tournament, the quest
// texts of the full map) answers "none" and is reported once.
#include "client/app/sound/SoundManager.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/KeyBindingList.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/states/LoadingScreen.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/states/ReceivedSettings.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/world/map/WorldMap.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
void FillMapCharacter(const Char& rkChar, MapCharacter& rkOut)
{
    rkOut = MapCharacter();
    rkOut.bShown = rkChar.IsVisible();
    const NiPoint3 kAt = rkChar.GetPosition();
    rkOut.fX = kAt.x;
    rkOut.fY = kAt.y;
    rkOut.kDirection = rkChar.GetHeadingVector();
    rkOut.usMobId = rkChar.GetModel().GetMobId();
    rkOut.bIsNpc = rkChar.IsNpc();
    rkOut.bIsMob = rkChar.IsMob();
    rkOut.bViewKind5 = rkChar.IsNpc() && rkChar.IsNpcOfViewKind5();
    // The rows the map windows choose an NPC's icon by (no view row, no icon) and its name as the
    // icon's tooltip.
    if (const CharMobRow* pkRow = rkChar.GetMobRow())
    {
        rkOut.bHasViewRow = pkRow->bHasView;
        rkOut.uiViewKind = pkRow->uiViewKind;
        rkOut.kTooltip.assign(pkRow->acName, ::strnlen(pkRow->acName, sizeof(pkRow->acName)));
    }
    // A gate (an NPC of view kind 5) is named by the text its spawn gave it: where it leads.
    if (rkOut.bViewKind5)
        rkOut.kTooltip = rkChar.GetViewTitle();
}

// The current map's MapInfo row reader (empty when the map or its row is unknown).
ByteReader CurrentMapRow()
{
    const WorldMap& rkWorld = WorldMap::Get();
    if (!rkWorld.IsInitialized())
        return ByteReader();
    char acName[13] = {};
    rkWorld.GetMapName(acName, sizeof(acName));
    const uint8_t* pucRow = MapInfoTable::FindByName(acName);
    const MapInfoTable* pkMaps = MapInfoTable::GetInstance();
    if (pucRow == nullptr || pkMaps == nullptr)
        return ByteReader();
    // The row read again through its id, so every field is read within the row.
    return pkMaps->GetReaderById(static_cast<uint16_t>(pucRow[0] | pucRow[1] << 8));
}

// Fields of a map view row.
constexpr size_t kViewScale = 112;        // float
constexpr size_t kViewZoomAllowed = 116;  // byte
constexpr size_t kViewFullMap = 130;      // byte: has a mini map picture, the full map may open
constexpr size_t kViewWorldMap = 131;     // byte
constexpr size_t kViewBounds = 169;       // four 16-bit values: min x, min y, max x, max y
constexpr size_t kViewListOrder = 209;    // byte
constexpr size_t kMapTitle = 14;          // MapInfo row: the name shown, 32 bytes
constexpr size_t kMapTitleSize = 32;

// The current map's view row: the world's map, or the own character's before the world is up.
ByteReader CurrentMapViewRow()
{
    char acName[13] = {};
    const WorldMap& rkWorld = WorldMap::Get();
    if (rkWorld.IsInitialized())
        rkWorld.GetMapName(acName, sizeof(acName));
    else if (const char* pcMap = PlayerCharData::Get().GetMapName())
        std::memcpy(acName, pcMap, strnlen(pcMap, sizeof(acName) - 1));
    const MapViewRowRef kRow = FindMapViewRowByName(acName);
    return kRow.pucRow != nullptr ? ByteReader(kRow.pucRow, kRow.uiLength) : ByteReader();
}

// The scale, zoom flag and bounds of a view row; false when the row is too short to hold them.
bool ReadMapView(ByteReader kRow, float& rfScale, bool& rbZoomAllowed, int32_t (&raiBounds)[4])
{
    if (!kRow.Seek(kViewScale))
        return false;
    rfScale = kRow.F32();
    static_assert(kViewZoomAllowed == kViewScale + sizeof(float), "the zoom flag follows the scale");
    rbZoomAllowed = kRow.U8() != 0;
    if (!kRow.Seek(kViewBounds))
        return false;
    for (int32_t& riBound : raiBounds)
        riBound = kRow.U16();
    return kRow.Ok();
}
}  // namespace

void GameMaps::SetUpMiniMapForMap()
{
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin);
    if (pkMiniMap == nullptr)
        return;
    float fScale = 0.0f;
    bool bZoomAllowed = false;
    int32_t aiBounds[4] = {};
    // A map without a full view row keeps the mini map's last values (the window refuses a
    // scale or bounds it cannot draw with); the picture is the world's either way.
    if (ReadMapView(CurrentMapViewRow(), fScale, bZoomAllowed, aiBounds))
    {
        pkMiniMap->SetMapScale(fScale);
        pkMiniMap->SetMapBounds(aiBounds[0], aiBounds[1], aiBounds[2], aiBounds[3]);
        pkMiniMap->SetZoomAllowed(bZoomAllowed);
    }
    pkMiniMap->SetMapTexture(WorldMap::Get().IsInitialized() ? WorldMap::Get().GetMiniMapTexture() : nullptr);
}

// ---- The item sound of the storage and house inventory windows --------------------------------------------
void GameFrameWork::PlayItemSound(uint16_t usItemId)
{
    // The item's use sound of its view row (the premium slots' lifts and drops).
    SoundManager::GetInstance().PlayItemSound(usItemId);
}

// ---- The mini map and the full map --------------------------------------------------------------------------

bool GameMaps::FindCharacter(uint16_t usHandle, MapCharacter& rkOut)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return false;
    FillMapCharacter(*pkChar, rkOut);
    return true;
}

bool GameMaps::FindCharacterByName16(const char* pcName16, MapCharacter& rkOut)
{
    if (pcName16 == nullptr)
        return false;
    char acName[16];
    std::memcpy(acName, pcName16, sizeof(acName));
    const Char* pkChar = CharMgr::Get().FindByName16(acName);
    if (pkChar == nullptr)
        return false;
    FillMapCharacter(*pkChar, rkOut);
    return true;
}

bool GameMaps::GetMainCharacter(MapCharacter& rkOut)
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    FillMapCharacter(*g_PKMAINCHAR, rkOut);
    return true;
}

bool GameMaps::ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut)
{
    // Only a record the party still holds is read; any other pointer is refused.
    const PartyInfo& rkParty = PartyInfo::Get();
    for (int i = 0; i < PartyInfo::kEntryCount; ++i)
    {
        const PartyMember* pkMember = rkParty.GetMember(i);
        if (pkMember == nullptr || pkMember != pkRecord)
            continue;
        rkOut = MapPartyMember();
        std::memcpy(rkOut.acName, pkMember->aucName.data(), sizeof(rkOut.acName));
        rkOut.fX = pkMember->fX;
        rkOut.fY = pkMember->fY;
        rkOut.bPresent = pkMember->ucDovera != 0;
        return true;
    }
    return false;
}

uint32_t GameMaps::GetMainCharGuildId()
{
    return g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetGuildId()) : 0;
}

bool GameMaps::GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond)
{
    // The match guilds 1 and 2 that 29/131 and 29/216 stored; none while either is unknown (0), so
    // that a player outside a guild is on no side.
    const GuildTournamentMatches* pkMatches = GetGuildTournamentMatches();
    if (pkMatches == nullptr || pkMatches->GetMatch().uiMatchGuild1 == 0 || pkMatches->GetMatch().uiMatchGuild2 == 0)
        return false;
    ruiFirst = pkMatches->GetMatch().uiMatchGuild1;
    ruiSecond = pkMatches->GetMatch().uiMatchGuild2;
    return true;
}

bool GameMaps::GetGuildTournamentEntryValue(uint8_t& rucValue)
{
    // The low byte of the value 29/216 stored (it starts at -1).
    const GuildTournamentMatches* pkMatches = GetGuildTournamentMatches();
    if (pkMatches == nullptr)
        return false;
    rucValue = static_cast<uint8_t>(pkMatches->GetStanding().iMapValue & 0xFF);
    return true;
}

std::string GameMaps::GetCurrentMapTitle()
{
    // The display name: 32 bytes at byte 14 of the map's row.
    ByteReader kRow = CurrentMapRow();
    if (!kRow.Seek(14))
        return std::string();
    std::string kTitle = kRow.FieldText(32);
    return kRow.Ok() ? kTitle : std::string();
}

bool GameMaps::GetCurrentMapView(bool& rbFullMapAllowed, bool& rbWorldMapAllowed)
{
    rbFullMapAllowed = false;
    rbWorldMapAllowed = false;
    ByteReader kRow = CurrentMapViewRow();
    if (!kRow.Seek(kViewFullMap))
        return false;
    const bool bFullMap = kRow.U8() != 0;
    const bool bWorldMap = kRow.U8() != 0;
    if (!kRow.Ok())
        return false;
    rbFullMapAllowed = bFullMap;
    rbWorldMapAllowed = bWorldMap;
    return true;
}

void GameMaps::OpenKingdomQuestWin()
{
    m_rkGame.Interface().OpenKingdomQuestWin();
}

void GameMaps::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameMaps::TogglePartyMatchingWin()
{
    m_rkGame.Social().ShowPartyMatchingTab();
}

std::vector<FullMapViewRow> GameMaps::GetMapViewRows()
{
    std::vector<FullMapViewRow> kRows;
    const MapViewInfoTable* pkViews = MapViewInfoTable::GetInstance();
    if (pkViews == nullptr)
        return kRows;
    for (uint32_t i = 0; i < pkViews->GetRowCount(); ++i)
    {
        ByteReader kView = pkViews->GetRowReader(i);
        FullMapViewRow kRow;
        kRow.usId = kView.U16();
        kView.Bytes(kRow.acName, sizeof(kRow.acName));
        bool bZoomAllowed = false;
        int32_t aiBounds[4] = {};
        // A row too short for its view values is not a map the full map can show.
        if (!kView.Ok() || !ReadMapView(kView, kRow.fScale, bZoomAllowed, aiBounds))
            continue;
        kRow.iMinX = aiBounds[0];
        kRow.iMinY = aiBounds[1];
        kRow.iMaxX = aiBounds[2];
        kRow.iMaxY = aiBounds[3];
        ByteReader kFlags = kView;
        kRow.bWorldMap = kFlags.Seek(kViewWorldMap) && kFlags.U8() != 0 && kFlags.Ok();
        ByteReader kOrder = kView;
        kRow.ucListOrder = kOrder.Seek(kViewListOrder) ? kOrder.U8() : 0;
        if (!kOrder.Ok())
            kRow.ucListOrder = 0;
        char acName[sizeof(kRow.acName) + 1] = {};
        std::memcpy(acName, kRow.acName, sizeof(kRow.acName));
        const MapViewRowRef kInfo = FindMapInfoRowByName(acName);
        if (kInfo.pucRow != nullptr)
        {
            ByteReader kMap(kInfo.pucRow, kInfo.uiLength);
            const uint16_t usMapId = kMap.U16();
            std::string kTitle = kMap.Seek(kMapTitle) ? kMap.FieldText(kMapTitleSize) : std::string();
            if (kMap.Ok())
            {
                kRow.bHasMapInfo = true;
                kRow.usMapId = usMapId;
                kRow.kTitle = std::move(kTitle);
            }
        }
        kRows.push_back(std::move(kRow));
    }
    return kRows;
}

bool GameMaps::GetCurrentMapName(char (&racName)[12])
{
    std::memset(racName, 0, sizeof(racName));
    if (!WorldMap::Get().IsInitialized())
        return false;
    char acName[13] = {};
    WorldMap::Get().GetMapName(acName, sizeof(acName));
    std::memcpy(racName, acName, sizeof(racName));
    return acName[0] != '\0';
}

bool GameMaps::LoadOtherMapTexture(const char* pcName12)
{
    // The world map's minimap texture takes the other map's picture; the mini map keeps the
    // current map's in its own image.
    if (pcName12 == nullptr || !WorldMap::Get().IsInitialized())
        return false;
    char acName[13] = {};
    std::memcpy(acName, pcName12, 12);
    return WorldMap::Get().GetMiniMapTextureOf(acName);
}

NiTexture* GameMaps::GetOtherMapTexture()
{
    return WorldMap::Get().GetMiniMapTexture();
}

bool GameMaps::GetViewName(uint16_t usHandle, std::string& rkName)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    const CharMobRow* pkRow = pkChar != nullptr ? pkChar->GetMobRow() : nullptr;
    if (pkRow == nullptr || !pkRow->bHasView)
        return false;
    rkName.assign(pkRow->acViewName, ::strnlen(pkRow->acViewName, sizeof(pkRow->acViewName)));
    return true;
}

// The quest guide's answers (GetQuestTargetPlaces and the quest texts) are in GameFullMapQuests.cpp.

PgWin* GameMaps::CreateWorldMapWin()
{
    // The world map window comes from its own library's registration (null until it registers).
    return CreateRegisteredGameWindow("WorldMapWin", &m_rkGame, 0);
}



void GameMaps::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    m_rkGame.ListWheelScroll(pkList, pkBar);
}
