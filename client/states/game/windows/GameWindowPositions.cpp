// Where the game windows stand: fixed defaults, the window layout record stored on the server, and
// the positions remembered by window name while the program runs.
#include "client/app/application/PgApplication.h"
#include "client/app/options/CharacterOptionRecord.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/WindowPositionList.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/tournament/GameTournament.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/windows/GameWindowPlacement.h"
#include "client/protocol/WindowLayoutRecord.h"
#include "client/ui/window/PgWinPosition.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatPanelWin.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/map/MiniMapWin.h"

namespace
{
// Moves game windows on the screen, mostly by fractions of its size, so the same numbers work at
// different resolutions. On entry, PlaceWindowsOnEntry decides between the stored layout record,
// applied by RestoreWindowLayout through the index table in GetLayoutWindow, and
// PlaceWindowsAtDefaults. SaveAllWindowPositions and RestoreWindowPositions work apart from that
// record, on positions kept per window, though a changed display mode sends the bars, status and
// chat windows back to default places. Windows that don't exist are skipped throughout, so these
// methods can run while part of the window set is missing.
constexpr uint32_t kChatOptionDefaultLayout = 15;
// Pixels from the top, not a fraction: the vertical bars start at y = 160 at any resolution.
constexpr int32_t kBarTop = 160;
constexpr uint32_t kBuffColumns = 10;

// Asked afresh on each call, so a placement made after a change of display mode uses the window
// manager's current size.
uint32_t WinPosScreenW()
{
    return UiWindowManager::Get().GetScreenWidth();
}
uint32_t WinPosScreenH()
{
    return UiWindowManager::Get().GetScreenHeight();
}

void WinPosPlaceAt(PgWin* pkWin, float fX, float fY)
{
    if (pkWin != nullptr)
        pkWin->PlaceAtFraction(WinPosScreenW(), WinPosScreenH(), fX, fY);
}

void WinPosSave(PgWin* pkWin)
{
    if (pkWin != nullptr)
        SaveWindowPosition(PgWinPosition(pkWin));
}

void WinPosRestore(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return;
    PgWinPosition kPosition(pkWin);
    RestoreWindowPosition(kPosition);
}

// Compares the size in the game options, not the window manager's, and both sides must match: 800
// by 768 doesn't count as small.
bool WinPosIsSmallScreen()
{
    const GameOptions& kOptions = GetGameOptions();
    return kOptions.iScreenWidth == 800 && kOptions.iScreenHeight == 600;
}

// Fraction of the screen height where both chat panels start. At 1024 by 768 the top is 0.72 * 768
// = 552 after truncation; at 800 by 600 the smaller fraction puts it at about 384 and leaves more
// height below it.
float WinPosChatTop()
{
    return WinPosIsSmallScreen() ? 0.64f : 0.72f;
}
}  // namespace

void PlaceLeftEdgeAtFraction(PgWin* pkWin, uint32_t uiWidth, uint32_t uiHeight, float fX, float fY)
{
    if (pkWin == nullptr)
        return;
    UiExtent kBounds;
    pkWin->GetBoundsWithChildren(kBounds);
    // Subtracting the extent puts the outermost left edge, children included, on the fraction.
    // With a width of 1024, fX 0 and a left extent of -10, x becomes 10. The vertical place takes
    // no such correction.
    pkWin->SetPosition(static_cast<int32_t>(static_cast<float>(uiWidth) * fX - static_cast<float>(kBounds.m_iLeft)),
                       static_cast<int32_t>(static_cast<float>(uiHeight) * fY));
}

void PlaceRightEdgeAtFraction(PgWin* pkWin, uint32_t uiWidth, uint32_t uiHeight, float fX, float fY)
{
    if (pkWin == nullptr)
        return;
    UiExtent kBounds;
    pkWin->GetBoundsWithChildren(kBounds);
    // Here the right extent is taken off: with a width of 1024, fX 1 and a right extent of 300, x
    // is 724, so the window ends at the screen's right edge.
    pkWin->SetPosition(static_cast<int32_t>(static_cast<float>(uiWidth) * fX - static_cast<float>(kBounds.m_iRight)),
                       static_cast<int32_t>(static_cast<float>(uiHeight) * fY));
}

// Maps a place's index in the layout record to its window. The numbers are tied to the order of
// places in that record, so renumbering a case would give windows each other's stored places.
// Indexes 4 to 7 are the horizontal sub-bars and 8 to 11 the vertical ones, so 9 is vertical
// sub-bar 1. Null means an unknown index or a window that doesn't exist, and RestoreWindowLayout
// skips both.
PgWin* GameInterface::GetLayoutWindow(int32_t iIndex) const
{
    const GameWindows& w = m_rkGame.GetWindows();
    if (iIndex >= 4 && iIndex <= 7)
        return w.m_apkShortCutSubWin[iIndex - 4];
    if (iIndex >= 8 && iIndex <= 11)
        return w.m_apkShortCutSubWinV[iIndex - 8];
    switch (iIndex)
    {
    case 0: return w.m_pkStatusWin;
    case 1: return w.m_pkTargetWin;
    case 2: return w.m_pkShortCutWin;
    case 3: return w.m_pkShortCutWinV;
    case 12: return w.m_pkItemUpgradeWin;
    case 13: return w.m_pkFriendWin;
    case 14: return w.m_pkFriendAddWin;
    case 15: return w.m_pkActionWin;
    case 16: return w.m_pkKingdomQuestWin;
    case 17: return w.m_pkOptionBaseWin;
    case 18: return w.m_pkCharInfoWin;
    case 19: return w.m_pkInventoryWin;
    case 20: return w.m_pkSkillWin;
    case 21: return w.m_pkMiniMapWin;
    case 22: return w.m_pkChatDisplayWin;
    case 23: return w.m_pkSysMsgDisplayWin;
    default: return nullptr;
    }
}

void GameInterface::PlaceWindowsOnEntry()
{
    const ReceivedSettings& kSettings = ReceivedSettings::Get();
    const auto& kChat = kSettings.GetChatOptions();
    const GameOptions& kOptions = GetGameOptions();
    WindowLayoutPlaces kPlaces;
    const bool bRead = ReadWindowLayoutRecord(kSettings.GetWindowLayout(), kPlaces);
    // bRead is tested first, so kPlaces is looked at only after a successful read. A nonzero
    // default-layout option overrides the stored record. One matching dimension is enough: a
    // record made at 1280 by 1024 is still used at 1280 by 720, because its places are fractions.
    if (bRead && kSettings.IsWindowLayoutReceived() && kChat[kChatOptionDefaultLayout] == 0 &&
        (kPlaces.iScreenWidth == kOptions.iScreenWidth || kPlaces.iScreenHeight == kOptions.iScreenHeight))
        RestoreWindowLayout();
    else
        PlaceWindowsAtDefaults();
    // A display mode the application applied before the windows were made (its start in full
    // screen) is the screen they were just placed on: the frame has nothing to lay out again.
    GetAppGlobals().bDisplayModeApplied = false;
}

void GameInterface::RestoreWindowLayout()
{
    WindowLayoutPlaces kPlaces;
    if (!ReadWindowLayoutRecord(ReceivedSettings::Get().GetWindowLayout(), kPlaces))
        return;
    for (uint32_t i = 0; i < kPlaces.uiCount; ++i)
    {
        PgWin* pkWin = GetLayoutWindow(static_cast<int32_t>(i));
        if (pkWin == nullptr)
            continue;
        // The two chat panels also have a stored size: entry 0 is the chat display, entry 1 the
        // system messages.
        if (pkWin == m_rkGame.GetWindows().m_pkChatDisplayWin ||
            pkWin == m_rkGame.GetWindows().m_pkSysMsgDisplayWin)
        {
            const uint32_t uiPanel = pkWin == m_rkGame.GetWindows().m_pkChatDisplayWin ? 0 : 1;
            const int32_t iWidth = kPlaces.aiPanelWidth[uiPanel];
            const int32_t iHeight = kPlaces.aiPanelHeight[uiPanel];
            // This ends the whole method, not just this window's turn. Windows with lower indexes
            // are already placed by then; a chat display stored as 0 by 0 also leaves the system
            // message panel, which comes after it, as it was.
            if (iWidth == 0 && iHeight == 0)
                return;
            // The size is applied before the place is checked, so a panel without a usable place
            // is still resized.
            if (auto* pkPanel = dynamic_cast<ChatPanelWin*>(pkWin))
                pkPanel->ResizePanel(iWidth, iHeight);
        }
        // A place the server stored without finite fractions keeps the window where it is.
        if (!kPlaces.abUsable[i])
            continue;
        // The fractions give the window's own position, with no extent subtracted: 0.5 on a width
        // of 1280 gives x = 640.
        pkWin->SetPosition(static_cast<int32_t>(kPlaces.afX[i] * static_cast<float>(WinPosScreenW())),
                           static_cast<int32_t>(kPlaces.afY[i] * static_cast<float>(WinPosScreenH())));
    }
}

namespace
{
// The quick-slot bars and sub-bars at their default places.
void WinPosPlaceBarsAtDefaults(GameWindows& w)
{
    WinPosPlaceAt(w.m_pkShortCutWin, 0.0f, 1.0f);
    if (w.m_pkShortCutWinV != nullptr)
    {
        // The fraction placement is wanted only for x. It has to come first, because the next call
        // reads that x back and replaces y with the fixed bar top.
        WinPosPlaceAt(w.m_pkShortCutWinV, 1.0f, 0.0f);
        w.m_pkShortCutWinV->SetPosition(w.m_pkShortCutWinV->GetX(), kBarTop);
    }
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        if (PgWin* pkBar = w.m_apkShortCutSubWin[i])
        {
            WinPosPlaceAt(pkBar, 0.0f, 0.925f);
            // Stacks the sub-bars upwards from the first one. With a height of 40, sub-bar 2 ends
            // up 80 pixels above sub-bar 0.
            pkBar->SetPosition(pkBar->GetX(), pkBar->GetY() - static_cast<int32_t>(i) * pkBar->GetHeight());
        }
        if (PgWin* pkBar = w.m_apkShortCutSubWinV[i])
        {
            WinPosPlaceAt(pkBar, 0.945f, 0.0f);
            // Vertical sub-bars line up leftwards instead, each shifted by its index times its own
            // width, and share the fixed top.
            pkBar->SetPosition(pkBar->GetX() - static_cast<int32_t>(i) * pkBar->GetWidth(), kBarTop);
        }
    }
}
}  // namespace

// Besides moving windows, this resets the buff windows' entries in the character option record, so
// calling it changes settings as well as the screen.
void GameInterface::PlaceWindowsAtDefaults()
{
    GameWindows& w = m_rkGame.GetWindows();
    const uint32_t uiW = WinPosScreenW();
    const uint32_t uiH = WinPosScreenH();
    WinPosPlaceAt(w.m_pkCharInfoWin, 0.0f, 0.5f);
    WinPosPlaceAt(w.m_pkMiniHouseMenuWin, 0.5f, 0.5f);
    WinPosPlaceAt(w.m_pkShownSocialWin, 0.5f, 0.5f);
    WinPosPlaceAt(w.m_pkPrivateStoreWin, 0.5f, 0.5f);
    // A dynamic_cast of a null pointer gives null, so a missing minimap is skipped here, as are
    // the missing panels and buff windows below.
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(w.m_pkMiniMapWin))
        if (FullMapLink* pkFull = pkMiniMap->GetFullMap())
            WinPosPlaceAt(pkFull->GetWindow(), 0.5f, 0.5f);
    PlaceLeftEdgeAtFraction(w.m_pkStatusWin, uiW, uiH, 0.0f, 0.0f);
    WinPosPlaceAt(w.m_pkMiniMapWin, 1.0f, 0.0f);
    WinPosPlaceBarsAtDefaults(w);
    PlaceLeftEdgeAtFraction(w.m_pkChatDisplayWin, uiW, uiH, 0.0f, WinPosChatTop());
    if (auto* pkChat = dynamic_cast<ChatPanelWin*>(w.m_pkChatDisplayWin))
        pkChat->ReloadLayout();
    PlaceRightEdgeAtFraction(w.m_pkSysMsgDisplayWin, uiW, uiH, 1.0f, WinPosChatTop());
    if (auto* pkSys = dynamic_cast<ChatPanelWin*>(w.m_pkSysMsgDisplayWin))
        pkSys->ReloadLayout();
    WinPosPlaceAt(w.m_pkTargetWin, 0.53f, 0.0f);
    for (PgWin* pkWin : {w.m_pkInventoryWin, w.m_pkActionWin, w.m_pkSkillWin, w.m_pkQuestWin})
        WinPosPlaceAt(pkWin, 0.75f, 0.5f);
    // The buff windows' settings go back to their defaults, then each window follows them.
    CharacterOptionRecord& kRecord = GetCharacterOptionRecord();
    // Despite their names, kChat1 and kChat2 hold the buff windows' box sizes and fractions.
    // StoreBuffWindowPosition and StoreBuffBoxSize write the same fields, so values stored through
    // them are lost here. The rest of the record is untouched.
    kRecord.kChat1 = CharacterOptionRecord().kChat1;
    kRecord.kChat2 = CharacterOptionRecord().kChat2;
    // Both arrays must keep the same order, since one index pairs a layout with its window. The
    // pointers refer to the record itself and so see the values just reset.
    const ChatWindowLayout* apkLayouts[2] = {&kRecord.kChat1, &kRecord.kChat2};
    PgWin* apkBuffs[2] = {w.m_pkStatusbuffWin, w.m_pkStatusbuffWin2};
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* pkBuff = dynamic_cast<StatusbuffWin*>(apkBuffs[i]);
        if (pkBuff == nullptr)
            continue;
        // Size and icons come before the placement, because PlaceLeftEdgeAtFraction measures the
        // window together with its children.
        pkBuff->SetBoxSize(apkLayouts[i]->usWidth, apkLayouts[i]->usHeight);
        pkBuff->LayoutIcons(kBuffColumns, 1);
        PlaceLeftEdgeAtFraction(pkBuff, uiW, uiH, apkLayouts[i]->fLeftFraction, apkLayouts[i]->fTopFraction);
    }
    WinPosPlaceAt(w.m_pkMHMinimizeWin, 0.9f, 0.3f);
    // The guild tournament's two flags, when the match windows exist (a reset during the game).
    WinPosPlaceAt(GetTournamentFlagWin(0), 0.58f, 0.15f);
    WinPosPlaceAt(GetTournamentFlagWin(1), 0.7f, 0.15f);
}

void GameInterface::RestoreWindowPositions(bool bDisplayModeChanged)
{
    GameWindows& w = m_rkGame.GetWindows();
    // The main menu is pinned to the bottom right corner rather than restored: at 1024 by 768 it
    // stands at 980, 728. The casts to signed come before the subtraction, so a small size can't
    // wrap around.
    if (w.m_pkMainMenuWin != nullptr)
        w.m_pkMainMenuWin->SetPosition(static_cast<int32_t>(WinPosScreenW()) - 44, static_cast<int32_t>(WinPosScreenH()) - 40);
    for (PgWin* pkWin : {w.m_pkTargetWin, w.m_pkItemUpgradeWin, w.m_pkFriendWin, w.m_pkFriendAddWin, w.m_pkActionWin,
                         w.m_pkKingdomQuestWin, w.m_pkOptionBaseWin, w.m_pkCharInfoWin, w.m_pkInventoryWin,
                         w.m_pkSkillWin, w.m_pkMiniMapWin, w.m_pkSysMsgDisplayWin})
        WinPosRestore(pkWin);
    // The windows above are restored in either case. The status window, bars and chat display get
    // their remembered positions only if the game has not been entered yet or the display mode is
    // unchanged; otherwise they take the default places below, worked out from the new screen
    // size.
    if (GameFrameWork::GameEnteredFlag() == 0 || !bDisplayModeChanged)
    {
        WinPosRestore(w.m_pkStatusWin);
        WinPosRestore(w.m_pkShortCutWin);
        WinPosRestore(w.m_pkShortCutWinV);
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        {
            WinPosRestore(w.m_apkShortCutSubWin[i]);
            WinPosRestore(w.m_apkShortCutSubWinV[i]);
        }
        WinPosRestore(w.m_pkChatDisplayWin);
        return;
    }
    PlaceLeftEdgeAtFraction(w.m_pkStatusWin, WinPosScreenW(), WinPosScreenH(), 0.0f, 0.0f);
    PlaceLeftEdgeAtFraction(w.m_pkChatDisplayWin, WinPosScreenW(), WinPosScreenH(), 0.0f, WinPosChatTop());
    WinPosPlaceBarsAtDefaults(w);
}

// Covers more windows than RestoreWindowPositions moves, such as the storage and trade windows.
// The buff windows are not in the list: their places are kept as fractions in the character option
// record.
void GameInterface::SaveAllWindowPositions()
{
    const GameWindows& w = m_rkGame.GetWindows();
    for (PgWin* pkWin :
         {w.m_pkStatusWin,      w.m_pkTargetWin,        w.m_pkChatDisplayWin, w.m_pkSysMsgDisplayWin,
          w.m_pkCharInfoWin,    w.m_pkInventoryWin,     w.m_pkSkillWin,       w.m_pkSystemWin,
          w.m_pkMiniHouseMenuWin, w.m_pkPrivateStoreWin, w.m_pkNumberInputWin, w.m_pkMoneyWin,
          w.m_pkSpeechBubbleWin, w.m_pkKQuestTimeWin,   w.m_pkKingdomQuestWin, w.m_pkActionWin,
          w.m_pkQuestWin,       w.m_pkOptionBaseWin,    w.m_pkCalculatorWin,  w.m_pkItemShopWin,
          w.m_pkUserTradeWin,   w.m_pkNPCSkillWin,      w.m_pkNPCSoulWin,     w.m_pkStorageWin,
          w.m_pkWeaponTitleWin, w.m_pkNPCItemWin,       w.m_pkMiniMapWin,     w.m_pkMainMenuWin,
          w.m_pkShortCutWin,    w.m_pkShortCutWinV,     w.m_pkPkRealTiemRankWin})
        WinPosSave(pkWin);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        WinPosSave(w.m_apkShortCutSubWin[i]);
        WinPosSave(w.m_apkShortCutSubWinV[i]);
    }
}
