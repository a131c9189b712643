#pragma once
// The web control: windows of the class "WebCtrl32" show web pages. Here a page opens in the
// user's own browser (platform/browser): the window's creation text is the first address,
// WM_SETTEXT navigates again, and two private messages show and hide it. An address may carry
// form data after a "?", which is then sent as the body of a POST request (form content type).
// Only https addresses on the configured web host are opened (browser::SetAllowedHost).
// Main thread only.
#include "platform/browser/WebBrowser.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr uint32_t WEBCTRL_WM_CREATE = 0x0001;
constexpr uint32_t WEBCTRL_WM_DESTROY = 0x0002;
constexpr uint32_t WEBCTRL_WM_SIZE = 0x0005;
constexpr uint32_t WEBCTRL_WM_SETTEXT = 0x000C;
constexpr uint32_t WEBCTRL_WM_VSCROLL = 0x0115;
constexpr uint32_t WEBCTRL_WM_SHOW = 0x0400 + 1;
constexpr uint32_t WEBCTRL_WM_HIDE = 0x0400 + 2;

// The class name windows are created with.
constexpr const char* kWebCtrlClassName = "WebCtrl32";

// Registers the class once (true when it is registered, also when it was already).
bool RegisterWebCtrlClass();
// Unregisters it and removes the temporary POST pages; true when it was registered.
bool UnregisterWebCtrlClass();
bool IsWebCtrlClassRegistered();
// The names the application uses at start-up and exit.
inline bool RegisterBrowserWindowClass()
{
    return RegisterWebCtrlClass();
}
void ReleaseBrowser();

// Splits the text at its first "?" into the address and the form data and navigates; texts
// longer than 255 bytes are ignored (Refused).
browser::OpenResult WebCtrlNavigate(const char* pcText);
// Nothing for an empty address (Refused); with form data a POST with the form content type,
// else a GET.
browser::OpenResult WebCtrlNavigate2(const std::string& kAddress, const std::string& kFormData);

// One "WebCtrl32" window.
class WebCtrlWindow
{
public:
    // Creates the window and navigates to its text; null when the class is not registered.
    static std::unique_ptr<WebCtrlWindow> Create(const char* pcText, int32_t iX, int32_t iY, int32_t iWidth,
                                                 int32_t iHeight);
    // WM_DESTROY.
    ~WebCtrlWindow();
    WebCtrlWindow(const WebCtrlWindow&) = delete;
    WebCtrlWindow& operator=(const WebCtrlWindow&) = delete;

    // The window procedure: WM_SETTEXT (lParam: the text) navigates without changing the window
    // text, WM_SIZE (lParam: width | height << 16) sizes, WEBCTRL_WM_SHOW and WEBCTRL_WM_HIDE
    // show and hide; everything answers 0.
    intptr_t SendMessage(uint32_t uiMessage, uintptr_t uiWParam, intptr_t iLParam);

    const std::string& GetWindowText() const { return m_kText; }
    bool IsShown() const { return m_bShown; }
    int32_t GetWidth() const { return m_iWidth; }
    int32_t GetHeight() const { return m_iHeight; }
    browser::OpenResult GetLastResult() const { return m_eLast; }

private:
    WebCtrlWindow() = default;

    std::string m_kText;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    bool m_bShown = true;
    browser::OpenResult m_eLast = browser::OpenResult::Refused;
};

// What a window that holds a web control says in its own panel, since the page is never drawn
// inside the game: that the page opened in the browser, that no allowed web address is set for
// it, that the browser did not take it, or (no control: the class is not registered) that web
// pages cannot be shown.
const char* WebCtrlStatusText(const WebCtrlWindow* pkWindow);
