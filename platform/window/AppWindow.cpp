#include "platform/window/AppWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace wnd
{
namespace
{
// The live windows, so that a handle is turned back into a window only while it is one.
struct WindowRegistry
{
    std::mutex kLock;
    std::vector<AppWindow*> kWindows;
};

WindowRegistry& Registry()
{
    static WindowRegistry s_kRegistry;
    return s_kRegistry;
}

uint32_t ClampedSide(int iSide)
{
    return static_cast<uint32_t>(iSide > 0 ? iSide : 0);
}
}  // namespace

std::unique_ptr<AppWindow> AppWindow::Create(const AppWindowDesc& kDesc)
{
    if (kDesc.uiWidth == 0 || kDesc.uiHeight == 0 || kDesc.uiWidth > kMaxWindowSide || kDesc.uiHeight > kMaxWindowSide)
    {
        SDL_SetError("window size %ux%u out of range", kDesc.uiWidth, kDesc.uiHeight);
        return nullptr;
    }
    SdlRuntime::Use kVideo = SdlRuntime::Start(SdlVideo);
    if (!kVideo.IsStarted())
        return nullptr;
    uint32_t uiFlags = 0;
    if (kDesc.bOpenGL)
        uiFlags |= SDL_WINDOW_OPENGL;
    if (kDesc.bFullscreen)
        uiFlags |= SDL_WINDOW_FULLSCREEN;
    if (kDesc.bResizable)
        uiFlags |= SDL_WINDOW_RESIZABLE;
    uiFlags |= kDesc.bHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* pkWindow = SDL_CreateWindow(kDesc.kTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            static_cast<int>(kDesc.uiWidth), static_cast<int>(kDesc.uiHeight), uiFlags);
    if (pkWindow == nullptr)
        return nullptr;
    std::unique_ptr<AppWindow> spWindow(new AppWindow(std::move(kVideo), pkWindow, kDesc.bOpenGL));
    spWindow->m_kTitle = kDesc.kTitle;
    WindowRegistry& kRegistry = Registry();
    std::lock_guard<std::mutex> kGuard(kRegistry.kLock);
    kRegistry.kWindows.push_back(spWindow.get());
    return spWindow;
}

AppWindow::AppWindow(SdlRuntime::Use&& kVideo, SDL_Window* pkWindow, bool bOpenGL)
    : m_kVideo(std::move(kVideo)), m_pkWindow(pkWindow), m_bOpenGL(bOpenGL)
{
}

AppWindow::~AppWindow()
{
    {
        WindowRegistry& kRegistry = Registry();
        std::lock_guard<std::mutex> kGuard(kRegistry.kLock);
        kRegistry.kWindows.erase(std::remove(kRegistry.kWindows.begin(), kRegistry.kWindows.end(), this),
                                 kRegistry.kWindows.end());
    }
    SDL_DestroyWindow(m_pkWindow);
    // m_kVideo leaves after the window is gone.
}

AppWindow* AppWindow::FromHandle(void* pvHandle)
{
    if (pvHandle == nullptr)
        return nullptr;
    WindowRegistry& kRegistry = Registry();
    std::lock_guard<std::mutex> kGuard(kRegistry.kLock);
    const auto kFound = std::find(kRegistry.kWindows.begin(), kRegistry.kWindows.end(), pvHandle);
    return kFound != kRegistry.kWindows.end() ? *kFound : nullptr;
}

uint32_t AppWindow::GetId() const
{
    return SDL_GetWindowID(m_pkWindow);
}

void AppWindow::GetSize(uint32_t& uiWidth, uint32_t& uiHeight) const
{
    int iWidth = 0;
    int iHeight = 0;
    SDL_GetWindowSize(m_pkWindow, &iWidth, &iHeight);
    uiWidth = ClampedSide(iWidth);
    uiHeight = ClampedSide(iHeight);
}

void AppWindow::GetDrawableSize(uint32_t& uiWidth, uint32_t& uiHeight) const
{
    int iWidth = 0;
    int iHeight = 0;
    if (m_bOpenGL)
        SDL_GL_GetDrawableSize(m_pkWindow, &iWidth, &iHeight);
    else
        SDL_GetWindowSizeInPixels(m_pkWindow, &iWidth, &iHeight);
    uiWidth = ClampedSide(iWidth);
    uiHeight = ClampedSide(iHeight);
}

bool AppWindow::IsFullscreen() const
{
    return (SDL_GetWindowFlags(m_pkWindow) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void AppWindow::UpdateTitle()
{
    std::string kText = m_kTitle;
    if (!m_kStatus.empty())
        kText += (kText.empty() ? "" : " - ") + m_kStatus;
    SDL_SetWindowTitle(m_pkWindow, kText.c_str());
}

void AppWindow::SetTitle(const std::string& kTitle)
{
    m_kTitle = kTitle;
    UpdateTitle();
}

void AppWindow::SetStatusText(const std::string& kText)
{
    if (kText == m_kStatus)
        return;
    m_kStatus = kText;
    UpdateTitle();
}

bool AppWindow::SetSize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > kMaxWindowSide || uiHeight > kMaxWindowSide)
        return false;
    SDL_SetWindowSize(m_pkWindow, static_cast<int>(uiWidth), static_cast<int>(uiHeight));
    return true;
}

void AppWindow::SetBordered(bool bBordered)
{
    SDL_SetWindowBordered(m_pkWindow, bBordered ? SDL_TRUE : SDL_FALSE);
}

bool AppWindow::IsBordered() const
{
    return (SDL_GetWindowFlags(m_pkWindow) & SDL_WINDOW_BORDERLESS) == 0;
}

void AppWindow::Maximize()
{
    SDL_MaximizeWindow(m_pkWindow);
}

void AppWindow::Restore()
{
    SDL_RestoreWindow(m_pkWindow);
}

bool AppWindow::SetIcon(const uint32_t* puiPixels, uint32_t uiWidth, uint32_t uiHeight)
{
    if (puiPixels == nullptr || uiWidth == 0 || uiHeight == 0 || uiWidth > 1024 || uiHeight > 1024)
        return false;
    SDL_Surface* pkSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(puiPixels),
                                                                static_cast<int>(uiWidth), static_cast<int>(uiHeight),
                                                                32, static_cast<int>(uiWidth * 4),
                                                                SDL_PIXELFORMAT_RGBA32);
    if (pkSurface == nullptr)
        return false;
    SDL_SetWindowIcon(m_pkWindow, pkSurface);
    SDL_FreeSurface(pkSurface);
    return true;
}

bool AppWindow::SetGammaRamp(const uint16_t* pusRed, const uint16_t* pusGreen, const uint16_t* pusBlue)
{
    return SDL_SetWindowGammaRamp(m_pkWindow, pusRed, pusGreen, pusBlue) == 0;
}

void AppWindow::GetCursorPosition(int32_t& iX, int32_t& iY) const
{
    int iMouseX = 0;
    int iMouseY = 0;
    if (SDL_GetMouseFocus() == m_pkWindow)
        SDL_GetMouseState(&iMouseX, &iMouseY);
    else
    {
        int iWindowX = 0;
        int iWindowY = 0;
        SDL_GetGlobalMouseState(&iMouseX, &iMouseY);
        SDL_GetWindowPosition(m_pkWindow, &iWindowX, &iWindowY);
        iMouseX -= iWindowX;
        iMouseY -= iWindowY;
    }
    iX = iMouseX;
    iY = iMouseY;
}

void AppWindow::ShowSystemCursor(bool bShow)
{
    SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
}

bool AppWindow::SetFullscreen(bool bFullscreen, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRefreshRate)
{
    if (!bFullscreen)
        return SDL_SetWindowFullscreen(m_pkWindow, 0) == 0;
    SDL_DisplayMode kMode{};
    kMode.w = static_cast<int>(std::min(uiWidth, kMaxWindowSide));
    kMode.h = static_cast<int>(std::min(uiHeight, kMaxWindowSide));
    kMode.refresh_rate = static_cast<int>(std::min<uint32_t>(uiRefreshRate, 1000));
    SDL_DisplayMode kClosest{};
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(m_pkWindow), &kMode, &kClosest) == nullptr)
        return false;
    if (SDL_SetWindowDisplayMode(m_pkWindow, &kClosest) != 0)
        return false;
    return SDL_SetWindowFullscreen(m_pkWindow, SDL_WINDOW_FULLSCREEN) == 0;
}
}  // namespace wnd
