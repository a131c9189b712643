/*
 * Drives the kingdom quest countdown window frame by frame on a hand-set clock and checks its time
 * text, colours, warning, sound, kill counter and life marks; the last test checks FormatGameText
 * by itself. The remaining seconds live outside the window, behind KingdomQuestTimeLeft(), so the
 * fixture zeroes them on both sides of a test. Frame() moves the clock and the window together,
 * and what the window asks of the game lands in the recording owner, where a test compares it.
 */
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace
{
class RecordingKingdomOwner : public KingdomQuestOwner
{
public:
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.push_back(pcText); }
    void PlayUiSound(int32_t iIndex) override { m_kSounds.push_back(iIndex); }
    std::vector<std::string> m_kPrinted;
    std::vector<int32_t> m_kSounds;
};

bool IsRedText(const PgWinText* pkText)
{
    const NiColorRGBA& kColor = pkText->GetTextNode()->GetColor();
    return kColor.r == 1.0f && kColor.g == 0.0f && kColor.b == 0.0f;
}

bool IsYellowText(const PgWinText* pkText)
{
    const NiColorRGBA& kColor = pkText->GetTextNode()->GetColor();
    return kColor.r == 1.0f && kColor.g == 1.0f && kColor.b == 0.0f;
}
}  // namespace

class KQuestTimeWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        KingdomQuestTimeLeft() = 0;
        m_kTexts.emplace();
        hudtest::LoadTexts(m_kTexts->Root(), {{KQuestTimeWin::kWarningTextKey, "Five minutes left"}});
        hudtest::LoadTexts(m_kTexts->Root(), {{0xAFDAD647, "Kill %d more"}, {0x78C0D8F8, "Reward"}}, true);
        m_pkWin = CreateKQuestTimeWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        // Texts go before the folder they were loaded from, the reverse of SetUp.
        hudtest::ReleaseTexts();
        m_kTexts.reset();
        KingdomQuestTimeLeft() = 0;
        WindowTest::TearDown();
    }
    // One frame at the next time step.
    void Frame(float fStep)
    {
        // The clock and Update get the same absolute time, so a step of 0 is a frame in which no
        // time passed.
        m_fNow += fStep;
        SetTestWindowClock(m_fNow, fStep);
        m_pkWin->Update(m_fNow);
    }
    const char* TimeText() const { return m_pkWin->GetTimeText()->GetText(); }

    std::optional<hudtest::ProgramFolder> m_kTexts;
    RecordingKingdomOwner m_kGame;
    KQuestTimeWin* m_pkWin = nullptr;
    float m_fNow = 100.0f;
};

TEST_F(KQuestTimeWinTest, CountsDownOncePerSecondAndHidesAtZero)
{
    EXPECT_STREQ(TimeText(), "00:00");
    EXPECT_EQ(m_pkWin->GetY(), 200);
    m_pkWin->StartCountdown(3600);
    Frame(0.0f);
    EXPECT_STREQ(TimeText(), "00:00") << "minutes are taken modulo 60 until the first tick";
    Frame(0.5f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 3600u);
    // The two half seconds add up to one tick: 3599 s is 59:59.
    Frame(0.5f);
    EXPECT_STREQ(TimeText(), "59:59");
    EXPECT_TRUE(m_pkWin->IsVisible());
    // Many frames inside one second change nothing; a long frame counts one second.
    for (int i = 0; i < 9; ++i)
        Frame(0.1f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 3599u);
    // 0.9 s have passed since the last tick; 0.2 more crosses the second and takes off one.
    Frame(0.2f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 3598u);

    KingdomQuestTimeLeft() = 1;
    Frame(1.0f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 0u);
    // At 0 the next tick hides the window and leaves the count at 0 instead of going below it.
    Frame(1.0f);
    EXPECT_FALSE(m_pkWin->IsVisible());
    EXPECT_EQ(KingdomQuestTimeLeft(), 0u);
}

TEST_F(KQuestTimeWinTest, LastMinuteBlinksRedAndLastFiveMinutesAreRed)
{
    struct Case
    {
        uint32_t uiStart;
        const char* pcShown;
        bool bRed;
    };
    // The checks run after one tick: 60 becomes 59, and in the last minute odd seconds are red,
    // even ones not. 300 becomes 299, red, while 301 becomes 300, still outside the red range. The
    // cases share one window, so the colour must also switch back.
    const Case akCases[] = {{60, "00:59", true}, {59, "00:58", false}, {58, "00:57", true},
                            {300, "04:59", true}, {301, "05:00", false}, {1, "00:00", false}};
    for (const Case& kCase : akCases)
    {
        m_pkWin->StartCountdown(kCase.uiStart);
        Frame(1.0f);
        EXPECT_STREQ(TimeText(), kCase.pcShown) << kCase.uiStart;
        EXPECT_EQ(IsRedText(m_pkWin->GetTimeText()), kCase.bRed) << kCase.uiStart;
    }
}

TEST_F(KQuestTimeWinTest, WarnsOnceAtFiveMinutesAndSoundsOnceAtOneMinute)
{
    m_pkWin->StartCountdown(301);
    Frame(1.0f);
    // Two more frames at 300 s would add lines if the warning went out per frame.
    Frame(0.3f);
    Frame(0.3f);
    ASSERT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"Five minutes left"});
    // Restarted while still running: no second warning.
    m_pkWin->StartCountdown(301);
    Frame(1.0f);
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
    // Started again from 0: warned again.
    KingdomQuestTimeLeft() = 0;
    m_pkWin->StartCountdown(301);
    Frame(1.0f);
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 2u);

    // Many frames of the 60th second ask for the sound once.
    m_pkWin->StartCountdown(61);
    Frame(1.0f);
    for (int i = 0; i < 8; ++i)
        Frame(0.1f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 60u);
    Frame(1.0f);
    EXPECT_EQ(KingdomQuestTimeLeft(), 59u);
    EXPECT_EQ(m_kGame.m_kSounds, std::vector<int32_t>{KQuestTimeWin::kSoundIndex});
    // 59 s are still left here, so unlike the warning the sound does not need the count to pass
    // through 0 first.
    m_pkWin->StartCountdown(61);
    Frame(1.0f);
    Frame(0.1f);
    EXPECT_EQ(m_kGame.m_kSounds.size(), 2u) << "a new pass of the mark sounds again";
}

TEST_F(KQuestTimeWinTest, KillCountAndLives)
{
    m_pkWin->SetKillCount(3);
    EXPECT_STREQ(m_pkWin->GetKillText()->GetText(), "3");
    EXPECT_STREQ(m_pkWin->GetKillPicture()->GetTooltipText(), "Kill 3 more");
    m_pkWin->StartCountdown(10);
    Frame(1.0f);  // 9 left: odd
    EXPECT_EQ(m_pkWin->GetKillPicture()->GetState(), 1);
    EXPECT_TRUE(IsYellowText(m_pkWin->GetKillText()));
    EXPECT_TRUE(m_pkWin->GetKillText()->IsVisible());
    Frame(1.0f);  // 8 left: even
    EXPECT_EQ(m_pkWin->GetKillPicture()->GetState(), 0);
    EXPECT_TRUE(IsRedText(m_pkWin->GetKillText()));

    m_pkWin->SetKillCount(0);
    EXPECT_FALSE(m_pkWin->GetKillText()->IsVisible());
    EXPECT_STREQ(m_pkWin->GetKillPicture()->GetTooltipText(), "Reward");
    // 7 left is odd, which would pick picture 1 with kills to go; a count of 0 overrides the blink
    // and keeps the number hidden.
    Frame(1.0f);
    EXPECT_EQ(m_pkWin->GetKillPicture()->GetState(), 2);
    EXPECT_FALSE(m_pkWin->GetKillText()->IsVisible());

    // One mark fewer than the lives is shown, held between 0 and 5: 5 lives show 4, 9 show 5, 0
    // shows none. Going from 9 to 0 also proves that marks are hidden again.
    const std::pair<int32_t, int> akLives[] = {{1, 0}, {5, 4}, {6, 5}, {9, 5}, {0, 0}};
    for (const auto& kCase : akLives)
    {
        m_pkWin->ShowLives(kCase.first);
        int iShown = 0;
        for (uint32_t i = 0; i < KQuestTimeWin::kLifeCount; ++i)
            iShown += m_pkWin->GetLife(i)->IsVisible() ? 1 : 0;
        EXPECT_EQ(iShown, kCase.second) << kCase.first;
    }
}

TEST(GameTextFormatTest, ValuesFillOnlyTheirConversions)
{
    struct Case
    {
        const char* pcFormat;
        std::string kExpected;
    };
    // Values are used up in order. Conversions without support, such as %x, stay as written, and
    // so does a %s left without a value. A text value is accepted at %02d, where the number 7
    // becomes 07.
    const Case akCases[] = {
        {"Kill %d more", "Kill 7 more"},       {"%s and %d", "Ann and 7"},       {"%02d:%02d", "07:Ann"},
        {"100%% %s", "100% Ann"},              {"%n%x %p", "%n%x %p"},           {"%s %s %s", "Ann 7 %s"},
        {"trailing %", "trailing %"},          {nullptr, ""},
    };
    for (const Case& kCase : akCases)
    {
        // The null test comes first because building a std::string from a null pointer is
        // undefined.
        const bool bNumberFirst = kCase.pcFormat != nullptr && std::string(kCase.pcFormat).rfind("Kill", 0) == 0;
        const bool bClock = kCase.pcFormat != nullptr && std::string(kCase.pcFormat) == "%02d:%02d";
        const std::string kOut = bNumberFirst ? FormatGameText(kCase.pcFormat, {int64_t{7}})
                                 : bClock     ? FormatGameText(kCase.pcFormat, {int64_t{7}, std::string_view("Ann")})
                                              : FormatGameText(kCase.pcFormat, {std::string_view("Ann"), int64_t{7}});
        EXPECT_EQ(kOut, kCase.kExpected) << (kCase.pcFormat ? kCase.pcFormat : "null");
    }
}
