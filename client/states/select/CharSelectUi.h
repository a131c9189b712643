#pragma once
// What the character selection state tells its scene and windows.

enum class CharSelectUi : int
{
    kMenuButtonsEnabled,    // every menu button takes input
    kMenuButtonsDisabled,   // none does (a request is outstanding)
    kStartDeleteEnabled,    // the start and delete buttons take input again
    kStartDeleteDisabled,
    kNoCharacterText,       // the menu shows that the account has no character
    kNoSelectionText,       // the menu shows its first text again (no character selected)
    kCreateHighlighted,     // the create caption in its highlighted colour
    kAvatarTextShown,       // the avatar text of the slot (argument) is shown again
    kNameInputClosed,       // the name input window closes when visible
    kDeleteInputOpened,     // the name input window opens in delete mode, empty, focused
    kAvatarRemoved,         // the character of the slot (argument) leaves its anchor
};
