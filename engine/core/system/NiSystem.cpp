#include "engine/core/system/NiSystem.h"

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "platform/os/OsServices.h"

#include <bit>
#include <cstdarg>

namespace
{
struct SystemClock
{
    int64_t iFrequency = 1;
    int64_t iStart = 0;
};

struct LibraryPair
{
    EngineLibraryFunction pfnStartup = nullptr;
    EngineLibraryFunction pfnShutdown = nullptr;
};

// Constant-initialised so that registrations from other libraries' static initialisation find
// the list ready whatever the order of initialisation.
struct LibraryList
{
    LibraryPair akPairs[kMaxEngineLibraries] = {};
    uint32_t uiCount = 0;
    EngineLibraryFunction pfnPreStart = nullptr;
    EngineLibraryFunction pfnPostShutdown = nullptr;
    bool bStarted = false;
};

constinit LibraryList g_kEngineLibraries;
constinit EngineMessageHook g_pfnEngineMessageHook = &ShowEngineMessage;

// Message-box style: bring the box to the foreground (it has no owner window).
constexpr unsigned kMessageBoxSetForeground = 0x00010000;

int FoldAsciiCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
}

double GetElapsedSeconds()
{
    // The first call fixes the start; the static's initialisation is the first-call switch.
    static const SystemClock s_kClock = [] {
        SystemClock kClock;
        os::QueryPerformanceFrequency(&kClock.iFrequency);
        if (kClock.iFrequency <= 0)
            kClock.iFrequency = 1;
        os::QueryPerformanceCounter(&kClock.iStart);
        return kClock;
    }();
    int64_t iNow = 0;
    os::QueryPerformanceCounter(&iNow);
    return static_cast<double>(iNow - s_kClock.iStart) / static_cast<double>(s_kClock.iFrequency);
}

bool RegisterLibraryInitShutdown(EngineLibraryFunction pfnStartup, EngineLibraryFunction pfnShutdown)
{
    LibraryList& kList = g_kEngineLibraries;
    if (kList.uiCount >= kMaxEngineLibraries)
    {
        EngineDebugOutput("RegisterLibraryInitShutdown: more than %u engine libraries; pair refused\n",
                          kMaxEngineLibraries);
        return false;
    }
    kList.akPairs[kList.uiCount].pfnStartup = pfnStartup;
    kList.akPairs[kList.uiCount].pfnShutdown = pfnShutdown;
    ++kList.uiCount;
    return true;
}

void SetEngineStartupHooks(EngineLibraryFunction pfnPreStart, EngineLibraryFunction pfnPostShutdown)
{
    g_kEngineLibraries.pfnPreStart = pfnPreStart;
    g_kEngineLibraries.pfnPostShutdown = pfnPostShutdown;
}

void EngineStartup()
{
    // Keeps the core library's object file, whose static object installs the two hooks, in every
    // program linked from the static libraries.
    NiCoreLibraryLink();
    LibraryList& kList = g_kEngineLibraries;
    // The engine's log keeps its default configuration, which opens no log file.
    kList.bStarted = true;

    if (kList.pfnPreStart)
        kList.pfnPreStart();
    for (uint32_t i = 0; i < kList.uiCount; ++i)
    {
        if (kList.akPairs[i].pfnStartup)
            kList.akPairs[i].pfnStartup();
    }
}

void EngineShutdown()
{
    LibraryList& kList = g_kEngineLibraries;
    for (uint32_t i = 0; i < kList.uiCount; ++i)
    {
        if (kList.akPairs[i].pfnShutdown)
            kList.akPairs[i].pfnShutdown();
    }
    if (kList.pfnPostShutdown)
        kList.pfnPostShutdown();
    // No engine log is open, so stopping only clears the switch.
    kList.bStarted = false;
}

bool IsEngineStarted()
{
    return g_kEngineLibraries.bStarted;
}

void ResetEngineLibrariesForTests()
{
    g_kEngineLibraries = LibraryList{};
}

EngineMessageHook GetEngineMessageHook()
{
    return g_pfnEngineMessageHook;
}

EngineMessageHook SetEngineMessageHook(EngineMessageHook pfnHook)
{
    const EngineMessageHook pfnPrevious = g_pfnEngineMessageHook;
    g_pfnEngineMessageHook = pfnHook ? pfnHook : &ShowEngineMessage;
    return pfnPrevious;
}

int ShowEngineMessage(const char* pcText, const char* pcCaption)
{
    os::MessageBoxA(nullptr, pcText ? pcText : "", pcCaption ? pcCaption : "",
                    os::kMbOk | kMessageBoxSetForeground);
    return 0;
}

int CompareNoCase(const char* pcA, const char* pcB)
{
    if (pcA == pcB)
        return 0;
    if (pcA == nullptr)
        return -1;
    if (pcB == nullptr)
        return 1;
    const unsigned char* pA = reinterpret_cast<const unsigned char*>(pcA);
    const unsigned char* pB = reinterpret_cast<const unsigned char*>(pcB);
    for (;; ++pA, ++pB)
    {
        const int iA = FoldAsciiCase(*pA);
        const int iB = FoldAsciiCase(*pB);
        if (iA != iB || iA == 0)
            return iA - iB;
    }
}

bool IsBigEndianPlatform()
{
    return std::endian::native == std::endian::big;
}

void EngineDebugOutput(const char* pcFormat, ...)
{
    char acText[1024];
    va_list args;
    va_start(args, pcFormat);
    FormatBoundedV(acText, sizeof(acText), pcFormat, args);
    va_end(args);
    os::OutputDebugStringA(acText);
}
