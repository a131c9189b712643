/*
 * Counts the holders of SDL and of its individual parts, and turns changes of those counts into
 * SDL's start and stop calls. Start checks the requested bits, initialises a part when its count
 * leaves zero and hands back a Use carrying the bits; the Use gives them to Leave when it is
 * reset, replaced or destroyed. The counts, the chosen video driver and the kept error text sit in
 * one mutex-guarded state.
 */
#include "platform/window/SdlRuntime.h"

#include <SDL2/SDL.h>

#include <array>
#include <mutex>
#include <utility>

namespace wnd
{
namespace
{
struct PartInfo
{
    uint32_t uiPart;
    uint32_t uiSdlFlags;
};

// Started in this order and stopped in the reverse one.
constexpr std::array<PartInfo, 4> kParts = {{
    {SdlEvents, SDL_INIT_EVENTS},
    {SdlVideo, SDL_INIT_VIDEO},
    {SdlJoystick, SDL_INIT_JOYSTICK},
    {SdlGameController, SDL_INIT_GAMECONTROLLER},
}};

struct RuntimeState
{
    std::mutex kLock;
    std::array<uint32_t, kParts.size()> auiUsers{};  // users per part, in kParts order
    uint32_t uiUsers = 0;
    std::string kVideoDriver;
    std::string kErrorAtQuit;  // SDL's error text when SDL last shut down (SDL forgets it)
};

RuntimeState& RuntimeStateOf()
{
    static RuntimeState s_kState;
    return s_kState;
}

uint32_t SdlFlagsOf(uint32_t uiParts)
{
    uint32_t uiFlags = 0;
    for (const PartInfo& kPart : kParts)
        if (uiParts & kPart.uiPart)
            uiFlags |= kPart.uiSdlFlags;
    return uiFlags;
}

// Shuts SDL down, keeping its error text for GetLastError. Called with the state locked.
void QuitSdl(RuntimeState& kState)
{
    const char* pcError = SDL_GetError();
    if (pcError && *pcError)
        kState.kErrorAtQuit = pcError;
    SDL_Quit();
}

// Stops the parts of uiParts whose last user left. Called with the state locked.
void ReleaseParts(RuntimeState& kState, uint32_t uiParts)
{
    for (size_t i = kParts.size(); i-- > 0;)
    {
        if ((uiParts & kParts[i].uiPart) == 0 || kState.auiUsers[i] == 0)
            continue;
        // SDL counts its own initialisations too, so stopping events here does not take the queue
        // from a video part that is still held.
        if (--kState.auiUsers[i] == 0)
            SDL_QuitSubSystem(kParts[i].uiSdlFlags);
    }
}
}  // namespace

SdlRuntime::Use::Use(Use&& kOther) noexcept : m_uiParts(std::exchange(kOther.m_uiParts, 0))
{
}

SdlRuntime::Use& SdlRuntime::Use::operator=(Use&& kOther) noexcept
{
    if (this != &kOther)
    {
        // The old hold goes first, while kOther's is still counted, so a part that both name keeps
        // a user and does not restart.
        Reset();
        m_uiParts = std::exchange(kOther.m_uiParts, 0);
    }
    return *this;
}

void SdlRuntime::Use::Reset()
{
    // m_uiParts is zeroed before Leave runs, so a later Reset or the destructor finds nothing to
    // give back and no count drops twice.
    if (m_uiParts != 0)
        SdlRuntime::Leave(std::exchange(m_uiParts, 0));
}

SdlRuntime::Use SdlRuntime::Start(uint32_t uiParts)
{
    if (uiParts == 0 || (uiParts & ~kSdlAllParts) != 0)
        return Use();
    RuntimeState& kState = RuntimeStateOf();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    uint32_t uiTaken = 0;
    for (size_t i = 0; i < kParts.size(); ++i)
    {
        if ((uiParts & kParts[i].uiPart) == 0)
            continue;
        // With A on events and video and B on video, the counts are 1 and 2, and SDL was called
        // once for each part. When A leaves they are 0 and 1: events are released and video runs
        // on.
        if (kState.auiUsers[i] == 0)
        {
            if (kParts[i].uiPart == SdlVideo)
            {
                // SDL reads this hint while video starts, so it has to be set before
                // SDL_InitSubSystem. The override priority makes it win over the environment
                // variable.
                if (kState.kVideoDriver.empty())
                    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
                else
                    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kState.kVideoDriver.c_str(), SDL_HINT_OVERRIDE);
            }
            if (SDL_InitSubSystem(kParts[i].uiSdlFlags) != 0)
            {
                // uiTaken lists just the parts counted so far in this call, so the roll-back
                // leaves the failed part and other users' counts alone.
                ReleaseParts(kState, uiTaken);
                if (kState.uiUsers == 0)
                    QuitSdl(kState);
                return Use();
            }
        }
        ++kState.auiUsers[i];
        uiTaken |= kParts[i].uiPart;
    }
    ++kState.uiUsers;
    return Use(uiTaken);
}

void SdlRuntime::Leave(uint32_t uiParts)
{
    RuntimeState& kState = RuntimeStateOf();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    ReleaseParts(kState, uiParts);
    if (kState.uiUsers > 0 && --kState.uiUsers == 0)
        QuitSdl(kState);
}

uint32_t SdlRuntime::GetUserCount()
{
    RuntimeState& kState = RuntimeStateOf();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    return kState.uiUsers;
}

bool SdlRuntime::IsRunning(uint32_t uiParts)
{
    if (uiParts == 0)
        return SDL_WasInit(SDL_INIT_EVERYTHING) != 0;
    const uint32_t uiFlags = SdlFlagsOf(uiParts);
    return SDL_WasInit(uiFlags) == uiFlags;
}

std::string SdlRuntime::GetLastError()
{
    const char* pcError = SDL_GetError();
    if (pcError && *pcError)
        return pcError;
    RuntimeState& kState = RuntimeStateOf();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    return kState.kErrorAtQuit;
}

void SdlRuntime::SetVideoDriver(const char* pcDriver)
{
    RuntimeState& kState = RuntimeStateOf();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    kState.kVideoDriver = pcDriver ? pcDriver : "";
}
}  // namespace wnd
