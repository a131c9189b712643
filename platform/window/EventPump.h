#pragma once
// The event pump: the one place that takes events out of SDL's queue and hands each, in queue
// order, to the subscribers of its kind. The program's message loop calls Pump once a frame;
// input devices subscribe for keyboard, mouse, pad and focus events, and window events go to
// whoever subscribes for them. Works the same headless (dummy or offscreen video, or no video).
//
// A subscription is an RAII token: while it lives its handler is called and SDL's event queue
// is kept running; once it is destroyed (or Reset) the handler is never called again. Handlers
// may subscribe and unsubscribe from inside a handler. The subscriber list is guarded by one
// recursive lock that is held while handlers run, so a token destroyed on another thread waits
// for a running dispatch to end.
#include "platform/window/SdlRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

union SDL_Event;

namespace wnd
{
// Kinds of events a subscriber asks for, combined with |.
enum EventKind : uint32_t
{
    EventKeyboard = 1u << 0,    // key down and up
    EventMouse = 1u << 1,       // motion, buttons, wheel
    EventJoystick = 1u << 2,    // plain joystick axes, balls, hats, buttons, arrival and removal
    EventController = 1u << 3,  // game-controller axes, buttons, arrival, removal, remapping
    EventFocus = 1u << 4,       // a window gained or lost the keyboard focus
    EventWindow = 1u << 5,      // every window event (focus ones included)
    EventText = 1u << 6,        // text input and composition
    EventQuit = 1u << 7,        // the program is asked to close
    EventOther = 1u << 8,       // anything else
};
constexpr uint32_t kEventAllKinds = (EventOther << 1) - 1;

class EventPump;

// A subscriber's hold on the pump; move-only. Empty when the subscription could not be made.
class EventSubscription
{
public:
    EventSubscription() = default;
    ~EventSubscription() { Reset(); }
    EventSubscription(EventSubscription&& kOther) noexcept;
    EventSubscription& operator=(EventSubscription&& kOther) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;

    bool IsActive() const { return m_uiId != 0; }
    // Unsubscribes now (nothing when empty).
    void Reset();

private:
    friend class EventPump;
    EventSubscription(uint64_t uiId, SdlRuntime::Use&& kEvents) : m_uiId(uiId), m_kEvents(std::move(kEvents)) {}
    uint64_t m_uiId = 0;
    SdlRuntime::Use m_kEvents;
};

class EventPump
{
public:
    using Handler = std::function<void(const SDL_Event&)>;

    // The process's pump.
    static EventPump& Get();

    // Calls kHandler for every pumped event of the kinds in uiKinds; starts SDL's event queue for
    // as long as the subscription lives. Empty when uiKinds is 0, the handler is empty or the
    // queue cannot start.
    EventSubscription Subscribe(uint32_t uiKinds, Handler kHandler);

    // Takes the events that are in SDL's queue now (after SDL has gathered the system's) and
    // dispatches them; events posted meanwhile, by handlers too, wait for the next call. Returns
    // the number taken; 0 when the queue is not running.
    uint32_t Pump();

    // Holds the queue: the Pump running now stops after the event it is dispatching, and later
    // Pumps take nothing, so the events behind it wait in SDL's queue, in their order, until
    // Release. A handler holds when what its event starts must be finished before the next event
    // is read (a key that moves the text focus: the keys typed after it belong to the next box).
    // A hold nobody releases ends by itself after uiMaxPumps Pumps that took nothing, so that
    // input cannot stop for good.
    void Hold(uint32_t uiMaxPumps = kDefaultHoldPumps);
    void Release();
    bool IsHeld() const;
    static constexpr uint32_t kDefaultHoldPumps = 30;

    // Appends an event to SDL's queue, as the system would (test input, or a close request);
    // false when the queue is not running or refuses it.
    bool Post(const SDL_Event& kEvent);

    // Active subscriptions.
    uint32_t GetSubscriberCount() const;

    // The EventKind bits an event is delivered to.
    static uint32_t KindsOf(const SDL_Event& kEvent);

private:
    EventPump() = default;
    void Unsubscribe(uint64_t uiId);
    void Dispatch(const SDL_Event& kEvent);

    struct Subscriber
    {
        uint64_t uiId;
        uint32_t uiKinds;
        Handler kHandler;
        bool bActive;
    };

    mutable std::recursive_mutex m_kLock;
    // Unique pointers, so that a handler running stays in place when the list grows.
    std::vector<std::unique_ptr<Subscriber>> m_kSubscribers;
    uint64_t m_uiNextId = 1;
    uint32_t m_uiDispatchDepth = 0;
    bool m_bHasRemovals = false;
    bool m_bHeld = false;
    uint32_t m_uiHoldPumpsLeft = 0;

    friend class EventSubscription;
};
}  // namespace wnd
