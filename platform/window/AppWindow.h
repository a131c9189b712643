#pragma once
// The program's window: created with a title, a client size and windowed or full-screen, owned by
// one std::unique_ptr, destroyed with it. It keeps SDL's video part running while it lives.
// Devices are given its handle (GetHandle); the graphics device turns the handle back into the
// window (FromHandle) and is the only user of the native SDL window. A window must outlive the
// devices created on it. Events of the window come through the event pump (EventPump.h), with
// the window's id in them. Main thread only, except FromHandle.
#include "platform/window/SdlRuntime.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace wnd
{
struct AppWindowDesc
{
    std::string kTitle;  // UTF-8
    uint32_t uiWidth = 640;   // client area in screen units, 1..kMaxWindowSide
    uint32_t uiHeight = 480;
    bool bFullscreen = false;  // covering its display (see SetFullscreen); the size is the windowed one
    bool bResizable = false;
    bool bHidden = false;
    bool bOpenGL = true;  // carries an OpenGL drawable for the graphics device
};

class AppWindow
{
public:
    static constexpr uint32_t kMaxWindowSide = 16384;

    // The window, or null when the size is out of range, video cannot start or SDL refuses the
    // window (SdlRuntime::GetLastError tells why).
    static std::unique_ptr<AppWindow> Create(const AppWindowDesc& kDesc);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The handle devices are given (the window's HWND).
    void* GetHandle() { return this; }
    // The live window of a handle; null for null, a destroyed window or anything else.
    static AppWindow* FromHandle(void* pvHandle);

    // SDL's id of the window, as carried by its window events.
    uint32_t GetId() const;
    // Client-area size in screen units.
    void GetSize(uint32_t& uiWidth, uint32_t& uiHeight) const;
    // Drawable size in pixels (larger than GetSize on scaled displays).
    void GetDrawableSize(uint32_t& uiWidth, uint32_t& uiHeight) const;
    bool IsFullscreen() const;
    bool HasOpenGL() const { return m_bOpenGL; }

    // Switches to full screen, or back to the windowed place, size and border it had. Full screen
    // is a borderless window covering its display at the display's own mode (no mode switch: the
    // size and rate asked for are not used); whoever draws for it scales the frame to its drawable
    // size and maps the cursor back (the window's size is always the one shown). False when the
    // display's bounds are unknown or SDL refuses.
    bool SetFullscreen(bool bFullscreen, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRefreshRate);

    // Window text: the caption, and a status line shown after it (the window's status bar).
    void SetTitle(const std::string& kTitle);
    const std::string& GetTitle() const { return m_kTitle; }
    void SetStatusText(const std::string& kText);
    const std::string& GetStatusText() const { return m_kStatus; }
    // Client size in windowed mode (1..kMaxWindowSide each); false when out of range. While full
    // screen it is kept for the return to windowed.
    bool SetSize(uint32_t uiWidth, uint32_t uiHeight);
    // Caption and border on or off (the windowed style).
    void SetBordered(bool bBordered);
    bool IsBordered() const;
    void Maximize();  // nothing while full screen
    void Restore();
    // The icon from 32-bit RGBA pixels (uiWidth x uiHeight, rows top down); false when refused.
    bool SetIcon(const uint32_t* puiPixels, uint32_t uiWidth, uint32_t uiHeight);
    // Loads a 256-entry-per-channel gamma ramp into the window's display; false when the display
    // has no gamma control (headless drivers).
    bool SetGammaRamp(const uint16_t* pusRed, const uint16_t* pusGreen, const uint16_t* pusBlue);
    // Cursor position in client coordinates.
    void GetCursorPosition(int32_t& iX, int32_t& iY) const;
    // The system cursor over the window.
    static void ShowSystemCursor(bool bShow);

    // The native window, for the graphics device's OpenGL context only.
    SDL_Window* GetSdlWindow() const { return m_pkWindow; }

private:
    AppWindow(SdlRuntime::Use&& kVideo, SDL_Window* pkWindow, bool bOpenGL);

    SdlRuntime::Use m_kVideo;
    void UpdateTitle();

    SDL_Window* m_pkWindow = nullptr;
    bool m_bOpenGL = false;
    std::string m_kTitle;
    std::string m_kStatus;
    // The windowed place, size and border, kept while full screen.
    int m_iWindowedX = 0;
    int m_iWindowedY = 0;
    int m_iWindowedWidth = 0;
    int m_iWindowedHeight = 0;
    bool m_bWindowedBordered = true;
};
}  // namespace wnd
