#pragma once
// The game's application: construction (caption and size, launcher hand-off, crash handler, the
// first command-line pass, the display mode), the start-up that brings every service up in a
// fixed order and stops at the first failure with its message ("Application Initialize Error!"),
// the frame (OnIdle), the window messages the game handles, the switching between windowed and
// full-screen display, the crash listener that sends the crash report, and the shut-down.
//
// Start-up runs a table of named steps (GetStartupSteps) so that the order is one list; a
// subsystem not linked into the program is passed through its seam (GameSubsystemHooks.h).
// Main thread only; one instance (GetApp).
#include "client/app/crash/CrashListener.h"
#include "client/app/application/DebugTextOverlay.h"
#include "client/app/application/ImeContextHolder.h"
#include "client/app/application/LoadingImageCache.h"
#include "client/app/application/NiApplication.h"
#include "platform/window/SingleInstance.h"

#include <functional>
#include <string>
#include <vector>

class PgApplication : public NiApplication, public CrashListener
{
public:
    // One start-up step: its name, the text shown when it fails (null: fails silently), the step.
    struct StartupStep
    {
        const char* pcName;
        const char* pcFailText;
        std::function<bool()> kRun;
    };

    // Allocates, constructs and publishes the application from the process arguments; null when
    // allocation fails.
    static PgApplication* Create(int iArgCount, const char* const* ppcArgs);
    static PgApplication* GetApp() { return ms_pkApp; }

    PgApplication(int iArgCount, const char* const* ppcArgs);
    ~PgApplication() override;

    bool Initialize() override;
    void Terminate() override;
    void OnIdle() override;
    void ProcessInput() override;
    // A cursor position in the window's client area turned into the drawn frame's pixels: the
    // frame is scaled to the window when shown, so the cursor is scaled back (window and frame
    // sizes differ after a resize, or full screen at a size other than the display's).
    void MapCursorToFrame(int32_t& iX, int32_t& iY) const;
    bool OnWindowDestroy() override { return false; }
    bool OnDefaultMessage(const wnd::WindowMessage& kMessage) override;
    void OnCrash(const CrashRecord& kRecord) override;

    // The start-up steps in order (tests replace steps by name).
    std::vector<StartupStep>& GetStartupSteps() { return m_kSteps; }
    bool ReplaceStartupStep(const char* pcName, std::function<bool()> kRun);

    void ParseCommandLine(const std::vector<std::string>& kArgs);
    void ParseStartOptions(const std::vector<std::string>& kArgs);
    bool FindDisplayMode(uint32_t uiWidth, uint32_t uiHeight, bool bAntialias);
    void PrepareDisplayMode();
    void ApplyDisplayMode();
    void ApplyFullScreen();
    void ApplyWindowed();
    bool InitAppHandle();
    bool InitInput();
    static bool LoadTextData(const char* pcPath);
    static bool LoadTextData2(const char* pcPath);
    bool LoadShaderLibraries();
    void ApplySoundOptions();
    void DrawLoadingProgress(int iPercent);
    bool CancelImeComposition(const wnd::WindowMessage& kMessage);

    bool GetDeveloperDialog() const { return m_bDeveloperDialog; }
    bool GetAntialiasAtStart() const { return m_bAntialiasAtStart; }
    int32_t GetStartRenderHeight() const { return m_iStartRenderHeight; }
    bool IsActivated() const { return m_bActivated; }
    int32_t GetSelectedAvatar() const { return m_iSelectedAvatar; }
    const std::string& GetLoadingImagePath() const { return m_kLoadingImagePath; }
    // Frames whose DisplayFrame succeeded.
    uint32_t GetPresentedFrames() const { return m_uiPresentedFrames; }
    // The debug overlay text made at start-up (its font and string are null when the font could
    // not be read).
    const DebugTextOverlay& GetDebugOverlay() const { return m_kDebugOverlay; }

    // The window hidden at creation (tests that need no visible window).
    static void SetCreateHiddenWindow(bool bHidden);
    static bool GetCreateHiddenWindow();

    static void ShowInitError(const char* pcText);

    // Where the display choices read the screen size: the platform's display unless a test gives
    // a size of its own (the program never does); null puts the display back.
    using ScreenSizeReader = bool (*)(uint32_t& ruiWidth, uint32_t& ruiHeight);
    static void SetScreenSizeReader(ScreenSizeReader pfnReader);

    // The single-instance check (in launcher mode, which every start sets): takes the lock, or,
    // when another copy holds it, says so in a box (kSecondCopyText) and answers false. True when
    // already held. The program entry calls it before the window is made, so that a refused copy
    // shows nothing but its box over the running one; the start-up step calls it again.
    bool ClaimSingleInstance();

private:
    void BuildStartupSteps();

    static PgApplication* ms_pkApp;

    std::vector<StartupStep> m_kSteps;
    std::vector<std::string> m_kArgs;
    uint32_t m_uiRendererResetCount = 0;
    bool m_bDeveloperDialog = false;
    bool m_bAntialiasAtStart = false;
    bool m_bActivated = false;
    int32_t m_iStartRenderHeight = 0;
    int32_t m_iSelectedAvatar = 0;
    ImeContextHolder m_kImeContext;
    std::string m_kLoadingImagePath;
    // The loading image, read once for the start-up's drawings.
    LoadingImageCache m_kLoadingImage;
    std::string m_kProgressBarImagePath;
    wnd::SingleInstanceLock m_kInstanceLock;
    uint32_t m_uiPresentedFrames = 0;
    DebugTextOverlay m_kDebugOverlay;
};

// Process-wide state of the application published for the rest of the game.
struct AppGlobals
{
    void* pvGameWindow = nullptr;   // the game window handle
    void* pvInstance = nullptr;     // the program instance handle
    int32_t iDisplayWidth = 0;      // current display-mode size
    int32_t iDisplayHeight = 0;
    bool bDisplayModeRequest = false;
    bool bDisplayModeApplied = false;
    uint32_t uiDesktopWidth = 0;    // the desktop mode read at construction
    uint32_t uiDesktopHeight = 0;
    NiInputKeyboard* pkKeyboard = nullptr;
    NiInputMouse* pkMouse = nullptr;
};
AppGlobals& GetAppGlobals();

// Frame time of the current frame (seconds), of the previous frame due, and their difference.
struct FrameTime
{
    float fTime = 0.0f;
    float fPrevious = 0.0f;
    float fDelta = 0.0f;
};
const FrameTime& GetFrameTime();
void ResetFrameTime();

// The single-instance name ("MarovaDoveraClient").
constexpr char kSingleInstanceName[] = "MarovaDoveraClient";
// The refusal of a second copy (its box has the start-up error caption).
constexpr char kSecondCopyText[] = "MarovaDovera is already running.";
