/*
 * Tests the keypad window used to enter an amount, which is built from named scene nodes and
 * shares its value with an edit line. Make puts the nodes in the fixture's scene before the window
 * is created, since the build looks them up there. The key arithmetic is checked through the
 * static ApplyKey, then through notify events sent to a real window, where Press reads the amount
 * back after each key. OK must send the amount to a recording target window and close, while
 * Cancel only closes. The last tests check the buttons and labels, and which nodes the build can
 * do without.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/CalculatorWin.h"
#include "client/ui/window/PgWinBut.h"

#include <map>
#include <string>

class CalculatorTest : public UiCompositeTest
{
protected:
    // With bWithLines false the two text lines and the plus and minus nodes stay out, which gives
    // a window whose GetEdit and GetUpperLine are null. The result is null when the build fails,
    // so callers check it first.
    CalculatorWin* Make(bool bWithLines = true)
    {
        Scene().Add("Frame", 0, 0, 160, 200);
        Scene().Add("OkNor", 10, 170, 40, 20);
        Scene().Add("CancelNor", 60, 170, 40, 20);
        // Two rows of five: digit 7 lands at x = 10 + 20 * 2 = 50 and y = 80 + 20 * 1 = 100.
        for (int n = 0; n < 10; ++n)
            Scene().Add(("CalNum0" + std::to_string(n)).c_str(), 10 + 20 * (n % 5), 80 + 20 * (n / 5), 18, 18);
        Scene().Add("CalNum000", 110, 80, 18, 18);
        Scene().Add("CalMax", 110, 100, 18, 18);
        Scene().Add("CalClear", 130, 100, 18, 18);
        if (bWithLines)
        {
            Scene().Add("CalTex", 10, 10, 140, 30);
            Scene().Add("CalNumInput", 10, 50, 140, 20);
            Scene().Add("PlusNor", 130, 120, 18, 18);
            Scene().Add("MinusNor", 130, 140, 18, 18);
        }
        return CreateCalculatorWin(nullptr);
    }
    // Presses keys in turn and collects the amounts written back.
    static std::vector<uint32_t> Press(CalculatorWin* pkCalc, std::initializer_list<uintptr_t> kKeys)
    {
        std::vector<uint32_t> kAmounts;
        for (uintptr_t uiKey : kKeys)
        {
            // Each key works on the amount the previous one left, so the order of kKeys matters.
            // The value is read straight after the dispatch, without processing the event queue.
            pkCalc->DispatchEvent(UI_EVENT_NOTIFY, uiKey, 0);
            kAmounts.push_back(pkCalc->GetValue());
        }
        return kAmounts;
    }
};

TEST_F(CalculatorTest, KeysChangeTheAmountWithinTheMaximum)
{
    struct Case
    {
        uintptr_t uiKey;
        // 64 bits wide, unlike the maximum and the result, because typed text can hold more than
        // 32 bits.
        uint64_t uiCurrent;
        uint32_t uiMaximum;
        uint32_t uiExpect;
    };
    const uint32_t uiMax32 = 0xFFFFFFFFu;
    // A digit multiplies by ten and adds itself, so 60 and "0" give 600, lowered to 500; "00"
    // takes 6 to 600 in the same way. At the 32-bit edge 429496729 * 10 + 9 is 4294967299, which
    // would wrap to 3 in 32 bits. Plus at UINT64_MAX would wrap to 0 and miss the expected 7.
    const Case kCases[] = {
        {CalculatorWin::KEY_DIGIT_0 + 6, 0, 500, 6},
        {CalculatorWin::KEY_DIGIT_0, 60, 500, 500},
        {CalculatorWin::KEY_DOUBLE_ZERO, 6, 500, 500},
        {CalculatorWin::KEY_MINUS, 0, 500, 0},
        {CalculatorWin::KEY_PLUS, 500, 500, 500},
        {CalculatorWin::KEY_MAXIMUM, 3, 500, 500},
        {CalculatorWin::KEY_CLEAR, 3, 500, 0},
        // 64-bit work: no wrap at the 32-bit edge, saturation at the 64-bit edge.
        {CalculatorWin::KEY_DIGIT_0 + 9, 429496729, uiMax32, uiMax32},
        {CalculatorWin::KEY_DOUBLE_ZERO, 0x0100000000ull, uiMax32, uiMax32},
        {CalculatorWin::KEY_DIGIT_0 + 9, UINT64_MAX, uiMax32, uiMax32},
        {CalculatorWin::KEY_PLUS, UINT64_MAX, 7, 7},
        // A typed amount above the maximum is lowered by every key.
        {CalculatorWin::KEY_MINUS, 999, 500, 500},
    };
    for (const Case& k : kCases)
        EXPECT_EQ(CalculatorWin::ApplyKey(k.uiKey, k.uiCurrent, k.uiMaximum), k.uiExpect)
            << k.uiKey << " at " << k.uiCurrent;
}

TEST_F(CalculatorTest, KeypadWritesBackAndOkSendsTheTypedAmount)
{
    RecordingWin* pkTarget = CreateRecordingWin(0, 0, 10, 10);
    CalculatorWin* pkCalc = Make();
    ASSERT_NE(pkCalc, nullptr);
    ASSERT_NE(pkCalc->GetEdit(), nullptr);
    ASSERT_NE(pkCalc->GetUpperLine(), nullptr);
    pkCalc->m_uiMaximum = 500;
    pkCalc->m_pkTarget = pkTarget;
    // Comes back as the first number of the target's log entry, as in "notify 77,123".
    pkCalc->m_uiArgument = 77;
    Ui().OpenWindow(pkCalc);

    // The third key makes 600, which the maximum cuts to 500; the edit line must show the cut
    // amount too.
    EXPECT_EQ(Press(pkCalc, {CalculatorWin::KEY_DIGIT_0 + 6, CalculatorWin::KEY_DIGIT_0, CalculatorWin::KEY_DIGIT_0}),
              (std::vector<uint32_t>{6, 60, 500}));
    EXPECT_STREQ(pkCalc->GetEdit()->GetText(), "500");
    // Goes on from 500: plus cannot pass the maximum, clear gives 0, and minus stays at 0 instead
    // of wrapping.
    EXPECT_EQ(Press(pkCalc, {CalculatorWin::KEY_PLUS, CalculatorWin::KEY_CLEAR, CalculatorWin::KEY_MINUS}),
              (std::vector<uint32_t>{500, 0, 0}));

    // The player types an amount and presses OK: the typed amount goes out, lowered to the
    // maximum; a text without leading digits is 0; digits beyond 64 bits saturate.
    struct Case
    {
        const char* pcTyped;
        uint32_t uiSent;
    };
    // The maximum of 500 still applies, so the number too long for 64 bits goes out as 500.
    const Case kCases[] = {{"123", 123}, {"12a", 12}, {"", 0}, {"99999999999999999999999999", 500}};
    for (const Case& k : kCases)
    {
        pkTarget->m_kLog.clear();
        // OK closes the window, so each case has to open it again.
        Ui().OpenWindow(pkCalc);
        // Sets the text without a key press, so OK must read the edit line and not an amount
        // remembered from the keypad.
        pkCalc->GetEdit()->SetText(k.pcTyped);
        pkCalc->DispatchEvent(UI_EVENT_NOTIFY, CalculatorWin::KEY_OK, 0);
        Ui().ProcessEvents();
        EXPECT_FALSE(Ui().IsOpen(pkCalc));
        // Stops the test here when nothing was sent, because the next line reads entry 0.
        ASSERT_EQ(pkTarget->m_kLog.size(), 1u) << k.pcTyped;
        EXPECT_EQ(pkTarget->m_kLog[0], "notify 77," + std::to_string(k.uiSent)) << k.pcTyped;
    }

    // Cancel only closes.
    pkTarget->m_kLog.clear();
    Ui().OpenWindow(pkCalc);
    pkCalc->DispatchEvent(UI_EVENT_NOTIFY, CalculatorWin::KEY_CANCEL, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkCalc));
    EXPECT_TRUE(pkTarget->m_kLog.empty());
}

// Each key's node gives a button of its own command, labelled over the whole key (centred) with
// its text and font; plus and minus carry no label.
TEST_F(CalculatorTest, EveryKeyNodeGetsItsCommandAndLabel)
{
    CalculatorWin* pkCalc = Make();
    ASSERT_NE(pkCalc, nullptr);
    struct Key
    {
        std::string kLabel;
        uint32_t uiFont;
        bool bSeen;
    };
    std::map<uintptr_t, Key> kKeys;
    for (uintptr_t n = 0; n < 10; ++n)
        kKeys[n + 2] = {std::to_string(n), 2, false};
    kKeys[12] = {"00", 0, false};
    kKeys[13] = {"M", 0, false};
    kKeys[14] = {"C", 0, false};
    kKeys[15] = {"", 0, false};
    kKeys[16] = {"", 0, false};
    uint32_t uiIndex = 0;
    // NextChildWin moves uiIndex on by itself and returns null after the last child, which ends
    // the loop.
    while (PgWin* pkChild = pkCalc->NextChildWin(uiIndex))
    {
        auto* pkKey = dynamic_cast<PgWinBut*>(pkChild);
        if (pkKey == nullptr)
            continue;
        const auto kFound = kKeys.find(pkKey->GetCommandId());
        // Buttons whose command is not in the table are passed over.
        if (kFound == kKeys.end())
            continue;
        SCOPED_TRACE(pkKey->GetCommandId());
        EXPECT_FALSE(kFound->second.bSeen) << "one button a key";
        kFound->second.bSeen = true;
        uint32_t uiLabelIndex = 0;
        auto* pkLabel = dynamic_cast<UiLabel*>(pkKey->NextChildWin(uiLabelIndex));
        if (kFound->second.kLabel.empty())
        {
            EXPECT_EQ(pkLabel, nullptr);
            continue;
        }
        ASSERT_NE(pkLabel, nullptr);
        EXPECT_STREQ(pkLabel->GetText(), kFound->second.kLabel.c_str());
        EXPECT_EQ(pkLabel->GetFont(), kFound->second.uiFont);
        EXPECT_EQ(pkLabel->GetAlign(), 5u);
        EXPECT_EQ(pkLabel->GetY(), 1);
        EXPECT_EQ(pkLabel->GetWidth(), pkKey->GetWidth());
    }
    // The loop above catches a second button for a key; this one catches a key that got none.
    for (const auto& kKey : kKeys)
        EXPECT_TRUE(kKey.second.bSeen) << "key " << kKey.first;
}

TEST_F(CalculatorTest, BuildNeedsTheSceneAndTheInputNodeOnlyWithLines)
{
    Scene().m_bLoads = false;
    EXPECT_EQ(Make(false), nullptr);
    Scene().m_bLoads = true;
    CalculatorWin* pkBare = Make(false);
    ASSERT_NE(pkBare, nullptr);
    EXPECT_EQ(pkBare->GetEdit(), nullptr);
    EXPECT_EQ(pkBare->GetUpperLine(), nullptr);
    // "CalTex" alone asks for the text lines, and from then on the build fails without the input
    // node.
    Scene().Add("CalTex", 10, 10, 140, 30);
    EXPECT_EQ(CreateCalculatorWin(nullptr), nullptr); // "CalNumInput" missing
}
