/*
 * Exercises engine start-up and shut-down, the elapsed-time clock, the message box and its hook,
 * and a few text helpers. Registered libraries and hooks are process-wide, so the NiSystemTest
 * fixture resets them around each of its tests, and small logging functions write the order of
 * calls into one shared log. Debugger output and message boxes are caught by replacing an os hook,
 * which has to be put back before the objects it writes to go away.
 */
#include "engine/core/system/NiSystem.h"

#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

namespace
{
// A global, because start and stop functions are passed as plain function pointers and can carry
// no state. SetUp empties it for each NiSystemTest test.
std::vector<std::string> g_kSystemCallLog;

void LogPreStart() { g_kSystemCallLog.push_back("pre"); }
void LogPostShutdown() { g_kSystemCallLog.push_back("post"); }
void LogStartA() { g_kSystemCallLog.push_back("startA"); }
void LogStartB() { g_kSystemCallLog.push_back("startB"); }
void LogStartC() { g_kSystemCallLog.push_back("startC"); }
void LogStopA() { g_kSystemCallLog.push_back("stopA"); }
void LogStopB() { g_kSystemCallLog.push_back("stopB"); }
void LogStopC() { g_kSystemCallLog.push_back("stopC"); }

int g_iLibraryStartCount = 0;
void CountLibraryStart() { ++g_iLibraryStartCount; }
}

// Resets on both sides of a test: before it, so nothing left by other code counts, and after it,
// so its libraries and hooks do not reach later tests.
class NiSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the log and the counter are cleared, so that neither could keep a trace of
        // the reset itself.
        ResetEngineLibrariesForTests();
        g_kSystemCallLog.clear();
        g_iLibraryStartCount = 0;
    }
    void TearDown() override { ResetEngineLibrariesForTests(); }
};

namespace
{
// Captures the debugger output while alive.
class DebugOutputCapture
{
public:
    // The hook holds this object's address, so a capture must stay where it was created and must
    // not be copied or moved while alive.
    DebugOutputCapture()
    {
        // Installed in the body, when m_kTexts already exists. As an initialiser of m_kPrevious it
        // would run before m_kTexts was constructed.
        m_kPrevious = os::SetDebugOutputHook([this](const char* pcText) { m_kTexts.push_back(pcText); });
    }
    // Runs before the members are destroyed, so the hook cannot write to a dead vector. Nested
    // captures must end in reverse order for the right hook to come back.
    ~DebugOutputCapture() { os::SetDebugOutputHook(m_kPrevious); }
    const std::vector<std::string>& Texts() const { return m_kTexts; }

private:
    os::DebugOutputHook m_kPrevious;
    std::vector<std::string> m_kTexts;
};
}

TEST_F(NiSystemTest, StartupRunsPreHookThenLibrariesInOrder)
{
    SetEngineStartupHooks(&LogPreStart, &LogPostShutdown);
    ASSERT_TRUE(RegisterLibraryInitShutdown(&LogStartA, &LogStopA));
    ASSERT_TRUE(RegisterLibraryInitShutdown(&LogStartB, &LogStopB));
    ASSERT_TRUE(RegisterLibraryInitShutdown(&LogStartC, &LogStopC));

    EXPECT_FALSE(IsEngineStarted());
    EngineStartup();
    EXPECT_TRUE(IsEngineStarted());
    EXPECT_EQ(g_kSystemCallLog, (std::vector<std::string>{"pre", "startA", "startB", "startC"}));

    // Drops the start-up entries so that the next comparison sees the shut-down alone.
    g_kSystemCallLog.clear();
    EngineShutdown();
    EXPECT_FALSE(IsEngineStarted());
    // Shut-down runs in registration order, not reversed, and the post hook comes last.
    EXPECT_EQ(g_kSystemCallLog, (std::vector<std::string>{"stopA", "stopB", "stopC", "post"}));
}

// The first library has only a stop function and the second only a start function. A null start
// does not cancel the same library's stop, so the log reads startB, stopA.
TEST_F(NiSystemTest, NullFunctionsAndMissingHooksAreSkipped)
{
    ASSERT_TRUE(RegisterLibraryInitShutdown(nullptr, &LogStopA));
    ASSERT_TRUE(RegisterLibraryInitShutdown(&LogStartB, nullptr));
    EngineStartup();
    EngineShutdown();
    EXPECT_EQ(g_kSystemCallLog, (std::vector<std::string>{"startB", "stopA"}));
}

TEST_F(NiSystemTest, SeventeenthLibraryIsRefusedAndReported)
{
    // The same function is registered again and again: duplicates are accepted, take a slot each
    // and are each called at start-up.
    for (uint32_t i = 0; i < kMaxEngineLibraries; ++i)
        ASSERT_TRUE(RegisterLibraryInitShutdown(&CountLibraryStart, nullptr)) << i;

    // Begins only after the table is full, so the single text expected below belongs to the
    // refused registration.
    DebugOutputCapture kCapture;
    EXPECT_FALSE(RegisterLibraryInitShutdown(&CountLibraryStart, nullptr));
    ASSERT_EQ(kCapture.Texts().size(), 1u);
    EXPECT_NE(kCapture.Texts()[0].find("RegisterLibraryInitShutdown"), std::string::npos);

    EngineStartup();
    // The refused entry is not started, and the refusal leaves the earlier ones in place.
    EXPECT_EQ(g_iLibraryStartCount, static_cast<int>(kMaxEngineLibraries));
    EngineShutdown();
}

TEST_F(NiSystemTest, ResetForgetsLibrariesAndHooks)
{
    SetEngineStartupHooks(&LogPreStart, &LogPostShutdown);
    RegisterLibraryInitShutdown(&LogStartA, &LogStopA);
    EngineStartup();
    ResetEngineLibrariesForTests();
    EXPECT_FALSE(IsEngineStarted());
    // The first start-up logged "pre" and "startA"; without this the final check for an empty log
    // would fail.
    g_kSystemCallLog.clear();
    EngineStartup();
    EngineShutdown();
    EXPECT_TRUE(g_kSystemCallLog.empty());
}

TEST(NiSystemClockTest, ElapsedSecondsAdvanceWithTheCounter)
{
    const double dFirst = GetElapsedSeconds();
    EXPECT_GE(dFirst, 0.0);
    // Read until 15 ms have passed on the counter (deadline 5 s of real time).
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    double dSecond = GetElapsedSeconds();
    // The deadline keeps a counter that stands still from hanging the test; the loop then ends and
    // the 15 ms check fails.
    while (dSecond - dFirst < 0.015 && std::chrono::steady_clock::now() < kDeadline)
        dSecond = GetElapsedSeconds();
    EXPECT_GE(dSecond - dFirst, 0.015);
    EXPECT_LT(dSecond - dFirst, 10.0);
    EXPECT_LE(dSecond, GetElapsedSeconds());
}

TEST(NiSystemMessageTest, ShowEngineMessageOpensAForegroundBoxAndAnswersZero)
{
    std::string kText;
    std::string kCaption;
    unsigned uiType = 0;
    // The lambda writes to the locals by reference, so the old hook is put back before they go out
    // of scope. It answers kIdOk, yet ShowEngineMessage must return 0.
    os::MessageBoxHook kPrevious = os::SetMessageBoxHook(
        [&](const char* pcText, const char* pcCaption, unsigned uiStyle) {
            kText = pcText;
            kCaption = pcCaption;
            uiType = uiStyle;
            return os::kIdOk;
        });
    EXPECT_EQ(ShowEngineMessage("Texture missing", "Engine"), 0);
    os::SetMessageBoxHook(kPrevious);

    EXPECT_EQ(kText, "Texture missing");
    EXPECT_EQ(kCaption, "Engine");
    // Tests only the foreground bit and leaves the other style bits open.
    EXPECT_EQ(uiType & 0x00010000u, 0x00010000u);
}

namespace
{
int g_iEngineMessageCalls = 0;
// Returns 7 because ShowEngineMessage answers 0, so the result alone tells which of the two ran.
int CountEngineMessage(const char*, const char*)
{
    ++g_iEngineMessageCalls;
    return 7;
}
}

// The setter returns the hook it replaces. Passing null brings back ShowEngineMessage, so the
// getter still yields a callable function afterwards.
TEST(NiSystemMessageTest, MessageHookDefaultsToShowEngineMessageAndCanBeReplaced)
{
    EXPECT_EQ(GetEngineMessageHook(), &ShowEngineMessage);
    EXPECT_EQ(SetEngineMessageHook(&CountEngineMessage), &ShowEngineMessage);
    EXPECT_EQ(GetEngineMessageHook()("a", "b"), 7);
    EXPECT_EQ(g_iEngineMessageCalls, 1);
    EXPECT_EQ(SetEngineMessageHook(nullptr), &CountEngineMessage);
    EXPECT_EQ(GetEngineMessageHook(), &ShowEngineMessage);
}

TEST(NiSystemTextTest, CompareNoCase)
{
    struct Case
    {
        const char* pcA;
        const char* pcB;
        int iSign;
    };
    // Only ASCII letters fold: 0xC0 and 0xE0 are 0x20 apart, just like 'A' and 'a', yet they
    // compare as different. A null pointer sorts before an empty string and equals another null.
    const Case akCases[] = {
        {"abc", "ABC", 0},       {"NiNode", "ninode", 0}, {"abc", "abd", -1}, {"b", "A", 1},
        {"ab", "abc", -1},       {"abc", "ab", 1},        {"", "", 0},        {"", "a", -1},
        {"a_b", "A_B", 0},       {"[", "a", -1},          // '[' sorts before letters once they fold
        {"\xB0\xA1", "\xB0\xA1", 0}, {"\xB0\xA1", "\xB0\xA2", -1}, {"a\xC0", "A\xE0", -1},
        {nullptr, nullptr, 0},   {nullptr, "", -1},       {"", nullptr, 1},
    };
    for (const Case& kCase : akCases)
    {
        const int iResult = CompareNoCase(kCase.pcA, kCase.pcB);
        // Reduces the result to its sign, since its size is not fixed: 32 gives 1 - 0 = 1, -5
        // gives 0 - 1 = -1, and 0 stays 0.
        const int iSign = (iResult > 0) - (iResult < 0);
        // Null cases print as "(null)", because streaming a null char pointer is undefined.
        EXPECT_EQ(iSign, kCase.iSign) << (kCase.pcA ? kCase.pcA : "(null)") << " vs "
                                      << (kCase.pcB ? kCase.pcB : "(null)");
    }
}

TEST(NiSystemTextTest, LittleEndianPlatform)
{
    EXPECT_FALSE(IsBigEndianPlatform());
}

TEST(NiSystemTextTest, EngineDebugOutputFormatsAndCuts)
{
    DebugOutputCapture kCapture;
    EngineDebugOutput("%s=%d\n", "count", 5);
    const std::string kLong(2000, 'x');
    // Text that is too long is cut, not dropped or split: 2000 characters arrive as one text of
    // 1023, which with the terminator makes 1024 bytes.
    EngineDebugOutput("%s", kLong.c_str());
    ASSERT_EQ(kCapture.Texts().size(), 2u);
    EXPECT_EQ(kCapture.Texts()[0], "count=5\n");
    EXPECT_EQ(kCapture.Texts()[1], std::string(1023, 'x'));
}
