/*
 * Pumps the main window's messages, times the frames and builds the camera, renderer, input system
 * and scene. Each Process call handles one queued message or, when none waits, runs OnIdle, which
 * asks the frame timer whether a frame is due and then updates, draws and presents it.
 * CreateMainWindow has to come before Initialize, because the renderer and the input system take
 * the window's handle. UpdateFrameTimer and GetTimeToNextFrame share the timer members, so a
 * change to one method's arithmetic must be matched in the other.
 */
#include "client/app/application/NiApplication.h"

#include "client/app/application/DeviceDialog.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/core/scene/culling/NiCameraPort.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/input/NiInputMouse.h"
#include "engine/render/renderer/Direct3DAdapterDesc.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/OsServices.h"
#include "platform/window/AppWindow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Each construction overwrites this pointer; the destructor clears it only while it still names
// the instance being destroyed.
NiApplication* NiApplication::ms_pkApplication = nullptr;
uint32_t NiApplication::ms_uiMultisample = 0;

namespace
{
bool s_bApplicationPresent = false;
constexpr uint32_t kFullScreenStartWidth = 640;
constexpr uint32_t kFullScreenStartHeight = 480;

// The engine's clock, seconds since its first call: the clock the sound fades start on, and
// small enough that a float frame time keeps its precision.
double SystemClock()
{
    return GetElapsedSeconds();
}

// Both timer methods read the clock through this pointer, so a replacement takes effect at their
// next call.
NiApplication::Clock s_pfnClock = &SystemClock;

void ReportError(const char* pcText, const char* pcCaption)
{
    os::MessageBoxA(nullptr, pcText, pcCaption, os::kMbIconError);
}
}  // namespace

bool IsApplicationPresent()
{
    return s_bApplicationPresent;
}

void NiApplication::SetClock(Clock pfnClock)
{
    s_pfnClock = pfnClock != nullptr ? pfnClock : &SystemClock;
}

// ---- Window record ---------------------------------------------------------------------------

void* AppWindowRecord::GetHandle() const
{
    return spWindow != nullptr ? spWindow->GetHandle() : nullptr;
}

void AppWindowRecord::SetStatusText(int32_t iPane, const char* pcText)
{
    // The pane must lie below the record's pane count and also below 2, the size of akPanes,
    // whatever count the constructor was given.
    if (!bStatusBar || iPane < 0 || iPane >= iPaneCount || iPane >= 2)
        return;
    akPanes[iPane] = pcText != nullptr ? pcText : "";
    // Whichever pane changed, the window shows pane 0; the text of pane 1 is only stored.
    if (spWindow != nullptr)
        spWindow->SetStatusText(akPanes[0]);
}

void AppWindowRecord::ShowStatusBar()
{
    // CreateMainWindow sets the pane count to 0 in full screen, so this does nothing there.
    if (bStatusBar || iPaneCount == 0)
        return;
    bStatusBar = true;
    if (spWindow != nullptr)
        spWindow->SetStatusText(akPanes[0]);
}

void AppWindowRecord::HideStatusBar()
{
    if (!bStatusBar)
        return;
    // The pane texts stay in the record, which lets ShowStatusBar bring pane 0 back unchanged.
    bStatusBar = false;
    if (spWindow != nullptr)
        spWindow->SetStatusText("");
}

// ---- Application -----------------------------------------------------------------------------

NiApplication::NiApplication(const char* pcCaption, int32_t iWidth, int32_t iHeight, int32_t iMenuId,
                             int32_t iPaneCount, bool bFullScreen)
    : m_iMenuId(iMenuId), m_bFullscreen(bFullScreen)
{
    // A null or empty caption keeps the record's default one.
    if (pcCaption != nullptr && pcCaption[0] != '\0')
        m_kWindow.kCaption = pcCaption;
    m_kWindow.iRenderWidth = iWidth;
    m_kWindow.iRenderHeight = iHeight;
    m_kWindow.iPaneCount = iPaneCount;
    NiRefPtr<ImageConverterBase> spConverter = new ImageConverter;
    ImageConverterBase::SetCurrent(spConverter.get());
    ms_pkApplication = this;
    s_bApplicationPresent = true;
}

NiApplication::~NiApplication()
{
    // A plain ImageConverterBase takes the place of the ImageConverter that the constructor made
    // current.
    NiRefPtr<ImageConverterBase> spBase = new ImageConverterBase;
    ImageConverterBase::SetCurrent(spBase.get());
    // The queue was made with a raw pointer to the window, so it goes before the window does.
    m_spMessages.reset();
    m_kWindow.spWindow.reset();
    if (ms_pkApplication == this)
        ms_pkApplication = nullptr;
    // After Terminate these are null already; the assignments matter for an application destroyed
    // without it.
    m_spInputSystem = nullptr;
    m_spRenderer = nullptr;
    m_spCamera = nullptr;
    m_spScene = nullptr;
}

NiRenderer* NiApplication::GetRenderer() const
{
    return m_spRenderer.get();
}

NiInputSystem* NiApplication::GetInputSystem() const
{
    return m_spInputSystem.get();
}

NiCamera* NiApplication::GetCamera() const
{
    return m_spCamera.get();
}

NiNode* NiApplication::GetScene() const
{
    return m_spScene.get();
}

void NiApplication::SetRendererOptions(bool bRefRast, bool bSWVertex, bool bNVPerfHUD)
{
    // CreateRenderer reads these, so they have to be set before Initialize; the NVPerfHUD switch
    // also changes how UpdateFrameTimer treats a standing clock.
    m_bRefRast = bRefRast;
    m_bSWVertex = bSWVertex;
    m_bNVPerfHUD = bNVPerfHUD;
}

bool NiApplication::CreateMainWindow(bool bHidden)
{
    wnd::AppWindowDesc kDesc;
    kDesc.kTitle = m_kWindow.kCaption;
    // A width or height of zero or less falls back to 640 or 480, which also keeps a negative
    // value from turning into a huge unsigned one.
    kDesc.uiWidth = static_cast<uint32_t>(m_kWindow.iRenderWidth > 0 ? m_kWindow.iRenderWidth : 640);
    kDesc.uiHeight = static_cast<uint32_t>(m_kWindow.iRenderHeight > 0 ? m_kWindow.iRenderHeight : 480);
    kDesc.bFullscreen = m_bFullscreen;
    kDesc.bHidden = bHidden;
    m_kWindow.spWindow = wnd::AppWindow::Create(kDesc);
    if (m_kWindow.spWindow == nullptr)
        return false;
    // Panes exist only in a window: full screen drops the count to 0, and any other count than 0
    // turns the status bar on.
    if (m_kWindow.iPaneCount != 0)
    {
        if (m_bFullscreen)
            m_kWindow.iPaneCount = 0;
        else
            m_kWindow.bStatusBar = true;
    }
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    // The window may come out in another size than requested. Its real size becomes both client
    // and render size, and a windowed back buffer is later made from the latter.
    m_kWindow.spWindow->GetSize(uiWidth, uiHeight);
    m_kWindow.iClientWidth = static_cast<int32_t>(uiWidth);
    m_kWindow.iClientHeight = static_cast<int32_t>(uiHeight);
    m_kWindow.iRenderWidth = static_cast<int32_t>(uiWidth);
    m_kWindow.iRenderHeight = static_cast<int32_t>(uiHeight);
    m_spMessages = std::make_unique<wnd::WindowMessageQueue>(m_kWindow.spWindow.get());
    return true;
}

void NiApplication::PostWindowMessage(uint32_t uiMessage, uintptr_t uiWParam, intptr_t iLParam)
{
    // Without a queue, that is before CreateMainWindow succeeded, the message is dropped.
    if (m_spMessages == nullptr)
        return;
    wnd::WindowMessage kMessage;
    kMessage.pvWindow = m_kWindow.GetHandle();
    kMessage.uiMessage = uiMessage;
    kMessage.uiWParam = uiWParam;
    kMessage.iLParam = iLParam;
    m_spMessages->Post(kMessage);
}

void NiApplication::PostQuitMessage()
{
    PostWindowMessage(wnd::WM_QUIT);
}

// Offers the message to the virtual handlers first; one that returns true ends the handling. Only
// what they leave reaches the default step at the end.
void NiApplication::DispatchMessage(const wnd::WindowMessage& kMessage)
{
    switch (kMessage.uiMessage)
    {
    case wnd::WM_DESTROY:
        OnWindowDestroy();
        // Quitting goes through the queue, so the loop ends in a later Process call and not inside
        // this one.
        PostQuitMessage();
        return;
    case wnd::WM_SIZE:
        // The size arrives packed, width in the low 16 bits and height in the next 16: 0x03000400
        // gives 0x0400 = 1024 by 0x0300 = 768.
        if (OnWindowResize(static_cast<int32_t>(kMessage.iLParam & 0xFFFF),
                           static_cast<int32_t>((kMessage.iLParam >> 16) & 0xFFFF),
                           static_cast<uint32_t>(kMessage.uiWParam), 0))
            return;
        break;
    default:
        // WM_CLOSE passes through here too, so an override that returns true keeps the window
        // open.
        if (OnDefaultMessage(kMessage))
            return;
        break;
    }
    // The default handling: a close request destroys the window.
    if (kMessage.uiMessage == wnd::WM_CLOSE)
        DispatchMessage(wnd::WindowMessage{kMessage.pvWindow, wnd::WM_DESTROY, 0, 0, {}});
}

bool NiApplication::Process()
{
    wnd::WindowMessage kMessage;
    if (m_spMessages != nullptr && m_spMessages->Peek(kMessage))
    {
        // The quit message is taken out here and never reaches DispatchMessage.
        if (kMessage.uiMessage == wnd::WM_QUIT)
            return false;
        DispatchMessage(kMessage);
        return true;
    }
    OnIdle();
    // Nothing to do until the next event or the next frame: wait instead of spinning.
    const float fWait = GetTimeToNextFrame();
    if (fWait > 0.0f && m_spMessages != nullptr)
    {
        // Rounding up avoids waking just before the frame is due: 0.0042 s becomes 5 ms, where 4
        // ms would cost another idle pass.
        uint32_t uiMilliseconds = static_cast<uint32_t>(std::ceil(fWait * 1000.0f));
        // At one frame per second nearly a whole second can remain; the cap splits that into waits
        // of at most 100 ms.
        if (uiMilliseconds > 100)
            uiMilliseconds = 100;
        m_spMessages->Wait(uiMilliseconds);
    }
    return true;
}

void NiApplication::SetMaxFrameRate(int32_t iFramesPerSecond)
{
    if (iFramesPerSecond < 1 || iFramesPerSecond > 100)
        return;
    // 50 frames per second give a period of 0.02 s. The range check above also rules out a
    // division by zero.
    m_fMinFramePeriod = 1.0f / static_cast<float>(iFramesPerSecond);
}

float NiApplication::GetTimeToNextFrame() const
{
    // The last time starts at -1, so a timer that has not run yet counts as due now.
    if (m_fLastTime < 0.0f)
        return 0.0f;
    const float fNow = static_cast<float>(s_pfnClock());
    float fElapsed = fNow - m_fLastTime;
    if (fElapsed < 0.0f)
        fElapsed = 0.0f;
    // Computes what UpdateFrameTimer would see now, without changing any timer member. With the
    // last frame at 2.000, a period of 0.010, 2.002 accumulated and 0.003 elapsed since, 2.010 -
    // 2.005 leaves 0.005 s.
    const float fRemaining = m_fLastFrame + m_fMinFramePeriod - (m_fAccumTime + fElapsed);
    return fRemaining > 0.0f ? fRemaining : 0.0f;
}

bool NiApplication::UpdateFrameTimer()
{
    const float fNow = static_cast<float>(s_pfnClock());
    // Exactly -1 marks the first call. It measures zero elapsed time, so without NVPerfHUD the
    // first frame comes one period later.
    if (m_fLastTime == -1.0f)
    {
        m_fLastTime = fNow;
        m_fAccumTime = 0.0f;
        m_iFrameCount = 0;
    }
    m_fCurrentTime = fNow;
    float fElapsed = fNow - m_fLastTime;
    // NVPerfHUD can freeze the clock. Frames then still have to be drawn, and the frame delta
    // keeps its previous value.
    if (m_bNVPerfHUD && fElapsed == 0.0f)
        return true;
    // A clock that stepped back adds nothing, so accumulated time never runs backwards.
    if (fElapsed < 0.0f)
        fElapsed = 0.0f;
    m_fAccumTime += fElapsed;
    m_fLastTime = fNow;
    // A late frame is not made up for. With the last frame at 1.000, a period of 0.010 and 1.025
    // accumulated, one frame runs with a delta of 0.025 and the next is due at 1.035.
    if (m_fAccumTime >= m_fLastFrame + m_fMinFramePeriod)
    {
        m_fFrameDelta = m_fAccumTime - m_fLastFrame;
        m_fLastFrame = m_fAccumTime;
        return true;
    }
    return false;
}

void NiApplication::UpdateFrameRateText()
{
    // The countdown starts at 1, so the first call writes a text; after that one is written every
    // m_iFrameRatePeriod calls.
    if (--m_iFrameRateCountdown != 0)
        return;
    // Averages over the time since the last text: 30 frames in 0.5 s give 60.0. If time has not
    // advanced since then, the old rate stands and nothing is divided by zero.
    if (m_fAccumTime > 0.0f && m_fAccumTime > m_fLastTextTime)
        m_fFrameRate = static_cast<float>(m_iFrameCount - m_iLastTextFrameCount) / (m_fAccumTime - m_fLastTextTime);
    else if (m_fAccumTime <= 0.0f)
        m_fFrameRate = 0.0f;
    char acText[64];
    std::snprintf(acText, sizeof(acText), "fps: %.1f", static_cast<double>(m_fFrameRate));
    m_kWindow.SetStatusText(0, acText);
    m_iFrameRateCountdown = m_iFrameRatePeriod;
    m_fLastTextTime = m_fAccumTime;
    m_iLastTextFrameCount = m_iFrameCount;
}

bool NiApplication::OnWindowResize(int32_t iWidth, int32_t iHeight, uint32_t uiSizeType, uint32_t uiUnused)
{
    // Only the client size follows the window: the frame keeps the render size its back buffer
    // was made with (the device scales it to the window when it shows it, and the cursor is mapped
    // back), so the render size, the back buffer and the interface's layout never part.
    (void)uiSizeType;
    m_kWindow.iClientWidth = iWidth;
    m_kWindow.iClientHeight = iHeight;
    return true;
}

bool NiApplication::Initialize()
{
    // The order counts: the input system's parameters take the renderer. The first failure skips
    // the remaining steps, and what was made before it stays until Terminate or the destructor.
    if (!CreateCamera() || !CreateRenderer() || !CreateInputSystem() || !CreateScene())
        return false;
    // One pass at time 0 brings transforms, properties and effects of the new tree up to date
    // before anything is drawn.
    m_spScene->Update(0.0f);
    m_spScene->UpdateProperties();
    m_spScene->UpdateEffects();
    m_spCamera->Update(0.0f);
    return true;
}

void NiApplication::Terminate()
{
    // The input system was created with a reference to the renderer and goes first; the renderer
    // goes last, after the scene and camera drawn with it.
    m_spInputSystem = nullptr;
    m_spScene = nullptr;
    m_spCamera = nullptr;
    m_spRenderer = nullptr;
}

bool NiApplication::CreateCamera()
{
    m_spCamera = new NiCamera;
    // Pi / 18 is 10 degrees, so the view is 20 degrees high. At distance 1 the top lies at about
    // 0.176 and, at 4:3, the right edge at about 0.235.
    const float fTop = std::tan(3.14159265f / 18.0f);
    const float fRight = fTop * 4.0f / 3.0f;
    m_spCamera->SetFrustum(NiViewFrustum(-fRight, fRight, fTop, -fTop, 1.0f, 1000.0f, false));
    m_spCamera->SetViewPort(NiCameraPort(0.0f, 1.0f, 1.0f, 0.0f));
    return true;
}

bool NiApplication::CreateScene()
{
    m_spScene = new NiNode;
    return true;
}

// The caller owns the result and deletes it, so an override must allocate it with new as well.
NiDI8InputSystem::DI8CreateParams* NiApplication::GetInputCreateParams()
{
    auto* pkParams = new NiDI8InputSystem::DI8CreateParams;
    pkParams->m_uiKeyboardFlags = 0x90000000u;
    pkParams->m_uiMouseFlags = 0x90000000u;
    pkParams->m_uiGamePadFlags = 2;
    pkParams->m_iAxisMin = -100;
    pkParams->m_iAxisMax = 100;
    pkParams->m_kRenderer.Assign(m_spRenderer.get());
    pkParams->m_pvInstance = this;
    pkParams->m_pvWindow = m_kWindow.GetHandle();
    return pkParams;
}

bool NiApplication::CreateInputSystem()
{
    NiDI8InputSystem::DI8CreateParams* pkParams = GetInputCreateParams();
    m_spInputSystem = NiInputSystemCreate(pkParams);
    delete pkParams;
    if (m_spInputSystem == nullptr)
    {
        ReportError("CreateInputSystem: Creation failed.", "NiApplication Error");
        return false;
    }
    const uint32_t uiEnumeration = m_spInputSystem->ConfirmEnumeration();
    // These two results end the start-up without a message box, unlike the failures around them.
    if (uiEnumeration == 0x80000030u || uiEnumeration == 0x80000032u)
        return false;
    if (m_spInputSystem->OpenMouse() == nullptr || m_spInputSystem->OpenKeyboard() == nullptr)
    {
        ReportError("CreateInputSystem: Mouse or keyboard failed to open.", "NiApplication Error");
        return false;
    }
    // The result is not checked: mouse and keyboard are required, a game pad is not.
    m_spInputSystem->GetGamePad(0, 0);
    return true;
}

bool NiApplication::CreateRenderer()
{
    const Direct3DSystemDesc* pkSystem = NiDX9Renderer::GetDirect3DSystemInfo();
    if (pkSystem == nullptr)
        return false;
    void* pvWindow = m_kWindow.GetHandle();
    NiRefPtr<NiDX9Renderer> spRenderer;
    if (m_bDeviceDialog)
    {
        // Asks again after each failed creation, until a renderer exists or the dialog answers
        // false; in the latter case the null check further down fails the start-up.
        while (spRenderer == nullptr)
        {
            DeviceDialogChoice kChoice;
            if (!RunDeviceDialog(*pkSystem, m_bRefRast, m_bSWVertex, kChoice))
                break;
            m_bNVPerfHUD = kChoice.bNVPerfHUD;
            // Only a full-screen choice brings its own size; a windowed renderer keeps the
            // window's render size.
            const uint32_t uiWidth = kChoice.bFullscreen ? kChoice.uiWidth : static_cast<uint32_t>(m_kWindow.iRenderWidth);
            const uint32_t uiHeight =
                kChoice.bFullscreen ? kChoice.uiHeight : static_cast<uint32_t>(m_kWindow.iRenderHeight);
            spRenderer = NiDX9Renderer::Create(uiWidth, uiHeight, kChoice.uiFlags, pvWindow, pvWindow,
                                               kChoice.uiAdapter, kChoice.uiDeviceKind, 0, 0,
                                               NiDX9Renderer::PRESENT_INTERVAL_ONE, NiDX9Renderer::SWAPEFFECT_DEFAULT,
                                               kChoice.uiMultisample);
            // The failed attempt may have left the window in full screen, so it returns to a
            // window before the dialog comes up again.
            if (spRenderer == nullptr && m_kWindow.spWindow != nullptr)
                m_kWindow.spWindow->SetFullscreen(false, 0, 0, 0);
        }
    }
    else
    {
        uint32_t uiAdapter = 0;
        uint32_t uiKind = NiDX9Renderer::HAL_PURE_HWVP;
        if (m_bNVPerfHUD)
        {
            // Takes the first adapter whose description contains "NVPerfHUD", with a reference
            // device kind as that tool expects. When none matches, adapter 0 with the hardware
            // kind stays. The reference and software-vertex switches count only inside this
            // search.
            for (uint32_t i = 0; i < pkSystem->GetAdapterCount(); ++i)
            {
                const Direct3DAdapterDesc* pkAdapter = pkSystem->GetAdapter(i);
                if (pkAdapter != nullptr && std::strstr(pkAdapter->GetIdentifier().Description, "NVPerfHUD") != nullptr)
                {
                    uiAdapter = i;
                    uiKind = m_bRefRast ? NiDX9Renderer::REF_SWVP
                                        : (m_bSWVertex ? NiDX9Renderer::REF_MIXEDVP : NiDX9Renderer::REF_HWVP);
                    break;
                }
            }
        }
        if (m_bFullscreen)
        {
            // Full screen without the device dialog starts at 640 x 480; the frame is that size.
            m_kWindow.iRenderWidth = kFullScreenStartWidth;
            m_kWindow.iRenderHeight = kFullScreenStartHeight;
            spRenderer = NiDX9Renderer::Create(kFullScreenStartWidth, kFullScreenStartHeight, NiDX9Renderer::FULLSCREEN,
                                               pvWindow, pvWindow, uiAdapter, uiKind, 0, 0,
                                               NiDX9Renderer::PRESENT_INTERVAL_ONE, NiDX9Renderer::SWAPEFFECT_DEFAULT,
                                               ms_uiMultisample);
        }
        else
            spRenderer = NiDX9Renderer::Create(static_cast<uint32_t>(m_kWindow.iRenderWidth),
                                               static_cast<uint32_t>(m_kWindow.iRenderHeight), 0, pvWindow, pvWindow,
                                               uiAdapter, uiKind, 0, 0,
                                               NiDX9Renderer::PRESENT_INTERVAL_ONE,
                                               NiDX9Renderer::SWAPEFFECT_DEFAULT, ms_uiMultisample);
    }
    if (spRenderer == nullptr)
        return false;
    spRenderer->SetBackgroundColor(NiColorRGB(0.5f, 0.5f, 0.5f));
    // Set only on success, so a null member means that there is no renderer; the frame steps test
    // for that.
    m_spRenderer = spRenderer.get();
    return true;
}

void NiApplication::UpdateInputDevices()
{
    if (m_spInputSystem == nullptr)
        return;
    // After this result the devices are acquired again, and the next frame's update reads them.
    if (m_spInputSystem->UpdateAllDevices() == 0x80000006u)
        m_spInputSystem->AcquireAll();
}

void NiApplication::ProcessInput()
{
    if (m_spInputSystem != nullptr)
        m_spInputSystem->ConfigureDevices();
}

void NiApplication::UpdateFrame()
{
    // Devices are read first so that ProcessInput works on this frame's state.
    UpdateInputDevices();
    ProcessInput();
}

void NiApplication::BeginFrame()
{
    if (m_spRenderer != nullptr)
        m_spRenderer->BeginFrame();
}

void NiApplication::RenderFrame()
{
    // The end call belongs only to a begin that succeeded. The base class draws nothing in
    // between; a derived class supplies the picture.
    if (m_spRenderer != nullptr && m_spRenderer->BeginUsingDefaultRenderTargetGroup(7))
        m_spRenderer->EndUsingRenderTargetGroup();
}

void NiApplication::EndFrame()
{
    if (m_spRenderer != nullptr)
        m_spRenderer->EndFrame();
}

void NiApplication::PresentFrame()
{
    if (m_spRenderer != nullptr)
        m_spRenderer->DisplayFrame();
}

void NiApplication::OnIdle()
{
    // Input is read only in a frame that is due, so it follows the frame rate and not the speed of
    // the loop.
    if (!UpdateFrameTimer())
        return;
    UpdateFrame();
    BeginFrame();
    RenderFrame();
    // Screen items come after the scene, so they lie on top of it, and before EndFrame, while
    // drawing is still allowed.
    RenderScreenItems();
    EndFrame();
    PresentFrame();
    ++m_iFrameCount;
}
