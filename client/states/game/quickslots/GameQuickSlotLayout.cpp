// The quick-slot bars as the layout record says (which window of each bar is open, at which
// page), the default shortcut file of a new character, and the receivers that run them on entry,
// the 5-second settings save and the settings sent before leaving.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/quickslot/ShortCutWin.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace
{
constexpr size_t kBarCountByte = 6;
constexpr size_t kShownSubBarsByte = 7;
constexpr uint8_t kBarCount = 5;
constexpr uint8_t kDefaultSlotCount = 12;

PgWin* BarWindow(GameWindows& rkWindows, uint32_t uiBar, bool bVertical)
{
    if (uiBar == 0)
        return bVertical ? rkWindows.m_pkShortCutWinV : rkWindows.m_pkShortCutWin;
    return bVertical ? rkWindows.m_apkShortCutSubWinV[uiBar - 1] : rkWindows.m_apkShortCutSubWin[uiBar - 1];
}

void OpenBarWindow(PgWin* pkWin, bool bOpen)
{
    if (pkWin == nullptr)
        return;
    if (bOpen)
        UiWindowManager::Get().OpenWindow(pkWin);
    else
        UiWindowManager::Get().CloseWindow(pkWin);
}

// The bar opened for a layout record shows the record's page: the page set (the bar holds it to
// its five pages), message 134 posted so that the open bars refresh, the page number shown.
void ShowBarPage(PgWin* pkWin, uint8_t ucPage)
{
    if (auto* pkBar = dynamic_cast<ShortCutWin*>(pkWin))
    {
        pkBar->SetPage(ucPage);
        pkBar->PostMessage134();
        pkBar->UpdatePageLabel();
    }
}

// All ten bar windows (main bar first, then each sub-bar), each for its bar's record.
void RefreshAllBars(GameWindows& rkWindows)
{
    for (uint32_t uiBar = 0; uiBar < kBarCount; ++uiBar)
    {
        for (bool bVertical : {false, true})
            RefreshQuickSlotBar(BarWindow(rkWindows, uiBar, bVertical));
    }
}

// The record a state entered without a received one starts from: five bars, no sub-bar shown,
// each bar twelve slots wide, at its own page, horizontal.
void ResetQuickSlotLayout()
{
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    rkLayout[kBarCountByte] = kBarCount;
    rkLayout[kShownSubBarsByte] = 0;
    for (uint8_t i = 0; i < kBarCount; ++i)
    {
        rkLayout[QuickSlotLayoutByte(i, QuickSlotBarField::kSlotCount)] = kDefaultSlotCount;
        rkLayout[QuickSlotLayoutByte(i, QuickSlotBarField::kPage)] = i;
        rkLayout[QuickSlotLayoutByte(i, QuickSlotBarField::kOrientation)] = 0;
    }
}

const char* DefaultShortcutFile(int iClassLine)
{
    switch (iClassLine)
    {
    case 1:
        return "ShortCut_Fighter.zlib";
    case 8:
        return "ShortCut_Cleric.zlib";
    case 15:
        return "ShortCut_Archer.zlib";
    case 22:
        return "ShortCut_Mage.zlib";
    default:
        return nullptr;
    }
}
} // namespace

void RefreshQuickSlotBar(PgWin* pkWin)
{
    if (auto* pkBar = dynamic_cast<ShortCutWin*>(pkWin))
    {
        pkBar->RestoreLength();
        pkBar->RefreshSlots();
    }
}

void GameQuickSlots::ApplyQuickSlotLayout()
{
    ReceivedSettings& rkSettings = ReceivedSettings::Get();
    const auto& kLayout = rkSettings.GetQuickSlotLayout();
    rkSettings.SetShownSubBars(kLayout[kShownSubBarsByte]);
    // A received record may describe more bars or show more sub-bars than there are windows.
    const uint32_t uiBars = std::min<uint32_t>(kLayout[kBarCountByte], kBarCount);
    const uint32_t uiShownSubBars = std::min<uint32_t>(kLayout[kShownSubBarsByte], GameWindows::kSubBarCount);
    GameWindows& rkWindows = m_rkGame.GetWindows();
    for (uint32_t uiBar = 0; uiBar < uiBars; ++uiBar)
    {
        const bool bVertical = kLayout[QuickSlotLayoutByte(uiBar, QuickSlotBarField::kOrientation)] != 0;
        OpenBarWindow(BarWindow(rkWindows, uiBar, !bVertical), false);
        PgWin* pkOpened = BarWindow(rkWindows, uiBar, bVertical);
        OpenBarWindow(pkOpened, true);
        ShowBarPage(pkOpened, kLayout[QuickSlotLayoutByte(uiBar, QuickSlotBarField::kPage)]);
    }
    for (uint32_t uiSub = uiShownSubBars; uiSub < GameWindows::kSubBarCount; ++uiSub)
    {
        OpenBarWindow(rkWindows.m_apkShortCutSubWin[uiSub], false);
        OpenBarWindow(rkWindows.m_apkShortCutSubWinV[uiSub], false);
    }
    RefreshAllBars(rkWindows);
}

void GameQuickSlots::LoadDefaultShortcuts()
{
    if (ReceivedSettings::Get().IsShortcutDataReceived())
        return;
    const char* pcFile = DefaultShortcutFile(GetClassLine(PlayerCharData::Get().GetClass()));
    if (pcFile == nullptr)
        return;
    const std::string kPath = std::string(GetResSystemPath()) + pcFile;
    ShortcutData& rkData = ShortcutData::Get();
    if (!rkData.LoadFile(kPath.c_str()))
        return;
    rkData.DropUnknownSkills();
    RefreshAllBars(m_rkGame.GetWindows());
}

void InstallGameQuickSlotSettings()
{
    // The shortcut record the world manager kept (28/3 at character selection) becomes the
    // shortcut data; skills the character has not learnt are dropped. An empty record only
    // releases the entries (every answer starts from none).
    ReceivedSettings::SetShortcutLoader([](const uint8_t* pucRecord, size_t uiLength) {
        ShortcutData& rkData = ShortcutData::Get();
        if (!rkData.ParseImage(std::span<const uint8_t>(pucRecord, pucRecord != nullptr ? uiLength : 0)))
            return false;
        rkData.DropUnknownSkills();
        return true;
    });
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        case GameStep::kQuickSlotLayout:
            if (!ReceivedSettings::Get().IsQuickSlotLayoutReceived())
                ResetQuickSlotLayout();
            pkState->QuickSlots().ApplyQuickSlotLayout();
            return;
        case GameStep::kApplyKeyMapping:
        {
            pkState->QuickSlots().ApplyKeyMapping();
            // The zone's skill list is known by now: shortcuts of skills the character has not
            // learnt go, and every bar shows what is left.
            ShortcutData::Get().DropUnknownSkills();
            GameWindows& rkWindows = pkState->GetWindows();
            for (uint32_t uiBar = 0; uiBar < kBarCount; ++uiBar)
                for (bool bVertical : {false, true})
                    if (auto* pkBar = dynamic_cast<ShortCutWin*>(BarWindow(rkWindows, uiBar, bVertical)))
                        pkBar->RefreshSlots();
            return;
        }
        case GameStep::kDefaultShortcutFile:
            pkState->QuickSlots().LoadDefaultShortcuts();
            return;
        case GameStep::kChangedSettings:
            pkState->QuickSlots().SendChangedSettings();
            return;
        default:
            break;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA,
                                          uintptr_t uiB) {
        if (pkState != nullptr)
        {
            switch (eOperation)
            {
            case GameOperation::kSendPlayerSettings:
                pkState->QuickSlots().SendPlayerSettings();
                return true;
            case GameOperation::kUseShortCut:
                pkState->QuickSlots().UseShortCut(static_cast<uint32_t>(std::min<uintptr_t>(uiA, UINT32_MAX)), uiB);
                return true;
            case GameOperation::kCycleShortCutSubBars:
                pkState->QuickSlots().CycleShortCutSubBars();
                return true;
            case GameOperation::kRefreshShortCutBars:
                pkState->QuickSlots().RefreshShortCutBars();
                return true;
            case GameOperation::kSwapShortCutBar:
            {
                // a: 1 shows the vertical main bar, 0 the horizontal one.
                GameWindows& rkWindows = pkState->GetWindows();
                if (uiA != 0)
                    pkState->QuickSlots().SwapShortCutBar(rkWindows.m_pkShortCutWinV, rkWindows.m_pkShortCutWin);
                else
                    pkState->QuickSlots().SwapShortCutBar(rkWindows.m_pkShortCutWin, rkWindows.m_pkShortCutWinV);
                return true;
            }
            case GameOperation::kSwapShortCutSubBar:
            {
                // a: the extra bar (one beyond the four changes nothing), b: 1 vertical, 0 horizontal.
                if (uiA >= GameWindows::kSubBarCount)
                    return true;
                GameWindows& rkWindows = pkState->GetWindows();
                PgWin* pkHorizontal = rkWindows.m_apkShortCutSubWin[uiA];
                PgWin* pkVertical = rkWindows.m_apkShortCutSubWinV[uiA];
                if (uiB != 0)
                    pkState->QuickSlots().SwapShortCutSubBar(pkVertical, pkHorizontal);
                else
                    pkState->QuickSlots().SwapShortCutSubBar(pkHorizontal, pkVertical);
                return true;
            }
            default:
                break;
            }
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}
