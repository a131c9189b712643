#pragma once
// AccountWin: the login panel of the account state, built from "Account\LoginInputPanel.nif"
// (menu resource folder) on interface texture 3: the frame "InputPanel", the buttons "Login"
// (command 0) and "Quit" (command 1), and two edit boxes over the rectangles of "ID" (at most 18
// characters) and "Password" (password style, at most 16). It hands the typed texts to its owner,
// the account state (AccountFrameWork::Login), and checks them first: an empty ID or password
// shows its message box and puts the focus back into the box to fill.
//
// The panel never keeps the password: the box's text is read once per submission and wiped
// right after. Made by CreateAccountWin (null when the build fails); owned by the window
// manager; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class AccountFrameWork;
class EditBoxWin;

class AccountWin final : public PgWinFrame
{
public:
    enum Focus : int32_t
    {
        FOCUS_NONE = 0,
        FOCUS_ID = 1,
        FOCUS_PASSWORD = 2,
    };
    enum Check : int32_t
    {
        CHECK_VALID = 0,
        CHECK_ID_EMPTY = 1,
        CHECK_PASSWORD_EMPTY = 2,
    };
    enum Command : uintptr_t
    {
        COMMAND_LOGIN = 0,
        COMMAND_QUIT = 1,
        COMMAND_CHECK_CLOSED = 2,
    };
    static constexpr int32_t kIdMaxLength = 18;
    static constexpr int32_t kPasswordMaxLength = 16;
    // Message texts of the two refusals.
    static constexpr uint32_t kTextIdEmpty = 0x9EF1E105u;
    static constexpr uint32_t kTextPasswordEmpty = 0xF1323F58u;

    ~AccountWin() override;

    // Builds the panel (false when texture 3, the scene file or one of its nodes is missing) and
    // places its centre at 83.6 % x 78.1 % of the screen, clamped inside; not movable.
    bool Build(AccountFrameWork* pkOwner);

    // Edit key notice from a box: in the ID box any key moves to the password box; in the
    // password box Enter (1) submits when both are filled (else back to the ID box), any other
    // key goes back to the ID box.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Button notices: Login checks and submits; Quit asks the owner to quit; 2 (the check box
    // was closed) puts the focus where the check failed and clears the check.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Both boxes alphanumeric; a focused password box records focus 2; in launcher mode the
    // panel submits once by itself and hides.
    void Update(float fTime) override;
    // Open sound, then the focus into the ID box.
    void PlayOpenSound() override;
    // Close sound, focus none, both boxes give the focus up.
    void PlayCloseSound() override;

    // Focus into the ID box, buttons enabled, password box emptied.
    void Reset();
    // Focus none, both boxes give up the focus, buttons disabled.
    void Lock();
    // Which box is empty first (ID, then password); 0 when both are filled.
    int32_t CheckInput() const;

    int32_t GetFocus() const { return m_iFocus; }
    int32_t GetCheckResult() const { return m_iCheck; }
    EditBoxWin* GetIdBox() const { return m_pkIdBox; }
    EditBoxWin* GetPasswordBox() const { return m_pkPasswordBox; }

private:
    void SetFocusBox(int32_t iFocus);
    // Checks; when valid hands both texts to the owner and wipes the password box; else shows
    // the check's message box.
    void Submit();
    void ShowCheckMessage();

    EditBoxWin* m_pkIdBox = nullptr;
    EditBoxWin* m_pkPasswordBox = nullptr;
    int32_t m_iFocus = FOCUS_NONE;
    bool m_bLauncherSubmitted = false;
    int32_t m_iCheck = CHECK_VALID;
    AccountFrameWork* m_pkOwner = nullptr;
};

// Builds and registers the panel (hidden); null when the build fails.
AccountWin* CreateAccountWin(AccountFrameWork* pkOwner);
