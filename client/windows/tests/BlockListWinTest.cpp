/*
 * Drives the chat block list window without a server. The tests hand it list messages as raw
 * bytes, call its event handlers with the command numbers its controls would send, then compare
 * the shown rows, the stored list and the requests passed to its owner. The fixture builds a new
 * window for every test and gives it a recording owner. Removing or clearing by command only
 * produces a request; the stored list changes through a full list message, a rename, a direct add
 * or ClearList.
 */
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Keeps a copy of each request and counts the closes, so a test can compare them after the event
// call has returned.
class RecordingBlockListOwner : public BlockListOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void CloseBlockListWin() override { ++m_iCloses; }
    std::vector<WindowRequest> m_kSent;
    int m_iCloses = 0;
};

// The full list message: count, then {name 16, flag A, flag B} per entry.
std::vector<uint8_t> FullList(uint16_t usCount, const std::vector<std::tuple<std::string, uint8_t, uint8_t>>& kEntries)
{
    // The count goes low byte first: 120 becomes {120, 0}. It is passed separately from the
    // entries so that a message can claim more or fewer than it holds.
    std::vector<uint8_t> kOut = {static_cast<uint8_t>(usCount), static_cast<uint8_t>(usCount >> 8)};
    for (const auto& [kName, ucA, ucB] : kEntries)
    {
        PutNameField(kOut, kName);
        kOut.push_back(ucA);
        kOut.push_back(ucB);
    }
    return kOut;
}

std::vector<uint8_t> Name16(const std::string& kName)
{
    std::vector<uint8_t> kOut;
    PutNameField(kOut, kName);
    return kOut;
}
}  // namespace

class BlockListWinTest : public WindowTest
{
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests use m_pkWin and its
    // list box without checking them again.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_kTexts.emplace();
        hudtest::LoadTexts(m_kTexts->Root(), {{BlockListWin::kMarkedTextKey, "(away)"}});
        m_pkWin = CreateBlockListWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        ASSERT_NE(m_pkWin->GetListBox(), nullptr);
    }
    // Undoes SetUp in reverse: the texts go before the folder they were loaded from, and the base
    // fixture goes last.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kTexts.reset();
        WindowTest::TearDown();
    }
    // Reads the list box, not the stored list, so it shows what the player sees, even when the two
    // differ before a Refresh.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> kRows;
        for (uint32_t i = 0; i < m_pkWin->GetListBox()->GetRowCount(); ++i)
            kRows.push_back(m_pkWin->GetListBox()->GetCellText(i, 0));
        return kRows;
    }
    // The event carries the address of the button index, which is valid only during the call.
    // Button 0 confirms and button 1 declines.
    void Answer(uint32_t uiButton)
    {
        m_pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiButton), nullptr);
    }

    // Optional, so the folder exists only between SetUp and TearDown, inside the lifetime of the
    // base fixture's environment.
    std::optional<hudtest::ProgramFolder> m_kTexts;
    RecordingBlockListOwner m_kGame;
    BlockListWin* m_pkWin = nullptr;
};

TEST_F(BlockListWinTest, RowsAreSortedByNameAndMarkedNamesShowGreyWithTheSuffix)
{
    // The names arrive unsorted, so the order Amy, Moe, Zed can only come from the window.
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(3, {{"Zed", 0, 0}, {"Amy", 1, 1}, {"Moe", 0, 0}})));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Amy (away)", "Moe", "Zed"}));
    const auto& spAmy = m_pkWin->GetListBox()->GetRow(0);
    EXPECT_EQ(spAmy->m_kCells[0].m_uiRed, 128u);
    EXPECT_EQ(m_pkWin->GetListBox()->GetRow(1)->m_kCells[0].m_uiRed, 255u);
    EXPECT_EQ(m_pkWin->GetSlideBar()->m_uiCount, 3u);
    const std::vector<uint8_t> kAmy = Name16("Amy");
    uint8_t aucAmy[16];
    std::copy(kAmy.begin(), kAmy.end(), aucAmy);
    EXPECT_TRUE(m_pkWin->IsListed(aucAmy));
    // Being listed does not by itself forbid chat: this entry, with both flags set, is listed and
    // still allowed.
    EXPECT_TRUE(m_pkWin->IsChatAllowed(aucAmy));

    // Removing the marked row sends the bare 16-byte name.
    ASSERT_TRUE(m_pkWin->GetListBox()->SelectRow(0));
    m_pkWin->OnEvent5(1, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    // The selected cell reads "Amy (away)", so the name sent has to come from the entry and not
    // from the row's text.
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{42, 7, Name16("Amy")}));
    EXPECT_EQ(m_pkWin->GetList().GetCount(), 3) << "the list changes when the server answers";
}

TEST_F(BlockListWinTest, TheFullListIsCappedAndBoundedByTheMessage)
{
    struct Case
    {
        const char* pcName;
        uint16_t usCount;
        int iEntries;
        int iKept;
        bool bRead;
    };
    // The number kept is the smallest of the count, the whole entries held and 100. With count 9
    // and two entries the message is 2 + 2 * 18 + 1 = 39 bytes, which holds two whole entries, so
    // two are kept.
    const Case akCases[] = {
        {"count as held", 2, 2, 2, true},
        {"count above the entries held", 9, 2, 2, true},
        {"count below the entries held", 1, 3, 1, true},
        {"more than 100", 120, 120, 100, true},
        {"empty list", 0, 0, 0, true},
    };
    // One window takes all cases in turn, so each message must also replace the previous list: the
    // empty one has to remove the 100 entries before it.
    for (const Case& kCase : akCases)
    {
        std::vector<std::tuple<std::string, uint8_t, uint8_t>> kEntries;
        for (int i = 0; i < kCase.iEntries; ++i)
            kEntries.emplace_back("N" + std::to_string(i), 0, 0);
        std::vector<uint8_t> kMessage = FullList(kCase.usCount, kEntries);
        kMessage.push_back(0x55);  // a cut entry after the whole ones is not read
        EXPECT_EQ(m_pkWin->ApplyFullList(kMessage), kCase.bRead) << kCase.pcName;
        EXPECT_EQ(m_pkWin->GetList().GetCount(), kCase.iKept) << kCase.pcName;
        EXPECT_EQ(m_pkWin->GetListBox()->GetRowCount(), static_cast<uint32_t>(kCase.iKept)) << kCase.pcName;
    }
    // One byte cannot hold the two-byte count, so the message is refused, whereas a count of zero
    // is a valid empty list.
    const std::vector<uint8_t> kShort = {5};
    EXPECT_FALSE(m_pkWin->ApplyFullList(kShort));
}

TEST_F(BlockListWinTest, ClearAllAsksAndOnlyTheFirstAnswerSends)
{
    // Nothing is asked for an empty list, and removing without a selection sends nothing.
    m_pkWin->OnEvent5(2, 0);
    m_pkWin->OnEvent5(1, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(1, {{"Amy", 0, 0}})));
    // The list now has a row but none is selected, so the command still has no name to send.
    m_pkWin->OnEvent5(1, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty());

    // Sets the pending state directly, so the answers can be tested without opening the question.
    // Either answer ends that state, and only button 0 sends.
    m_pkWin->SetClearPendingForTest();
    Answer(1);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    EXPECT_FALSE(m_pkWin->IsClearPending());
    Answer(0);  // no question pending: nothing
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    m_pkWin->SetClearPendingForTest();
    Answer(0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{42, 11, {}}));
    EXPECT_FALSE(m_pkWin->IsClearPending());

    // Command 7 tells the owner to close and also disables the window itself.
    m_pkWin->OnEvent5(7, 0);
    EXPECT_EQ(m_kGame.m_iCloses, 1);
    EXPECT_FALSE(m_pkWin->IsEnabled());
}

TEST_F(BlockListWinTest, ARenamedEntryShowsItsNewNameAfterTheNextRefresh)
{
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(2, {{"Amy", 1, 0}, {"Bob", 0, 0}})));
    uint8_t aucOld[16] = {'A', 'm', 'y'};
    uint8_t aucNew[16] = {'Z', 'o', 'e'};
    const ChatBlockEntry* pkEntry = m_pkWin->RenameEntry(aucOld, aucNew);
    ASSERT_NE(pkEntry, nullptr);
    // The low byte of uiValue is flag A from the message, which the rename must preserve. Flag A
    // alone adds no suffix to the row.
    EXPECT_EQ(pkEntry->uiValue & 0xFF, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Amy", "Bob"}));
    m_pkWin->Refresh();
    // Refresh sorts again as well as rereading the names: the renamed entry moves from first to
    // last.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Bob", "Zoe"}));
    EXPECT_EQ(m_pkWin->RenameEntry(aucOld, aucNew), nullptr);
}

// The slide bar's command shows the list from its position; removing without a selected row
// sends nothing.
TEST_F(BlockListWinTest, TheSlideBarScrollsTheRowsAndRemovingNeedsASelection)
{
    std::vector<std::tuple<std::string, uint8_t, uint8_t>> kEntries;
    // Starting at 10 gives every name two digits, N10 to N39, so sorting as text keeps the numeric
    // order.
    for (int i = 0; i < 30; ++i)
        kEntries.emplace_back("N" + std::to_string(10 + i), 0, 0);
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(30, kEntries)));
    m_pkWin->OnEvent5(1, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    // Moving the position alone is not the scroll; command 4 makes the window take it over as the
    // top row.
    m_pkWin->GetSlideBar()->m_iPosition = 12;
    m_pkWin->OnEvent5(4, 0);
    EXPECT_EQ(m_pkWin->GetSlideBar()->m_uiCount, 30u);
    EXPECT_EQ(m_pkWin->GetListBox()->m_uiTopRow, 12u);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
}

TEST_F(BlockListWinTest, AMissingListNodeFailsTheBuild)
{
    // SetUp has already built its window from the complete scene, so only the creation below meets
    // the file without the node.
    UiSceneWriter kCut;
    AddBlockListSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("TextBox"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/ChatBlockList.nif"));
    EXPECT_EQ(CreateBlockListWin(nullptr, &m_kGame), nullptr);
}

TEST_F(BlockListWinTest, TheClearingAnswerEmptiesTheListAndScrollsToTheTop)
{
    std::vector<std::tuple<std::string, uint8_t, uint8_t>> kEntries;
    for (int i = 0; i < 12; ++i)
        kEntries.emplace_back("N" + std::to_string(i), 0, 0);
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(12, kEntries)));
    // The player scrolled down before the list was cleared.
    m_pkWin->GetListBox()->m_uiTopRow = 5;
    if (m_pkWin->GetSlideBar() != nullptr)
        m_pkWin->GetSlideBar()->SetPos(5);
    // The top row must return to 0 with the clearing; left at 5, it would put a single new name
    // above the visible rows.
    m_pkWin->ClearList();
    EXPECT_EQ(m_pkWin->GetList().GetCount(), 0);
    EXPECT_EQ(m_pkWin->GetListBox()->GetRowCount(), 0u);
    EXPECT_EQ(m_pkWin->GetListBox()->m_uiTopRow, 0u);
    // Names added afterwards show from the first row.
    ASSERT_TRUE(m_pkWin->ApplyFullList(FullList(1, {{"Amy", 0, 0}})));
    m_pkWin->GetListBox()->m_uiTopRow = 5;
    // Only the first byte is set; the row reads "B" because the rest of the name is zero by
    // default.
    ChatBlockEntry kEntry;
    kEntry.aucName[0] = 'B';
    m_pkWin->ClearList();
    // This time the name is added straight to the stored list, so Refresh alone has to show it
    // from the first row.
    m_pkWin->GetList().AddOrUpdate(kEntry);
    m_pkWin->Refresh();
    EXPECT_EQ(m_pkWin->GetListBox()->m_uiTopRow, 0u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B"}));
}
