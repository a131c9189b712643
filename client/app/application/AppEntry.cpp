#include "client/app/application/AppEntry.h"

#include "client/app/application/AppCommandLine.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/crash/CrashOutputFolders.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/system/NiSystem.h"
#include "engine/particle/NiParticleLibrary.h"
#include "engine/particle/NiPortalLibrary.h"
#include "platform/os/OsServices.h"
#include "platform/window/SdlRuntime.h"
#include "platform/window/WindowMessages.h"

#include <cstdio>
#include <cstdlib>

void ReadRendererOptions(NiApplication& kApp)
{
    AppCommandLine* pkLine = GetCommandLine();
    if (pkLine == nullptr)
        return;
    // "-maxfps N": at most N frames a second (1..100); else the default limit.
    int32_t iFramesPerSecond = kDefaultMaxFrameRate;
    if (const int32_t iAt = pkLine->FindOption("maxfps"); iAt != 0)
    {
        const char* pcValue = pkLine->GetArgument(iAt + 1);
        char* pcEnd = nullptr;
        const long lValue = std::strtol(pcValue, &pcEnd, 10);
        if (pcEnd != pcValue && *pcEnd == '\0' && lValue >= 1 && lValue <= 100)
            iFramesPerSecond = static_cast<int32_t>(lValue);
    }
    kApp.SetMaxFrameRate(iFramesPerSecond);
    if (pkLine->FindOption("full") != 0)
    {
        kApp.SetFullscreen(true);
        kApp.SetUseDeviceDialog(false);
    }
    bool bRefRast = pkLine->FindOption("refrast") != 0;
    bool bSWVertex = !bRefRast && pkLine->FindOption("swvertex") != 0;
    bool bNVPerf = pkLine->FindOption("nvperf") != 0;
    kApp.SetRendererOptions(bRefRast, bSWVertex, bNVPerf);
}

namespace
{
// The program's debugger output (engine notes, loading traces, the exit report) goes to the log
// file "Marova.log" beside the program, else in the user's data folder; the terminal keeps the
// warnings and errors. Opened (and emptied) once this copy holds the single-instance lock: a refused
// second copy must not empty the running copy's log. What the start-up says before the lock is
// taken goes to the terminal.
void OpenDebugLog()
{
    constexpr const char* kLogName = "Marova.log";
    CrashOutputFolders kFolders;
    ComputeCrashOutputFolders(&kFolders);
    char acPath[kCrashPathChars];
    for (const char* pcFolder : {kFolders.acProgramFolder, kFolders.acUserFolder})
        if (JoinCrashPath(acPath, sizeof(acPath), pcFolder, kLogName) && os::SetDebugOutputFile(acPath))
            return;
    std::fprintf(stderr, "Warning: the log file %s cannot be written; its lines go to the terminal\n", kLogName);
}


void AppMainLoop(NiApplication& kApp)
{
    while (kApp.Process())
    {
    }
}
}  // namespace

int AppWinMain(int iArgCount, const char* const* ppcArgs)
{
    // Before anything allocates: the frame's freed memory stays for the next frame.
    os::KeepFreedMemoryForReuse();
    const uint32_t uiInitialCount = NiRefObject::GetLiveObjectCount();
    // The engine libraries whose start-up registers their scene classes are kept in the program.
    NiAnimationLibraryLink();
    CollisionLibraryLink();
    ParticleLibraryLink();
    NiPortalLibraryLink();
    EngineStartup();

    std::string kText;
    if (ReadCommandLineFile("./cmdline.txt", kText))
        SetCommandLine(kText.c_str());
    else
        SetCommandLine(JoinProcessArguments(iArgCount, ppcArgs).c_str());

    // The display is needed from the application's construction on (desktop mode, devices).
    wnd::SdlRuntime::Use kVideo = wnd::SdlRuntime::Start(wnd::SdlVideo);
    wnd::InstallDesktopMessageBoxes();

    int iExit = 0;
    PgApplication* pkApp = PgApplication::Create(iArgCount, ppcArgs);
    if (pkApp == nullptr)
    {
        os::MessageBoxA(nullptr, "Unable to create application", "Corvexia Application", os::kMbIconError);
        ClearCommandLine();
        EngineShutdown();
        return 1;
    }
    ReadRendererOptions(*pkApp);
    bool bStarted = false;
    const bool bClaimed = pkApp->ClaimSingleInstance();
    if (!bClaimed)
    {
        // Refused with its box: this copy makes no window, so the running one keeps the screen,
        // the keyboard focus and its input; nor does it open the log, which is the running one's.
    }
    else
    {
        OpenDebugLog();
        if (!pkApp->CreateMainWindow(PgApplication::GetCreateHiddenWindow()))
            os::MessageBoxA(nullptr, wnd::SdlRuntime::GetLastError().c_str(), "Corvexia Application",
                            os::kMbIconError);
        else if (pkApp->Initialize())
        {
            bStarted = true;
            AppMainLoop(*pkApp);
        }
    }
    // A refused copy started nothing, and writes nothing: the option files are the running one's.
    if (bClaimed)
        pkApp->Terminate();
    const uint32_t uiPresented = pkApp->GetPresentedFrames();
    delete pkApp;
    ClearCommandLine();
    EngineShutdown();
    if (!bStarted)
        iExit = 1;
    else
    {
        char acLine[64];
        std::snprintf(acLine, sizeof(acLine), "Frames presented: %u\n", uiPresented);
        os::OutputDebugStringA(acLine);
    }

    const uint32_t uiFinalCount = NiRefObject::GetLiveObjectCount();
    char acReport[160];
    std::snprintf(acReport, sizeof(acReport), "\nCorvexia NiRefObject counts:  initial = %u, final = %u. ",
                  uiInitialCount, uiFinalCount);
    os::OutputDebugStringA(acReport);
    if (uiFinalCount > uiInitialCount)
    {
        std::snprintf(acReport, sizeof(acReport), "Application is leaking %u objects\n\n", uiFinalCount - uiInitialCount);
        os::OutputDebugStringA(acReport);
    }
    else
        os::OutputDebugStringA("Application has no object leaks.\n\n");
    os::SetDebugOutputFile(nullptr);
    return iExit;
}
