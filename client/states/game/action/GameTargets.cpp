// Targets of the main character and the popup menu of a character: selecting (told to the server
// with (9, 1)), clearing ((9, 8)), interacting, attacking, and the character menu built in the
// shared popup panel and opened at the mouse.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/tournament/GameTournament.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/WorldMap.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint16_t kNoHandle = 0xFFFF;
// Beyond this distance the menu offers the far entry instead of the near ones.
constexpr float kMenuNearDistance = 200.0f;
// Activity of the main character that walks up to its target and acts.
constexpr int32_t kActivityApproach = 2;
// The framework message of the character menu's entries (the state acts on their popup commands).
constexpr uintptr_t kMsgCharacterMenu = 119;
constexpr uint32_t kPopupNone = 0;
constexpr uint32_t kPopupFollow = 6;
// The sequence group of walking and running.
constexpr int32_t kMoveSequenceGroup = 100000;
constexpr uint32_t kTextMenuMetamorphosis = 0x4E427E7C;
constexpr uint32_t kTextMenuTournament = 0x2C517CA2;
constexpr uint32_t kTextMenuTrade = 0xF44C4B3B;
constexpr uint32_t kTextMenuInvite = 0x353D9AAA;
constexpr uint32_t kTextMenuKick = 0xF2D4CFE7;
constexpr uint32_t kTextMenuMemberOnline = 0xC1DDF228;
constexpr uint32_t kTextMenuLeave = 0x48423F8B;
constexpr uint32_t kTextMenuWhisper = 0xBEEF0012;
constexpr uint32_t kText2MenuPartyInfo = 0x4F9E7082;
constexpr uint32_t kTextMenuFar = 0xD937143F;
constexpr uint32_t kTextMenuCancel = 0xDDE7EBEF;

PartyMember* TargetMember(const char* pcName)
{
    PartyName kName{};
    std::memcpy(kName.data(), pcName, strnlen(pcName, kName.size()));
    return PartyInfo::Get().FindMember(kName);
}

bool TargetIsMember(const char* pcName)
{
    return TargetMember(pcName) != nullptr;
}

float TargetDistance(const Char* pkA, const Char* pkB)
{
    const NiPoint3 kA = pkA->GetPosition();
    const NiPoint3 kB = pkB->GetPosition();
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return std::sqrt(fX * fX + fY * fY);
}
}  // namespace

bool GameAction::SelectTarget(Char* pkChar)
{
    if (pkChar == nullptr || pkChar->GetHandle() == kNoHandle || g_PKMAINCHAR == nullptr)
        return false;
    // The main character refuses targets on some maps (it prints why): the server is not told.
    if (!g_PKMAINCHAR->SelectTarget(pkChar))
        return false;
    m_rkGame.SendRequest(BuildDept9Cmd1(pkChar->GetHandle()));
    return true;
}

bool GameAction::ClearTarget()
{
    if (g_PKMAINCHAR == nullptr || g_PKMAINCHAR->GetTargetHandle() == kNoHandle)
        return false;
    m_rkGame.SendRequest(BuildEmptyRequest(9, 8, RequestRoute::Zone));
    g_PKMAINCHAR->SelectTarget(nullptr);
    return true;
}

void GameAction::InteractWithCharacter(Char* pkChar)
{
    if (pkChar == nullptr)
    {
        ClearTarget();
        return;
    }
    if (!SelectTarget(pkChar))
        return;
    const uint8_t ucMode = g_PKMAINCHAR->GetActMode();
    if (ucMode == 4 || ucMode == 5)
        return;
    // An NPC monster, and a player shown as a store or a seated house, is walked up to.
    if ((pkChar->IsMob() && pkChar->IsNpc()) || pkChar->IsRemovedState())
        g_PKMAINCHAR->SetActivity(kActivityApproach);
}

void GameAction::AttackCharacter(Char* pkChar)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    // A riding character only selects: it does not run at anyone.
    if (pkMain->HasLinkedObject())
    {
        InteractWithCharacter(pkChar);
        return;
    }
    if (pkChar == nullptr || pkMain->GetActMode() == 4 || pkMain->IsRemovedState())
        return;
    if (m_rkGame.GetWindows().m_pkPrivateStoreWin != nullptr && UiWindowManager::Get().IsOpen(m_rkGame.GetWindows().m_pkPrivateStoreWin) &&
        m_rkGame.GetWindows().m_pkPrivateStoreWin->IsVisible())
        return;
    if (pkChar->IsRemovedState() && pkChar->GetActMode() == 5)
    {
        // A store owner is walked up to at a walk (running becomes walking).
        if (pkMain->GetActMode() == 2)
        {
            pkMain->SetActMode(1);
            m_rkGame.SendRequest(BuildDept8Cmd8(1));
        }
        pkMain->SetActivity(kActivityApproach);
    }
    else if (pkMain->GetRelationTo(pkChar) == MainChar::RELATION_HOSTILE)
    {
        // Walking (1) becomes running (2) for the attack.
        if (pkMain->GetActMode() == 1)
        {
            pkMain->SetActMode(2);
            m_rkGame.SendRequest(BuildDept8Cmd8(2));
        }
        pkMain->SetActivity(kActivityApproach);
    }
    else if (pkChar->IsNpc())
        pkMain->SetActivity(kActivityApproach);
    // Acting on a character ends following another one.
    if (m_pkFollowTarget != nullptr)
        FollowCharacter(nullptr, false);
}

void GameAction::AttackTarget()
{
    if (GameInterface::IsEditFocused() || g_PKMAINCHAR == nullptr)
        return;
    AttackCharacter(CharMgr::Get().FindByHandle(g_PKMAINCHAR->GetTargetHandle()));
}

void GameAction::SelectSelf()
{
    // Inside a mini-house the own character is not a target.
    if (WorldMap::Get().miniHouseMode != 0)
        return;
    SelectTarget(g_PKMAINCHAR);
}

void GameAction::SelectPartyMember(int32_t iIndex)
{
    if (iIndex < 0 || iIndex > 4)
        return;
    const PartyMember* pkMember = PartyInfo::Get().GetMember(iIndex);
    if (pkMember == nullptr)
        return;
    char acName[16] = {};
    std::memcpy(acName, pkMember->aucName.data(), sizeof(acName));
    if (Char* pkChar = CharMgr::Get().FindByName16(acName))
        SelectTarget(pkChar);
}

// ---- Act modes and following ----------------------------------------------------------------------------

void GameAction::SetMainCharActMode(bool bOn, int32_t iMode)
{
    if (g_PKMAINCHAR == nullptr)
        return;
    // On: the house mode's model replaces the body (sitting, a store); off: the body comes back.
    g_PKMAINCHAR->SetLifeState(bOn, static_cast<uint8_t>(iMode));
    // The act sound: the charged mini-house item's, else "SFX_LearnSkill".
    if (bOn)
        SoundManager::GetInstance().PlaySoundByName(Inventory::Get().GetLearnSkillSound());
}

void GameAction::StopAutoRunAndFollow()
{
    SetAutoRun(false);
    FollowCharacter(nullptr, false);
}

// ---- Clicks on characters -------------------------------------------------------------------------------

namespace
{
// The abnormal state under which clicks on characters do nothing.
constexpr uint32_t kStateNoCharacterClicks = 61;
// The MobInfo kind (column 99) of NPCs the zone serves itself when clicked: the click is told
// to it (29/202 with the NPC's handle).
constexpr uint32_t kMobKindZoneServed = 15;

bool CurrentMapHasInfoRow()
{
    const WorldMap& rkWorld = WorldMap::Get();
    if (!rkWorld.IsInitialized())
        return false;
    char acName[13] = {};
    rkWorld.GetMapName(acName, sizeof(acName));
    return MapInfoTable::FindByName(acName) != nullptr;
}
}  // namespace

void GameAction::OnCharacterClicked(Char* pkChar)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkChar == nullptr || pkMain == nullptr || pkChar == pkMain || m_rkGame.Trade().IsStoreQuestionOpen())
        return;
    if (pkMain->HasAbStateOfKind(kStateNoCharacterClicks))
        return;
    pkMain->SetMoveKind(0);
    if (pkMain->IsTarget(pkChar))
        AttackCharacter(pkChar);
    else
        InteractWithCharacter(pkChar);
    const CharMobRow* pkRow = pkChar->IsNpc() ? pkChar->GetMobRow() : nullptr;
    if (pkRow != nullptr && pkRow->uiMobType == kMobKindZoneServed && CurrentMapHasInfoRow())
    {
        const uint16_t usHandle = pkChar->GetHandle();
        const uint8_t aucBody[2] = {static_cast<uint8_t>(usHandle & 0xFF), static_cast<uint8_t>(usHandle >> 8)};
        NetworkManager::Instance().Send(29, 202, aucBody, sizeof(aucBody));
    }
    m_rkGame.Trade().VisitTargetStore();
}

void GameAction::OnCharacterRightClicked(Char* pkChar)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkChar == nullptr || pkMain == nullptr || pkChar == pkMain)
        return;
    if (pkMain->IsTarget(pkChar))
    {
        if (!pkChar->IsMob() && !pkChar->IsNpc())
            ShowCharacterMenu(pkChar->GetName());
        return;
    }
    if (!SelectTarget(pkChar))
        return;
    if (pkChar->IsMob() && pkChar->IsNpc())
    {
        // The main character goes to greet it: the approach ends in the talk request and the NPC's
        // greeting, as a click on it does.
        const uint8_t ucMode = pkMain->GetActMode();
        if (ucMode != 4 && ucMode != 5)
            pkMain->SetActivity(kActivityApproach);
        return;
    }
    if (!pkChar->IsMob() && !pkChar->IsNpc())
        ShowCharacterMenu(pkChar->GetName());
}

// ---- The character menu ----------------------------------------------------------------------------------

bool GameAction::AddPopupEntry(const char* pcText, uint32_t uiPopupCommand)
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr || pcText == nullptr)
        return false;
    PopupMenuItem* pkItem = CreatePopupMenuItem(pcText, kMsgCharacterMenu, 0, nullptr, "PopupEntry", 0, false);
    if (pkItem == nullptr)
        return false;
    pkItem->SetTag(uiPopupCommand);
    // The entry names the character the menu is for (read back by the popup command).
    pkItem->SetUserData(reinterpret_cast<uintptr_t>(GetMenuSubjectBuffer()));
    return pkPanel->AddItem(pkItem);
}

bool GameAction::AddPopupMessageEntry(const char* pcText, uintptr_t uiMessage)
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr || pcText == nullptr)
        return false;
    PopupMenuItem* pkItem = CreatePopupMenuItem(pcText, uiMessage, 0, nullptr, "PopupEntry", 0, false);
    return pkItem != nullptr && pkPanel->AddItem(pkItem);
}

StackPanelWin* GameAction::GetPopupMenuPanel() const
{
    return m_rkGame.GetWindows().m_pkPopupMenuPanel;
}

void GameAction::OpenPopupMenuAtMouse()
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    if (pkPanel->GetEntryCount() == 0)
    {
        kUi.CloseWindow(pkPanel);
        return;
    }
    pkPanel->Layout(0);
    pkPanel->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    kUi.OpenPopup(nullptr, pkPanel);
}

void GameAction::ShowCharacterMenu(const char* pcName)
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr || pcName == nullptr || g_PKMAINCHAR == nullptr)
        return;
    pkPanel->Clear();
    char acName[17] = {};
    std::strncpy(acName, pcName, 16);
    std::memcpy(GetMenuSubjectBuffer(), acName, sizeof(acName));
    const bool bSelf = std::strncmp(acName, g_PKMAINCHAR->GetName(), 16) == 0;
    Char* pkChar = CharMgr::Get().FindByName(acName);
    const bool bPresent = pkChar != nullptr;
    const bool bMember = TargetIsMember(acName);
    const PartyInfo& kParty = PartyInfo::Get();
    const bool bInParty = kParty.GetMemberCount() > 0;

    if (g_PKMAINCHAR->IsMetamorphosed())
        AddPopupEntry(GetTextByHash(kTextMenuMetamorphosis), 8);
    if (!bSelf && bPresent)
        AddPopupEntry(acName, kPopupNone);
    // A player in the dice game is offered none of the trade and party entries.
    if (!RunGameOperation(&m_rkGame, GameOperation::kDiceGameJoined))
    {
        if (!bSelf && bPresent)
        {
            AddPopupEntry(GetTextByHash(kTextMenuTrade), 1);
            if (IsGuildTournamentMatchRunning())
                AddPopupEntry(GetTextByHash(kTextMenuTournament), 10);
        }
        if (!bMember && !bSelf)
            AddPopupEntry(GetTextByHash(kTextMenuInvite), 2);
        if (kParty.IsPlayerLeader() && bMember && !bSelf)
        {
            AddPopupEntry(GetTextByHash(kTextMenuKick), 3);
            // A member whose status byte is 1 (in the game) gets the leader's second entry.
            if (const PartyMember* pkMember = TargetMember(acName); pkMember != nullptr && pkMember->ucDovera == 1)
                AddPopupEntry(GetTextByHash(kTextMenuMemberOnline), 4);
        }
        if (bInParty && bSelf)
        {
            AddPopupEntry(GetTextByHash(kTextMenuLeave), 5);
            // The party's loot mode: the leader's entry opens the choice of the two modes, a
            // member's only names the mode in force.
            const uint32_t uiMode = kParty.GetPartySetting() == 1 ? 1 : 0;
            PopupSubmenuItem* pkLoot = kParty.IsPlayerLeader() ? GetCascadeSubmenuItem(uiMode) : GetSubmenuStyleItem(uiMode);
            if (pkLoot != nullptr)
                pkPanel->AddItem(pkLoot);
        }
    }
    if (!bSelf)
        AddPopupEntry(GetTextByHash(kTextMenuWhisper), 7);
    if (bMember)
        AddPopupEntry(GetText2ByHash(kText2MenuPartyInfo), 1013);
    // A character out of reach gets the promise entry and the cancel entry; one within reach the
    // follow ("stick") entry, which carries the character's name to the follow command.
    if (!bSelf && bPresent)
    {
        if (TargetDistance(g_PKMAINCHAR, pkChar) > kMenuNearDistance)
        {
            AddPopupEntry(GetTextByHash(kTextMenuFar), 1005);
            AddPopupEntry(GetTextByHash(kTextMenuCancel), 9);
        }
        else
        {
            AddPopupEntry(GetStickMenuLabel(), kPopupFollow);
        }
    }
    OpenPopupMenuAtMouse();
}

// ---- Party, trade and event answers ---------------------------------------------------------------------

void GameSocial::AcceptPartyInvitation()
{
    uint8_t aucName[kName16] = {};
    const PartyName& kInviter = PartyInfo::Get().GetInviterName();
    std::memcpy(aucName, kInviter.data(), sizeof(aucName));
    m_rkGame.SendRequest(BuildDept14Cmd4(aucName));
    PartyInfo::Get().ClearInvitation();
}

void GameSocial::DeclinePartyInvitation()
{
    uint8_t aucName[kName16] = {};
    const PartyName& kInviter = PartyInfo::Get().GetInviterName();
    std::memcpy(aucName, kInviter.data(), sizeof(aucName));
    m_rkGame.SendRequest(BuildDept14Cmd5(aucName));
    PartyInfo::Get().ClearInvitation();
}

void GameTrade::RequestTrade(Char* pkChar)
{
    if (m_rkGame.GetWindows().m_pkPopupMenuPanel != nullptr)
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkPopupMenuPanel);
    if (pkChar != nullptr)
        SendTradeRequest(pkChar->GetHandle());
}

void GameEvents::SendEventText(const char* pcText)
{
    m_rkGame.SendRequest(BuildEventText(6, pcText));
}

void GameEvents::SendEventText2(const char* pcText)
{
    m_rkGame.SendRequest(BuildEventText(8, pcText));
}

void GameAction::ToggleWalkRun()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    const uint8_t ucMode = pkMain->GetActMode() == 1 ? 2 : 1;
    pkMain->SetActMode(ucMode);
    m_rkGame.SendRequest(BuildDept8Cmd8(ucMode));
    // A character walking or running now takes the new gait from its idle.
    if (pkMain->MatchSequenceGroup(kMoveSequenceGroup) != 0)
        pkMain->ReturnToIdle();
}
