// The game application: start-up in its order with its failure texts, the single-instance rule,
// the frame order, the mute-once rule on deactivation, quitting, and display switching, on SDL's
// dummy video driver with the sample data set in a folder of its own.
#include "client/app/crash/CrashHandler.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/app/crash/CrashRecord.h"
#include "client/app/crash/CrashReportPack.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/app/options/GameOptions.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/SeedCipher.h"
#include "client/app/application/LauncherHandoff.h"
#include "platform/window/Clipboard.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/application/AppCommandLine.h"
#include "client/app/application/AppEntry.h"
#include "client/app/sample/SampleDebugFont.h"
#include "client/app/sound/SoundManager.h"
#include "client/data/catalogue/GameDataLoader.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextLookup.h"
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/input/NiInputSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiFont.h"
#include "engine/render/renderer/NiScreenFontString.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/TgaImageWriter.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/EffectSampleFiles.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/audio/AudioOutput.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/window/AppWindow.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/SdlRuntime.h"
#include "platform/window/SingleInstance.h"
#include "platform/window/TextInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One log shared by the recording state, the recording characters and, when its pkLog points here,
// the recording interface. Because they append to the same vector, a test can compare the order of
// calls across the three. SetUp empties it, and tests that check frames empty it again after
// Initialize so that start-up's entries don't count.
std::vector<std::string> g_kLog;
// The time in seconds that FakeClock hands to the application. It moves only when a test adds to
// it, so whether a frame is due depends on the test and not on the machine's speed. SetUp puts it
// back to 100.0.
double g_dNow = 100.0;

// Handed to NiApplication::SetClock as a plain function pointer, which is why the time it returns
// sits in a global and not in the fixture.
double FakeClock()
{
    return g_dNow;
}

// A game state that logs its update and drawing. Tests register it through SetFrameWorkCreator for
// kAccountFrameWork, and start-up then uses it in place of the standby state.
class RecordingFrameWork : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(RecordingFrameWork, PgFrameWork)
public:
    void Update(float fFrameTime) override
    {
        g_kLog.push_back("state.update");
        // The base update still runs after the log entry, so the state behaves as an ordinary one
        // apart from the recording.
        PgFrameWork::Update(fFrameTime);
        // The quit is requested from inside the frame's update. The drawing of that same frame
        // still has to follow, which AQuitRequestEndsTheLoopAfterTheFrame checks by looking for
        // "state.draw" as the last entry.
        if (m_bQuitOnUpdate)
            PgFrameWorkManager::Instance().RequestQuit(0);
    }
    // Unlike Update, this does not call the base class: a frame leaves its mark in the log and the
    // state itself puts nothing on the screen.
    void Draw() override { g_kLog.push_back("state.draw"); }
    // Static because the instance is made by the creator lambda and no test holds a pointer to it.
    // A static outlives the test, so SetUp clears it.
    static inline bool m_bQuitOnUpdate = false;
};

// One message box as the hook saw it. The flags argument is dropped, so tests can compare the text
// and the caption but not the buttons or icon.
struct Box
{
    std::string kText;
    std::string kCaption;
};

// The interface as the application sees it: records what the application asks of it (the
// cursor's start-up, frame, drawing and release steps into the log given).
class RecordingInterface final : public AppInterfaceOwner
{
public:
    // Where the steps are logged; null means they are not. A test points it at g_kLog to
    // interleave the interface's steps with the state's, or at a vector of its own to see the
    // interface's calls alone.
    std::vector<std::string>* pkLog = nullptr;
    // Pointer positions in the order received, already mapped to frame pixels by the application.
    // The resize test compares them with its own calculation.
    std::vector<std::pair<int32_t, int32_t>> kPositions;
    std::vector<std::string> kNotices;
    // Width, height and a third number for each display-mode change. The display-mode test expects
    // the third to be the render height the application started with, not the new height.
    std::vector<std::array<int32_t, 3>> kSizes;
    // The devices from the latest PublishInput call. Each call overwrites both pointers, so after
    // a shut-down that withdraws the devices they no longer point at the old ones.
    NiInputKeyboard* pkKeyboard = nullptr;
    NiInputMouse* pkMouse = nullptr;

    bool InitCursor() override
    {
        Log("cursor.init");
        return true;
    }
    void UpdateCursor(float) override { Log("cursor.update"); }
    void DrawCursor() override { Log("cursor.draw"); }
    void ReleaseCursor() override { Log("cursor.release"); }
    void SetCursorPosition(int32_t iX, int32_t iY) override { kPositions.emplace_back(iX, iY); }
    void PublishInput(NiInputKeyboard* pkK, NiInputMouse* pkM) override
    {
        // Both pointers must be set to count as "ui.devices". A call with one of them missing is
        // logged as "ui.no-devices", so a half-published pair would show up in the expected list.
        Log(pkK != nullptr && pkM != nullptr ? "ui.devices" : "ui.no-devices");
        pkKeyboard = pkK;
        pkMouse = pkM;
    }
    void ApplyDisplayMode(int32_t iW, int32_t iH, int32_t iS) override { kSizes.push_back({iW, iH, iS}); }
    void ShowNotice(const char* pcText) override { kNotices.emplace_back(pcText); }
    // Counted and not logged, because the reset test compares the number before and after a reset
    // and the order within the frame doesn't matter there.
    void RebuildCursorDeviceObjects() override { ++iCursorRebuilds; }
    int iCursorRebuilds = 0;
    bool RegisterBrowserClass() override
    {
        Log("browser.register");
        return true;
    }
    void ReleaseBrowser() override { Log("browser.release"); }

private:
    void Log(const char* pcWhat)
    {
        if (pkLog != nullptr)
            pkLog->push_back(pcWhat);
    }
};

// The characters and the world as the application sees them: the quest frame step, screenshots and
// the world's half of a display-mode change.
class RecordingCharacters final : public AppCharacterOwner
{
public:
    // Screenshots and model releases are counted, since their tests ask how often they happened.
    // The quest step goes to g_kLog, since its place between the state's update and drawing is
    // what matters.
    int iShots = 0;
    int iModelReleases = 0;
    void QuestFrame() override { g_kLog.push_back("quest"); }
    void TakeScreenshot() override { ++iShots; }
    void ReleaseModelCache() override { ++iModelReleases; }
};

class RecordingWorld final : public AppWorldOwner
{
public:
    // Every size is kept, not just the last, so a test can tell that a display-mode change reached
    // the world once and not twice.
    std::vector<std::pair<float, float>> kSizes;
    void ApplyDisplayMode(float fWidth, float fHeight) override { kSizes.emplace_back(fWidth, fHeight); }
};

// Gives every test its own folder and points the process-wide settings at it: environment, program
// path, message boxes, sound output, clock and options. A test normally writes option files, calls
// MakeApp and then Initialize. The files must come first, because the window's size and mode are
// chosen from them before Initialize runs. TearDown undoes the settings, since the process goes on
// to the next test.
class PgApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Later paths are made by appending to this string without adding a separator, so the
        // folder name has to end in one.
        m_kFolder = os::CreateTempDirectory("pgapp");
        ASSERT_FALSE(m_kFolder.empty());
        // The same folder as a host path, for setenv and for the writers that open files directly.
        // m_kFolder stays in the program's form, whose paths use backslashes.
        const std::string kHost = os::ResolvePath(m_kFolder.c_str());
        // The XDG variables name the user's data and runtime folders. Setting them here keeps
        // whatever is looked up through them inside the test's folder and away from the real
        // user's files.
        SetEnv("XDG_DATA_HOME", kHost + "data");
        SetEnv("XDG_RUNTIME_DIR", kHost + "runtime");
        os::CreateDirectories((m_kFolder + "runtime").c_str());
        os::CreateDirectories((m_kFolder + "bin").c_str());
        // Makes the program believe it was started from the test's bin folder. The resource paths
        // are reset after this and not before, so that paths worked out from now on start from the
        // new place.
        os::SetModuleFileNameOverride(m_kFolder + "bin\\Marova");
        ResetResourcePathsForTest();
        ASSERT_TRUE(WriteSampleDataSet(kHost + "bin/ResSystem"));
        // Boxes are answered with OK at once, so a failing start-up never waits for a user. The
        // hook captures this fixture, so it must be taken out before the fixture is destroyed; the
        // previous hook is kept for TearDown to put back.
        m_kPreviousBox = os::SetMessageBoxHook([this](const char* pcText, const char* pcCaption, unsigned) {
            m_kBoxes.push_back({pcText, pcCaption});
            return os::kIdOk;
        });
        // Sound goes to a loopback output, not to the machine's device.
        ASSERT_TRUE(miles::UseLoopbackOutput(44100, 2));
        g_kLog.clear();
        g_dNow = 100.0;
        // Set before any application is made, so that the first frame-timer call already reads the
        // fake time.
        NiApplication::SetClock(&FakeClock);
        RecordingFrameWork::m_bQuitOnUpdate = false;
        // From here on, state that lives in statics and singletons is put back to its start.
        // Without it a test would see the options, state ids, frame times or login server that the
        // one before it left behind.
        ResetOptionStateForTest();
        ResetReportedSeams();
        ResetFrameWorkIds();
        ResetFrameTime();
        GetAppGlobals() = AppGlobals{};
        PgFrameWorkManager::Instance().Reset();
        LoginServerInfo::Instance().Reset();
    }

    void TearDown() override
    {
        // The application goes first, while the owners, the clock and the box hook are still in
        // place. Its shut-down calls the interface (devices withdrawn, cursor and browser
        // released), so clearing the owners earlier would lose those calls.
        DestroyApp();
        SetAppInterfaceOwner(nullptr);
        SetAppCharacterOwner(nullptr);
        SetAppWorldOwner(nullptr);
        SetFrameWorkCreator(kAccountFrameWork, nullptr);
        SetStandbyQuitConfirm(nullptr);
        // A null clock returns the application class to its default, the engine's elapsed time.
        NiApplication::SetClock(nullptr);
        PgFrameWorkManager::Instance().Reset();
        NetworkManager::Instance().Reset();
        LoginServerInfo::Instance().Reset();
        ReleaseGameData();
        ResetCrashHandlerForTest();
        ResetOptionStateForTest();
        miles::UseDeviceOutput();
        // Must happen before the fixture dies, because the installed hook writes into m_kBoxes
        // through the captured pointer.
        os::SetMessageBoxHook(m_kPreviousBox);
        // Same order as in SetUp: first the program path, then the reset of the paths that depend
        // on it.
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        os::RemoveDirectoryTree(m_kFolder.c_str());
        // Puts the environment back. An empty saved value is read as "was not set", and the
        // variable is removed instead of being set to an empty string.
        for (const auto& kSaved : m_kSavedEnv)
            kSaved.second.empty() ? unsetenv(kSaved.first.c_str()) : setenv(kSaved.first.c_str(), kSaved.second.c_str(), 1);
    }

    void SetEnv(const std::string& kName, const std::string& kValue)
    {
        const char* pcOld = std::getenv(kName.c_str());
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the variable changes. A variable that did not exist is stored as an
        // empty string.
        m_kSavedEnv.emplace_back(kName, pcOld != nullptr ? pcOld : "");
        setenv(kName.c_str(), kValue.c_str(), 1);
    }

    // The program's shader folder with the sample binary shaders and effect files, as the sample
    // data set lays it out (without them start-up shows a shader box for each library).
    void WriteSampleShaders()
    {
        // Both writers take a host path, so the program's folder is resolved once for the two. It
        // lies inside the test's folder because SetUp overrode the module file name.
        const std::string kShaders = os::ResolvePath((std::string(GetProgramDir()) + "shader").c_str());
        ASSERT_TRUE(NSBSampleShaders::Write(kShaders));
        ASSERT_TRUE(EffectSampleFiles::Write(kShaders));
    }

    // The boxes other than the shader libraries' (the tests that do not write the shader folder
    // see one for each library).
    std::vector<Box> BoxesBesidesShaders() const
    {
        // The filter goes by the exact text, which both shader libraries share. A test that
        // expects no other box can therefore run without writing shaders, while any unexpected box
        // still shows up.
        std::vector<Box> kOthers;
        for (const Box& kBox : m_kBoxes)
            if (kBox.kText != "Shader Loading Error")
                kOthers.push_back(kBox);
        return kOthers;
    }

    // The option files say windowed 1024 x 768 unless a test says otherwise.
    void WriteWindowedOptions()
    {
        // Resetting first gives the default options, so just the full-screen flag has to be
        // changed before saving. Call this before MakeApp: the option files decide the size and
        // mode of the window made there. An option set in memory alone would not be what start-up
        // reads from disk.
        ResetOptionStateForTest();
        GetGameOptions().ucFullScreen = 0;
        ASSERT_TRUE(SaveOptionFiles());
    }

    // Makes the application and its window but does not run start-up, so a test can look at the
    // choices made before Initialize. The fixture keeps ownership and the returned pointer is for
    // convenience. It holds one application at a time: call DestroyApp before making the next.
    PgApplication* MakeApp(std::vector<const char*> kArgs = {})
    {
        // The program name takes place 0 as in a real argument list, so the options passed by a
        // test begin at 1.
        kArgs.insert(kArgs.begin(), "Marova");
        m_pkApp = PgApplication::Create(static_cast<int>(kArgs.size()), kArgs.data());
        // A non-fatal check, because gtest's fatal assertions can only be used in functions that
        // return nothing.
        EXPECT_TRUE(m_pkApp->CreateMainWindow(true));
        return m_pkApp;
    }

    // Ends the application in the middle of a test or from TearDown. The pointer is set to null at
    // the end, so the second call does nothing when a test has already cleaned up.
    void DestroyApp()
    {
        if (m_pkApp == nullptr)
            return;
        m_pkApp->Terminate();
        delete m_pkApp;
        m_pkApp = nullptr;
    }

    void RemoveDataFile(const char* pcName)
    {
        ASSERT_TRUE(os::DeleteFileA((m_kFolder + "bin\\ResSystem\\" + pcName).c_str()));
    }

    // Declared before the other members, so the engine is running before the video start-up in
    // m_bVideo and stops after the remaining members are gone. The application is deleted earlier
    // still, in TearDown.
    EngineStartupScope m_kEngine;
    // The offscreen video driver gives windows with an OpenGL drawable without a display. It is
    // started once for the test program: the graphics driver it loads is not unloaded between
    // tests, so that what the driver keeps to the end of the process stays reachable.
    static bool StartOffscreenVideo()
    {
        // A static set by a lambda that is called on the spot: it runs at the first fixture and
        // later ones reuse the result. The object is made with new and not deleted, so video stays
        // started until the process ends. The driver is chosen before Start, which is when it
        // takes effect.
        static wnd::SdlRuntime::Use* s_pkVideo = [] {
            wnd::SdlRuntime::SetVideoDriver("offscreen");
            return new wnd::SdlRuntime::Use(wnd::SdlRuntime::Start(wnd::SdlVideo));
        }();
        // One device on a hidden window for the program's life keeps the graphics driver loaded.
        static d3d9::IDirect3DDevice9* s_pkDevice = [] {
            d3d9::IDirect3DDevice9* pkDevice = nullptr;
            wnd::AppWindowDesc kDesc;
            kDesc.bHidden = true;
            // The window is static because the device created on it lives as long as the program
            // and needs its window that long.
            static std::unique_ptr<wnd::AppWindow> s_spWindow = wnd::AppWindow::Create(kDesc);
            void* pvLibrary = d3d9::LoadDirect3DLibrary("d3d9.dll");
            d3d9::Direct3DCreate9Function pfnCreate = d3d9::GetDirect3DFunction(pvLibrary, "Direct3DCreate9");
            d3d9::IDirect3D9* pkDirect3D = pfnCreate != nullptr ? pfnCreate(d3d9::D3D_SDK_VERSION) : nullptr;
            // Without Direct3D or a window the null device is returned, and StartOffscreenVideo
            // reports false instead of calling through a null pointer.
            if (pkDirect3D == nullptr || s_spWindow == nullptr)
                return pkDevice;
            // The smallest set-up that will do: a windowed 64 x 64 back buffer. The device is kept
            // for its existence and not for drawing, so its size has no bearing on what the tests
            // measure.
            d3d9::D3DPRESENT_PARAMETERS kParameters;
            kParameters.BackBufferWidth = 64;
            kParameters.BackBufferHeight = 64;
            kParameters.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
            kParameters.BackBufferCount = 1;
            kParameters.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
            kParameters.Windowed = 1;
            pkDirect3D->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, s_spWindow->GetHandle(),
                                     d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParameters, &pkDevice);
            // And one off-screen device (the surfaceless display).
            d3d9::IDirect3DDevice9* pkOffscreen = nullptr;
            pkDirect3D->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &kParameters, &pkOffscreen);
            // Kept in a static so that the device stays reachable to the end of the process.
            // Whether this second device was created does not affect the result, which depends on
            // the windowed one.
            static d3d9::IDirect3DDevice9* s_pkOffscreen = pkOffscreen;
            (void)s_pkOffscreen;
            return pkDevice;
        }();
        return s_pkVideo->IsStarted() && s_pkDevice != nullptr;
    }
    // The initialiser is what matters here: it starts the video driver while the fixture is being
    // built, before SetUp and so before any test makes a window.
    bool m_bVideo = StartOffscreenVideo();
    std::string m_kFolder;
    std::vector<std::pair<std::string, std::string>> m_kSavedEnv;
    os::MessageBoxHook m_kPreviousBox;
    std::vector<Box> m_kBoxes;
    // The recorders are registered by pointer, so they are members and not locals: they have to
    // outlive DestroyApp in TearDown, after which they are unregistered.
    RecordingInterface m_kInterface;
    RecordingCharacters m_kCharacters;
    RecordingWorld m_kWorld;
    PgApplication* m_pkApp = nullptr;
};

// The full list of step names that GetStartupSteps must return, compared as a whole: adding,
// removing or moving a step needs the same change here. The order has consequences that other
// tests rely on. For example, SingleInstance comes before EngineApplication, and a refused second
// copy is expected to have no renderer.
const std::vector<std::string> kStepOrder = {
    "ResourceFolders", "TextData", "TextData2", "SingleInstance", "WindowIcon", "EngineApplication",
    "LoadingScreen", "NetworkAndUi", "AppHandle", "Input", "Fonts", "Network", "GameData",
    "CharacterManager", "CharacterResources", "MapObjects", "DropItems", "MenuTextures", "World",
    "Engine3D", "Sound", "Effects", "Speech", "TextEffects", "WindowStyle", "DisplayMode", "Random",
    "RendererSetup", "FrameWorks", "StartOptions", "PngReader", "WorldCamera", "ScreenEffects",
    "StartAccount", "MaskShaders",
};
}  // namespace

TEST_F(PgApplicationTest, StartUpRunsEveryStepInOrderOnTheSampleData)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    std::vector<std::string> kNames;
    for (const PgApplication::StartupStep& kStep : pkApp->GetStartupSteps())
        kNames.emplace_back(kStep.pcName);
    // Compared before Initialize, so the list of steps can be read without running any of them.
    EXPECT_EQ(kNames, kStepOrder);

    ASSERT_TRUE(pkApp->Initialize());
    // No shader files were written here, so the shader libraries' boxes are expected and filtered
    // out. Any other box would mean that a step complained.
    EXPECT_TRUE(BoxesBesidesShaders().empty());
    EXPECT_NE(pkApp->GetRenderer(), nullptr);
    EXPECT_NE(pkApp->GetInputSystem(), nullptr);
    EXPECT_NE(GetAppGlobals().pkKeyboard, nullptr);
    EXPECT_EQ(GetAppGlobals().pvGameWindow, pkApp->GetAppWindow()->GetHandle());
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    // Without an account state the standby state is started in its place.
    EXPECT_TRUE(IsStandbyFrameWorkInUse());
    // A fatal check, because the next statement reads the first element.
    ASSERT_EQ(PgFrameWorkManager::Instance().GetActiveList().size(), 1u);
    EXPECT_EQ(PgFrameWorkManager::Instance().GetActiveList()[0], GetFrameWorkId(kAccountFrameWork));
    // An id of 0 means that the state has not been registered. The account state has an id because
    // the standby state took its place, while the game state has no replacement.
    EXPECT_EQ(GetFrameWorkId(kGameFrameWork), 0u);
    // A state that is not registered is named once.
    const std::vector<std::string>& kSeams = GetReportedSeams();
    EXPECT_NE(std::find(kSeams.begin(), kSeams.end(), "GameFrameWork"), kSeams.end());
    EXPECT_EQ(pkApp->GetLoadingImagePath(), std::string(GetResMenuPath()) + "loading\\NowLoading.TGA");
    // The shader factory exists and finds vertex and pixel programs in the shader folder.
    ASSERT_NE(ShaderFactory::GetInstance(), nullptr);
    const char* pcProgramFolder = ShaderFactory::GetInstance()->GetFirstProgramDirectory();
    ASSERT_NE(pcProgramFolder, nullptr);
    std::string kExpectedFolder = std::string(GetProgramDir()) + "shader\\";
    // The program folder's name may contain forward slashes, while the shader factory reports its
    // folder with backslashes. The expected text is converted so that the two compare equal.
    std::replace(kExpectedFolder.begin(), kExpectedFolder.end(), '/', '\\');
    EXPECT_EQ(std::string(pcProgramFolder), kExpectedFolder);
}

TEST_F(PgApplicationTest, StartUpMakesTheDebugOverlayFromTheDataFolderFont)
{
    // Without the font file start-up goes on without an overlay.
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_EQ(pkApp->GetDebugOverlay().GetFont(), nullptr);
    EXPECT_EQ(pkApp->GetDebugOverlay().GetString(), nullptr);
    // A second start-up in one test needs the same clearing as TearDown does: first the
    // application, then the state manager, the network manager and the game data. These are shared
    // by the whole process and would otherwise carry over from the first run.
    DestroyApp();
    PgFrameWorkManager::Instance().Reset();
    NetworkManager::Instance().Reset();
    ReleaseGameData();

    // The sample data set's font in the program folder: the font on the renderer and an empty
    // white string of 512 characters at (32, 360) that draws nothing.
    ASSERT_TRUE(SampleDebugFont::Write(os::ResolvePath(GetProgramDir()).c_str()));
    WriteWindowedOptions();
    pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    NiFont* pkFont = pkApp->GetDebugOverlay().GetFont();
    NiScreenFontString* pkString = pkApp->GetDebugOverlay().GetString();
    ASSERT_NE(pkFont, nullptr);
    ASSERT_NE(pkString, nullptr);
    EXPECT_EQ(pkFont->GetGlyphCount(), int32_t(SampleDebugFont::kGlyphCount));
    EXPECT_EQ(pkString->GetFlags(), NiFontString::kUseColor);
    EXPECT_EQ(pkString->GetCapacity(), 512u);
    EXPECT_EQ(pkString->GetLength(), 0u);
    const NiColorRGBA& kColor = pkString->GetColor();
    EXPECT_TRUE(kColor.r == 1.0f && kColor.g == 1.0f && kColor.b == 1.0f && kColor.a == 1.0f);
    EXPECT_EQ(pkString->GetX(), 32);
    EXPECT_EQ(pkString->GetY(), 360);
    EXPECT_EQ(pkString->GetScreenTexture(), nullptr);

    // A text set on it is laid out from the font's image: each letter's rectangle takes ink
    // (opaque white pixels) from the image, a blank takes none.
    pkString->SetText("AB 1", static_cast<uint32_t>(-1));
    NiScreenTexture* pkScreen = pkString->GetScreenTexture();
    ASSERT_NE(pkScreen, nullptr);
    // The blank gets a rectangle as well, so the four characters of "AB 1" give four rectangles.
    ASSERT_EQ(pkScreen->GetNumScreenRects(), 4u);
    NiPixelData* pkImage = pkFont->GetTexture()->GetSourcePixelData();
    ASSERT_NE(pkImage, nullptr);
    const uint32_t uiImageWidth = pkImage->GetWidth();
    for (uint32_t r = 0; r < 4; ++r)
    {
        const NiScreenTexture::ScreenRect* pkRect = pkScreen->GetScreenRect(r);
        // Each cell starts 8 pixels after the one before it, beginning at the string's own x of
        // 32: the left edges are 32, 40, 48 and 56.
        EXPECT_EQ(pkRect->m_sPixLeft, int16_t(32 + 8 * r));
        EXPECT_EQ(pkRect->m_sPixTop, 360);
        EXPECT_EQ(pkRect->m_usPixWidth, SampleDebugFont::kCellWidth);
        EXPECT_EQ(pkRect->m_usPixHeight, SampleDebugFont::kCellHeight);
        uint32_t uiInk = 0;
        for (uint32_t y = 0; y < pkRect->m_usPixHeight; ++y)
            for (uint32_t x = 0; x < pkRect->m_usPixWidth; ++x)
            {
                // Finds the pixel in the font's image: rows down from the rectangle's texture top,
                // columns across from its left, 4 bytes a pixel. With an image 128 wide, texture
                // corner (8, 0) and y = 1, x = 2, the offset is (1 * 128 + 8 + 2) * 4 = 552.
                const uint8_t* p =
                    pkImage->GetPixels() + ((pkRect->m_usTexTop + y) * uiImageWidth + pkRect->m_usTexLeft + x) * 4;
                uiInk += p[0] == 255 && p[3] == 255 ? 1 : 0;
            }
        // Index 2 is the blank in "AB 1". It must have no ink at all, while the letters and the
        // digit need more than 5 pixels, which rules out stray dots without fixing the exact glyph
        // shapes.
        if (r == 2)
            EXPECT_EQ(uiInk, 0u);
        else
            EXPECT_GT(uiInk, 5u) << r;
    }
    DestroyApp();
}

TEST_F(PgApplicationTest, StartUpLoadsTheBinaryShadersOfTheShaderFolder)
{
    // Without binary shader files or effect files no library is made: a box for each, and
    // start-up goes on.
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    // The shader folder has not been written yet, so each of the two libraries fails and shows its
    // own box. Initialize still returns true: a missing shader library does not stop start-up.
    ASSERT_EQ(m_kBoxes.size(), 2u);
    for (const Box& kBox : m_kBoxes)
    {
        EXPECT_EQ(kBox.kText, "Shader Loading Error");
        EXPECT_EQ(kBox.kCaption, "Error");
    }
    EXPECT_EQ(ShaderFactory::GetInstance()->FindLibrary("NSBShaderLib"), nullptr);
    EXPECT_EQ(ShaderFactory::GetInstance()->FindLibrary("NiD3DXEffectShaderLib"), nullptr);
    DestroyApp();
    PgFrameWorkManager::Instance().Reset();
    NetworkManager::Instance().Reset();
    ReleaseGameData();

    // The sample shaders in the program's shader folder load without a box.
    m_kBoxes.clear();
    WriteSampleShaders();
    WriteWindowedOptions();
    pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_TRUE(m_kBoxes.empty());
    auto* pkLibrary = static_cast<NSBShaderLib*>(ShaderFactory::GetInstance()->FindLibrary("NSBShaderLib"));
    ASSERT_NE(pkLibrary, nullptr);
    EXPECT_NE(pkLibrary->FindShader("SampleTwoPass"), nullptr);
    // Comparing the count with what the sample maker produces shows that no sample shader was
    // dropped while loading, which finding a single one by name would not.
    EXPECT_EQ(pkLibrary->GetShaderCount(), NSBSampleShaders::Make().size());
    // The effect library holds the sample effects' shaders by name.
    auto* pkEffects =
        static_cast<NiD3DXEffectShaderLib*>(ShaderFactory::GetInstance()->FindLibrary("NiD3DXEffectShaderLib"));
    ASSERT_NE(pkEffects, nullptr);
    EXPECT_EQ(pkEffects->GetFileCount(), EffectSampleFiles::Texts().size());
    DestroyApp();
    PgFrameWorkManager::Instance().Reset();
    NetworkManager::Instance().Reset();
    ReleaseGameData();

    // An effect file whose function the HLSL front end can not read (a parameter without a
    // name) in place of the sample effects: start-up goes on with the effect library's box.
    for (const auto& kSample : EffectSampleFiles::Texts())
        ASSERT_TRUE(os::DeleteFileA((std::string(GetProgramDir()) + "shader\\" + kSample.first).c_str()));
    // The parameter "float4 : COLOR0" has a type and a meaning but no name, which is the part that
    // can't be read. The rest of the file is ordinary, so the failure comes from that one place.
    const std::string kStop = "float4 PS(float4 : COLOR0) : COLOR { return 1; }\n"
                              "technique Stop { pass P { PixelShader = compile ps_2_0 PS(); } }\n";
    ASSERT_TRUE(os::WriteWholeFile(
        os::ResolvePath((std::string(GetProgramDir()) + "shader\\Stop.fx").c_str()).c_str(), kStop.data(),
        kStop.size()));
    m_kBoxes.clear();
    WriteWindowedOptions();
    pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    // The binary shaders are still in the folder from the previous part, so their library loads
    // and the one box belongs to the effect library.
    ASSERT_EQ(m_kBoxes.size(), 1u);
    EXPECT_EQ(m_kBoxes[0].kText, "Shader Loading Error");
}

TEST_F(PgApplicationTest, AFailingStepShowsItsTextAndStopsStartUp)
{
    // A data file to remove and the boxes that must follow, in order. The text tables give one box
    // each. A missing ItemInfo.qzt gives two: first the one naming the file, then the one for game
    // data as a whole.
    struct Case
    {
        const char* pcMissingFile;
        std::vector<Box> kBoxes;
    };
    const Case akCases[] = {
        {"TextData.qzt", {{"Text Data Initialize Fail!", "Application Initialize Error!"}}},
        {"TextData2.qzt", {{"Text Data2 Initialize Fail!", "Application Initialize Error!"}}},
        {"ItemInfo.qzt",
         {{"ItemInfo.qzt InitError!!", "Application Initialize Error!"},
          {"Game Data Initialize Fail!", "Application Initialize Error!"}}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcMissingFile);
        // The full data set is written again on every pass, because the pass before removed a file
        // from it. Otherwise the ItemInfo.qzt case would still lack TextData.qzt and stop at that
        // earlier step with the wrong text.
        ASSERT_TRUE(WriteSampleDataSet(os::ResolvePath((m_kFolder + "bin\\ResSystem").c_str())));
        RemoveDataFile(kCase.pcMissingFile);
        m_kBoxes.clear();
        WriteWindowedOptions();
        PgApplication* pkApp = MakeApp();
        EXPECT_FALSE(pkApp->Initialize());
        // Every box is counted here, the shader ones included: start-up has to stop before the
        // shader libraries are tried. The check is fatal because the loop below indexes both
        // lists.
        ASSERT_EQ(m_kBoxes.size(), kCase.kBoxes.size());
        for (size_t i = 0; i < m_kBoxes.size(); ++i)
        {
            EXPECT_EQ(m_kBoxes[i].kText, kCase.kBoxes[i].kText);
            EXPECT_EQ(m_kBoxes[i].kCaption, kCase.kBoxes[i].kCaption);
        }
        // Nothing after the failing step ran: no game state was registered.
        EXPECT_EQ(GetFrameWorkId(kAccountFrameWork), 0u);
        // The data and the managers are shared by the process, so each case clears them and the
        // next one starts as if the program had just been launched.
        DestroyApp();
        PgFrameWorkManager::Instance().Reset();
        NetworkManager::Instance().Reset();
        ReleaseGameData();
    }
}

TEST_F(PgApplicationTest, ASecondCopyIsRefusedWithItsBoxAndAReleasedLockDoesNotBlock)
{
    WriteWindowedOptions();
    // Held by the test itself, playing the part of a copy of the game that is already running.
    wnd::SingleInstanceLock kOther;
    ASSERT_TRUE(kOther.Acquire(kSingleInstanceName));
    PgApplication* pkApp = MakeApp();
    EXPECT_FALSE(pkApp->ClaimSingleInstance());
    ASSERT_EQ(m_kBoxes.size(), 1u);
    EXPECT_EQ(m_kBoxes[0].kText, kSecondCopyText);
    EXPECT_EQ(m_kBoxes[0].kCaption, "Application Initialize Error!");
    m_kBoxes.clear();
    // The refusal is repeated through the whole start-up, which meets the same lock in its
    // SingleInstance step. One box again, and no renderer, shows that it stopped there.
    EXPECT_FALSE(pkApp->Initialize());
    ASSERT_EQ(m_kBoxes.size(), 1u);
    EXPECT_EQ(m_kBoxes[0].kText, kSecondCopyText);
    EXPECT_EQ(pkApp->GetRenderer(), nullptr);
    DestroyApp();
    // The refused copy leaves the holder's lock as it was.
    EXPECT_TRUE(kOther.IsHeld());
    // A temporary lock that tries for the same name and is gone at the end of the statement. Its
    // failure shows that the name is still taken after the refused application was destroyed, so
    // destroying it did not release the other holder's lock.
    EXPECT_FALSE(wnd::SingleInstanceLock().Acquire(kSingleInstanceName));

    kOther.Release();
    pkApp = MakeApp();
    EXPECT_TRUE(pkApp->Initialize());
}

TEST_F(PgApplicationTest, TheMaxFpsOptionSpacesTheFramesOutAndOtherwiseTheDefaultLimitHolds)
{
    WriteWindowedOptions();
    SetFrameWorkCreator(kAccountFrameWork, [] { return std::make_unique<RecordingFrameWork>(); });
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    struct Case
    {
        const char* pcLine;
        float fPeriod;
    };
    // No valid "-maxfps" value: 100 frames a second, whatever the limit was before.
    constexpr float kDefault = 0.01f;
    // The period is 1 divided by the limit: 25 gives 0.04 s and 100 gives 0.01 s. The value 100 is
    // still accepted. The values 0, 101 and -5, the text "2x" and a missing value are not, and
    // fall back to the default.
    for (const Case& kCase : {Case{"Marova -maxfps 25", 0.04f}, Case{"Marova -maxfps 100", 0.01f},
                              Case{"Marova -maxfps 0", kDefault}, Case{"Marova -maxfps 101", kDefault},
                              Case{"Marova -maxfps 2x", kDefault}, Case{"Marova -maxfps", kDefault},
                              Case{"Marova -maxfps -5", kDefault}, Case{"Marova", kDefault}})
    {
        // Sets a limit that none of the cases expects, about 0.033 s a frame. A result of 0.01 s
        // then proves that reading the options wrote the default, and not merely that nothing had
        // changed.
        pkApp->SetMaxFrameRate(30);
        SetCommandLine(kCase.pcLine);
        ReadRendererOptions(*pkApp);
        EXPECT_FLOAT_EQ(pkApp->GetMinFramePeriod(), kCase.fPeriod) << kCase.pcLine;
    }
    ClearCommandLine();

    // At 25 frames a second a frame 0.03 s after the last is not due; 0.04 s after it is.
    pkApp->SetMaxFrameRate(25);
    // The first idle call starts the frame timer. The clock then moves 0.05 s, more than the 0.04
    // s period, so the second call runs a frame and the steps below are measured from it.
    pkApp->OnIdle();
    g_dNow += 0.05;
    pkApp->OnIdle();
    const int32_t iFrames = pkApp->GetFrameCount();
    g_dNow += 0.03;
    pkApp->OnIdle();
    EXPECT_EQ(pkApp->GetFrameCount(), iFrames);
    // Together with the 0.03 s before it this makes 0.041 s since the last frame. The idle call in
    // between ran no frame and so did not restart the wait. The extra 0.001 s keeps rounding from
    // deciding the result.
    g_dNow += 0.011;
    pkApp->OnIdle();
    EXPECT_EQ(pkApp->GetFrameCount(), iFrames + 1);
}

TEST_F(PgApplicationTest, TheFullOptionCreatesTheRendererFullScreenAt640By480)
{
    WriteWindowedOptions();
    // The program's order: the application, the command line's options, the window, the renderer.
    SetCommandLine("Marova -full");
    const char* apcArgs[] = {"Marova", "-full"};
    // Created here without MakeApp, because the renderer options have to be read between creating
    // the application and creating its window. The pointer still goes into the fixture, so
    // TearDown ends it.
    m_pkApp = PgApplication::Create(2, apcArgs);
    ReadRendererOptions(*m_pkApp);
    ClearCommandLine();
    ASSERT_TRUE(m_pkApp->GetFullscreen());
    ASSERT_TRUE(m_pkApp->CreateMainWindow(true));
    ASSERT_TRUE(m_pkApp->CreateRenderer());
    const Ni2DBuffer* pkBuffer = m_pkApp->GetRenderer()->GetDefaultBackBuffer();
    ASSERT_NE(pkBuffer, nullptr);
    // The option files say 1024 x 768, so 640 x 480 here shows that the "-full" option takes
    // precedence over them for the renderer.
    EXPECT_EQ(pkBuffer->GetWidth(), 640u);
    EXPECT_EQ(pkBuffer->GetHeight(), 480u);
    EXPECT_EQ(m_pkApp->GetWindowRecord().iRenderWidth, 640);
    EXPECT_EQ(m_pkApp->GetWindowRecord().iRenderHeight, 480);
}

TEST_F(PgApplicationTest, TheDefaultFrameClockIsTheEnginesElapsedTime)
{
    // The clock the music fades start on: frame times on it are seconds since the engine's first
    // timer call, not since the machine started.
    NiApplication::SetClock(nullptr);
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    pkApp->UpdateFrameTimer();
    // The engine's clock is read before and after the timer call, so the frame time must lie
    // between the two readings. The 0.001 s on either side allows for the frame time being a
    // float. A clock counting from machine start would normally fall far outside.
    const double dBefore = GetElapsedSeconds();
    pkApp->UpdateFrameTimer();
    const double dAfter = GetElapsedSeconds();
    EXPECT_GE(pkApp->GetCurrentTime(), float(dBefore) - 0.001f);
    EXPECT_LE(pkApp->GetCurrentTime(), float(dAfter) + 0.001f);
}

TEST_F(PgApplicationTest, AFrameRunsItsStepsInOrderAndKeepsTheFrameTimes)
{
    WriteWindowedOptions();
    // The interface logs into the same vector as the state, so the cursor's steps appear in their
    // true place among the state's.
    m_kInterface.pkLog = &g_kLog;
    SetAppInterfaceOwner(&m_kInterface);
    SetAppCharacterOwner(&m_kCharacters);
    SetFrameWorkCreator(kAccountFrameWork, [] { return std::make_unique<RecordingFrameWork>(); });
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_FALSE(IsStandbyFrameWorkInUse());

    // Start-up has already logged entries such as "cursor.init"; they are dropped so that the
    // comparisons below see frames alone.
    g_kLog.clear();
    pkApp->OnIdle();  // the timer's first call: nothing is due yet
    EXPECT_TRUE(g_kLog.empty());
    g_dNow += 0.005;
    pkApp->OnIdle();
    EXPECT_TRUE(g_kLog.empty()) << "a frame within 0.01 s of the last";
    // 0.005 s plus 0.010 s makes 0.015 s since the timer started, past the 0.01 s period, so this
    // call is the first to run a frame.
    g_dNow += 0.010;
    pkApp->OnIdle();
    // The cursor is updated before the state and drawn after it. Drawing it last is what puts it
    // on top of everything the state drew.
    EXPECT_EQ(g_kLog, (std::vector<std::string>{"cursor.update", "state.update", "quest", "state.draw", "cursor.draw"}));
    const float fFirst = GetFrameTime().fTime;
    EXPECT_FLOAT_EQ(fFirst, static_cast<float>(g_dNow));
    g_dNow += 0.25;
    pkApp->OnIdle();
    EXPECT_FLOAT_EQ(GetFrameTime().fPrevious, fFirst);
    // The expected step is taken from the two float times and not from 0.25: near 100 a float is
    // too coarse to give the difference back exactly.
    EXPECT_FLOAT_EQ(GetFrameTime().fDelta, GetFrameTime().fTime - fFirst);
    // Several idle calls were made but only two found a frame due, and the presented and counted
    // frames must agree on that.
    EXPECT_EQ(pkApp->GetPresentedFrames(), 2u);
    EXPECT_EQ(pkApp->GetFrameCount(), 2);

    // A display-mode request is honoured at the start of the next idle call, frame due or not.
    GetAppGlobals().bDisplayModeApplied = false;
    // The clock is not moved before the next idle call, so no frame is due. The request must be
    // served all the same, and the log must stay empty.
    GetAppGlobals().bDisplayModeRequest = true;
    g_kLog.clear();
    pkApp->OnIdle();
    EXPECT_TRUE(GetAppGlobals().bDisplayModeApplied);
    EXPECT_FALSE(GetAppGlobals().bDisplayModeRequest);
    EXPECT_TRUE(g_kLog.empty());
}

// A renderer reset (here by a new display size) is seen by the next frame: the cursor's device
// objects are made again and the portraits, drawn offscreen, are released, once per reset.
TEST_F(PgApplicationTest, ARendererResetRebuildsTheCursorAndReleasesThePortraitsOnce)
{
    WriteWindowedOptions();
    SetAppInterfaceOwner(&m_kInterface);
    SetAppCharacterOwner(&m_kCharacters);
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(pkApp->GetRenderer());
    ASSERT_NE(pkRenderer, nullptr);
    // The first idle call starts the timer and the second runs a frame, which lets the application
    // deal with any reset left from start-up. The counts are read after that, so what follows
    // starts from a settled state.
    pkApp->OnIdle();
    g_dNow += 0.02;
    pkApp->OnIdle();
    const int iRebuilds = m_kInterface.iCursorRebuilds;
    const int iReleases = m_kCharacters.iModelReleases;
    g_dNow += 0.02;
    pkApp->OnIdle();
    EXPECT_EQ(m_kInterface.iCursorRebuilds, iRebuilds) << "no reset, nothing made again";
    EXPECT_EQ(m_kCharacters.iModelReleases, iReleases);

    const uint32_t uiResets = pkRenderer->GetResetCount();
    GetGameOptions().ucFullScreen = 0;
    GetGameOptions().iScreenWidth = 800;
    GetGameOptions().iScreenHeight = 600;
    // Going from 1024 x 768 to 800 x 600 forces a device reset. The clock also moves on, so one
    // idle call both applies the new size and runs the frame that notices the reset.
    GetAppGlobals().bDisplayModeRequest = true;
    g_dNow += 0.02;
    pkApp->OnIdle();
    // Checked as "more than before", because a mode change may reset the device more than once.
    // The rebuild and release must still happen exactly once for the frame that sees it.
    ASSERT_GT(pkRenderer->GetResetCount(), uiResets) << "the new size resets the device";
    EXPECT_EQ(m_kInterface.iCursorRebuilds, iRebuilds + 1);
    EXPECT_EQ(m_kCharacters.iModelReleases, iReleases + 1);
    g_dNow += 0.02;
    pkApp->OnIdle();
    EXPECT_EQ(m_kInterface.iCursorRebuilds, iRebuilds + 1) << "once per reset";
    EXPECT_EQ(m_kCharacters.iModelReleases, iReleases + 1);
}

TEST_F(PgApplicationTest, AQuitRequestEndsTheLoopAfterTheFrame)
{
    WriteWindowedOptions();
    SetFrameWorkCreator(kAccountFrameWork, [] { return std::make_unique<RecordingFrameWork>(); });
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    // Switched on after start-up and not before it, so that the quit comes from a frame of the
    // loop.
    RecordingFrameWork::m_bQuitOnUpdate = true;
    g_dNow += 1.0;
    int iSteps = 0;
    g_kLog.clear();
    // The count stops a loop that never ends: if the quit were missed, iSteps would reach 100 and
    // fail the check below. The clock moves 0.02 s a pass, longer than the frame period, so every
    // pass has a frame due.
    while (pkApp->Process() && ++iSteps < 100)
        g_dNow += 0.02;
    EXPECT_LT(iSteps, 100);
    // The frame in which the request was seen was drawn.
    ASSERT_FALSE(g_kLog.empty());
    EXPECT_EQ(g_kLog.back(), "state.draw");
}

TEST_F(PgApplicationTest, EscapeInTheStandbyStateQuitsOnlyWhenConfirmed)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    bool bAnswer = false;
    int iAsked = 0;
    // The answer is captured by reference, so the same callback first refuses and then agrees when
    // bAnswer changes. TearDown removes the callback.
    SetStandbyQuitConfirm([&] { ++iAsked; return bAnswer; });
    pkApp->OnIdle();  // starts the frame timer
    // Sends the key as a window message and then makes a frame due and runs it, so that the state
    // gets a turn to act on the key before the test looks at the result.
    auto PressEscape = [&] {
        wnd::WindowMessage kMessage;
        kMessage.uiMessage = wnd::WM_KEYDOWN;
        kMessage.uiWParam = wnd::VK_ESCAPE;
        pkApp->DispatchMessage(kMessage);
        g_dNow += 0.02;
        pkApp->OnIdle();
    };
    PressEscape();
    EXPECT_EQ(iAsked, 1);
    // The question was asked but answered with no, so the game must go on. Asking again on the
    // next press shows that a refusal is not remembered.
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    bAnswer = true;
    PressEscape();
    EXPECT_EQ(iAsked, 2);
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
}

TEST_F(PgApplicationTest, DeactivationMutesAndActivationUnmutesOnce)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    SoundManager& kSound = SoundManager::GetInstance();
    // Goes straight to the application's message handler, with the activation state in the
    // message's first parameter. Every activation message must be reported as handled, whatever
    // its effect on the sound.
    auto Activate = [&](uint32_t uiState) {
        wnd::WindowMessage kMessage;
        kMessage.uiMessage = wnd::WM_ACTIVATE;
        kMessage.uiWParam = uiState;
        EXPECT_TRUE(pkApp->OnDefaultMessage(kMessage));
    };
    // Not yet activated: a deactivation does not mute.
    Activate(wnd::WA_INACTIVE);
    // Mutes happen only on the change from active to inactive. The application has not been active
    // yet, so there is no such change.
    EXPECT_FALSE(kSound.IsMuted());
    Activate(wnd::WA_ACTIVE);
    EXPECT_TRUE(pkApp->IsActivated());
    Activate(wnd::WA_INACTIVE);
    EXPECT_TRUE(kSound.IsMuted());
    EXPECT_FALSE(pkApp->IsActivated());
    // Another non-zero state than WA_ACTIVE, which must count as an activation in the same way.
    Activate(2);
    EXPECT_FALSE(kSound.IsMuted());
    // A repeated activation does not unmute again.
    kSound.SetMuted(true);
    // The application is already active and the sound was muted by hand. Staying muted shows that
    // the unmuting belongs to the change to active and not to every activation message, so a mute
    // set elsewhere survives.
    Activate(wnd::WA_ACTIVE);
    EXPECT_TRUE(kSound.IsMuted());
    // The sound manager is a shared instance, so the mute made by the test is taken back.
    kSound.SetMuted(false);
}

TEST_F(PgApplicationTest, SystemKeysAreSwallowedAndCompositionIsCancelled)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    SetAppCharacterOwner(&m_kCharacters);
    struct Case
    {
        uint32_t uiMessage;
        uintptr_t uiWParam;
        bool bHandled;
    };
    // Print Screen is acted on when the key is released and not when it is pressed, so the pair of
    // rows for it yields one screenshot. F10 and Alt are held back as system keys, while Alt with
    // a letter passes through. A result of false leaves the message to the default handling.
    const Case akCases[] = {
        {wnd::WM_SYSKEYDOWN, wnd::VK_F10, true}, {wnd::WM_SYSKEYDOWN, wnd::VK_MENU, true},
        {wnd::WM_SYSKEYDOWN, 'A', false},        {wnd::WM_KEYUP, wnd::VK_SNAPSHOT, true},
        {wnd::WM_KEYDOWN, wnd::VK_SNAPSHOT, false}, {wnd::WM_IME_STARTCOMPOSITION, 0, true},
        {wnd::WM_IME_COMPOSITION, 0, false},     {642, 6, true},
        {642, 7, false},                         {wnd::WM_SETCURSOR, 0, true},
        {wnd::WM_MOUSEMOVE, 0, false},           {wnd::WM_CHAR, 'a', false},
    };
    for (const Case& kCase : akCases)
    {
        wnd::WindowMessage kMessage;
        kMessage.uiMessage = kCase.uiMessage;
        kMessage.uiWParam = kCase.uiWParam;
        EXPECT_EQ(pkApp->OnDefaultMessage(kMessage), kCase.bHandled) << kCase.uiMessage << " " << kCase.uiWParam;
    }
    EXPECT_EQ(m_kCharacters.iShots, 1);
}

// An edit field with the text focus swallows Print Screen, yet the game window hears the key from
// the same keyboard events and takes its screenshot.
TEST_F(PgApplicationTest, PrintScreenTakesTheScreenshotWhileAnEditFieldHasTheFocus)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    SetAppCharacterOwner(&m_kCharacters);
    // The field is a local that the focus refers to by pointer, so the focus must be cleared
    // before the test ends.
    wnd::TextInputField kField(16);
    int iSwallowed = 0;
    // Returning true for everything makes the field swallow each message, the hardest case for the
    // screenshot key. The counter proves that the release of the key really reached the field.
    kField.SetFilter([&](const wnd::TextInputMessage& kMessage) {
        if (kMessage.uiMessage == wnd::WM_KEYUP && kMessage.uiKey == wnd::VK_SNAPSHOT)
            ++iSwallowed;
        return true;
    });
    wnd::TextInputFocus::Get().Set(&kField);
    ASSERT_TRUE(wnd::PostKeyEvent(wnd::VK_SNAPSHOT, true));
    ASSERT_TRUE(wnd::PostKeyEvent(wnd::VK_SNAPSHOT, false));
    // The key events were posted to a queue, so it may take several passes before the release is
    // handled. The loop ends at the first screenshot, or after 8 passes if none comes.
    for (int i = 0; i < 8 && m_kCharacters.iShots == 0; ++i)
        pkApp->Process();
    wnd::TextInputFocus::Get().Set(nullptr);
    EXPECT_EQ(iSwallowed, 1);
    EXPECT_EQ(m_kCharacters.iShots, 1);
}

TEST_F(PgApplicationTest, ACompositionForAFocusedEditFieldIsNotCancelled)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    wnd::WindowMessage kStart;
    kStart.uiMessage = wnd::WM_IME_STARTCOMPOSITION;
    wnd::TextInputField kField(0);
    wnd::TextInputFocus::Get().Set(&kField);
    // With a field in focus the message is left unhandled, so the composition goes on and the
    // player can type into it. Once the focus is gone, the same message is handled and the
    // composition is cancelled.
    EXPECT_FALSE(pkApp->OnDefaultMessage(kStart));
    wnd::TextInputFocus::Get().Set(nullptr);
    EXPECT_TRUE(pkApp->OnDefaultMessage(kStart));
}

TEST_F(PgApplicationTest, TheFullScreenOptionStartsWindowedAndSwitchesAtTheEndOfStartUp)
{
    // The desktop's own size is used because it is a mode the display is certain to have, which
    // the switch to full screen needs.
    wnd::DisplayMode kDesktop;
    ASSERT_TRUE(wnd::GetDesktopDisplayMode(kDesktop));
    ResetOptionStateForTest();
    GetGameOptions().ucFullScreen = 1;
    GetGameOptions().iScreenWidth = static_cast<int32_t>(kDesktop.uiWidth);
    GetGameOptions().iScreenHeight = static_cast<int32_t>(kDesktop.uiHeight);
    ASSERT_TRUE(SaveOptionFiles());
    PgApplication* pkApp = MakeApp();
    // The option asks for full screen, yet the window is made windowed; the switch comes inside
    // Initialize. A failure early in start-up therefore leaves the display mode alone.
    EXPECT_FALSE(pkApp->GetFullscreen());
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_TRUE(GetAppGlobals().bDisplayModeApplied);
    EXPECT_TRUE(pkApp->GetFullscreen());
    EXPECT_TRUE(pkApp->GetAppWindow()->IsFullscreen());
    EXPECT_FALSE(pkApp->GetWindowRecord().bStatusBar);

    // Back to windowed through the display-mode request.
    GetGameOptions().ucFullScreen = 0;
    GetGameOptions().iScreenWidth = 800;
    GetGameOptions().iScreenHeight = 600;
    GetAppGlobals().bDisplayModeRequest = true;
    // This is the first idle call, so no frame is due, but a display-mode request is served
    // regardless.
    pkApp->OnIdle();
    EXPECT_FALSE(pkApp->GetFullscreen());
    EXPECT_FALSE(pkApp->GetAppWindow()->IsFullscreen());
    EXPECT_TRUE(pkApp->GetWindowRecord().bStatusBar);
    EXPECT_EQ(pkApp->GetWindowRecord().iRenderWidth, 800);
    EXPECT_EQ(GetAppGlobals().iDisplayWidth, 800);
}

TEST_F(PgApplicationTest, AFullScreenModeTheDisplayLacksKeepsTheWindow)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    GetGameOptions().iScreenWidth = 1234;
    GetGameOptions().iScreenHeight = 567;
    // Called directly, so it is the switch itself that has to refuse a size the display has no
    // mode for. The status bar flag must stay on too, since it goes off only with a real change to
    // full screen.
    pkApp->ApplyFullScreen();
    EXPECT_FALSE(pkApp->GetAppWindow()->IsFullscreen());
    EXPECT_TRUE(pkApp->GetWindowRecord().bStatusBar);
}

TEST_F(PgApplicationTest, FullScreenAtASizeTheDisplayLacksDrawsAtTheDisplaysSizeInAWindowThatSize)
{
    wnd::DisplayMode kDesktop;
    ASSERT_TRUE(wnd::GetDesktopDisplayMode(kDesktop));
    ResetOptionStateForTest();
    GetGameOptions().ucFullScreen = 1;
    GetGameOptions().iScreenWidth = 1234;
    GetGameOptions().iScreenHeight = 567;
    ASSERT_TRUE(SaveOptionFiles());
    PgApplication* pkApp = MakeApp();
    // The window before the switch already has the size the frame will have.
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    pkApp->GetAppWindow()->GetSize(uiWidth, uiHeight);
    // Checked before Initialize: the unsupported 1234 x 567 has already been replaced by the
    // desktop's size when the window is made, so the window doesn't jump at the later switch.
    EXPECT_EQ(uiWidth, kDesktop.uiWidth);
    EXPECT_EQ(uiHeight, kDesktop.uiHeight);
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_TRUE(BoxesBesidesShaders().empty());
    EXPECT_TRUE(pkApp->GetAppWindow()->IsFullscreen());
    pkApp->GetAppWindow()->GetSize(uiWidth, uiHeight);
    EXPECT_EQ(uiWidth, kDesktop.uiWidth);
    EXPECT_EQ(uiHeight, kDesktop.uiHeight);
    const Ni2DBuffer* pkBuffer = pkApp->GetRenderer()->GetDefaultBackBuffer();
    ASSERT_NE(pkBuffer, nullptr);
    EXPECT_EQ(pkBuffer->GetWidth(), kDesktop.uiWidth);
    EXPECT_EQ(pkBuffer->GetHeight(), kDesktop.uiHeight);
    EXPECT_EQ(pkApp->GetWindowRecord().iRenderWidth, static_cast<int32_t>(kDesktop.uiWidth));
    // The options in memory are changed along with the window, so code that reads the screen size
    // from them agrees with the frame.
    EXPECT_EQ(GetGameOptions().iScreenWidth, static_cast<int32_t>(kDesktop.uiWidth));
    int32_t iX = 300;
    int32_t iY = 200;
    pkApp->MapCursorToFrame(iX, iY);
    // Window and frame have the same size, so the mapping must leave the point where it is.
    EXPECT_EQ(iX, 300);
    EXPECT_EQ(iY, 200);
}

TEST_F(PgApplicationTest, AWindowedSizeWithoutADisplayModeOfItsOwnStartsWithoutABox)
{
    ResetOptionStateForTest();
    GetGameOptions().ucFullScreen = 0;
    GetGameOptions().iScreenWidth = 1000;
    GetGameOptions().iScreenHeight = 700;
    ASSERT_TRUE(SaveOptionFiles());
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    EXPECT_TRUE(BoxesBesidesShaders().empty());
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    pkApp->GetAppWindow()->GetSize(uiWidth, uiHeight);
    // A window needs no display mode of its own, so 1000 x 700 is kept exactly, both for the
    // window and for the back buffer.
    EXPECT_EQ(uiWidth, 1000u);
    EXPECT_EQ(uiHeight, 700u);
    EXPECT_EQ(pkApp->GetRenderer()->GetDefaultBackBuffer()->GetWidth(), 1000u);
}

// The start's display choice by the screen's size (given through the application's seam): a
// window keeps its size on a screen of at least 1024 x 768 that holds it and is 800 x 600 on a
// smaller screen (or for a size larger than the screen); full screen keeps a size the display
// has a mode of and takes the screen's size for one it lacks; every start is windowed.
TEST_F(PgApplicationTest, TheStartsDisplayChoiceFollowsTheScreensSize)
{
    wnd::DisplayMode kDesktop;
    ASSERT_TRUE(wnd::GetDesktopDisplayMode(kDesktop));
    const auto iDesktopW = static_cast<int32_t>(kDesktop.uiWidth);
    const auto iDesktopH = static_cast<int32_t>(kDesktop.uiHeight);
    // Static so that the reader lambda can use them without capturing anything and can be handed
    // over as a plain function.
    static uint32_t s_uiScreenW = 0;
    static uint32_t s_uiScreenH = 0;
    PgApplication::SetScreenSizeReader([](uint32_t& ruiW, uint32_t& ruiH) {
        ruiW = s_uiScreenW;
        ruiH = s_uiScreenH;
        return true;
    });
    // Its destructor puts the normal reader back however the test ends, including an early return
    // from a failed fatal check. Otherwise later tests would see the sizes set here.
    struct Restore
    {
        ~Restore() { PgApplication::SetScreenSizeReader(nullptr); }
    } kRestore;
    struct Case
    {
        const char* pcName;
        uint32_t uiScreenW, uiScreenH;
        uint8_t ucFull;
        int32_t iW, iH;
        int32_t iExpectW, iExpectH;
    };
    // The edges are tested one pixel off: 1023 wide or 767 high already counts as small and gives
    // 800 x 600. A 640 x 480 window on a 1000 x 700 screen would fit, yet it also becomes 800 x
    // 600, because the screen's size is judged first. On 1280 x 960 the 1024 lines of the window
    // don't fit. The last row takes the reported 1600 x 900, not the real desktop.
    const Case akCases[] = {
        {"windowed on a large screen", 1920, 1080, 0, 1024, 768, 1024, 768},
        {"windowed on a screen of exactly 1024 x 768", 1024, 768, 0, 1024, 768, 1024, 768},
        {"a screen one pixel narrower", 1023, 768, 0, 1024, 768, 800, 600},
        {"a screen one pixel lower", 1024, 767, 0, 1024, 768, 800, 600},
        {"a small screen and a small window", 1000, 700, 0, 640, 480, 800, 600},
        {"a window larger than the screen", 1280, 960, 0, 1280, 1024, 800, 600},
        {"full screen at a mode of the display", 1600, 900, 1, iDesktopW, iDesktopH, iDesktopW, iDesktopH},
        {"full screen at a size the display lacks", 1600, 900, 1, 1234, 567, 1600, 900},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        s_uiScreenW = kCase.uiScreenW;
        s_uiScreenH = kCase.uiScreenH;
        ResetOptionStateForTest();
        GetGameOptions().ucFullScreen = kCase.ucFull;
        GetGameOptions().iScreenWidth = kCase.iW;
        GetGameOptions().iScreenHeight = kCase.iH;
        ASSERT_TRUE(SaveOptionFiles());
        // Initialize is not called: creating the application and its window is enough for the
        // choice to be made and written into the options.
        PgApplication* pkApp = MakeApp();
        EXPECT_EQ(pkApp->GetWindowRecord().iRenderWidth, kCase.iExpectW);
        EXPECT_EQ(pkApp->GetWindowRecord().iRenderHeight, kCase.iExpectH);
        EXPECT_EQ(GetGameOptions().iScreenWidth, kCase.iExpectW);
        EXPECT_EQ(GetGameOptions().iScreenHeight, kCase.iExpectH);
        EXPECT_EQ(GetGameOptions().ucFullScreen, kCase.ucFull) << "the full-screen option is kept, the windowed one cleared";
        EXPECT_FALSE(pkApp->GetFullscreen()) << "the start is windowed";
        EXPECT_TRUE(BoxesBesidesShaders().empty());
        DestroyApp();
    }
}

TEST_F(PgApplicationTest, AfterAResizeTheFrameKeepsItsSizeAndTheCursorIsMappedOntoIt)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    SetAppInterfaceOwner(&m_kInterface);
    std::vector<std::pair<int32_t, int32_t>>& kCursor = m_kInterface.kPositions;
    // The window made half as large (as a window manager would), its size message handled.
    ASSERT_TRUE(pkApp->GetAppWindow()->SetSize(512, 384));
    // The size message is built by hand, with the width in the low 16 bits and the height in the
    // 16 above. It is what updates the client size in the window's record.
    pkApp->DispatchMessage(wnd::WindowMessage{pkApp->GetWindowRecord().GetHandle(), wnd::WM_SIZE, wnd::SIZE_RESTORED,
                                              512 | (384 << 16), {}});
    EXPECT_EQ(pkApp->GetWindowRecord().iClientWidth, 512);
    // The client area followed the window to 512 x 384 while the render size stayed at 1024 x 768.
    // Positions in the window therefore have to be scaled before the interface can use them.
    EXPECT_EQ(pkApp->GetWindowRecord().iRenderWidth, 1024);
    EXPECT_EQ(pkApp->GetWindowRecord().iRenderHeight, 768);
    EXPECT_EQ(pkApp->GetRenderer()->GetDefaultBackBuffer()->GetWidth(), 1024u);
    int32_t iX = 100;
    int32_t iY = 50;
    pkApp->MapCursorToFrame(iX, iY);
    // Both directions are scaled by frame size over client size: 100 * 1024 / 512 = 200 and 50 *
    // 768 / 384 = 100.
    EXPECT_EQ(std::make_pair(iX, iY), std::make_pair(200, 100));

    // Full screen: the window covers the display, the frame is made at the render size, and the
    // pointer's messages reach the interface in frame pixels.
    wnd::DisplayMode kDesktop;
    ASSERT_TRUE(wnd::GetDesktopDisplayMode(kDesktop));
    GetGameOptions().ucFullScreen = 1;
    GetGameOptions().iScreenWidth = static_cast<int32_t>(kDesktop.uiWidth);
    GetGameOptions().iScreenHeight = static_cast<int32_t>(kDesktop.uiHeight);
    GetAppGlobals().bDisplayModeRequest = true;
    pkApp->OnIdle();
    ASSERT_TRUE(pkApp->GetFullscreen());
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    pkApp->GetAppWindow()->GetSize(uiWidth, uiHeight);
    const uint32_t uiFrameWidth = pkApp->GetRenderer()->GetDefaultBackBuffer()->GetWidth();
    const uint32_t uiFrameHeight = pkApp->GetRenderer()->GetDefaultBackBuffer()->GetHeight();
    EXPECT_EQ(static_cast<int32_t>(uiFrameWidth), pkApp->GetWindowRecord().iRenderWidth);
    kCursor.clear();
    // The last pixel inside the window is the critical one: it must still map to a pixel inside
    // the frame, not to one past its edge.
    const int32_t iRight = static_cast<int32_t>(uiWidth) - 1;
    const int32_t iBottom = static_cast<int32_t>(uiHeight) - 1;
    // The move is reported as unhandled although its position is passed to the interface, so the
    // default handling sees it as well.
    EXPECT_FALSE(pkApp->OnDefaultMessage(
        wnd::WindowMessage{pkApp->GetWindowRecord().GetHandle(), wnd::WM_MOUSEMOVE, 0, iRight | (iBottom << 16), {}}));
    ASSERT_EQ(kCursor.size(), 1u);
    // Multiplies before dividing, in 64 bits, so that neither precision nor range is lost. Since
    // iRight is at most one less than the window's width, the rounded-down result stays below the
    // frame's width, which the checks below confirm.
    EXPECT_EQ(kCursor[0].first, static_cast<int32_t>(static_cast<int64_t>(iRight) * uiFrameWidth / uiWidth));
    EXPECT_EQ(kCursor[0].second, static_cast<int32_t>(static_cast<int64_t>(iBottom) * uiFrameHeight / uiHeight));
    EXPECT_LT(kCursor[0].first, static_cast<int32_t>(uiFrameWidth));
    EXPECT_LT(kCursor[0].second, static_cast<int32_t>(uiFrameHeight));
}

TEST_F(PgApplicationTest, TheDeveloperOptionsOfTheFirstPassAreRead)
{
    WriteWindowedOptions();
    // Options with a value and options without one are mixed, so a reader that consumed one word
    // too many or too few would misread the options behind it.
    PgApplication* pkApp = MakeApp({"-p", "7000", "-vqk_server", "10.1.2.3", "-d", "-w", "-vqk_store", "shop"});
    EXPECT_TRUE(pkApp->GetDeveloperDialog());
    EXPECT_TRUE(pkApp->GetUseDeviceDialog());
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), 7000);
    EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), "10.1.2.3");
    DestroyApp();
    // The login record belongs to the process and not to the application, so it must be reset
    // before the next one is made.
    LoginServerInfo::Instance().Reset();
    // A value option as the last argument consumes nothing and changes nothing.
    const std::string kAddress = LoginServerInfo::Instance().GetServerAddress();
    // The option needs a value and none follows. It must neither read past the end of the list nor
    // clear the address that was there.
    pkApp = MakeApp({"-vqk_server"});
    EXPECT_EQ(LoginServerInfo::Instance().GetServerAddress(), kAddress);
    EXPECT_FALSE(pkApp->GetDeveloperDialog());
}

// The launcher's hand-off names the login server; "-vqk_server" and "-p" given as well override
// its address and port; the launcher mode is on after construction in every case.
TEST_F(PgApplicationTest, TheLaunchersHandOffNamesTheLoginServerUnlessTheOptionsOverrideIt)
{
    WriteWindowedOptions();
    const char* pcToken = "LAUNCH-TOKEN-0001";
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA(kHandoffClipboardFormat);
    // Puts on the clipboard what a launcher would leave: a comma-separated text that begins with
    // the address and the port, enciphered with the token and written as hex. The application can
    // read it only when it is given the same token.
    auto kPutHandoff = [&] {
        char acHex[256] = {};
        ASSERT_EQ(SeedEncipherToHex("10.20.30.40,9011,user,sig,extra", pcToken, acHex, sizeof(acHex)), 0);
        ASSERT_TRUE(wnd::OpenClipboard(nullptr));
        // The length includes the terminating zero, so the reader gets a complete string.
        wnd::SetClipboardData(uiFormat, acHex, std::strlen(acHex) + 1);
        wnd::CloseClipboard();
    };
    // The two port rows differ only in the order of the options. Both expect 7002, so an explicit
    // option must win even when it stands before the token and the hand-off is read after it.
    const struct Case
    {
        const char* pcName;
        std::vector<const char*> kArgs;
        const char* pcAddress;
        int iPort;
    } akCases[] = {
        {"the hand-off alone", {"-vqk_token", pcToken}, "10.20.30.40", 9011},
        {"the port option after it", {"-vqk_token", pcToken, "-p", "7002"}, "10.20.30.40", 7002},
        {"the port option before it", {"-p", "7002", "-vqk_token", pcToken}, "10.20.30.40", 7002},
        {"the server option", {"-vqk_token", pcToken, "-vqk_server", "10.9.9.9"}, "10.9.9.9", 9011},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // Put there again for every case, because taking the hand-off removes it from the
        // clipboard, as the check after MakeApp shows.
        kPutHandoff();
        MakeApp(k.kArgs);
        EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), k.pcAddress);
        EXPECT_EQ(LoginServerInfo::Instance().GetPort(), k.iPort);
        EXPECT_TRUE(LoginServerInfo::Instance().IsLauncherMode());
        EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiFormat)) << "the hand-off is read once";
        DestroyApp();
        LoginServerInfo::Instance().Reset();
    }
    // Without a token the clipboard is not read and the built-in server stays; the launcher mode
    // is still on.
    kPutHandoff();
    MakeApp();
    EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), kDefaultLoginServerAddress);
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), kDefaultLoginServerPort);
    EXPECT_TRUE(LoginServerInfo::Instance().IsLauncherMode());
    // Still there because no token was given. This is the counterpart of the cases above, where
    // the same data was gone after the application had been made.
    EXPECT_TRUE(wnd::IsClipboardFormatAvailable(uiFormat));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // No application took this last hand-off, so the test clears it itself; otherwise it would
    // stay on the clipboard after the test.
    wnd::SetClipboardData(uiFormat, nullptr, 0);
    wnd::CloseClipboard();
}

TEST_F(PgApplicationTest, ALongLauncherTokenIsTakenWholeAndAnOverlongValueStillTakesItsPlace)
{
    WriteWindowedOptions();
    // A launcher token of a few thousand characters fits the login record's token buffer.
    const std::string kToken(3000, 't');
    const std::string kStore = "https://shop.example/" + std::string(1500, 's');
    // The port comes after the two long values. Reading it correctly shows that each was taken as
    // one value and that the options behind them kept their places.
    PgApplication* pkApp = MakeApp({"-vqk_token", kToken.c_str(), "-vqk_store", kStore.c_str(), "-p", "7000"});
    EXPECT_EQ(std::string(LoginServerInfo::Instance().GetToken()), kToken);
    EXPECT_EQ(std::string(LoginServerInfo::Instance().GetStoreAddress()), kStore);
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), 7000);
    EXPECT_FALSE(pkApp->GetDeveloperDialog());
    DestroyApp();
    LoginServerInfo::Instance().Reset();
    // A value longer than any record holds is not taken, yet it is still the option's value:
    // the options after it keep their meaning.
    const std::string kOverlong(LoginServerInfo::kTextBufferSize, 'x');
    const std::string kAddress = LoginServerInfo::Instance().GetServerAddress();
    const int iPort = LoginServerInfo::Instance().GetPort();
    // Every value is as long as the text buffer, which leaves no room for the terminator. If a
    // refused value were not skipped, its text would be read as the next option. The "-d" at the
    // end is reached only if all three were passed over properly.
    pkApp = MakeApp({"-vqk_server", kOverlong.c_str(), "-p", kOverlong.c_str(), "-vqk_store", kOverlong.c_str(), "-d"});
    EXPECT_EQ(LoginServerInfo::Instance().GetServerAddress(), kAddress);
    EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddressCopy(), "");
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), iPort);
    EXPECT_STREQ(LoginServerInfo::Instance().GetStoreAddress(), "");
    EXPECT_TRUE(pkApp->GetDeveloperDialog());
    DestroyApp();
    LoginServerInfo::Instance().Reset();
    // The same rule with a valid option behind the refused one: the store address is dropped, yet
    // 7001 is still taken as the port.
    pkApp = MakeApp({"-vqk_store", kOverlong.c_str(), "-p", "7001"});
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), 7001);
}

TEST_F(PgApplicationTest, TheDeveloperStartOptionsFillTheSelectedCharacterRecordFromTheTables)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    struct Case
    {
        const char* pcName;
        std::vector<std::string> kArgs;
        uint8_t uiClass;
        uint8_t uiGender;
        uint8_t uiHair;
        uint8_t uiFace;
        const char* pcMap;
        int32_t iX;
        int32_t iY;
        uint8_t uiSlot;
    };
    // The record's start-up defaults: class 1, map "Rou" at (3550, 3634), no slot (255).
    const Case akCases[] = {
        {"class by name", {"-c", "Archer"}, 3, 0, 0, 0, "Rou", 3550, 3634, 255},
        {"unknown class", {"-c", "Bard"}, 0, 0, 0, 0, "Rou", 3550, 3634, 255},
        {"looks", {"-g", "1", "-h", "7", "-face", "12"}, 1, 1, 7, 12, "Rou", 3550, 3634, 255},
        {"known map takes its start point", {"-m", "Ashgate"}, 1, 0, 0, 0, "Ashgate", 2000, 4000, 255},
        {"unknown map keeps the point", {"-m", "Nowhere"}, 1, 0, 0, 0, "Nowhere", 3550, 3634, 255},
        {"map name cut to 12", {"-m", "Hollowmere-and-more"}, 1, 0, 0, 0, "Hollowmere-a", 3550, 3634, 255},
        {"avatar slot", {"-a", "2"}, 1, 0, 0, 0, "Rou", 3550, 3634, 2},
        {"a value option eats the next word", {"-c", "-g", "1"}, 0, 0, 0, 0, "Rou", 3550, 3634, 255},
        {"last option without value", {"-s", "-h"}, 1, 0, 0, 0, "Rou", 3550, 3634, 255},
        {"others untouched", {"-t", "-n", "-x", "5"}, 1, 0, 0, 0, "Rou", 3550, 3634, 255},
    };
    // Some rows traced: "-c" takes the following "-g" as a class name, finds no such class and
    // gives 0, and the "1" left over is no option, so the gender stays 0. The final "-h" has no
    // value and is ignored. "Hollowmere-and-more" keeps its first 12 characters, "Hollowmere-a". A
    // map missing from the tables changes the name but not the position.
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        PlayerCharData& kChar = PlayerCharData::Get();
        // The record is shared and the options change only the fields they name, so each case has
        // to start from the defaults again.
        kChar.Reset();
        pkApp->ParseStartOptions(kCase.kArgs);
        EXPECT_EQ(kChar.GetClass(), kCase.uiClass);
        EXPECT_EQ(kChar.GetGenderBit(), kCase.uiGender);
        // Two bytes of the shape are set by options here: byte 1 by "-h" and byte 3 by "-face".
        EXPECT_EQ(kChar.GetShape()[1], kCase.uiHair);
        EXPECT_EQ(kChar.GetShape()[3], kCase.uiFace);
        EXPECT_STREQ(kChar.GetMapName(), kCase.pcMap);
        EXPECT_EQ(kChar.GetPositionX(), kCase.iX);
        EXPECT_EQ(kChar.GetPositionY(), kCase.iY);
        EXPECT_EQ(kChar.GetSelectedSlot(), kCase.uiSlot);
    }
    // TearDown touches neither the character record nor the sound manager's enabled flag, so both
    // are put back here for the tests that follow.
    PlayerCharData::Get().Reset();
    SoundManager::GetInstance().SetEnabled(true);
}

TEST_F(PgApplicationTest, TheInterfaceGetsTheInputDevicesAndTheBrowserLivesWithTheApplication)
{
    WriteWindowedOptions();
    // A vector of its own and not g_kLog, so that nothing but the interface's calls is in it.
    std::vector<std::string> kCalls;
    m_kInterface.pkLog = &kCalls;
    SetAppInterfaceOwner(&m_kInterface);
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    ASSERT_NE(pkApp->GetInputSystem(), nullptr);
    EXPECT_EQ(m_kInterface.pkKeyboard, pkApp->GetInputSystem()->GetKeyboard());
    EXPECT_EQ(m_kInterface.pkMouse, pkApp->GetInputSystem()->GetMouse());
    EXPECT_NE(m_kInterface.pkMouse, nullptr);
    // The application is ended before the list is compared, because the last three expected calls
    // are made by its shut-down.
    DestroyApp();
    // The vector is a local of this test while the interface lives on in the fixture, so the
    // pointer is cleared before the vector goes away.
    m_kInterface.pkLog = nullptr;
    // The browser's registration comes first and its release last, so it spans the cursor's life.
    // In shut-down the devices are withdrawn before the cursor is released, leaving the interface
    // no pointers to devices that are about to go.
    EXPECT_EQ(kCalls, (std::vector<std::string>{"browser.register", "cursor.init", "ui.devices", "ui.no-devices",
                                                "cursor.release", "browser.release"}));
}

TEST_F(PgApplicationTest, ADisplayModeChangeGivesTheInterfaceItsSizeAndAntialiasingLateShowsTheRestartNotice)
{
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    // The notice depends on how the application started: it belongs to antialiasing being switched
    // on later, so a start with it already on would make the check below meaningless.
    ASSERT_FALSE(pkApp->GetAntialiasAtStart());
    // Registered after start-up, so the lists hold only the changes requested below and their
    // sizes can be compared exactly.
    SetAppInterfaceOwner(&m_kInterface);
    SetAppWorldOwner(&m_kWorld);
    const std::vector<std::string>& kNotices = m_kInterface.kNotices;
    const std::vector<std::array<int32_t, 3>>& kUiSizes = m_kInterface.kSizes;
    const int32_t iStartHeight = pkApp->GetStartRenderHeight();

    // Windowed 800 x 600 without antialiasing: the interface follows, no notice.
    GetGameOptions().ucFullScreen = 0;
    GetGameOptions().iScreenWidth = 800;
    GetGameOptions().iScreenHeight = 600;
    GetGameOptions().uiAntialias = 0;
    GetAppGlobals().bDisplayModeRequest = true;
    pkApp->OnIdle();
    ASSERT_EQ(kUiSizes.size(), 1u);
    // The new render size together with the height from start-up, which was read before the
    // change. The third number must not follow the new size.
    EXPECT_EQ(kUiSizes[0], (std::array<int32_t, 3>{pkApp->GetWindowRecord().iRenderWidth,
                                                   pkApp->GetWindowRecord().iRenderHeight, iStartHeight}));
    EXPECT_TRUE(kNotices.empty());

    // Antialiasing switched on during the run: the notice once, with the first text table's text.
    GetGameOptions().uiAntialias = 1;
    GetAppGlobals().bDisplayModeRequest = true;
    pkApp->OnIdle();
    EXPECT_EQ(kUiSizes.size(), 2u);
    // The expected text is looked up by the same hash instead of being written out, so the check
    // doesn't depend on the wording in the sample table.
    EXPECT_EQ(kNotices, (std::vector<std::string>{GetTextByHash(357008732)}));
    // The world's half gets the same render size each time.
    const std::pair<float, float> kRender(static_cast<float>(pkApp->GetWindowRecord().iRenderWidth),
                                          static_cast<float>(pkApp->GetWindowRecord().iRenderHeight));
    // Two changes were requested at the same size, so the world must have received that size twice
    // and nothing else.
    EXPECT_EQ(m_kWorld.kSizes, (std::vector<std::pair<float, float>>{kRender, kRender}));
}

TEST_F(PgApplicationTest, TheLoadingScreenDrawsItsPictureAndAProgressBarAsLongAsThePercentage)
{
    WriteWindowedOptions();
    // The picture solid blue; the bar's strip red on its left half and green on its right half.
    const std::string kLoading = m_kFolder + "bin\\ResMenu\\loading\\";
    ASSERT_TRUE(os::CreateDirectories(kLoading.c_str()));
    const std::vector<uint32_t> kPicture(4 * 4, 0xFF0000FFu);
    // The strip is 16 pixels wide and 1 high, pixels 0 to 7 red and 8 to 15 green. The sharp
    // change in the middle lets the test see which part of the strip is shown and not just how
    // long the bar is.
    std::vector<uint32_t> kStrip(16, 0xFFFF0000u);
    std::fill(kStrip.begin() + 8, kStrip.end(), 0xFF00FF00u);
    ASSERT_TRUE(WriteTga32((kLoading + "NowLoading.TGA").c_str(), 4, 4, kPicture));
    ASSERT_TRUE(WriteTga32((kLoading + "ProgressBar.tga").c_str(), 16, 1, kStrip));
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(pkApp->GetRenderer());
    ASSERT_NE(pkRenderer, nullptr);
    d3d9::IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    d3d9::D3DDISPLAYMODE kMode;
    ASSERT_EQ(pkDevice->GetDisplayMode(0, &kMode), d3d9::D3D_OK);
    // The front buffer is display-sized with the presented image at its top left.
    NiRenderTargetGroup* pkTarget = pkRenderer->GetDefaultRenderTargetGroup();
    ASSERT_NE(pkTarget, nullptr);
    const uint32_t uiWidth = pkTarget->GetWidth(0);
    const uint32_t uiHeight = pkTarget->GetHeight(0);
    ASSERT_LE(uiWidth, kMode.Width);
    ASSERT_LE(uiHeight, kMode.Height);
    // The presented image's pixel at fractions of the screen, as 0xRRGGBB.
    auto PixelAt = [&](float fX, float fY) -> uint32_t {
        // The front buffer is read as large as the display, while the presented image fills only
        // its top left. So x and y are scaled by the image's size, but a row is kMode.Width pixels
        // long.
        const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(pkRenderer, kMode.Width, kMode.Height);
        // A failed read returns a value that is none of the three test colours, so the comparison
        // fails instead of matching by chance.
        if (kPixels.empty())
            return 0xDEAD;
        const auto x = static_cast<uint32_t>(fX * static_cast<float>(uiWidth));
        const auto y = static_cast<uint32_t>(fY * static_cast<float>(uiHeight));
        return kPixels[size_t(y) * kMode.Width + x];
    };
    constexpr uint32_t kBlue = 0x0000FF;
    constexpr uint32_t kRed = 0xFF0000;
    constexpr uint32_t kGreen = 0x00FF00;
    // The bar runs from 0.2773 of the width, 0.005 of it a percent, between 0.7552 and 0.7702 of
    // the height; it shows its strip up to 0.01 a percent.
    struct Case
    {
        int iPercent;
        float fX;
        float fY;
        uint32_t uiColour;
    };
    // At 50 percent the bar ends at 0.2773 + 50 * 0.005 = 0.5273, so 0.50 is inside and 0.55 shows
    // the picture. Only the strip's red half is used, hence red at 0.50. At 100 percent it ends at
    // 0.7773, and 0.70 lies about 85 percent along it, in the green. At 10 percent it ends at
    // 0.3273. The heights 0.74 and 0.78 lie just above and below the bar.
    const Case akCases[] = {
        {50, 0.10f, 0.50f, kBlue},  {50, 0.30f, 0.7627f, kRed},  {50, 0.50f, 0.7627f, kRed},
        {50, 0.55f, 0.7627f, kBlue}, {50, 0.30f, 0.74f, kBlue},  {50, 0.30f, 0.78f, kBlue},
        {100, 0.30f, 0.7627f, kRed}, {100, 0.70f, 0.7627f, kGreen}, {100, 0.80f, 0.7627f, kBlue},
        {10, 0.30f, 0.7627f, kRed},  {10, 0.34f, 0.7627f, kBlue},
    };
    for (const Case& kCase : akCases)
    {
        // The bar is drawn again for each row, so a row with a lower percentage also shows that
        // nothing is left of a longer bar drawn before it.
        pkApp->DrawLoadingProgress(kCase.iPercent);
        EXPECT_EQ(PixelAt(kCase.fX, kCase.fY), kCase.uiColour)
            << kCase.iPercent << "% at (" << kCase.fX << ", " << kCase.fY << ")";
    }
}

TEST_F(PgApplicationTest, TheApplicationIsTheCrashListenerOnlyWhileItExists)
{
    // A fault in the engine's shut-down comes after the application is deleted: the filter must
    // not call back into it then.
    WriteWindowedOptions();
    PgApplication* pkApp = MakeApp();
    // The cast makes both sides pointers to the same base class. With several bases the listener
    // part may lie at another address than the application object itself.
    EXPECT_EQ(GetCrashListener(), static_cast<CrashListener*>(pkApp));
    DestroyApp();
    EXPECT_EQ(GetCrashListener(), nullptr);
}

TEST_F(PgApplicationTest, TheCrashReportCarriesTheOwnCharactersNameToTheWorldSession)
{
    WriteWindowedOptions();
    // The report identifies the program file: it must be readable.
    ASSERT_TRUE(os::WriteWholeFile((m_kFolder + "bin\\Marova").c_str(), "program", 7));
    PgApplication* pkApp = MakeApp();
    ASSERT_TRUE(pkApp->Initialize());
    // A name of the full 16 bytes: the report keeps all of them and terminates them.
    CharBaseRecord kBase{};
    // The name starts at byte 4 of the record and fills its 16 bytes, leaving no room for a
    // terminator. Copying it as an ordinary C string would run on into the next field.
    std::memcpy(kBase.data() + 4, "SixteenCharsName", 16);
    PlayerCharData::Get().SetCharBase(kBase);

    // A listening end inside the test, so the report travels over a real connection and is checked
    // as the bytes that arrive.
    LoopbackPeer kPeer;
    PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
    ASSERT_NE(pkWorld, nullptr);
    ASSERT_TRUE(pkWorld->Connect(127, 0, 0, 1, kPeer.GetPort()));
    ASSERT_TRUE(kPeer.WaitConnected());
    // With seed 0 the scrambling starts at the beginning of the table, which lets the test undo it
    // below without following the session's state.
    pkWorld->SetScrambleSeed(0);
    CrashRecord kRecord;
    kRecord.Reset(0);
    pkApp->OnCrash(kRecord);

    // One frame (a length byte, or 0 and a 16-bit length) whose body is scrambled from index 0.
    const std::vector<uint8_t> kStart = kPeer.WaitForBytes(3);
    ASSERT_GE(kStart.size(), 3u);
    // A first byte other than 0 is the length itself and the body starts after it. A 0 means that
    // the length follows in two bytes, low byte first: 0, 0x2C, 0x01 stands for 300 bytes with the
    // body starting at byte 3.
    size_t uiPrefix = 1;
    size_t uiLength = kStart[0];
    if (uiLength == 0)
    {
        uiPrefix = 3;
        uiLength = kStart[1] | (kStart[2] << 8);
    }
    // Asks for the whole frame counted from its first byte, so the result includes the bytes
    // already looked at above.
    const std::vector<uint8_t> kWire = kPeer.WaitForBytes(uiPrefix + uiLength);
    ASSERT_EQ(kWire.size(), uiPrefix + uiLength);
    std::vector<uint8_t> kBody(uiLength);
    // The scrambling is an exclusive-or with a table, so applying the same bytes again restores
    // the body. The index wraps round for bodies longer than the table.
    for (size_t i = 0; i < uiLength; ++i)
        kBody[i] = kWire[uiPrefix + i] ^ kScrambleTable[i % kScrambleTableSize];
    ASSERT_GE(kBody.size(), 6 + kCrashReportHeaderBytes);
    EXPECT_EQ(kBody[0] | (kBody[1] << 8), 0x080F);
    // Six bytes come before the report, and the last two of them hold the length of what follows,
    // low byte first. It must match the body's size without those six.
    EXPECT_EQ(kBody[4] | (kBody[5] << 8), static_cast<int>(kBody.size() - 6));
    // The name field begins 16 bytes into the report. 17 bytes are compared, so the terminating
    // zero after a name of full length is checked as well.
    const std::string kName(reinterpret_cast<const char*>(kBody.data() + 6 + 16), 17);
    EXPECT_EQ(kName, std::string("SixteenCharsName") + '\0');
    pkWorld->Disconnect();
    PlayerCharData::Get().Reset();
}

namespace frame_rate_text_tests
{
// These tests use no fixture, so they have a clock of their own and install and remove it
// themselves.
double g_dClock = 0.0;
double Clock() { return g_dClock; }
}  // namespace frame_rate_text_tests

TEST(NiApplicationTest, TheFrameRateTextIsWrittenEveryThirtiethCallFromTheFramesAndTimeSinceTheLast)
{
    using frame_rate_text_tests::g_dClock;
    EngineStartupScope kEngine;
    NiApplication::SetClock(&frame_rate_text_tests::Clock);
    {
        // In an inner block so that the application is destroyed while the clock is still
        // installed and before the engine's scope ends.
        NiApplication kApp("Rate", 320, 240, 0, 2, false);
        AppWindowRecord& rkWindow = kApp.GetWindowRecord();
        rkWindow.bStatusBar = true;
        // The first call writes at once: nothing has run yet, so the rate is 0.
        g_dClock = 5.0;
        kApp.UpdateFrameTimer();
        kApp.UpdateFrameRateText();
        EXPECT_EQ(rkWindow.akPanes[0], "fps: 0.0");
        // 30 frames of 0.02 s: the next text comes with the thirtieth call, 30 frames in 0.6 s.
        for (int i = 1; i <= 30; ++i)
        {
            // The pane is overwritten with a marker before every call, so any text written before
            // the thirtieth call is caught at the call that wrote it.
            rkWindow.akPanes[0] = "unchanged";
            g_dClock = 5.0 + 0.02 * i;
            kApp.UpdateFrameTimer();
            kApp.IncrementFrameCount();
            kApp.UpdateFrameRateText();
            if (i < 30)
            {
                ASSERT_EQ(rkWindow.akPanes[0], "unchanged") << "call " << i;
            }
        }
        // 30 frames in 30 * 0.02 = 0.6 s gives 50 frames a second.
        EXPECT_EQ(rkWindow.akPanes[0], "fps: 50.0");
        EXPECT_NEAR(kApp.GetFrameRate(), 50.0f, 0.01f);
        // The next 30 calls count from that text: 15 frames in 1.5 s.
        for (int i = 1; i <= 30; ++i)
        {
            // 30 calls of 0.05 s make 1.5 s, and a frame is counted on every second call, so 15
            // frames give 10.0. Counting from the very beginning would give 45 frames in 2.1 s,
            // about 21.4, so this shows that the count starts anew at each text.
            g_dClock += 0.05;
            kApp.UpdateFrameTimer();
            if (i % 2 == 0)
                kApp.IncrementFrameCount();
            kApp.UpdateFrameRateText();
        }
        EXPECT_EQ(rkWindow.akPanes[0], "fps: 10.0");
        // Without a status bar nothing is shown.
        rkWindow.bStatusBar = false;
        // Another 30 calls would be enough for a new text, so the unchanged pane is due to the
        // status bar being off.
        for (int i = 0; i < 30; ++i)
            kApp.UpdateFrameRateText();
        EXPECT_EQ(rkWindow.akPanes[0], "fps: 10.0");
    }
    NiApplication::SetClock(nullptr);
}

TEST(NiApplicationTest, AnInputSystemThatCannotBeCreatedIsReportedAndFails)
{
    EngineStartupScope kEngine;
    std::vector<Box> kBoxes;
    // The hook refers to a local vector, so the previous hook has to be back in place before this
    // test returns.
    os::MessageBoxHook kPrevious = os::SetMessageBoxHook([&kBoxes](const char* pcText, const char* pcCaption, unsigned) {
        kBoxes.push_back({pcText, pcCaption});
        return 1;
    });
    {
        // No window: the input system has nothing to attach to and is not created.
        NiApplication kApp("Input", 320, 240, 0, 0, false);
        EXPECT_FALSE(kApp.CreateInputSystem());
        EXPECT_EQ(kApp.GetInputSystem(), nullptr);
    }
    os::SetMessageBoxHook(kPrevious);
    // Checked after the hook has been put back: a failure here leaves the test at once and must
    // not leave behind a hook that refers to a vector that is gone.
    ASSERT_EQ(kBoxes.size(), 1u);
    EXPECT_EQ(kBoxes[0].kText, "CreateInputSystem: Creation failed.");
    EXPECT_EQ(kBoxes[0].kCaption, "NiApplication Error");
}
