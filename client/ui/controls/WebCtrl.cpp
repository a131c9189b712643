/*
 * Stands in for a web window by handing its address to the user's browser and keeping only the
 * window's state. Creation text and WEBCTRL_WM_SETTEXT both go through WebCtrlNavigate, which
 * splits off form data, and WebCtrlNavigate2, which chooses between opening and posting. The
 * outcome is stored in the window, where WebCtrlStatusText reads it. RegisterWebCtrlClass must
 * come before WebCtrlWindow::Create.
 */
#include "client/ui/controls/WebCtrl.h"

#include "engine/core/system/NiSystem.h"

#include <cstring>

namespace
{
// Checked only when a window is created; the navigate functions work without it.
bool g_bWebCtrlRegistered = false;
constexpr size_t kAddressBufferSize = 256;

// A temporary POST page that cannot be removed is reported (its path holds no form data).
void RemovePagesReporting()
{
    if (!browser::RemovePostPages())
        for (const std::string& kPath : browser::GetPostPages())
            EngineDebugOutput("WebCtrl> temporary page not removed: %s\n", kPath.c_str());
}
}  // namespace

bool RegisterWebCtrlClass()
{
    g_bWebCtrlRegistered = true;
    return true;
}

bool UnregisterWebCtrlClass()
{
    // The old state is read before it is cleared, so a second call returns false. The pages are
    // removed in either case.
    const bool bWas = g_bWebCtrlRegistered;
    g_bWebCtrlRegistered = false;
    RemovePagesReporting();
    return bWas;
}

bool IsWebCtrlClassRegistered()
{
    return g_bWebCtrlRegistered;
}

void ReleaseBrowser()
{
    UnregisterWebCtrlClass();
}

browser::OpenResult WebCtrlNavigate(const char* pcText)
{
    if (pcText == nullptr)
        return browser::OpenResult::Refused;
    const size_t uiLength = std::strlen(pcText);
    // The limit counts the terminating zero: 255 characters pass, 256 are refused.
    if (uiLength >= kAddressBufferSize)
        return browser::OpenResult::Refused;
    const std::string kText(pcText, uiLength);
    const size_t uiQuestion = kText.find('?');
    if (uiQuestion == std::string::npos)
        return WebCtrlNavigate2(kText, std::string());
    // Only the first "?" splits: "page?a=1?b" gives "page" and "a=1?b". "page?" leaves no form
    // data and is opened normally, while "?a=1" has an empty address and is refused.
    return WebCtrlNavigate2(kText.substr(0, uiQuestion), kText.substr(uiQuestion + 1));
}

browser::OpenResult WebCtrlNavigate2(const std::string& kAddress, const std::string& kFormData)
{
    if (kAddress.empty())
        return browser::OpenResult::Refused;
    if (!kFormData.empty())
        return browser::PostPage(kAddress, kFormData);
    return browser::OpenPage(kAddress);
}

std::unique_ptr<WebCtrlWindow> WebCtrlWindow::Create(const char* pcText, int32_t iX, int32_t iY, int32_t iWidth,
                                                     int32_t iHeight)
{
    (void)iX;
    (void)iY;
    if (!g_bWebCtrlRegistered)
        return nullptr;
    std::unique_ptr<WebCtrlWindow> spWindow(new WebCtrlWindow());
    // Null becomes an empty text, which is refused; the window is still returned, with Refused as
    // its last result.
    spWindow->m_kText = pcText != nullptr ? pcText : "";
    spWindow->m_iWidth = iWidth;
    spWindow->m_iHeight = iHeight;
    spWindow->m_eLast = WebCtrlNavigate(spWindow->m_kText.c_str());
    return spWindow;
}

WebCtrlWindow::~WebCtrlWindow()
{
    RemovePagesReporting();
}

intptr_t WebCtrlWindow::SendMessage(uint32_t uiMessage, uintptr_t /*uiWParam*/, intptr_t iLParam)
{
    switch (uiMessage)
    {
    case WEBCTRL_WM_SETTEXT: m_eLast = WebCtrlNavigate(reinterpret_cast<const char*>(iLParam)); return 0;
    case WEBCTRL_WM_SIZE:
        // Each half holds 0 to 65535: 800 x 600 arrives as 39322400, whose low 16 bits are 800 and
        // high 16 bits 600.
        m_iWidth = static_cast<int32_t>(iLParam & 0xFFFF);
        m_iHeight = static_cast<int32_t>((iLParam >> 16) & 0xFFFF);
        return 0;
    case WEBCTRL_WM_SHOW: m_bShown = true; return 0;
    case WEBCTRL_WM_HIDE: m_bShown = false; return 0;
    default: return 0;
    }
}

const char* WebCtrlStatusText(const WebCtrlWindow* pkWindow)
{
    if (pkWindow == nullptr)
        return "Web pages cannot be shown in this game.";
    switch (pkWindow->GetLastResult())
    {
    case browser::OpenResult::Opened: return "The page has opened in your web browser.";
    case browser::OpenResult::Refused: return "This page is on the web, and no web address is set for it in this game.";
    // Failed leaves the switch for the final return, which also covers a value outside the enum.
    case browser::OpenResult::Failed: break;
    }
    return "Your web browser could not open this page.";
}
