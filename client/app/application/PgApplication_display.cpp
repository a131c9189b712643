// Display modes: the start-up choice, and switching between windowed and full-screen display.
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/data/text/TextLookup.h"
#include "engine/render/renderer/Direct3DAdapterDesc.h"
#include "engine/render/renderer/Direct3DDeviceDesc.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/renderer/DisplayFormatInfo.h"
#include "engine/render/renderer/DisplayModeDesc.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/window/AppWindow.h"
#include "platform/window/DisplayModes.h"

#include <cstdint>

namespace
{
// Accepts 32-bit formats with or without an alpha channel. A mode of the right size in any other
// format, such as a 16-bit one, therefore does not count as found in FindDisplayMode.
bool Is32Bit(d3d9::D3DFORMAT eFormat)
{
    return eFormat == d3d9::D3DFMT_X8R8G8B8 || eFormat == d3d9::D3DFMT_A8R8G8B8;
}

PgApplication::ScreenSizeReader s_pfnScreenSize = nullptr;

// Looks the reader up on each call, so a change through SetScreenSizeReader takes effect at the
// next display choice. When the read fails, the 1024x768 fallback just passes the minimum check in
// PrepareDisplayMode, so window sizes up to that are still kept.
void ScreenSize(int32_t& iWidth, int32_t& iHeight)
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    const PgApplication::ScreenSizeReader pfnRead = s_pfnScreenSize != nullptr ? s_pfnScreenSize : &wnd::GetScreenSize;
    if (!pfnRead(uiWidth, uiHeight))
    {
        uiWidth = 1024;
        uiHeight = 768;
    }
    iWidth = static_cast<int32_t>(uiWidth);
    iHeight = static_cast<int32_t>(uiHeight);
}
}  // namespace

void PgApplication::SetScreenSizeReader(ScreenSizeReader pfnReader)
{
    s_pfnScreenSize = pfnReader;
}

// Answers whether the first adapter has a 32-bit mode of exactly this size and, as a side effect,
// settles ms_uiMultisample and may clear the antialias option. Callers that need the player's
// antialias choice must read it beforehand. The early false for a missing or unfit device leaves
// both values untouched.
bool PgApplication::FindDisplayMode(uint32_t uiWidth, uint32_t uiHeight, bool bAntialias)
{
    const Direct3DSystemDesc* pkSystem = NiDX9Renderer::GetDirect3DSystemInfo();
    const Direct3DAdapterDesc* pkAdapter = pkSystem != nullptr ? pkSystem->GetAdapter(0) : nullptr;
    const Direct3DDeviceDesc* pkHal = pkAdapter != nullptr ? pkAdapter->GetHALDevice() : nullptr;
    if (pkHal == nullptr || !pkHal->IsPresent() || !pkHal->CanRenderWindowed())
        return false;
    const DisplayModeDesc* pkFound = nullptr;
    const DisplayModeDesc* pkLast = nullptr;
    for (uint32_t i = 0; i < pkAdapter->GetModeCount(); ++i)
    {
        const DisplayModeDesc* pkMode = pkAdapter->GetMode(i);
        if (pkMode == nullptr)
            continue;
        // The last mode listed stands in when none matches, but only to supply a format for the
        // multisample query below; the answer stays false.
        pkLast = pkMode;
        if (pkFound == nullptr && pkMode->uiWidth == uiWidth && pkMode->uiHeight == uiHeight && Is32Bit(pkMode->eFormat))
            pkFound = pkMode;
    }
    const DisplayModeDesc* pkUsed = pkFound != nullptr ? pkFound : pkLast;
    // Takes the lowest supported sample count, not the best: with 4 and 8 supported but not 2 or
    // 3, the result is 4. It stays 0 when antialiasing is not wanted or no count from 2 to 16
    // works.
    uint32_t uiTaken = 0;
    if (pkUsed != nullptr)
        if (const DisplayFormatInfo* pkInfo = pkHal->GetFormatInfo(pkUsed->eFormat))
            for (uint32_t uiSamples = 2; uiSamples <= 16; ++uiSamples)
                if (pkInfo->SupportsMultisample(true, uiSamples, pkUsed->eFormat, d3d9::D3DFMT_D16))
                {
                    if (bAntialias)
                        uiTaken = uiSamples;
                    break;
                }
    ms_uiMultisample = uiTaken;
    if (uiTaken == 0)
        GetGameOptions().uiAntialias = 0;
    return pkFound != nullptr;
}

// Settles the render size and options from the option files without touching a window or renderer;
// ApplyDisplayMode does the actual switching.
void PgApplication::PrepareDisplayMode()
{
    LoadOptionFiles();
    GameOptions& kOptions = GetGameOptions();
    const uint32_t uiWidth = static_cast<uint32_t>(kOptions.iScreenWidth);
    const uint32_t uiHeight = static_cast<uint32_t>(kOptions.iScreenHeight);
    // Read before FindDisplayMode can clear the option, so m_bAntialiasAtStart records what was
    // asked for, not what the device supports.
    const bool bAntialias = kOptions.uiAntialias != 0;
    m_kWindow.iRenderWidth = kOptions.iScreenWidth;
    m_kWindow.iRenderHeight = kOptions.iScreenHeight;
    int32_t iScreenWidth = 0;
    int32_t iScreenHeight = 0;
    ScreenSize(iScreenWidth, iScreenHeight);
    if (kOptions.ucFullScreen != 0)
    {
        // Stays false even when full screen is chosen; ApplyFullScreen sets it once the window has
        // really been switched.
        m_bFullscreen = false;
        // A size the display has no mode of is full screen at the display's own size (as the
        // switch at the end of start-up would choose), not a smaller window's.
        if (!FindDisplayMode(uiWidth, uiHeight, bAntialias))
        {
            m_kWindow.iRenderWidth = kOptions.iScreenWidth = iScreenWidth;
            m_kWindow.iRenderHeight = kOptions.iScreenHeight = iScreenHeight;
        }
    }
    else
    {
        // A window needs no display mode of its size, only room on the display: the lookup only
        // settles the multisampling.
        FindDisplayMode(uiWidth, uiHeight, bAntialias);
        kOptions.ucFullScreen = 0;
        // One side too large is enough to drop both to 800x600: 1920x1080 asked for on a 1366x768
        // display becomes 800x600. So does any size on a 1280x720 display, whose height is under
        // 768.
        if (iScreenWidth < 1024 || iScreenHeight < 768 || kOptions.iScreenWidth <= 0 || kOptions.iScreenHeight <= 0 ||
            kOptions.iScreenWidth > iScreenWidth || kOptions.iScreenHeight > iScreenHeight)
        {
            m_kWindow.iRenderWidth = kOptions.iScreenWidth = 800;
            m_kWindow.iRenderHeight = kOptions.iScreenHeight = 600;
        }
    }
    SetUseDeviceDialog(false);
    m_bAntialiasAtStart = bAntialias;
    if (m_bDeveloperDialog)
        SetUseDeviceDialog(true);
}

// Switches the window first, then the renderer, then the interface and world, because each later
// step uses the render size the window step settled on.
void PgApplication::ApplyDisplayMode()
{
    GameOptions& kOptions = GetGameOptions();
    AppGlobals& kGlobals = GetAppGlobals();
    const uint32_t uiWidth = static_cast<uint32_t>(kOptions.iScreenWidth);
    const uint32_t uiHeight = static_cast<uint32_t>(kOptions.iScreenHeight);
    // Kept from before FindDisplayMode, which may zero the option; the restart notice below
    // depends on the original choice.
    const bool bAntialias = kOptions.uiAntialias != 0;
    kGlobals.iDisplayWidth = kOptions.iScreenWidth;
    kGlobals.iDisplayHeight = kOptions.iScreenHeight;
    int32_t iScreenWidth = 0;
    int32_t iScreenHeight = 0;
    ScreenSize(iScreenWidth, iScreenHeight);
    if (kOptions.ucFullScreen != 0)
    {
        if (!FindDisplayMode(uiWidth, uiHeight, bAntialias))
        {
            // The options must change too, since ApplyFullScreen reads its size from them:
            // 1000x700 without a matching mode on a 1920x1080 display goes on as 1920x1080.
            m_kWindow.iRenderWidth = kOptions.iScreenWidth = kGlobals.iDisplayWidth = iScreenWidth;
            m_kWindow.iRenderHeight = kOptions.iScreenHeight = kGlobals.iDisplayHeight = iScreenHeight;
        }
        ApplyFullScreen();
    }
    else
    {
        // ApplyWindowed takes its starting size from these fields, so they must be set before the
        // call.
        m_kWindow.iRenderWidth = static_cast<int32_t>(uiWidth);
        m_kWindow.iRenderHeight = static_cast<int32_t>(uiHeight);
        FindDisplayMode(uiWidth, uiHeight, bAntialias);
        ApplyWindowed();
    }
    if (auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(m_spRenderer.get()))
    {
        // Samples are used only if antialiasing was also on at start-up; switching it off takes
        // effect at once.
        const bool bMultisample = bAntialias && m_bAntialiasAtStart;
        pkRenderer->Recreate(static_cast<uint32_t>(m_kWindow.iRenderWidth),
                             static_cast<uint32_t>(m_kWindow.iRenderHeight), 0x28, m_kWindow.GetHandle(), 0, 0,
                             NiDX9Renderer::PRESENT_INTERVAL_ONE, NiDX9Renderer::SWAPEFFECT_DEFAULT,
                             bMultisample ? ms_uiMultisample : 0u);
    }
    if (bAntialias && !m_bAntialiasAtStart)
    {
        // Antialiasing switched on during the run takes effect only after a restart.
        constexpr uint32_t kRestartNoticeTextKey = 357008732;
        const char* pcText = GetTextByHash(kRestartNoticeTextKey);
        GetAppInterfaceOwner().ShowNotice(pcText != nullptr ? pcText : "");
    }
    GetAppInterfaceOwner().ApplyDisplayMode(m_kWindow.iRenderWidth, m_kWindow.iRenderHeight, m_iStartRenderHeight);
    GetAppWorldOwner().ApplyDisplayMode(static_cast<float>(m_kWindow.iRenderWidth),
                                        static_cast<float>(m_kWindow.iRenderHeight));
    kGlobals.bDisplayModeApplied = true;
}

void PgApplication::ApplyFullScreen()
{
    GameOptions& kOptions = GetGameOptions();
    const uint32_t uiWidth = static_cast<uint32_t>(kOptions.iScreenWidth);
    const uint32_t uiHeight = static_cast<uint32_t>(kOptions.iScreenHeight);
    wnd::AppWindow* pkWindow = GetAppWindow();
    // Tested before anything changes, so a refused mode leaves the window, its border and
    // m_bFullscreen as they were.
    if (pkWindow == nullptr || !wnd::TestDisplayMode(uiWidth, uiHeight, 32))
        return;
    pkWindow->SetBordered(false);
    // If the real switch fails, a borderless window of the same size takes its place, and it still
    // counts as full screen below.
    if (!pkWindow->SetFullscreen(true, uiWidth, uiHeight, 0))
        pkWindow->SetSize(uiWidth, uiHeight);
    m_bFullscreen = true;
    m_kWindow.HideStatusBar();
    m_kWindow.iRenderWidth = static_cast<int32_t>(uiWidth);
    m_kWindow.iRenderHeight = static_cast<int32_t>(uiHeight);
}

void PgApplication::ApplyWindowed()
{
    wnd::AppWindow* pkWindow = GetAppWindow();
    wnd::DisplayMode kDesktop;
    if (pkWindow == nullptr || !wnd::GetDesktopDisplayMode(kDesktop) ||
        !wnd::TestDisplayMode(kDesktop.uiWidth, kDesktop.uiHeight, kDesktop.uiBitsPerPixel))
        return;
    // Full screen is left before the border and size are set, so that those apply to an ordinary
    // window.
    if (pkWindow->IsFullscreen())
        pkWindow->SetFullscreen(false, 0, 0, 0);
    m_bFullscreen = false;
    // Each side is limited separately, so the proportions can change: 1600x1200 on a 1920x1080
    // desktop becomes 1600x1080.
    int32_t iWidth = m_kWindow.iRenderWidth;
    int32_t iHeight = m_kWindow.iRenderHeight;
    if (iWidth > static_cast<int32_t>(kDesktop.uiWidth))
        iWidth = static_cast<int32_t>(kDesktop.uiWidth);
    if (iHeight > static_cast<int32_t>(kDesktop.uiHeight))
        iHeight = static_cast<int32_t>(kDesktop.uiHeight);
    AppGlobals& kGlobals = GetAppGlobals();
    kGlobals.iDisplayWidth = iWidth;
    kGlobals.iDisplayHeight = iHeight;
    pkWindow->SetBordered(true);
    pkWindow->Restore();
    m_kWindow.ShowStatusBar();
    pkWindow->SetSize(static_cast<uint32_t>(iWidth), static_cast<uint32_t>(iHeight));
    m_kWindow.iRenderWidth = iWidth;
    m_kWindow.iRenderHeight = iHeight;
    // Writes the limited size back, so the options, globals and render size agree.
    GameOptions& kOptions = GetGameOptions();
    kOptions.iScreenWidth = iWidth;
    kOptions.iScreenHeight = iHeight;
}
