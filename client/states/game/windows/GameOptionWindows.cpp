// The in-game state's side of the option windows: the page operations (showing one page hides the
// other two), the frame's defaults, accept and cancel, the system options sent to the server, the
// resolution text, and the relayout after the application applied a display mode.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/options/OptionFiles.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/options/OptionWindows.h"

namespace
{
struct GowOptionWins
{
    OptionBaseWin* pkBase = nullptr;
    OptionGraphicWin* pkGraphic = nullptr;
    OptionSystemWin* pkSystem = nullptr;
    OptionSoundWin* pkSound = nullptr;
};

// The four windows, each page given the frame as its host.
GowOptionWins GowOptionWinsOf(GameFrameWork* pkState)
{
    GowOptionWins kWins;
    if (pkState == nullptr)
        return kWins;
    GameWindows& w = pkState->GetWindows();
    kWins.pkBase = dynamic_cast<OptionBaseWin*>(w.m_pkOptionBaseWin);
    kWins.pkGraphic = dynamic_cast<OptionGraphicWin*>(w.m_pkOptionGraphicWin);
    kWins.pkSystem = dynamic_cast<OptionSystemWin*>(w.m_pkOptionSystemWin);
    kWins.pkSound = dynamic_cast<OptionSoundWin*>(w.m_pkOptionSoundWin);
    for (OptionPageWin* pkPage : {static_cast<OptionPageWin*>(kWins.pkGraphic), static_cast<OptionPageWin*>(kWins.pkSystem),
                                  static_cast<OptionPageWin*>(kWins.pkSound)})
        if (pkPage != nullptr && pkPage->GetHost() == nullptr)
            pkPage->SetHost(kWins.pkBase);
    return kWins;
}

// The frame step: after the application applied a display mode the graphic page shows the new
// size, the display-changed flag is set and the windows are laid out again for the new screen
// (the heads-up windows at their defaults once the first entry is done, the others at their
// remembered places); once the graphic page was accepted meanwhile every window goes back to its
// default place. The accepted flag lasts one update.
void GowDisplayRelayoutStep(GameFrameWork* pkState)
{
    AppGlobals& rkGlobals = GetAppGlobals();
    if (rkGlobals.bDisplayModeApplied)
    {
        rkGlobals.bDisplayModeApplied = false;
        pkState->DisplaySizes().StoreDisplaySize(static_cast<uint32_t>(rkGlobals.iDisplayWidth),
                                  static_cast<uint32_t>(rkGlobals.iDisplayHeight));
        GameDisplaySizes::DisplayChanged() = true;
        pkState->Interface().RestoreWindowPositions(true);
    }
    if (pkState->Interface().OptionsAccepted() && GameDisplaySizes::DisplayChanged())
    {
        pkState->Interface().ResetWindowPositions();
        GameDisplaySizes::DisplayChanged() = false;
    }
    pkState->Interface().OptionsAccepted() = false;
}
}  // namespace

void GameInterface::ShowOptionPage(int32_t iPage)
{
    const GowOptionWins kWins = GowOptionWinsOf(&m_rkGame);
    if (kWins.pkBase == nullptr || kWins.pkGraphic == nullptr || kWins.pkSystem == nullptr || kWins.pkSound == nullptr)
        return;
    switch (iPage)
    {
    case kOptionPageGame:
        kWins.pkSound->HidePage();
        kWins.pkGraphic->HidePage();
        kWins.pkSystem->ShowPage();
        return;
    case kOptionPageGraphic:
        kWins.pkSound->HidePage();
        kWins.pkSystem->HidePage();
        kWins.pkGraphic->ShowPage();
        return;
    case kOptionPageSound:
        kWins.pkSystem->HidePage();
        kWins.pkGraphic->HidePage();
        kWins.pkSound->ShowPage();
        return;
    default:
        return;
    }
}

void GameInterface::RestoreOptionPageDefaults(int32_t iPage)
{
    const GowOptionWins kWins = GowOptionWinsOf(&m_rkGame);
    if (iPage == kOptionPageGame && kWins.pkSystem != nullptr)
        kWins.pkSystem->RestoreDefaults();
    else if (iPage == kOptionPageGraphic && kWins.pkGraphic != nullptr)
        kWins.pkGraphic->RestoreDefaults();
    else if (iPage == kOptionPageSound && kWins.pkSound != nullptr)
        kWins.pkSound->RestoreDefaults();
}

void GameInterface::AcceptOptionPage(int32_t iPage)
{
    const GowOptionWins kWins = GowOptionWinsOf(&m_rkGame);
    if (iPage == kOptionPageGame && kWins.pkSystem != nullptr)
        kWins.pkSystem->Accept();
    else if (iPage == kOptionPageGraphic && kWins.pkGraphic != nullptr)
    {
        kWins.pkGraphic->Accept();
        m_bOptionsAccepted = true;
    }
    else if (iPage == kOptionPageSound && kWins.pkSound != nullptr)
        kWins.pkSound->Accept();
}

void GameInterface::CancelOptions()
{
    const GowOptionWins kWins = GowOptionWinsOf(&m_rkGame);
    if (kWins.pkGraphic != nullptr)
        kWins.pkGraphic->Cancel();
    if (kWins.pkSystem != nullptr)
        kWins.pkSystem->Cancel();
    if (kWins.pkBase != nullptr)
        UiWindowManager::Get().CloseWindow(kWins.pkBase);
}

void GameInterface::ClearDisplayChangedFlag()
{
    GameDisplaySizes::DisplayChanged() = false;
}

bool GameInterface::SendSystemOptions()
{
    // (28, 20): the record in force, 49 bytes and 15 zero bytes (the leave-time send is the same).
    return m_rkGame.QuickSlots().SendChatOptions();
}

void GameInterface::ResetWindowPositions()
{
    PlaceWindowsAtDefaults();
}

void InstallGameOptionWindows()
{
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kDisplayRelayout)
        {
            if (pkState != nullptr)
                GowDisplayRelayoutStep(pkState);
            return;
        }
        // The game page's record kept by the server replaces the defaults on entering the world.
        if (eStep == GameStep::kApplyGameOptions && ReceivedSettings::Get().IsChatOptionsReceived())
            SystemOptionsFromBytes(ReceivedSettings::Get().GetChatOptions().data(), &GetSystemOptions());
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA,
                                          uintptr_t uiB) {
        if (eOperation == GameOperation::kGraphicOptionSize)
        {
            const GowOptionWins kWins = GowOptionWinsOf(pkState);
            if (kWins.pkGraphic != nullptr)
                kWins.pkGraphic->SetResolution(static_cast<int32_t>(uiA), static_cast<int32_t>(uiB));
            return kWins.pkGraphic != nullptr;
        }
        // A new display size (or message 135): the windows are laid out again for the screen, as
        // the frame does once the display settings are applied.
        if (eOperation == GameOperation::kRelayoutWindows)
        {
            if (pkState == nullptr)
                return false;
            pkState->Interface().ResetWindowPositions();
            return true;
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}
