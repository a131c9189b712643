// Entering the world once the state runs, leaving it (character selection, the server list, the
// login, the hair shop, quitting), the layered Escape key and the display sizes.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/windows/friends/FriendWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/EffectManager.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/window/DisplayModes.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace
{
constexpr uint32_t kExitServerList = 0;
constexpr uint32_t kExitCharacterSelect = 1;
constexpr uint32_t kExitLogin = 2;
constexpr uint32_t kTextNoZoneSession = 0xCBCED23A;
// Classes whose characters wear the class aura.
constexpr uint8_t kAuraClasses[] = {4, 5, 11, 12, 18, 19, 25, 26};
constexpr uint8_t kAuraHighLevel = 120;
// The display-size entries post the framework messages 137 to 150 (the size's index after 137).
constexpr uintptr_t kMsgFirstDisplaySize = 137;
constexpr uint32_t kTextMenuCancel = 0xDDE7EBEF;
constexpr uint32_t kPopupClosePanel = 9;
}  // namespace

uint8_t& GameFrameWork::GameEnteredFlag()
{
    static uint8_t s_ucEntered = 0;
    return s_ucEntered;
}

bool& GameFrameWork::DisplayChanged()
{
    static bool s_bChanged = false;
    return s_bChanged;
}

// ---- Entering -------------------------------------------------------------------------------------------

bool GameFrameWork::PlaceMainCharacter()
{
    if (g_PKMAINCHAR == nullptr && !CharMgr::Get().CreateMainChar())
        return false;
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return false;
    // The zone entry record gives the handle and the place; the account data the name, the
    // points and their maxima, the shape of the model. A record without a handle, or a place
    // without free ground, is refused.
    const EntryRecord& kEntry = PlayerCharData::Get().GetEntryRecord();
    if (!pkMain->InitFromCharData(std::span<const uint8_t>(kEntry.data(), kEntry.size())))
        return false;
    // A walk of an earlier stay ends where the character now stands.
    pkMain->SetDestinationHere(pkMain->GetPosition());
    if (WorldMap::Get().IsInitialized())
        char_world::RegisterSceneNode(pkMain->GetRoot());
    // The equipped items dress the model.
    const Inventory& kInventory = Inventory::Get();
    for (uint32_t uiSlot = 0; uiSlot < kEquipSlots; ++uiSlot)
        if (const ItemObject* pkItem = kInventory.GetItem(kInvEquipment, uiSlot))
        {
            CharItemRef kItem;
            kItem.usItemId = pkItem->GetItemId();
            kItem.ucUpgradeLevel = static_cast<uint8_t>(pkItem->GetUpgradeLevel());
            pkMain->GetModel().ApplyEquipment(&kItem);
        }
    pkMain->SetActMode(1);
    pkMain->ReturnToIdle();
    PartyInfo::Get().Clear();
    // The status window shows the character's portrait and name.
    Hud().RefreshStatusCharacter();
    // A first-level character gets the help window.
    if (PlayerCharData::Get().GetLevel() == 1)
        Interface().OpenHelpWin();
    return true;
}

void GameFrameWork::OnGameEntered()
{
    if (GameEnteredFlag() == 0)
        GameEnteredFlag() = 1;
    GameAction::ResetTargetCycle();
    Items().SetItemBoxOpen(false);
    RunGameOperation(this, GameOperation::kEntryWindows);
    SendRequest(BuildEmptyRequest(22, 27, RequestRoute::World));
    SetUpMiniMapForMap();
    SendDept6Cmd3();
    m_bAdmin = false;
    SendRequest(BuildChat("&adminlevel"));
    if (PartyInfo::Get().GetMemberCount() > 0)
        SendRequest(BuildEmptyRequest(14, 72, RequestRoute::Zone));
    Action().ResetPointerInput();
    RunGameOperation(this, GameOperation::kEntryCloseWindows);
    RunGameOperation(this, GameOperation::kQuestScriptEntry);

    if (!m_bAuraAttached && g_PKMAINCHAR != nullptr)
    {
        const uint8_t ucClass = g_PKMAINCHAR->GetClassId();
        if (std::find(std::begin(kAuraClasses), std::end(kAuraClasses), ucClass) != std::end(kAuraClasses))
        {
            const char* pcAura = PlayerCharData::Get().GetLevel() == kAuraHighLevel ? "Aura120" : "Aura100";
            EffectManager::Get().PlayCharEffect(pcAura, g_PKMAINCHAR->GetHandle(), Char::kNoDirection,
                                                GetFrameTime().fTime);
            m_bAuraAttached = true;
        }
    }
}

void GameFrameWork::SendDept6Cmd3()
{
    SendRequest(BuildEmptyRequest(6, 3, RequestRoute::Zone));
    if (WorldMap::Get().IsInitialized() && WorldMap::Get().mapKind != 0)
        NetworkManager::Instance().Send(35, 10, nullptr, 0);
}

// ---- Leaving --------------------------------------------------------------------------------------------

void GameFrameWork::HaltMainCharacter()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain != nullptr && pkMain->HasQueuedSkillGroup())
    {
        SendRequest(BuildEmptyRequest(9, 50, RequestRoute::Zone));
        pkMain->ApplyPendingSkillShots();
    }
    if (m_iActionMode == 3 && pkMain != nullptr && !pkMain->IsActionFired())
    {
        Action().SendDept8Cmd18();
        Action().SendDept9Cmd68();
        pkMain->CancelAction(1);
    }
    if (pkMain != nullptr)
    {
        pkMain->StopMove(1);
        pkMain->ReturnToIdle();
    }
    Action().SendDept8Cmd18();
}

void GameFrameWork::RunLeaveCleanup()
{
    RunGameOperation(this, GameOperation::kSendPlayerSettings);
}

void GameFrameWork::ExitWorld(uint32_t uiKind)
{
    if (RunGameOperation(this, GameOperation::kDiceGameJoined))
    {
        PrintSystemMessage(GetText2ByHash(kText2DiceGameJoined));
        return;
    }
    HaltMainCharacter();
    const bool bCountdown = RunGameOperation(this, GameOperation::kOpenExitWindow, uiKind);
    NetworkManager::Instance().Send(4, 113, nullptr, 0);
    if (uiKind == kExitServerList || uiKind == kExitLogin)
    {
        // The friend window's accept-requests option goes into the option block, which the
        // option record below files.
        if (const auto* pkFriends = dynamic_cast<const FriendWin*>(m_kWindows.m_pkFriendWin))
            pkFriends->SaveOption();
        RunLeaveCleanup();
        SaveCharacterOptionRecord();
    }
    // Without the countdown window the exit's own step runs at once, so an exit never leaves the
    // player waiting for a countdown nobody shows.
    if (!bCountdown)
        LeaveNow(uiKind);
}

void GameFrameWork::LeaveNow(uint32_t uiKind)
{
    if (uiKind == kExitCharacterSelect)
    {
        OnEvent(GameEventType::kReturnToCharSelect, 0, nullptr);
        m_bAuraAttached = false;
        return;
    }
    ClearLearnedSkillLists();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    NetworkManager::Instance().CloseAllSessions();
    if (uiKind == kExitLogin)
        PgFrameWorkManager::Instance().RequestQuit(0);
    else
    {
        m_bAuraAttached = false;
        SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr);
    }
}

void GameFrameWork::AskToLeave()
{
    if (m_pkLeaveQuestion != nullptr && UiWindowManager::Get().IsAlive(m_pkLeaveQuestion))
        return;
    MessageWin* pkBox = ShowMessageWin(2, "%s", kLeaveQuestion);
    m_pkLeaveQuestion = pkBox;
    if (pkBox == nullptr)
        return;
    FrameWorkMessage kLeave;
    kLeave.auiArgs[0] = kMsgExitToCharacterSelect;
    FrameWorkMessage kStay;
    kStay.auiArgs[0] = kMsgStay;
    pkBox->SetButtonCommands(this, &kLeave, &kStay, &kStay);
}

void GameFrameWork::ExitToCharacterSelect()
{
    ExitWorld(kExitCharacterSelect);
}

void GameFrameWork::ExitToServerSelect()
{
    ExitWorld(kExitServerList);
}

void GameFrameWork::ExitToLogin()
{
    ExitWorld(kExitLogin);
}

void GameFrameWork::QuitGame()
{
    RunLeaveCleanup();
    ClearLearnedSkillLists();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    // The settings leave before the sessions close.
    if (m_spZoneSession)
        m_spZoneSession->Flush();
    if (m_spWorldSession)
        m_spWorldSession->Flush();
    NetworkManager::Instance().CloseAllSessions();
    PgFrameWorkManager::Instance().RequestQuit(0);
}

void GameFrameWork::SendReturnToServerList()
{
    NetworkManager::Instance().Send(6, 28, nullptr, 0);
    if (PgNetSession* pkZone = NetworkManager::Instance().GetCurrentSession())
        pkZone->Flush();
    m_bLeaving = true;
    if (m_spWorldSession)
        SendRequest(BuildReservedByteRequest(3, 31, RequestRoute::World));
}

void GameFrameWork::ReturnToCharacterSelect()
{
    ClearLearnedSkillLists();
    RunLeaveCleanup();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    SaveCharacterOptionRecord();
    // The selection goes on over the world manager's connection: it is kept when this state
    // is left.
    m_bKeepWorldSession = true;
    SwitchTo(GetFrameWorkId(kCharSelectFrameWork), nullptr);
}

void GameFrameWork::GoToHairShop()
{
    HaltMainCharacter();
    if (!m_spZoneSession)
    {
        PrintSystemMessage(GetTextByHash(kTextNoZoneSession));
        return;
    }
    SendRequest(BuildEmptyRequest(3, 50, RequestRoute::Zone));
    m_spZoneSession->Flush();
    m_bLeaving = true;
    ClearLearnedSkillLists();
    RunLeaveCleanup();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    SaveCharacterOptionRecord();
    // The hair shop asks the world manager for the coupons and leaves to the character selection
    // over the same connection: it is kept when this state is left, as for the selection itself.
    m_bKeepWorldSession = true;
    SwitchTo(GetFrameWorkId(kHairShopFrameWork), nullptr);
}

// ---- Escape ---------------------------------------------------------------------------------------------

bool GameFrameWork::IsEscapeKeyHeld()
{
    constexpr uint32_t kKeyEscape = 1;
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    return pkKeyboard != nullptr && pkKeyboard->IsKeyDown(kKeyEscape);
}

void GameFrameWork::OnEscape()
{
    if (RunGameOperation(this, GameOperation::kEscapeRepairTargeting))
        return;
    MainChar* pkMain = g_PKMAINCHAR;
    if (m_iActionMode == 3)
    {
        if (pkMain != nullptr && pkMain->IsActionFired())
            return;
        Action().SendDept8Cmd18();
        Action().SendDept9Cmd68();
        if (pkMain != nullptr)
            pkMain->CancelAction(1);
        return;
    }
    if (m_iActionMode == 1)
    {
        m_iActionMode = 0;
        return;
    }
    if (RunGameOperation(this, GameOperation::kEscapeFurniture))
        return;
    if (RunGameOperation(this, GameOperation::kEscapeHouseEdit))
        return;
    if (m_bEscapeEnabled && RunGameOperation(this, GameOperation::kCloseEscapeWindow))
        return;
    const bool bHadTarget = RunGameOperation(this, GameOperation::kClearTarget);
    if (bHadTarget || !m_bEscapeEnabled)
        return;
    // Until the system menu exists, the last Escape layer asks whether to leave for the
    // character selection.
    if (m_kWindows.m_pkSystemWin == nullptr)
        AskToLeave();
    else
        RunGameOperation(this, GameOperation::kToggleSystemWin);
}

// ---- Display sizes --------------------------------------------------------------------------------------

std::vector<uint32_t> GameFrameWork::ListDisplayModes(const std::vector<std::pair<uint32_t, uint32_t>>& kAdapterModes,
                                                      bool bWindowed, uint32_t uiDesktopWidth, uint32_t uiDesktopHeight)
{
    std::vector<uint32_t> kOffered;
    for (uint32_t i = 0; i < kDisplayModeCount; ++i)
    {
        DisplayMode& rkMode = m_akDisplayModes[i];
        if (rkMode.uiWidth == 800 && rkMode.uiHeight == 600)
            continue;
        if (bWindowed && (rkMode.uiWidth > uiDesktopWidth || rkMode.uiHeight > uiDesktopHeight))
            continue;
        for (const auto& rkAdapter : kAdapterModes)
        {
            if (rkAdapter.first != rkMode.uiWidth || rkAdapter.second != rkMode.uiHeight)
                continue;
            // A size listed once (another refresh rate, or a second record of the same size)
            // is not offered again while this menu is built.
            bool bListed = false;
            for (uint32_t j = 0; j < kDisplayModeCount; ++j)
                if (m_akDisplayModes[j].ucAvailable != 0 && m_akDisplayModes[j].uiWidth == rkMode.uiWidth &&
                    m_akDisplayModes[j].uiHeight == rkMode.uiHeight)
                    bListed = true;
            if (!bListed)
            {
                kOffered.push_back(i);
                rkMode.ucAvailable = 1;
            }
        }
    }
    for (DisplayMode& rkMode : m_akDisplayModes)
        rkMode.ucAvailable = 0;
    return kOffered;
}

void GameFrameWork::ShowDisplayModeMenu()
{
    std::vector<std::pair<uint32_t, uint32_t>> kAdapter;
    for (const wnd::DisplayMode& rkMode : wnd::ListDisplayModes())
        kAdapter.emplace_back(rkMode.uiWidth, rkMode.uiHeight);
    uint32_t uiDesktopWidth = 0;
    uint32_t uiDesktopHeight = 0;
    wnd::GetScreenSize(uiDesktopWidth, uiDesktopHeight);
    const std::vector<uint32_t> kOffered =
        ListDisplayModes(kAdapter, GetGameOptions().ucFullScreen == 0, uiDesktopWidth, uiDesktopHeight);
    ShowDisplaySizeMenu(kOffered);
}

void GameFrameWork::ShowDisplaySizeMenu(const std::vector<uint32_t>& kOffered)
{
    StackPanelWin* pkPanel = m_kWindows.m_pkPopupMenuPanel;
    if (pkPanel == nullptr)
        return;
    pkPanel->Clear();
    for (uint32_t uiIndex : kOffered)
    {
        const DisplayMode& rkMode = GetDisplayMode(uiIndex);
        char acLine[32] = {};
        std::snprintf(acLine, sizeof(acLine), "%u x %u", rkMode.uiWidth, rkMode.uiHeight);
        if (PopupMenuItem* pkItem =
                CreatePopupMenuItem(acLine, kMsgFirstDisplaySize + uiIndex, 0, nullptr, "PopupEntry", 0, false))
            pkPanel->AddItem(pkItem);
    }
    Action().AddPopupEntry(GetTextByHash(kTextMenuCancel), kPopupClosePanel);
    Action().OpenPopupMenuAtMouse();
}

void GameFrameWork::StoreDisplaySize(uint32_t uiWidth, uint32_t uiHeight)
{
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.iScreenWidth = static_cast<int32_t>(uiWidth);
    rkOptions.iScreenHeight = static_cast<int32_t>(uiHeight);
    RunGameOperation(this, GameOperation::kGraphicOptionSize, uiWidth, uiHeight);
}

void GameFrameWork::SetDisplaySize(uint32_t uiWidth, uint32_t uiHeight)
{
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.iScreenWidth = static_cast<int32_t>(uiWidth);
    rkOptions.iScreenHeight = static_cast<int32_t>(uiHeight);
    DisplayChanged() = true;
    RunGameOperation(this, GameOperation::kGraphicOptionSize, uiWidth, uiHeight);
    RunGameOperation(this, GameOperation::kRelayoutWindows);
}
