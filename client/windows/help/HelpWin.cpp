/*
 * Builds the help frame from its scene, opens a web control for the guide page when the window is
 * shown, and destroys that control on closing. LoadFromScene keeps the panel's rectangle relative
 * to the window, and ComputeBrowserRect adds the window's position to it. PlayOpenSound creates
 * the control with that rectangle, so loading has to come first. Update then adds the main
 * window's desktop origin while the page is live, and CloseBrowser resets this state before it
 * tells the owner.
 */
#include "client/windows/help/HelpWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/browser/WebBrowser.h"

HelpWin::HelpWin() = default;
HelpWin::~HelpWin() = default;

std::string HelpWin::GuideAddress()
{
    // The guide's page under the configured web root (the publisher's host, or a local folder).
    return browser::GetWebRoot() + kGuidePath;
}

bool HelpWin::LoadFromScene(PgEventSink* pkOwner, HelpWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\HelpWin.nif", "HelpWin", pkOwner))
        return false;
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    Rect kPanel;
    if (!GetNodeScreenRect(kBuild.GetScene(), "Panel01", kPanel.iX, kPanel.iY, kPanel.iWidth, kPanel.iHeight))
        return false;
    // Node rectangles are in scene coordinates; taking off the build origin makes this one
    // window-relative, so it stays valid when the window moves. A panel at x 120 in a scene with
    // origin 100 is kept as 20.
    m_kPanelRect = {kPanel.iX - kBuild.GetOriginX(), kPanel.iY - kBuild.GetOriginY(), kPanel.iWidth, kPanel.iHeight};
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(true);
    m_pkNotice = kBuild.NoticeAtNode("Panel01");
    kBuild.Button(1, "Cls");
    kBuild.Place(0.5f, 0.5f);
    SetMovable(false);
    ComputeBrowserRect();
    return true;
}

void HelpWin::ComputeBrowserRect()
{
    // A 400 by 300 panel gives a browser area of 392 by 290.
    m_kBrowserRect.iX = GetX() + m_kPanelRect.iX;
    m_kBrowserRect.iY = GetY() + m_kPanelRect.iY + 2;
    m_kBrowserRect.iWidth = m_kPanelRect.iWidth - 8;
    m_kBrowserRect.iHeight = m_kPanelRect.iHeight - 10;
}

bool HelpWin::IsBrowserLive() const
{
    return m_spBrowser && m_spBrowser->GetLastResult() == browser::OpenResult::Opened;
}

void HelpWin::PlayOpenSound()
{
    m_spBrowser = WebCtrlWindow::Create(GuideAddress().c_str(), m_kBrowserRect.iX, m_kBrowserRect.iY,
                                        m_kBrowserRect.iWidth, m_kBrowserRect.iHeight);
    if (m_spBrowser)
        m_spBrowser->SendMessage(WEBCTRL_WM_SHOW, 0, 0);
    if (m_pkNotice != nullptr)
        m_pkNotice->SetText(WebCtrlStatusText(m_spBrowser.get()));
    // Set even if no control could be made; Update also asks IsBrowserLive, so a failed opening
    // leaves only the notice text.
    m_ucBrowserOpen = 1;
    // Centre the window with its children on the screen; a window larger than the screen goes
    // to the corner.
    UiExtent kBounds;
    GetBoundsWithChildren(kBounds);
    const int32_t iW = kBounds.m_iRight - kBounds.m_iLeft;
    const int32_t iH = kBounds.m_iBottom - kBounds.m_iTop;
    const UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iScreenW = static_cast<int32_t>(kUi.GetScreenWidth());
    const int32_t iScreenH = static_cast<int32_t>(kUi.GetScreenHeight());
    if (iScreenW >= iW && iScreenH >= iH)
        SetPosition((iScreenW - iW) / 2, (iScreenH - iH) / 2);
    else
        SetPosition(0, 0);
}

void HelpWin::Update(float)
{
    if (!IsBrowserLive() || m_ucBrowserOpen == 0)
        return;
    ComputeBrowserRect();
    int32_t iLeft = 0;
    int32_t iTop = 0;
    if (m_pkGame != nullptr)
        m_pkGame->GetMainWindowOrigin(iLeft, iTop);
    const Rect kPlaced{iLeft + m_kBrowserRect.iX, iTop + m_kBrowserRect.iY, m_kBrowserRect.iWidth,
                       m_kBrowserRect.iHeight};
    // The size message packs the width into the low 16 bits and the height into the high 16: 400
    // by 300 becomes 300 * 65536 + 400 = 19661200. It is sent only when the size differs from the
    // last placed one.
    if (kPlaced.iWidth != m_kPlacedRect.iWidth || kPlaced.iHeight != m_kPlacedRect.iHeight)
        m_spBrowser->SendMessage(WEBCTRL_WM_SIZE, 0,
                                 static_cast<intptr_t>((kPlaced.iWidth & 0xFFFF) | ((kPlaced.iHeight & 0xFFFF) << 16)));
    m_kPlacedRect = kPlaced;
}

void HelpWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 1)
        CloseBrowser();
}

void HelpWin::CloseBrowser()
{
    m_ucBrowserOpen = 0;
    m_spBrowser.reset();
    // An empty rectangle makes the first Update of the next opening see a new size and send it.
    m_kPlacedRect = Rect();
    if (m_pkGame != nullptr)
        m_pkGame->CloseHelpWin();
}

HelpWin* CreateHelpWin(PgEventSink* pkOwner, HelpWinOwner* pkGame)
{
    return CreateGameWindow<HelpWin>(pkOwner, pkGame);
}
