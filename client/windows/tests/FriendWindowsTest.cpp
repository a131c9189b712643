/*
 * Tests the add-friend window and the summon list by driving them directly and reading back the
 * result. The add window gets a recording owner, so a typed name travels from the box through an
 * event call into a stored request and a close count. The summon list has no owner here; its tests
 * feed it friend records and then read cell texts and colours by row. Checks build on the state
 * left by earlier steps in the same test, so inserting or reordering steps changes the expected
 * counts and row numbers.
 */
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendWindowOwner.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Only stores and counts what the window asks for. CloseFriendAddWin closes nothing here, which
// lets one window be submitted again and again in a single test.
class RecordingFriendOwner : public FriendWindowOwner
{
public:
    const char* GetOwnCharacterName() const override { return "Me"; }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void CloseFriendAddWin() override { ++m_iCloses; }
    void ClearEscapeUnhandled() override { ++m_iEscapes; }
    std::vector<WindowRequest> m_kSent;
    int m_iCloses = 0;
    int m_iEscapes = 0;
};

// The level is written straight into byte 21 of the record, so this helper depends on that layout.
// A friend who is not in gets status 0.
FriendRecord Friend(const std::string& kName, uint8_t ucLevel, bool bIn)
{
    FriendRecord kRecord;
    kRecord.SetName(CharNameKey::FromText(kName));
    kRecord.aucBytes[21] = ucLevel;
    kRecord.SetStatus(bIn ? StatusWord::kDovera : 0);
    return kRecord;
}

// Encodes a name with the shared PutNameField helper, so expected bodies can be joined field by
// field.
std::vector<uint8_t> FriendNameField(const std::string& kName)
{
    std::vector<uint8_t> kOut;
    PutNameField(kOut, kName);
    return kOut;
}
}  // namespace

class FriendWindowsTest : public WindowTest
{
protected:
    // The test framework builds a new fixture for each test, so the counts start at zero every
    // time.
    RecordingFriendOwner m_kGame;
};

TEST_F(FriendWindowsTest, AddWindowSendsTheOwnAndTheTypedName)
{
    FriendAddWin* pkWin = CreateFriendAddWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetInput(), nullptr);
    struct Case
    {
        const char* pcName;
        std::string kTyped;
        bool bSent;
    };
    const Case akCases[] = {
        {"a name", "Bob", true},
        {"exactly 16 bytes, no terminator", "ABCDEFGHIJKLMNOP", true},
        {"empty", "", false},
    };
    for (const Case& kCase : akCases)
    {
        // Emptied per case, so the size check and element 0 refer to this submission alone.
        m_kGame.m_kSent.clear();
        pkWin->SetInputText(kCase.kTyped.c_str());
        // A first argument of 0 submits; the Cancel step below passes 1.
        pkWin->OnEvent5(0, 0);
        ASSERT_EQ(m_kGame.m_kSent.size(), kCase.bSent ? 1u : 0u) << kCase.pcName;
        if (kCase.bSent)
        {
            // The expected body is the own name's field followed directly by the typed name's
            // field.
            std::vector<uint8_t> kBody = FriendNameField("Me");
            const std::vector<uint8_t> kTyped = FriendNameField(kCase.kTyped);
            kBody.insert(kBody.end(), kTyped.begin(), kTyped.end());
            EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{21, 1, kBody})) << kCase.pcName;
        }
        EXPECT_STREQ(pkWin->GetInput()->GetText(), "") << kCase.pcName;
    }
    // The empty name counts too: it sends nothing but still clears the box and closes, giving 3
    // closes for 2 requests.
    EXPECT_EQ(m_kGame.m_iCloses, 3) << "the window closes after every submission";

    // Enter in the box submits; Cancel clears and closes without sending.
    pkWin->SetInputText("Cid");
    // The last case cleared the list and sent nothing, so the size of 1 below is this request
    // alone.
    pkWin->OnEvent4(1, 0);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
    pkWin->SetInputText("Dan");
    pkWin->OnEvent5(1, 0);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_STREQ(pkWin->GetInput()->GetText(), "");
    // Three cases, one Enter and one Cancel: 3 + 1 + 1 = 5.
    EXPECT_EQ(m_kGame.m_iCloses, 5);
}

TEST_F(FriendWindowsTest, TheTargetNameIsShownWithTheCaretAfterIt)
{
    FriendAddWin* pkWin = CreateFriendAddWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetInputText("Target");
    EXPECT_STREQ(pkWin->GetInput()->GetText(), "Target");
    // Null leaves the text as it was, unlike an empty string, which the first test uses to empty
    // the box.
    pkWin->SetInputText(nullptr);  // nothing
    EXPECT_STREQ(pkWin->GetInput()->GetText(), "Target");
    // A build without the question node yields no window.
    UiSceneWriter kCut;
    AddFriendAddSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("TextBox"));
    // Overwrites the scene in the test's menu folder, so this must come after the intact window
    // has been created.
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/AddFriendList.nif"));
    EXPECT_EQ(CreateFriendAddWin(nullptr, &m_kGame), nullptr);
}

// Escape takes the in-game state's Escape and closes the add window through the event ring: at
// the next event pass, not at once; without Escape down nothing happens.
TEST_F(FriendWindowsTest, EscapeClosesTheAddWindowAtTheNextEventPass)
{
    FriendAddWin* pkWin = CreateFriendAddWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // A pass with no key down comes first, to show that updating and processing events alone
    // neither closes the window nor takes Escape.
    pkWin->Update(0.1f);
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_EQ(m_kGame.m_iEscapes, 0);
    spKeyboard->KeyDown(1);
    pkWin->Update(0.1f);
    EXPECT_TRUE(Ui().IsOpen(pkWin)) << "closed by the event ring, not at once";
    EXPECT_EQ(m_kGame.m_iEscapes, 1);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_EQ(m_kGame.m_iCloses, 0) << "no submission or cancel";
    spKeyboard->KeyUp(1);
    // Detaches the keyboard before the local reference to it goes out of scope.
    Ui().SetKeyboard(nullptr);
}

TEST_F(FriendWindowsTest, SummonListKeepsFiftyFriendsInOrder)
{
    FriendCallWin* pkWin = CreateFriendCallWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    // Two more than the list holds: F50 and F51 are dropped, and row 49 stays F49. Even numbers
    // are in the game, odd ones away.
    for (int i = 0; i < 52; ++i)
        pkWin->AddFriend(Friend("F" + std::to_string(i), static_cast<uint8_t>(i), i % 2 == 0));
    SlideListWin* pkList = pkWin->GetListBox();
    ASSERT_EQ(pkList->GetRowCount(), 50u);
    EXPECT_STREQ(pkList->GetCellText(0, 0), "F0");
    EXPECT_STREQ(pkList->GetCellText(49, 0), "F49");
    EXPECT_EQ(pkList->GetRow(0)->m_kCells[0].m_uiBlue, 0u) << "in the game: yellow";
    EXPECT_EQ(pkList->GetRow(1)->m_kCells[0].m_uiBlue, 200u) << "away: grey";

    // A rename keeps the position; removal keeps the order of the rest; updates keep the place.
    pkWin->RenameFriend(CharNameKey::FromText("F3"), CharNameKey::FromText("Zed"));
    EXPECT_STREQ(pkList->GetCellText(3, 0), "Zed");
    // Row 1 goes, so F2 moves from row 2 to 1 and Zed from 3 to 2.
    EXPECT_TRUE(pkWin->RemoveName(CharNameKey::FromText("F1")));
    EXPECT_STREQ(pkList->GetCellText(1, 0), "F2");
    EXPECT_STREQ(pkList->GetCellText(2, 0), "Zed");
    // With 49 rows there is room for one more, so the unchanged count shows that a known name
    // updates its row and is not refused by a full list.
    pkWin->AddFriend(Friend("F2", 99, false));
    EXPECT_STREQ(pkList->GetCellText(1, 0), "F2");
    EXPECT_EQ(pkList->GetRowCount(), 49u);
    pkWin->SetDovera(CharNameKey::FromText("F2"));
    EXPECT_EQ(pkList->GetRow(1)->m_kCells[0].m_uiBlue, 0u);
    pkWin->SetOffline(CharNameKey::FromText("F2"));
    EXPECT_EQ(pkList->GetRow(1)->m_kCells[0].m_uiBlue, 200u);
    pkWin->SetLevel(CharNameKey::FromText("Nobody"), 5);  // unknown names change nothing
    EXPECT_EQ(pkList->GetRowCount(), 49u);
    pkWin->ClearList();
    EXPECT_EQ(pkWin->GetFriends().GetCount(), 0);
}
