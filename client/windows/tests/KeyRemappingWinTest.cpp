/*
 * Checks key rebinding in two stages: one frame of raw input turned into a modifier and a key
 * code, then the settings window built on it. The window tests write a defaults file, create the
 * window, drive it through OnEvent5 and CaptureFrame, and read back the key map record, the row
 * texts, the saved file and what the recording owner received. Events 10 to 12 pick a tab, 13 and
 * 14 page back and forward, 15 starts a capture on the given row, and 16, 17 and 18 apply, restore
 * the defaults and cancel. The record lives outside the window, so both fixtures call
 * ResetOptionStateForTest before and after each test.
 */
#include "client/app/options/KeyBindingList.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/keymap/KeyCapture.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleKeyMap.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/object/NiRefPtr.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Stands in for the game behind the window: it keeps each request and counts the refreshes, so a
// test can tell an applied change from one that stayed in the window. It owns the binding list and
// hands out a plain pointer to it.
class RecordingRemapOwner : public KeyRemappingOwner
{
public:
    KeyBindingList* GetKeyBindings() override { return m_spBindings.get(); }
    void SetKeyTooltip(const KeyMapTooltipTarget&, const char*) override {}
    void RefreshQuickSlotLabels() override {}
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void RefreshKeyMapping() override { ++m_iRefreshes; }
    bool HasServerKeyMap() const override { return false; }

    NiRefPtr<KeyBindingList> m_spBindings{new KeyBindingList()};
    std::vector<WindowRequest> m_kSent;
    int m_iRefreshes = 0;
};

// Builds a frame with the given keys down. The keys become flags, so the order of the list is
// lost: {42, 29} and {29, 42} are the same frame. Each number must be a valid index into kHeld.
KeyCaptureInput Held(std::initializer_list<int> kKeys)
{
    KeyCaptureInput kInput;
    for (int iKey : kKeys)
        kInput.kHeld[static_cast<size_t>(iKey)] = true;
    return kInput;
}
}  // namespace

TEST(KeyCaptureTest, TheCaptureTable)
{
    struct Case
    {
        const char* pcName;
        KeyCaptureInput kInput;
        bool bFinished;
        uint8_t ucModifier;
        uint8_t ucKey;
    };
    KeyCaptureInput kShiftReleased;
    kShiftReleased.kReleased[42] = true;
    KeyCaptureInput kMiddle;
    kMiddle.abMouse[2] = true;
    KeyCaptureInput kMiddleWithLeft;
    kMiddleWithLeft.abMouse[0] = kMiddleWithLeft.abMouse[2] = true;
    KeyCaptureInput kExtra5;
    // Together with the middle button this fixes the mouse codes at both ends: index 2 gives 250
    // and index 7 gives 255, so both fit 248 plus the index.
    kExtra5.abMouse[7] = true;
    KeyCaptureInput kNoKeyboard = Held({30});
    kNoKeyboard.bHasKeyboard = false;
    // The inputs are keyboard indexes and the expected keys are character or virtual-key codes:
    // index 34 is G and comes out as 71. Where two ordinary keys are held, the higher index
    // decides, so {30, 48} gives 66 (B) and not 65 (A).
    const Case akCases[] = {
        {"Ctrl + G", Held({29, 34}), true, kKeyModCtrl, 71},
        {"right Alt + 1", Held({118, 2}), true, kKeyModAlt, 49},
        {"Shift and Ctrl: Ctrl wins", Held({42, 29, 30}), true, kKeyModCtrl, 65},
        {"F3 alone keeps capturing", Held({61}), false, 0, 114},
        {"F8 finishes", Held({66}), true, 0, 119},
        {"F7 and a letter: the later F7 clears the mark", Held({30, 65}), false, 0, 118},
        {"the later key wins", Held({30, 48}), true, 0, 66},
        {"keypad Enter", Held({106}), true, 0, 13},
        {"keypad slash", Held({116}), true, 0, 191},
        {"menu key ignored", Held({132}), false, 0, 0},
        {"modifier alone", Held({42}), false, kKeyModShift, 0},
        {"Shift released alone", kShiftReleased, true, 0, 16},
        {"middle button", kMiddle, true, 0, 250},
        {"middle with the left held", kMiddleWithLeft, false, 0, 0},
        {"extra button 5", kExtra5, true, 0, 255},
        {"no keyboard", kNoKeyboard, false, 9, 9},
    };
    for (const Case& kCase : akCases)
    {
        // Starts at a value that no finished row expects, so a modifier of 0 in the table proves
        // that the function wrote it.
        uint8_t ucModifier = 9;
        // Only the row without a keyboard expects 9, and there both outputs must come back
        // untouched. The other rows start from 0, the state before a key is caught.
        uint8_t ucKey = kCase.ucKey == 9 ? 9 : 0;
        EXPECT_EQ(CaptureKeyFrame(kCase.kInput, ucModifier, ucKey), kCase.bFinished) << kCase.pcName;
        EXPECT_EQ(ucModifier, kCase.ucModifier) << kCase.pcName;
        EXPECT_EQ(ucKey, kCase.ucKey) << kCase.pcName;
    }
}

class KeyRemappingWinTest : public WindowTest
{
protected:
    // The texts and the defaults file must be in place before the window is created, because
    // creation fills the record and the row texts from them. In a defaults line the modifier comes
    // first and the key second: 16:87 is Shift and W, 0:65 is a plain A.
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetOptionStateForTest();
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{KeyRemappingWin::kCaptureTextKey, "Press a key"}});
        // Entry 0 Shift + W, entry 1 A; the rest unassigned.
        m_kFolder->WriteSystemFile(kKeyMapDefaultsFileName, "16:87\r\n0:65\r\n");
        m_pkWin = CreateKeyRemappingWin(nullptr, &m_kGame);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_pkWin
        // without checking it again.
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        ResetOptionStateForTest();
        WindowTest::TearDown();
    }
    const char* KeyText(uint32_t uiRow) const { return m_pkWin->GetKeyText(uiRow)->GetText(); }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    RecordingRemapOwner m_kGame;
    KeyRemappingWin* m_pkWin = nullptr;
};

TEST_F(KeyRemappingWinTest, TabsAndPagesShowTheNamedEntries)
{
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 0), 87) << "the defaults fill the record";
    EXPECT_STREQ(KeyText(0), "Shift + W");
    EXPECT_STREQ(KeyText(1), "A");
    // The row count depends on the tab: 22 and 17 rows on the first two, and two pages of 24 on
    // the third.
    EXPECT_EQ(m_pkWin->CountShownRows(), 22u);
    m_pkWin->OnEvent5(11, 0);
    EXPECT_EQ(m_pkWin->CountShownRows(), 17u);
    m_pkWin->OnEvent5(14, 0);  // one page only
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
    m_pkWin->OnEvent5(12, 0);
    EXPECT_EQ(m_pkWin->CountShownRows(), 24u);
    m_pkWin->OnEvent5(14, 0);
    EXPECT_EQ(m_pkWin->GetPage(), 1u);
    EXPECT_EQ(m_pkWin->CountShownRows(), 24u);
    // Already on the last page, so the event changes nothing. The two back events below show the
    // same stop at page 0.
    m_pkWin->OnEvent5(14, 0);
    EXPECT_EQ(m_pkWin->GetPage(), 1u);
    m_pkWin->OnEvent5(13, 0);
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
}

TEST_F(KeyRemappingWinTest, ACaptureTakesTheComboAndClearsItElsewhere)
{
    // Without bindings at the start, the emptiness check during the capture would prove nothing.
    ASSERT_FALSE(m_kGame.m_spBindings->GetBindings().empty());
    m_pkWin->OnEvent5(15, 5);
    EXPECT_TRUE(m_pkWin->IsCapturing());
    EXPECT_EQ(m_pkWin->GetSelectedEntry(), 5u);
    EXPECT_STREQ(KeyText(5), "Press a key");
    EXPECT_TRUE(m_kGame.m_spBindings->GetBindings().empty()) << "no command fires while capturing";
    EXPECT_FALSE(m_pkWin->GetRowButton(5)->IsEnabled());

    m_pkWin->CaptureFrame(Held({42}));  // Shift alone: still capturing
    EXPECT_TRUE(m_pkWin->IsCapturing());
    // This is the default combination of entry 0, chosen so that the capture has to take it away
    // from there.
    m_pkWin->CaptureFrame(Held({42, 17}));  // Shift + W
    EXPECT_FALSE(m_pkWin->IsCapturing());
    EXPECT_EQ(GetKeyMapModifier(GetKeyMapRecord(), 5), kKeyModShift);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 5), 87);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 0), 0) << "the other entry with the combination is cleared";
    EXPECT_STREQ(KeyText(5), "Shift + W");
    EXPECT_TRUE(m_kGame.m_spBindings->GetBindings().empty()) << "bindings stay empty until Apply";

    // Apply saves, loads, sends the key map and asks for the refresh.
    m_pkWin->OnEvent5(16, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0].ucDepartment, 28);
    EXPECT_EQ(m_kGame.m_kSent[0].ucCommand, 22);
    ASSERT_EQ(m_kGame.m_kSent[0].kBody.size(), kKeyMapRequestBytes);
    // The body has 10 bytes ahead of the entries and two bytes for each entry, the key being the
    // second. For entry 5 that is 10 + 10 + 1 = byte 21.
    EXPECT_EQ(m_kGame.m_kSent[0].kBody[10 + 2 * 5 + 1], 87);
    EXPECT_EQ(m_kGame.m_iRefreshes, 1);
    EXPECT_EQ(m_kFolder->ReadSystemFile(kKeyMapFileName).size(), kKeyMapFileBytes);
    // GetEntries holds the applied state and follows the record only on Apply; a capture alone
    // leaves it as it was.
    EXPECT_EQ(m_pkWin->GetEntries()[5].ucKey, 87);
    EXPECT_FALSE(m_kGame.m_spBindings->GetBindings().empty());
}

TEST_F(KeyRemappingWinTest, ClosingDropsAnUnsavedCapture)
{
    m_pkWin->OnEvent5(16, 0);  // the file holds the defaults
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->OnEvent5(15, 1);
    m_pkWin->CaptureFrame(Held({48}));  // B on entry 1
    // The capture writes to the record at once, before any Apply, so closing has something to
    // undo: 66 (B) goes back to 65 (A).
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 1), 66);
    Ui().CloseWindow(m_pkWin);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 1), 65);
    EXPECT_STREQ(KeyText(1), "A");
    EXPECT_TRUE(m_pkWin->GetRowButton(1)->IsEnabled());
    // The capture had emptied the bindings, so closing must fill them again or the keys would stay
    // dead.
    EXPECT_FALSE(m_kGame.m_spBindings->GetBindings().empty());

    // Cancel does the same and closes.
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->OnEvent5(15, 1);
    m_pkWin->CaptureFrame(Held({48}));
    m_pkWin->OnEvent5(18, 0);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 1), 65);
    EXPECT_FALSE(m_pkWin->IsVisible());
}

TEST_F(KeyRemappingWinTest, DefaultRestoresTheDefaultsFile)
{
    m_pkWin->OnEvent5(15, 1);
    m_pkWin->CaptureFrame(Held({48}));
    m_pkWin->OnEvent5(17, 0);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 1), 65);
    EXPECT_STREQ(KeyText(1), "A");
    // A capture sends nothing by itself, so this one request comes from event 17: restoring the
    // defaults also applies them.
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
}

TEST_F(KeyRemappingWinTest, DefaultWithoutTheDefaultsFileChangesNothing)
{
    // Removed only now, since SetUp needed the file to give entry 1 its A.
    std::filesystem::remove(m_kFolder->SystemFile(kKeyMapDefaultsFileName));
    m_pkWin->OnEvent5(15, 1);
    m_pkWin->CaptureFrame(Held({48}));  // B on entry 1, not applied
    m_pkWin->OnEvent5(17, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty()) << "nothing is sent to the server";
    EXPECT_EQ(m_kGame.m_iRefreshes, 0);
    EXPECT_FALSE(std::filesystem::exists(m_kFolder->SystemFile(kKeyMapFileName))) << "nothing is saved";
    EXPECT_EQ(m_pkWin->GetEntries()[1].ucKey, 65) << "the window's entries stay";
}

// The window over the sample data set's texts and key defaults, as the player first sees it.
class SampleKeySettingsTest : public WindowTest
{
protected:
    // Same order as in the fixture above, but with the sample texts and the sample key defaults,
    // so the expected strings are those of the sample set.
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetOptionStateForTest();
        m_kFolder.emplace();
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kFolder->Root().string()));
        m_kFolder->WriteSystemFile(kKeyMapDefaultsFileName, SampleKeyMapDefaultsText());
        m_pkWin = CreateKeyRemappingWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        windowtest::ReleaseSampleTexts();
        m_kFolder.reset();
        ResetOptionStateForTest();
        WindowTest::TearDown();
    }
    // Row r as "name: key".
    std::string Row(uint32_t uiRow) const
    {
        // The first text is made a std::string because two char pointers cannot be added. Both
        // texts must be non-null.
        return std::string(m_pkWin->GetNameText(uiRow)->GetText()) + ": " + m_pkWin->GetKeyText(uiRow)->GetText();
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    RecordingRemapOwner m_kGame;
    KeyRemappingWin* m_pkWin = nullptr;
};

TEST_F(SampleKeySettingsTest, EachTabIsLabelledAfterTheListItShows)
{
    struct Case
    {
        uint32_t uiTab;
        const char* pcLabel;
        // Row index and expected text. Only the rows named here are checked, so gaps such as 10 to
        // 14 on the first tab are left open.
        std::vector<std::pair<uint32_t, const char*>> kRows;
    };
    const Case akCases[] = {
        {0, "Interface", {{0, "Help: None"}, {1, "System menu: Esc"}, {2, "Character: C"}, {3, "Inventory: I"},
                          {4, "Skills: K"}, {5, "Quests: L"}, {6, "Community: F"}, {7, "House menu: H"},
                          {8, "Actions: V"}, {9, "Chat: Enter"}, {15, "Item mall: X"}, {16, "Guild: Z"}}},
        {1, "Movement", {{0, "Move forward: W"}, {1, "Go back: S"}, {2, "Move right: D"}, {3, "Move left: A"},
                         {4, "Switch stance: None"}, {6, "Sit down: Home"}, {7, "Hold emote: P"},
                         {8, "HP stone: E"}, {9, "SP stone: Q"}, {10, "Next target: Tab"}, {11, "Private store: B"},
                         {12, "Party window size: M"}, {13, "Full map: N"}, {14, "World map: None"}}},
        {2, "Quick slots", {{0, "Quick slot 1-1: 1"}, {11, "Quick slot 1-12: ="}, {12, "Quick slot 2-1: Shift + 1"}}},
    };
    for (const Case& kCase : akCases)
    {
        // Tab n answers to event 10 + n, so the quick slots come with event 12. There the rows run
        // in twelves: row 11 is slot 1-12 and row 12 is slot 2-1.
        m_pkWin->OnEvent5(10 + kCase.uiTab, 0);
        ASSERT_NE(m_pkWin->GetTabLabel(kCase.uiTab), nullptr);
        EXPECT_STREQ(m_pkWin->GetTabLabel(kCase.uiTab)->GetText(), kCase.pcLabel);
        for (const auto& kRow : kCase.kRows)
            EXPECT_EQ(Row(kRow.first), kRow.second) << kCase.pcLabel << " row " << kRow.first;
    }
}
