// The system menu's nine commands, and the leave countdown: its seconds, the one leave action,
// cancelling by the button and by an attack, and the dimming over screens of any size.
#include "client/app/framework/PgFrameWork.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace sysmenutest
{
// The in-game state as the menu and the countdown see it: every call recorded in order.
class RecordingGame : public PgFrameWork, public SystemMenuOwner, public OptionWindowsOwner, public LeaveCountdownOwner
{
public:
    // Flattens the three arguments into one string, so a posted message can be compared in the
    // same list as the direct calls.
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2) override
    {
        m_kCalls.push_back("message " + std::to_string(uiArg0) + " " + std::to_string(uiArg1) + " " +
                           std::to_string(uiArg2));
    }
    void OpenHelpFromMenu() override { m_kCalls.push_back("help"); }
    void OpenKeyRemappingFromMenu() override { m_kCalls.push_back("keys"); }
    void ShowOptionPage(int32_t iPage) override { m_kCalls.push_back("page " + std::to_string(iPage)); }
    void RestoreOptionPageDefaults(int32_t) override { m_kCalls.push_back("defaults"); }
    void AcceptOptionPage(int32_t) override { m_kCalls.push_back("accept"); }
    void CancelOptions() override { m_kCalls.push_back("cancel options"); }
    // This call, SendSystemOptions and ResetWindowPositions leave no entry in the list, so an
    // empty Take() says nothing about them.
    void ClearDisplayChangedFlag() override {}
    bool SendSystemOptions() override { return false; }
    void ResetWindowPositions() override {}
    void LeaveAfterCountdown(uint32_t uiMode) override { m_kCalls.push_back("leave " + std::to_string(uiMode)); }
    void SendLeaveCancel() override { m_kCalls.push_back("4/114"); }

    // Pumps the message queue first, because the character selection, logout and quit commands
    // post a message instead of calling the owner; without the pump they would be missing. The
    // swap empties the record, so each Take() returns only what happened since the one before.
    // Direct calls made earlier come ahead of the messages delivered here.
    std::vector<std::string> Take()
    {
        ProcessMessages();
        std::vector<std::string> kCalls;
        kCalls.swap(m_kCalls);
        return kCalls;
    }
    std::vector<std::string> m_kCalls;
};

// An owner that offers none of the menu's interfaces.
class PlainOwner : public PgEventSink
{
};

class SystemMenuTest : public WindowTest
{
protected:
    // Writes the scenes and loads the texts before a test builds its window. The countdown's box
    // has its own scene, saved separately as MessageWin.nif, and the first text holds the %d that
    // the countdown fills with the seconds.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMenuScenes(m_kDir));
        UiSceneWriter kBox;
        AddLeaveCountdownBoxSceneNodes(kBox);
        ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{0x3F543D74u, "Leaving in %d s"}, {0x88A297E1u, "Cancel"},
                                               {0xF1FDF101u, "System"}});
    }
    // Releases the texts and windows before the folder, and the base class last. The windows hold
    // m_kGame as their owner, which as a member outlives this call.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // The countdown's holder opened at frame time fStart with the exit mode.
    LeaveCountdownHost* OpenCountdown(uint32_t uiMode, float fStart)
    {
        // May return null, which the callers check before they use the holder.
        LeaveCountdownHost* pkHost = CreateLeaveCountdownHost(2048, 1536, &m_kGame);
        if (pkHost == nullptr)
            return nullptr;
        // Mode and clock both come before the opening, because opening starts the countdown from
        // the clock's current time. Set later, fStart would not be the moment the seconds are
        // counted from.
        pkHost->SetExitCommand(uiMode);
        SetTestWindowClock(fStart, 0.0f);
        Ui().OpenWindowNormal(pkHost);
        return pkHost;
    }
    std::string Shown(LeaveCountdownHost* pkHost) const
    {
        PgWinText* pkText = pkHost->GetBox()->GetCountText();
        return pkText != nullptr ? pkText->GetText() : std::string("<none>");
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    RecordingGame m_kGame;
};

TEST_F(SystemMenuTest, EachCommandGoesToTheStateAndTheMenuStaysOpenUntilCancel)
{
    SystemWin* pkMenu = CreateSystemWin(&m_kGame);
    ASSERT_NE(pkMenu, nullptr) << "built from the sample scene";
    // Commands count from 1, so the loop includes kButtonCount, and 0 and 10 are the first values
    // outside on either side.
    for (uintptr_t uiCommand = 1; uiCommand <= SystemWin::kButtonCount; ++uiCommand)
        EXPECT_NE(pkMenu->GetButton(uiCommand), nullptr) << uiCommand;
    EXPECT_EQ(pkMenu->GetButton(0), nullptr);
    EXPECT_EQ(pkMenu->GetButton(10), nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));

    struct Case
    {
        uintptr_t uiCommand;
        std::vector<std::string> kCalls;
    };
    // Commands 2 to 4 open option pages 0 to 2, the page being the command less two. The message
    // numbers of 6, 7 and 8 do not follow the command order: 23, 22, 24. The last three rows have
    // no button and must do nothing. Cancel is left out because it closes the menu, which the loop
    // expects to stay open.
    const Case akCases[] = {
        {1, {"help"}},        {2, {"page 0"}},         {3, {"page 1"}},         {4, {"page 2"}},
        {5, {"keys"}},        {6, {"message 23 0 0"}}, {7, {"message 22 0 0"}}, {8, {"message 24 0 0"}},
        {0, {}},              {10, {}},                {1000, {}},
    };
    for (const Case& kCase : akCases)
    {
        pkMenu->OnEvent5(kCase.uiCommand, 0);
        EXPECT_EQ(m_kGame.Take(), kCase.kCalls) << "command " << kCase.uiCommand;
        EXPECT_TRUE(Ui().IsOpen(pkMenu)) << "command " << kCase.uiCommand << " leaves the menu open";
    }
    // Cancel is handled by the menu alone: it closes the window and tells the owner nothing.
    pkMenu->OnEvent5(SystemMenuCommand::kCancel, 0);
    EXPECT_TRUE(m_kGame.Take().empty());
    EXPECT_FALSE(Ui().IsOpen(pkMenu));
}

TEST_F(SystemMenuTest, AClickOnTheLogoutButtonPostsItsMessage)
{
    SystemWin* pkMenu = CreateSystemWin(&m_kGame);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));
    PgWinBut* pkLogout = pkMenu->GetButton(SystemMenuCommand::kLogout);
    ASSERT_NE(pkLogout, nullptr);
    int32_t iX = 0;
    int32_t iY = 0;
    // Click works on the screen, so the button's position is asked for in screen coordinates; 5
    // pixels inward lands within the button. Unlike the table test, this goes through the mouse
    // handling and so also checks that the button sends the right command.
    pkLogout->GetScreenPosition(iX, iY);
    Click(iX + 5, iY + 5);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"message 22 0 0"}));
}

TEST_F(SystemMenuTest, AMenuWithoutOwnerInterfacesDoesNothing)
{
    // The menu is still built with such an owner: interfaces it lacks make commands do nothing and
    // are no reason to fail the build.
    PlainOwner kPlain;
    SystemWin* pkMenu = CreateSystemWin(&kPlain);
    ASSERT_NE(pkMenu, nullptr);
    for (uintptr_t uiCommand = 1; uiCommand < SystemMenuCommand::kCancel; ++uiCommand)
        pkMenu->OnEvent5(uiCommand, 0);
    // m_kGame was not given to this menu, so an entry here would mean a command had found its way
    // to another receiver. The loop itself shows that no command breaks on the absent interfaces.
    EXPECT_TRUE(m_kGame.Take().empty());
}

TEST_F(SystemMenuTest, AMissingTitleOrSceneFailsTheBuild)
{
    // Starts from the complete scene and takes out one node, so the missing title is the only
    // possible reason for the null result. The file is then deleted to cover the second case, a
    // scene that cannot be read at all.
    UiSceneWriter kCut;
    AddSystemMenuSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("WinTitle"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/SystemWin.nif"));
    EXPECT_EQ(CreateSystemWin(&m_kGame), nullptr);
    os::DeleteFileA((windowtest::MenuFolder() + "Game/SystemWin.nif").c_str());
    EXPECT_EQ(CreateSystemWin(&m_kGame), nullptr);
}

TEST_F(SystemMenuTest, TheRegistryMakesTheMenuAndTheExitWindow)
{
    // The registry is shared by the whole program, so it is emptied before the registration, to
    // count only what RegisterSystemMenuWindows adds, and again at the end for the tests that
    // follow.
    ClearGameWindowRegistry();
    RegisterSystemMenuWindows();
    PgWin* pkMenu = CreateRegisteredGameWindow("SystemWin", &m_kGame, 0);
    // dynamic_cast of a null pointer gives null, so this one check covers both an unknown name and
    // a window of the wrong type.
    EXPECT_NE(dynamic_cast<SystemWin*>(pkMenu), nullptr);
    PgWin* pkExit = CreateRegisteredGameWindow("WeaponTitleMsgHost", &m_kGame, 0);
    auto* pkHost = dynamic_cast<LeaveCountdownHost*>(pkExit);
    ASSERT_NE(pkHost, nullptr);
    EXPECT_NE(dynamic_cast<ExitCountdownTarget*>(pkExit), nullptr) << "the state configures it through this";
    EXPECT_EQ(pkHost->GetWidth(), 2048);
    EXPECT_EQ(pkHost->GetHeight(), 1536);
    ClearGameWindowRegistry();
}

TEST_F(SystemMenuTest, RemainingSecondsAreTheTruncatedDifferencePlusTen)
{
    struct Case
    {
        float fStart;
        float fNow;
        int32_t iRemaining;
    };
    // The elapsed time is cut toward zero, taken from ten and kept at zero or above. From 100.0 to
    // 100.9 the elapsed 0.9 becomes 0 and leaves 10, while 101.0 leaves 9. At 250.0 the result
    // would be -140 and is held at 0. At 99.5 the elapsed -0.5 also becomes 0 and leaves 10, where
    // rounding down would have given 11.
    const Case akCases[] = {{100.0f, 100.0f, 10}, {100.0f, 100.9f, 10}, {100.0f, 101.0f, 9},  {100.0f, 101.5f, 9},
                            {100.0f, 109.5f, 1},  {100.0f, 110.0f, 0},  {100.0f, 250.0f, 0},  {100.0f, 99.5f, 10},
                            {0.0f, 3.25f, 7}};
    for (const Case& kCase : akCases)
        EXPECT_EQ(LeaveCountdownRemaining(kCase.fStart, kCase.fNow), kCase.iRemaining)
            << kCase.fStart << " -> " << kCase.fNow;
}

TEST_F(SystemMenuTest, TheCountdownShowsTheSecondsAndLeavesOnceAfterTen)
{
    LeaveCountdownHost* pkHost = OpenCountdown(1, 50.0f);
    ASSERT_NE(pkHost, nullptr);
    EXPECT_TRUE(pkHost->IsRunning());
    EXPECT_EQ(pkHost->GetMode(), 1);
    Ui().Update(50.2f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 10 s");
    // 53.7 - 50 is 3.7, cut to 3, so 7 seconds remain.
    Ui().Update(53.7f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 7 s");
    // The last moment before the end: 9.99 is cut to 9, so one second is still shown and the leave
    // must not have run.
    Ui().Update(59.99f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 1 s");
    EXPECT_TRUE(m_kGame.Take().empty()) << "nothing before the ten seconds";
    Ui().Update(60.0f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 0 s");
    // The mode given before opening comes back unchanged with the leave call.
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"leave 1"}));
    // The box keeps updating until the state changes: the action does not run again.
    Ui().Update(61.0f);
    Ui().Update(75.0f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 0 s");
    EXPECT_TRUE(m_kGame.Take().empty());
}

TEST_F(SystemMenuTest, EachModeIsHandedBackAndAReopenedCountdownStartsAgain)
{
    // Mode 0 is a real mode: it must be handed back like the others and not be taken for "none
    // set".
    LeaveCountdownHost* pkHost = OpenCountdown(0, 10.0f);
    ASSERT_NE(pkHost, nullptr);
    // Ten seconds pass in a single update, so the leave does not depend on the seconds in between
    // having been shown.
    Ui().Update(20.0f);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"leave 0"}));
    Ui().CloseWindow(pkHost);
    EXPECT_FALSE(pkHost->IsRunning());
    // The closed holder is used again and not rebuilt, so opening must restart the time and also
    // allow the leave action once more. With the new start at 30, an update at 31 shows 9 and one
    // at 40 leaves with mode 2.
    pkHost->SetExitCommand(2);
    SetTestWindowClock(30.0f, 0.0f);
    Ui().OpenWindowNormal(pkHost);
    Ui().Update(31.0f);
    EXPECT_EQ(Shown(pkHost), "Leaving in 9 s");
    EXPECT_TRUE(m_kGame.Take().empty());
    Ui().Update(40.0f);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"leave 2"}));
}

TEST_F(SystemMenuTest, TheCancelButtonTellsTheServerAndClosesWithoutLeaving)
{
    LeaveCountdownHost* pkHost = OpenCountdown(1, 10.0f);
    ASSERT_NE(pkHost, nullptr);
    Ui().Update(14.0f);
    PgWinBut* pkCancel = pkHost->GetBox()->GetCancelButton();
    ASSERT_NE(pkCancel, nullptr);
    int32_t iX = 0;
    int32_t iY = 0;
    pkCancel->GetScreenPosition(iX, iY);
    Click(iX + 4, iY + 4);
    // The click only requests the close; it is carried out when the events are processed, so the
    // checks on the window come after this call.
    Ui().ProcessEvents();
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"4/114"}));
    EXPECT_FALSE(Ui().IsOpen(pkHost));
    EXPECT_FALSE(pkHost->IsRunning());
    // A closed countdown leaves nobody.
    Ui().Update(30.0f);
    EXPECT_TRUE(m_kGame.Take().empty());
}

TEST_F(SystemMenuTest, AnAttackCancelsARunningCountdownOnly)
{
    LeaveCountdownHost* pkHost = CreateLeaveCountdownHost(2048, 1536, &m_kGame);
    ASSERT_NE(pkHost, nullptr);
    // The holder exists but has not been opened, so there is no countdown to cancel and the server
    // must not be told of one.
    pkHost->CancelIfRunning();
    Ui().ProcessEvents();
    EXPECT_TRUE(m_kGame.Take().empty()) << "no countdown, nothing sent";
    pkHost->SetExitCommand(0);
    Ui().OpenWindowNormal(pkHost);
    // A swing and its hit in one batch, then the button, all before the close is carried out:
    // the server hears one cancel.
    pkHost->CancelIfRunning();
    pkHost->CancelIfRunning();
    // Command 0 is the box's cancel button, called directly so that it arrives in the same batch
    // as the two attacks.
    pkHost->GetBox()->OnEvent5(0, 0);
    // The countdown counts as stopped at once, although the window is still waiting to be closed.
    // That is what keeps the second and third cancel from sending again.
    EXPECT_FALSE(pkHost->IsRunning());
    Ui().ProcessEvents();
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"4/114"}));
    EXPECT_FALSE(Ui().IsOpen(pkHost));
    pkHost->CancelIfRunning();
    Ui().ProcessEvents();
    EXPECT_TRUE(m_kGame.Take().empty()) << "cancelled once";
}

TEST_F(SystemMenuTest, TheDimmingCoversScreensLargerThanTheHolder)
{
    struct Case
    {
        uint32_t uiW;
        uint32_t uiH;
        int32_t iCoverW;
        int32_t iCoverH;
    };
    // Each side of the cover is the larger of the holder's and the screen's. 1024 x 768 keeps 2048
    // x 1536, 2560 x 1440 grows in width only, and 3840 x 2160 grows in both.
    const Case akCases[] = {{1024, 768, 2048, 1536}, {2560, 1440, 2560, 1536}, {3840, 2160, 3840, 2160}};
    for (const Case& kCase : akCases)
    {
        // The display size is applied before the countdown is created and opened, so that the
        // cover is fitted to this screen.
        Ui().ApplyDisplaySize(static_cast<int32_t>(kCase.uiW), static_cast<int32_t>(kCase.uiH), static_cast<int32_t>(kCase.uiH));
        LeaveCountdownHost* pkHost = OpenCountdown(1, 0.0f);
        ASSERT_NE(pkHost, nullptr);
        ASSERT_NE(pkHost->GetDimming(), nullptr);
        EXPECT_EQ(pkHost->GetX(), 0);
        EXPECT_EQ(pkHost->GetY(), 0);
        EXPECT_GE(pkHost->GetWidth(), kCase.iCoverW) << kCase.uiW;
        EXPECT_GE(pkHost->GetHeight(), kCase.iCoverH) << kCase.uiH;
        EXPECT_EQ(pkHost->GetDimming()->GetWidth(), kCase.iCoverW) << kCase.uiW;
        EXPECT_EQ(pkHost->GetDimming()->GetHeight(), kCase.iCoverH) << kCase.uiH;
        // The box sits at (0.5, 0.2) of the screen, in front of the dimming.
        LeaveCountdownWin* pkBox = pkHost->GetBox();
        // For 1024 x 768 the centre is expected at x 1023 / 2 = 511 and y 767 x 0.2 = 153. The
        // margin of 1 allows for halving an odd size.
        EXPECT_NEAR(pkBox->GetX() + pkBox->GetWidth() / 2, (kCase.uiW - 1) / 2, 1) << kCase.uiW;
        EXPECT_NEAR(pkBox->GetY() + pkBox->GetHeight() / 2, static_cast<int32_t>((kCase.uiH - 1) * 0.2f), 1);
        uint32_t uiIndex = 0;
        PgWin* pkLast = nullptr;
        // NextChildWin moves uiIndex on and returns null after the last child, so pkLast ends as
        // the child drawn on top.
        while (PgWin* pkChild = pkHost->NextChildWin(uiIndex))
            pkLast = pkChild;
        EXPECT_EQ(pkLast, pkBox) << "the box is drawn last";
        // Destroyed inside the loop, so the next size starts with a new holder and not with this
        // one still open.
        Ui().DestroyWindow(pkHost);
    }
}
}  // namespace sysmenutest
