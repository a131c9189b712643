#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"

#include "client/states/game/chat/GameChat.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/view/GameView.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/crafting/GameCrafting.h"
#include "client/app/options/KeyBindingList.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/WindowPositionList.h"
#include "client/app/sound/EnvironmentBank.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRows.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/states/DelayedCall.h"
#include "client/states/LoadingScreen.h"
#include "client/states/game/requests/GameErrorReport.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/ui/controls/BlindOverlay.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/ShortCutBarMessage.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/EffectManager.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <vector>

#include <cstring>

namespace
{
// The changed-settings step runs this often (seconds).
constexpr float kChangedSettingsPeriod = 5.0f;
// Framework messages this state posts to itself: the entry steps, the leave after a failure.
constexpr uintptr_t kMsgEnterSteps = 9;
constexpr uintptr_t kMsgLeaveAfterFailure = 239;
// A main character the zone entry record refuses.
constexpr uint32_t kText2CannotPlace = 0x7E8C8092;

// Whether the program set up a world map to load into (tests and tools run without one).
bool HasWorld()
{
    return WorldMap::Get().IsInitialized();
}
}  // namespace

// ---- Name records ---------------------------------------------------------------------------------------

// ---- Construction ---------------------------------------------------------------------------------------

namespace
{
// The in-game states alive now (main thread only).
std::vector<GameFrameWork*>& LiveGameStates()
{
    static std::vector<GameFrameWork*> s_kLive;
    return s_kLive;
}

// A box or popup panel took the Escape key: the in-game state does not act on it as well.
void ClaimGameEscape()
{
    for (GameFrameWork* pkState : LiveGameStates())
        pkState->ClearEscapeUnhandled();
}
}  // namespace

bool GameFrameWork::IsLive(const GameFrameWork* pkState)
{
    const std::vector<GameFrameWork*>& kLive = LiveGameStates();
    return pkState != nullptr && std::find(kLive.begin(), kLive.end(), pkState) != kLive.end();
}

GameFrameWork::GameFrameWork()
:
    m_upChat(std::make_unique<GameChat>(*this)),
    m_upQuickSlots(std::make_unique<GameQuickSlots>(*this)),
    m_upMiniHouse(std::make_unique<GameMiniHouse>(*this)),
    m_upItems(std::make_unique<GameItems>(*this)),
    m_upTrade(std::make_unique<GameTrade>(*this)),
    m_upAction(std::make_unique<GameAction>(*this)),
    m_upBattle(std::make_unique<GameBattle>(*this)),
    m_upView(std::make_unique<GameView>(*this)),
    m_upQuests(std::make_unique<GameQuests>(*this)),
    m_upNpc(std::make_unique<GameNpc>(*this)),
    m_upSocial(std::make_unique<GameSocial>(*this)),
    m_upEvents(std::make_unique<GameEvents>(*this)),
    m_upInterface(std::make_unique<GameInterface>(*this)),
    m_upHud(std::make_unique<GameHud>(*this)),
    m_upCharacterRecords(std::make_unique<GameCharacterRecords>(*this)),
    m_upMaps(std::make_unique<GameMaps>(*this)),
    m_upCharacterWindows(std::make_unique<GameCharacterWindows>(*this)),
    m_upExits(std::make_unique<GameExits>(*this)),
    m_upDisplaySizes(std::make_unique<GameDisplaySizes>(*this)),
    m_upCrafting(std::make_unique<GameCrafting>(*this)),
    m_upLinks(std::make_unique<GameLinks>(*this))
{
    LiveGameStates().push_back(this);
    m_kRequestThrottle.reserve(100);
    m_upQuickSlots->NewKeyBindings();
    // The owners that implement window owner interfaces, in the order the windows ask them.
    m_kOwnerParts = {m_upChat.get(),   m_upQuickSlots.get(), m_upAction.get(), m_upSocial.get(),
                     m_upEvents.get(), m_upQuests.get(),     m_upNpc.get(),    m_upInterface.get(),
                     m_upHud.get(),    m_upMaps.get(),       m_upCharacterWindows.get(), m_upItems.get(),
                     m_upTrade.get(),  m_upCrafting.get()};
}

std::span<PgOwnerPart* const> GameFrameWork::GetOwnerParts()
{
    return m_kOwnerParts;
}

GameFrameWork::~GameFrameWork()
{
    std::vector<GameFrameWork*>& kLive = LiveGameStates();
    kLive.erase(std::remove(kLive.begin(), kLive.end(), this), kLive.end());
    ClearWindowPositions();
    // A state destroyed without leaving (ClearGameWindows) must not leave its items owner the
    // durability watcher's owner; a watcher another state installed since is left to that state.
    if (ItemDurabilityWatcher* pkWatcher = GetDurabilityWatcher();
        pkWatcher != nullptr && pkWatcher->GetRepairOwner() == static_cast<ItemRepairOwner*>(m_upItems.get()))
        ReleaseDurabilityWatcher();
}

void GameFrameWork::SetDrawSwitch(uint32_t uiIndex, uint8_t ucValue)
{
    if (uiIndex < kDrawSwitchCount)
        m_abDrawSwitches[uiIndex] = ucValue;
}

void GameFrameWork::ClearEscapeUnhandled()
{
    m_bEscapeEnabled = false;
}

const char* GameFrameWork::GetOwnCharacterName() const
{
    const char* pcName = PlayerCharData::Get().GetName();
    return pcName != nullptr ? pcName : "";
}

// ---- Entering -------------------------------------------------------------------------------------------

bool GameFrameWork::OnEnter(const FrameWorkMessage*)
{
    // The quest-script reply state is cleared on the run's first entry and owned by this state.
    static bool s_bQuestStateCleared = false;
    if (!s_bQuestStateCleared)
    {
        GetQuestScriptState().Clear();
        s_bQuestStateCleared = true;
    }
    GetQuestScriptState().pkOwner = this;
    m_bAuraAttached = false;
    m_bLeaving = false;
    Action().OnStateEntered();
    RunGameStep(this, GameStep::kRebuildQuestTexts, 0.0f);
    DrawLoadingScreen(0);
    // A horizontal quick-slot bar left from an earlier entry asks for its refresh (message 134).
    if (m_kWindows.m_pkShortCutWin != nullptr && UiWindowManager::Get().IsAlive(m_kWindows.m_pkShortCutWin))
        PostShortCutMessage134(m_kWindows.m_pkShortCutWin);
    // Messages a pump held before this entry belong to an earlier stay; this entry's map load
    // holds the zone's messages anew for the first update.
    NetworkManager::Instance().DropPumpedMessages();
    if (!TakeSessions())
        return false;
    // The game's binding list, posting to this state, filled with the game's keys.
    QuickSlots().NewKeyBindings();
    if (!QuickSlots().BuildKeyBindings())
        return false;
    if (!Interface().CreateGameWindows())
        return false;
    // The item casting bar opens again; the NPC dialog's receivers open this state's dialog.
    OpenItemCastingBar();
    SetNpcDialogState(this);
    RunGameStep(this, GameStep::kQuickSlotLayout, 0.0f);
    DrawLoadingScreen(60);
    RunGameStep(this, GameStep::kWindowPositions, 0.0f);
    RunGameStep(this, GameStep::kApplyKeyMapping, 0.0f);
    m_kUpdateTimerB.Restart(GetFrameTime().fTime);
    m_kUpdateTimerB.m_fPeriod = kChangedSettingsPeriod;
    DrawLoadingScreen(70);
    if (!LoadWorld())
    {
        // A map the data does not hold: the player is told and goes back to the character
        // selection (the box's button), instead of standing before a screen that never fills.
        MessageWin* pkBox = ShowMessageWin(1, "%s", GetText2ByHash(kText2CannotPlace));
        FrameWorkMessage kLeave;
        kLeave.auiArgs[0] = kMsgExitToCharacterSelect;
        kLeave.auiArgs[1] = kLeaveAtOnce;
        if (pkBox != nullptr)
            pkBox->SetButtonCommands(this, &kLeave, &kLeave, &kLeave);
        else
            PostFrameWorkMessage(kMsgExitToCharacterSelect, kLeaveAtOnce, 0);
        return PgFrameWork::OnEnter(nullptr);
    }
    RunGameStep(this, GameStep::kPreloadCharacterResources, 0.0f);
    DrawLoadingScreen(95);
    RunGameStep(this, GameStep::kCollisionGroup, 0.0f);

    if (!PlaceMainCharacter())
    {
        // The state stays active; message 239 takes the player out.
        MessageWin* pkBox = ShowMessageWin(0, "%s", GetText2ByHash(kText2CannotPlace));
        FrameWorkMessage kLeave;
        kLeave.auiArgs[0] = kMsgLeaveAfterFailure;
        if (pkBox != nullptr)
            pkBox->SetButtonCommands(this, &kLeave, &kLeave, &kLeave);
        else
            PostFrameWorkMessage(kMsgLeaveAfterFailure, 0, 0);
        return PgFrameWork::OnEnter(nullptr);
    }
    // The character's own layouts (buff windows, friend request switch, beginner tips) come back
    // from the per-character option file, keyed by the name the main character has just taken;
    // the entry steps (message 9) place the windows from them.
    LoadCharacterOptionRecord();
    DrawLoadingScreen(100);
    m_kLoadingImage.Release();
    RunGameStep(this, GameStep::kApplyGameOptions, 0.0f);
    PostFrameWorkMessage(kMsgEnterSteps, 0, 0);
    Events().LoadQuestEffectNodes();
    PgFrameWork::OnEnter(nullptr);
    GiveKeyboardFocusToGameWindow();
    RunGameStep(this, GameStep::kRestartCoolDowns, 0.0f);
    RunGameStep(this, GameStep::kGatherProduceControllers, 0.0f);
    RunGameStep(this, GameStep::kListenerManagers, 0.0f);
    Quests().ShowEntryQuestNotices();
    Chat().ClearRecentWhisperPartners();
    SetWindowSoundSwitchA(true);
    SetWindowSoundSwitchB(true);
    m_bKeepWorldSession = false;
    // The listener nodes made above start now; their windows join the Escape list.
    UpdateEventTree(0.0f);
    RunGameStep(this, GameStep::kCloseOnEscapeWindows, 0.0f);
    m_bEscapeEnabled = true;
    SetGlowEffectEnabled(GetGameOptions().ucGlow);
    m_spScreenOverlay = new BlindOverlay();
    return true;
}

bool GameFrameWork::TakeSessions()
{
    NetworkManager& kNet = NetworkManager::Instance();
    m_spZoneSession = kNet.GetCurrentSession();
    m_spWorldSession = kNet.GetWorldSession();
    if (!m_spZoneSession || !m_spWorldSession)
        return false;
    m_spZoneSession->EnableReceive();
    return true;
}

namespace
{
constexpr uint32_t kViewMiniMapFlagOffset = 130;
constexpr uint32_t kMapInfoModeOffset = 54;
constexpr uint32_t kMapInfoSightOffset = 68;

// The map's row by name: its mode (byte 54), which the world reads its files by and the game keeps
// as the map mode, and the main character's sight range (byte 68). A value the row is too short
// to hold (or a map without a row) is left as it is. Only what was asked for is applied.
void ApplyMapRowValues(const char* pcName, bool bMode, bool bSight)
{
    const MapViewRowRef kInfo = FindMapInfoRowByName(pcName);
    if (kInfo.pucRow == nullptr)
        return;
    ByteReader kRow(kInfo.pucRow, kInfo.uiLength);
    kRow.Skip(kMapInfoModeOffset);
    const uint8_t ucMode = kRow.U8();
    if (bMode && kRow.Ok())
    {
        g_iMapMode = ucMode;
        if (HasWorld())
            WorldMap::Get().mapKind = ucMode;
    }
    kRow.Skip(kMapInfoSightOffset - kMapInfoModeOffset - 1);
    const uint32_t uiSight = kRow.U32();
    if (bSight && kRow.Ok() && g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetSightRange(uiSight);
}

// The world's mini-map picture of the map it holds now: the view row's byte 130 says whether the
// map has one; without it (or without the row) the picture is plain black.
void LoadMapMiniMapPicture(const MapViewRowRef& kView)
{
    if (kView.pucRow != nullptr && kView.uiLength > kViewMiniMapFlagOffset && kView.pucRow[kViewMiniMapFlagOffset] != 0)
        WorldMap::Get().LoadMiniMapTexture();
    else
        WorldMap::Get().ResetMiniMapTexture();
}
}

bool GameFrameWork::LoadWorld()
{
    const char* pcMap = PlayerCharData::Get().GetMapName();
    char acName[MapInfoTable::kMapNameSize + 1] = {};
    if (pcMap != nullptr)
        std::strncpy(acName, pcMap, MapInfoTable::kMapNameSize);
    const bool bWorld = HasWorld();
    if (!bWorld)
        ReportSeam("World map of the game");
    char acCurrent[MapInfoTable::kMapNameSize + 1] = {};
    if (bWorld)
        WorldMap::Get().GetMapName(acCurrent, sizeof(acCurrent));
    if (bWorld && acCurrent[0] != '\0' && std::memcmp(acCurrent, acName, MapInfoTable::kMapNameSize) == 0)
    {
        // The character layer and every registered node go: the characters register again as
        // they appear (the frame's placement would otherwise put the old nodes back).
        WorldMap::Get().Load(true);
        WorldMap::Get().ClearCharSceneNodes();
    }
    else
    {
        if (bWorld)
            WorldMap::Get().SetMapName(acName);
        // The world reads the map's files from the folder of its kind (2: a mini-house).
        ApplyMapRowValues(acName, true, true);
        if (bWorld)
            WorldMap::Get().Load(false);
        const MapViewRowRef kView = FindMapViewRowByName(acName);
        if (kView.pucRow == nullptr)
            return false;
        // The view row's byte 130 says whether the map has a minimap picture.
        if (bWorld)
            LoadMapMiniMapPicture(kView);
    }
    // The ambience of the map's areas, by the map's name.
    if (EnvironmentBank* pkAmbience = SoundManager::GetInstance().GetEnvironmentBank())
        pkAmbience->LoadAmbience(acName);
    if (bWorld)
        WorldMap::Get().PlayMapMusic();
    return true;
}

// ---- The main character's collision group ----------------------------------------------------------------

namespace
{
// The first object of the subtree (itself first, then its children in order) with collision data.
NiCollisionData* CollisionDataOf(const NiAVObject* pkObject)
{
    NiCollisionObject* pkCollision = pkObject != nullptr ? pkObject->GetCollisionObject() : nullptr;
    return static_cast<NiCollisionData*>(CastIfKindOf(&NiCollisionData::ms_kTypeRecord, pkCollision));
}

NiAVObject* FirstCollisionNode(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return nullptr;
    if (CollisionDataOf(pkObject) != nullptr)
        return pkObject;
    if (NiNode* pkNode = CastIfKindOf(&NiNode::ms_kTypeRecord, pkObject) ? static_cast<NiNode*>(pkObject) : nullptr)
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (NiAVObject* pkFound = FirstCollisionNode(pkNode->GetAt(i)))
                return pkFound;
    return nullptr;
}

// A contact of the main character's collider: the state it belongs to notes the hit.
int32_t OnMainCharacterContact(NiCollisionReport& rkReport)
{
    NiAVObject* pkObject = rkReport.pkRoot0 != nullptr ? rkReport.pkRoot0 : rkReport.pkObject0;
    NiCollisionData* pkData = CollisionDataOf(pkObject);
    auto* pkState = pkData != nullptr ? static_cast<GameFrameWork*>(pkData->GetCollideCallbackData()) : nullptr;
    if (pkState != nullptr && GameFrameWork::IsLive(pkState))
        pkState->SetCollisionHit(1);
    return 0;
}
}  // namespace

void GameFrameWork::BuildCollisionGroup()
{
    ReleaseCollisionGroup();
    m_upCollisionGroup = std::make_unique<NiColliderGroup>();
    if (g_PKMAINCHAR != nullptr)
        if (NiAVObject* pkCollider = FirstCollisionNode(g_PKMAINCHAR->GetRoot()))
        {
            NiCollisionData* pkData = CollisionDataOf(pkCollider);
            pkData->SetCollideCallback(&OnMainCharacterContact);
            pkData->SetCollideCallbackData(this);
            m_upCollisionGroup->AddCollider(pkCollider);
        }
    if (HasWorld())
        if (NiNode* pkWorld = WorldMap::Get().GetCollisionTree())
            m_upCollisionGroup->AddCollidee(pkWorld);
}

void GameFrameWork::ReleaseCollisionGroup()
{
    if (!m_upCollisionGroup)
        return;
    m_upCollisionGroup->RemoveAll();
    m_upCollisionGroup.reset();
}

// ---- Leaving --------------------------------------------------------------------------------------------

void GameFrameWork::OnLeave()
{
    SetWindowSoundSwitchA(false);
    SetWindowSoundSwitchB(false);
    SaveOptionFiles();
    RunGameStep(this, GameStep::kReleaseDeferredCharEvents, 0.0f);
    DelayedCallList::Get().Clear();
    RunGameStep(this, GameStep::kReleaseListenerManagers, 0.0f);
    FinishEventTree();
    RunGameStep(this, GameStep::kClearGameWindows, 0.0f);
    Exits().DestroyLeaveQuestion();
    Chat().SetChatWindows(nullptr, nullptr, nullptr);
    EffectManager::Get().RemoveAll();
    ReleaseCollisionGroup();
    LeaveWorld();
    // Running skill cool-downs end with the game: the next entry's skill list starts them afresh,
    // and none outlives the program's end.
    SkillCoolDownList::Get().Clear();
    SoundManager::GetInstance().StopAllBanks();
    QuickSlots().ReleaseKeyBindings();
    ReleaseSessions();
    SetCursorKind(0);
    // The character models the zone loaded go with it.
    ReleaseCharacterModelCaches();
    Events().ReleaseQuestEffectNodes();
    RunGameStep(this, GameStep::kReleaseQuestTexts, 0.0f);
    m_bEscapeEnabled = false;
    if (GetQuestScriptState().pkOwner == this)
        GetQuestScriptState().pkOwner = nullptr;
    PgFrameWork::OnLeave();
}

void GameFrameWork::LeaveWorld()
{
    LearnedSkillList::Get().Clear();
    LearnedSkillList::Get().ClearPassiveSkills();
    if (g_PKMAINCHAR != nullptr)
    {
        // The next world starts with the own body and no weapon glow.
        if (g_PKMAINCHAR->IsMetamorphOn())
        {
            g_PKMAINCHAR->EndMetamorphosis();
            g_PKMAINCHAR->SetMetamorphOn(false);
        }
        if (g_PKMAINCHAR->IsWeaponEffectEnabled())
            g_PKMAINCHAR->SetWeaponEffectEnabled(false);
    }
    // The texts over the characters go with them.
    OverheadText::Get().ClearAll();
    CharMgr::Get().RemoveAll();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ResetForNewMap();
    // A dialog still standing is ended with the server as its close button would.
    if (m_kWindows.m_pkNPCDialogWin != nullptr)
    {
        Npc().SendDept8Cmd11();
        UiWindowManager::Get().CloseWindow(m_kWindows.m_pkNPCDialogWin);
    }
    Action().FollowCharacter(nullptr, false);
    Action().SetActionMode(0);
}

void GameFrameWork::ReleaseSessions()
{
    // What a pump held from the zone goes with the connection.
    NetworkManager::Instance().DropPumpedMessages();
    if (m_spZoneSession)
        m_spZoneSession->Disconnect();
    m_spZoneSession = nullptr;
    if (!m_bKeepWorldSession)
    {
        if (m_spWorldSession)
            m_spWorldSession->Disconnect();
        m_spWorldSession = nullptr;
    }
}

// ---- Requests -------------------------------------------------------------------------------------------

bool GameFrameWork::CheckRequestThrottle(float fTime, uint16_t usKey, const uint16_t* pusOpcode)
{
    const uint16_t usOpcode = pusOpcode != nullptr ? *pusOpcode : 0;
    for (const ThrottleEntry& rkEntry : m_kRequestThrottle)
        if (rkEntry.usKey == usKey && rkEntry.usOpcode == usOpcode && rkEntry.fTime + kThrottleSeconds > fTime)
            return false;
    m_kRequestThrottle.push_back({fTime, usKey, usOpcode});
    return true;
}

void GameFrameWork::QuitAtOnce()
{
    NetworkManager::Instance().CloseAllSessions();
    PgFrameWorkManager::Instance().RequestQuit(0);
}

// ---- Registration ---------------------------------------------------------------------------------------

namespace
{
// The windows' interface sounds through the sound manager; the open and close sounds play only
// while the in-game state has their switches on.
void PlayWindowSound(UiSound eSound)
{
    switch (eSound)
    {
    case UiSound::WindowOpen:
        PlayWindowOpenSound();
        return;
    case UiSound::WindowClose:
        PlayWindowCloseSound();
        return;
    case UiSound::Click:
        PlayClickSound();
        return;
    }
}
}  // namespace

void InstallGameFrameWork()
{
    SetUiSoundPlayer(&PlayWindowSound);
    // The boxes and popup panels that take the Escape key tell the in-game state.
    SetUiEscapeClaimHook(&ClaimGameEscape);
    InstallClientErrorReport();
    SetFrameWorkCreator(kGameFrameWork, [] { return std::unique_ptr<PgFrameWork>(new GameFrameWork()); });
}

// ---- What the link state takes from the game ------------------------------------------------------------

bool PrepareLinkMap(bool bNewZone, uint16_t usMapIndex, uint32_t uiX, uint32_t uiY)
{
    // The old map's plates, balloons and signs go with it, as do its effects.
    OverheadText::Get().ClearAll();
    EffectManager::Get().RemoveAll();
    char acName[MapInfoRow::kNameSize + 1] = {};
    if (bNewZone)
    {
        if (const char* pcMap = PlayerCharData::Get().GetMapName())
            std::strncpy(acName, pcMap, MapInfoRow::kNameSize);
    }
    else
    {
        const MapViewRowRef kRow = FindMapInfoRowByIndex(usMapIndex);
        ByteReader kReader(kRow.pucRow, kRow.uiLength);
        MapInfoRow kInfo;
        if (kRow.pucRow == nullptr || !MapInfoRow::Read(kReader, kInfo))
            return false;
        std::memcpy(acName, kInfo.m_kNameField.data(), std::min<size_t>(kInfo.m_kNameField.size(), MapInfoRow::kNameSize));
        // The character now stands in that map: what the game asks of its own map (the map kind
        // that a house repair kit needs) is the new one's.
        uint8_t aucMap[MapInfoRow::kNameSize] = {};
        std::memcpy(aucMap, acName, sizeof(aucMap));
        PlayerCharData::Get().SetMapName(aucMap);
    }
    // The main character sees as far as the target map's row says, whichever map the world holds.
    ApplyMapRowValues(acName, false, true);
    SoundManager::GetInstance().StopAllBanks();
    CharMgr::Get().RemoveAll();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ResetForNewMap();
    if (!HasWorld())
    {
        ReportSeam("World map of the game");
        return true;
    }
    WorldMap& kWorld = WorldMap::Get();
    // The world camera keeps the player's zoom across the move: the 4500 / 1000 of the map is the
    // main character's view distance (the others take theirs as they spawn on the map).
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetViewRange(std::strncmp(acName, "GuildT04", MapInfoRow::kNameSize) == 0 ? 4500.0f : 1000.0f);
    char acCurrent[MapInfoRow::kNameSize + 1] = {};
    kWorld.GetMapName(acCurrent, sizeof(acCurrent));
    if (std::memcmp(acCurrent, acName, MapInfoRow::kNameSize) == 0)
    {
        kWorld.Load(true);
        kWorld.ClearCharSceneNodes();
        // A move within the map takes the map's own picture again: the full map may have left
        // another map's picture in the world.
        if (!bNewZone)
            LoadMapMiniMapPicture(FindMapViewRowByName(acName));
    }
    else
    {
        kWorld.SetMapName(acName);
        // The new map's mode: the folder the world reads its files from (2: a mini-house) and the
        // game's map mode, as an entry into the map sets them.
        ApplyMapRowValues(acName, true, false);
        kWorld.Load(false);
        // The game's entry after the link finds the map loaded and keeps what the world holds:
        // the mini map's picture is the new map's from here.
        LoadMapMiniMapPicture(FindMapViewRowByName(acName));
    }
    // The banks were stopped for the move: the new map's ambience and music start.
    if (EnvironmentBank* pkAmbience = SoundManager::GetInstance().GetEnvironmentBank())
        pkAmbience->LoadAmbience(acName);
    kWorld.PlayMapMusic();
    NiPoint3 kGround;
    const float fX = static_cast<float>(uiX);
    const float fY = static_cast<float>(uiY);
    if (!kWorld.GetGroundPoint(fX, fY, kGround) || kWorld.IsCellBlocked(fX, fY))
    {
        ShowMessageWin(0, "%s", GetText2ByHash(kText2CannotPlace));
        return false;
    }
    // The main character stands on the new map where the move puts it, facing byte angle 90 (0
    // on "Job1_Dn01"); after a move to another server it takes the handle of the new zone's
    // entry record. It goes into the new map's character layer, which the load emptied.
    if (MainChar* pkMain = g_PKMAINCHAR)
    {
        if (bNewZone)
        {
            const EntryRecord& kEntry = PlayerCharData::Get().GetEntryRecord();
            pkMain->SetHandle(static_cast<uint16_t>(kEntry[0] | kEntry[1] << 8));
        }
        const bool bFacingNorth = std::strncmp(acName, "Job1_Dn01", MapInfoRow::kNameSize) == 0;
        pkMain->PlaceAt(kGround, DirectionFromByteAngle(bFacingNorth ? 0 : 90));
        pkMain->SetDestinationHere(pkMain->GetPosition());
        char_world::RegisterSceneNode(pkMain->GetRoot());
    }
    return true;
}

void TakeGameSessionsAfterLink()
{
    if (auto* pkGame = dynamic_cast<GameFrameWork*>(
            PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork))))
        pkGame->TakeSessions();
}

void ClearLearnedSkillLists()
{
    LearnedSkillList::Get().Clear();
    LearnedSkillList::Get().ClearPassiveSkills();
}
