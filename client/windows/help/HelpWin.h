#pragma once
// HelpWin: the beginner's guide. A frame with a title and a close button whose panel is covered
// by a web control window that shows the guide's page (in the user's own browser, through the
// browser layer: https on the configured web host only). The web control is made each time the
// window is opened from the closed state, follows the panel every frame, and is destroyed when
// the window is closed by its button or by the in-game state. Since the page is not drawn inside
// the game, the panel says where it went or why it could not be shown. Made by CreateHelpWin
// (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/controls/WebCtrl.h"

#include <cstdint>

class PgWinText;
#include <memory>
#include <string>

// What the help window needs of the in-game state.
class HelpWinOwner
{
public:
    virtual ~HelpWinOwner() = default;
    // Closes the help window through the window manager.
    virtual void CloseHelpWin() = 0;
    // The game window's top-left corner on the desktop.
    virtual void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const = 0;
};

class HelpWin : public PgWinFrame
{
public:
    static constexpr const char* kGuidePath = "/swf/beginners_guide.html";
    static constexpr uint32_t kTitleKey = 0x48AF9599;

    struct Rect
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iWidth = 0;
        int32_t iHeight = 0;
    };

    HelpWin();
    ~HelpWin() override;

    // Builds from "Game\HelpWin.nif": the title (missing: false), the panel "Panel01" (missing:
    // false) and the close button (command 1); centred, not movable.
    bool LoadFromScene(PgEventSink* pkOwner, HelpWinOwner* pkGame);
    // Opened from the closed state: makes the web control on the guide's address at the browser
    // rectangle and centres the window on the screen (no open sound).
    void PlayOpenSound() override;
    // Keeps the web control over the panel: at the game window's corner plus the browser
    // rectangle.
    void Update(float fTime) override;
    // Command 1: CloseBrowser.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Destroys the web control and asks the in-game state to close the window.
    void CloseBrowser();

    // The browser rectangle from the window's position and the panel: x + panel x, y + panel y +
    // 2, panel width - 8, panel height - 10.
    void ComputeBrowserRect();
    const Rect& GetBrowserRect() const { return m_kBrowserRect; }
    const Rect& GetPanelRect() const { return m_kPanelRect; }
    // The web control's desktop rectangle as last placed.
    const Rect& GetPlacedRect() const { return m_kPlacedRect; }
    WebCtrlWindow* GetBrowser() const { return m_spBrowser.get(); }
    // The panel's word on the page (WebCtrlStatusText of the last opening).
    PgWinText* GetNotice() const { return m_pkNotice; }
    bool IsBrowserOpen() const { return m_ucBrowserOpen != 0; }
    // "https://" + the configured web host + the guide's path.
    static std::string GuideAddress();

private:
    // A web control exists and its page was taken by the browser.
    bool IsBrowserLive() const;

    HelpWinOwner* m_pkGame = nullptr;
    PgWinText* m_pkNotice = nullptr;
    std::unique_ptr<WebCtrlWindow> m_spBrowser;
    Rect m_kBrowserRect;
    uint8_t m_ucBrowserOpen = 0;
    Rect m_kPanelRect;
    Rect m_kPlacedRect;
};

HelpWin* CreateHelpWin(PgEventSink* pkOwner, HelpWinOwner* pkGame);
