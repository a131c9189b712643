/*
 * Connects the guild tournament's storage and skill windows with the in-game state, the keyboard,
 * the network and the item tooltips. The install function fills the windows' hooks, registers one
 * stateless owner object for the tournament's calls and puts a filter in front of the window event
 * handler. Windows, state and information are looked up again on each call and not kept, so a call
 * that comes while one of them is absent skips that part or answers null, 0 or false. The storage
 * count passes through one helper, which keeps information and window in step.
 */
#include "client/states/game/tournament/GameTournamentItems.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/tournament/GTTSkillWin.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/items/tooltips/SkillToolTipLines.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{
constexpr uint32_t kGtiStorageType = GuildTournamentStorageWin::kStorageType;
// The inventory's service while the tournament storage is open.
constexpr int32_t kGtiStorageMode = 4;
// A mask and not a bit index: modifiers of 5 (4 + 1) count as held, modifiers of 3 (2 + 1) do not.
constexpr uint32_t kGtiSplitModifierBit = 4;  // the keyboard modifier bit of left Alt

// Null when no framework is found under the id or when the one found is of another type.
GameFrameWork* GtiCurrentGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

GuildTournamentStorageWin* GtiStorageWin()
{
    const GuildTournamentMode* pkMode = GetGuildTournamentMode();
    return pkMode != nullptr ? dynamic_cast<GuildTournamentStorageWin*>(pkMode->GetWindow(GuildModeWindow::kTournamentStorage))
                             : nullptr;
}

// The information and the window take the count independently, so without the window the
// information still has it for the tooltips' price comparison.
void GtiSetCount(uint32_t uiCount)
{
    if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
        pkInfo->SetStorageCount(uiCount);
    if (GuildTournamentStorageWin* pkWin = GtiStorageWin())
        pkWin->SetCount(uiCount);
}

}  // namespace

// 29/146 filled the storage: the count, the inventory in storage mode (shown), the window
// refreshed and opened.
void ShowGuildTournamentStorage(GameFrameWork* pkState, uint32_t uiCount)
{
    // Stored before the null check, so the count is kept even when the window cannot be shown.
    GtiSetCount(uiCount);
    GuildTournamentStorageWin* pkWin = GtiStorageWin();
    if (pkState == nullptr || pkWin == nullptr)
        return;
    pkState->Items().SetInventoryMode(kGtiStorageMode);
    // The call is a toggle, so an inventory already on screen must be left alone or it would be
    // hidden.
    if (!pkState->Items().IsInventoryWinShown())
        pkState->Interface().ToggleInventoryWin();
    pkWin->Refresh();
    UiWindowManager::Get().OpenWindow(pkWin);
}

namespace
{

// The tournament's skill windows (found in the window registry) and its storage (the guild mode's
// window and the guild information's count).
class TournamentItemWindows final : public GuildTournamentItemOwner
{
public:
    void CloseSkills() override { GTTSkillWin::CloseBoth(); }
    // 29/206: the compact icon comes up unless the full window is shown; both take the points.
    void SetSkillPoints(uint16_t usPoints) override
    {
        GTTSkillWin* pkFull = FindGTTSkillWin();
        GTTMiniSkillWin* pkMini = FindGTTMiniSkillWin();
        // A missing full window counts as not shown, so the compact one still opens.
        if ((pkFull == nullptr || !pkFull->IsVisible()) && pkMini != nullptr)
            UiWindowManager::Get().OpenWindow(pkMini);
        if (pkFull != nullptr)
            pkFull->SetPoints(usPoints);
        if (pkMini != nullptr)
            pkMini->SetPoints(usPoints);
    }
    void StartSkillCoolTime(uint16_t usSkill) override
    {
        if (GTTSkillWin* pkFull = FindGTTSkillWin())
            pkFull->StartCoolTime(usSkill);
    }
    // 29/209 names the used skill by its look row's name.
    std::string SkillName(uint16_t usSkill) const override { return GuildTournamentSkillName(usSkill); }
    void SetStorageCount(uint32_t uiCount) override { GtiSetCount(uiCount); }
    void ClearStorageSlot(uint8_t ucSlot) override
    {
        if (GuildTournamentStorageWin* pkWin = GtiStorageWin())
            pkWin->ClearSlot(ucSlot);
    }
};

// Wraps the handler installed at this moment, so earlier receivers must already be in place; one
// assigned later without chaining would cut this one off.
void GtiInstallStorageReceivers()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        // The storage's refresh ends here even without a window; a refresh of another storage type
        // goes on to the earlier handler like other events.
        if (eEvent == GameWindowEvent::kRefreshStorage && uiA == kGtiStorageType)
        {
            if (GuildTournamentStorageWin* pkWin = GtiStorageWin())
                pkWin->Refresh();
        }
        else if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
}  // namespace

void InstallGameTournamentItems()
{
    GuildTournamentStorageHooks& rkStorage = GetGuildTournamentStorageHooks();
    rkStorage.kGame = []() -> StorageWinOwner* {
        GameFrameWork* pkGame = GtiCurrentGame();
        return pkGame != nullptr ? &pkGame->Items() : nullptr;
    };
    rkStorage.kCountDialogMode = [] {
        const GameFrameWork* pkGame = GtiCurrentGame();
        // 0 also stands for no in-game state or no calculator window.
        return pkGame != nullptr && pkGame->Items().HasCalculatorWin() ? pkGame->Items().GetCalculatorFlag() : 0u;
    };
    // The tournament storage splits a stack with the keyboard's modifier bit of value 4 held.
    rkStorage.kSplitModifierHeld = [] {
        const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
        return pkKeyboard != nullptr && (pkKeyboard->GetModifiers() & kGtiSplitModifierBit) != 0;
    };
    GetGTTSkillWinHooks().kSendZone = [](int iDepartment, int iCommand, std::span<const uint8_t> kBody) {
        // An empty body is sent as a null pointer with length 0.
        NetworkManager::Instance().Send(iDepartment, iCommand, kBody.empty() ? nullptr : kBody.data(),
                                        static_cast<int>(kBody.size()));
    };
    // Item tooltips compare token prices with the guild tournament information's count.
    ItemInfoViewer::PointsSource() = [](uint32_t& ruiPoints) {
        // The return value tells a real count of 0 (true) from missing information (false, count
        // set to 0).
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        ruiPoints = pkInfo != nullptr ? pkInfo->GetStorageCount() : 0u;
        return pkInfo != nullptr;
    };
    // Static because the owner is registered by address and has to outlive this function.
    static TournamentItemWindows s_kItemWindows;
    SetGuildTournamentItemOwner(&s_kItemWindows);
    GtiInstallStorageReceivers();
}
