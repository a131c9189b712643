// The login panel: its build from the sample scene file, the checks with their boxes and the
// focus after them, submission through Enter and the Login button, and the wiped password.
#include "client/states/AccountWin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "platform/os/OsServices.h"
#include "platform/window/EventPump.h"
#include "platform/window/TextInput.h"

#include <string>

namespace frontend_tests
{
class AccountWinTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_pkPanel = CreateAccountWin(&m_kOwner);
        ASSERT_NE(m_pkPanel, nullptr);
    }
    void Type(EditBoxWin* pkBox, const char* pcText) { pkBox->SetText(pcText); }

    AccountFrameWork m_kOwner;
    AccountWin* m_pkPanel = nullptr;
};
} // namespace frontend_tests
using frontend_tests::AccountWinTest;

TEST_F(AccountWinTest, BuiltFromItsSceneAndPlacedAtItsFraction)
{
    EXPECT_EQ(m_pkPanel->GetWidth(), SampleFrontEnd::kPanelW);
    EXPECT_EQ(m_pkPanel->GetHeight(), SampleFrontEnd::kPanelH);
    // Centre at 83.6 % x 78.1 % of 640 x 480: x = 534 - 120 = 414, which would end past the
    // screen, so 640 - 240 = 400; y = 374 - 60 = 314.
    EXPECT_EQ(m_pkPanel->GetX(), 400);
    EXPECT_EQ(m_pkPanel->GetY(), 314);
    EXPECT_FALSE(m_pkPanel->IsMovable());
    ASSERT_NE(m_pkPanel->GetIdBox(), nullptr);
    ASSERT_NE(m_pkPanel->GetPasswordBox(), nullptr);
    EXPECT_EQ(m_pkPanel->GetIdBox()->GetX(), SampleFrontEnd::kIdRect[0]);
    EXPECT_EQ(m_pkPanel->GetPasswordBox()->GetStyle(), kEditStylePassword);
    EXPECT_TRUE(m_pkPanel->GetIdBox()->IsFocused());
}

TEST_F(AccountWinTest, ChecksShowTheirBoxAndPutTheFocusBack)
{
    struct Case
    {
        const char* pcName;
        const char* pcId;
        const char* pcPassword;
        int32_t iCheck;
        int32_t iFocusAfter;
    };
    const Case akCases[] = {
        {"no ID", "", "pw", AccountWin::CHECK_ID_EMPTY, AccountWin::FOCUS_ID},
        {"no ID nor password", "", "", AccountWin::CHECK_ID_EMPTY, AccountWin::FOCUS_ID},
        {"no password", "sample", "", AccountWin::CHECK_PASSWORD_EMPTY, AccountWin::FOCUS_PASSWORD},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Type(m_pkPanel->GetIdBox(), kCase.pcId);
        Type(m_pkPanel->GetPasswordBox(), kCase.pcPassword);
        EXPECT_EQ(m_pkPanel->CheckInput(), kCase.iCheck);
        const size_t uiBoxes = OpenBoxes().size();
        m_pkPanel->OnEvent5(AccountWin::COMMAND_LOGIN, 0);
        ASSERT_EQ(OpenBoxes().size(), uiBoxes + 1);
        EXPECT_EQ(m_pkPanel->GetCheckResult(), kCase.iCheck);
        // Closing the box tells the panel (UI event 5 with 2).
        OpenBoxes().front()->TakeResult(MessageWin::RESULT_FIRST);
        UiWindowManager::Get().ProcessEvents();
        EXPECT_EQ(m_pkPanel->GetFocus(), kCase.iFocusAfter);
        EXPECT_EQ(m_pkPanel->GetCheckResult(), AccountWin::CHECK_VALID);
        EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
    }
}

TEST_F(AccountWinTest, EnterInThePasswordBoxSubmitsAndWipesThePassword)
{
    Type(m_pkPanel->GetIdBox(), "sample");
    Type(m_pkPanel->GetPasswordBox(), "sample123");
    // Enter in the ID box moves to the password box; Enter there submits.
    m_pkPanel->Update(0.0f);
    m_pkPanel->OnEvent4(1, 0);
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_PASSWORD);
    m_pkPanel->OnEvent4(1, 0);
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "sample");
    EXPECT_STREQ(PlayerCharData::Get().GetPassword(), "");
    EXPECT_STREQ(m_pkPanel->GetPasswordBox()->GetText(), "");
    EXPECT_EQ(OpenBoxes().size(), 0u);
}

TEST_F(AccountWinTest, InLauncherModeThePanelSubmitsOnceByItselfAndHides)
{
    // Without the launcher's token the panel waits for the player.
    UiWindowManager::Get().OpenWindow(m_pkPanel);
    Type(m_pkPanel->GetIdBox(), "launched");
    Type(m_pkPanel->GetPasswordBox(), "secret");
    m_pkPanel->Update(0.0f);
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
    EXPECT_TRUE(m_pkPanel->IsVisible());

    LoginServerInfo::Instance().SetLauncherMode(true);
    ASSERT_TRUE(LoginServerInfo::Instance().SetToken("launcher-token"));
    m_pkPanel->Update(0.0f);
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "launched");
    EXPECT_FALSE(m_pkPanel->IsVisible());
    EXPECT_STREQ(m_pkPanel->GetPasswordBox()->GetText(), "");
    // Once per panel: a later frame submits nothing more.
    Type(m_pkPanel->GetIdBox(), "again");
    m_pkPanel->Update(0.0f);
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "launched");
}

TEST_F(AccountWinTest, OtherKeysInThePasswordBoxGoBackToTheId)
{
    Type(m_pkPanel->GetIdBox(), "sample");
    m_pkPanel->Reset();
    m_pkPanel->OnEvent4(2, 0);  // Tab in the ID box
    ASSERT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_PASSWORD);
    m_pkPanel->OnEvent4(2, 0);  // Tab in the password box
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_ID);
    // Enter with an empty password goes back to the ID box without a box.
    m_pkPanel->OnEvent4(2, 0);
    m_pkPanel->OnEvent4(1, 0);
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_ID);
    EXPECT_EQ(OpenBoxes().size(), 0u);
}

TEST_F(AccountWinTest, LockDisablesTheButtonsAndResetEnablesThem)
{
    Type(m_pkPanel->GetPasswordBox(), "pw");
    m_pkPanel->Lock();
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_NONE);
    EXPECT_FALSE(m_pkPanel->GetIdBox()->IsFocused());
    uint32_t uiIndex = 0;
    int iButtons = 0;
    while (PgWin* pkChild = m_pkPanel->NextChildWin(uiIndex))
        if (auto* pkButton = dynamic_cast<PgWinBut*>(pkChild))
        {
            ++iButtons;
            EXPECT_FALSE(pkButton->IsEnabled());
        }
    EXPECT_EQ(iButtons, 2);
    m_pkPanel->Reset();
    EXPECT_STREQ(m_pkPanel->GetPasswordBox()->GetText(), "");
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_ID);
    uiIndex = 0;
    while (PgWin* pkChild = m_pkPanel->NextChildWin(uiIndex))
    {
        if (auto* pkButton = dynamic_cast<PgWinBut*>(pkChild))
        {
            EXPECT_TRUE(pkButton->IsEnabled());
        }
    }
}

TEST_F(AccountWinTest, TheBuildFailsWithoutItsScene)
{
    os::DeleteFileA(MakePath(GetResMenuPath(), "Account\\LoginInputPanel.nif"));
    EXPECT_EQ(CreateAccountWin(&m_kOwner), nullptr);
}

// A typist faster than the frames: the keys of "abc", Tab and "xyz" all wait in the event queue
// before one frame reads them. Tab moves the focus through three windows' events (bridge, text,
// box, panel); the keys after it belong to the password box all the same.
TEST_F(AccountWinTest, KeysTypedFasterThanFramesLandInTheBoxFocusedWhenTheyCome)
{
    auto PostChars = [](const std::string& kText) {
        for (char c : kText)
        {
            const uint32_t uiKey = static_cast<uint32_t>(c - 'a' + 'A');
            ASSERT_TRUE(wnd::PostKeyEvent(uiKey, true));
            ASSERT_TRUE(wnd::PostTextEvent(std::string(1, c)));
            ASSERT_TRUE(wnd::PostKeyEvent(uiKey, false));
        }
    };
    struct Case
    {
        const char* pcName;
        uint32_t uiKey;
        const char* pcId;
        const char* pcPassword;
    };
    // Tab moves to the password box; Enter there with an empty password goes nowhere else (the
    // check needs both), so "xyz" after Enter lands in the password box as well.
    const Case akCases[] = {
        {"Tab", wnd::VK_TAB, "abc", "xyz"},
        {"Enter", wnd::VK_RETURN, "abc", "xyz"},
    };
    // The game window takes every event as well (its message queue), which keeps SDL's queue
    // running while no box has the focus.
    wnd::EventSubscription kWindow = wnd::EventPump::Get().Subscribe(wnd::kEventAllKinds, [](const auto&) {});
    ASSERT_TRUE(kWindow.IsActive());
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Type(m_pkPanel->GetIdBox(), "");
        Type(m_pkPanel->GetPasswordBox(), "");
        m_pkPanel->Reset();
        ASSERT_TRUE(m_pkPanel->GetIdBox()->IsFocused());
        PostChars("abc");
        ASSERT_TRUE(wnd::PostKeyEvent(kCase.uiKey, true));
        ASSERT_TRUE(wnd::PostKeyEvent(kCase.uiKey, false));
        PostChars("xyz");
        // Frames as the program runs them: the queue read, then the UI events and windows.
        for (int i = 0; i < 12; ++i)
        {
            wnd::EventPump::Get().Pump();
            UiWindowManager::Get().ProcessEvents();
            m_pkPanel->Update(0.0f);
        }
        EXPECT_STREQ(m_pkPanel->GetIdBox()->GetText(), kCase.pcId);
        EXPECT_STREQ(m_pkPanel->GetPasswordBox()->GetText(), kCase.pcPassword);
        EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_PASSWORD);
        EXPECT_FALSE(wnd::EventPump::Get().IsHeld());
    }
}

TEST_F(AccountWinTest, QuitEndsTheProgramAndOpeningAndClosingMoveTheFocus)
{
    m_pkPanel->Lock();
    ASSERT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_NONE);
    m_pkPanel->PlayOpenSound();
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_ID);
    EXPECT_TRUE(m_pkPanel->GetIdBox()->IsFocused());
    m_pkPanel->PlayCloseSound();
    EXPECT_EQ(m_pkPanel->GetFocus(), AccountWin::FOCUS_NONE);
    EXPECT_FALSE(m_pkPanel->GetIdBox()->IsFocused());
    EXPECT_FALSE(m_pkPanel->GetPasswordBox()->IsFocused());

    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    m_pkPanel->OnEvent5(AccountWin::COMMAND_QUIT, 0);
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
}

// Typed text stops at each box's length (18 for the ID, 16 for the password); both boxes stay in
// alphanumeric input.
TEST_F(AccountWinTest, TypedTextStopsAtEachBoxsLength)
{
    wnd::EventSubscription kWindow = wnd::EventPump::Get().Subscribe(wnd::kEventAllKinds, [](const auto&) {});
    ASSERT_TRUE(kWindow.IsActive());
    const std::string kTyped = "abcdefghijklmnopqrstuvwxyz";
    for (EditBoxWin* pkBox : {m_pkPanel->GetIdBox(), m_pkPanel->GetPasswordBox()})
    {
        pkBox->SetFocus();
        for (char c : kTyped)
            ASSERT_TRUE(wnd::PostTextEvent(std::string(1, c)));
        for (int i = 0; i < 4; ++i)
        {
            wnd::EventPump::Get().Pump();
            UiWindowManager::Get().ProcessEvents();
            m_pkPanel->Update(0.0f);
        }
        EXPECT_EQ(pkBox->GetImeMode(), 2);
    }
    EXPECT_STREQ(m_pkPanel->GetIdBox()->GetText(), kTyped.substr(0, AccountWin::kIdMaxLength).c_str());
    EXPECT_STREQ(m_pkPanel->GetPasswordBox()->GetText(), kTyped.substr(0, AccountWin::kPasswordMaxLength).c_str());
}
