/*
 * Connects the guild-war windows, the guild menu and the tournament schedule to the running guild
 * controller, so that those windows need no knowledge of it. One install function fills two shared
 * hook tables with lambdas and sets a static adapter as schedule owner. The lambdas capture
 * nothing: those that need the controller or its data look it up at call time, so installing may
 * come before the controller exists and the hooks outlast its release. Without a controller,
 * queries answer 0, false or an empty string and its actions do nothing.
 */
#include "client/guild/mode/GuildWarMenuInstall.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/ui/window/UiWindowManager.h"

namespace
{
// The schedule window the guild mode made at its start.
class ModeTournamentSchedule final : public GuildTournamentScheduleOwner
{
public:
    void ClearSchedule() override
    {
        if (GuildTournamentScheduleWin* pkWin = Window())
            pkWin->Clear();
    }
    void ShowScheduleStage(uint8_t ucStage) override
    {
        if (GuildTournamentScheduleWin* pkWin = Window())
            pkWin->ShowStage(ucStage);
    }
    bool FillSchedule(std::span<const uint8_t> kBody) override
    {
        GuildTournamentScheduleWin* pkWin = Window();
        // False has two meanings here: there is no schedule window, or Fill itself refused the
        // body. The null test comes first, so Fill is never reached without a window.
        return pkWin != nullptr && pkWin->Fill(kBody);
    }
    void OpenSchedule() override
    {
        if (GuildTournamentScheduleWin* pkWin = Window())
            UiWindowManager::Get().OpenWindow(pkWin);
    }

private:
    // Looks the window up afresh on each call, as the controller that made it may be gone by then.
    // The slot holds a plain PgWin, so the cast also gives null when the slot is empty or holds
    // another class.
    static GuildTournamentScheduleWin* Window()
    {
        const GuildTournamentMode* pkMode = GetGuildTournamentMode();
        return pkMode != nullptr ? dynamic_cast<GuildTournamentScheduleWin*>(pkMode->GetWindow(GuildModeWindow::kTournamentSchedule))
                                 : nullptr;
    }
};
}  // namespace

void InstallGuildWarMenuHooks()
{
    // Taken by reference: the assignments below must reach the shared table, and a copy would
    // leave the windows without their hooks.
    GuildWarWindowHooks& w = GetGuildWarWindowHooks();
    // The visitor gets a pointer to the entry's raw bytes. It should not keep that pointer or
    // clear the lists during its visit, since kClearLists empties what is being walked.
    w.kForEachWar = [](const GuildWarWindowHooks::RecordVisitor& kVisit) {
        if (const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
            for (const GuildWarEntry& kEntry : pkInfo->GetWars())
                kVisit(kEntry.aucBytes.data());
    };
    w.kForEachRecord = [](const GuildWarWindowHooks::RecordVisitor& kVisit) {
        if (const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
            for (const GuildWarRecord& kRecord : pkInfo->GetWarRecords())
                kVisit(kRecord.aucBytes.data());
    };
    w.kOwnGuildId = []() -> uint32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // The signed id is reinterpreted as unsigned: 0 stays 0, but -1 would arrive as
        // 4294967295.
        return pkInfo != nullptr ? static_cast<uint32_t>(pkInfo->GetGuildId()) : 0u;
    };
    w.kOwnKind = []() -> uint8_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // 0 may be the profile's own byte or mean that there is no controller; the caller can't
        // tell which. The same holds for the war state below.
        return pkInfo != nullptr ? pkInfo->GetProfile()[GuildProfileField::kCreationByte] : 0;
    };
    w.kOwnWarState = []() -> uint8_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetProfile()[GuildProfileField::kWarState] : 0;
    };
    w.kHasGradeAtMost = [](uint8_t ucLimit) {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // IsRunning is tested before the grade, so a grade left in the data grants nothing outside
        // a guild, however high the limit.
        return pkInfo != nullptr && pkInfo->IsRunning() && pkInfo->HasGradeAtMost(ucLimit);
    };
    w.kRecordPage = []() -> uint32_t {
        const GuildTournamentMode* pkMode = GetGuildTournamentMode();
        return pkMode != nullptr ? pkMode->GetWarRecordPage() : 0u;
    };
    w.kRefreshAge = [] { return GetWarListRefreshAge(); };
    w.kNextPage = [] {
        if (GuildTournamentMode* pkMode = GetGuildTournamentMode())
            pkMode->RequestNextWarRecordPage();
    };
    w.kPreviousPage = [] {
        if (GuildTournamentMode* pkMode = GetGuildTournamentMode())
            pkMode->RequestPreviousWarRecordPage();
    };
    w.kClearLists = [] {
        if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
        {
            // Wars and records are emptied together. The record page and total are fields of the
            // controller, so they keep their values.
            pkInfo->ClearWars();
            pkInfo->WarRecords().clear();
        }
    };
    w.kAutoRefresh = [](bool bOn) { SetWarListAutoRefresh(bOn); };
    // Sends a fixed 16 bytes whatever the name's length, so the caller's buffer must have all 16
    // readable: a 5-letter name still needs the 11 bytes after it.
    w.kDeclareWar = [](const uint8_t* pucName16) { SendCharRequest(29, 34, pucName16, 16, true); };

    GuildMenuHooks& m = GetGuildMenuHooks();
    m.kInGuild = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsRunning();
    };
    m.kIsGuildMaster = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsGuildMaster();
    };
    m.kGuildName = []() -> std::string {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // Answered as a string of its own, which stays valid after the guild data changes.
        return pkInfo != nullptr ? pkInfo->GetGuildName().Text() : std::string();
    };
    m.kSendLeave = [] { SendCharRequest(29, 28, nullptr, 0, true); };
    // The controller's owner (the in-game state's notice sink) prints the controller's texts.
    m.kPrint = [](const char* pcText) {
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        // The event carries the bare pointer and nothing here copies the text, so it must stay
        // valid until OnEvent returns.
        if (pkMode != nullptr && pkMode->GetOwner() != nullptr && pcText != nullptr)
            pkMode->GetOwner()->OnEvent(GuildTournamentMode::kEventNotice, reinterpret_cast<uintptr_t>(pcText), pkMode);
    };
    m.kLeftGuild = [] {
        // Guild state and member list go before the refresh event below, so that a window redrawn
        // by it finds the player already out. Each part has its own null test, so a missing one
        // doesn't stop the rest.
        if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
            pkInfo->SetInGuild(false);
        if (GuildMgr* pkMembers = GetGuildMgr())
            pkMembers->ClearMembers();
        if (GuildTournamentMode* pkMode = GetGuildTournamentMode())
            pkMode->RaiseGuildRefresh();
        ClearGuildAcademyCounters();
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetAcademyMember(false);
        // Out of the guild, out of its academy: its member list and the academy flag go, and the
        // academy window shows the empty list.
        if (GuildAcademyMemberTable* pkAcademyMembers = GetGuildAcademyMemberTable())
            pkAcademyMembers->SetCount(0);
        if (academy::GuildAcademyData* pkAcademy = GetGuildAcademyData())
            pkAcademy->SetAcademyMember(false);
        // Comes after the member count and flag are reset, otherwise the window would be redrawn
        // from the old ones. The hook may be unset, hence the test.
        if (const auto& kRefresh = GetAcademyRequestHooks().kRefreshAcademyWin)
            kRefresh();
        if (GuildModeOwner* pkOwner = GetGuildModeOwner())
            pkOwner->ClearGuildWinTexts();
    };

    // The tournament schedule the controller made at its start, filled from every 29/127.
    static ModeTournamentSchedule s_kSchedule;
    // The adapter is static because its address is still used after this function returns. It
    // holds no state, so installing again just sets the same object.
    SetGuildTournamentScheduleOwner(&s_kSchedule);
}
