/*
 * Runs the one shared frame-work manager through start, switch, push, pop and message requests,
 * then checks the ring, the window sound switches, event sinks and interface lookup on their own.
 * A request made through a state waits in the manager's command ring until the next Update. A
 * message command then moves into the target state's own ring, and the state handles it between
 * its update and its draw. The test states write their calls to one shared log, and the tests
 * compare it entry by entry. The manager outlives a test, so the fixture resets it and clears the
 * log on both sides.
 */
#include "client/app/framework/PgFrameWorkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/framework/FrameWorkRing.h"
#include "client/app/framework/PgEventSink.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/framework/PgOwnerParts.h"

namespace
{
// Shared by all test states, because the order between states is what the tests check. State
// destructors write here too, so a reset of the manager can add entries.
std::vector<std::string> g_kFrameWorkLog;

// A test state that logs its calls as "<name>:<call>" and can be told how to react.
class LoggingFrameWork : public PgFrameWork
{
public:
    // The derived part, such as StateA, is already destroyed here, so a virtual call made for the
    // name cannot reach it. The Release test therefore looks only for ":delete" and not for a
    // state name.
    ~LoggingFrameWork() override { g_kFrameWorkLog.push_back(std::string(GetName()) + ":delete"); }

    bool OnEnter(const FrameWorkMessage* pkArgs) override
    {
        // The message is copied because the pointer is only known to be good during the call. Null
        // becomes a default message and logs as "enter0", the same text as a first argument of 0.
        m_kLastEntryArgs = pkArgs ? *pkArgs : FrameWorkMessage{};
        g_kFrameWorkLog.push_back(std::string(GetName()) + ":enter" + std::to_string(pkArgs ? pkArgs->auiArgs[0] : 0));
        // Refusal comes after the log entry, so a refused entry still shows ":enter" in the log,
        // but the base class never hears of it.
        if (!m_bAcceptEntry)
            return false;
        // This goes through the manager's command ring while the manager is itself running
        // commands, which is the case CommandsQueuedWhileCommandsRunWaitForTheNextUpdate needs.
        if (m_uiPostOnEnter)
            PostMessageToSelf(&m_kPostArgs);
        return PgFrameWork::OnEnter(pkArgs);
    }
    void Update(float fFrameTime) override
    {
        g_kFrameWorkLog.push_back(std::string(GetName()) + ":update");
        PgFrameWork::Update(fFrameTime);
    }
    void Draw() override { g_kFrameWorkLog.push_back(std::string(GetName()) + ":draw"); }
    void OnLeave() override
    {
        g_kFrameWorkLog.push_back(std::string(GetName()) + ":leave");
        PgFrameWork::OnLeave();
    }
    // The log shows only the first word; all three are kept in m_kMessages for tests that check
    // the rest.
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2) override
    {
        g_kFrameWorkLog.push_back(std::string(GetName()) + ":msg" + std::to_string(uiArg0));
        m_kMessages.push_back({uiArg0, uiArg1, uiArg2});
        // Only queues the switch. The commands of this Update have already run, so the state stays
        // active and still draws this frame.
        if (m_uiSwitchOnMessage)
            SwitchTo(m_uiSwitchOnMessage, nullptr);
        // Goes straight to the state's own ring. The flag stays set, so message 1 posts 101, and
        // 101 would post 201 a frame later unless the test clears it.
        if (m_bRepostOnMessage)
            PostFrameWorkMessage(uiArg0 + 100, 0, 0);
    }

    bool m_bAcceptEntry = true;
    // 0 means no switch; a type record address is never 0.
    FrameWorkId m_uiSwitchOnMessage = 0;
    bool m_bRepostOnMessage = false;
    // Used only as an on/off flag; the words that are sent come from m_kPostArgs.
    uintptr_t m_uiPostOnEnter = 0;
    FrameWorkMessage m_kPostArgs;
    FrameWorkMessage m_kLastEntryArgs;
    std::vector<std::vector<uintptr_t>> m_kMessages;
};

// Each state needs its own class, because the id belongs to the type and the manager keeps one
// state per id. The record names PgFrameWork as base and skips LoggingFrameWork, which declares no
// record.
class StateA : public LoggingFrameWork
{
    NI_DECLARE_TYPE_RECORD(StateA, PgFrameWork)
};
class StateB : public LoggingFrameWork
{
    NI_DECLARE_TYPE_RECORD(StateB, PgFrameWork)
};
class StateC : public LoggingFrameWork
{
    NI_DECLARE_TYPE_RECORD(StateC, PgFrameWork)
};
class StateD : public LoggingFrameWork
{
    NI_DECLARE_TYPE_RECORD(StateD, PgFrameWork)
};

// Gives the id without an instance. It is an address, so it is unique per type but may differ from
// one run to the next and must not be stored.
template <class T>
FrameWorkId IdOf()
{
    return reinterpret_cast<FrameWorkId>(&T::ms_kTypeRecord);
}

FrameWorkMessage Args(uintptr_t uiA, uintptr_t uiB = 0, uintptr_t uiC = 0)
{
    FrameWorkMessage kArgs;
    kArgs.auiArgs[0] = uiA;
    kArgs.auiArgs[1] = uiB;
    kArgs.auiArgs[2] = uiC;
    return kArgs;
}

class FrameWorkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // States left from an earlier test must go first: Register keeps the first state of a
        // type, so Add would otherwise fail its checks.
        Manager().Reset();
        g_kFrameWorkLog.clear();
        m_pkA = Add<StateA>();
        m_pkB = Add<StateB>();
        m_pkC = Add<StateC>();
        m_pkD = Add<StateD>();
        // Drops whatever registration logged, so a test starts with an empty log.
        g_kFrameWorkLog.clear();
    }
    void TearDown() override
    {
        Manager().Reset();
        g_kFrameWorkLog.clear();
    }

    static PgFrameWorkManager& Manager() { return PgFrameWorkManager::Instance(); }

    // Registers a new state and returns a plain pointer to it. The manager owns the state from
    // then on, so the pointer is good only until the next Reset or Release.
    template <class T>
    T* Add()
    {
        // Register takes the pointer by reference and empties it when it accepts the state. The
        // variable must therefore have the base type, and the raw pointer has to be read before
        // the call.
        std::unique_ptr<PgFrameWork> pkState = std::make_unique<T>();
        T* pkRaw = static_cast<T*>(pkState.get());
        EXPECT_EQ(Manager().Register(pkState), IdOf<T>());
        EXPECT_EQ(pkState, nullptr);
        return pkRaw;
    }

    // One frame as the manager sees it: queued commands, updates and messages in Update, then the
    // draws.
    void Frame()
    {
        Manager().Update(0.016f);
        Manager().Draw();
    }

    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> kLog = std::move(g_kFrameWorkLog);
        // A moved-from vector is valid but its content is unspecified, so it is cleared to be
        // surely empty.
        g_kFrameWorkLog.clear();
        return kLog;
    }

    using Ids = std::vector<FrameWorkId>;

    StateA* m_pkA = nullptr;
    StateB* m_pkB = nullptr;
    StateC* m_pkC = nullptr;
    StateD* m_pkD = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(FrameWorkManagerTest, IdsAreTheTypeRecordAddressesAndRegistrationKeepsTheFirst)
{
    EXPECT_EQ(m_pkA->GetID(), IdOf<StateA>());
    EXPECT_NE(m_pkA->GetID(), m_pkB->GetID());
    EXPECT_STREQ(m_pkA->GetName(), "StateA");
    EXPECT_EQ(m_pkA->GetTypeRecord()->GetBaseRecord(), &PgFrameWork::ms_kTypeRecord);
    EXPECT_EQ(Manager().FindFrameWork(IdOf<StateA>()), m_pkA);

    // The id comes back even though this second object is refused, so a caller can tell the two
    // cases apart only by whether its pointer was emptied.
    std::unique_ptr<PgFrameWork> pkSecond = std::make_unique<StateA>();
    EXPECT_EQ(Manager().Register(pkSecond), IdOf<StateA>());
    EXPECT_NE(pkSecond, nullptr);  // not taken: the caller still owns it
    EXPECT_EQ(Manager().FindFrameWork(IdOf<StateA>()), m_pkA);
    pkSecond.reset();

    std::unique_ptr<PgFrameWork> pkNull;
    EXPECT_EQ(Manager().Register(pkNull), 0u);
    EXPECT_EQ(Manager().FindFrameWork(12345), nullptr);
}

TEST_F(FrameWorkManagerTest, QuitFlagIsSetUntilInitAndByRequestQuit)
{
    // A manager fresh from Reset already asks to quit; a main loop that tests the flag needs a
    // successful Init first.
    EXPECT_TRUE(Manager().IsQuitRequested());
    EXPECT_TRUE(Manager().Init());
    EXPECT_FALSE(Manager().IsQuitRequested());
    Manager().RequestQuit(3);
    EXPECT_TRUE(Manager().IsQuitRequested());
    EXPECT_EQ(Manager().GetExitValue(), 3);
}

// StartNow enters at once, without a frame, while StartFrameWork only queues. Starting a state
// that is already active calls OnEnter again with the new arguments, here null and so "enter0",
// but does not list it twice.
TEST_F(FrameWorkManagerTest, StartNowEntersWithArgumentsAndStartingTwiceKeepsOneEntry)
{
    const FrameWorkMessage kArgs = Args(7, 8, 9);
    Manager().StartNow(IdOf<StateA>(), &kArgs);
    EXPECT_EQ(TakeLog(), (Log{"StateA:enter7"}));
    EXPECT_EQ(m_pkA->m_kLastEntryArgs.auiArgs[1], 8u);
    EXPECT_EQ(m_pkA->m_kLastEntryArgs.auiArgs[2], 9u);
    EXPECT_TRUE(m_pkA->IsActive());
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));

    m_pkB->StartFrameWork(IdOf<StateA>(), nullptr);
    EXPECT_EQ(Manager().GetPendingCommandCount(), 1);
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:enter0", "StateA:update", "StateA:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));
}

TEST_F(FrameWorkManagerTest, ActiveStatesUpdateThenDrawInListOrder)
{
    // B starts first although A was registered first, so the expected order can only come from
    // activation. All updates finish before the first draw.
    Manager().StartNow(IdOf<StateB>(), nullptr);
    Manager().StartNow(IdOf<StateA>(), nullptr);
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateB:update", "StateA:update", "StateB:draw", "StateA:draw"}));
}

TEST_F(FrameWorkManagerTest, LeaveSelfTakesEffectAtTheNextUpdate)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    TakeLog();
    // The leave command runs before the states are updated, so the next frame logs neither update
    // nor draw for A.
    m_pkA->LeaveSelf();
    EXPECT_TRUE(m_pkA->IsActive());
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:leave"}));
    EXPECT_FALSE(m_pkA->IsActive());
    EXPECT_TRUE(Manager().GetActiveList().empty());
}

// Frame one: commands run, A updates, handles message 1 and queues the switch, then draws. Frame
// two: the switch runs first, so A leaves and B enters, updates and draws in that same frame.
TEST_F(FrameWorkManagerTest, ASwitchFromAMessageHandlerHappensAtTheStartOfTheNextUpdate)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkA->m_uiSwitchOnMessage = IdOf<StateB>();
    m_pkA->PostFrameWorkMessage(1, 0, 0);
    TakeLog();

    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:update", "StateA:msg1", "StateA:draw"}));
    EXPECT_TRUE(m_pkA->IsActive());
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:leave", "StateB:enter0", "StateB:update", "StateB:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateB>()}));
}

// A pushed-over state is not left: no "StateA:leave" appears, it only moves to the paused list and
// gets no update or draw. The pushed state remembers it as parent, which is how the pop finds the
// state to resume. The pop clears that parent id.
TEST_F(FrameWorkManagerTest, PushPausesTheRequesterAndPopResumesItWithoutEnteringAgain)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    const FrameWorkMessage kArgs = Args(5);
    m_pkA->PushFrameWork(IdOf<StateB>(), &kArgs);
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateB:enter5", "StateB:update", "StateB:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateB>()}));
    EXPECT_EQ(Manager().GetPausedList(), (Ids{IdOf<StateA>()}));
    EXPECT_EQ(m_pkB->GetParentId(), IdOf<StateA>());

    m_pkB->PopSelf();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateB:leave", "StateA:update", "StateA:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));
    EXPECT_TRUE(Manager().GetPausedList().empty());
    EXPECT_EQ(m_pkB->GetParentId(), 0u);
}

// The refusal does not bring the requester back: A stays paused, nothing is active, and B is given
// no parent to pop to.
TEST_F(FrameWorkManagerTest, APushWhoseTargetRefusesLeavesNothingActive)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkB->m_bAcceptEntry = false;
    m_pkA->PushFrameWork(IdOf<StateB>(), nullptr);
    Frame();
    EXPECT_TRUE(Manager().GetActiveList().empty());
    EXPECT_EQ(Manager().GetPausedList(), (Ids{IdOf<StateA>()}));
    EXPECT_EQ(m_pkB->GetParentId(), 0u);
}

// With A paused under B and B under C, a switch from C follows the parent ids upwards, leaving C,
// B and A in that order before D enters.
TEST_F(FrameWorkManagerTest, ASwitchLeavesTheWholeParentChainFirst)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkA->PushFrameWork(IdOf<StateB>(), nullptr);
    Frame();
    m_pkB->PushFrameWork(IdOf<StateC>(), nullptr);
    Frame();
    EXPECT_EQ(Manager().GetPausedList(), (Ids{IdOf<StateA>(), IdOf<StateB>()}));
    TakeLog();

    m_pkC->SwitchTo(IdOf<StateD>(), nullptr);
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateC:leave", "StateB:leave", "StateA:leave", "StateD:enter0", "StateD:update", "StateD:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateD>()}));
    EXPECT_TRUE(Manager().GetPausedList().empty());
}

// The old state leaves before the new one is asked, so a refusal cannot fall back to it.
TEST_F(FrameWorkManagerTest, ASwitchWhoseTargetRefusesLeavesTheChainAndNothingActive)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkB->m_bAcceptEntry = false;
    m_pkA->SwitchTo(IdOf<StateB>(), nullptr);
    Frame();
    EXPECT_FALSE(m_pkA->IsActive());
    EXPECT_TRUE(Manager().GetActiveList().empty());
}

TEST_F(FrameWorkManagerTest, PopOfAStateWhoseParentIsNotRegisteredResumesNothing)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    Manager().StartNow(IdOf<StateB>(), nullptr);
    // An id that no state was registered under. B still leaves, but there is nothing to resume; A
    // was active all along and stays so.
    m_pkB->SetParentId(0xDEAD0);
    m_pkB->PopSelf();
    Frame();
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));
    EXPECT_FALSE(m_pkB->IsActive());
}

// The command ring starts with 8 slots, and the ninth post finds it full and doubles it to 16. In
// the frame all ten commands move to A's ring, which grows 1, 2, 4, 8, 16 on the way.
TEST_F(FrameWorkManagerTest, TenCommandsGrowTheRingFrom8To16AndRunInOrder)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    EXPECT_EQ(Manager().GetCommandCapacity(), 8);
    for (uintptr_t i = 1; i <= 10; ++i)
    {
        // This message dies at the end of each round, long before the commands run, so the values
        // checked below hold only if posting copies it.
        const FrameWorkMessage kArgs = Args(i);
        Manager().PostMessageTo(IdOf<StateA>(), &kArgs);
    }
    EXPECT_EQ(Manager().GetCommandCapacity(), 16);
    EXPECT_EQ(Manager().GetPendingCommandCount(), 10);
    TakeLog();
    Frame();
    EXPECT_EQ(Manager().GetPendingCommandCount(), 0);
    ASSERT_EQ(m_pkA->m_kMessages.size(), 10u);
    for (uintptr_t i = 0; i < 10; ++i)
        EXPECT_EQ(m_pkA->m_kMessages[i][0], i + 1);
    // The state's own ring grew from 1 by doubling.
    EXPECT_EQ(m_pkA->GetMessageCapacity(), 16);
}

// B's entry runs as a command and posts another one. The first frame leaves that one pending; the
// second moves it to B's ring, and B handles it in the same Update. A state that posts on entry
// thus cannot keep the command loop running.
TEST_F(FrameWorkManagerTest, CommandsQueuedWhileCommandsRunWaitForTheNextUpdate)
{
    m_pkB->m_uiPostOnEnter = 1;
    m_pkB->m_kPostArgs = Args(42);
    m_pkA->StartFrameWork(IdOf<StateB>(), nullptr);
    Frame();
    EXPECT_TRUE(m_pkB->m_kMessages.empty());
    EXPECT_EQ(Manager().GetPendingCommandCount(), 1);
    Frame();
    ASSERT_EQ(m_pkB->m_kMessages.size(), 1u);
    EXPECT_EQ(m_pkB->m_kMessages[0][0], 42u);
}

// A handles only what was waiting when processing began. Messages 1 and 2 post 101 and 102, which
// stay pending for the next frame; without that limit a reposting handler would never finish.
TEST_F(FrameWorkManagerTest, MessagesPostedWhileProcessingWaitForTheNextUpdate)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkA->m_bRepostOnMessage = true;
    m_pkA->PostFrameWorkMessage(1, 0, 0);
    m_pkA->PostFrameWorkMessage(2, 0, 0);
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:update", "StateA:msg1", "StateA:msg2", "StateA:draw"}));
    EXPECT_EQ(m_pkA->GetPendingMessageCount(), 2);
    m_pkA->m_bRepostOnMessage = false;
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:update", "StateA:msg101", "StateA:msg102", "StateA:draw"}));
}

TEST_F(FrameWorkManagerTest, PostedMessagesCarryIdsAndPointerSizedWords)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    int iTarget = 0;
    const uintptr_t uiAddress = reinterpret_cast<uintptr_t>(&iTarget);
    // A stack address and a word with all bits set: either would change if a word passed through a
    // narrower integer on the way.
    const FrameWorkMessage kArgs = Args(9, uiAddress, ~uintptr_t(0));
    m_pkA->PostMessageToSelf(&kArgs);
    Frame();
    ASSERT_EQ(m_pkA->m_kMessages.size(), 1u);
    EXPECT_EQ(m_pkA->m_kMessages[0][1], uiAddress);
    EXPECT_EQ(m_pkA->m_kMessages[0][2], ~uintptr_t(0));
}

TEST_F(FrameWorkManagerTest, CommandsForUnregisteredStatesDoNothing)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    const FrameWorkMessage kArgs = Args(1);
    Manager().PostMessageTo(0xBEEF0, &kArgs);
    m_pkA->StartFrameWork(0xBEEF0, nullptr);
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"StateA:update", "StateA:draw"}));
    EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));
}

// An unknown id is noticed before the requester is left or paused, so the request has no effect.
// This differs from a registered target that refuses entry, where the requester does not stay
// active.
TEST_F(FrameWorkManagerTest, ASwitchOrPushToAnUnregisteredIdKeepsTheRequesterActive)
{
    for (const bool bPush : {false, true})
    {
        SCOPED_TRACE(bPush ? "push" : "switch");
        Manager().StartNow(IdOf<StateA>(), nullptr);
        if (bPush)
            m_pkA->PushFrameWork(0xBEEF0, nullptr);
        else
            m_pkA->SwitchTo(0xBEEF0, nullptr);
        TakeLog();
        Frame();
        EXPECT_EQ(TakeLog(), (Log{"StateA:update", "StateA:draw"}));
        EXPECT_TRUE(m_pkA->IsActive());
        EXPECT_EQ(Manager().GetActiveList(), (Ids{IdOf<StateA>()}));
        EXPECT_TRUE(Manager().GetPausedList().empty());
    }
}

// Six entries are two leaves, the active B before the paused A, and four deletes, since C and D
// are registered though never entered. The order of the deletes is left open. The fixture's state
// pointers dangle after Release, so only ids are used from there on.
TEST_F(FrameWorkManagerTest, ReleaseLeavesActiveThenPausedStatesAndDeletesAll)
{
    Manager().StartNow(IdOf<StateA>(), nullptr);
    m_pkA->PushFrameWork(IdOf<StateB>(), nullptr);
    Frame();
    TakeLog();
    Manager().Release();
    const Log kLog = TakeLog();
    ASSERT_EQ(kLog.size(), 6u);
    EXPECT_EQ(kLog[0], "StateB:leave");
    EXPECT_EQ(kLog[1], "StateA:leave");
    for (size_t i = 2; i < kLog.size(); ++i)
        EXPECT_NE(kLog[i].find(":delete"), std::string::npos) << kLog[i];
    EXPECT_TRUE(Manager().GetActiveList().empty());
    EXPECT_TRUE(Manager().GetPausedList().empty());
    EXPECT_EQ(Manager().FindFrameWork(IdOf<StateA>()), nullptr);
}

// With 4 slots, 1 to 3 go in and 1 and 2 come out; 4 to 6 then fill the ring with 3, 4, 5, 6
// across its end. Appending 7 doubles it, and the wrapped values must still come out as 3 to 7.
TEST(FrameWorkRing, WrapsAndGrowsKeepingTheOrder)
{
    FrameWorkRing<int> kRing(4);
    int iValue = 0;
    EXPECT_FALSE(kRing.Take(&iValue));
    for (int i = 1; i <= 3; ++i)
        kRing.Append(i);
    ASSERT_TRUE(kRing.Take(&iValue));
    EXPECT_EQ(iValue, 1);
    ASSERT_TRUE(kRing.Take(&iValue));
    EXPECT_EQ(iValue, 2);
    for (int i = 4; i <= 6; ++i)
        kRing.Append(i);  // wraps: write index passes the end
    EXPECT_EQ(kRing.GetCapacity(), 4);
    // All slots are in use, so the count must read 4 here and not be mistaken for an empty ring.
    EXPECT_EQ(kRing.GetPendingCount(), 4);
    kRing.Append(7);  // full: doubles
    EXPECT_EQ(kRing.GetCapacity(), 8);
    EXPECT_EQ(kRing.GetPendingCount(), 5);
    for (int iExpected = 3; iExpected <= 7; ++iExpected)
    {
        ASSERT_TRUE(kRing.Take(&iValue));
        EXPECT_EQ(iValue, iExpected);
    }
    EXPECT_TRUE(kRing.IsEmpty());
    EXPECT_EQ(kRing.GetPendingCount(), 0);

    // One slot is the smallest case: each position wraps at once, and growth goes 1, 2, 4.
    FrameWorkRing<int> kSingle(1);
    kSingle.Append(1);
    EXPECT_EQ(kSingle.GetPendingCount(), 1);
    kSingle.Append(2);
    EXPECT_EQ(kSingle.GetCapacity(), 2);
    kSingle.Append(3);
    EXPECT_EQ(kSingle.GetCapacity(), 4);
    for (int iExpected = 1; iExpected <= 3; ++iExpected)
    {
        ASSERT_TRUE(kSingle.Take(&iValue));
        EXPECT_EQ(iValue, iExpected);
    }
}

TEST(FrameWorkWindowSound, SwitchesStartOffAndFollowTheirSetters)
{
    // The switches are shared state that another test may have left on; Reset turns them off.
    PgFrameWorkManager::Instance().Reset();
    EXPECT_FALSE(IsWindowSoundSwitchAOn());
    EXPECT_FALSE(IsWindowSoundSwitchBOn());
    SetWindowSoundSwitchA(true);
    EXPECT_TRUE(IsWindowSoundSwitchAOn());
    EXPECT_FALSE(IsWindowSoundSwitchBOn());
    SetWindowSoundSwitchB(true);
    EXPECT_TRUE(IsWindowSoundSwitchBOn());
    PgFrameWorkManager::Instance().Reset();
    EXPECT_FALSE(IsWindowSoundSwitchAOn());
}

// Records the events it hears, with the sink that heard them.
class RecordingSink : public PgEventSink
{
public:
    // Keeps the pointers, not copies, so the log and the name must outlive the sink.
    explicit RecordingSink(std::vector<std::string>* pkLog, const char* pcName) : m_pkLog(pkLog), m_pcName(pcName) {}
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        m_pkLog->push_back(std::string(m_pcName) + ":event" + std::to_string(iKind) + "/" + std::to_string(uiData));
    }
    // Replaces the real walk with a log entry, so a test sees which walk was chosen. A "?" at the
    // end marks an unexpected sender.
    void BroadcastDown(int iKind, uintptr_t, PgEventSink* pkSender) override
    {
        m_pkLog->push_back(std::string(m_pcName) + ":down" + std::to_string(iKind) + (pkSender == m_pkExpectedSender ? "" : "?"));
    }
    void BubbleUp(int iKind, uintptr_t, PgEventSink* pkSender) override
    {
        m_pkLog->push_back(std::string(m_pcName) + ":up" + std::to_string(iKind) + (pkSender == m_pkExpectedSender ? "" : "?"));
    }
    PgEventSink* m_pkExpectedSender = nullptr;

private:
    std::vector<std::string>* m_pkLog;
    const char* m_pcName;
};

TEST(PgEventSinkTest, EventsReachTheOwnerFirstAndPhasesChooseTheWalk)
{
    std::vector<std::string> kLog;
    RecordingSink kOwner(&kLog, "owner");
    RecordingSink kSink(&kLog, "sink");
    // Both expect kSink: the sender stays the sink the dispatch began at, even when its owner is
    // the one called.
    kOwner.m_pkExpectedSender = &kSink;
    kSink.m_pkExpectedSender = &kSink;

    kSink.SendEvent(3, 44, nullptr);
    EXPECT_EQ(kLog, (std::vector<std::string>{"sink:event3/44"}));
    kLog.clear();

    kSink.SetOwner(&kOwner);
    kSink.SetTag(17);
    EXPECT_EQ(kSink.GetTag(), 17);
    EXPECT_EQ(kSink.GetOwner(), &kOwner);
    kSink.SendEvent(3, 44, nullptr);
    EXPECT_EQ(kLog, (std::vector<std::string>{"owner:event3/44", "sink:event3/44"}));
    kLog.clear();

    // Phase 0 walks down, 1 walks up and 2 walks nowhere. In all three the owner gets the plain
    // event first, and the sink's own OnEvent is not called.
    kSink.DispatchPhase(5, 1, 0);
    EXPECT_EQ(kLog, (std::vector<std::string>{"owner:event5/1", "owner:down5", "sink:down5"}));
    kLog.clear();
    kSink.DispatchPhase(5, 1, 1);
    EXPECT_EQ(kLog, (std::vector<std::string>{"owner:event5/1", "owner:up5", "sink:up5"}));
    kLog.clear();
    kSink.DispatchPhase(5, 1, 2);
    EXPECT_EQ(kLog, (std::vector<std::string>{"owner:event5/1"}));
}
}

namespace find_sink_tests
{
// Has no link to PgEventSink or PgOwnerPart, so it can be found only through an object's actual
// type.
class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual int Greet() = 0;
};
class OtherPart final : public PgOwnerPart
{
};
class GreeterPart final : public PgOwnerPart, public Greeter
{
public:
    int Greet() override { return 2; }
};
// A state whose interfaces come from its parts, in order.
class PartedState final : public PgFrameWork, public PgOwnerParts
{
public:
    // A view of m_kParts, not a copy: changing the vector can invalidate it. The parts are not
    // owned and must outlive their use here.
    std::span<PgOwnerPart* const> GetOwnerParts() override { return m_kParts; }
    std::vector<PgOwnerPart*> m_kParts;
};
class GreetingState final : public PgFrameWork, public PgOwnerParts, public Greeter
{
public:
    // No parts, so a match can come only from the state itself.
    std::span<PgOwnerPart* const> GetOwnerParts() override { return {}; }
    int Greet() override { return 1; }
};
class GreetingSink final : public PgEventSink, public Greeter
{
public:
    int Greet() override { return 3; }
};
}  // namespace find_sink_tests

TEST(FindOwnerInterfaceTest, TheSinkItselfThenTheFirstPartOfAStateThatImplementsIt)
{
    using namespace find_sink_tests;
    OtherPart kOther;
    GreeterPart kGreeter;
    GreeterPart kSecondGreeter;
    PartedState kState;
    // No parts, or none that implements it: none.
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kState), nullptr);
    kState.m_kParts = {&kOther};
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kState), nullptr);
    // The first part that implements it, past one that does not.
    kState.m_kParts = {&kOther, &kGreeter, &kSecondGreeter};
    // GreeterPart has two bases, so its Greeter part may lie at another address than the object;
    // the cast compares like with like. kSecondGreeter also fits but comes later and must not win.
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kState), static_cast<Greeter*>(&kGreeter));
    // A state or a plain sink that implements it answers itself; a sink that does not, none.
    GreetingState kGreetingState;
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kGreetingState), static_cast<Greeter*>(&kGreetingState));
    GreetingSink kGreetingSink;
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kGreetingSink), static_cast<Greeter*>(&kGreetingSink));
    PgEventSink kPlain;
    EXPECT_EQ(FindOwnerInterface<Greeter>(&kPlain), nullptr);
    EXPECT_EQ(FindOwnerInterface<Greeter>(nullptr), nullptr);
}
