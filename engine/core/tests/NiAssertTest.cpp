/*
 * Checks that the assertion macros let a true condition pass and end the process with a report on
 * a false one.
 */
#include "engine/core/system/NiAssert.h"

#include <gtest/gtest.h>

namespace
{
int AssertTestCheckedIndex(int iIndex, int iCount)
{
    NI_ASSERT(iIndex >= 0 && iIndex < iCount);
    return iIndex;
}
} // namespace

TEST(NiAssertTest, ActiveInTheTestBuild)
{
    EXPECT_TRUE(kNiAssertsActive);
}

TEST(NiAssertTest, HoldingConditionContinues)
{
    EXPECT_EQ(AssertTestCheckedIndex(2, 3), 2);
    NI_ASSERT_MSG(true, "never shown");
}

TEST(NiAssertDeathTest, FailedConditionReportsFileLineAndConditionThenAborts)
{
    if (!kNiAssertsActive)
        GTEST_SKIP() << "assertions are compiled out";
    // In this style the child process runs the test binary afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Index 3 of 3 is the first value past the range.
    EXPECT_DEATH(AssertTestCheckedIndex(3, 3), "NiAssertTest\\.cpp\\([0-9]+\\): assertion failed: iIndex >= 0 && iIndex < iCount");
    EXPECT_DEATH(NI_ASSERT_MSG(1 + 1 == 3, "arithmetic broke"), "assertion failed: 1 \\+ 1 == 3: arithmetic broke");
}
