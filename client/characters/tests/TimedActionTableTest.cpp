/*
 * Checks named actions made of timers, of which one action runs at a time. StartAction selects an
 * action, and Update, given the current time, fires its timers until none is left and the table is
 * free again. The metamorphosis actions act on a target that only records the calls, so their
 * order can be compared.
 */
#include "client/characters/TimedActionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes both kinds of call into one log, so their order relative to each other is kept.
class RecordingCharacter : public MetamorphosisTarget
{
public:
    void PlaySequenceByName(const char* pcName) override { m_kLog.push_back(std::string("play ") + pcName); }
    void ApplyPendingClass() override { m_kLog.push_back("class"); }
    std::vector<std::string> m_kLog;
};
} // namespace

TEST(TimedActionTableTest, MetamorphosisPlaysAtOnceThenAfterTwoSecondsAndRefusesASecondStart)
{
    RecordingCharacter kChar;
    NiRefPtr<TimedActionTable> spTable = BuildMetamorphosisActions(&kChar);
    ASSERT_TRUE(spTable->StartAction("Metamorphosis"));
    EXPECT_FALSE(spTable->StartAction("Metamorphosis"));
    EXPECT_FALSE(spTable->StartAction("UnMetamorphosis"));

    // Time counts from the first Update after the start, not from zero: at 10 only the immediate
    // timer fires, 11 is one second in, and 12 reaches the two-second timer.
    spTable->Update(10.0f);
    EXPECT_EQ(kChar.m_kLog, std::vector<std::string>{"play Metamorphosis"});
    spTable->Update(11.0f);
    EXPECT_EQ(kChar.m_kLog.size(), 1u);
    EXPECT_TRUE(spTable->IsRunning());
    spTable->Update(12.0f);
    EXPECT_EQ(kChar.m_kLog, (std::vector<std::string>{"play Metamorphosis", "play bird_idle"}));
    // Both timers have fired: the action is dropped and a new start is accepted.
    EXPECT_FALSE(spTable->IsRunning());
    ASSERT_TRUE(spTable->StartAction("UnMetamorphosis"));
    spTable->Update(20.0f);
    // The update comes 2.5 seconds after the first, so a timer whose moment was passed still
    // fires.
    spTable->Update(22.5f);
    EXPECT_EQ(kChar.m_kLog.back(), "class");
    EXPECT_EQ(kChar.m_kLog[2], "play UnMetamorphosis");
    EXPECT_FALSE(spTable->IsRunning());
}

TEST(TimedActionTableTest, UnknownNamesAndDuplicateActions)
{
    NiRefPtr<TimedActionTable> spTable(new TimedActionTable());
    EXPECT_FALSE(spTable->StartAction("Fly"));
    EXPECT_FALSE(spTable->IsRunning());
    spTable->Update(1.0f);

    int iFirst = 0;
    int iSecond = 0;
    NiRefPtr<TimedActionList> spFirst(new TimedActionList());
    NiRefPtr<NamedCallbackTimer> spTimer(new NamedCallbackTimer());
    spTimer->SetCallback([&](const char*) { ++iFirst; });
    spFirst->AddTimer(spTimer.get());
    NiRefPtr<TimedActionList> spSecond(new TimedActionList());
    NiRefPtr<NamedCallbackTimer> spOther(new NamedCallbackTimer());
    spOther->SetCallback([&](const char*) { ++iSecond; });
    spSecond->AddTimer(spOther.get());
    EXPECT_TRUE(spTable->AddAction("Fly", spFirst.get()));
    // The second action of the same name is refused and the first stays, as the two counters show
    // after the run.
    EXPECT_FALSE(spTable->AddAction("Fly", spSecond.get()));
    ASSERT_TRUE(spTable->StartAction("Fly"));
    spTable->Update(1.0f);
    EXPECT_EQ(iFirst, 1);
    EXPECT_EQ(iSecond, 0);
}
