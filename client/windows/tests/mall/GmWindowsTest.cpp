// The GM windows: the 98-byte arrest request's layout, the order of the empty-field messages, the
// arrest and change commands, requests only for a character marked as a game master, the
// target's name in the ID field and the command panel's build.
#include "client/app/framework/PgFrameWork.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/HudTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace gmwindowstest
{
// Drives the windows through OnEvent5, the path a button press takes, while GmOwner stands in for
// the game and records each request and message instead of acting on it. BuildArrestRequest is
// tested alone first, so the window tests can use its result as the yardstick for the sent bytes.
// The fixture writes the sample scenes and loads the texts before a window is created, and
// TearDown releases the windows before the owner they were given is destroyed.
class GmOwner : public PgFrameWork, public GmWindowsOwner
{
public:
    bool IsMarkedGameMaster() const override { return m_bGm; }
    void SendArrestRequest(uint8_t ucCommand, const ArrestRequestBytes& kBytes) override
    {
        m_kSent.emplace_back(ucCommand, kBytes);
    }
    void ShowModelessMessage(const char* pcText) override { m_kShown.emplace_back(pcText); }

    bool m_bGm = true;
    std::vector<std::pair<uint8_t, ArrestRequestBytes>> m_kSent;
    std::vector<std::string> m_kShown;
};

// Copies exactly uiWidth bytes, zeros included, because the pointer-and-length constructor does
// not stop at a terminator. A comparison therefore checks a field's padding along with its text.
// The caller keeps uiAt + uiWidth within the 98 bytes; the memo, 34 + 64, ends exactly there.
std::string Field(const ArrestRequestBytes& kBytes, size_t uiAt, size_t uiWidth)
{
    return std::string(reinterpret_cast<const char*>(kBytes.data() + uiAt), uiWidth);
}

TEST(ArrestRequest, FieldsLieAtTheirOffsetsCutAndZeroFilled)
{
    const ArrestRequestBytes kShort = BuildArrestRequest("Mira", "0", "spam", "memo");
    EXPECT_EQ(Field(kShort, 0, 16), std::string("Mira") + std::string(12, '\0'));
    EXPECT_EQ(kShort[16], 0);
    EXPECT_EQ(kShort[17], 0) << "a time of 0 is 0 minutes";
    EXPECT_EQ(Field(kShort, 18, 16), std::string("spam") + std::string(12, '\0'));
    EXPECT_EQ(Field(kShort, 34, 64), std::string("memo") + std::string(60, '\0'));

    const std::string kLongName(16, 'N');
    // Each text is longer than its field: 17 characters for the name, 20 for the reason, 256 for
    // the memo. The time 70000 is 0x11170, of which the two bytes hold 0x1170, that is 4464, low
    // byte first.
    const ArrestRequestBytes kLong =
        BuildArrestRequest(kLongName + "X", "70000", std::string(20, 'r'), std::string(256, 'm'));
    EXPECT_EQ(Field(kLong, 0, 16), kLongName) << "16 characters fill the field without a terminator";
    EXPECT_EQ(kLong[16] | (kLong[17] << 8), 70000 & 0xFFFF) << "the low 16 bits";
    EXPECT_EQ(Field(kLong, 18, 16), std::string(15, 'r') + '\0');
    EXPECT_EQ(Field(kLong, 34, 64), std::string(63, 'm') + '\0') << "the memo keeps its terminator";
}

class GmWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMallScenes(m_kDir));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{0x86888DE3u, "no id"},
                                               {0xDF433325u, "no time"},
                                               {0x2052296Fu, "no reason"},
                                               {0xD44D2C2Au, "no memo"},
                                               {0x464C888Au, "ID"},
                                               {0x8B998D95u, "Minutes"},
                                               {0x9A8FD7D6u, "Reason"}});
    }
    // Undoes SetUp in reverse: texts and windows go while the program folder still exists, and the
    // base class cleans up last.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        m_kFolder.reset();
        WindowTest::TearDown();
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    GmOwner m_kOwner;
};

TEST_F(GmWindowsTest, EachEmptyFieldGivesItsOwnMessageInOrder)
{
    GMArrestWin* pkWin = CreateGMArrestWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetMemoBox(), nullptr);
    // Nothing is cleared between the presses, so each one passes the field just filled and stops
    // at the next empty one. The last press uses the change command, which shows that it checks
    // the memo too.
    pkWin->OnEvent5(GMArrestWin::kCmdArrest, 0);
    pkWin->SetTargetName("Mira");
    pkWin->OnEvent5(GMArrestWin::kCmdArrest, 0);
    pkWin->GetTimeBox()->SetText("30");
    pkWin->OnEvent5(GMArrestWin::kCmdArrest, 0);
    pkWin->GetReasonBox()->SetText("spam");
    pkWin->OnEvent5(GMArrestWin::kCmdChange, 0);
    EXPECT_EQ(m_kOwner.m_kShown, (std::vector<std::string>{"no id", "no time", "no reason", "no memo"}));
    EXPECT_TRUE(m_kOwner.m_kSent.empty());
    EXPECT_STREQ(pkWin->GetIdBox()->GetText(), "Mira") << "the target's name in the ID field";
}

// Each field lies on its own node's place of the form (the sample scene's rows and memo editor)
// and takes the keyboard focus from a click on it (the click's UI event 5 with 0).
TEST_F(GmWindowsTest, EachFieldLiesOnItsNodeAndAClickGivesItTheFocus)
{
    GMArrestWin* pkWin = CreateGMArrestWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    const struct
    {
        EditBoxWin* pkBox;
        int32_t aiRect[4];
    } kPlaces[] = {{pkWin->GetIdBox(), {96, 32, 194, 20}},
                   {pkWin->GetTimeBox(), {96, 58, 194, 20}},
                   {pkWin->GetReasonBox(), {96, 84, 194, 20}},
                   {pkWin->GetMemoBox(), {10, 112, 280, 138}}};
    for (const auto& kPlace : kPlaces)
    {
        ASSERT_NE(kPlace.pkBox, nullptr);
        EXPECT_EQ((std::vector<int32_t>{kPlace.pkBox->GetX(), kPlace.pkBox->GetY(), kPlace.pkBox->GetWidth(),
                                        kPlace.pkBox->GetHeight()}),
                  (std::vector<int32_t>(kPlace.aiRect, kPlace.aiRect + 4)));
    }
    for (EditBoxWin* pkBox : {pkWin->GetIdBox(), pkWin->GetTimeBox(), pkWin->GetReasonBox(), pkWin->GetMemoBox()})
    {
        ASSERT_NE(pkBox, nullptr);
        pkBox->OnEvent5(0, 0);
        EXPECT_TRUE(pkBox->IsFocused());
        EXPECT_EQ(GetFocusedEditBox(), pkBox);
    }
    // The focused box is global state, so it is given up here before the fixture releases the
    // windows.
    pkWin->GetMemoBox()->KillFocus(true);
}

TEST_F(GmWindowsTest, TheArrestAndChangeCommandsSendOnlyForAGameMaster)
{
    GMArrestWin* pkWin = CreateGMArrestWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->GetIdBox()->SetText("Mira");
    pkWin->GetTimeBox()->SetText("30");
    pkWin->GetReasonBox()->SetText("spam");
    pkWin->GetMemoBox()->SetText("shouting");
    pkWin->OnEvent5(GMArrestWin::kCmdArrest, 0);
    // Works on the form as the first press left it: had the send emptied the fields, this command
    // would stop at a message and the count would be 1.
    pkWin->OnEvent5(GMArrestWin::kCmdChange, 0);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 2u);
    EXPECT_EQ(m_kOwner.m_kSent[0].first, 1);
    EXPECT_EQ(m_kOwner.m_kSent[1].first, 9);
    EXPECT_EQ(m_kOwner.m_kSent[0].second, BuildArrestRequest("Mira", "30", "spam", "shouting"));
    EXPECT_TRUE(pkWin->IsVisible()) << "the form stays open";
    // The form is still filled, so the mark is the only thing that can hold the next request back;
    // the owner is asked at the press, not just when the window is created.
    m_kOwner.m_bGm = false;
    pkWin->OnEvent5(GMArrestWin::kCmdArrest, 0);
    EXPECT_EQ(m_kOwner.m_kSent.size(), 2u) << "nothing for a character that is no game master";
    pkWin->OnEvent5(GMArrestWin::kCmdClose, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(GmWindowsTest, TheCommandPanelBuildsAndNeedsItsTitle)
{
    GMCommandWin* pkPanel = CreateGMCommandWin(&m_kOwner);
    ASSERT_NE(pkPanel, nullptr);
    UiSceneWriter kCut;
    AddGmCommandSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("WinTitle"));
    // Saving over the sample scene works because each creation reads the file again: the call that
    // gave a panel above now gives null.
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/GMCommand.nif"));
    EXPECT_EQ(CreateGMCommandWin(&m_kOwner), nullptr);
    UiSceneWriter kArrest;
    AddGmArrestSceneNodes(kArrest);
    // The same rule for the arrest form: one missing field node yields no window at all, not a
    // form lacking that field.
    ASSERT_TRUE(kArrest.Remove("Reason"));
    ASSERT_TRUE(kArrest.Save(windowtest::MenuFolder() + "Game/GMArrest.nif"));
    EXPECT_EQ(CreateGMArrestWin(&m_kOwner), nullptr);
}
}  // namespace gmwindowstest
