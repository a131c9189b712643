/*
 * Builds a hidden popup menu, opens it at the pointer and destroys it, and puts a text or a
 * tooltip on a button. The menu's reference is held by the caller between these steps, while its
 * destruction goes through the window manager. A failed creation yields null or a shorter menu, so
 * callers check what they get back.
 */
#include "client/windows/friends/CommunityMenu.h"

#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"

NiRefPtr<StackPanelWin> MakeCommunityMenu(PgEventSink* pkListener,
                                          std::initializer_list<std::pair<const char*, uint32_t>> kEntries)
{
    NiRefPtr<StackPanelWin> spMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, pkListener);
    if (!spMenu)
        return spMenu;
    for (const auto& kEntry : kEntries)
    {
        PopupMenuItem* pkItem = CreatePopupMenuItem(kEntry.first, kEntry.second, 0, nullptr, nullptr, 0, false);
        if (pkItem == nullptr)
            continue;
        pkItem->SetTag(kEntry.second);
        // An item the panel did not take would be left without a parent, so it is destroyed here
        // and the loop goes on with the next entry.
        if (!spMenu->AddItem(pkItem))
            UiWindowManager::Get().DestroyWindow(pkItem);
    }
    // Runs after the loop so that the layout covers all the items that were added.
    spMenu->Layout(0);
    spMenu->SetVisible(false);
    return spMenu;
}

void OpenCommunityMenu(StackPanelWin* pkMenu)
{
    if (pkMenu == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    pkMenu->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    kUi.OpenPopup(nullptr, pkMenu);
    pkMenu->SetEnabled(true);
}

void DestroyCommunityMenu(NiRefPtr<StackPanelWin>& rspMenu)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may have destroyed the panel earlier while this reference still held it;
    // the check prevents a second destruction. A repeated call finds null and does nothing.
    if (rspMenu && kUi.IsAlive(rspMenu.get()))
        kUi.DestroyWindow(rspMenu.get());
    rspMenu = nullptr;
}

PgWinText* TextOverButton(PgWin* pkButton, const char* pcText, int32_t iAlign, int32_t iDown)
{
    if (pkButton == nullptr)
        return nullptr;
    // The text keeps the button's full height when shifted: with iDown 3 on a button 20 high it
    // spans 3 to 23.
    PgWinText* pkText = CreateTextControl(0, iDown, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton,
                                          nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(iAlign);
        pkText->SetText(pcText);
        pkText->SetEnabled(false);
    }
    return pkText;
}

PgWinBut* TooltipButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcStem, const char* pcTooltip)
{
    PgWinBut* pkButton = kBuild.Button(uiCommand, pcStem);
    if (pkButton != nullptr)
    {
        pkButton->SetTooltipText(pcTooltip);
        pkButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    return pkButton;
}
