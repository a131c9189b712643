// Front-end helpers: placement, the name checks, key releases, and the game-state base's own
// rules (message ring growth and order, ids and names, leave).
#include "client/app/framework/PgFrameWork.h"
#include "client/states/AccountFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "engine/input/NiInputKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

// Checks the free helper functions against tables of inputs with expected results, then drives a
// keyboard and a game state through several frames. The frame tests depend on call order: a key's
// answer comes from comparing its present state with the one kept by the last SaveState, and a
// posted message reaches its handler only through Update. Two small subclasses make this
// observable, one opening the key setters to the test and one logging the messages it receives.
// Each test builds its own objects, so none relies on another having run.
TEST(FrontEndHelpersTest, PlaceCentredClamped)
{
    struct Case
    {
        const char* pcName;
        int32_t iAreaW, iAreaH, iW, iH;
        float fX, fY;
        int32_t iX, iY;
    };
    // Positions scale by the area's size less one, drop the fraction, then subtract half the
    // panel: for the centre case 0.5 x 1023 = 511.5 -> 511 - 50 = 461. The far edge has the last
    // word in clamping, so a panel larger than its area ends at 100 - 150 = -50, not at 0.
    const Case akCases[] = {
        // 0.836 x 1023 = 855.2 -> 855 - 200 = 655; 655 + 400 > 1024 -> 624.
        {"wide panel clamped right", 1024, 768, 400, 100, 0.836f, 0.5f, 624, 333},
        {"centre", 1024, 768, 100, 50, 0.5f, 0.5f, 461, 358},
        {"negative becomes 0", 800, 600, 300, 300, 0.0f, 0.0f, 0, 0},
        {"bottom right corner", 800, 600, 100, 40, 1.0f, 1.0f, 700, 560},
        // 0.836 x 639 = 534.2 -> 534 - 120 = 414; 414 + 240 > 640 -> 400.
        {"panel at 83.6 % x 78.1 %", 640, 480, 240, 120, 0.836f, 0.781f, 400, 314},
        {"larger than the area", 100, 100, 150, 150, 0.5f, 0.5f, -50, -50},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        int32_t iX = 0, iY = 0;
        PlaceCentredClamped(kCase.iAreaW, kCase.iAreaH, kCase.iW, kCase.iH, kCase.fX, kCase.fY, iX, iY);
        EXPECT_EQ(iX, kCase.iX);
        EXPECT_EQ(iY, kCase.iY);
    }
}

TEST(FrontEndHelpersTest, NameChecks)
{
    struct Case
    {
        const char* pcName;
        const char* pcText;
        bool bNonWord;
        bool bNonHangul;
    };
    // The two checks are independent: Hangul fails the word check yet passes the Hangul one, and
    // single-byte characters such as a blank or a dash fail only the former. Bytes must be read in
    // pairs from a lead byte on, except for a lead byte with nothing after it.
    const Case akCases[] = {
        {"letters digits underscore", "Abc_09", false, false},
        {"empty", "", false, false},
        {"blank", "ab c", true, false},
        {"symbol", "ab-c", true, false},
        {"first Hangul syllable (B0 A1)", "\xB0\xA1", true, false},
        {"last Hangul syllable (C8 FE)", "\xC8\xFE", true, false},
        {"Hanja after the syllables (CA A1)", "\xCA\xA1", true, true},
        {"symbol row before them (A1 A1)", "a\xA1\xA1", true, true},
        {"lead byte at the end stands alone", "ab\xB0", true, false},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_EQ(HasNonWordChar(kCase.pcText), kCase.bNonWord);
        EXPECT_EQ(HasNonHangulChar(kCase.pcText), kCase.bNonHangul);
    }
    // A null text counts as having no offending character, just like the empty one.
    EXPECT_FALSE(HasNonWordChar(nullptr));
    EXPECT_FALSE(HasNonHangulChar(nullptr));
}

namespace
{
class PressedKeyboard : public NiInputKeyboard
{
public:
    PressedKeyboard() : NiInputKeyboard(nullptr) {}
    using NiInputKeyboard::KeyDown;
    using NiInputKeyboard::KeyUp;
};
} // namespace

TEST(FrontEndHelpersTest, KeyReleaseIsTrueOnlyInTheFrameAfterItIsLetGo)
{
    NiRefPtr<PressedKeyboard> spKeyboard(new PressedKeyboard());
    const uint32_t uiF1 = AccountFrameWork::kKeyF1;
    spKeyboard->SaveState();
    spKeyboard->KeyDown(uiF1);
    EXPECT_TRUE(KeyWentDown(spKeyboard.get(), uiF1));
    EXPECT_FALSE(KeyWasReleased(spKeyboard.get(), uiF1));
    spKeyboard->SaveState();  // held
    EXPECT_FALSE(KeyWentDown(spKeyboard.get(), uiF1));
    EXPECT_FALSE(KeyWasReleased(spKeyboard.get(), uiF1));
    // Saves the held state as the previous one; without it the release below would have no pressed
    // frame to be compared with.
    spKeyboard->SaveState();
    spKeyboard->KeyUp(uiF1);
    EXPECT_TRUE(KeyWasReleased(spKeyboard.get(), uiF1));
    spKeyboard->SaveState();
    EXPECT_FALSE(KeyWasReleased(spKeyboard.get(), uiF1));
    EXPECT_FALSE(KeyWasReleased(spKeyboard.get(), 0));
    EXPECT_FALSE(KeyWasReleased(nullptr, uiF1));
}

namespace
{
// Logs the first argument of each message in order of arrival. A second argument of 1 makes the
// handler post a follow-up numbered 100 higher, whose own second argument is 0, so the chain stops
// after one step.
class RecordingState final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(RecordingState, PgFrameWork)
public:
    void OnFrameWorkMessage(uintptr_t uiA, uintptr_t uiB, uintptr_t) override
    {
        m_kIds.push_back(uiA);
        if (uiB == 1)
            PostFrameWorkMessage(uiA + 100, 0, 0);  // posted while processing
    }
    std::vector<uintptr_t> m_kIds;
};
} // namespace

TEST(FrameWorkBaseTest, TheRingGrowsFromOneAndKeepsTheOrder)
{
    RecordingState kState;
    EXPECT_EQ(kState.GetMessageCapacity(), 1);
    kState.PostFrameWorkMessage(1, 1, 0);
    kState.PostFrameWorkMessage(2, 0, 0);
    // A full ring doubles: the second message takes it from 1 to 2, the third from 2 to 4.
    EXPECT_EQ(kState.GetMessageCapacity(), 2);
    kState.PostFrameWorkMessage(3, 0, 0);
    EXPECT_EQ(kState.GetMessageCapacity(), 4);
    kState.Update(0.0f);
    // Message 101 was posted during the round: it waits for the next one.
    EXPECT_EQ(kState.m_kIds, (std::vector<uintptr_t>{1, 2, 3}));
    kState.Update(0.0f);
    EXPECT_EQ(kState.m_kIds, (std::vector<uintptr_t>{1, 2, 3, 101}));
    EXPECT_EQ(kState.GetMessageCapacity(), 4);  // never shrinks
}

TEST(FrameWorkBaseTest, IdsNamesAndLeaving)
{
    RecordingState kA, kB;
    // The id belongs to the class, not the object: two separate instances share it.
    EXPECT_EQ(kA.GetID(), kB.GetID());
    EXPECT_STREQ(kA.GetName(), "RecordingState");
    AccountFrameWork kAccount;
    EXPECT_STREQ(kAccount.GetName(), "AccountFrameWork");
    EXPECT_EQ(kAccount.GetTypeRecord()->GetBaseRecord(), &PgFrameWork::ms_kTypeRecord);
    EXPECT_STREQ(PgFrameWork::ms_kTypeRecord.GetName(), "PgFrameWork");
    ASSERT_TRUE(kA.OnEnter(nullptr));
    kA.SetParentId(kB.GetID());
    EXPECT_TRUE(kA.IsActive());
    kA.OnLeave();
    EXPECT_FALSE(kA.IsActive());
    EXPECT_EQ(kA.GetParentId(), 0u);
}
