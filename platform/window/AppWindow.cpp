/*
 * Wraps an SDL window in an object whose address serves as its handle. Create checks the size,
 * starts SDL's video part, makes the window and enters it in a locked registry; FromHandle
 * searches that registry, and the destructor leaves it before the SDL window goes. Entering full
 * screen stores the windowed place, size and border in members, SetSize changes the stored size
 * meanwhile, and leaving full screen applies them again.
 */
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
    // Held for every access to kWindows, since FromHandle may be called from other threads.
    std::mutex kLock;
    // Plain pointers without ownership; the destructor takes a window out, so the entries do not
    // outlive their objects.
    std::vector<AppWindow*> kWindows;
};

// The local static is built on first use, and the language makes that first use thread-safe.
WindowRegistry& Registry()
{
    static WindowRegistry s_kRegistry;
    return s_kRegistry;
}

// A negative side becomes 0, because a bare cast would turn -1 into 4294967295.
uint32_t ClampedSide(int iSide)
{
    return static_cast<uint32_t>(iSide > 0 ? iSide : 0);
}
}  // namespace

std::unique_ptr<AppWindow> AppWindow::Create(const AppWindowDesc& kDesc)
{
    // The upper limit also guarantees that the later casts to int keep the value.
    if (kDesc.uiWidth == 0 || kDesc.uiHeight == 0 || kDesc.uiWidth > kMaxWindowSide || kDesc.uiHeight > kMaxWindowSide)
    {
        // Stored as SDL's error, so a caller finds the reason in the same place as for a failure
        // inside SDL.
        SDL_SetError("window size %ux%u out of range", kDesc.uiWidth, kDesc.uiHeight);
        return nullptr;
    }
    // Holds the video part from here on. On an early return this local gives it up again; on
    // success it moves into the window object.
    SdlRuntime::Use kVideo = SdlRuntime::Start(SdlVideo);
    if (!kVideo.IsStarted())
        return nullptr;
    uint32_t uiFlags = 0;
    if (kDesc.bOpenGL)
        uiFlags |= SDL_WINDOW_OPENGL;
    if (kDesc.bResizable)
        uiFlags |= SDL_WINDOW_RESIZABLE;
    uiFlags |= kDesc.bHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* pkWindow = SDL_CreateWindow(kDesc.kTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            static_cast<int>(kDesc.uiWidth), static_cast<int>(kDesc.uiHeight), uiFlags);
    if (pkWindow == nullptr)
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it. From here on the object
    // owns the SDL window, and an early return destroys both.
    std::unique_ptr<AppWindow> spWindow(new AppWindow(std::move(kVideo), pkWindow, kDesc.bOpenGL));
    spWindow->m_kTitle = kDesc.kTitle;
    // SDL chose the centred position, so it has to be asked for it.
    SDL_GetWindowPosition(pkWindow, &spWindow->m_iWindowedX, &spWindow->m_iWindowedY);
    spWindow->m_iWindowedWidth = static_cast<int>(kDesc.uiWidth);
    spWindow->m_iWindowedHeight = static_cast<int>(kDesc.uiHeight);
    if (kDesc.bFullscreen && !spWindow->SetFullscreen(true, kDesc.uiWidth, kDesc.uiHeight, 0))
        return nullptr;
    // Entered last, so that FromHandle cannot hand out a window whose creation is unfinished or
    // has failed.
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
        // Out of the registry first, so no lookup can return an object whose SDL window is already
        // destroyed. The inner scope releases the lock before SDL is called. A window that was
        // never entered is simply not found.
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
    // The handle is only compared as an address and never dereferenced, so a stale or foreign
    // pointer can be passed. The lock covers the search alone; the caller must keep the window
    // alive while using the result.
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
    // The OpenGL drawable has its own query in SDL; other windows are asked for their size in
    // pixels.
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

// Joins caption and status: "Marova" and "Ready" give "Marova - Ready". With an empty caption the
// status stands without the dash, and with an empty status the caption stands alone.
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
    // An unchanged text costs no call into SDL, so the status may be set repeatedly.
    if (kText == m_kStatus)
        return;
    m_kStatus = kText;
    UpdateTitle();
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
    // A full-screen window already covers the display; a maximize would shrink it to the work area.
    if (!IsFullscreen())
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
    // The surface borrows the caller's pixels, with rows of uiWidth * 4 bytes and no padding. SDL
    // takes a non-const pointer, hence the cast.
    SDL_Surface* pkSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(puiPixels),
                                                                static_cast<int>(uiWidth), static_cast<int>(uiHeight),
                                                                32, static_cast<int>(uiWidth * 4),
                                                                SDL_PIXELFORMAT_RGBA32);
    if (pkSurface == nullptr)
        return false;
    SDL_SetWindowIcon(m_pkWindow, pkSurface);
    // SDL keeps its own copy of the icon, so the surface can go at once and the caller's pixels
    // are needed only during this call.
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
    // SDL's mouse state is relative to the window with mouse focus, so it can be used directly
    // only when that is this window. Otherwise the desktop position less the window's is taken:
    // cursor (500, 300) and window (100, 50) give (400, 250). The result may be negative or beyond
    // the window's size.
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

bool AppWindow::SetFullscreen(bool bFullscreen, uint32_t, uint32_t, uint32_t)
{
    if (!bFullscreen)
    {
        // Already windowed: nothing is applied, so a window the user has moved or resized stays as
        // it is.
        if (!IsFullscreen())
            return true;
        if (SDL_SetWindowFullscreen(m_pkWindow, 0) != 0)
            return false;
        // The windowed place back, set explicitly: without a window manager nothing else restores it.
        SDL_SetWindowBordered(m_pkWindow, m_bWindowedBordered ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(m_pkWindow, m_iWindowedWidth, m_iWindowedHeight);
        SDL_SetWindowPosition(m_pkWindow, m_iWindowedX, m_iWindowedY);
        return true;
    }
    // The display the window is on now is the one it will cover.
    const int iDisplay = SDL_GetWindowDisplayIndex(m_pkWindow);
    SDL_Rect kBounds{};
    if (iDisplay < 0 || SDL_GetDisplayBounds(iDisplay, &kBounds) != 0 || kBounds.w <= 0 || kBounds.h <= 0)
        return false;
    // Stored only when coming from windowed mode. A second call while full screen would otherwise
    // overwrite the windowed values with the display's bounds and no border.
    if (!IsFullscreen())
    {
        SDL_GetWindowPosition(m_pkWindow, &m_iWindowedX, &m_iWindowedY);
        SDL_GetWindowSize(m_pkWindow, &m_iWindowedWidth, &m_iWindowedHeight);
        // Must be read before the border is switched off below.
        m_bWindowedBordered = IsBordered();
    }
    // The window is made to cover the display first, then marked full screen for the window
    // manager: SDL's full-screen switch alone leaves the X window at its old size when no window
    // manager acts on it, while SDL then reports the display's size (the frame would be drawn for
    // a window larger than the one shown, and the cursor would not match it).
    SDL_SetWindowBordered(m_pkWindow, SDL_FALSE);
    SDL_SetWindowPosition(m_pkWindow, kBounds.x, kBounds.y);
    SDL_SetWindowSize(m_pkWindow, kBounds.w, kBounds.h);
    return SDL_SetWindowFullscreen(m_pkWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool AppWindow::SetSize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > kMaxWindowSide || uiHeight > kMaxWindowSide)
        return false;
    // True here means the size was accepted, not that it is visible yet: 800x600 set now is
    // applied by the next SetFullscreen(false).
    if (IsFullscreen())
    {
        // Kept for the return to windowed; the full-screen window keeps covering the display.
        m_iWindowedWidth = static_cast<int>(uiWidth);
        m_iWindowedHeight = static_cast<int>(uiHeight);
        return true;
    }
    SDL_SetWindowSize(m_pkWindow, static_cast<int>(uiWidth), static_cast<int>(uiHeight));
    return true;
}
}  // namespace wnd
