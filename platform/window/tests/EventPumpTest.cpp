// The event pump: kinds, delivery in queue order, RAII unsubscription, changes of the subscriber
// list from inside handlers, and the pump's bound. Headless: only SDL's event queue runs.
#include "platform/window/EventPump.h"
#include "platform/window/SdlRuntime.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace wnd;

namespace
{
// Fields not set here stay zero. SDL_Event is a union, so the window event byte is written only
// for SDL_WINDOWEVENT; in an event of another type it would land in bytes that type uses for its
// own data.
SDL_Event MakeEvent(uint32_t uiType, uint8_t ucWindowEvent = 0)
{
    SDL_Event kEvent{};
    kEvent.type = uiType;
    if (uiType == SDL_WINDOWEVENT)
        kEvent.window.event = ucWindowEvent;
    return kEvent;
}

// Sets the scancode alone; keycode and modifiers stay zero, so a handler in these tests can tell
// keys apart only by scancode.
SDL_Event MakeKey(SDL_Scancode eScancode, bool bDown)
{
    SDL_Event kEvent = MakeEvent(bDown ? SDL_KEYDOWN : SDL_KEYUP);
    kEvent.key.keysym.scancode = eScancode;
    return kEvent;
}

// The pump and the SDL runtime are shared by the whole process, so a subscription that outlived
// its test would disturb the next one. The subscriptions are locals of the test bodies and are
// gone before TearDown checks, even when an ASSERT leaves a test early.
class EventPumpTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SdlRuntime::GetUserCount(), 0u); }
    void TearDown() override
    {
        EXPECT_EQ(EventPump::Get().GetSubscriberCount(), 0u);
        EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
        EXPECT_FALSE(SdlRuntime::IsRunning(0));
    }

    // A handler that appends the event types it sees to kSeen.
    static EventPump::Handler Recorder(std::vector<uint32_t>& kSeen)
    {
        // Holds the vector by reference, so the vector must outlive the subscription. The tests
        // declare the vectors first; locals are destroyed in reverse order, which ends the
        // subscriptions before the vectors go.
        return [&kSeen](const SDL_Event& kEvent) { kSeen.push_back(kEvent.type); };
    }
};

// KindsOf is called on the class with nothing subscribed, so sorting an event needs no running
// queue.
TEST_F(EventPumpTest, EventsAreSortedIntoKinds)
{
    struct Case
    {
        uint32_t uiType;
        uint8_t ucWindowEvent;
        uint32_t uiKinds;
    };
    // The second column counts for window events only, as MakeEvent ignores it for the other rows.
    // A focus change carries two bits and so reaches subscribers of either kind, while a resize
    // carries EventWindow alone. Types outside the named groups come out as EventOther, not as 0,
    // so they can still be subscribed to.
    const Case kCases[] = {
        {SDL_KEYDOWN, 0, EventKeyboard},
        {SDL_KEYUP, 0, EventKeyboard},
        {SDL_MOUSEMOTION, 0, EventMouse},
        {SDL_MOUSEBUTTONDOWN, 0, EventMouse},
        {SDL_MOUSEBUTTONUP, 0, EventMouse},
        {SDL_MOUSEWHEEL, 0, EventMouse},
        {SDL_JOYAXISMOTION, 0, EventJoystick},
        {SDL_JOYHATMOTION, 0, EventJoystick},
        {SDL_JOYDEVICEREMOVED, 0, EventJoystick},
        {SDL_CONTROLLERBUTTONDOWN, 0, EventController},
        {SDL_CONTROLLERDEVICEADDED, 0, EventController},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, EventWindow | EventFocus},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, EventWindow | EventFocus},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, EventWindow},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, EventWindow},
        {SDL_TEXTINPUT, 0, EventText},
        {SDL_TEXTEDITING, 0, EventText},
        {SDL_QUIT, 0, EventQuit},
        {SDL_CLIPBOARDUPDATE, 0, EventOther},
        {SDL_USEREVENT, 0, EventOther},
    };
    for (const Case& kCase : kCases)
        EXPECT_EQ(EventPump::KindsOf(MakeEvent(kCase.uiType, kCase.ucWindowEvent)), kCase.uiKinds)
            << std::hex << kCase.uiType << " " << int(kCase.ucWindowEvent);
}

// The masks overlap on purpose: the lost focus must reach both kFirst and kThird, the resize only
// kThird.
TEST_F(EventPumpTest, SubscribersGetTheirKindsInQueueOrder)
{
    std::vector<uint32_t> kKeysAndFocus;
    std::vector<uint32_t> kMouse;
    std::vector<uint8_t> kWindowEvents;
    EventSubscription kFirst = EventPump::Get().Subscribe(EventKeyboard | EventFocus, Recorder(kKeysAndFocus));
    EventSubscription kSecond = EventPump::Get().Subscribe(EventMouse, Recorder(kMouse));
    EventSubscription kThird = EventPump::Get().Subscribe(
        EventWindow, [&kWindowEvents](const SDL_Event& kEvent) { kWindowEvents.push_back(kEvent.window.event); });
    ASSERT_TRUE(kFirst.IsActive());
    ASSERT_TRUE(kSecond.IsActive());
    ASSERT_TRUE(kThird.IsActive());
    EXPECT_EQ(EventPump::Get().GetSubscriberCount(), 3u);
    // The test never starts SDL itself; subscribing is what brings the event part up, and Post
    // below depends on it.
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlEvents));

    EventPump& kPump = EventPump::Get();
    ASSERT_TRUE(kPump.Post(MakeKey(SDL_SCANCODE_A, true)));
    ASSERT_TRUE(kPump.Post(MakeEvent(SDL_MOUSEMOTION)));
    ASSERT_TRUE(kPump.Post(MakeEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST)));
    ASSERT_TRUE(kPump.Post(MakeEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED)));
    ASSERT_TRUE(kPump.Post(MakeEvent(SDL_MOUSEWHEEL)));
    ASSERT_TRUE(kPump.Post(MakeKey(SDL_SCANCODE_A, false)));
    // Nothing is delivered before the pump runs.
    EXPECT_TRUE(kKeysAndFocus.empty());

    // Pump counts events, not handler calls: six events are taken here, while the handlers run
    // seven times (3 + 2 + 2) because the lost focus goes to two of them.
    EXPECT_EQ(kPump.Pump(), 6u);
    EXPECT_EQ(kKeysAndFocus, (std::vector<uint32_t>{SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_KEYUP}));
    EXPECT_EQ(kMouse, (std::vector<uint32_t>{SDL_MOUSEMOTION, SDL_MOUSEWHEEL}));
    EXPECT_EQ(kWindowEvents,
              (std::vector<uint8_t>{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESIZED}));
    EXPECT_EQ(kPump.Pump(), 0u);
}

TEST_F(EventPumpTest, DestroyedSubscriptionsAreNotCalledAndStopTheQueue)
{
    std::vector<uint32_t> kKept;
    std::vector<uint32_t> kDropped;
    EventSubscription kKeep = EventPump::Get().Subscribe(EventKeyboard, Recorder(kKept));
    {
        // Lives only to the end of this block. The key press is pumped inside it and reaches both
        // recorders; the release is posted after it and reaches kKeep alone.
        EventSubscription kDrop = EventPump::Get().Subscribe(EventKeyboard, Recorder(kDropped));
        ASSERT_TRUE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_B, true)));
        EventPump::Get().Pump();
    }
    EXPECT_EQ(EventPump::Get().GetSubscriberCount(), 1u);
    ASSERT_TRUE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_B, false)));
    EventPump::Get().Pump();
    EXPECT_EQ(kKept, (std::vector<uint32_t>{SDL_KEYDOWN, SDL_KEYUP}));
    EXPECT_EQ(kDropped, (std::vector<uint32_t>{SDL_KEYDOWN}));

    // A moved subscription keeps delivering; the moved-from one is empty.
    EventSubscription kMoved = std::move(kKeep);
    // The moved-from object must give up its claim, or its destructor would end the subscription
    // that kMoved now holds.
    EXPECT_FALSE(kKeep.IsActive());
    ASSERT_TRUE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_C, true)));
    EventPump::Get().Pump();
    EXPECT_EQ(kKept.size(), 3u);

    // The last subscription takes SDL's queue with it.
    kMoved.Reset();
    EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
    // With no subscriber left there is no queue to post to: Post reports failure and does not
    // start SDL again, and Pump may still be called and returns 0.
    EXPECT_FALSE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_C, false)));
    EXPECT_EQ(EventPump::Get().Pump(), 0u);
}

// A subscription without kinds or without a handler comes back inactive, and the refused call must
// not leave a use of SDL behind.
TEST_F(EventPumpTest, RefusesEmptySubscriptions)
{
    std::vector<uint32_t> kSeen;
    EXPECT_FALSE(EventPump::Get().Subscribe(0, Recorder(kSeen)).IsActive());
    EXPECT_FALSE(EventPump::Get().Subscribe(EventKeyboard, EventPump::Handler()).IsActive());
    EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
}

TEST_F(EventPumpTest, HandlersMayChangeTheSubscriberList)
{
    std::vector<uint32_t> kFirstSeen;
    std::vector<uint32_t> kLaterSeen;
    std::vector<uint32_t> kAddedSeen;
    // All three are declared empty before the first Subscribe, because the handler captures them
    // by reference and assigns or resets them while it runs.
    EventSubscription kFirst;
    EventSubscription kLater;
    EventSubscription kAdded;
    kFirst = EventPump::Get().Subscribe(EventKeyboard, [&](const SDL_Event& kEvent) {
        kFirstSeen.push_back(kEvent.type);
        // On the first event: drop the later subscriber (before its turn), add a new one, and
        // leave too.
        kLater.Reset();
        kAdded = EventPump::Get().Subscribe(EventKeyboard, Recorder(kAddedSeen));
        // Ends the subscription whose handler is running, so the pump has to cope with an entry
        // that goes away during its own call. It comes last, so no capture is used after it.
        kFirst.Reset();
    });
    // Subscribed after kFirst, so it is still waiting for its turn when kFirst's handler drops it;
    // the empty kLaterSeen below rests on this order.
    kLater = EventPump::Get().Subscribe(EventKeyboard, Recorder(kLaterSeen));
    ASSERT_TRUE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_D, true)));
    ASSERT_TRUE(EventPump::Get().Post(MakeKey(SDL_SCANCODE_D, false)));
    // The key press goes to kFirst alone and the release to kAdded alone, yet both count as
    // pumped.
    EXPECT_EQ(EventPump::Get().Pump(), 2u);

    EXPECT_EQ(kFirstSeen, (std::vector<uint32_t>{SDL_KEYDOWN}));
    EXPECT_TRUE(kLaterSeen.empty());
    // A subscriber added during an event sees the next one.
    EXPECT_EQ(kAddedSeen, (std::vector<uint32_t>{SDL_KEYUP}));
    EXPECT_EQ(EventPump::Get().GetSubscriberCount(), 1u);
    kAdded.Reset();
}

// A Pump takes only what was queued when it began. The handler posts one new event for each one it
// gets, so each Pump returns 1 and iHandled goes from 1 to 2.
TEST_F(EventPumpTest, EventsPostedWhilePumpingWaitForTheNextPump)
{
    int iHandled = 0;
    EventSubscription kEcho = EventPump::Get().Subscribe(EventOther, [&iHandled](const SDL_Event& kEvent) {
        ++iHandled;
        EventPump::Get().Post(kEvent);  // would never end if the pump took it in the same call
    });
    ASSERT_TRUE(EventPump::Get().Post(MakeEvent(SDL_USEREVENT)));
    EXPECT_EQ(EventPump::Get().Pump(), 1u);
    EXPECT_EQ(iHandled, 1);
    EXPECT_EQ(EventPump::Get().Pump(), 1u);
    EXPECT_EQ(iHandled, 2);
    // The second echo is still queued here. Ending the only subscription shuts the queue down, so
    // the echo does not reach a later test.
    kEcho.Reset();
}
}  // namespace

// A handler that holds the queue (a key whose effect must come first) stops the pump after its
// event; the events behind it wait, in order, for the Pump after the release. A hold nobody
// releases ends after its count of empty Pumps.
TEST_F(EventPumpTest, AHoldLeavesTheLaterEventsQueuedInOrderUntilReleased)
{
    EventPump& kPump = EventPump::Get();
    std::vector<SDL_Scancode> kSeen;
    EventSubscription kKeys = kPump.Subscribe(EventKeyboard, [&](const SDL_Event& kEvent) {
        kSeen.push_back(kEvent.key.keysym.scancode);
        // Holds on the release of TAB, not on its press, so both TAB events are delivered before
        // the pump stops.
        if (kEvent.key.keysym.scancode == SDL_SCANCODE_TAB && kEvent.type == SDL_KEYUP)
            kPump.Hold(3);
    });
    for (SDL_Scancode eKey : {SDL_SCANCODE_A, SDL_SCANCODE_TAB, SDL_SCANCODE_X, SDL_SCANCODE_Y})
    {
        ASSERT_TRUE(kPump.Post(MakeKey(eKey, true)));
        ASSERT_TRUE(kPump.Post(MakeKey(eKey, false)));
    }
    // Eight events are queued; A down, A up, TAB down and TAB up are taken, and the hold set
    // during the fourth leaves the other four waiting.
    EXPECT_EQ(kPump.Pump(), 4u);
    EXPECT_EQ(kSeen, (std::vector<SDL_Scancode>{SDL_SCANCODE_A, SDL_SCANCODE_A, SDL_SCANCODE_TAB, SDL_SCANCODE_TAB}));
    EXPECT_TRUE(kPump.IsHeld());
    EXPECT_EQ(kPump.Pump(), 0u);
    EXPECT_EQ(kSeen.size(), 4u);

    // One of the three held Pumps is used up by now; Release ends the hold early, and the next
    // Pump takes the four waiting events in one go.
    kPump.Release();
    EXPECT_EQ(kPump.Pump(), 4u);
    EXPECT_EQ(kSeen, (std::vector<SDL_Scancode>{SDL_SCANCODE_A, SDL_SCANCODE_A, SDL_SCANCODE_TAB, SDL_SCANCODE_TAB,
                                                SDL_SCANCODE_X, SDL_SCANCODE_X, SDL_SCANCODE_Y, SDL_SCANCODE_Y}));

    // Held with nobody to release it: three empty Pumps, then the queue is read again.
    kPump.Hold(3);
    // A hold stops delivery, not queueing, so Post still succeeds.
    ASSERT_TRUE(kPump.Post(MakeKey(SDL_SCANCODE_B, true)));
    EXPECT_EQ(kPump.Pump(), 0u);
    EXPECT_EQ(kPump.Pump(), 0u);
    EXPECT_EQ(kPump.Pump(), 0u);
    EXPECT_EQ(kPump.Pump(), 1u);
    // No Release was called: the hold ended by its own count.
    EXPECT_FALSE(kPump.IsHeld());
    EXPECT_EQ(kSeen.back(), SDL_SCANCODE_B);
}
