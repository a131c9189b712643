// The game's frame and the window messages it handles.
#include "client/app/net/NetworkManager.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/sound/SoundManager.h"
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/math/NiColor.h"
#include "engine/input/NiInputMouse.h"
#include "engine/input/NiInputSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/OsServices.h"
#include "platform/window/AppWindow.h"
#include "platform/window/TextInput.h"

namespace
{
// GetFrameTime gives out a const view, so the cast lets OnIdle write the time into that same
// shared record rather than into a copy.
FrameTime& MutableFrameTime()
{
    return const_cast<FrameTime&>(GetFrameTime());
}

}  // namespace

// Runs one frame in a fixed order: display mode, clock, input, world update, drawing, then the
// quit check. Input comes before the framework's update and drawing, so a frame shows the pointer
// position read in that same frame.
void PgApplication::OnIdle()
{
    AppGlobals& kGlobals = GetAppGlobals();
    if (kGlobals.bDisplayModeRequest)
    {
        kGlobals.bDisplayModeRequest = false;
        ApplyDisplayMode();
    }
    // A pass the timer turns down ends here with the clock untouched, so the next accepted frame's
    // fDelta covers the whole time since the last accepted one.
    if (!UpdateFrameTimer())
        return;

    FrameTime& kTime = MutableFrameTime();
    // The old time must be saved before fTime is overwritten. With fTime at 12.50 and the clock
    // now at 12.52, fPrevious becomes 12.50 and fDelta 0.02.
    kTime.fPrevious = kTime.fTime;
    kTime.fTime = GetCurrentTime();
    kTime.fDelta = kTime.fTime - kTime.fPrevious;

    // The devices are read first because ProcessInput asks the mouse how much movement this very
    // update held back.
    UpdateInputDevices();
    ProcessInput();
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();
    rkInterface.UpdateCursor(kTime.fTime);
    NetworkManager::Instance().SetTime(kTime.fTime);
    PgFrameWorkManager::Instance().Update(kTime.fTime);
    GetAppCharacterOwner().QuestFrame();

    if (auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(m_spRenderer.get()))
    {
        // A changed count means the device was reset since the last frame. The cursor's device
        // objects and the model cache are dealt with before drawing starts, and storing the count
        // makes each change handled once.
        if (pkRenderer->GetResetCount() != m_uiRendererResetCount)
        {
            rkInterface.RebuildCursorDeviceObjects();
            GetAppCharacterOwner().ReleaseModelCache();
            m_uiRendererResetCount = pkRenderer->GetResetCount();
        }
    }
    if (NiRenderer* pkRenderer = m_spRenderer.get())
    {
        pkRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        pkRenderer->BeginFrame();
        if (pkRenderer->GetFrameState() == 1 && !pkRenderer->IsRenderTargetGroupActive())
            pkRenderer->BeginUsingDefaultRenderTargetGroup(7);
        PgFrameWorkManager::Instance().Draw();
        // The cursor is drawn after the framework, so it lies on top of the scene and the windows.
        rkInterface.DrawCursor();
        pkRenderer->EndUsingRenderTargetGroup();
        pkRenderer->EndFrame();
        if (pkRenderer->DisplayFrame())
        {
            ++m_uiPresentedFrames;
            // Frames that DisplayFrame reports as failed are not counted, so these two lines show
            // that pictures really reached the display.
            if (m_uiPresentedFrames == 1 || m_uiPresentedFrames == 60)
            {
                char acLine[64];
                std::snprintf(acLine, sizeof(acLine), "Frame %u presented\n", m_uiPresentedFrames);
                os::OutputDebugStringA(acLine);
            }
        }
    }
    if (!m_bFullscreen && m_kWindow.bStatusBar)
        UpdateFrameRateText();
    IncrementFrameCount();

    if (PgFrameWorkManager::Instance().IsQuitRequested())
        PostWindowMessage(wnd::WM_DESTROY);
}

// Polls the pointer in window coordinates, corrects it for held back movement, scales it to the
// frame and hands it to the interface.
void PgApplication::ProcessInput()
{
    if (GetAppWindow() == nullptr)
        return;
    int32_t iX = 0;
    int32_t iY = 0;
    GetAppWindow()->GetCursorPosition(iX, iY);
    // The pointer where the mouse's update of this frame stopped reading: a click's release left
    // for the next frame is seen where it happened, not where the pointer went after it.
    if (m_spInputSystem != nullptr)
        if (const NiInputMouse* pkMouse = m_spInputSystem->GetMouse())
        {
            // This is subtracted before scaling, while the position is still in window
            // coordinates. A pointer at 400 with 10 held back counts as 390.
            iX -= pkMouse->GetHeldBackMovement(NiInputMouse::kAxisX);
            iY -= pkMouse->GetHeldBackMovement(NiInputMouse::kAxisY);
        }
    MapCursorToFrame(iX, iY);
    GetAppInterfaceOwner().SetCursorPosition(iX, iY);
}

// Scales a window position to back buffer pixels in place. In a window 1920 wide with a frame 1280
// wide, x = 960 becomes 640. Without a window or with an empty size, the values stay as they came.
void PgApplication::MapCursorToFrame(int32_t& iX, int32_t& iY) const
{
    wnd::AppWindow* pkWindow = GetAppWindow();
    if (pkWindow == nullptr)
        return;
    uint32_t uiWindowWidth = 0;
    uint32_t uiWindowHeight = 0;
    pkWindow->GetSize(uiWindowWidth, uiWindowHeight);
    // The frame is the renderer's back buffer (the render size before there is one).
    int64_t iFrameWidth = m_kWindow.iRenderWidth;
    int64_t iFrameHeight = m_kWindow.iRenderHeight;
    if (m_spRenderer != nullptr)
        if (const Ni2DBuffer* pkBuffer = m_spRenderer->GetDefaultBackBuffer())
        {
            iFrameWidth = pkBuffer->GetWidth();
            iFrameHeight = pkBuffer->GetHeight();
        }
    // A window or frame without area, such as a window of size 0, would otherwise cause a division
    // by zero or a meaningless position.
    if (uiWindowWidth == 0 || uiWindowHeight == 0 || iFrameWidth <= 0 || iFrameHeight <= 0)
        return;
    // The product is formed in 64 bits so a large coordinate cannot overflow it. Division drops
    // the fraction towards zero.
    iX = static_cast<int32_t>(static_cast<int64_t>(iX) * iFrameWidth / static_cast<int64_t>(uiWindowWidth));
    iY = static_cast<int32_t>(static_cast<int64_t>(iY) * iFrameHeight / static_cast<int64_t>(uiWindowHeight));
}

// Answers true only when it has cancelled a composition; other messages, and those belonging to a
// focused edit field, get false and are left to the caller.
bool PgApplication::CancelImeComposition(const wnd::WindowMessage& kMessage)
{
    constexpr uint32_t kImeNotify = 642;
    const bool bNotifyCancel = kMessage.uiMessage == kImeNotify && (kMessage.uiWParam == 6 || kMessage.uiWParam == 8);
    if (kMessage.uiMessage != wnd::WM_IME_STARTCOMPOSITION && !bNotifyCancel)
        return false;
    // A composition for the edit field that holds the text focus is that field's.
    if (wnd::TextInputFocus::Get().GetField() != nullptr)
        return false;
    m_kImeContext.CancelComposition();
    return true;
}

// True means the message is dealt with; false leaves it to the caller, even where something was
// done with it here.
bool PgApplication::OnDefaultMessage(const wnd::WindowMessage& kMessage)
{
    // The system cursor is shown only while there is no interface owner, since the owner draws its
    // own.
    auto SetCursor = []() {
        wnd::AppWindow::ShowSystemCursor(!HasAppInterfaceOwner());
        GetAppInterfaceOwner().ShowCursor();
        return true;
    };
    switch (kMessage.uiMessage)
    {
    case wnd::WM_ACTIVATE:
    {
        // Windows puts the activation state in the low word and the minimised flag in the high
        // word, so 0x10001 still reads as state 1.
        const uint32_t uiState = static_cast<uint32_t>(kMessage.uiWParam & 0xFFFF);
        if (uiState == wnd::WA_INACTIVE)
        {
            if (m_spInputSystem != nullptr)
                m_spInputSystem->UpdateAllDevices();
            // Repeated messages for the same state change nothing: the sound is muted once on
            // leaving and unmuted once on return.
            if (m_bActivated)
            {
                m_bActivated = false;
                SoundManager::GetInstance().SetMuted(true);
            }
        }
        else if (uiState == 1 || uiState == 2)
        {
            if (m_spInputSystem != nullptr)
            {
                m_spInputSystem->UpdateAllDevices();
                if (NiInputMouse* pkMouse = m_spInputSystem->GetMouse())
                {
                    // The update just before may have picked up a press, such as the click that
                    // activated the window; clearing both buttons keeps it from the game.
                    pkMouse->ClearButton(0);
                    pkMouse->ClearButton(1);
                }
            }
            GetAppInterfaceOwner().RestoreEditCaret();
            if (!m_bActivated)
            {
                m_bActivated = true;
                SoundManager::GetInstance().SetMuted(false);
                SoundManager::GetInstance().RefreshEnvironmentVolumes();
            }
        }
        return SetCursor();
    }
    case wnd::WM_SETCURSOR:
        return SetCursor();
    case wnd::WM_KEYUP:
        // Windows reports the Print Screen key by its release, so the key down case would miss it.
        if (kMessage.uiWParam == wnd::VK_SNAPSHOT)
        {
            GetAppCharacterOwner().TakeScreenshot();
            return true;
        }
        return false;
    case wnd::WM_KEYDOWN:
        NotifyStandbyKey(static_cast<uint32_t>(kMessage.uiWParam));
        return false;
    case wnd::WM_SYSKEYDOWN:
        if (kMessage.uiWParam == wnd::VK_F10 || kMessage.uiWParam == wnd::VK_MENU)
            return true;
        return false;
    // Of these messages, CancelImeComposition acts on the start of a composition and on 642 with
    // two of its values; the rest come back false.
    case 269:
    case 270:
    case 271:
    case 641:
    case 642:
    case 643:
    case 644:
    case 645:
    case 646:
    case 648:
    case 656:
    case 657:
        return CancelImeComposition(kMessage);
    case wnd::WM_MOUSEMOVE:
        if (m_bFullscreen)
        {
            // The 16-bit cast keeps the sign, so a low word of 0xFFF6 is -10 and not 65526.
            int32_t iX = static_cast<int16_t>(kMessage.iLParam & 0xFFFF);
            int32_t iY = static_cast<int16_t>((kMessage.iLParam >> 16) & 0xFFFF);
            MapCursorToFrame(iX, iY);
            GetAppInterfaceOwner().SetCursorPosition(iX, iY);
        }
        return false;
    default:
        return false;
    }
}
