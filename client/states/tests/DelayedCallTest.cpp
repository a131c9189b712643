// Delayed calls: firing at the fire time in arming order, arming twice, destruction while armed,
// dropping by Clear (self-owned messages freed), and the framework message they post.
#include "client/states/DelayedCall.h"
#include "client/app/framework/PgFrameWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_kFired;

class NamedCall final : public DelayedCall
{
public:
    explicit NamedCall(std::string kName) : m_kName(std::move(kName)) {}
    void Fire() override { g_kFired.push_back(m_kName); }

private:
    std::string m_kName;
};

// A call that, when fired, destroys another armed call.
class KillerCall final : public DelayedCall
{
public:
    NamedCall* m_pkVictim = nullptr;
    void Fire() override
    {
        g_kFired.push_back("killer");
        delete m_pkVictim;
    }
};

class MessageState final : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiA, uintptr_t uiB, uintptr_t uiC) override { m_kMessages.push_back({uiA, uiB, uiC}); }
    std::vector<std::vector<uintptr_t>> m_kMessages;
};

} // namespace

class DelayedCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DelayedCallList::Get().Reset();
        g_kFired.clear();
    }
    void TearDown() override { DelayedCallList::Get().Reset(); }
};

TEST_F(DelayedCallTest, CallsFireOnceAtTheirTimeInArmingOrder)
{
    DelayedCallList& kList = DelayedCallList::Get();
    kList.Update(10.0f);
    NamedCall kLate("late"), kFirst("first"), kSecond("second"), kNow("now");
    EXPECT_FLOAT_EQ(kLate.GetFireTime(), -1.0f);
    kLate.Arm(5.0f);
    kFirst.Arm(2.0f);
    kSecond.Arm(2.0f);
    kNow.Arm(0.0f);
    EXPECT_FLOAT_EQ(kLate.GetFireTime(), 15.0f);
    EXPECT_EQ(kList.GetCount(), 4u);

    kList.Update(9.5f);  // earlier than the arming time: nothing, not even the zero delay
    EXPECT_TRUE(g_kFired.empty());
    kList.Update(10.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"now"}));
    kList.Update(12.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"now", "first", "second"}));
    kList.Update(20.0f);
    kList.Update(30.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"now", "first", "second", "late"}));
    EXPECT_EQ(kList.GetCount(), 0u);
    EXPECT_FALSE(kLate.IsArmed());
}

TEST_F(DelayedCallTest, ArmingTwiceListsTheCallOnceWithTheLaterTime)
{
    DelayedCallList& kList = DelayedCallList::Get();
    NamedCall kA("a"), kB("b");
    kA.Arm(1.0f);
    kB.Arm(1.0f);
    kA.Arm(1.0f);  // again: once, now after b
    EXPECT_EQ(kList.GetCount(), 2u);
    kList.Update(1.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"b", "a"}));
    kList.Update(5.0f);
    EXPECT_EQ(g_kFired.size(), 2u);
}

TEST_F(DelayedCallTest, ADestroyedCallLeavesTheListAndNeverFires)
{
    DelayedCallList& kList = DelayedCallList::Get();
    {
        NamedCall kWindowTimer("window");
        kWindowTimer.Arm(1.0f);
        EXPECT_EQ(kList.GetCount(), 1u);
    }
    EXPECT_EQ(kList.GetCount(), 0u);
    // A call destroyed by another one firing in the same round is skipped.
    auto* pkVictim = new NamedCall("victim");
    KillerCall kKiller;
    kKiller.m_pkVictim = pkVictim;
    kKiller.Arm(1.0f);
    pkVictim->Arm(1.0f);
    kList.Update(2.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"killer"}));
    EXPECT_EQ(kList.GetCount(), 0u);
}

TEST_F(DelayedCallTest, ClearDropsEveryCallWithoutFiringAndFreesMessages)
{
    DelayedCallList& kList = DelayedCallList::Get();
    MessageState kState;
    NamedCall kKept("kept");
    kKept.Arm(1.0f);
    new DelayedFrameWorkMessage(1.0f, 127, &kState);  // owned by itself; freed when dropped
    EXPECT_EQ(kList.GetCount(), 2u);
    kList.Clear();
    EXPECT_EQ(kList.GetCount(), 0u);
    EXPECT_FALSE(kKept.IsArmed());
    EXPECT_FLOAT_EQ(kKept.GetFireTime(), 1.0f);
    kList.Update(100.0f);
    kState.ProcessMessages();
    EXPECT_TRUE(g_kFired.empty());
    EXPECT_TRUE(kState.m_kMessages.empty());
    // Armed again after the clear, it fires as usual.
    kKept.Arm(1.0f);
    kList.Update(101.0f);
    EXPECT_EQ(g_kFired, (std::vector<std::string>{"kept"}));
}

TEST_F(DelayedCallTest, AFrameWorkMessagePostsItsIdAfterItsDelay)
{
    DelayedCallList& kList = DelayedCallList::Get();
    kList.Update(3.0f);
    MessageState kState;
    auto* pkMessage = new DelayedFrameWorkMessage(15.0f, 127, &kState);
    EXPECT_FLOAT_EQ(pkMessage->GetFireTime(), 18.0f);
    kList.Update(17.9f);
    kState.ProcessMessages();
    EXPECT_TRUE(kState.m_kMessages.empty());
    kList.Update(18.0f);  // fires and deletes itself
    EXPECT_EQ(kList.GetCount(), 0u);
    kState.ProcessMessages();
    ASSERT_EQ(kState.m_kMessages.size(), 1u);
    EXPECT_EQ(kState.m_kMessages[0], (std::vector<uintptr_t>{127, 0, 0}));
}
