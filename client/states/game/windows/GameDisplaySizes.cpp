// The display sizes of the options: the sizes the adapter offers in a popup menu, and the size
// chosen there or on the graphic option page stored in the options and put into force.
#include "client/states/game/windows/GameDisplaySizes.h"

#include "client/app/application/PgApplication.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/PopupMenu.h"
#include "platform/window/DisplayModes.h"

#include <iterator>

namespace
{
// The display-size entries post the framework messages 137 to 150 (the size's index after 137).
constexpr uintptr_t kMsgFirstDisplaySize = 137;
constexpr uint32_t kTextMenuCancel = 0xDDE7EBEF;
constexpr uint32_t kPopupClosePanel = 9;
// Two descriptions differ: the ninth size as 1920 x 1400, or as the "1920x1440" its menu entry shows; this follows the menu.
constexpr GameDisplaySizes::DisplayMode kDisplayModes[GameDisplaySizes::kDisplayModeCount] = {
    {800, 600, 0},   {1024, 768, 0},  {1280, 768, 0},  {1280, 960, 0},  {1280, 1024, 0},
    {1400, 1050, 0}, {1600, 1200, 0}, {1600, 900, 0},  {1920, 1440, 0}, {1920, 1200, 0},
    {1680, 1050, 0}, {1280, 800, 0},  {1600, 900, 0},  {1440, 900, 0},
};
// The menu entry of each size, as the menu names it (the wide sizes marked so).
constexpr const char* kDisplayModeLabels[GameDisplaySizes::kDisplayModeCount] = {
    "800x600",   "1024x768",  "1280x768(wide)",  "1280x960",        "1280x1024",      "1400x1050",      "1600x1200",
    "1600x900(wide)", "1920x1440", "1920x1200(wide)", "1680x1050(wide)", "1280x800(wide)", "1600x900(wide)", "1440x900(wide)",
};
}  // namespace

GameDisplaySizes::GameDisplaySizes(GameFrameWork& rkGame) : m_rkGame(rkGame)
{
    std::copy(std::begin(kDisplayModes), std::end(kDisplayModes), m_akDisplayModes.begin());
}

bool& GameDisplaySizes::DisplayChanged()
{
    static bool s_bChanged = false;
    return s_bChanged;
}

// ---- Display sizes --------------------------------------------------------------------------------------

std::vector<uint32_t> GameDisplaySizes::ListDisplayModes(const std::vector<std::pair<uint32_t, uint32_t>>& kAdapterModes,
                                                      bool bWindowed, uint32_t uiDesktopWidth, uint32_t uiDesktopHeight)
{
    std::vector<uint32_t> kOffered;
    for (uint32_t i = 0; i < kDisplayModeCount; ++i)
    {
        DisplayMode& rkMode = m_akDisplayModes[i];
        if (rkMode.uiWidth == 800 && rkMode.uiHeight == 600)
            continue;
        if (bWindowed && (rkMode.uiWidth > uiDesktopWidth || rkMode.uiHeight > uiDesktopHeight))
            continue;
        for (const auto& rkAdapter : kAdapterModes)
        {
            if (rkAdapter.first != rkMode.uiWidth || rkAdapter.second != rkMode.uiHeight)
                continue;
            // A size listed once (another refresh rate, or a second record of the same size)
            // is not offered again while this menu is built.
            bool bListed = false;
            for (uint32_t j = 0; j < kDisplayModeCount; ++j)
                if (m_akDisplayModes[j].ucAvailable != 0 && m_akDisplayModes[j].uiWidth == rkMode.uiWidth &&
                    m_akDisplayModes[j].uiHeight == rkMode.uiHeight)
                    bListed = true;
            if (!bListed)
            {
                kOffered.push_back(i);
                rkMode.ucAvailable = 1;
            }
        }
    }
    for (DisplayMode& rkMode : m_akDisplayModes)
        rkMode.ucAvailable = 0;
    return kOffered;
}

void GameDisplaySizes::ShowDisplayModeMenu()
{
    std::vector<std::pair<uint32_t, uint32_t>> kAdapter;
    for (const wnd::DisplayMode& rkMode : wnd::ListDisplayModes())
        kAdapter.emplace_back(rkMode.uiWidth, rkMode.uiHeight);
    uint32_t uiDesktopWidth = 0;
    uint32_t uiDesktopHeight = 0;
    wnd::GetScreenSize(uiDesktopWidth, uiDesktopHeight);
    const std::vector<uint32_t> kOffered =
        ListDisplayModes(kAdapter, GetGameOptions().ucFullScreen == 0, uiDesktopWidth, uiDesktopHeight);
    ShowDisplaySizeMenu(kOffered);
}

void GameDisplaySizes::ShowDisplaySizeMenu(const std::vector<uint32_t>& kOffered)
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr)
        return;
    pkPanel->Clear();
    for (uint32_t uiIndex : kOffered)
    {
        if (uiIndex >= kDisplayModeCount)
            continue;
        if (PopupMenuItem* pkItem = CreatePopupMenuItem(kDisplayModeLabels[uiIndex], kMsgFirstDisplaySize + uiIndex, 0,
                                                        nullptr, "PopupEntry", 0, false))
            pkPanel->AddItem(pkItem);
    }
    m_rkGame.Action().AddPopupEntry(GetTextByHash(kTextMenuCancel), kPopupClosePanel);
    m_rkGame.Action().OpenPopupMenuAtMouse();
}

void GameDisplaySizes::StoreDisplaySize(uint32_t uiWidth, uint32_t uiHeight)
{
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.iScreenWidth = static_cast<int32_t>(uiWidth);
    rkOptions.iScreenHeight = static_cast<int32_t>(uiHeight);
    RunGameOperation(&m_rkGame, GameOperation::kGraphicOptionSize, uiWidth, uiHeight);
}

void GameDisplaySizes::SetDisplaySize(uint32_t uiWidth, uint32_t uiHeight)
{
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.iScreenWidth = static_cast<int32_t>(uiWidth);
    rkOptions.iScreenHeight = static_cast<int32_t>(uiHeight);
    DisplayChanged() = true;
    // The application puts the chosen size into force at the start of its next frame.
    GetAppGlobals().bDisplayModeRequest = true;
    RunGameOperation(&m_rkGame, GameOperation::kGraphicOptionSize, uiWidth, uiHeight);
    RunGameOperation(&m_rkGame, GameOperation::kRelayoutWindows);
}
