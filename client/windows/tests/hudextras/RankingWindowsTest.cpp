// The kingdom-quest ranking messages read within their bytes, the final table's rows and the live
// score board's ranking, orders and own-first list.
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/ranking/RankingMessages.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/sample/SampleHudExtrasScenes.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace rankingtest
{
// Appends the value low byte first, so 77 goes in as 77, 0, 0, 0. The expected values of both
// readers' tests rest on this byte order.
void PutRankU32(std::vector<uint8_t>& rkBytes, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        rkBytes.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
}
// Writes a name field of exactly 16 bytes. A shorter name is padded with zeros, a longer one is
// cut, and a name of 16 characters fills the field with no terminator, which is the case a reader
// must bound by itself.
void PutName(std::vector<uint8_t>& rkBytes, const char* pcName)
{
    uint8_t aucName[16] = {};
    std::memcpy(aucName, pcName, std::min<size_t>(std::strlen(pcName), 16));
    rkBytes.insert(rkBytes.end(), aucName, aucName + 16);
}
// Builds one final-table entry of 34 bytes: the name at 0, the flag at 16, an extra byte at 17 and
// four 32-bit values at 18, 22, 26 and 30. The values are unaligned, so the entry is put together
// byte by byte instead of copied from a struct.
std::vector<uint8_t> RankingEntry(const char* pcName, uint8_t ucFlag, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    std::vector<uint8_t> kBytes;
    PutName(kBytes, pcName);
    kBytes.push_back(ucFlag);
    // A fixed non-zero value, so the check on ucExtra would notice a reader that skips this byte
    // or takes it for padding.
    kBytes.push_back(0x5A);
    for (uint32_t v : {a, b, c, d})
        PutRankU32(kBytes, v);
    return kBytes;
}
// Builds one live-score entry of 28 bytes, with no flag bytes between the name and the values. The
// parameters are named after the byte offset at which each value lands in the entry.
std::vector<uint8_t> ScoreEntry(const char* pcName, uint32_t v16, uint32_t v20, uint32_t v24)
{
    std::vector<uint8_t> kBytes;
    PutName(kBytes, pcName);
    for (uint32_t v : {v16, v20, v24})
        PutRankU32(kBytes, v);
    return kBytes;
}

// Stands in for the game by telling the windows which character is the player's own. A row or
// record named "Me" is therefore the own one. The returned pointer belongs to m_kName and holds
// until that string is changed.
class OwnName : public RankingOwner
{
public:
    const char* GetOwnCharacterName() const override { return m_kName.c_str(); }
    std::string m_kName = "Me";
};
}  // namespace rankingtest

TEST(RankingMessagesTest, FinalRankingIsReadWithinTheMessage)
{
    using namespace rankingtest;
    // The first byte is the entry count and the 32-bit mode follows it, so the head is 5 bytes
    // long and the first entry starts at byte 5.
    std::vector<uint8_t> kMessage = {3};
    PutRankU32(kMessage, 77);
    for (const auto& kEntry : {RankingEntry("Alda", 0x81, 10, 5, 3, 9), RankingEntry("SixteenCharName!", 2, 1, 2, 3, 4)})
        kMessage.insert(kMessage.end(), kEntry.begin(), kEntry.end());
    // Twenty of the 34 bytes an entry needs: the message is 5 + 68 + 20 = 93 bytes, and (93 - 5) /
    // 34 leaves two whole entries although the count says three.
    kMessage.resize(kMessage.size() + 20, 0);  // a third entry cut short
    KqRankingMessage kRead;
    ASSERT_TRUE(ReadKqRankingMessage(kMessage, kRead));
    EXPECT_EQ(kRead.uiMode, 77u);
    ASSERT_EQ(kRead.kEntries.size(), 2u) << "the count is held to the entries the message holds";
    EXPECT_EQ(kRead.kEntries[0].kName, "Alda");
    EXPECT_EQ(kRead.kEntries[0].ucFlag, 0x81);
    EXPECT_EQ(kRead.kEntries[0].ucExtra, 0x5A);
    EXPECT_EQ(kRead.kEntries[0].auiValues[1], 5u);
    EXPECT_EQ(kRead.kEntries[0].auiValues[3], 9u);
    EXPECT_EQ(kRead.kEntries[1].kName, "SixteenCharName!") << "a full 16-byte name ends at its field";
    EXPECT_FALSE(ReadKqRankingMessage(std::vector<uint8_t>{1, 0, 0, 0}, kRead)) << "shorter than its head";
}

TEST(RankingMessagesTest, ScoreUpdateEntriesStartAtByte18)
{
    using namespace rankingtest;
    // The bytes ahead of the first entry are filled with 0xEE, so an entry read from too early a
    // place would show a garbled name instead of a harmless empty one.
    std::vector<uint8_t> kMessage(18, 0xEE);
    kMessage[0] = 9;  // more than the message holds
    // Each value equals its own offset in the entry, so the checks below show directly which
    // offset every field was read from. The message is then 18 + 28 = 46 bytes, room for one entry
    // against the count of 9.
    const auto kEntry = ScoreEntry("Bren", 16, 20, 24);
    kMessage.insert(kMessage.end(), kEntry.begin(), kEntry.end());
    std::vector<KqScoreUpdateEntry> kRead;
    ASSERT_TRUE(ReadKqScoreUpdateMessage(kMessage, kRead));
    ASSERT_EQ(kRead.size(), 1u);
    EXPECT_EQ(kRead[0].kName, "Bren");
    EXPECT_EQ(kRead[0].uiFirst, 24u) << "the value at 24 is the first";
    EXPECT_EQ(kRead[0].uiSecond, 16u);
    EXPECT_EQ(kRead[0].uiThird, 20u);
    EXPECT_FALSE(ReadKqScoreUpdateMessage(std::vector<uint8_t>(10, 1), kRead)) << "no room for the first entry's place";
}

// Gives the window tests their scene files and an owner named "Me". The owner is a fixture member
// because the windows are created with its address and it has to outlive the test body.
class RankingWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs on
        // missing scenes.
        ASSERT_TRUE(WriteSampleHudExtrasScenes(windowtest::MenuFolder() + "Game"));
    }
    rankingtest::OwnName m_kGame;
};

TEST_F(RankingWindowsTest, FinalTableShowsRowsWithTheSecondValueNegatedAndTheOwnRowGreen)
{
    PkKqRankingWin* pkWin = CreatePkKqRankingWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    SlideListWin* pkList = pkWin->GetList();
    ASSERT_NE(pkList, nullptr);
    // Clearing a table that has had no rows yet covers the empty case: the winner text must not
    // turn into a pair of quotes around nothing.
    pkWin->Clear();
    const char* pcBefore = pkWin->GetWinnerText()->GetText();
    EXPECT_TRUE(pcBefore == nullptr || pcBefore[0] == '\0') << "no entries leave the winner text as it was";
    pkWin->AddRow("Alda", 10, 5, 3, 1, 1, 9);
    // 0xFFFFFFFF is -1 when read as signed, so its negation has to appear as "1" and not as a huge
    // unsigned number.
    pkWin->AddRow("Me", 7, 0xFFFFFFFFu, 2, 0, 0, 1);
    // The winner is the first row added. The second row, the player's own, must not replace it.
    EXPECT_STREQ(pkWin->GetWinnerText()->GetText(), "\" Alda \"");
    ASSERT_EQ(pkList->GetRowCount(), 2u);
    // The cells are the running number, the name, the first value, the negated second, the third
    // and the last argument. The fifth and sixth arguments of AddRow appear in none of these six
    // cells.
    const char* apcFirst[] = {"1", "Alda", "10", "-5", "3", "9"};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(pkList->GetCellText(0, i), apcFirst[i]) << i;
    EXPECT_STREQ(pkList->GetCellText(1, 3), "1") << "-(-1)";
    EXPECT_EQ(pkList->GetRow(1)->m_kCells[0].m_uiGreen, 245u) << "the own row";
    EXPECT_EQ(pkList->GetRow(0)->m_kCells[0].m_uiGreen, 255u);
    // The slide bar's count has to follow the number of rows, since the bar's position is used as
    // a row index when scrolling.
    EXPECT_EQ(pkWin->GetSlideBar()->m_uiCount, 2u);
    pkWin->Clear();
    EXPECT_EQ(pkList->GetRowCount(), 0u);
}

TEST_F(RankingWindowsTest, TheFinalTablesCaptionHasItsShadowAndLineSpacing)
{
    PkKqRankingWin* pkWin = CreatePkKqRankingWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetCaption(), nullptr);
    const UiTextElements* pkNode = pkWin->GetCaption()->GetTextNode();
    ASSERT_NE(pkNode, nullptr);
    EXPECT_EQ(pkNode->GetShadowOffset(), 1);
    EXPECT_EQ(pkNode->GetLineSpacing(), 3);
    // The winner's name keeps the plain text settings.
    ASSERT_NE(pkWin->GetWinnerText()->GetTextNode(), nullptr);
    EXPECT_EQ(pkWin->GetWinnerText()->GetTextNode()->GetShadowOffset(), 0);
}

// The window looks up both name texts while it is being created. If one is absent, creation must
// give back null and not a half-built window.
TEST_F(RankingWindowsTest, FinalTableFailsWithoutItsNameTexts)
{
    for (const char* pcNode : {"Txt01", "Txt02"})
    {
        // A fresh writer for each pass puts the node removed in the previous pass back, so just
        // one text is missing at a time.
        UiSceneWriter kCut;
        AddRankingSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcNode));
        // Overwrites the scene that SetUp saved, so the creation on the next line loads the cut
        // one.
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/RankingWin.nif"));
        EXPECT_EQ(CreatePkKqRankingWin(nullptr, &m_kGame), nullptr) << pcNode;
    }
}

TEST_F(RankingWindowsTest, ScoreBoardRanksReplacesAndKeepsTheChosenOrder)
{
    PkRealTiemRankWin* pkWin = CreatePkRealTiemRankWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_FALSE(pkWin->IsVisible());
    // The scores arrive out of order on purpose: 30, 50 and 40 must rank as Cato 3, Bela 1 and
    // Alda 2. The first score also makes the hidden board visible.
    pkWin->UpdateScore("Cato", 30, 0, 0);
    pkWin->UpdateScore("Bela", 50, 0, 0);
    pkWin->UpdateScore("Alda", 40, 0, 0);
    EXPECT_TRUE(pkWin->IsVisible());
    // Joins name and rank in the order the records are held, such as "Bela1 Alda2 Cato3 ", so one
    // comparison checks both the sort order and the ranks.
    const auto Names = [&] {
        std::string kNames;
        for (const RankRecord& r : pkWin->GetRecords())
            kNames += r.kName + std::to_string(r.uiRank) + " ";
        return kNames;
    };
    EXPECT_EQ(Names(), "Bela1 Alda2 Cato3 ");
    pkWin->OnEvent5(3, 0);  // by name
    EXPECT_EQ(Names(), "Alda2 Bela1 Cato3 ");
    // With 60 points Cato passes Bela's 50 and Alda's 40, so all three ranks change while the name
    // order stays. The last two arguments land crosswise: 7 becomes the third value and 8 the
    // second.
    pkWin->UpdateScore("Cato", 60, 7, 8);  // replaces, ranks again, keeps the name order
    EXPECT_EQ(Names(), "Alda3 Bela2 Cato1 ");
    EXPECT_EQ(pkWin->GetRecords()[2].uiSecond, 8u);
    EXPECT_EQ(pkWin->GetRecords()[2].uiThird, 7u);
    pkWin->OnEvent5(4, 0);  // second value descending
    EXPECT_EQ(pkWin->GetRecords()[0].kName, "Cato");
    pkWin->OnEvent5(1, 0);  // rank ascending
    EXPECT_EQ(Names(), "Cato1 Bela2 Alda3 ");
    pkWin->OnEvent5(9, 0);
    EXPECT_EQ(pkWin->GetSortOrder(), PkRealTiemRankWin::SortOrder::RankAscending) << "other commands are ignored";
    // Clear drops the records and hides the board but leaves the chosen order alone. The next
    // score shows the board again.
    pkWin->Clear();
    EXPECT_TRUE(pkWin->GetRecords().empty());
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_EQ(pkWin->GetSortOrder(), PkRealTiemRankWin::SortOrder::RankAscending) << "the order survives";
    pkWin->UpdateScore("Dax", 1, 0, 0);
    EXPECT_TRUE(pkWin->IsVisible());
}

TEST_F(RankingWindowsTest, ScoreBoardShowsTheOwnRecordFirstAndNineOthers)
{
    PkRealTiemRankWin* pkWin = CreatePkRealTiemRankWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    // Scores 100 to 111 put P11 at rank 1 and P0 at rank 12, which leaves rank 13 for the own
    // score of 1.
    for (uint32_t i = 0; i < 12; ++i)
        pkWin->UpdateScore(("P" + std::to_string(i)).c_str(), 100 + i, 0, 0);
    pkWin->UpdateScore("Me", 1, 0, 0);  // ranks last
    SlideListWin* pkList = pkWin->GetList();
    // The own record comes first and the nine best others follow, ten rows in all. Column 0 holds
    // the rank and column 2 the name.
    ASSERT_EQ(pkList->GetRowCount(), 10u);
    EXPECT_STREQ(pkList->GetCellText(0, 2), "Me");
    EXPECT_STREQ(pkList->GetCellText(0, 0), "13");
    EXPECT_EQ(pkList->GetRow(0)->m_kCells[0].m_uiRed, 102u) << "the own row is green";
    EXPECT_STREQ(pkList->GetCellText(1, 2), "P11");
    EXPECT_EQ(pkList->GetRow(1)->m_kCells[0].m_uiBlue, 0u) << "the others yellow";
    // With 500 points the own record takes rank 1 and is itself one of the first nine. It must not
    // be listed twice, so the list shrinks from ten rows to nine.
    pkWin->UpdateScore("Me", 500, 0, 0);  // now among the first nine
    ASSERT_EQ(pkList->GetRowCount(), 9u);
    EXPECT_STREQ(pkList->GetCellText(0, 2), "Me");
    EXPECT_STREQ(pkList->GetCellText(0, 0), "1");
}

TEST_F(RankingWindowsTest, ScoreBoardToggleHidesEveryRowButTheToggleAndTitle)
{
    PkRealTiemRankWin* pkWin = CreatePkRealTiemRankWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    // Command 0 flips the rows' visibility. The toggle button has to stay visible, or the player
    // could not bring the rows back.
    pkWin->OnEvent5(0, 0);
    EXPECT_FALSE(pkWin->AreRowsVisible());
    EXPECT_FALSE(pkWin->GetList()->IsVisible());
    EXPECT_TRUE(pkWin->GetToggleButton()->IsVisible());
    pkWin->OnEvent5(0, 0);
    EXPECT_TRUE(pkWin->GetList()->IsVisible());
}

// The final table's close button closes it (through the close event); a moved slide bar scrolls
// the rows to its position; the column headers and row clicks change nothing.
TEST_F(RankingWindowsTest, FinalTableClosesByItsButtonAndScrollsWithItsSlideBar)
{
    PkKqRankingWin* pkWin = CreatePkKqRankingWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetSlideBar(), nullptr);
    for (int i = 0; i < 12; ++i)
        pkWin->AddRow(("Name" + std::to_string(i)).c_str(), 1, 1, 1, 0, 0, 1);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // Moving the bar is done in two steps: the position is set on the bar, then command 4 makes
    // the window read it and take it as the list's top row.
    pkWin->GetSlideBar()->m_iPosition = 4;
    pkWin->OnEvent5(4, 0);
    EXPECT_EQ(pkWin->GetList()->m_uiTopRow, 4u);
    for (uintptr_t uiCommand : {2u, 3u, 5u, 10u})
        pkWin->OnEvent5(uiCommand, 0);
    // The close travels as an event, so the queue is worked off before the window is checked.
    // Without this step a wrongly queued close would go unnoticed here.
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_EQ(pkWin->GetList()->m_uiTopRow, 4u);
    EXPECT_EQ(pkWin->GetList()->GetRowCount(), 12u);
    pkWin->OnEvent5(1, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}
