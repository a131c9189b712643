/*
 * Drives buttons with simulated mouse frames and checks their look, mouse capture, click sound and
 * the notifications their parent records. A frame gives the pointer position, then the left and
 * optionally the right button state, so a click is a frame with the button down followed by one
 * with it up. Notifications are queued at the click and reach the parent's log in ProcessEvents,
 * which is why tests run it before counting. The log accumulates through a test, so counts are
 * running totals.
 */
#include "client/ui/tests/UiTestSupport.h"

#include "client/ui/window/PgWinBut.h"

namespace
{
// Shared by the tests because the sound player is a plain function; a test sets it to zero before
// counting.
int g_iClicks = 0;
void CountClicks(UiSound eSound)
{
    // Other sounds are ignored, so they can't disturb the count.
    if (eSound == UiSound::Click)
        ++g_iClicks;
}

// A 64 x 16 texture of four 16 x 16 looks.
NiRefPtr<WinStateImage> FourLooks(uint32_t uiCount = 4)
{
    NiRefPtr<NiSourceTexture> spTexture = MakeTexture(64, 16, [](uint32_t x, uint32_t) {
        // Integer division gives each look one flat red value: 0, 60, 120 and 180.
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x / 16 * 60), 0, 0, 255};
    });
    // Each rectangle is a start and a size per axis, so {16, 16, 0, 16} covers x 16 to 31. The
    // count passed on must not exceed these four entries, since the pointer carries no length.
    const WinStateRect akRects[] = {{0, 16, 0, 16}, {16, 16, 0, 16}, {32, 16, 0, 16}, {48, 16, 0, 16}};
    return CreateWinStateImageFromRects(spTexture.get(), true, akRects, uiCount);
}
}

class UiButtonTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_pkParent = CreateRecordingWin(100, 100, 200, 100);
        m_spImage = FourLooks();
        m_pkButton = CreateButtonControl(10, 10, m_spImage.get(), m_pkParent, 42, "ok", 0);
        ASSERT_NE(m_pkButton, nullptr);
        // Together with the command 42 this produces the "notify 42,7" entry that Clicks() looks
        // for.
        m_pkButton->SetCommandArg(7);
        Ui().OpenWindow(m_pkParent);
    }
    // Inside the button: screen (110..125, 110..125).
    static constexpr int32_t kIn = 115;
    // Off the button but still within the parent, which spans x 100 to 299 and y 100 to 199.
    static constexpr int32_t kOut = 150;

    int Clicks() const { return static_cast<int>(std::count(m_pkParent->m_kLog.begin(), m_pkParent->m_kLog.end(), "notify 42,7")); }

    RecordingWin* m_pkParent = nullptr;
    NiRefPtr<WinStateImage> m_spImage;
    PgWinBut* m_pkButton = nullptr;
};

TEST_F(UiButtonTest, ClickFiresOnReleaseOverTheButton)
{
    g_iClicks = 0;
    SetUiSoundPlayer(&CountClicks);
    Frame(kIn, kIn, false);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_HOVER);
    EXPECT_EQ(m_pkButton->GetState(), 2);
    Frame(kIn, kIn, true);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_PRESSED);
    // The press captures the mouse for the button, and the release gives it back; no notification
    // exists in between.
    EXPECT_EQ(Ui().GetCapture(), m_pkButton);
    EXPECT_EQ(Clicks(), 0);
    Frame(kIn, kIn, false);
    // The notification is posted at the release and arrives at the next ProcessEvents.
    Ui().ProcessEvents();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(g_iClicks, 1);
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_HOVER);
    // Uninstalls the counter so that later tests don't play into it.
    SetUiSoundPlayer(nullptr);
}

TEST_F(UiButtonTest, PressMovedOffAndReleasedElsewhereDoesNotClick)
{
    std::vector<uint32_t> kLooks;
    Frame(kIn, kIn, true);
    kLooks.push_back(m_pkButton->GetLook());
    // The left button is still held here; only the pointer has left. The look goes from 1 to 2,
    // and to 0 after the release outside.
    Frame(kOut, kOut, true);
    kLooks.push_back(m_pkButton->GetLook());
    Frame(kOut, kOut, false);
    kLooks.push_back(m_pkButton->GetLook());
    Ui().ProcessEvents();
    EXPECT_EQ(kLooks, (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(UiButtonTest, ReleaseOverTheButtonAfterAPressElsewhereClicks)
{
    // The press starts off the button and is dragged onto it. Where the release happens decides
    // the click, not where the press began.
    Frame(kOut, kOut, true);
    Frame(kIn, kIn, true);
    Frame(kIn, kIn, false);
    Ui().ProcessEvents();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(UiButtonTest, ClickOnPressFiresAtOnceAndShowsHoverWhileHeld)
{
    m_pkButton->SetClickOnRelease(false);
    Frame(kIn, kIn, true);
    Ui().ProcessEvents();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_HOVER);
    // Holding and then releasing must add nothing: the count stays at the one click sent by the
    // press.
    Frame(kIn, kIn, true);
    Frame(kIn, kIn, false);
    Ui().ProcessEvents();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(UiButtonTest, TogglePressedLookAndDisabledFallback)
{
    m_pkButton->SetToggle(true);
    // The pointer is away and nothing is held, so the pressed look comes from the toggle alone.
    Frame(kOut, kOut, false);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_PRESSED);
    m_pkButton->SetToggle(false);
    m_pkButton->SetEnabled(false);
    EXPECT_EQ(m_pkButton->GetLook(), PgWinBut::LOOK_DISABLED);
    EXPECT_EQ(m_pkButton->GetState(), 3);
    // Disabled buttons take no input.
    Click(kIn, kIn);
    Ui().ProcessEvents();
    EXPECT_EQ(Clicks(), 0);

    // With two looks only, the disabled look falls back to state 0.
    NiRefPtr<WinStateImage> spTwo = FourLooks(2);
    // The look is still reported as disabled; just the image state changes, because state 3
    // doesn't exist among two.
    PgWinBut* pkTwo = CreateButtonControl(50, 10, spTwo.get(), m_pkParent, 1, nullptr, 0);
    pkTwo->SetEnabled(false);
    EXPECT_EQ(pkTwo->GetLook(), PgWinBut::LOOK_DISABLED);
    EXPECT_EQ(pkTwo->GetState(), 0);
    EXPECT_EQ(pkTwo->GetChildCount(), 1u);
}

TEST_F(UiButtonTest, PressNotOnTheButtonStaysForTheNextWindow)
{
    Frame(kOut, kOut, true);
    // The parent received the press code from its own handling (not consumed by the button).
    EXPECT_EQ(m_pkParent->m_kLog.size(), 0u);
    EXPECT_EQ(Ui().GetFrontWindow(), m_pkParent);
    // Covers screen 130 to 149 on both axes, so kOut at 150 lies just past it and 135 lies inside.
    RecordingWin* pkSibling = CreateRecordingWin(30, 30, 20, 20, m_pkParent);
    // Lets go first, so that the next frame counts as a new press.
    Frame(kOut, kOut, false);
    Frame(135, 135, true);
    EXPECT_EQ(m_pkParent->m_kLog, (std::vector<std::string>{"child 0", "child 1"}));
    EXPECT_EQ(m_pkParent->m_kChildSenders.back(), pkSibling);
}

TEST_F(UiButtonTest, CloseButtonClosesItsParentAtTheNextProcessEvents)
{
    // Lies at screen x 130 to 145 and y 110 to 125, so (135, 115) hits it.
    CloseButton* pkClose = CreateSimpleButtonControl(30, 10, m_spImage.get(), m_pkParent);
    ASSERT_NE(pkClose, nullptr);
    Frame(135, 115, true);
    EXPECT_TRUE(Ui().IsOpen(m_pkParent));
    // The release is built by hand: the state is saved before button 0 is cleared, then one input
    // pass runs. The parent stays open through that pass, since closing waits for ProcessEvents.
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    Ui().UpdateInput(true);
    EXPECT_TRUE(Ui().IsOpen(m_pkParent));
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(m_pkParent));
}

TEST_F(UiButtonTest, ItemButtonSendsTheSecondNotificationOnARightClick)
{
    PgWinItemBut* pkItem = CreateWindowOf<PgWinItemBut>([&](PgWinItemBut& k) {
        // 5 is the command sent by a left click and 6 the one sent by a right click. No argument
        // is set, so both arrive with 0.
        return k.CreateFromImage(60, 10, m_spImage.get(), m_pkParent, 5, 6);
    });
    ASSERT_NE(pkItem, nullptr);
    // The right press captures the mouse just as a left one does, and the notification follows on
    // release.
    Frame(165, 115, false, true);
    EXPECT_EQ(Ui().GetCapture(), pkItem);
    Frame(165, 115, false, false);
    Ui().ProcessEvents();
    EXPECT_EQ(std::count(m_pkParent->m_kLog.begin(), m_pkParent->m_kLog.end(), "notify 6,0"), 1);
    // A left click still sends the first one.
    Click(165, 115);
    Ui().ProcessEvents();
    EXPECT_EQ(std::count(m_pkParent->m_kLog.begin(), m_pkParent->m_kLog.end(), "notify 5,0"), 1);
}

// The click sound follows its byte for both firing moments; an item button that clicks on the
// press sends its second notification at once on a right press, without a sound and without
// taking the mouse.
TEST_F(UiButtonTest, TheClickSoundFollowsItsByteAndAnItemButtonMayFireOnTheRightPress)
{
    g_iClicks = 0;
    SetUiSoundPlayer(&CountClicks);
    // Crosses the firing moment with the sound setting. The sound count depends on bSound alone,
    // while each case sends exactly one notification.
    const struct
    {
        bool bOnRelease;
        bool bSound;
        int iSounds;
    } akCases[] = {{true, true, 1}, {true, false, 0}, {false, true, 1}, {false, false, 0}};
    int iExpectedClicks = 0;
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << k.bOnRelease << k.bSound);
        g_iClicks = 0;
        m_pkButton->SetClickOnRelease(k.bOnRelease);
        m_pkButton->SetClickSound(k.bSound);
        Click(kIn, kIn);
        Ui().ProcessEvents();
        // The log keeps earlier rounds, so the expected total climbs from 1 to 4, whereas the
        // sound count restarts each round.
        EXPECT_EQ(Clicks(), ++iExpectedClicks);
        EXPECT_EQ(g_iClicks, k.iSounds);
    }

    PgWinItemBut* pkItem = CreateWindowOf<PgWinItemBut>([&](PgWinItemBut& kBut) {
        return kBut.CreateFromImage(60, 10, m_spImage.get(), m_pkParent, 5, 6);
    });
    ASSERT_NE(pkItem, nullptr);
    // Moves the right button's notification to the press as well, which leaves no reason to hold
    // the mouse until the release.
    pkItem->SetClickOnRelease(false);
    g_iClicks = 0;
    Frame(165, 115, false, true);
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    Ui().ProcessEvents();
    EXPECT_EQ(std::count(m_pkParent->m_kLog.begin(), m_pkParent->m_kLog.end(), "notify 6,0"), 1);
    EXPECT_EQ(pkItem->GetLook(), PgWinBut::LOOK_HOVER) << "not pressed";
    Frame(165, 115, false, false);
    Ui().ProcessEvents();
    // Still one entry after the release, so the press and the release don't both send.
    EXPECT_EQ(std::count(m_pkParent->m_kLog.begin(), m_pkParent->m_kLog.end(), "notify 6,0"), 1);
    EXPECT_EQ(g_iClicks, 0) << "the right button plays no click";
    SetUiSoundPlayer(nullptr);
}
