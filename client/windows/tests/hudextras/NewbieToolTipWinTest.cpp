// The beginner tips: states from and to the character's tip mask, the marker by level and switch,
// the pages and the paging through the tips shown.
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/sample/SampleHudExtrasScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/windows/tips/TipOwner.h"
#include "engine/core/math/NiPoint3.h"
#include "client/world/scene/ScenePick.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <optional>
#include <string>

namespace tipstest
{
// Plays the character for the tip window. The mask is one field that is both read and written, so
// a test can see what the window saved and can also change the mask behind its back.
class RecordingTipOwner : public TipOwner
{
public:
    uint32_t GetTipCharacterLevel() override { return m_uiLevel; }
    bool GetTipHeadPoint(NiPoint3& rkPoint) override
    {
        // A fixed point, so the marker's height can be checked exactly: 30 here plus 4 units gives
        // 34.
        rkPoint = NiPoint3(10.0f, 20.0f, 30.0f);
        return true;
    }
    uint32_t GetTipMask() override { return m_uiMask; }
    void SetTipMask(uint32_t uiMask) override { m_uiMask = uiMask; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override { ++m_iWheelCalls; }

    uint32_t m_uiLevel = 1;
    // A set bit means the tip is still pending. Bit 0 is the switch and works the other way round
    // for the user: clear means that tips are on.
    uint32_t m_uiMask = 0xFFFFFFFEu;
    int m_iWheelCalls = 0;
};
}  // namespace tipstest

// Each test gets a window built from the sample scenes, with its states already read from the
// owner's mask. Tests then fire tips or send button commands and compare the window's states, its
// marker and the saved mask.
class NewbieToolTipWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHudExtrasScenes(windowtest::MenuFolder() + "Game"));
        m_kTexts.emplace();
        hudtest::LoadTexts(m_kTexts->Root(), {{0xEFB9CD15, "Welcome"}, {0x3E79796E, "Walk"}, {0x3E7A796E, "Map"},
                                              {0x3E7B796E, "Bag"}, {0x9DC0C7B3, "Mark"}, {0xF4B5D507, "Inventory"}},
                          true);
        // Scenes and texts have to be in place before this call, as the window is built from them.
        m_pkWin = CreateNewbieToolTipWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        // Reads the states from the mask. Tests that change the mask later rely on this first load
        // having been done.
        m_pkWin->ReloadTipStates();
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kTexts.reset();
        WindowTest::TearDown();
    }
    // The marker stays in the scene and is hidden by its cull flag, so both the node and the flag
    // have to be checked.
    bool MarkerShown() const { return m_pkWin->GetMarkerNode() && !m_pkWin->GetMarkerNode()->GetAppCulled(); }

    std::optional<hudtest::ProgramFolder> m_kTexts;
    tipstest::RecordingTipOwner m_kGame;
    NewbieToolTipWin* m_pkWin = nullptr;
};

TEST_F(NewbieToolTipWinTest, FiringAPendingTipMarksItShownSavesTheMaskAndShowsTheMarker)
{
    ASSERT_TRUE(m_pkWin->GetMarkerNode());
    EXPECT_FALSE(MarkerShown()) << "hidden until a tip fires";
    EXPECT_EQ(m_pkWin->GetMarkerNode()->FindObjectByName("NewbieExclaMark") != nullptr, true);
    // State 1 is pending and 0 is shown, but for entry 0 the value 0 means that tips are switched
    // on.
    EXPECT_EQ(m_pkWin->GetTipState(0), 0) << "the default mask keeps tips on";
    EXPECT_EQ(m_pkWin->GetTipState(1), 1);
    EXPECT_EQ(m_pkWin->GetTipState(13), 0) << "not a tip";
    m_pkWin->OnTipEvent(1);
    EXPECT_EQ(m_pkWin->GetTipState(1), 0);
    // 0xFFFFFFFE without bit 1 is 0xFFFFFFFC; the other bits must stay as they were.
    EXPECT_EQ(m_kGame.m_uiMask, 0xFFFFFFFCu) << "bit 1 cleared";
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(m_pkWin->IsTipWaiting());
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 1);
    // The page: five texts with an empty row after each but the last.
    SlideListWin* pkList = m_pkWin->GetTextList();
    // Five texts and four empty rows between them make nine, so the last text stands in row 8.
    ASSERT_EQ(pkList->GetRowCount(), 9u);
    EXPECT_STREQ(pkList->GetCellText(0, 0), "Welcome");
    EXPECT_STREQ(pkList->GetCellText(1, 0), "");
    EXPECT_STREQ(pkList->GetCellText(8, 0), "Mark");
    m_pkWin->OnTipEvent(1);
    EXPECT_EQ(m_pkWin->GetTipState(1), 0) << "a shown tip stays shown";
    m_pkWin->FollowCharacter();
    EXPECT_EQ(m_pkWin->GetMarkerNode()->GetTranslate().z, 34.0f) << "4 units above the head";
}

// Level 20 still gets the marker and 21 does not. Whatever hides the marker, the tip is marked as
// shown and its page is loaded, so the tip is used up in each case.
TEST_F(NewbieToolTipWinTest, NoMarkerAboveLevel20OrWithTipsSwitchedOff)
{
    struct Case
    {
        uint32_t uiLevel;
        bool bSwitchOff;
        bool bMarker;
    };
    for (const Case& c : {Case{20, false, true}, Case{21, false, false}, Case{5, true, false}})
    {
        // The window saves into this mask when a tip fires, so each case must start from the full
        // value again. Otherwise tip 4 would already be shown in the second case.
        m_kGame.m_uiMask = 0xFFFFFFFEu;
        m_kGame.m_uiLevel = c.uiLevel;
        NewbieToolTipWin* pkWin = CreateNewbieToolTipWin(nullptr, &m_kGame);
        ASSERT_NE(pkWin, nullptr);
        pkWin->ReloadTipStates();
        if (c.bSwitchOff)
            pkWin->OnEvent5(2, 0);  // the check button
        EXPECT_EQ(pkWin->GetTipState(0), c.bSwitchOff ? 1 : 0);
        pkWin->OnTipEvent(4);
        EXPECT_EQ(pkWin->GetTipState(4), 0) << "shown in every case";
        EXPECT_EQ(pkWin->GetTextList()->GetRowCount() > 0, true) << "its page loaded";
        EXPECT_EQ(pkWin->GetMarkerNode() && !pkWin->GetMarkerNode()->GetAppCulled(), c.bMarker) << c.uiLevel;
        // The switch must have reached the mask too: bit 0 is set when tips are off.
        EXPECT_EQ((m_kGame.m_uiMask & 1u) != 0, c.bSwitchOff);
    }
}

// A text wider than the tip column is cut into rows, each no wider than the column's width x
// 0.952381 in the column's font; the rows together give the text back; a line end starts a row.
TEST_F(NewbieToolTipWinTest, ALongTextIsCutIntoRowsThatFitTheColumn)
{
    SlideListWin* pkList = m_pkWin->GetTextList();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkList->GetCell(0, 0), nullptr);
    // The cast cuts off the fraction: a column 100 wide allows 95, not 95.2381.
    const uint32_t uiRowWidth = static_cast<uint32_t>(static_cast<float>(pkList->GetCell(0, 0)->GetWidth()) * 0.952381f);
    std::string kText;
    // The words are numbered so that a lost, doubled or swapped piece changes the joined text.
    for (int i = 0; i < 40; ++i)
        kText += "word" + std::to_string(i) + " ";
    pkList->Clear();
    m_pkWin->AddWrappedText(kText.c_str());
    ASSERT_GT(pkList->GetRowCount(), 2u);
    std::string kJoined;
    for (uint32_t uiRow = 0; uiRow < pkList->GetRowCount(); ++uiRow)
    {
        const char* pcRow = pkList->GetCellText(uiRow, 0);
        ASSERT_NE(pcRow, nullptr);
        uint32_t uiWidth = 0, uiHeight = 0;
        ASSERT_TRUE(MeasureUiText(0, pcRow, uiWidth, uiHeight));
        EXPECT_LE(uiWidth, uiRowWidth) << uiRow;
        // The rows are joined without anything between them, so the spaces at the cuts must have
        // stayed in the rows.
        kJoined += pcRow;
    }
    EXPECT_EQ(kJoined, kText);

    pkList->Clear();
    // The line end splits the text and is itself in neither row.
    m_pkWin->AddWrappedText("first\nsecond");
    ASSERT_EQ(pkList->GetRowCount(), 2u);
    EXPECT_STREQ(pkList->GetCellText(0, 0), "first");
    EXPECT_STREQ(pkList->GetCellText(1, 0), "second");
}

TEST_F(NewbieToolTipWinTest, PagingWalksOnlyTheShownTips)
{
    // Leaves 2, 5 and 9 shown and the other tips pending. Command 4 goes forward and 3 goes back:
    // from 5 forward must jump over 6 to 8 and land on 9.
    for (int32_t iTip : {2, 5, 9})
        m_pkWin->OnTipEvent(iTip);
    m_pkWin->ShowTip(5);
    m_pkWin->OnEvent5(4, 0);
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 9);
    m_pkWin->OnEvent5(4, 0);
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 9) << "the last shown tip stays";
    // Two steps back lead from 9 over 5 to 2.
    m_pkWin->OnEvent5(3, 0);
    m_pkWin->OnEvent5(3, 0);
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 2);
    m_pkWin->OnEvent5(3, 0);
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 2) << "pending tip 1 and tip 0 are never paged to";
}

TEST_F(NewbieToolTipWinTest, ReloadKeepsTheStatesHeldAndClosingResetsTheCurrentTip)
{
    m_pkWin->OnTipEvent(3);
    // With every bit set, a fresh read would make tip 3 pending again and switch the tips off. The
    // states already held must win over the mask.
    m_kGame.m_uiMask = 0xFFFFFFFFu;
    m_pkWin->ReloadTipStates();
    EXPECT_EQ(m_pkWin->GetTipState(3), 0);
    EXPECT_EQ(m_pkWin->GetTipState(0), 0);
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    EXPECT_TRUE(m_pkWin->IsShown());
    // An open window passes the mouse wheel on to its owner, one call for one Update.
    m_pkWin->Update(0.0f);
    EXPECT_EQ(m_kGame.m_iWheelCalls, 1);
    Ui().CloseWindow(m_pkWin);
    EXPECT_FALSE(m_pkWin->IsShown());
    // After closing, the current tip is 1 again, whichever tip fired before.
    EXPECT_EQ(m_pkWin->GetCurrentTip(), 1);
}

TEST_F(NewbieToolTipWinTest, BuildFailsWithoutTitleOrSwitchText)
{
    for (const char* pcNode : {"WinTitle", "Text01"})
    {
        // A fresh scene for each name, so exactly one node is missing at a time and each is shown
        // to be required by itself.
        UiSceneWriter kCut;
        AddBeginnerTipSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcNode));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/BeginnerTip.nif"));
        EXPECT_EQ(CreateNewbieToolTipWin(nullptr, &m_kGame), nullptr) << pcNode;
    }
}

// The sample mark carries a collision box around its standing exclamation mark (from 46 to 74 units
// above its origin): a ray from above through the mark picks it (as the world's click does), one
// beside it does not.
TEST_F(NewbieToolTipWinTest, TheSampleMarkIsPickedByARayThroughItsMarkOnly)
{
    NiRefPtr<NiNode> spMarker = m_pkWin->GetMarkerNode();
    ASSERT_TRUE(spMarker);
    spMarker->SetTranslate(NiPoint3(100.0f, 200.0f, 0.0f));
    // SetTranslate changes only the local position; the update carries it into the world positions
    // that the pick works with.
    spMarker->Update(0.0f, false);
    ScenePick kPick;
    kPick.SetTarget(spMarker.get());
    const NiPoint3 kDown(0.0f, 0.0f, -1.0f);
    EXPECT_TRUE(kPick.PickRay(NiPoint3(100.0f, 200.0f, 500.0f), kDown));
    ASSERT_GE(kPick.GetResultCount(), 1u);
    // The ray starts at 500 and meets the box at 76, two units above the mark's head at 74, which
    // gives 424.
    EXPECT_NEAR(kPick.GetResultDistance(0), 500.0f - 74.0f - 2.0f, 0.5f) << "the box's top, above the mark's head";
    // Moved 30 units to the side, the same ray must miss the box.
    EXPECT_FALSE(kPick.PickRay(NiPoint3(130.0f, 200.0f, 500.0f), kDown));
}
