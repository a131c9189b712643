/*
 * Builds the small mall menu and the mall's own frame from their scenes and turns button commands
 * into requests to the owner. Loading keeps the event sink, which is later searched for the
 * ItemMallOwner interface or the frame work, so the windows never open or close the mall by
 * themselves while an owner is found. The shop window makes its web control when it opens and
 * drops it on every close. Its panel offset, taken at load, gives the page's place whenever the
 * window moves.
 */
#include "client/windows/mall/MallWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/options/RegistrySettings.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/WebCtrl.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/OsServices.h"

namespace
{
constexpr uint32_t kMlwMenuTitleKey = 4094353210u;
constexpr uint32_t kMlwMallKey = 2090654440u;
constexpr uint32_t kMlwChargedKey = 153644192u;
constexpr uint32_t kMlwCloseKey = 2682780668u;
constexpr uint32_t kMlwShopTitleKey = 3807723836u;
constexpr int kMlwShowTextEvent = 24;
constexpr const char* kMlwNoPopupAddress = "Can't Find Shop Url In Registry";
}  // namespace

// Only a missing scene or title makes the load fail. A missing button node just leaves out that
// button and its label.
bool ItemMallMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MallMenu.nif", "ItemMallMenuWin", pkOwner))
        return false;
    // Theme, panels and the close button, under the title.
    kBuild.CommonNodes(0);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kMlwMenuTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    if (PgWinBut* pkMall = kBuild.Button(kCmdMall, "Btn01"))
        CreateLabelOverControl(pkMall, this, GetTextByHash(kMlwMallKey));
    if (PgWinBut* pkCharged = kBuild.Button(kCmdCharged, "Btn02"))
        CreateLabelOverControl(pkCharged, this, GetTextByHash(kMlwChargedKey));
    // Command 0 is the menu's own close, handled in OnEvent5 beside the two named commands.
    if (PgWinBut* pkClose = kBuild.Button(0, "Btn03"))
        CreateLabelOverControl(pkClose, this, GetTextByHash(kMlwCloseKey));
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void ItemMallMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kCmdMall:
        if (auto* pkOwner = FindOwnerInterface<ItemMallOwner>(m_pkOwner))
            pkOwner->ToggleItemMall();
        // The menu closes itself after asking for the mall, even when no owner was found.
        PostUiEvent(this, 1, 0, 0);
        return;
    case kCmdCharged:
        // The charged item window toggles; the menu stays open.
        if (auto* pkState = dynamic_cast<PgFrameWork*>(m_pkOwner))
            pkState->PostFrameWorkMessage(kChargedItemMessage, 0, 0);
        return;
    case 0: PostUiEvent(this, 1, 0, 0); return;
    default: return;
    }
}

ShopWin::ShopWin() = default;
ShopWin::~ShopWin() = default;

bool ShopWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkSink = pkOwner;
    GameWindowBuild kBuild;
    // The mall's frame and panels take the texture of its "Panel01" node.
    kBuild.UseFrameTextureOfNode("Panel01");
    if (!kBuild.Begin(*this, "Game\\ItemMall.nif", "ShopWin", pkOwner))
        return false;
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kMlwShopTitleKey), 1);
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (pkTitle == nullptr || !GetNodeScreenRect(kBuild.GetScene(), "Panel01", iX, iY, iW, iH))
        return false;
    pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    // Kept relative to the scene's origin so that it stays right wherever the window goes. With
    // the panel at y 150 and the origin at y 100 this is 50, and a window later at y 200 puts the
    // page at y 250.
    m_iPanelTop = iY - kBuild.GetOriginY();
    kBuild.FrameTextureImage("Panel01");
    kBuild.FrameTextureImage("Panel02");
    m_pkNotice = kBuild.NoticeAtNode("Panel01");
    kBuild.Button(kCmdClose, "Cls");
    kBuild.Place(0.5f, 0.5f);
    SetMovable(false);
    PlaceWebView();
    return true;
}

void ShopWin::PlaceWebView()
{
    m_iWebX = GetX();
    m_iWebY = GetY() + m_iPanelTop;
}

void ShopWin::PlayOpenSound()
{
    DestroyBrowsers();
    // The store's page opens in the user's own browser; only an allowed https address is taken.
    m_upBrowser = WebCtrlWindow::Create(LoginServerInfo::Instance().GetStoreAddress(), 0, 0, kWebWidth, kWebHeight);
    // A failed creation is not fatal: the window still opens, and the notice below takes its text
    // from the status of the null control.
    if (!m_upBrowser)
        os::OutputDebugStringA("Create ShopWin Failed\n");
    if (m_pkNotice != nullptr)
        m_pkNotice->SetText(WebCtrlStatusText(m_upBrowser.get()));
    m_bBrowserShown = true;
    // Centred when the screen holds the window, else at the corner.
    UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iScreenW = static_cast<int32_t>(kUi.GetScreenWidth());
    const int32_t iScreenH = static_cast<int32_t>(kUi.GetScreenHeight());
    // Both sides must fit before the window is centred. A screen 1280 wide and a window 1030 wide
    // give x = 125.
    if (iScreenW >= GetWidth() && iScreenH >= GetHeight())
        SetPosition((iScreenW - GetWidth()) / 2, (iScreenH - GetHeight()) / 2);
    else
        SetPosition(0, 0);
    // Repeated because the window has just been moved.
    PlaceWebView();
}

// Leaves m_bBrowserShown alone, so PlayCloseSound and Close clear it themselves before calling
// this.
void ShopWin::DestroyBrowsers()
{
    m_upBrowser.reset();
    m_upPopup.reset();
    m_bPopupShown = false;
}

void ShopWin::PlayCloseSound()
{
    m_bBrowserShown = false;
    DestroyBrowsers();
}

// The browsers go first, then the owner closes the mall so that its record of open windows stays
// right. Only without an owner is the window manager asked directly.
void ShopWin::Close()
{
    m_bBrowserShown = false;
    DestroyBrowsers();
    if (auto* pkOwner = FindOwnerInterface<ItemMallOwner>(m_pkSink))
        pkOwner->CloseItemMall();
    else
        UiWindowManager::Get().CloseWindow(this);
}

void ShopWin::OpenPopupShop()
{
    // The earlier popup is dropped before the address is read, so a missing address leaves no
    // popup and the shown flag false.
    m_upPopup.reset();
    m_bPopupShown = false;
    // The address is read from the program's registry value when the page is opened.
    const std::string kAddress = ReadRegistryValue(kRegistryShopUrl);
    if (kAddress.empty())
    {
        // Reported in the game; the game goes on.
        SendEvent(kMlwShowTextEvent, reinterpret_cast<uintptr_t>(kMlwNoPopupAddress), this);
        return;
    }
    m_upPopup = WebCtrlWindow::Create(kAddress.c_str(), 0, 0, kWebWidth, kWebHeight);
    m_bPopupShown = m_upPopup != nullptr;
}

void ShopWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kCmdClose)
        Close();
    else if (uiA == kCmdPopup)
        OpenPopupShop();
}

void ShopWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The page lives in the user's browser: only the place it would take follows the window.
    if (m_upBrowser && m_bBrowserShown)
        PlaceWebView();
}

ItemMallMenuWin* CreateItemMallMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ItemMallMenuWin>(pkOwner);
}

ShopWin* CreateShopWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ShopWin>(pkOwner);
}
