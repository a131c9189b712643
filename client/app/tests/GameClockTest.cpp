// The game clock of the login-server record: counting on from the server's time of day,
// wrapping over the game day, freezing, and the refused day lengths and times.
#include <gtest/gtest.h>

#include "client/app/net/LoginServerInfo.h"

namespace
{
class GameClockTest : public ::testing::Test
{
protected:
    // The record is one object for the whole process, so an offset, a frozen clock or another day
    // length left by one test would shift the times in the next.
    void SetUp() override { LoginServerInfo::Instance().Reset(); }
    void TearDown() override { LoginServerInfo::Instance().Reset(); }
    LoginServerInfo& m_rkInfo = LoginServerInfo::Instance();
};

void ExpectDay(const LoginServerInfo& rkInfo, float fDaySeconds, int iH, int iM, int iS)
{
    EXPECT_FLOAT_EQ(rkInfo.GetDaySeconds(), fDaySeconds);
    EXPECT_EQ(rkInfo.GetServerHours(), iH);
    EXPECT_EQ(rkInfo.GetServerMinutes(), iM);
    EXPECT_EQ(rkInfo.GetServerSeconds(), iS);
}
} // namespace

TEST_F(GameClockTest, CountsOnFromTheReceivedTimeOfDay)
{
    m_rkInfo.SetGameTime(2, 30, 15, 100.0f);
    // 2 x 3600 + 30 x 60 + 15 = 9015.
    ExpectDay(m_rkInfo, 9015.0f, 2, 30, 15);
    // Local time is counted from the 100 given with the server's time: 160 - 100 + 9015 = 9075.
    EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(160.0f), 9075.0f);
    ExpectDay(m_rkInfo, 9075.0f, 2, 31, 15);
}

TEST_F(GameClockTest, WrapsOverTheGameDayButAnswersTheWholeTime)
{
    struct Case
    {
        float fGame;
        float fDaySeconds;
        int iH, iM, iS;
    };
    // With the day of 14400 seconds set by Reset, 20000 - 14400 = 5600, which is 1 h 33 min 20 s.
    // Exactly 14400 is already second 0 of the next day, and three whole days fall away in the
    // last case.
    const Case akCases[] = {
        {20000.0f, 5600.0f, 1, 33, 20},
        {14400.0f, 0.0f, 0, 0, 0},
        {14399.0f, 14399.0f, 3, 59, 59},
        {3.0f * 14400.0f + 61.0f, 61.0f, 0, 1, 1},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.fGame);
        m_rkInfo.SetGameTime(0, 0, 0, 0.0f);
        EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(rkCase.fGame), rkCase.fGame);
        ExpectDay(m_rkInfo, rkCase.fDaySeconds, rkCase.iH, rkCase.iM, rkCase.iS);
    }
}

TEST_F(GameClockTest, OffsetAndDayLengthShiftTheTime)
{
    m_rkInfo.SetGameTime(0, 0, 0, 10.0f);
    m_rkInfo.SetClockOffset(100.0f);
    ASSERT_TRUE(m_rkInfo.SetDayLength(60.0f));
    // g = 50 - 10 + 100 + 0 = 140; 140 - 2 x 60 = 20.
    EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(50.0f), 140.0f);
    ExpectDay(m_rkInfo, 20.0f, 0, 0, 20);
}

TEST_F(GameClockTest, AFrozenClockAnswersTheFrozenTimeAndKeepsTheFields)
{
    // 1 x 3600 + 2 x 60 + 3 = 3723 seconds.
    m_rkInfo.SetGameTime(1, 2, 3, 0.0f);
    m_rkInfo.SetClockFrozen(true);
    m_rkInfo.SetFrozenTime(777.0f);
    for (float fTime : {0.0f, 5000.0f, 90000.0f})
    {
        EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(fTime), 777.0f);
        ExpectDay(m_rkInfo, 3723.0f, 1, 2, 3);
    }
    m_rkInfo.SetClockFrozen(false);
    // The time frozen at 777 leaves no trace: counting resumes from the start values, 10 - 0 +
    // 3723 = 3733.
    EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(10.0f), 3733.0f);
    ExpectDay(m_rkInfo, 3733.0f, 1, 2, 13);
}

TEST_F(GameClockTest, ADayLengthOfZeroOrLessIsRefused)
{
    for (float fLength : {0.0f, -1.0f, -14400.0f})
    {
        EXPECT_FALSE(m_rkInfo.SetDayLength(fLength));
        // A refused length leaves the former one in force; a zero would otherwise end up as the
        // divisor of the wrap.
        EXPECT_FLOAT_EQ(m_rkInfo.GetDayLength(), 14400.0f);
    }
    m_rkInfo.SetGameTime(0, 0, 0, 0.0f);
    EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(20000.0f), 20000.0f);
    ExpectDay(m_rkInfo, 5600.0f, 1, 33, 20);
}

TEST_F(GameClockTest, ANegativeTimeLeavesTheDayFieldsAsTheyWere)
{
    // Ten minutes put 600 seconds into the day fields, the value that must survive the update.
    m_rkInfo.SetGameTime(0, 10, 0, 100.0f);
    m_rkInfo.SetClockOffset(-1000.0f);
    // g = 0 - 100 - 1000 + 600 = -500: no unsigned day count is taken of it.
    EXPECT_FLOAT_EQ(m_rkInfo.UpdateGameTime(0.0f), -500.0f);
    ExpectDay(m_rkInfo, 600.0f, 0, 10, 0);
}
