/*
 * Moves events from SDL's queue to subscribed handlers. Pump gathers the system's events, takes
 * those waiting one at a time and gives each to Dispatch, which calls the active subscribers whose
 * kinds overlap the event's. Subscribe returns a token that carries the subscriber's id and a use
 * of SDL's event part, and resetting the token undoes both. The subscriber list and the hold state
 * share one recursive lock, so a handler can subscribe, unsubscribe, hold or pump again on the
 * same thread.
 */
#include "platform/window/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

namespace wnd
{
// The source's id becomes 0, so its destructor does not unsubscribe the handler that now belongs
// to this token.
EventSubscription::EventSubscription(EventSubscription&& kOther) noexcept
    : m_uiId(std::exchange(kOther.m_uiId, 0)), m_kEvents(std::move(kOther.m_kEvents))
{
}

EventSubscription& EventSubscription::operator=(EventSubscription&& kOther) noexcept
{
    if (this != &kOther)
    {
        // Ends this token's own subscription first; overwriting the id would leave its handler in
        // the list with nobody able to remove it.
        Reset();
        m_uiId = std::exchange(kOther.m_uiId, 0);
        m_kEvents = std::move(kOther.m_kEvents);
    }
    return *this;
}

void EventSubscription::Reset()
{
    if (m_uiId != 0)
        EventPump::Get().Unsubscribe(std::exchange(m_uiId, 0));
    // The queue stops (when nobody else needs it) only after the handler is gone.
    m_kEvents.Reset();
}

EventPump& EventPump::Get()
{
    static EventPump s_kPump;
    return s_kPump;
}

EventSubscription EventPump::Subscribe(uint32_t uiKinds, Handler kHandler)
{
    // Bits outside the known kinds do not count, so a mask made only of those gives an empty token
    // as well.
    if ((uiKinds & kEventAllKinds) == 0 || !kHandler)
        return EventSubscription();
    SdlRuntime::Use kEvents = SdlRuntime::Start(SdlEvents);
    if (!kEvents.IsStarted())
        return EventSubscription();
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    // Ids start at 1, which leaves 0 free to mean an empty token.
    const uint64_t uiId = m_uiNextId++;
    m_kSubscribers.push_back(
        std::make_unique<Subscriber>(Subscriber{uiId, uiKinds & kEventAllKinds, std::move(kHandler), true}));
    return EventSubscription(uiId, std::move(kEvents));
}

void EventPump::Unsubscribe(uint64_t uiId)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    const auto kFound = std::find_if(m_kSubscribers.begin(), m_kSubscribers.end(),
                                     [uiId](const std::unique_ptr<Subscriber>& spEntry) { return spEntry->uiId == uiId; });
    if (kFound == m_kSubscribers.end())
        return;
    // Another thread waits at the lock until a dispatch ends, so a depth above 0 is seen only by a
    // handler on the dispatching thread. Erasing at that point would shift the entries under the
    // loop and destroy a handler that may still be running.
    if (m_uiDispatchDepth == 0)
    {
        m_kSubscribers.erase(kFound);
        return;
    }
    // A dispatch is walking the list (on this thread): the entry is dropped once it ends.
    (*kFound)->bActive = false;
    m_bHasRemovals = true;
}

uint32_t EventPump::GetSubscriberCount() const
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    // Entries switched off during a dispatch stay in the list until it ends, so the list's size
    // alone would count too many.
    return static_cast<uint32_t>(std::count_if(m_kSubscribers.begin(), m_kSubscribers.end(),
                                               [](const std::unique_ptr<Subscriber>& spEntry) { return spEntry->bActive; }));
}

uint32_t EventPump::KindsOf(const SDL_Event& kEvent)
{
    switch (kEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return EventKeyboard;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return EventMouse;
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYBATTERYUPDATED:
        return EventJoystick;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
        return EventController;
    case SDL_WINDOWEVENT:
        // A focus change carries two bits, so subscribers of either kind get it. One that asked
        // for both is still called once, since Dispatch only tests for an overlap.
        return kEvent.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || kEvent.window.event == SDL_WINDOWEVENT_FOCUS_LOST
                   ? EventWindow | EventFocus
                   : EventWindow;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
        return EventText;
    case SDL_QUIT:
        return EventQuit;
    default:
        return EventOther;
    }
}

void EventPump::Dispatch(const SDL_Event& kEvent)
{
    const uint32_t uiKinds = KindsOf(kEvent);
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    // A handler may pump again, which nests dispatches. Only the outermost one, where the depth
    // returns to 0, removes entries, so the indices of the outer loops stay valid.
    ++m_uiDispatchDepth;
    // Subscribers added by a handler see the next event, not this one.
    const size_t uiCount = m_kSubscribers.size();
    for (size_t i = 0; i < uiCount; ++i)
    {
        // Refers to the subscriber itself and not to its slot in the vector, so it stays valid
        // when a handler subscribes and the vector grows.
        Subscriber& kSubscriber = *m_kSubscribers[i];
        // bActive is read just before each call, so a handler that ends a later subscription stops
        // it for this same event.
        if (kSubscriber.bActive && (kSubscriber.uiKinds & uiKinds) != 0)
            kSubscriber.kHandler(kEvent);
    }
    if (--m_uiDispatchDepth == 0 && m_bHasRemovals)
    {
        m_kSubscribers.erase(std::remove_if(m_kSubscribers.begin(), m_kSubscribers.end(),
                                            [](const std::unique_ptr<Subscriber>& spEntry) { return !spEntry->bActive; }),
                             m_kSubscribers.end());
        m_bHasRemovals = false;
    }
}

void EventPump::Hold(uint32_t uiMaxPumps)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    m_bHeld = true;
    // Calling Hold again restarts the count.
    m_uiHoldPumpsLeft = uiMaxPumps;
}

void EventPump::Release()
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    m_bHeld = false;
    m_uiHoldPumpsLeft = 0;
}

bool EventPump::IsHeld() const
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    return m_bHeld;
}

uint32_t EventPump::Pump()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return 0;
    // Runs during a hold too, so the system's events keep arriving in SDL's queue behind the held
    // ones.
    SDL_PumpEvents();
    {
        std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
        if (m_bHeld)
        {
            // After Hold(2) inside a handler, the next two Pumps take nothing and count 2 down to
            // 0; the third finds 0, ends the hold and dispatches.
            if (m_uiHoldPumpsLeft == 0)
                m_bHeld = false;  // nobody released the hold: input goes on
            else
            {
                --m_uiHoldPumpsLeft;
                return 0;
            }
        }
    }
    // With no buffer this only counts the waiting events. The count is fixed before dispatching,
    // so handlers that keep posting cannot keep this loop going forever.
    const int iPending = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    uint32_t uiTaken = 0;
    SDL_Event kEvent;
    for (int i = 0; i < iPending; ++i)
    {
        // Asked before the next event is taken, because an event already removed from the queue
        // would lose its place.
        if (IsHeld())
            break;
        // The queue can run out before the count does, for instance when a handler has pumped it.
        if (SDL_PeepEvents(&kEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            break;
        ++uiTaken;
        Dispatch(kEvent);
    }
    return uiTaken;
}

bool EventPump::Post(const SDL_Event& kEvent)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    // SDL_PushEvent takes a non-const event and stamps the time into it, so it gets a copy. It
    // answers 1 when queued, 0 when filtered out and a negative value on error.
    SDL_Event kCopy = kEvent;
    return SDL_PushEvent(&kCopy) == 1;
}
}  // namespace wnd
