#pragma once
// DeveloperLoginWin: the publisher edition's "Login Setup" form, drawn by the interface over the
// game window and opened modally (only its controls take the mouse while it is open): the server
// list (three rows, the first selected), an ID box (at most 255 bytes) and a password box
// (password style, at most 255 bytes), and the buttons OK and Cancel. The layout is the form's
// own, in dialog units converted to pixels (1/4 of a 6-pixel and 1/8 of a 13-pixel base unit),
// below a caption strip.
//
// On opening it selects the remembered server and puts the remembered ID into its box (never a
// password: none is remembered). OK (the button, or Enter in a box or with no box focused) hands
// the selection and both texts to SubmitDeveloperLogin; Cancel (the button, or Escape) sends
// nothing. Either way the password box is wiped at once, the form closes and is destroyed (one
// frame later, through the event queue), and it takes no input in between. Tab moves between the
// two boxes. Made by OpenDeveloperLoginWin; owned by the window manager; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class AccountFrameWork;
class EditBoxWin;
class PgWinImage;
class PgWinText;

class DeveloperLoginWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        COMMAND_OK = 1,
        COMMAND_CANCEL = 2,
        // A click on server row i posts COMMAND_SERVER_ROW + i.
        COMMAND_SERVER_ROW = 0x100,
    };
    static constexpr int32_t kFieldMaxLength = 255;
    static constexpr int32_t kCaptionHeight = 20;
    static constexpr int32_t kRowHeight = 16;
    // Device key codes the form reads while no box holds the focus.
    static constexpr uint32_t kKeyEscape = 1;
    static constexpr uint32_t kKeyReturn = 28;
    // The keyboard's compact code of the keypad's Enter (not its scan code 0x9C).
    static constexpr uint32_t kKeyNumpadEnter = 106;

    ~DeveloperLoginWin() override;

    // Builds the form for the state that opened it, with the remembered-entries file (read for
    // the initial selection and ID, written by OK; null: none). False when the interface font
    // or a control cannot be made.
    bool Build(AccountFrameWork* pkTarget, const char* pcInfoPath);

    // Edit keys from a box: Enter (1) is OK, Tab (2) moves to the other box, Escape (4) cancels.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Buttons: OK, Cancel, and the server rows (selection).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Enter and Escape released while no box holds the focus answer as OK and Cancel.
    void Update(float fTime) override;
    void PlayCloseSound() override;

    // Selects a row (indexes outside the list select nothing).
    void SelectServer(int32_t iServer);
    int32_t GetSelectedServer() const { return m_iSelected; }
    bool IsFinished() const { return m_bFinished; }
    EditBoxWin* GetIdBox() const { return m_pkIdBox; }
    EditBoxWin* GetPasswordBox() const { return m_pkPasswordBox; }

private:
    void Ok();
    // Wipes the password, gives the focus up, closes the form and queues its destruction.
    void Finish();

    AccountFrameWork* m_pkTarget = nullptr;
    std::string m_kInfoPath;
    EditBoxWin* m_pkIdBox = nullptr;
    EditBoxWin* m_pkPasswordBox = nullptr;
    PgWinImage* m_pkHighlight = nullptr;
    PgWinText* m_apkRowTexts[3] = {};
    int32_t m_iSelected = -1;
    bool m_bFinished = false;
};

// The form's control rectangles in pixels inside the form (the caption strip included).
struct DeveloperLoginLayout
{
    struct Box
    {
        int32_t iX, iY, iW, iH;
    };
    Box kForm, kList, kIdBox, kPasswordBox, kOk, kCancel, kServerLabel, kIdLabel, kPasswordLabel;
};
const DeveloperLoginLayout& GetDeveloperLoginLayout();

// Opens the form modally over the screen's centre for the state (the one already open is
// answered instead of a second); null when it cannot be built.
DeveloperLoginWin* OpenDeveloperLoginWin(AccountFrameWork* pkTarget, const char* pcInfoPath);
// The open form, null when none.
DeveloperLoginWin* GetOpenDeveloperLoginWin();
// Destroys the open form without effect (the state that owns it is leaving).
void DestroyDeveloperLoginWin();
