// The in-game state's event operation: the events of windows, popup menus and NPC dialog scripts
// turned into window operations, requests and texts; the popup-menu commands of the character
// menu; the NPC-script keyword commands.
#include "client/states/game/action/GameAction.h"
#include "client/states/game/events/GameEvent.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/friends/HolyPromisWin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The map kind of an ordinary map: scripts may send zone requests only there.
constexpr uint8_t kOrdinaryMap = 0;
constexpr uint32_t kTextScriptRequestRefused = 0x82F4CCD8;
// The framework message that leaves the mini-house (event 62).
constexpr uintptr_t kMsgLeaveMiniHouse = 213;
constexpr float kFollowIntervalSeconds = 1.0f;

constexpr const char* kWindowOpNames[] = {
    "Guild window refresh",
    "Guild war state first list",
    "Guild war state second list",
    "Guild war notice",
    "Roar window slot",
    "Wing stone list",
    "Wing stone window slot",
    "Skill window first sub-window",
    "Skill window second sub-window",
    "Mini-house menu entry",
    "Mini-house information cleared",
    "Guild academy refresh",
    "Item repair window item",
    "Guild tournament notice",
    "Guild name dialog",
    "Party member window mark",
    "NPC dialog page",
    "Guild NPC menu",
    "Item upgrade window reset",
};
static_assert(std::size(kWindowOpNames) == static_cast<size_t>(GameEventWindowOp::kCount));

void Open(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

void Close(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().CloseWindow(pkWin);
}

bool IsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && pkWin->IsVisible();
}

// The 32-bit value an event's argument points to (0 for none).
uint32_t PointedU32(uintptr_t uiData)
{
    uint32_t uiValue = 0;
    if (uiData != 0)
        std::memcpy(&uiValue, reinterpret_cast<const void*>(uiData), sizeof(uiValue));
    return uiValue;
}

// A department and command that an opcode holds (6 and 10 bits).
bool FitsOpcode(const UiSendRequest& kRecord)
{
    return kRecord.m_uiDepartment < 64 && kRecord.m_uiCommand < 1024;
}

bool EventHasText(const char* pcText)
{
    return pcText != nullptr && pcText[0] != '\0';
}
}  // namespace

// ---- Parts of the handler that other parts carry out --------------------------------------------------

const char* GetGameEventWindowOpName(GameEventWindowOp eOp)
{
    const auto uiIndex = static_cast<size_t>(eOp);
    return uiIndex < std::size(kWindowOpNames) ? kWindowOpNames[uiIndex] : "";
}

GameEventWindowHooks& GetGameEventWindowHooks()
{
    static GameEventWindowHooks s_kHooks;
    return s_kHooks;
}

void RunGameEventWindowOp(GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    const GameEventWindowHooks& rkHooks = GetGameEventWindowHooks();
    if (rkHooks.kWindowOp)
        rkHooks.kWindowOp(pkState, eOp, uiA, uiB);
    else
        ReportSeam(GetGameEventWindowOpName(eOp));
}

bool IsRepairableItemPlace(uint16_t usPlace)
{
    const uint32_t uiType = usPlace >> 10;
    const uint32_t uiSlot = usPlace & 0x3FF;
    return (uiType == 8 && uiSlot < 29) || (uiType == 9 && uiSlot <= 95);
}

ScriptCommandParts ParseScriptCommand(const char* pcText)
{
    ScriptCommandParts kParts;
    if (pcText == nullptr)
        return kParts;
    size_t uiKeyword = 0;
    while (pcText[uiKeyword] != '\0' && pcText[uiKeyword] != ' ' && uiKeyword < sizeof(kParts.acKeyword) - 1)
        ++uiKeyword;
    std::memcpy(kParts.acKeyword, pcText, uiKeyword);
    kParts.acKeyword[uiKeyword] = '\0';
    // A keyword longer than the buffer is cut; its argument starts right after the cut.
    const char* pcArgument = pcText + uiKeyword;
    while (*pcArgument == ' ' || *pcArgument == '\t')
        ++pcArgument;
    kParts.kArgument = pcArgument;
    return kParts;
}

// ---- The event operation ------------------------------------------------------------------------------

void GameFrameWork::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    GameWindows& w = m_kWindows;
    UiWindowManager& kUi = UiWindowManager::Get();
    switch (iKind)
    {
    case GameEventType::kPopupCommand:
        if (uiData != 0)
        {
            const auto& kChoice = *reinterpret_cast<const PopupChoice*>(uiData);
            // Only the character menu's own name is read as the subject; the user data of any
            // other menu's entry is not taken for a text.
            const bool bOwnSubject = kChoice.m_uiUserData == reinterpret_cast<uintptr_t>(m_acMenuSubject);
            OnPopupCommand(kChoice.m_uiTag, bOwnSubject ? m_acMenuSubject : nullptr);
        }
        return;
    case GameEventType::kScriptRequest:
        if (uiData != 0)
            SendScriptRequest(*reinterpret_cast<const UiSendRequest*>(uiData));
        return;
    case GameEventType::kScriptRequestToWorld:
        if (uiData != 0)
            SendScriptRequestToWorld(*reinterpret_cast<const UiSendRequest*>(uiData));
        return;
    case GameEventType::kShowText:
        if (uiData != 0)
            PrintSystemMessage(reinterpret_cast<const char*>(uiData));
        return;
    case GameEventType::kFormattedText:
        // A formatted text (e.g. the notice naming who defeated the player) becomes a line of kind
        // 256: the text is the argument of a fixed format, never a format itself, and at most the
        // line buffer's 255 characters of it are read.
        if (ChatDisplayWin* pkSystem = Chat().GetSysMsgDisplayWin(); pkSystem != nullptr && uiData != 0)
        {
            constexpr size_t kMaxText = 255;
            const char* pcText = reinterpret_cast<const char*>(uiData);
            pkSystem->AddFormattedSystemLine("%.*s", static_cast<int>(strnlen(pcText, kMaxText)), pcText);
        }
        return;
    case GameEventType::kScriptCommand:
        if (uiData != 0)
            OnScriptCommand(*reinterpret_cast<const ScriptCommandRecord*>(uiData));
        return;
    case GameEventType::kSocialTab:
        if (uiData != 0)
        {
            const auto uiTab = PointedU32(uiData);
            Social().CloseSocialTabWin();
            Social().ShowSocialTab(static_cast<int32_t>(uiTab));
        }
        return;
    case GameEventType::kGuildRefresh:
        if (w.m_pkGuildWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildRefresh);
        return;
    case GameEventType::kGuildWarStateOpen:
        Open(w.m_pkGuildWarStateWin);
        return;
    case GameEventType::kGuildWarNotice:
        if (w.m_pkGuildWarInformWin != nullptr && uiData != 0)
        {
            Close(w.m_pkGuildWarInformWin);
            Open(w.m_pkGuildWarInformWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildWarNotice, uiData);
        }
        return;
    case GameEventType::kGuildWarFirstList:
        if (w.m_pkGuildWarStateWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildWarFirstList);
        return;
    case GameEventType::kGuildWarSecondList:
        if (w.m_pkGuildWarStateWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildWarSecondList);
        return;
    case GameEventType::kRoarItem:
        if (w.m_pkRoarWin != nullptr && uiData != 0)
        {
            Open(w.m_pkRoarWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kRoarRecordSlot, PointedU32(uiData));
        }
        return;
    case GameEventType::kWingStoneItem:
        if (w.m_pkWingStoneWin != nullptr && uiData != 0)
        {
            RunGameEventWindowOp(this, GameEventWindowOp::kWingStoneRebuild);
            Open(w.m_pkWingStoneWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kWingStoneRecordSlot, PointedU32(uiData));
        }
        return;
    case GameEventType::kReturnToCharSelect:
        NetworkManager::Instance().LeaveWorld();
        m_bLeaving = true;
        if (m_spWorldSession)
            SendRequest(BuildReservedByteRequest(3, 31, RequestRoute::World));
        return;
    case GameEventType::kSkillFirstSubWin:
        if (w.m_pkSkillWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kSkillFirstSubWin);
        return;
    case GameEventType::kMiniHouseAnnounceClear:
        if (auto* pkAnnounce = dynamic_cast<AnnounceWin*>(w.m_pkMHAnnounceWin))
            pkAnnounce->ClearLines();
        return;
    case GameEventType::kMiniHouseJoinReset:
        // Empty texts in mode 2, then closed.
        if (w.m_pkMHJoinWin != nullptr)
            MiniHouse().CloseMiniHouseJoinWin();
        return;
    case GameEventType::kMiniHouseFirstTab:
        RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseTab, 0);
        return;
    case GameEventType::kMiniHouseInfoClear:
        Close(w.m_pkPopupMenuPanel);
        if (w.m_pkMHInfoWin != nullptr || w.m_pkMHPortalListWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseInfoClear);
        return;
    case GameEventType::kMiniHouseTab:
        if (uiData != 0)
            RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseTab, PointedU32(uiData));
        return;
    case GameEventType::kMiniHouseMouseControlClose:
        Close(w.m_pkMHMouseControlWin);
        return;
    case GameEventType::kMiniHouseLeave:
        PostFrameWorkMessage(kMsgLeaveMiniHouse, 1, 0);
        return;
    case GameEventType::kMiniHouseMinimizeClose:
        Close(w.m_pkMHMinimizeWin);
        if (w.m_pkMHShownInfoWin != nullptr)
        {
            if (!w.m_pkMHShownInfoWin->IsVisible())
                w.m_pkMHShownInfoWin->SetVisible(true);
            kUi.CloseWindow(w.m_pkMHShownInfoWin);
        }
        return;
    case GameEventType::kMiniHouseEmotionClose:
        Close(w.m_pkMHEmotionWin);
        return;
    case GameEventType::kSkillSecondSubWin:
        if (w.m_pkSkillWin != nullptr && uiData != 0)
            RunGameEventWindowOp(this, GameEventWindowOp::kSkillSecondSubWin, *reinterpret_cast<const uint8_t*>(uiData));
        return;
    case GameEventType::kAcademyRefresh:
        if (w.m_pkGuildAcademyWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kAcademyRefresh);
        return;
    case GameEventType::kItemRepair:
        if (w.m_pkItemRepairWin != nullptr && uiData != 0)
        {
            uint16_t usPlace = 0;
            std::memcpy(&usPlace, reinterpret_cast<const void*>(uiData), sizeof(usPlace));
            // A place outside the equipment and bag cells names no item: nothing is taken or opened.
            if (!IsRepairableItemPlace(usPlace))
                return;
            RunGameEventWindowOp(this, GameEventWindowOp::kItemRepairTake, usPlace);
            kUi.OpenModal(w.m_pkItemRepairWin);
        }
        return;
    case GameEventType::kTournamentNotice:
        Close(w.m_pkGuildWarInformWin);
        if (w.m_pkGTInformWin != nullptr && uiData != 0)
        {
            Close(w.m_pkGTInformWin);
            Open(w.m_pkGTInformWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kTournamentNotice, uiData);
        }
        return;
    default:
        return;
    }
}

// ---- Popup-menu commands ------------------------------------------------------------------------------

void GameFrameWork::OnPopupCommand(uint32_t uiCommand, const char* pcName)
{
    PgWin* pkPanel = m_kWindows.m_pkPopupMenuPanel;
    const bool bName = EventHasText(pcName);
    switch (uiCommand)
    {
    case PopupCommand::kTrade:
        Close(pkPanel);
        // The character is looked up now: it may have left the view since the menu opened.
        if (Char* pkChar = bName ? CharMgr::Get().FindByName(pcName) : nullptr; pkChar != nullptr)
            Trade().SendTradeRequest(pkChar->GetHandle());
        return;
    case PopupCommand::kPartyInvite:
        Close(pkPanel);
        if (bName)
            SendPartyInvite(pcName);
        return;
    case PopupCommand::kPartyKick:
        Close(pkPanel);
        if (bName)
            Social().SendDept14Cmd20(pcName);
        return;
    case PopupCommand::kPartyLeader:
        if (bName)
            Social().SendDept14Cmd40(pcName);
        Close(pkPanel);
        return;
    case PopupCommand::kPartyLeave:
        Close(pkPanel);
        Social().SendDept14Cmd10();
        return;
    case PopupCommand::kFollow:
        if (Char* pkChar = bName ? CharMgr::Get().FindByName(pcName) : nullptr; pkChar != nullptr)
        {
            Action().GetActionTimer().Restart(m_fFrameTime);
            Action().GetActionTimer().m_fPeriod = kFollowIntervalSeconds;
            Action().FollowCharacter(pkChar, true);
        }
        return;
    case PopupCommand::kWhisper:
        if (bName)
            Social().StartWhisper(pcName);
        return;
    case PopupCommand::kMetamorphosisEnd:
        SendRequest(BuildEmptyRequest(4, 176, RequestRoute::Current));
        return;
    case PopupCommand::kClose:
        Close(pkPanel);
        return;
    case PopupCommand::kTournamentName:
        if (pcName != nullptr)
        {
            char acName[17] = {};
            std::strncpy(acName, pcName, sizeof(acName) - 1);
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildNameDialog, reinterpret_cast<uintptr_t>(acName));
        }
        return;
    case PopupCommand::kPartyLootOff:
        SendRequest(BuildDept14Cmd75(0));
        return;
    case PopupCommand::kPartyLootOn:
        SendRequest(BuildDept14Cmd75(1));
        return;
    case PopupCommand::kPromise:
        if (auto* pkAdd = dynamic_cast<HolyPromiseAddWin*>(m_kWindows.m_pkHolyPromiseAddWin); pkAdd != nullptr)
        {
            char acName[17] = {};
            if (pcName != nullptr)
                std::strncpy(acName, pcName, sizeof(acName) - 1);
            pkAdd->SetInputText(acName);
            Open(pkAdd);
        }
        return;
    case PopupCommand::kPartyMark:
        if (bName)
            RunGameEventWindowOp(this, GameEventWindowOp::kPartyMarkMember, reinterpret_cast<uintptr_t>(pcName));
        return;
    default:
        return;
    }
}

// ---- Requests of scripts ------------------------------------------------------------------------------

bool GameFrameWork::SendScriptRequest(const UiSendRequest& kRecord)
{
    if (GetMapType() != kOrdinaryMap)
    {
        PrintSystemMessage(GetTextByHash(kTextScriptRequestRefused));
        return false;
    }
    if (!FitsOpcode(kRecord))
        return false;
    return SendRequest(BuildRawRequest(static_cast<uint8_t>(kRecord.m_uiDepartment),
                                       static_cast<uint16_t>(kRecord.m_uiCommand), RequestRoute::Zone, kRecord.m_pucBytes,
                                       kRecord.m_pucBytes != nullptr ? kRecord.m_uiLength : 0));
}

bool GameFrameWork::SendScriptRequestToWorld(const UiSendRequest& kRecord)
{
    if (!FitsOpcode(kRecord))
        return false;
    return SendRequest(BuildRawRequest(static_cast<uint8_t>(kRecord.m_uiDepartment),
                                       static_cast<uint16_t>(kRecord.m_uiCommand), RequestRoute::World, kRecord.m_pucBytes,
                                       kRecord.m_pucBytes != nullptr ? kRecord.m_uiLength : 0));
}

// ---- NPC-script commands -----------------------------------------------------------------------------

void GameFrameWork::OnScriptCommand(const ScriptCommandRecord& kRecord)
{
    const ScriptCommandParts kParts = ParseScriptCommand(kRecord.pcText);
    const std::string_view kKeyword = kParts.acKeyword;
    // Numbers are read as atoi reads them (text that is no number is 0); the argument ends the line.
    const std::string kArgument(kParts.kArgument);
    GameWindows& w = m_kWindows;

    if (kKeyword == "server_ack")
    {
        SendRequest(BuildDept8Cmd29(static_cast<uint8_t>(std::atoi(kArgument.c_str()) & 0xFF)));
    }
    else if (kKeyword == "opendlg")
    {
        const std::string_view kWhich = kParts.kArgument;
        if (kWhich == "itemupgrade")
        {
            Npc().CloseItemShopWin(false);
            GameNpc::ServicePairing() = 0;
            Interface().OpenItemUpgradeWin();
            if (!IsShown(w.m_pkInventoryWin))
                ToggleInventoryWin();
        }
        else if (kWhich == "weapontitle")
        {
            RunGameEventWindowOp(this, GameEventWindowOp::kItemUpgradeReset);
            Quests().ReportWeaponTitleEvent();
            GameNpc::ServicePairing() = 0;
            if (!IsShown(w.m_pkInventoryWin))
                ToggleInventoryWin();
        }
        else if (kWhich == "kingdomquestwin")
        {
            Interface().OpenKingdomQuestWin();
            Npc().SendDept8Cmd11();
        }
        else if (kWhich == "make_karis")
        {
            if (!IsShown(w.m_pkMakeKarisWin))
                Interface().OpenMakeKarisWin(true);
        }
        else if (kWhich == "guildmenu")
        {
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildNpcMenu);
        }
    }
    else if (kKeyword == "HolyReward_Req")
    {
        SendRequest(BuildReservedByteRequest(37, 60, RequestRoute::Zone));
        Close(w.m_pkNPCDialogWin);
        Npc().SendDept8Cmd11();
    }
    else if (kKeyword == "linkto")
    {
        int iNpc = 0;
        int iDialog = 0;
        std::sscanf(kArgument.c_str(), "%d %d", &iNpc, &iDialog);
        if (w.m_pkNPCDialogWin != nullptr)
        {
            Close(w.m_pkNPCDialogWin);
            Npc().SendDept8Cmd11();
            RunGameEventWindowOp(this, GameEventWindowOp::kNpcDialogShow, static_cast<uintptr_t>(static_cast<uint32_t>(iNpc)),
                                 static_cast<uintptr_t>(static_cast<uint32_t>(iDialog)));
            Open(w.m_pkNPCDialogWin);
        }
    }
    else if (kKeyword == "quest_ack")
    {
        const int iStep = std::atoi(kArgument.c_str());
        if (kRecord.iQuestValue != -1)
        {
            if (GameQuestBook* pkBook = GetQuestDatabase(); pkBook != nullptr)
                pkBook->SetChosenReward(kRecord.usQuestId, kRecord.iQuestValue);
            SendRequest(BuildDept17Cmd17(kRecord.usQuestId, static_cast<uint32_t>(kRecord.iQuestValue)));
        }
        Quests().SendDept17Cmd2(kRecord.usQuestId, kRecord.ucQuestStep, static_cast<uint32_t>(iStep) & 0xFF);
    }
    else if (kKeyword == "logout")
    {
        if (kParts.kArgument == "beautyshop")
            GoToHairShop();
    }
    else if (kKeyword == "getin")
    {
        if (kParts.kArgument == "weddinghall")
            SendRequest(BuildEmptyRequest(8, 86, RequestRoute::Current));
    }
}
