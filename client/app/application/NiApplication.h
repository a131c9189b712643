#pragma once
// The engine's application base: the main window and its message handling, the frame timer
// (at most one frame per 0.01 s), the frame-rate text in the window's status line, and the
// creation of the camera, renderer, input system and scene. The game's application derives from
// it and replaces the idle step and the message handling (PgApplication.h).
//
// The window is one SDL window: it is both the top-level and the render window, and its status
// bar is the status text shown after the caption. Window messages come from
// wnd::WindowMessageQueue; a message the application does not handle gets the default handling
// (a close request destroys the window, which posts the quit message).
//
// The message loop does not spin: when no message waits and no frame is due yet, it waits for
// the next event or the next frame's time, whichever comes first. One instance per process
// (GetCurrent); main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/input/NiDI8InputSystem.h"
#include "platform/window/WindowMessages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wnd
{
class AppWindow;
}

// The window record of the application (sizes and the status-line panes).
struct AppWindowRecord
{
    std::string kCaption = "Corvexia Application";
    std::unique_ptr<wnd::AppWindow> spWindow;
    int32_t iRenderWidth = 0;
    int32_t iRenderHeight = 0;
    int32_t iClientWidth = 0;
    int32_t iClientHeight = 0;
    int32_t iPaneCount = 0;
    bool bStatusBar = false;
    std::string akPanes[2];
    uint32_t uiWindowedStyle = 0xCA0000;

    void* GetHandle() const;
    // The status-line text of a pane below the pane count, while the status bar exists.
    void SetStatusText(int32_t iPane, const char* pcText);
    void ShowStatusBar();
    void HideStatusBar();
};

class NiApplication
{
public:
    NiApplication(const char* pcCaption, int32_t iWidth, int32_t iHeight, int32_t iMenuId, int32_t iPaneCount,
                  bool bFullScreen);
    virtual ~NiApplication();
    NiApplication(const NiApplication&) = delete;
    NiApplication& operator=(const NiApplication&) = delete;

    static NiApplication* GetCurrent() { return ms_pkApplication; }

    virtual void SetShowFrameRate(bool bShow) {}
    virtual bool Initialize();
    virtual void Terminate();
    virtual void UpdateInputDevices();
    virtual void ProcessInput();
    virtual void OnIdle();
    virtual void UpdateFrame();
    virtual void BeginFrame();
    virtual void RenderFrame();
    virtual void RenderScreenItems() {}
    virtual void EndFrame();
    virtual void PresentFrame();
    virtual bool OnWindowResize(int32_t iWidth, int32_t iHeight, uint32_t uiSizeType, uint32_t uiUnused);
    virtual bool OnWindowDestroy() { return false; }
    virtual bool OnDefaultMessage(const wnd::WindowMessage& kMessage) { return false; }
    virtual bool CreateScene();
    virtual bool CreateCamera();
    virtual bool CreateRenderer();
    virtual bool CreateInputSystem();
    virtual NiDI8InputSystem::DI8CreateParams* GetInputCreateParams();
    virtual bool UpdateFrameTimer();
    virtual void UpdateFrameRateText();
    // One pump step: a waiting message is handled (false for the quit message); otherwise the
    // idle step runs and, when no frame is due yet, the loop waits for an event or the frame's
    // time. True to go on.
    virtual bool Process();

    // Creates the window (hidden when bHidden); false when the window system refuses.
    bool CreateMainWindow(bool bHidden = false);
    // The window procedure: handles one message as the window would.
    void DispatchMessage(const wnd::WindowMessage& kMessage);
    // PostMessage to the application's window; PostQuitMessage.
    void PostWindowMessage(uint32_t uiMessage, uintptr_t uiWParam = 0, intptr_t iLParam = 0);
    void PostQuitMessage();

    AppWindowRecord& GetWindowRecord() { return m_kWindow; }
    wnd::AppWindow* GetAppWindow() const { return m_kWindow.spWindow.get(); }
    wnd::WindowMessageQueue* GetMessageQueue() const { return m_spMessages.get(); }
    NiRenderer* GetRenderer() const;
    NiInputSystem* GetInputSystem() const;
    NiCamera* GetCamera() const;
    NiNode* GetScene() const;

    bool GetFullscreen() const { return m_bFullscreen; }
    void SetFullscreen(bool bFullscreen) { m_bFullscreen = bFullscreen; }
    bool GetUseDeviceDialog() const { return m_bDeviceDialog; }
    void SetUseDeviceDialog(bool bOn) { m_bDeviceDialog = bOn; }
    bool GetRefRast() const { return m_bRefRast; }
    bool GetSWVertex() const { return m_bSWVertex; }
    bool GetNVPerfHUD() const { return m_bNVPerfHUD; }
    void SetRendererOptions(bool bRefRast, bool bSWVertex, bool bNVPerfHUD);

    float GetCurrentTime() const { return m_fCurrentTime; }
    float GetAccumulatedTime() const { return m_fAccumTime; }
    float GetFrameDelta() const { return m_fFrameDelta; }
    int32_t GetFrameCount() const { return m_iFrameCount; }
    void IncrementFrameCount() { ++m_iFrameCount; }
    float GetMinFramePeriod() const { return m_fMinFramePeriod; }
    // Draws at most the given frames per second (1..100; the default and the highest is 100, a
    // value outside 1..100 changes nothing): a machine whose processors are shared may ask for
    // fewer frames.
    void SetMaxFrameRate(int32_t iFramesPerSecond);
    float GetFrameRate() const { return m_fFrameRate; }
    // The frame timer's clock (seconds); tests replace it.
    using Clock = double (*)();
    static void SetClock(Clock pfnClock);

    // The multisample count the display-mode lookup chose (0: none); read by CreateRenderer.
    static uint32_t ms_uiMultisample;

protected:
    // Seconds until the next frame is due (0 when due now).
    float GetTimeToNextFrame() const;

    AppWindowRecord m_kWindow;
    int32_t m_iMenuId = 0;
    bool m_bFullscreen = false;
    bool m_bDeviceDialog = true;
    int32_t m_iFrameRatePeriod = 30;
    int32_t m_iFrameRateCountdown = 1;
    float m_fCurrentTime = 0.0f;
    float m_fLastTime = -1.0f;
    float m_fAccumTime = 0.0f;
    float m_fFrameDelta = 0.0f;
    int32_t m_iFrameCount = 0;
    float m_fFrameRate = 0.0f;
    float m_fLastTextTime = 0.0f;
    int32_t m_iLastTextFrameCount = 0;
    float m_fMinFramePeriod = 0.01f;
    float m_fLastFrame = 0.0f;
    bool m_bRefRast = false;
    bool m_bSWVertex = false;
    bool m_bNVPerfHUD = false;

    NiRefPtr<NiNode> m_spScene;
    NiRefPtr<NiCamera> m_spCamera;
    NiRefPtr<NiRenderer> m_spRenderer;
    NiRefPtr<NiInputSystem> m_spInputSystem;
    std::unique_ptr<wnd::WindowMessageQueue> m_spMessages;

private:
    static NiApplication* ms_pkApplication;
};

// Whether an application exists (the shader system asks).
bool IsApplicationPresent();
