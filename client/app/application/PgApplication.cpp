/*
 * Starts, configures and ends the game on top of the engine's application base. The constructor
 * takes in the launcher's hand-off, then the command line and the display mode, and lists the
 * start-up steps. Initialize runs that list in order up to the first failure, and Terminate
 * releases what the steps made. Later steps use what earlier ones set up, such as folders, texts,
 * the renderer, the window handle and the input devices, so moving an entry can break those behind
 * it. The option services reach the instance through GetApp, which answers null once it is
 * destroyed.
 */
#include "client/app/options/RegistrySettings.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgEventNode.h"

#include "client/app/helpers/ClientHelpers.h"
#include "client/app/crash/CrashHandler.h"
#include "client/app/crash/CrashReportPack.h"
#include "client/app/options/GameOptions.h"
#include "client/app/application/LauncherHandoff.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/application/NetworkAndUi.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/AppCommandLine.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/DeveloperStartOptions.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/LoadingScreenImages.h"
#include "client/app/application/RendererGammaRamp.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundSettings.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/catalogue/GameDataLoader.h"
#include "client/data/records/HandleKinds.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextLookup.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/input/NiInputSystem.h"
#include "platform/gfx/shaders/HlslCompiler.h"
#include "platform/os/OsServices.h"
#include "platform/window/AppWindow.h"
#include "platform/window/DisplayModes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PgApplication* PgApplication::ms_pkApp = nullptr;

// The start options hand the longest argument they take whole to the login record.
static_assert(kMaxProcessArgumentLength + 1 == LoginServerInfo::kTextBufferSize);

namespace
{
bool s_bCreateHidden = false;
FrameTime s_kFrameTime;

// Runs a subsystem's operation when it is installed; otherwise passes the seam (a success).

// The window icon: a small emblem drawn here (the program carries no icon resource).
void SetProgramIcon(wnd::AppWindow* pkWindow)
{
    // Start-up can run without a window, for which no icon is needed.
    if (pkWindow == nullptr)
        return;
    constexpr uint32_t kSide = 32;
    uint32_t auiPixels[kSide * kSide];
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            // Distances are measured from pixel (15, 15) and compared as squares: up to 225
            // (radius 15) is inside, and from 144 (radius 12) on it is the ring. Pixel (28, 15)
            // has 13 * 13 = 169 and belongs to the ring; (20, 15) has 25 and belongs to the
            // middle. Row and column 31 stay transparent, since 16 * 16 = 256.
            const int32_t iDx = static_cast<int32_t>(x) - 15;
            const int32_t iDy = static_cast<int32_t>(y) - 15;
            const bool bInside = iDx * iDx + iDy * iDy <= 225;
            const bool bRing = bInside && iDx * iDx + iDy * iDy >= 144;
            // RGBA bytes in memory order.
            const uint8_t aucPixel[4] = {static_cast<uint8_t>(bRing ? 0xE0 : 0x30), static_cast<uint8_t>(bRing ? 0xB0 : 0x50),
                                         static_cast<uint8_t>(bRing ? 0x40 : 0xA0), static_cast<uint8_t>(bInside ? 0xFF : 0)};
            // Copying the four bytes keeps the red, green, blue, alpha order in memory whatever
            // the byte order of the machine.
            std::memcpy(&auiPixels[y * kSide + x], aucPixel, 4);
        }
    pkWindow->SetIcon(auiPixels, kSide, kSide);
}

std::string ResSystemFile(const char* pcFileName)
{
    // No separator is inserted, so the folder path has to end with one.
    return std::string(GetResSystemPath()) + pcFileName;
}
}  // namespace

AppGlobals& GetAppGlobals()
{
    // Built at first use, so it is ready for whichever caller comes first.
    static AppGlobals s_kGlobals;
    return s_kGlobals;
}

const FrameTime& GetFrameTime()
{
    return s_kFrameTime;
}

void ResetFrameTime()
{
    s_kFrameTime = FrameTime{};
}

void PgApplication::SetCreateHiddenWindow(bool bHidden)
{
    s_bCreateHidden = bHidden;
}

bool PgApplication::GetCreateHiddenWindow()
{
    return s_bCreateHidden;
}

void PgApplication::ShowInitError(const char* pcText)
{
    os::MessageBoxA(nullptr, pcText, "Application Initialize Error!", os::kMbIconError);
}

// Shows its own message on failure, which is why the SingleInstance step carries no fail text.
// That message is also the reason the step follows the text files' loading in the list only by
// position, not by need: its wording is a constant.
bool PgApplication::ClaimSingleInstance()
{
    // Only launcher mode is limited to one copy. A lock already held counts as success, so a
    // second call does not compete with the first.
    if (!LoginServerInfo::Instance().IsLauncherMode() || m_kInstanceLock.IsHeld())
        return true;
    if (m_kInstanceLock.Acquire(kSingleInstanceName))
        return true;
    os::OutputDebugStringA("Another copy of the program is running\n");
    ShowInitError(kSecondCopyText);
    return false;
}

PgApplication* PgApplication::Create(int iArgCount, const char* const* ppcArgs)
{
    // A failed allocation gives null instead of an exception, and GetApp then answers null as
    // well.
    auto* pkApp = new (std::nothrow) PgApplication(iArgCount, ppcArgs);
    ms_pkApp = pkApp;
    return pkApp;
}

PgApplication::PgApplication(int iArgCount, const char* const* ppcArgs)
    : NiApplication("MarovaDovera", 1024, 768, 0, 2, false), m_kArgs(BoundedProcessArguments(iArgCount, ppcArgs))
{
    // Set here as well as in Create, because code called further down in this constructor may
    // already ask GetApp.
    ms_pkApp = this;
    // The launcher's hand-off: the login server it names replaces the built-in one.
    auto spHandoff = std::make_unique<LauncherHandoff>();
    std::vector<const char*> kArgv;
    // ReadTokenOption starts at argument 1, so an empty text stands in the program name's place
    // and the first real argument is not skipped.
    kArgv.push_back("");
    // The pointers lead into the strings of m_kArgs, which must stay unchanged while kArgv is in
    // use.
    for (const std::string& kArg : m_kArgs)
        kArgv.push_back(kArg.c_str());
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    // When no hand-off is taken, the address and port already in the login record remain.
    if (ReadTokenOption(static_cast<int>(kArgv.size()), kArgv.data(), spHandoff.get()))
    {
        char acAddress[LoginServerInfo::kAddressSize] = {};
        // The record holds a dotted address of at most 15 characters: longer text is cut there.
        std::memcpy(acAddress, spHandoff->acAddress, strnlen(spHandoff->acAddress, sizeof(acAddress) - 1));
        kLogin.SetServerAddress(acAddress);
        kLogin.SetPort(spHandoff->iPort);
    }
    // Wiped on both paths, since a refused hand-off may have filled part of the record.
    spHandoff->Wipe();
    // Has to follow ReadTokenOption, which in launcher mode goes on to parse the clipboard: set
    // earlier, a start without a token would try that too. From here on the mode is on for every
    // start, so ClaimSingleInstance applies the lock to each of them.
    kLogin.SetLauncherMode(true);

    m_bDeveloperDialog = false;
    // The base class has the dialog on by default; with it off, CreateRenderer picks adapter and
    // size without asking.
    SetUseDeviceDialog(false);
    InstallCrashHandler(this);
    SetCrashMessageBox(false);

    wnd::DisplayMode kDesktop;
    // If the desktop mode cannot be read, the globals keep the size they had.
    if (wnd::GetDesktopDisplayMode(kDesktop))
    {
        GetAppGlobals().uiDesktopWidth = kDesktop.uiWidth;
        GetAppGlobals().uiDesktopHeight = kDesktop.uiHeight;
    }
    // Runs after the hand-off, so "-vqk_server" and "-p" override the address and port that the
    // launcher supplied.
    ParseCommandLine(m_kArgs);
    PrepareDisplayMode();
    BuildHandleKindTable();
    m_uiRendererResetCount = 0;
    GetAppInterfaceOwner().RegisterBrowserClass();

    // The option services the option files call.
    OptionServices& kServices = GetOptionServices();
    // The lambda captures nothing and looks the application up at each call, so it does nothing
    // once the application is gone.
    kServices.setGammaRamp = [](const GammaRamp& kRamp) {
        PgApplication* pkApp = PgApplication::GetApp();
        if (pkApp != nullptr)
            HandGammaRampToRenderer(pkApp->GetRenderer(), kRamp);
    };
    // Reports the render size, which the interface is laid out in, and not the window's client
    // size. Either pointer may be null, and without an application both targets stay untouched.
    kServices.getScreenSize = [](int* piWidth, int* piHeight) {
        PgApplication* pkApp = PgApplication::GetApp();
        if (pkApp == nullptr)
            return;
        if (piWidth != nullptr)
            *piWidth = pkApp->GetWindowRecord().iRenderWidth;
        if (piHeight != nullptr)
            *piHeight = pkApp->GetWindowRecord().iRenderHeight;
    };
    kServices.getOwnCharacterName = []() -> const char* { return GetAppCharacterOwner().GetOwnCharacterName(); };
    InstallTextSoundHooks();
    // Only fills the list; nothing in it runs before Initialize, which leaves time for
    // ReplaceStartupStep.
    BuildStartupSteps();
}

PgApplication::~PgApplication()
{
    // Must happen here, while the window still exists: the base class destructor destroys it.
    if (GetAppWindow() != nullptr && GetAppWindow()->IsFullscreen())
        GetAppWindow()->SetFullscreen(false, 0, 0, 0);
    GetAppInterfaceOwner().ReleaseBrowser();
    m_kImeContext.Release();
    // The filter stays for faults of the engine's shut-down after this; it must not call back here.
    RemoveCrashListener(this);
    // The services outlive this object, so the entries are emptied for later callers.
    OptionServices& kServices = GetOptionServices();
    kServices.setGammaRamp = nullptr;
    kServices.getScreenSize = nullptr;
    kServices.getOwnCharacterName = nullptr;
    // Leaves the pointer alone when it already names another instance.
    if (ms_pkApp == this)
        ms_pkApp = nullptr;
    GetAppGlobals().pkKeyboard = nullptr;
    GetAppGlobals().pkMouse = nullptr;
    GetAppGlobals().pvGameWindow = nullptr;
}

// Swaps only the function of the first step with this name. Its place in the order and its fail
// text stay, and an unknown name changes nothing and answers false.
bool PgApplication::ReplaceStartupStep(const char* pcName, std::function<bool()> kRun)
{
    for (StartupStep& kStep : m_kSteps)
        if (std::strcmp(kStep.pcName, pcName) == 0)
        {
            kStep.kRun = std::move(kRun);
            return true;
        }
    return false;
}

void PgApplication::BuildStartupSteps()
{
    // Each entry holds a name for ReplaceStartupStep, the text shown on failure (null for none)
    // and the function to run. Functions that capture this live in a member of the same object and
    // so end with it.
    m_kSteps = {
        {"ResourceFolders", nullptr,
         [] {
             // Comes first because the following steps build their file paths from these folders.
             InitResourcePaths();
             SetSystemDataFolder(GetResSystemPath());
             // Where the web pages (the guide, the mall) may come from; none without the setting.
             ApplyWebRootSetting();
             // Animation control files name their sequences inside the program's folder.
             NiKfmFile::SetResourceRoot(GetProgramDir());
             return true;
         }},
        {"TextData", "Text Data Initialize Fail!", [] { return LoadTextData(ResSystemFile("TextData.qzt").c_str()); }},
        {"TextData2", "Text Data2 Initialize Fail!",
         [] { return LoadTextData2(ResSystemFile("TextData2.qzt").c_str()); }},
        {"SingleInstance", nullptr, [this] { return ClaimSingleInstance(); }},
        {"WindowIcon", nullptr, [this] { SetProgramIcon(GetAppWindow()); return true; }},
        {"EngineApplication", nullptr, [this] { return NiApplication::Initialize(); }},
        {"LoadingScreen", nullptr,
         [this] {
             // Both paths have to be set before the first drawing below, which also needs the
             // renderer made by the EngineApplication step. The steps then draw 10, 20, 70, 90 and
             // 100 percent, with the data loader reporting through its hook on the way.
             m_kLoadingImagePath = std::string(GetResMenuPath()) + kLoadingImageName;
             m_kProgressBarImagePath = std::string(GetResMenuPath()) + kProgressBarImageName;
             DrawLoadingProgress(10);
             GetAppCharacterOwner().SetCharacterDistances(60.0f, 115.0f);
             return true;
         }},
        {"NetworkAndUi", "PgInstance Initialize Fail!", [] { return InitNetworkAndUi(); }},
        {"AppHandle", "AppHandle Initialize Fail!", [this] { return InitAppHandle(); }},
        {"Input", "Input Initialize Fail!", [this] { return InitInput(); }},
        {"Fonts", "Font Initialize Fail!", [] { return GetAppInterfaceOwner().InitFonts(); }},
        {"Network", "Network Initialize Fail!",
         [this] {
             if (!NetworkManager::Instance().Init())
                 return false;
             DrawLoadingProgress(20);
             return true;
         }},
        {"GameData", "Game Data Initialize Fail!",
         [this] {
             GameDataLoaderHooks kLoaderHooks;
             // The loader calls back through these two hooks for the action files and for drawing
             // its progress.
             kLoaderHooks.kLoadActionFiles = [] { return GetAppCharacterOwner().LoadActionFiles(); };
             kLoaderHooks.kDrawLoadingProgress = [this](int iPercent) { DrawLoadingProgress(iPercent); };
             SetSystemDataFolder(GetResSystemPath());
             // A text the data set lacks shows as nothing on the screen: the log names its key.
             SetMissingTextReport([](const MissingTextKey& kKey) {
                 // Key 42 of table 2 prints "Text 0x0000002A: not in TextData2"; any other table
                 // number is reported as TextData.
                 std::fprintf(stderr, "Text 0x%08X: not in %s\n", static_cast<unsigned>(kKey.m_uiKey),
                              kKey.m_ucTable == 2 ? "TextData2" : "TextData");
             });
             if (!LoadGameData(kLoaderHooks))
                 return false;
             DrawLoadingProgress(70);
             return true;
         }},
        {"CharacterManager", "Character Manager Initialize Fail!",
         [] { return GetAppCharacterOwner().CreateMainChar(); }},
        {"CharacterResources", "Character Resource Manager Initialize Fail!",
         [this] {
             if (!GetAppCharacterOwner().PreloadBaseModels())
                 return false;
             DrawLoadingProgress(90);
             return true;
         }},
        {"MapObjects", "Map Object Manager Initialize Fail!", [] { return true; }},
        {"DropItems", "DropItem Manager Initialize Fail!",
         [] { return GetAppWorldOwner().InitGroundItems(); }},
        {"MenuTextures", "Menu Texture Manager Initialize Fail!", [] { return true; }},
        {"World", "World Initialize Fail!",
         [this] {
             // The sizes are final only after the window and the renderer exist, so this cannot
             // move ahead of the EngineApplication step.
             return GetAppWorldOwner().InitWorld(static_cast<float>(m_kWindow.iRenderWidth),
                                                 static_cast<float>(m_kWindow.iRenderHeight));
         }},
        {"Engine3D", "Engine3D Initialize Fail!",
         [this] {
             if (!LoadShaderLibraries())
                 return false;
             DrawLoadingProgress(100);
             // No later step in the list draws the loading screen, so its full-screen texture can
             // go now.
             m_kLoadingImage.Release();
             return true;
         }},
        {"Sound", nullptr,
         [this] {
             // The manager has to be initialised before the saved sound options are applied to it.
             SoundManager::GetInstance().Initialize();
             ApplySoundOptions();
             return true;
         }},
        {"Effects", "Effect Initialize Fail!", [] { return GetAppWorldOwner().InitEffects(); }},
        {"Speech", "Speech Initialize Fail!",
         [this] {
             if (!GetAppCharacterOwner().InitOverheadText())
                 return false;
             // The debug overlay text beside the overhead texts; a font that cannot be read
             // leaves no overlay and start-up goes on.
             m_kDebugOverlay.Create(m_spRenderer.get(), GetProgramDir());
             return true;
         }},
        {"TextEffects", "Text Effect Initialize Fail!",
         [] { return GetAppWorldOwner().InitTextEffects(); }},
        {"WindowStyle", nullptr,
         [this] {
             m_kWindow.uiWindowedStyle = 0xCA0000;
             // Keeps the height from before the next step, DisplayMode, which may switch to
             // another mode.
             m_iStartRenderHeight = m_kWindow.iRenderHeight;
             return true;
         }},
        {"DisplayMode", nullptr,
         [this] {
             // Full screen from the options applies only without the device dialog, where the
             // player would have chosen the mode.
             if (!GetUseDeviceDialog() && GetGameOptions().ucFullScreen != 0)
                 ApplyDisplayMode();
             return true;
         }},
        {"Random", nullptr,
         [this] {
             std::srand(static_cast<unsigned>(static_cast<int64_t>(GetCurrentTime() * 1000.0f)));
             return true;
         }},
        {"RendererSetup", nullptr,
         [this] {
             if (m_spRenderer != nullptr)
             {
                 // Magenta replaces the grey background that CreateRenderer set.
                 m_spRenderer->SetBackgroundColor(NiColorRGB(1.0f, 0.0f, 1.0f));
                 // The accumulator collects transparent objects and draws them sorted by depth,
                 // which blending needs.
                 m_spRenderer->SetSorter(new NiAlphaAccumulator);
             }
             return true;
         }},
        {"FrameWorks", nullptr, [] { RegisterFrameWorks(); return true; }},
        {"StartOptions", nullptr, [this] { ParseStartOptions(m_kArgs); return true; }},
        {"PngReader", nullptr,
         [] {
             // The reader can only be added to an ImageConverter, the kind the base constructor
             // installs; with another converter current, the step still succeeds and registers
             // nothing.
             if (auto* pkConverter = dynamic_cast<ImageConverter*>(ImageConverterBase::GetCurrent()))
                 pkConverter->RegisterReader(new PngImageReader);
             return true;
         }},
        {"WorldCamera", nullptr,
         [] {
             GetAppWorldOwner().ApplyCameraStartSettings();
             return true;
         }},
        {"ScreenEffects", nullptr,
         [] {
             const std::string kPath = std::string(GetProgramDir()) + "Default.conf";
             GetAppWorldOwner().CreateScreenEffects(kPath.c_str());
             return true;
         }},
        {"StartAccount", nullptr,
         [] {
             // Needs the FrameWorks step before it, which registers the frameworks that can be
             // started.
             PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kAccountFrameWork), nullptr);
             return true;
         }},
        {"MaskShaders", nullptr,
         [] {
             GetAppWorldOwner().PrepareMaskShaders();
             return true;
         }},
    };
}

bool PgApplication::Initialize()
{
    // Stops at the first step that answers false. Nothing is rolled back here: what earlier steps
    // made is left for Terminate to release.
    for (const StartupStep& kStep : m_kSteps)
    {
        if (kStep.kRun())
            continue;
        // Steps without a text fail silently here, either because they report the reason
        // themselves or because their function does not fail.
        if (kStep.pcFailText != nullptr)
            ShowInitError(kStep.pcFailText);
        return false;
    }
    return true;
}

bool PgApplication::LoadTextData(const char* pcPath)
{
    return TextData::Load(pcPath);
}

bool PgApplication::LoadTextData2(const char* pcPath)
{
    return TextData2::Load(pcPath);
}

bool PgApplication::InitAppHandle()
{
    AppGlobals& kGlobals = GetAppGlobals();
    // InitInput attaches the input method to this handle, so this step has to run before it.
    kGlobals.pvGameWindow = m_kWindow.GetHandle();
    kGlobals.pvInstance = this;
    return true;
}

bool PgApplication::InitInput()
{
    m_kImeContext.Attach(GetAppGlobals().pvGameWindow);
    AppGlobals& kGlobals = GetAppGlobals();
    // These are plain pointers to devices that the input system owns; they are good only until
    // Terminate releases it. Without an input system both are null.
    kGlobals.pkKeyboard = m_spInputSystem != nullptr ? m_spInputSystem->GetKeyboard() : nullptr;
    kGlobals.pkMouse = m_spInputSystem != nullptr ? m_spInputSystem->GetMouse() : nullptr;
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();
    // The system cursor shows only when no interface owner is installed to draw one.
    wnd::AppWindow::ShowSystemCursor(!HasAppInterfaceOwner());
    if (!rkInterface.InitCursor())
        return false;
    // The interface reads the devices and the cursor made above.
    rkInterface.PublishInput(kGlobals.pkKeyboard, kGlobals.pkMouse);
    return true;
}

bool PgApplication::LoadShaderLibraries()
{
    InitResourcePaths();
    // The shader folder is where the program factory finds vertex and pixel programs.
    if (ShaderFactory* pkFactory = ShaderFactory::GetInstance())
        pkFactory->AddProgramDirectory((std::string(GetProgramDir()) + "shader\\").c_str());
    std::string kFolder = std::string(GetProgramDir()) + "shader\\";
    // The loader takes writable char pointers. This one leads into kFolder, which therefore has to
    // live, unchanged, until both load calls are done.
    char* apcFolders[1] = {kFolder.data()};
    // Text shader files are turned into binary ones first; every start parses them again.
    ShaderFactory::SetRunParserCallback(&ShaderRunParserCallback);
    ShaderFactory::RunShaderParser(nullptr, kFolder.c_str(), true);
    // The callback decides which kind of library a load call creates. The same folder is loaded
    // twice, first for binary shader libraries and then, with the callback changed, for effect
    // libraries.
    ShaderFactory::SetClassCreateCallback(&ShaderBinaryLibraryCallback);
    // A failed load shows a message but does not end the start-up; only the toon shading result
    // below decides the step.
    if (!ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, true))
        os::MessageBoxA(nullptr, "Shader Loading Error", "Error", os::kMbOk);
    ShaderFactory::SetClassCreateCallback(&ShaderEffectLibraryCallback);
    if (!ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, true))
        os::MessageBoxA(nullptr, "Shader Loading Error", "Error", os::kMbOk);
    const bool bToon = GetAppWorldOwner().CreateToonShading();
    // The program's shaders are compiled by now: the compiler's built-in tables go (a later
    // compile makes them again).
    d3d9::ReleaseHlslFrontEnd();
    return bToon;
}

void PgApplication::ApplySoundOptions()
{
    ::ApplySoundOptions(SoundManager::GetInstance(), GetSoundOptions());
}

// Handles just the options needed before the window and the subsystems exist and passes over
// others, which ParseStartOptions reads in a later step from the same arguments.
void PgApplication::ParseCommandLine(const std::vector<std::string>& kArgs)
{
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    for (size_t i = 0; i < kArgs.size(); ++i)
    {
        const std::string& kArg = kArgs[i];
        // An empty value (or one too long to take) is consumed but changes nothing: an empty
        // login-server address or port 0 would leave the player nothing to connect to.
        const bool bHasValue = i + 1 < kArgs.size() && !kArgs[i + 1].empty();
        const std::string kValue = bHasValue ? kArgs[i + 1] : std::string();
        if (kArg == "-d")
            m_bDeveloperDialog = true;
        else if (kArg == "-vqk_server")
        {
            // Skips the value even when it is empty, so it is not read as an option itself. If the
            // option came last, the loop simply ends.
            ++i;
            char acAddress[LoginServerInfo::kAddressSize] = {};
            // Cut to the record's field and kept terminated.
            std::memcpy(acAddress, kValue.data(), std::min(kValue.size(), sizeof(acAddress) - 1));
            if (bHasValue)
            {
                // The first field gets the shortened address, the copy the whole text.
                kLogin.SetServerAddress(acAddress);
                kLogin.SetServerAddressCopy(kValue.c_str());
            }
        }
        else if (kArg == "-vqk_store")
        {
            ++i;
            if (bHasValue)
                kLogin.SetStoreAddress(kValue.c_str());
        }
        else if (kArg == "-p")
        {
            ++i;
            if (bHasValue)
                kLogin.SetPort(std::atoi(kValue.c_str()));
        }
    }
}

// Runs as a late step, because its options act on the window title, the sound manager and other
// things that do not exist when the constructor parses. A missing value is passed on as an empty
// text.
void PgApplication::ParseStartOptions(const std::vector<std::string>& kArgs)
{
    for (size_t i = 0; i < kArgs.size(); ++i)
    {
        const std::string& kArg = kArgs[i];
        const std::string kValue = i + 1 < kArgs.size() ? kArgs[i + 1] : std::string();
        if (kArg == "-c" || kArg == "-g" || kArg == "-h" || kArg == "-face" || kArg == "-m" || kArg == "-a")
        {
            ++i;
            ApplyDeveloperStartOption(kArg, kValue);
            // "-a 3" is handed on like the other options of this group and also sets the selected
            // avatar to 3; text without a leading number gives 0.
            if (kArg == "-a")
                m_iSelectedAvatar = std::atoi(kValue.c_str());
        }
        else if (kArg == "-app")
        {
            ++i;
            // The record is changed along with the title, so both hold the same caption.
            m_kWindow.kCaption = kValue;
            if (GetAppWindow() != nullptr)
                GetAppWindow()->SetTitle(kValue);
        }
        else if (kArg == "-s")
            SoundManager::GetInstance().SetEnabled(false);
    }
}

void PgApplication::OnCrash(const CrashRecord& kRecord)
{
    // The own character's 16-byte name, terminated.
    char acName[17] = {};
    // Copies 16 bytes whatever the name's length; the 17th byte stays zero and ends a name that
    // fills all 16.
    std::memcpy(acName, PlayerCharData::Get().GetName(), 16);
    char acProgram[512] = {};
    os::GetModuleFileNameA(acProgram, sizeof(acProgram));
    std::unique_ptr<uint8_t[]> spReport;
    const uint32_t uiLength = CrashReportPack(&spReport, kRecord, acProgram, acName);
    // The length travels in 16 bits, so 65535 is the most that fits; 65536 would be sent as 0. An
    // empty report is not sent.
    if (uiLength == 0 || uiLength > 0xFFFF)
        return;
    // The report goes over the world connection, so a crash without one sends nothing.
    PgNetSession* pkSession = NetworkManager::Instance().GetWorldSession();
    if (pkSession == nullptr)
        return;
    const uint16_t usHandle = static_cast<uint16_t>(LoginServerInfo::Instance().GetAccountHandle());
    const uint16_t usLength = static_cast<uint16_t>(uiLength);
    // The packet holds the opcode, two bytes of account handle, two bytes of report length and
    // then the report itself, which EndPacket adds as it closes the packet.
    pkSession->AppendOpcode(0x080F);
    pkSession->Append(&usHandle, 2);
    pkSession->Append(&usLength, 2);
    pkSession->EndPacket(spReport.get(), static_cast<int>(uiLength));
    // Sent at once, because after a crash no later frame can be counted on to do it.
    pkSession->Flush();
}

void PgApplication::Terminate()
{
    AppWorldOwner& rkWorld = GetAppWorldOwner();
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();
    // What was made with the renderer, such as effects, overlay, world and textures, goes before
    // NiApplication::Terminate drops the renderer further down.
    rkWorld.ReleaseScreenEffects();
    rkWorld.ShutdownTextEffects();
    GetAppCharacterOwner().ShutdownOverheadText();
    m_kDebugOverlay.Release();
    rkWorld.ReleaseEffects();
    ReleaseSharedClientResources();
    rkWorld.ReleaseWorld();
    rkInterface.ReleaseUiTextures();
    rkWorld.ReleaseGroundItems();
    GetAppCharacterOwner().ReleaseCharacters();
    NetworkManager::Instance().Release();
    // The interface lets go of the devices and the cursor before they go.
    rkInterface.PublishInput(nullptr, nullptr);
    rkInterface.ReleaseCursor();
    // Cleans up the socket layer, so the network manager has to be released before it.
    ShutdownNetworkAndUi();
    GetAppGameOwner().ClearGameCaches();
    // The event tree's root last: the states and the caches let their nodes go before.
    ReleaseEventTree();
    // Saved while the sound manager is still up and the option services are installed; the
    // destructor empties those later.
    SaveOptionFiles();
    rkWorld.ReleaseMaskShaders();
    // A start-up that failed before its last drawing may still hold the loading image.
    m_kLoadingImage.Release();
    // Drops the input system, scene, camera and renderer, in that order.
    NiApplication::Terminate();
    SoundManager::GetInstance().Shutdown();
    rkInterface.ReleaseFonts();
    // The devices went with the input system, so the globals must not keep pointing at them. The
    // destructor does the same for an application that was never terminated.
    GetAppGlobals().pkKeyboard = nullptr;
    GetAppGlobals().pkMouse = nullptr;
}
