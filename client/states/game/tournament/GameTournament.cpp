/*
 * Ties the guild tournament's match logic to the in-game state's windows, mini map, sound,
 * announcements and hit records. InstallGameTournament sets up long-lived hooks and owner objects,
 * and puts a receiver in front of the state's step chain. That receiver makes the match windows on
 * the listener-manager step and destroys them on the release step. In between, calls from the
 * match controller pass through the match screen to these windows. The hooks outlive a stay in the
 * world, so they read the shared state pointer and window set at call time and treat null as "not
 * there".
 */
#include "client/states/game/tournament/GameTournament.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/tournament/TournamentWindows.h"
#include "platform/os/ByteReader.h"

#include <span>

namespace
{
// The in-game state between entering and leaving the world.
GameFrameWork* s_pkTournamentState = nullptr;

// The tournament's match windows (made on entering, destroyed on leaving).
struct TournamentWins
{
    // Plain pointers without ownership: the window manager destroys the windows, and null stands
    // for a window not made.
    GTTDiceWin* pkDice = nullptr;
    GTStatusWin* pkStatus = nullptr;
    GTStatusMiniWin* pkStatusMini = nullptr;
    // Indexed by side, 0 or 1, the same number the flag window is created with.
    std::array<GTIFlagWin*, 2> apkFlags{};
};
TournamentWins s_kTournamentWins;

// Offers every zone message to the tournament controller (the guild controller hands them on
// where it is built).
class TournamentListenerNode final : public PgEventNode
{
public:
    // The controller is looked up for each message because it exists only between entering and
    // leaving; without one the message counts as not taken.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override
    {
        GuildTournamentMatches* pkMatches = GetGuildTournamentMatches();
        return pkMatches != nullptr && pkMatches->OnPacket(iDepartment, iCommand, rkPayload);
    }
};
NiRefPtr<TournamentListenerNode> s_spTournamentNode;

// T must be the class registered under pcClass. The cast gives null when nothing was made or the
// type differs, and the window set's users accept null.
template <class T>
T* MakeTournamentWin(const char* pcClass, PgEventSink* pkOwner, int32_t iArg = 0)
{
    return dynamic_cast<T*>(CreateRegisteredGameWindow(pcClass, pkOwner, iArg));
}

void OpenWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

// A hidden window is left alone, so callers may close without knowing whether it was ever opened.
void CloseWin(PgWin* pkWin)
{
    if (pkWin != nullptr && pkWin->IsVisible())
        UiWindowManager::Get().CloseWindow(pkWin);
}

// Unlike CloseWin this does not look at visibility, since hidden windows must go as well.
void DestroyWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().DestroyWindow(pkWin);
}

// Must be paired with LeaveTournament: a second call in between would overwrite the window
// pointers, and the earlier windows could no longer be destroyed from here.
void EnterTournament(GameFrameWork* pkState)
{
    s_pkTournamentState = pkState;
    CreateGuildTournamentMatches(pkState);
    if (!s_spTournamentNode)
        s_spTournamentNode = new TournamentListenerNode();
    TournamentWins& w = s_kTournamentWins;
    // The dice window's count-down numbers go to the in-game state as notices.
    w.pkDice = MakeTournamentWin<GTTDiceWin>(GuildWindowClass::kTournamentDice, pkState);
    w.pkStatus = MakeTournamentWin<GTStatusWin>(GuildWindowClass::kTournamentStatus, nullptr);
    w.pkStatusMini = MakeTournamentWin<GTStatusMiniWin>(GuildWindowClass::kTournamentStatusMini, nullptr);
    for (int32_t iSide = 0; iSide < 2; ++iSide)
        w.apkFlags[iSide] = MakeTournamentWin<GTIFlagWin>(GuildWindowClass::kTournamentFlag, nullptr, iSide);
}

// Takes down what EnterTournament made. The node is finished before the match controller it
// forwards to is released, and the state pointer is cleared last.
void LeaveTournament()
{
    TournamentWins& w = s_kTournamentWins;
    DestroyWin(w.pkDice);
    DestroyWin(w.pkStatus);
    DestroyWin(w.pkStatusMini);
    for (GTIFlagWin* pkFlag : w.apkFlags)
        DestroyWin(pkFlag);
    // The match screen stays installed after leaving, so the pointers must be null before any
    // later call reaches it.
    w = TournamentWins{};
    if (s_spTournamentNode)
        s_spTournamentNode->Finish();
    s_spTournamentNode = nullptr;
    ReleaseGuildTournamentMatches();
    s_pkTournamentState = nullptr;
}

// The main character's guild; before the guild information has named it, the own guild the
// match start gave.
uint32_t OwnGuildId()
{
    // Guild number 0 means no guild known yet, which leads to the match standing; with no
    // controller either, the result is 0.
    const uint32_t uiGuild = g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetGuildId()) : 0;
    if (uiGuild != 0)
        return uiGuild;
    const GuildTournamentMatches* pkMatches = GetGuildTournamentMatches();
    return pkMatches != nullptr ? pkMatches->GetStanding().uiOwnGuild : 0;
}

// Null outside the world or when the state has no mini map window, so each caller tests the result
// before using it.
MiniMapWin* TournamentMiniMap()
{
    return s_pkTournamentState != nullptr ? dynamic_cast<MiniMapWin*>(s_pkTournamentState->GetWindows().m_pkMiniMapWin)
                                          : nullptr;
}

// The in-game state's match screen: the match windows made on entering, the mini map, the
// guild-war notice window's colour, the announcement window and the mode's scenes.
class TournamentMatchScreen final : public GuildTournamentMatchOwner
{
public:
    void ClearStatus() override
    {
        const TournamentWins& w = s_kTournamentWins;
        if (w.pkStatusMini != nullptr)
            w.pkStatusMini->ClearScores();
        if (w.pkStatus != nullptr)
            w.pkStatus->Clear();
    }
    // The compact window takes the whole message, the full one the member's row first and then the
    // guild's score. A null pkMember changes the score only.
    void ShowStatus(const TournamentStatusMessage& kMessage, const TournamentMemberRecord* pkMember) override
    {
        const TournamentWins& w = s_kTournamentWins;
        if (w.pkStatusMini != nullptr)
            w.pkStatusMini->ShowGuildScore(kMessage);
        if (w.pkStatus == nullptr)
            return;
        if (pkMember != nullptr)
            w.pkStatus->AddOrUpdateMember(*pkMember, kMessage.uiGuild);
        w.pkStatus->ShowGuildScore(kMessage.uiGuild, kMessage.iScore);
    }
    void OpenCompactStatusIfFullHidden() override
    {
        const TournamentWins& w = s_kTournamentWins;
        // A full window that was never made counts as hidden, so the compact one still opens.
        if (w.pkStatus == nullptr || !w.pkStatus->IsVisible())
            OpenWin(w.pkStatusMini);
    }
    void ResetStatusForNewMatch() override
    {
        const TournamentWins& w = s_kTournamentWins;
        if (w.pkStatus != nullptr)
            w.pkStatus->SetSortedOnce(false);
        if (w.pkStatusMini != nullptr)
            w.pkStatusMini->ResetState(0);
    }
    // The compact window closes before the full one opens, keeping to the rule that only one of
    // the two is shown.
    void ShowFinalStatus() override
    {
        CloseWin(s_kTournamentWins.pkStatusMini);
        OpenWin(s_kTournamentWins.pkStatus);
    }
    void OpenDice() override
    {
        GTTDiceWin* pkDice = s_kTournamentWins.pkDice;
        if (pkDice == nullptr)
            return;
        // The same window serves every match of a stay in the world, so it is reset before it is
        // shown again.
        pkDice->Reset();
        OpenWin(pkDice);
    }
    void StartDiceCountdown() override
    {
        if (s_kTournamentWins.pkDice != nullptr)
            s_kTournamentWins.pkDice->SetCountdown(true);
    }
    void ShowDiceResult(uint32_t uiKind) override
    {
        if (s_kTournamentWins.pkDice != nullptr)
            s_kTournamentWins.pkDice->ShowResult(uiKind, false);
    }
    void CloseDice() override { CloseWin(s_kTournamentWins.pkDice); }
    void ShowFlag(int iSide, bool bShow) override
    {
        // Any other side gives null, which OpenWin and CloseWin ignore: ShowFlag(2, true) does
        // nothing.
        PgWin* pkFlag = iSide == 0 || iSide == 1 ? s_kTournamentWins.apkFlags[iSide] : nullptr;
        if (bShow)
            OpenWin(pkFlag);
        else
            CloseWin(pkFlag);
    }
    void CloseFlags() override
    {
        for (GTIFlagWin* pkFlag : s_kTournamentWins.apkFlags)
            CloseWin(pkFlag);
    }
    void ShowQuitPanel(bool bShow) override
    {
        if (MiniMapWin* pkMap = TournamentMiniMap())
            pkMap->ShowGuildQuitPanel(bShow);
    }
    // The mini map's tournament marks (only players of the match guilds see them).
    void ClearMarks() override
    {
        if (MiniMapWin* pkMap = TournamentMiniMap())
            pkMap->ClearMarkers();
    }
    void AddMark(uint32_t uiX, uint32_t uiY) override
    {
        if (MiniMapWin* pkMap = TournamentMiniMap())
            pkMap->AddMarker(uiX, uiY);
    }
    // The start, win and lose scenes of the mode at the screen's middle, played by the window
    // manager's model view from the frame's time; then their sound.
    void PlayScene(int iScene, const char* pcSound) override
    {
        // Scene and sound are independent: without a mode, a scene or a state the picture is
        // skipped, but a sound that was named still plays.
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        NiNode* pkScene = pkMode != nullptr ? pkMode->GetScene(iScene) : nullptr;
        if (pkScene != nullptr && s_pkTournamentState != nullptr)
        {
            UiWindowManager& kUi = UiWindowManager::Get();
            // Half the screen width centres the scene: a width of 1024 gives x = 512.
            pkScene->SetTranslate(static_cast<float>(kUi.GetScreenWidth()) * 0.5f, -500.0f, 0.0f);
            kUi.PlayOverlayScene(s_pkTournamentState->GetFrameTimeNow(), pkScene);
        }
        if (pcSound != nullptr)
            SoundManager::GetInstance().PlaySoundByName(pcSound);
    }
    void ShowAnnouncement(const std::string& kText) override
    {
        if (s_pkTournamentState != nullptr)
            s_pkTournamentState->Chat().ShowAnnouncement(kText.c_str());
    }
    // The notices' colour: the guild-war notice window's line takes the ColorInfo row's colour.
    void SetNoticeColor(uint32_t uiColorRow) override
    {
        if (s_pkTournamentState == nullptr)
            return;
        if (auto* pkNotice = dynamic_cast<GuildWarInformWin*>(s_pkTournamentState->GetWindows().m_pkGuildWarInformWin))
        {
            NiColorRGBA kColor;
            GetColorInfoColor(kColor, uiColorRow);
            pkNotice->SetTextColor(kColor.r, kColor.g, kColor.b, kColor.a);
        }
    }
};

void InstallMatchCalls()
{
    // The controller keeps only the address, so the screen is a function static that lives on
    // across entering and leaving.
    static TournamentMatchScreen s_kScreen;
    SetGuildTournamentMatchOwner(&s_kScreen);
    GuildTournamentHooks& h = GuildTournamentMatches::GetHooks();
    // Copies the match state and opponent into the tournament information; when that does not
    // exist the change is dropped.
    h.kMatchStateChanged = [](int32_t iMatchState, uint32_t uiOpponent, const std::string& kOpponentName) {
        if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
        {
            pkInfo->SetMatchState(iMatchState);
            pkInfo->SetOpponent(static_cast<int32_t>(uiOpponent), CharNameKey::FromText(kOpponentName));
        }
    };
    h.kOwnGuild = [] { return OwnGuildId(); };
    h.kOwnName = [] { return std::string(PlayerCharData::Get().GetName()); };

    TournamentWindowHooks& kWin = GetTournamentWindowHooks();
    kWin.kOwnGuild = [] { return OwnGuildId(); };
    kWin.kOwnName = [] { return std::string(PlayerCharData::Get().GetName()); };
    // The throw request is department 29, command 211, with no payload.
    kWin.kSendThrow = [] { NetworkManager::Instance().Send(29, 211, nullptr, 0); };
    kWin.kWheelScroll = [](SlideListWin* pkList, SlideBarWin* pkBar) {
        if (s_pkTournamentState != nullptr)
            s_pkTournamentState->ListWheelScroll(pkList, pkBar);
    };
}
// The hit records' two tests: a running match and being on the tournament map.
class HitRecordTournament final : public CombatTournamentOwner
{
public:
    int CountHpTests() const override
    {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        // Gives 0, 1 or 2: a running match seen from another map counts 1, the same match on the
        // tournament map 2. The brackets matter, as ?: binds more loosely than +.
        return (pkInfo != nullptr && pkInfo->IsMatchRunning() ? 1 : 0) + (IsOnTournamentMap() ? 1 : 0);
    }
};
}  // namespace

PgWin* GetTournamentFlagWin(int iSide)
{
    // Null for a side other than 0 or 1, and also before entering and after leaving.
    return iSide == 0 || iSide == 1 ? s_kTournamentWins.apkFlags[iSide] : nullptr;
}

bool IsGuildTournamentMatchRunning()
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    return pkInfo != nullptr && pkInfo->IsMatchRunning();
}

// Call once: each call wraps the window-operation and step chains again, so a second one would run
// EnterTournament twice per step.
void InstallGameTournament()
{
    InstallMatchCalls();

    // The hit records count two tests: a running match and being on the tournament map.
    // The full status window's grade column shows the guild page's grade names.
    GetTournamentWindowHooks().kGradeName = [](uint8_t ucGrade) { return GuildGradeName(ucGrade); };
    static HitRecordTournament s_kHitRecords;
    SetCombatTournamentOwner(&s_kHitRecords);

    // Event 71: a line in the tournament information area in ColorInfo row 35's colour.
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    // The receiver installed earlier is kept and gets every operation except the tournament
    // notice.
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kTournamentNotice)
        {
            // uiA carries the notice text as a pointer to characters; 0 means no text and nothing
            // is shown.
            auto* pkInform = pkState != nullptr ? dynamic_cast<GTInformWin*>(pkState->GetWindows().m_pkGTInformWin) : nullptr;
            if (pkInform != nullptr && uiA != 0)
            {
                NiColorRGBA kColor;
                GetColorInfoColor(kColor, GTInformWin::kColorRow);
                // Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128,
                // and 1.0 or more becomes 255.
                auto ToByte = [](float f) { return static_cast<uint8_t>(f <= 0.0f ? 0 : f >= 1.0f ? 255 : f * 255.0f + 0.5f); };
                pkInform->ShowNotice(reinterpret_cast<const char*>(uiA), ToByte(kColor.r), ToByte(kColor.g),
                                     ToByte(kColor.b), false, 0.0f);
            }
            // The notice ends here even when no window could show it, so it is not reported as
            // unhandled.
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GameSeams& kSeams = GetGameSeams();
    // Moving the old receiver out leaves kStep unspecified until the next statement assigns it
    // again.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Both steps are acted on and then still passed on, so receivers installed earlier run
        // after this one. Only a chain with no earlier receiver reports the step.
        if (eStep == GameStep::kListenerManagers)
            EnterTournament(pkState);
        else if (eStep == GameStep::kReleaseListenerManagers)
            LeaveTournament();
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
