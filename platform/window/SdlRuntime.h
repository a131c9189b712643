#pragma once
// The one owner of SDL's start-up and shut-down. Every user of SDL (the window, the event pump's
// subscribers, the input layer's pads, test input) holds an SdlRuntime::Use for the parts it
// needs; a part starts when its first user arrives and stops when its last user leaves, and SDL
// shuts down entirely when no user is left. Nothing else in the program starts or stops SDL.
//
// Failures are results: a use that could not be started is empty (IsStarted false) and
// GetLastError tells why. Thread-safe; SDL itself wants its video part started and used from the
// main thread.
#include <cstdint>
#include <string>

namespace wnd
{
// Parts of SDL a user needs, combined with |. Video and pads bring SDL's event queue with them.
enum SdlPart : uint32_t
{
    SdlVideo = 1u << 0,
    SdlEvents = 1u << 1,
    SdlJoystick = 1u << 2,
    SdlGameController = 1u << 3,  // includes the joystick part
};
constexpr uint32_t kSdlAllParts = SdlVideo | SdlEvents | SdlJoystick | SdlGameController;

class SdlRuntime
{
public:
    // One user's hold on some parts of SDL; move-only. Leaving (destruction or Reset) stops the
    // parts nobody else holds, and SDL itself after the last user.
    class Use
    {
    public:
        Use() = default;
        ~Use() { Reset(); }
        Use(Use&& kOther) noexcept;
        Use& operator=(Use&& kOther) noexcept;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        bool IsStarted() const { return m_uiParts != 0; }
        uint32_t GetParts() const { return m_uiParts; }
        // Leaves now (nothing when empty).
        void Reset();

    private:
        friend class SdlRuntime;
        explicit Use(uint32_t uiParts) : m_uiParts(uiParts) {}
        uint32_t m_uiParts = 0;
    };

    // Starts the parts (SdlPart bits) not yet running and returns the caller's use of them. Empty
    // when a part cannot start (nothing is left started by the call), or when uiParts is 0 or has
    // unknown bits.
    static Use Start(uint32_t uiParts);

    // Users currently holding a use.
    static uint32_t GetUserCount();
    // True when SDL reports every part of uiParts running; uiParts 0 asks whether any part runs.
    static bool IsRunning(uint32_t uiParts);
    // SDL's text for the last failure (kept across SDL's shut-down).
    static std::string GetLastError();

    // The video driver the next start of the video part uses in place of the environment's choice
    // (for example "offscreen" for a headless OpenGL window); null or empty returns to the
    // environment's choice. No effect on video already running.
    static void SetVideoDriver(const char* pcDriver);

private:
    static void Leave(uint32_t uiParts);
};
}  // namespace wnd
