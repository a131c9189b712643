/*
 * Carries the character selection state's requests to its two windows, the menu and the name input
 * box. The state object holds both window pointers: creation stores them there, the helpers fetch
 * them from there on every call, and destruction clears them. Requests arrive either through the
 * direct functions or as a CharSelectUi value that ApplyCharSelectUi maps onto them. A request
 * whose window is null is dropped, so callers need no check of their own.
 */
#include "client/states/select/CharSelectWindows.h"

#include "client/data/records/PlayerCharData.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/states/select/CharSelectScreen.h"
#include "client/states/select/CharSelectUi.h"
#include "client/ui/window/UiWindowManager.h"

// Fails only for a null state or when the menu cannot be made. The name input result is stored
// unchecked, since its users test for null, and that window is not opened here but on the first
// rename or delete request.
bool CreateCharSelectWindows(CharSelectFrameWork* pkState)
{
    if (pkState == nullptr)
        return false;
    CharSelectMenuWin* pkMenu = CreateCharSelectMenuWin(pkState);
    if (pkMenu == nullptr)
        return false;
    UiWindowManager::Get().OpenWindow(pkMenu);
    pkState->SetWindows(pkMenu, CreateCharNameInputWin(pkState));
    return true;
}

void DestroyCharSelectWindows(CharSelectFrameWork* pkState)
{
    if (pkState == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    // The state's pointers can outlast their windows, so the manager is asked whether each one is
    // still alive before it is destroyed.
    for (PgWin* pkWin : {static_cast<PgWin*>(pkState->GetNameInputWin()), static_cast<PgWin*>(pkState->GetMenuWin())})
        if (pkWin != nullptr && kUi.IsAlive(pkWin))
            kUi.DestroyWindow(pkWin);
    // From here on Menu and NameInput return null, which turns late requests into no-ops instead
    // of uses of destroyed windows.
    pkState->SetWindows(nullptr, nullptr);
    kUi.DiscardEvents();
}

namespace
{
CharSelectMenuWin* Menu(CharSelectFrameWork* pkState)
{
    return pkState != nullptr ? pkState->GetMenuWin() : nullptr;
}

CharNameInputWin* NameInput(CharSelectFrameWork* pkState)
{
    return pkState != nullptr ? pkState->GetNameInputWin() : nullptr;
}

// Opens the name input box in a mode with a text in its field.
void OpenNameInput(CharSelectFrameWork* pkState, int32_t iMode, const char* pcText)
{
    CharNameInputWin* pkInput = NameInput(pkState);
    if (pkInput == nullptr)
        return;
    UiWindowManager::Get().OpenWindow(pkInput);
    pkInput->SetMode(iMode, true);
    pkInput->SetName(pcText);
}
} // namespace

void OpenCharSelectRename(CharSelectFrameWork* pkState, const char* pcName, bool bForced)
{
    OpenNameInput(pkState, bForced ? CharNameInputWin::MODE_FORCED_RENAME : CharNameInputWin::MODE_RENAME, pcName);
}

void EnableCharSelectStartDelete(CharSelectFrameWork* pkState, bool bEnabled)
{
    if (CharSelectMenuWin* pkMenu = Menu(pkState))
        pkMenu->EnableStartAndDelete(bEnabled);
}

void ShowCharSelectAvatarInfo(CharSelectFrameWork* pkState, int32_t iSlot)
{
    CharSelectMenuWin* pkMenu = Menu(pkState);
    // The range test must come before the narrowing to uint8_t below: 256 would otherwise wrap to
    // slot 0 and show the wrong avatar. A slot without a record leaves the menu text as it is.
    if (pkMenu == nullptr || iSlot < 0 || iSlot >= CharSelectScreen::kSlotCount)
        return;
    if (const AvatarRecord* pkAvatar = PlayerCharData::Get().FindAvatarBySlot(static_cast<uint8_t>(iSlot)))
        pkMenu->ShowAvatarInfo(*pkAvatar);
}

void CloseCharSelectNameInput(CharSelectFrameWork* pkState)
{
    CharNameInputWin* pkInput = NameInput(pkState);
    if (pkInput != nullptr && UiWindowManager::Get().IsOpen(pkInput))
        UiWindowManager::Get().CloseWindow(pkInput);
}

void HighlightCharSelectCaption(CharSelectFrameWork* pkState, bool bStart)
{
    if (CharSelectMenuWin* pkMenu = Menu(pkState))
        pkMenu->HighlightCaption(bStart);
}

// iSlot matters only to kAvatarTextShown and kAvatarRemoved. There is no default case, so a newly
// added value does nothing until it gets a case here.
void ApplyCharSelectUi(CharSelectFrameWork* pkState, CharSelectUi eWhat, int iSlot)
{
    switch (eWhat)
    {
    case CharSelectUi::kMenuButtonsEnabled:
    case CharSelectUi::kMenuButtonsDisabled:
        // Both values share this branch, and the comparison yields the flag: kMenuButtonsDisabled
        // gives false.
        if (CharSelectMenuWin* pkMenu = Menu(pkState))
            pkMenu->SetEnabled(eWhat == CharSelectUi::kMenuButtonsEnabled);
        return;
    case CharSelectUi::kNoCharacterText:
        if (CharSelectMenuWin* pkMenu = Menu(pkState))
            pkMenu->ShowNoCharacters();
        return;
    case CharSelectUi::kNoSelectionText:
        if (CharSelectMenuWin* pkMenu = Menu(pkState))
            pkMenu->ShowNoSelection();
        return;
    case CharSelectUi::kDeleteInputOpened: OpenNameInput(pkState, CharNameInputWin::MODE_DELETE, ""); return;
    case CharSelectUi::kStartDeleteEnabled:
    case CharSelectUi::kStartDeleteDisabled:
        EnableCharSelectStartDelete(pkState, eWhat == CharSelectUi::kStartDeleteEnabled);
        return;
    case CharSelectUi::kAvatarTextShown: ShowCharSelectAvatarInfo(pkState, iSlot); return;
    case CharSelectUi::kNameInputClosed: CloseCharSelectNameInput(pkState); return;
    case CharSelectUi::kCreateHighlighted: HighlightCharSelectCaption(pkState, false); return;
    case CharSelectUi::kAvatarRemoved:
        // This request goes to the 3D scene instead of a window, and is dropped while no screen
        // stands.
        if (CharSelectScreen* pkScreen = GetCharSelectScreen())
            pkScreen->RemoveAvatar(iSlot);
        return;
    }
}
