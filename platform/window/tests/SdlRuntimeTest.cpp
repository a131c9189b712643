// SDL's start-up and shut-down through counted uses. Every test starts and ends with SDL down.
#include "platform/window/SdlRuntime.h"

#include <gtest/gtest.h>

#include <utility>

using namespace wnd;

namespace
{
// The dummy driver lets SdlVideo start without a screen, and it has to be chosen before a Start
// that includes video. TearDown sets the driver again, so the unusable name one test picks does
// not carry over to the next.
class SdlRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SdlRuntime::SetVideoDriver("dummy");
        ASSERT_EQ(SdlRuntime::GetUserCount(), 0u);
        ASSERT_FALSE(SdlRuntime::IsRunning(0));
    }
    void TearDown() override
    {
        SdlRuntime::SetVideoDriver(nullptr);
        EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
        EXPECT_FALSE(SdlRuntime::IsRunning(0));
    }
};

// Both uses ask for SdlEvents, so that part must outlive kSecond, while the parts only kSecond
// needed stop with it.
TEST_F(SdlRuntimeTest, SdlStaysUpUntilTheLastUserLeaves)
{
    SdlRuntime::Use kFirst = SdlRuntime::Start(SdlEvents);
    SdlRuntime::Use kSecond = SdlRuntime::Start(SdlEvents | SdlGameController);
    ASSERT_TRUE(kFirst.IsStarted());
    ASSERT_TRUE(kSecond.IsStarted());
    EXPECT_EQ(kSecond.GetParts(), SdlEvents | SdlGameController);
    EXPECT_EQ(SdlRuntime::GetUserCount(), 2u);
    // SdlJoystick was not asked for: SDL's game controller part brings the joystick part up with
    // it. GetParts above reports only what was requested.
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlEvents | SdlGameController | SdlJoystick));

    // The pads go with their only user; the event queue stays for the other one.
    kSecond.Reset();
    EXPECT_FALSE(kSecond.IsStarted());
    EXPECT_EQ(SdlRuntime::GetUserCount(), 1u);
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlEvents));
    EXPECT_FALSE(SdlRuntime::IsRunning(SdlGameController));
    EXPECT_FALSE(SdlRuntime::IsRunning(SdlJoystick));

    kFirst.Reset();
    EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}

TEST_F(SdlRuntimeTest, LeavingInAnyOrderStopsSdlOnlyAtTheEnd)
{
    SdlRuntime::Use kVideo = SdlRuntime::Start(SdlVideo);
    ASSERT_TRUE(kVideo.IsStarted());
    {
        // Video has already brought the events up, but this use must still be counted for itself;
        // otherwise resetting kVideo would take the queue away from kEvents.
        SdlRuntime::Use kEvents = SdlRuntime::Start(SdlEvents);
        ASSERT_TRUE(kEvents.IsStarted());
        kVideo.Reset();
        EXPECT_FALSE(SdlRuntime::IsRunning(SdlVideo));
        EXPECT_TRUE(SdlRuntime::IsRunning(SdlEvents));
    }
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}

TEST_F(SdlRuntimeTest, StartsAndStopsRepeatedly)
{
    for (int i = 0; i < 3; ++i)
    {
        SdlRuntime::Use kUse = SdlRuntime::Start(SdlVideo | SdlGameController);
        ASSERT_TRUE(kUse.IsStarted()) << i << ": " << SdlRuntime::GetLastError();
        // SdlEvents is running without being requested, since SDL's video part implies it.
        EXPECT_TRUE(SdlRuntime::IsRunning(SdlVideo | SdlEvents | SdlGameController));
        kUse.Reset();
        EXPECT_FALSE(SdlRuntime::IsRunning(0)) << i;
    }
}

// A move hands the hold over without changing the count; a second count would keep SDL up after
// the last Reset.
TEST_F(SdlRuntimeTest, MovedUsesKeepOneHold)
{
    SdlRuntime::Use kFirst = SdlRuntime::Start(SdlEvents);
    SdlRuntime::Use kMoved = std::move(kFirst);
    EXPECT_FALSE(kFirst.IsStarted());
    EXPECT_TRUE(kMoved.IsStarted());
    EXPECT_EQ(SdlRuntime::GetUserCount(), 1u);

    // Assigning over a held use leaves the old hold.
    kMoved = SdlRuntime::Start(SdlJoystick);
    EXPECT_EQ(SdlRuntime::GetUserCount(), 1u);
    EXPECT_EQ(kMoved.GetParts(), static_cast<uint32_t>(SdlJoystick));
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlJoystick));
    // A moved-from use can be filled again, and the count stays at 1.
    kFirst = std::move(kMoved);
    EXPECT_EQ(SdlRuntime::GetUserCount(), 1u);
    kFirst.Reset();
    kFirst.Reset();  // leaving twice changes nothing
    EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
}

TEST_F(SdlRuntimeTest, RefusedStartsLeaveNothingRunning)
{
    EXPECT_FALSE(SdlRuntime::Start(0).IsStarted());
    EXPECT_FALSE(SdlRuntime::Start(1u << 12).IsStarted());
    // One unknown bit refuses the whole request, so the valid SdlEvents beside it must not stay up
    // either.
    EXPECT_FALSE(SdlRuntime::Start(SdlEvents | (1u << 12)).IsStarted());
    EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
    EXPECT_FALSE(SdlRuntime::IsRunning(0));

    // A part that fails stops the ones the same call started, not other users' parts.
    SdlRuntime::Use kPads = SdlRuntime::Start(SdlJoystick);
    ASSERT_TRUE(kPads.IsStarted());
    SdlRuntime::SetVideoDriver("no-such-driver");
    // Video cannot start under this driver name, so the whole call is refused and the count stays
    // at the one use kPads holds.
    SdlRuntime::Use kFailed = SdlRuntime::Start(SdlEvents | SdlVideo);
    EXPECT_FALSE(kFailed.IsStarted());
    EXPECT_FALSE(SdlRuntime::GetLastError().empty());
    EXPECT_EQ(SdlRuntime::GetUserCount(), 1u);
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlJoystick));
    EXPECT_FALSE(SdlRuntime::IsRunning(SdlVideo));
    kPads.Reset();
    EXPECT_FALSE(SdlRuntime::IsRunning(0));

    // The unusable name is still set, so a start of video alone, with no other user, must also
    // leave SDL down.
    EXPECT_FALSE(SdlRuntime::Start(SdlVideo).IsStarted());
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}
}  // namespace
