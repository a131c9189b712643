/*
 * Feeds the guild windows with guild, academy and player data and carries their actions back to
 * the in-game state. The windows pull what they show through hooks that query the current records
 * at each call, while two owner objects let the tournament and invitation code reach the windows.
 * Window operations for the guild page and the NPC menu are taken here and others go down the
 * chain. A state pointer kept between kListenerManagers and kReleaseListenerManagers serves the
 * callbacks that receive no state of their own.
 */
#include "client/states/game/guild/GameGuildWindows.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/npc/GuildNameChangeWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/characters/guild/GuildListController.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstring>

namespace
{
// The in-game state between entering and leaving the world.
GameFrameWork* s_pkGuildState = nullptr;

// A null state, an unset window or a window of another type all give null, so callers can pass the
// kept pointer unchecked.
GuildWin* FindGuildWin(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<GuildWin*>(pkState->GetWindows().m_pkGuildWin) : nullptr;
}

// The list is reached through the tournament mode's base window, not through the state's windows.
// It is null while the mode or that window is absent, and the page methods below then skip their
// work.
GTGuildListWin* FindTournamentGuildList()
{
    GuildTournamentMode* pkMode = GetGuildTournamentMode();
    auto* pkMenu = pkMode != nullptr ? dynamic_cast<GuildTournamentBaseWin*>(pkMode->GetWindow(GuildModeWindow::kTournamentBase))
                                     : nullptr;
    return pkMenu != nullptr ? pkMenu->GetGuildList() : nullptr;
}

class GameGuildInvitation final : public GuildWinStateOwner
{
public:
    void InviteToGuild() override { GetGuildNameDialog()->OnClick(); }
};

// The tournament's list of entered guilds (29/234), the list of the tournament menu, and the
// guild window's tournament line (29/196).
class GameGuildTournamentPage final : public GuildTournamentGuildPageOwner
{
public:
    // Every list method looks the list up anew instead of keeping a pointer, so a menu created or
    // removed between two calls is handled. Records added while there is no menu are dropped, not
    // stored for later.
    void ClearGuildList() override
    {
        if (GTGuildListWin* pkList = FindTournamentGuildList())
            pkList->Clear();
    }
    void AddGuildListRecord(std::span<const uint8_t> kRecord) override
    {
        if (GTGuildListWin* pkList = FindTournamentGuildList())
            pkList->AddGuild(kRecord, 0);
    }
    void ShowWholeGuildList() override
    {
        if (GTGuildListWin* pkList = FindTournamentGuildList())
            pkList->ShowAll();
    }
    void OpenGuildList() override
    {
        if (GTGuildListWin* pkList = FindTournamentGuildList())
            UiWindowManager::Get().OpenWindow(pkList);
    }
    // Called without a state, so it relies on the kept pointer; outside the world the line is
    // discarded.
    void SetGuildWindowLine(const std::string& kText) override
    {
        if (GuildWin* pkWin = FindGuildWin(s_pkGuildState))
            pkWin->SetTournamentLine(kText.c_str());
    }
};

GuildNoticeView NoticeOf(const GuildTournamentInfo& kInfo)
{
    GuildNoticeView kView;
    kView.kText = kInfo.GetNotice();
    // The writer's name is read directly from the raw profile bytes, so the profile must extend
    // past kNoticeWriter by a whole name key.
    kView.kWriter = CharNameKey::FromBytes(kInfo.GetProfile().data() + GuildProfileField::kNoticeWriter).Text();
    kView.iTime = kInfo.GetProfileU32(GuildProfileField::kNoticeTime);
    return kView;
}
}  // namespace

// Meant to run once at start-up: each further call would wrap another pair of receivers around the
// ones already chained.
void InstallGameGuildWindows()
{
    GuildWinHooks& h = GetGuildWinHooks();
    h.kInGuild = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // Membership is judged by IsRunning, since the info object can exist while it is not
        // running.
        return pkInfo != nullptr && pkInfo->IsRunning();
    };
    // Without guild info the answer is false for every limit, so a missing record never grants a
    // grade.
    h.kHasGradeAtMost = [](uint8_t ucLimit) {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->HasGradeAtMost(ucLimit);
    };
    h.kIsAcademyMaster = [] {
        const std::string kName = GetGuildAcademyMasterName().Text();
        // The empty test matters: with no master name and a player name not yet filled in, both
        // would be empty and compare equal, making the player the master.
        return !kName.empty() && kName == PlayerCharData::Get().GetName();
    };
    h.kStorageCount = []() -> uint32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetStorageCount() : 0u;
    };
    h.kNotice = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? NoticeOf(*pkInfo) : GuildNoticeView{};
    };
    h.kOwnGuildId = []() -> uint32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // The id is given only while the info is running, so 0 stands for no guild. The name hook
        // below does not check this and returns whatever name the info holds.
        return pkInfo != nullptr && pkInfo->IsRunning() ? static_cast<uint32_t>(pkInfo->GetGuildId()) : 0u;
    };
    h.kOwnGuildName = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetGuildName() : CharNameKey();
    };
    h.kClearEscape = [] {
        if (s_pkGuildState != nullptr)
            s_pkGuildState->ClearEscapeUnhandled();
    };
    h.kPrint = [](const char* pcText) {
        if (s_pkGuildState != nullptr && pcText != nullptr)
            s_pkGuildState->PrintSystemMessage(pcText);
    };
    // The academy line: the member table's logged-in and total counts, the academy record's two
    // values and its time.
    h.kAcademyCounts = [] {
        // The two sources are independent: with the table present but no academy record, the
        // member counts are filled and the other three fields keep their defaults.
        GuildAcademyCounts kCounts;
        if (const GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable())
        {
            kCounts.iDoveraMembers = pkTable->CountDovera();
            kCounts.iMembers = pkTable->GetCount();
        }
        if (const academy::GuildAcademyData* pkData = GetGuildAcademyData())
        {
            kCounts.iValueB = pkData->GetInfo().uiValueB;
            kCounts.iValueA = pkData->GetInfo().uiValueA;
            kCounts.iSeconds = pkData->GetInfo().uiTime;
        }
        return kCounts;
    };
    // The invitation: the department-29 name dialog sends (29, 9) to the name the character menu
    // chose, else asks for one.
    static GameGuildInvitation s_kInvitation;
    // The owner is registered by address, so the object is a function static that outlives this
    // call; a plain local would leave a dangling pointer. The tournament page below is static for
    // the same reason.
    SetGuildWinStateOwner(&s_kInvitation);

    GetGuildListHooks().kWheelScroll = [](SlideListWin* pkList, SlideBarWin* pkBar) {
        if (s_pkGuildState != nullptr)
            s_pkGuildState->ListWheelScroll(pkList, pkBar);
    };

    // The tournament's list of entered guilds (29/234), the list of the tournament menu.
    // The tournament's guild list and the guild window's tournament line.
    static GameGuildTournamentPage s_kTournamentPage;
    SetGuildTournamentGuildPageOwner(&s_kTournamentPage);

    // Event 40: the guild page rebuilds its lists and lines.
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    // Kept before the hook is replaced, so operations not taken here still reach the receiver
    // installed earlier.
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kGuildRefresh)
        {
            if (GuildWin* pkWin = FindGuildWin(pkState))
                pkWin->Refresh();
            // The refresh ends here even when the guild window is missing, so it is not reported
            // as unhandled.
            return;
        }
        if (eOp == GameEventWindowOp::kGuildNpcMenu)
        {
            // "opendlg guildmenu": the guild NPC menu opens when it is not shown.
            GuildTournamentMode* pkMode = GetGuildTournamentMode();
            PgWin* pkMenu = pkMode != nullptr ? pkMode->GetWindow(GuildModeWindow::kNpcMenu) : nullptr;
            // Both conditions must hold for the menu to count as shown. A menu that is open but
            // hidden gives true and false, so it is opened again; one that is open and visible is
            // left alone.
            if (pkMenu != nullptr && !(UiWindowManager::Get().IsOpen(pkMenu) && pkMenu->IsVisible()))
                UiWindowManager::Get().OpenWindow(pkMenu);
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GameSeams& kSeams = GetGameSeams();
    // Moving leaves the seam without a usable receiver until the assignment below, so no step may
    // run between the two statements.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Both steps are noted and still passed on, because receivers further down the chain may
        // act on them too. The pointer is already updated when they run.
        if (eStep == GameStep::kListenerManagers)
            s_pkGuildState = pkState;
        else if (eStep == GameStep::kReleaseListenerManagers)
            s_pkGuildState = nullptr;
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

// Only asks for the name; nothing is sent until the dialog's callback runs. If the dialog cannot
// be shown, the request ends here without a message.
void AskGuildName(uint32_t uiSlot)
{
    GuildNameChangeWin* pkWin = ShowGuildNameChangeWin(GetText2ByHash(3336938965u));
    if (pkWin == nullptr)
        return;
    pkWin->SetMessage(GetText2ByHash(1759694544u));
    // The state's one rename request (29, 172) with the bag slot of the item that renames.
    pkWin->SetCallback([uiSlot](const std::string& kName) {
        // The state is read when the name is confirmed, not when the dialog opened, so a
        // confirmation after leaving the world sends nothing. The slot was captured by value and
        // is narrowed to a byte only here.
        if (s_pkGuildState != nullptr)
            s_pkGuildState->SendDept29Cmd172(kName.c_str(), static_cast<uint8_t>(uiSlot));
    });
}
