// The in-game state's side of the character windows: the owner operations (the own titles, weapon
// title names, the report senders, the shout's filter and cell dimming, the own life state), and
// the receivers of the messages that drive them: the title answers (the status window's title and
// the title list), the report answers (32/2, 32/4, 32/6), the revival menu the death message
// (4/77) opens, and the shout item's use.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/data/text/WordFilter.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/character/RoarWin.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/system/MessageBoxWin.h"
#include "client/states/game/frame/GameSeams.h"

#include <cstring>
#include <set>

namespace
{
constexpr uint32_t kGcwBagType = 9;
constexpr uint32_t kGcwBagSlots = 96;
constexpr uint32_t kGcwRevivalItemGroup = 3;

// The running in-game state (the window events of the item messages carry none).
GameFrameWork* GcwGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

template <class T>
T* GcwWindow(PgWin* pkWin)
{
    return dynamic_cast<T*>(pkWin);
}

// The death message: the menu armed (wait, start time, dialog level, options) and opened.
void GcwOpenReviveMenu(GameFrameWork* pkState, uint8_t ucWaitMinutes, uint8_t ucDialogLevel, float fTime)
{
    auto* pkMenu = pkState != nullptr ? GcwWindow<ReviveMenuWin>(pkState->GetWindows().m_pkReviveMenuWin) : nullptr;
    if (pkMenu == nullptr)
        return;
    pkMenu->SetWaitMinutes(ucWaitMinutes);
    pkMenu->SetStartTime(fTime);
    pkMenu->SetDialogLevel(ucDialogLevel);
    pkMenu->EnableOption(0, true);
    auto* pkInventory = GcwWindow<InventoryWin>(pkState->GetWindows().m_pkInventoryWin);
    const int64_t iCount = pkInventory != nullptr ? int64_t{pkInventory->CountItemsOfGroup(kGcwRevivalItemGroup)} : -1;
    if (iCount >= 0)
    {
        pkMenu->SetRevivalItemCount(static_cast<int32_t>(std::min<int64_t>(iCount, INT32_MAX)));
        pkMenu->EnableOption(1, iCount != 0);
    }
    UiWindowManager::Get().OpenWindow(pkMenu);
}

void GcwReportOp(GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA)
{
    auto* pkReport = GcwWindow<ReportWin>(pkState->GetWindows().m_pkReportWin);
    if (pkReport == nullptr)
        return;
    switch (eOp)
    {
    case GamePrisonWindowOp::kReportValue: pkReport->ShowAccepted(static_cast<uint32_t>(uiA)); return;
    case GamePrisonWindowOp::kReportRefused: pkReport->ShowRefused(); return;
    case GamePrisonWindowOp::kReportCancelled:
        pkReport->SetMode(1);
        pkReport->SetReportNumber(static_cast<uint32_t>(uiA));
        return;
    case GamePrisonWindowOp::kReportForm:
        if (uiA != 0)
        {
            const auto* pkForm = reinterpret_cast<const ReportFormRecord*>(uiA);
            pkReport->ShowForm(pkForm->usCode, pkForm->uiReportNumber, pkForm->ucState, pkForm->acText);
        }
        return;
    // Every report status first shows the OK button again (a status may have hidden it).
    case GamePrisonWindowOp::kReportNotSending: pkReport->ShowOkButton(true); return;
    case GamePrisonWindowOp::kReportOpen:
        pkReport->SetMode(0);
        UiWindowManager::Get().OpenWindow(pkReport);
        return;
    default: return;
    }
}
}  // namespace

void AnswerBoxBelowReviveMenu(GameFrameWork* pkState)
{
    if (pkState == nullptr)
        return;
    auto* pkMenu = GcwWindow<ReviveMenuWin>(pkState->GetWindows().m_pkReviveMenuWin);
    auto* pkBox = GcwWindow<MessageBoxWin>(pkState->GetWindows().m_pkMessageBoxWin);
    const UiWindowManager& rkUi = UiWindowManager::Get();
    if (pkMenu == nullptr || pkBox == nullptr || !rkUi.IsOpen(pkMenu) || !pkMenu->IsVisible() || !rkUi.IsOpen(pkBox) ||
        !pkBox->IsVisible())
        return;
    // Answered by itself as when the player walks away from it: button 2 carries no result of a
    // one- or three-answer question, the box's own answer does.
    if (pkBox->GetDialogLevel() < pkMenu->GetDialogLevel())
        pkBox->AnswerBySelf();
}

// ---- Owner of the character windows -----------------------------------------------------------------

void GameCharacterWindows::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameCharacterWindows::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

const char* GameCharacterWindows::GetOwnCharacterName() const
{
    return m_rkGame.GetOwnCharacterName();
}

void GameCharacterWindows::PlayUiSound(int32_t iIndex)
{
    m_rkGame.PlayUiSound(iIndex);
}

bool GameCharacterWindows::GetTournamentGuildName(std::string& rkName)
{
    // The guild record of the world (its in-guild flag set by the guild's own profile): the
    // guild's name while the player belongs to one, else nothing ("-" in the status window).
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    if (pkInfo == nullptr || !pkInfo->IsRunning())
    {
        rkName.clear();
        return false;
    }
    rkName = pkInfo->GetGuildName().Text();
    return !rkName.empty();
}

void GameCharacterWindows::GetOwnTitles(OwnTitleList& rkOut)
{
    rkOut = g_PKMAINCHAR != nullptr ? OwnTitlesOf(*g_PKMAINCHAR) : OwnTitleList();
}

bool GameCharacterWindows::GetOwnTitleText(std::string& rkText)
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    rkText = g_PKMAINCHAR->GetTitle();
    return true;
}

std::string GameCharacterWindows::GetWeaponTitleName(uint16_t usMonsterId, uint8_t ucLevel)
{
    const char* pcName = FormatWeaponTitleName(usMonsterId, ucLevel);
    return pcName != nullptr ? std::string(pcName) : std::string();
}

bool GameCharacterWindows::SendReportRequest(const char* pcName, const char* pcType, const char* pcDetails)
{
    return m_rkGame.Social().SendReport(pcName, pcType, pcDetails);
}

bool GameCharacterWindows::SendReportWithdrawal(uint32_t uiReportNumber)
{
    return m_rkGame.Social().SendDept32Cmd3(uiReportNumber);
}

bool GameCharacterWindows::FilterShoutText(std::string& rkText)
{
    const char* pcFiltered = ApplySlanderFilter(rkText.c_str());
    if (pcFiltered == nullptr || rkText == pcFiltered)
        return false;
    rkText = pcFiltered;
    return true;
}

void GameCharacterWindows::DimBagCell(uint32_t uiSlot, bool bDim)
{
    if (uiSlot < kGcwBagSlots)
        m_rkGame.Items().DimRepairCell(static_cast<uint16_t>(kGcwBagType << 10 | uiSlot), bDim);
}

bool GameCharacterWindows::IsOwnCharacterInState5()
{
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsActMode5();
}

// ---- Receivers --------------------------------------------------------------------------------------

namespace
{
void GcwInsertListenerEscapeWindows(GameWindows& rkWindows)
{
    std::set<PgWin*>& rkSet = rkWindows.m_kCloseOnEscapeWins;
    ProductionController* pkProduction = GetProductionController();
    rkSet.insert(pkProduction != nullptr ? pkProduction->GetProductionWin() : nullptr);
    auto* pkInfo = GcwWindow<CharInfoWin>(rkWindows.m_pkCharInfoWin);
    rkSet.insert(pkInfo != nullptr ? pkInfo->GetCharTitleWin() : nullptr);
    auto* pkAction = GcwWindow<ActionWin>(rkWindows.m_pkActionWin);
    rkSet.insert(pkAction != nullptr ? pkAction->GetPremiumPage() : nullptr);
}
}  // namespace

void GameCharacterWindows::OpenReviveMenu(uint8_t ucWaitMinutes, uint8_t ucDialogLevel, float fTime)
{
    GcwOpenReviveMenu(&m_rkGame, ucWaitMinutes, ucDialogLevel, fTime);
}

void InstallGameCharacterWindows()
{
    // Every frame the revival menu takes the place of a server question of a lower dialog level.
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kCountdownWindows)
            AnswerBoxBelowReviveMenu(pkState);
        // The Escape set's part of the windows made by listener nodes and other windows: those
        // built so far (a window not made yet enters as null, which the Escape handling skips);
        // the guild windows are the next receivers'.
        if (eStep == GameStep::kListenerEscapeWindows && pkState != nullptr)
            GcwInsertListenerEscapeWindows(pkState->GetWindows());
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };

    GamePrisonWindowHooks& rkPrison = GetGamePrisonWindowHooks();
    auto kNextPrisonOp = rkPrison.kWindowOp;
    rkPrison.kWindowOp = [kNextPrisonOp](GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        switch (eOp)
        {
        case GamePrisonWindowOp::kReportValue:
        case GamePrisonWindowOp::kReportRefused:
        case GamePrisonWindowOp::kReportCancelled:
        case GamePrisonWindowOp::kReportForm:
        case GamePrisonWindowOp::kReportOpen:
        case GamePrisonWindowOp::kReportNotSending:
            if (pkState != nullptr)
                GcwReportOp(pkState, eOp, uiA);
            return;
        default: break;
        }
        if (kNextPrisonOp)
            kNextPrisonOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGamePrisonWindowOpName(eOp));
    };

    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kRoarRecordSlot)
        {
            auto* pkRoar = pkState != nullptr ? GcwWindow<RoarWin>(pkState->GetWindows().m_pkRoarWin) : nullptr;
            if (pkRoar != nullptr)
                pkRoar->Open(static_cast<uint32_t>(uiA));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GameMessageWindowSeams& rkMessages = GetGameMessageWindowSeams();
    auto kNextEvent = rkMessages.kEvent;
    rkMessages.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kRefreshCharInfo)
        {
            if (GameFrameWork* pkState = GcwGame())
                if (auto* pkInfo = GcwWindow<CharInfoWin>(pkState->GetWindows().m_pkCharInfoWin))
                    pkInfo->Refresh();
            return;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
