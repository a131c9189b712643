// The developer login form driven through the input layer (keys and text posted to the event
// queue and pumped, clicks through the window manager's mouse): its layout from dialog units, the
// remembered entries it opens with, OK submitting the selected server and the typed texts, Cancel
// and Escape sending nothing, the password wiped and the form gone either way, (F1 in the account
// state: AccountFrameWorkTest).
#include "engine/input/NiInputDI8Keyboard.h"
#include "platform/input/DirectInputKeys.h"
#include "client/app/net/PgNetSession.h"
#include "client/states/DeveloperLogin.h"
#include "client/states/DeveloperLoginWin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/window/EventPump.h"
#include "platform/window/TextInput.h"
#include "platform/window/WindowMessages.h"

#include <cstring>
#include <string>

namespace devloginwin_tests
{
class DeveloperLoginWinTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_kPath = std::string(GetProgramDir()) + "logininfo_form_test.txt";
        os::DeleteFileA(m_kPath.c_str());
    }
    void TearDown() override
    {
        DestroyDeveloperLoginWin();
        AccountFrameWork::SetDeveloperLoginOffered(false);
        os::DeleteFileA(m_kPath.c_str());
        FrontEndTest::TearDown();
    }
    DeveloperLoginWin* Open()
    {
        DeveloperLoginWin* pkForm = OpenDeveloperLoginWin(&m_kState, m_kPath.c_str());
        EXPECT_NE(pkForm, nullptr);
        return pkForm;
    }
    // Frames of UI events (a key's events travel one window per frame: bridge, text, box, form).
    static void Events(int iFrames = 4)
    {
        for (int i = 0; i < iFrames; ++i)
        {
            UiWindowManager::Get().ProcessEvents();
            UiWindowManager::Get().Update(0.0f);
        }
    }
    // Types the text into the focused box: each character's key, its committed text, its key-up.
    static void Type(const std::string& kText)
    {
        for (char c : kText)
        {
            const uint32_t uiKey = static_cast<uint32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            ASSERT_TRUE(wnd::PostKeyEvent(uiKey, true));
            ASSERT_TRUE(wnd::PostTextEvent(std::string(1, c)));
            ASSERT_TRUE(wnd::PostKeyEvent(uiKey, false));
            wnd::EventPump::Get().Pump();
            Events();
        }
    }
    static void Key(uint32_t uiKey, int iFrames = 4)
    {
        ASSERT_TRUE(wnd::PostKeyEvent(uiKey, true));
        ASSERT_TRUE(wnd::PostKeyEvent(uiKey, false));
        wnd::EventPump::Get().Pump();
        Events(iFrames);
    }
    // Single frames until the form has answered (at most eight).
    static void UntilFinished(DeveloperLoginWin* pkForm)
    {
        for (int i = 0; i < 8 && !pkForm->IsFinished(); ++i)
            Events(1);
    }
    // A left click at a point of the form (press frame, release frame), then the events.
    void Click(DeveloperLoginWin* pkForm, const DeveloperLoginLayout::Box& kBox)
    {
        const int32_t iX = pkForm->GetX() + kBox.iX + kBox.iW - 3;
        const int32_t iY = pkForm->GetY() + kBox.iY + kBox.iH / 2;
        for (bool bDown : {true, false})
        {
            m_spMouse->SaveState();
            if (bDown)
                m_spMouse->PressButton(0);
            else
                m_spMouse->ClearButton(0);
            UiWindowManager::Get().SetPointer(iX, iY);
            UiWindowManager::Get().UpdateInput(true);
            Events(1);
        }
    }
    std::string FileText() const
    {
        const auto kBytes = os::ReadWholeFile(m_kPath.c_str(), 4096);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string("(none)");
    }

    AccountFrameWork m_kState;
    std::string m_kPath;
};
} // namespace devloginwin_tests
using devloginwin_tests::DeveloperLoginWinTest;

TEST_F(DeveloperLoginWinTest, LaidOutFromDialogUnitsCentredAndModal)
{
    DeveloperLoginWin* pkForm = Open();
    ASSERT_NE(pkForm, nullptr);
    const DeveloperLoginLayout& kLayout = GetDeveloperLoginLayout();
    // 151 x 189 units: 151 x 6 / 4 = 226.5 -> 227; 189 x 13 / 8 = 307.1 -> 307, under a 20-pixel
    // caption. Each control below: (x, y + 20, w, h) in pixels, rounded half up.
    struct Case
    {
        const char* pcName;
        DeveloperLoginLayout::Box kBox;
        int32_t aiExpected[4];
    };
    const Case akCases[] = {
        {"form", kLayout.kForm, {0, 0, 227, 327}},
        {"OK", kLayout.kOk, {53, 293, 75, 23}},
        {"Cancel", kLayout.kCancel, {141, 293, 75, 23}},
        {"ID box", kLayout.kIdBox, {11, 220, 206, 23}},
        {"password box", kLayout.kPasswordBox, {11, 261, 206, 23}},
        {"server list", kLayout.kList, {11, 48, 206, 138}},
        {"Server List label", kLayout.kServerLabel, {15, 33, 53, 13}},
        {"ID label", kLayout.kIdLabel, {11, 204, 12, 13}},
        {"Password label", kLayout.kPasswordLabel, {11, 246, 48, 13}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_EQ(kCase.kBox.iX, kCase.aiExpected[0]);
        EXPECT_EQ(kCase.kBox.iY, kCase.aiExpected[1]);
        EXPECT_EQ(kCase.kBox.iW, kCase.aiExpected[2]);
        EXPECT_EQ(kCase.kBox.iH, kCase.aiExpected[3]);
    }
    EXPECT_EQ(pkForm->GetWidth(), 227);
    EXPECT_EQ(pkForm->GetHeight(), 327);
    // Centre of 640 x 480: x = 319 - 113 = 206, y = 239 - 163 = 76.
    EXPECT_EQ(pkForm->GetX(), 206);
    EXPECT_EQ(pkForm->GetY(), 76);
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), pkForm);
    EXPECT_EQ(pkForm->GetSelectedServer(), 0);
    EXPECT_TRUE(pkForm->GetIdBox()->IsFocused());
    EXPECT_EQ(pkForm->GetPasswordBox()->GetStyle(), kEditStylePassword);
    // A second request answers the open form.
    EXPECT_EQ(OpenDeveloperLoginWin(&m_kState, m_kPath.c_str()), pkForm);
}

TEST_F(DeveloperLoginWinTest, OpensWithTheRememberedServerAndIdButNoPassword)
{
    struct Case
    {
        const char* pcName;
        const char* pcFile;
        int32_t iServer;
        const char* pcId;
    };
    const Case akCases[] = {
        {"remembered", "2 tester", 2, "tester"},
        {"an older file's password is not shown", "1 tester secret", 1, "tester"},
        {"an index past the list", "7 tester", 0, ""},
        {"no file", nullptr, 0, ""},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        os::DeleteFileA(m_kPath.c_str());
        if (kCase.pcFile != nullptr)
        {
            ASSERT_TRUE(os::WriteWholeFile(m_kPath.c_str(), kCase.pcFile, std::strlen(kCase.pcFile)));
        }
        DeveloperLoginWin* pkForm = Open();
        ASSERT_NE(pkForm, nullptr);
        EXPECT_EQ(pkForm->GetSelectedServer(), kCase.iServer);
        EXPECT_STREQ(pkForm->GetIdBox()->GetText(), kCase.pcId);
        EXPECT_STREQ(pkForm->GetPasswordBox()->GetText(), "");
        DestroyDeveloperLoginWin();
        EXPECT_EQ(GetOpenDeveloperLoginWin(), nullptr);
    }
}

TEST_F(DeveloperLoginWinTest, TypedEntriesAndOkSubmitTheSelectedServerAndWipeThePassword)
{
    // OK by its button, by Enter in the password box, and by Enter or the keypad's Enter (as the
    // keyboard device reports it) with no box focused.
    const auto uiPadEnter = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_NUMPADENTER));
    for (int iWay = 0; iWay < 4; ++iWay)
    {
        SCOPED_TRACE(iWay);
        PlayerCharData::Get().Reset();
        LoginServerInfo::Instance().Reset();
        os::DeleteFileA(m_kPath.c_str());
        DeveloperLoginWin* pkForm = Open();
        ASSERT_NE(pkForm, nullptr);
        NiRefPtr<PgWin> spKeep(pkForm);
        const DeveloperLoginLayout& kLayout = GetDeveloperLoginLayout();
        Type("dev");
        Key(wnd::VK_TAB);
        EXPECT_TRUE(pkForm->GetPasswordBox()->IsFocused());
        Type("pw9");
        EXPECT_STREQ(pkForm->GetPasswordBox()->GetText(), "pw9");
        // The second server row, by a click.
        Click(pkForm, {kLayout.kList.iX, kLayout.kList.iY + 1 + DeveloperLoginWin::kRowHeight,
                       kLayout.kList.iW, DeveloperLoginWin::kRowHeight});
        EXPECT_EQ(pkForm->GetSelectedServer(), 1);
        EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
        if (iWay == 0)
        {
            Click(pkForm, kLayout.kOk);
        }
        else if (iWay == 1)
        {
            pkForm->GetPasswordBox()->SetFocus();
            Key(wnd::VK_RETURN, 0);
            UntilFinished(pkForm);
        }
        else
        {
            pkForm->GetPasswordBox()->KillFocus(true);
            ASSERT_EQ(GetFocusedEditBox(), nullptr);
            m_spKeyboard->SaveState();
            const uint32_t uiEnter = iWay == 2 ? DeveloperLoginWin::kKeyReturn : uiPadEnter;
            m_spKeyboard->KeyDown(uiEnter);
            Events();
            m_spKeyboard->SaveState();
            m_spKeyboard->KeyUp(uiEnter);
            Events(1);
            // The release is this frame's only: the next form opens with no key just released.
            m_spKeyboard->SaveState();
        }
        EXPECT_TRUE(pkForm->IsFinished());
        EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), kDeveloperServers[1]);
        EXPECT_EQ(LoginServerInfo::Instance().GetPort(), kDeveloperLoginPort);
        EXPECT_STREQ(NetworkManager::Instance().GetLoginSession()->GetServerAddress(), kDeveloperServers[1]);
        EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "dev");
        EXPECT_STREQ(PlayerCharData::Get().GetPassword(), "");
        EXPECT_EQ(FileText(), "1 dev");
        EXPECT_STREQ(pkForm->GetPasswordBox()->GetText(), "");
        // Closed at once, destroyed through the queue; the interface is free again.
        EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkForm));
        Events(1);
        EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkForm));
        EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), nullptr);
        EXPECT_EQ(GetOpenDeveloperLoginWin(), nullptr);
        EXPECT_EQ(GetFocusedEditBox(), nullptr);
        m_kState.OnLeave();
    }
}

TEST_F(DeveloperLoginWinTest, CancelAndEscapeSendNothingAndWipeThePassword)
{
    const DeveloperLoginLayout& kLayout = GetDeveloperLoginLayout();
    LoginServerInfo::Instance().SetServerAddress("10.1.2.3");
    LoginServerInfo::Instance().SetPort(4321);
    // Cancel by its button, by Escape in a box, and by Escape with no box focused.
    for (int iWay = 0; iWay < 3; ++iWay)
    {
        SCOPED_TRACE(iWay);
        DeveloperLoginWin* pkForm = Open();
        ASSERT_NE(pkForm, nullptr);
        NiRefPtr<PgWin> spKeep(pkForm);
        Type("dev");
        Key(wnd::VK_TAB);
        Type("secret");
        if (iWay == 0)
        {
            Click(pkForm, kLayout.kCancel);
        }
        else if (iWay == 1)
        {
            Key(wnd::VK_ESCAPE, 0);
            UntilFinished(pkForm);
        }
        else
        {
            pkForm->GetPasswordBox()->KillFocus(true);
            m_spKeyboard->SaveState();
            m_spKeyboard->KeyDown(DeveloperLoginWin::kKeyEscape);
            Events();
            m_spKeyboard->SaveState();
            m_spKeyboard->KeyUp(DeveloperLoginWin::kKeyEscape);
            Events(1);
        }
        EXPECT_TRUE(pkForm->IsFinished());
        EXPECT_STREQ(pkForm->GetPasswordBox()->GetText(), "");
        EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), "10.1.2.3");
        EXPECT_EQ(LoginServerInfo::Instance().GetPort(), 4321);
        EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
        EXPECT_EQ(FileText(), "(none)");
        Events(1);
        EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkForm));
        EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), nullptr);
    }
}
