// The in-game state's event operation: the events of windows, popup menus and NPC dialog scripts
// turned into window operations, requests and texts (the popup-menu commands go to GameAction,
// the NPC-script lines and requests to GameNpc).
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
#include "client/states/game/exits/GameExits.h"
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
#include "client/states/game/windows/GameWindowOps.h"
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
// The framework message that leaves the mini-house (event 62).
constexpr uintptr_t kMsgLeaveMiniHouse = 213;

// Indexed directly by the value of GameEventWindowOp, so the entries must stand in the enum's
// order: value 0 is the guild refresh, value 18 the item upgrade reset. A name put in the wrong
// place would make the report of an operation that nobody installed point to another window.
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
// Catches an operation added or removed without its name, since kCount follows the last operation.
// Two names swapped still compile, so the order has to be checked by eye.
static_assert(std::size(kWindowOpNames) == static_cast<size_t>(GameEventWindowOp::kCount));

// The 32-bit value an event's argument points to (0 for none).
uint32_t PointedU32(uintptr_t uiData)
{
    uint32_t uiValue = 0;
    // Copied byte by byte, so the argument needs no 4-byte alignment, but four readable bytes must
    // lie behind it. A null argument gives the same 0 as a stored zero; callers that must tell
    // them apart test the argument first.
    if (uiData != 0)
        std::memcpy(&uiValue, reinterpret_cast<const void*>(uiData), sizeof(uiValue));
    return uiValue;
}
}  // namespace

// ---- Parts of the handler that other parts carry out --------------------------------------------------

const char* GetGameEventWindowOpName(GameEventWindowOp eOp)
{
    const auto uiIndex = static_cast<size_t>(eOp);
    // The cast to an unsigned index makes one comparison enough: a negative value becomes huge and
    // gets the empty name, as kCount (19) and anything above it do.
    return uiIndex < std::size(kWindowOpNames) ? kWindowOpNames[uiIndex] : "";
}

GameEventWindowHooks& GetGameEventWindowHooks()
{
    // Made at the first call, so whoever installs the hook may do so at any time, even during
    // static initialization. Callers get the one shared object by reference, and assigning to its
    // kWindowOp is the installation.
    static GameEventWindowHooks s_kHooks;
    return s_kHooks;
}

void RunGameEventWindowOp(GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    const GameEventWindowHooks& rkHooks = GetGameEventWindowHooks();
    // Calling an empty std::function would throw, so it is tested at each run. A hook installed
    // later therefore takes effect from the next event on.
    if (rkHooks.kWindowOp)
        rkHooks.kWindowOp(pkState, eOp, uiA, uiB);
    else
        ReportSeam(GetGameEventWindowOpName(eOp));
}

// Keeps an event from naming a place outside two fixed ranges; every other inventory type is
// refused.
bool IsRepairableItemPlace(uint16_t usPlace)
{
    // The upper 6 bits are the type and the lower 10 the slot. Place 8220 is 8 * 1024 + 28, the
    // last equipment slot accepted, and 8221 is refused. Place 9311 is 9 * 1024 + 95, the last bag
    // slot accepted, and 9312 is refused.
    const uint32_t uiType = usPlace >> 10;
    const uint32_t uiSlot = usPlace & 0x3FF;
    return (uiType == 8 && uiSlot < 29) || (uiType == 9 && uiSlot <= 95);
}

// Cuts the line without changing it. A null text gives an empty keyword and an empty argument, so
// callers need no test of their own.
ScriptCommandParts ParseScriptCommand(const char* pcText)
{
    ScriptCommandParts kParts;
    if (pcText == nullptr)
        return kParts;
    size_t uiKeyword = 0;
    // Stops at 31 characters at the latest, which leaves the 32nd byte of the buffer for the
    // terminating zero. For "linkto  5" it stops at 6, so the keyword is "linkto". A line that
    // begins with a space has an empty keyword.
    while (pcText[uiKeyword] != '\0' && pcText[uiKeyword] != ' ' && uiKeyword < sizeof(kParts.acKeyword) - 1)
        ++uiKeyword;
    std::memcpy(kParts.acKeyword, pcText, uiKeyword);
    kParts.acKeyword[uiKeyword] = '\0';
    // A keyword longer than the buffer is cut; its argument starts right after the cut.
    const char* pcArgument = pcText + uiKeyword;
    // Runs of blanks before the argument are skipped, so "linkto  5" leaves "5". The terminating
    // zero ends the loop as well, and a line with a keyword alone gets an empty argument.
    while (*pcArgument == ' ' || *pcArgument == '\t')
        ++pcArgument;
    // The view points into the caller's text and is no copy: it may be used only while that text
    // lives and stays unchanged. The keyword, in contrast, is held in the result itself.
    kParts.kArgument = pcArgument;
    return kParts;
}

// ---- The event operation ------------------------------------------------------------------------------

void GameFrameWork::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    // The kind alone decides how uiData is read: as a record, a text or a pointer to a number.
    // Nothing but null can be detected here, so a sender must pass exactly the type that belongs
    // to its kind.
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
            const bool bOwnSubject = kChoice.m_uiUserData == reinterpret_cast<uintptr_t>(Action().GetMenuSubjectBuffer());
            // The subject is recognized by the address of the menu's buffer, not by comparing
            // texts. A menu entry with other user data still runs its command, with a null
            // subject.
            Action().OnPopupCommand(kChoice.m_uiTag, bOwnSubject ? Action().GetMenuSubjectName() : nullptr);
        }
        return;
    case GameEventType::kScriptRequest:
        if (uiData != 0)
            Npc().SendScriptRequest(*reinterpret_cast<const UiSendRequest*>(uiData));
        return;
    case GameEventType::kScriptRequestToWorld:
        if (uiData != 0)
            Npc().SendScriptRequestToWorld(*reinterpret_cast<const UiSendRequest*>(uiData));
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
            // The precision is the length already measured, so a text of 300 characters is shown
            // up to its 255th and needs no terminating zero within that range.
            pkSystem->AddFormattedSystemLine("%.*s", static_cast<int>(strnlen(pcText, kMaxText)), pcText);
        }
        return;
    case GameEventType::kScriptCommand:
        if (uiData != 0)
            Npc().OnScriptCommand(*reinterpret_cast<const ScriptCommandRecord*>(uiData));
        return;
    case GameEventType::kSocialTab:
        if (uiData != 0)
        {
            // The number is copied out before the old tab window is closed, so neither of the two
            // calls below depends on the event's record any more.
            const auto uiTab = PointedU32(uiData);
            Social().CloseSocialTabWin();
            Social().ShowSocialTab(static_cast<int32_t>(uiTab));
        }
        return;
    case GameEventType::kGuildRefresh:
        // Tested before the operation runs, so an event for a window that does not exist neither
        // reaches the hook nor causes a report. The other window events follow the same pattern.
        if (w.m_pkGuildWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kGuildRefresh);
        return;
    case GameEventType::kGuildWarStateOpen:
        OpenGameWindow(w.m_pkGuildWarStateWin);
        return;
    case GameEventType::kGuildWarNotice:
        if (w.m_pkGuildWarInformWin != nullptr && uiData != 0)
        {
            // Closed first so that a notice arriving while the window is still open goes through a
            // full reopening. The hook then gets the pointer to the text itself, not a copy, and
            // must read it during the call.
            CloseGameWindow(w.m_pkGuildWarInformWin);
            OpenGameWindow(w.m_pkGuildWarInformWin);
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
            // Opened before the slot is recorded: the operation counts on an open window.
            OpenGameWindow(w.m_pkRoarWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kRoarRecordSlot, PointedU32(uiData));
        }
        return;
    case GameEventType::kWingStoneItem:
        if (w.m_pkWingStoneWin != nullptr && uiData != 0)
        {
            // The list is rebuilt while the window is not yet opened by this event, and the slot
            // is recorded only after the opening. Both operations rely on this order.
            RunGameEventWindowOp(this, GameEventWindowOp::kWingStoneRebuild);
            OpenGameWindow(w.m_pkWingStoneWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kWingStoneRecordSlot, PointedU32(uiData));
        }
        return;
    case GameEventType::kReturnToCharSelect:
        NetworkManager::Instance().LeaveWorld();
        m_bLeaving = true;
        // The state counts as leaving even without a world session; only the request depends on
        // one.
        if (m_spWorldSession)
            SendRequest(BuildReservedByteRequest(3, 31, RequestRoute::World));
        return;
    case GameEventType::kSkillFirstSubWin:
        if (w.m_pkSkillWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kSkillFirstSubWin);
        return;
    case GameEventType::kMiniHouseAnnounceClear:
        // The cast gives null both for a window that was never made and for one of another class,
        // so one test covers both.
        if (auto* pkAnnounce = dynamic_cast<AnnounceWin*>(w.m_pkMHAnnounceWin))
            pkAnnounce->ClearLines();
        return;
    case GameEventType::kMiniHouseJoinReset:
        // Empty texts in mode 2, then closed.
        if (w.m_pkMHJoinWin != nullptr)
            MiniHouse().CloseMiniHouseJoinWin();
        return;
    case GameEventType::kMiniHouseFirstTab:
        // The same operation as event 60, with the entry fixed at 0; the event's argument is not
        // read.
        RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseTab, 0);
        return;
    case GameEventType::kMiniHouseInfoClear:
        // The popup panel is closed in any case. For the clearing, one of the two windows is
        // enough, so the hook must cope with the other being null.
        CloseGameWindow(w.m_pkPopupMenuPanel);
        if (w.m_pkMHInfoWin != nullptr || w.m_pkMHPortalListWin != nullptr)
            RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseInfoClear);
        return;
    case GameEventType::kMiniHouseTab:
        // Without this test a null argument would read as 0 and select the first entry, as event
        // 58 does.
        if (uiData != 0)
            RunGameEventWindowOp(this, GameEventWindowOp::kMiniHouseTab, PointedU32(uiData));
        return;
    case GameEventType::kMiniHouseMouseControlClose:
        CloseGameWindow(w.m_pkMHMouseControlWin);
        return;
    case GameEventType::kMiniHouseLeave:
        PostFrameWorkMessage(kMsgLeaveMiniHouse, 1, 0);
        return;
    case GameEventType::kMiniHouseMinimizeClose:
        CloseGameWindow(w.m_pkMHMinimizeWin);
        if (w.m_pkMHShownInfoWin != nullptr)
        {
            // A hidden information window is made visible again first, so the window manager
            // closes it from the same visible state in both cases.
            if (!w.m_pkMHShownInfoWin->IsVisible())
                w.m_pkMHShownInfoWin->SetVisible(true);
            kUi.CloseWindow(w.m_pkMHShownInfoWin);
        }
        return;
    case GameEventType::kMiniHouseEmotionClose:
        CloseGameWindow(w.m_pkMHEmotionWin);
        return;
    case GameEventType::kSkillSecondSubWin:
        // Here the argument points to a single byte, not to a 32-bit value, so the operation gets
        // 0 to 255.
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
            // The item is handed over before the window opens, and the window opens as a modal
            // one, unlike the other windows of this handler.
            RunGameEventWindowOp(this, GameEventWindowOp::kItemRepairTake, usPlace);
            kUi.OpenModal(w.m_pkItemRepairWin);
        }
        return;
    case GameEventType::kTournamentNotice:
        // The guild war notice gives way to the tournament's even when the event carries no text
        // or the tournament window does not exist.
        CloseGameWindow(w.m_pkGuildWarInformWin);
        if (w.m_pkGTInformWin != nullptr && uiData != 0)
        {
            CloseGameWindow(w.m_pkGTInformWin);
            OpenGameWindow(w.m_pkGTInformWin);
            RunGameEventWindowOp(this, GameEventWindowOp::kTournamentNotice, uiData);
        }
        return;
    default:
        return;
    }
}
