#pragma once
// CharSelectMenuWin: the bar at the bottom of the character selection screen, built from
// "CharSelect\SelectPanel.nif" (the nodes' own textures): the create, delete, start and back
// buttons with their captions, and the text panel that describes the selected avatar. Its buttons
// call the selection state's operations; Escape goes back. The back button always stays usable,
// whatever the bar's enabled state.
//
// Made by CreateCharSelectMenuWin and owned by the window manager; the selection state keeps it
// while it is entered. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class CharSelectFrameWork;
class PgWinBut;
class UiLabel;

class CharSelectMenuWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_CREATE = 0,
        CMD_DELETE = 1,
        CMD_START = 2,
        CMD_BACK = 3,
    };
    static constexpr uint32_t kTextCreate = 0xDFE33F2Cu;
    static constexpr uint32_t kTextDelete = 0xE0E7461Fu;
    static constexpr uint32_t kTextStart = 0x88ADEBE6u;
    static constexpr uint32_t kTextBack = 0xE803E037u;
    static constexpr uint32_t kTextInitial = 0x5EFDC1BFu;
    static constexpr uint32_t kTextNoCharacters = 0xE9EECF07u;
    static constexpr uint32_t kTextAvatarInfo = 0x4A8F8F6Eu;
    static constexpr uint32_t kTextAvatarInPrison = 0x3051484Au;
    static constexpr uint8_t kHighlight[4] = {55, 255, 0, 255};
    static constexpr uint8_t kNormalText[4] = {255, 255, 255, 255};
    // The avatar text is cut to this many characters.
    static constexpr size_t kAvatarTextMax = 1020;

    ~CharSelectMenuWin() override;
    bool Build(CharSelectFrameWork* pkOwner);

    // The bar's x on a screen of the width: -64 at 1024, -274 at 800, 0 otherwise.
    static int32_t PlaceX(uint32_t uiScreenWidth);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Escape pressed this frame goes back.
    void Update(float fTime) override;
    // Enables or disables the bar with every child, then the back button again.
    void SetEnabled(bool bEnabled) override;
    void EnableStartAndDelete(bool bEnabled);
    // True: the start caption in the highlight colour and the create caption in the normal one;
    // false the other way round.
    void HighlightCaption(bool bStart);
    // The avatar text of a 121-byte avatar record (map, name, level, class); nothing shown when the
    // map has no row of the map table.
    void ShowAvatarInfo(const std::array<uint8_t, 121>& kRecord);
    void ShowNoCharacters();
    // The avatar text's first text (key kTextInitial): no character is selected.
    void ShowNoSelection();

    // The avatar text for a record, as ShowAvatarInfo makes it; false when the map has no row.
    static bool MakeAvatarText(const std::array<uint8_t, 121>& kRecord, char* pcOut, size_t uiSize);

    PgWinBut* GetButton(Command eCommand) const { return m_apkButtons[eCommand]; }
    UiLabel* GetAvatarText() const { return m_pkAvatarText; }
    UiLabel* GetCaption(Command eCommand) const { return m_apkCaptions[eCommand]; }

private:
    CharSelectFrameWork* m_pkOwner = nullptr;
    PgWinBut* m_apkButtons[4] = {};
    UiLabel* m_apkCaptions[4] = {};
    UiLabel* m_pkAvatarText = nullptr;
};

CharSelectMenuWin* CreateCharSelectMenuWin(CharSelectFrameWork* pkOwner);
