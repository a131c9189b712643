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
