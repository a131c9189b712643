#pragma once
// CharNameInputWin: the small box of the character selection screen with one name field, built
// from "Game\MessageWin.nif" on interface texture 4. It serves two flows:
// - delete (mode 1): the player types the name of the avatar to delete; a name that matches one
//   of the account's avatars (without regard to case) sends the deletion of that avatar's slot;
// - rename and forced rename (modes 2 and 3): the typed name passes the name checks (Hangul
//   syllables only among double-byte characters, no name symbol, not a forbidden name, ASCII
//   letters, digits and '_' only; at least 4 characters and not the current name) before the
//   rename request (5/15) or the forced rename request (45/9) is sent.
// A refused name shows a message box and sends nothing.
//
// Made by CreateCharNameInputWin and owned by the window manager; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class CharSelectFrameWork;
class EditBoxWin;
class PgWinBut;
class UiLabel;

class CharNameInputWin final : public PgWinFrame
{
public:
    enum Mode : int32_t
    {
        MODE_NONE = 0,
        MODE_DELETE = 1,
        MODE_RENAME = 2,
        MODE_FORCED_RENAME = 3,
    };
    enum Command : uintptr_t
    {
        CMD_RENAME = 0,
        CMD_CANCEL = 1,
        CMD_DELETE = 2,
    };
    static constexpr uint32_t kTextBadName = 0x329D7E83u;
    static constexpr uint32_t kTextTooShort = 0xFAC40730u;
    static constexpr uint32_t kText2SameName = 0xA44706DCu;
    static constexpr uint32_t kText2DeletePrompt = 0xE1B0CB2Du;
    static constexpr uint32_t kTextRenamePrompt = 0xE2E29DB9u;
    static constexpr uint32_t kTextRenameButton = 0x4F5F499Fu;
    static constexpr uint32_t kTextDeleteButton = 0xE0E7461Fu;
    static constexpr uint32_t kTextCancelButton = 0x88A297E1u;
    static constexpr int32_t kNameMaxChars = 16;
    static constexpr size_t kNameMinChars = 4;

    ~CharNameInputWin() override;
    bool Build(CharSelectFrameWork* pkOwner);

    // Both confirm buttons hidden and disabled; then mode 1 shows the delete prompt and the delete
    // button, modes 2 and 3 the rename prompt and the rename button (shown and enabled as bShow
    // says). Any other mode is stored as 0.
    void SetMode(int32_t iMode, bool bShow);
    int32_t GetMode() const { return m_iMode; }
    // The text into the name field, which takes the input focus.
    void SetName(const char* pcText) override;
    const char* GetName() const;

    // Opening empties the prompt line (no open sound); closing takes the focus from the field.
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void ConfirmDelete();
    void ConfirmRename();
    void Cancel();

    PgWinBut* GetDeleteButton() const { return m_pkDeleteButton; }
    PgWinBut* GetRenameButton() const { return m_pkRenameButton; }
    EditBoxWin* GetEditBox() const { return m_pkEdit; }
    UiLabel* GetLine(int32_t i) const { return i >= 0 && i < 2 ? m_apkLines[i] : nullptr; }

private:
    void HideConfirmButtons();
    void Close();

    CharSelectFrameWork* m_pkOwner = nullptr;
    EditBoxWin* m_pkEdit = nullptr;
    PgWinBut* m_pkDeleteButton = nullptr;
    PgWinBut* m_pkRenameButton = nullptr;
    UiLabel* m_apkLines[2] = {};
    int32_t m_iMode = MODE_NONE;
};

CharNameInputWin* CreateCharNameInputWin(CharSelectFrameWork* pkOwner);
