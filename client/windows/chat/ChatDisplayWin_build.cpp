// The build of the chat output window from "Game\Chatting.nif", and the menu helpers that both
// chat display windows use.
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <string>

// Provides the popup menu helpers of the chat windows and builds the single chat output window.
// The helpers create a hidden menu, add plain or checkable entries, switch check marks and fill
// the emote menu from the action table. BuildWindow makes the frame, then the panel and lists
// whose box size places the columns, then the commands, menus, scroll column and input line. A
// missing frame, panel, command panel or input frame ends it with false, while the other controls
// it checks may be absent. Menus are laid out after their entries are added.
StackPanelWin* CreateChatMenu(PgEventSink* pkListener)
{
    StackPanelWin* pkMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, pkListener);
    if (pkMenu != nullptr)
        pkMenu->SetVisible(false);
    return pkMenu;
}

// Returns true only when the menu has taken the entry. FillEmoteMenu relies on this to count
// entries and number them.
bool AddChatMenuEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId)
{
    if (pkMenu == nullptr)
        return false;
    PopupMenuItem* pkItem = CreatePopupMenuItem(pcLabel, uiId, 0, nullptr, nullptr, 0, false);
    if (pkItem == nullptr)
        return false;
    pkItem->SetTag(uiId);
    if (!pkMenu->AddItem(pkItem))
    {
        // The menu refused the item, so nothing else will look after it and it has to be destroyed
        // here.
        UiWindowManager::Get().DestroyWindow(pkItem);
        return false;
    }
    return true;
}

bool AddChatCheckEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId)
{
    if (pkMenu == nullptr)
        return false;
    PopupMenuCheckItem* pkItem = CreatePopupMenuLabel(pcLabel, uiId, 0, nullptr, nullptr, 0);
    // If no checkable item can be made, a plain entry with the same id takes its place, so the
    // choice stays in the menu without a check mark. A refusal by AddItem below has no such
    // fallback.
    if (pkItem == nullptr)
        return AddChatMenuEntry(pkMenu, pcLabel, uiId);
    pkItem->SetTag(uiId);
    if (!pkMenu->AddItem(pkItem))
    {
        UiWindowManager::Get().DestroyWindow(pkItem);
        return false;
    }
    return true;
}

void SetChatMenuCheck(StackPanelWin* pkMenu, uint32_t uiEntry, bool bChecked)
{
    if (pkMenu == nullptr)
        return;
    // The state lives on this stack frame and travels as an address inside an integer. Receivers
    // may use it during the broadcast but must not keep the pointer.
    PopupCheckState kState{uiEntry, bChecked ? 1u : 0u};
    pkMenu->BroadcastDown(PopupMenuEntry::kCheckKind, reinterpret_cast<uintptr_t>(&kState), pkMenu);
}

// Adds the suitable rows of the action table as entries and returns how many were added. It
// returns 0 without touching anything when the menu or the table is missing.
uint32_t FillEmoteMenu(StackPanelWin* pkMenu)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    if (pkMenu == nullptr || pkTable == nullptr)
        return 0;
    uint32_t uiTaken = 0;
    // The limit counts entries added, not rows read, so rejected rows do not use it up.
    for (uint32_t i = 0; i < pkTable->GetRowCount() && uiTaken < ChatDisplayWin::kEmoteLimit; ++i)
    {
        // Rows too short for the fields are not emotes.
        ByteReader kRow = pkTable->GetRowReader(i);
        // Holds 32 bytes of name and a terminator. The name takes row bytes 33 to 64, directly
        // before the field read at 65.
        char acName[33] = {};
        kRow.Seek(33);
        kRow.FieldText(acName, sizeof(acName), 32);
        kRow.Seek(65);
        const uint16_t usLinkedView = kRow.U16();
        kRow.Seek(101);
        const uint32_t uiType = kRow.U32();
        // Ok is asked once, after the last read, and covers the reads before it. The last field
        // ends at byte 104, so a row needs at least 105 bytes; the values of a shorter row are not
        // used.
        if (!kRow.Ok() || usLinkedView != 0xFFFF || uiType != 1)
            continue;
        // Ids follow the number of entries taken and not the row number. If row 1 of rows 0 to 3
        // is rejected, the other three get 59, 60 and 61 without a gap.
        if (AddChatMenuEntry(pkMenu, acName, 59 + uiTaken))
            ++uiTaken;
    }
    pkMenu->Layout(0);
    pkMenu->SetVisible(false);
    return uiTaken;
}

// Returns false as soon as a required part is missing, leaving the members set so far as they are.
// The position on screen is set last.
bool ChatDisplayWin::BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    m_pkOwner = pkOwner;
    ChatSceneBuild kScene;
    if (!BuildFrame(kScene, "Frame", pkListener, "ChatDisplayWin"))
        return false;
    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    int32_t iBoxW = 0;
    int32_t iBoxH = 0;
    // The lists made here are needed by the capacity loop and by SelectList at the end, and the
    // box size by the columns.
    if (!BuildPanelAndLists(kScene, 100, false, iBoxX, iBoxY, iBoxW, iBoxH))
        return false;
    // A list without a capacity keeps no line: each of the four holds the last 100.
    for (ChatLineListWin* pkList : Lists())
        pkList->SetCapacity(kListCapacity);

    // The command column.
    const int32_t iCommandX = GetWidth() - iBoxW;
    m_pkCommandColumn = CreateContainerWin(iCommandX, 0, 1, 1, this);
    m_pkChannelButton = kScene.Button(3, "Panel01", nullptr, nullptr, m_pkCommandColumn, iCommandX, 0);
    if (m_pkChannelButton != nullptr)
    {
        m_pkChannelButton->SetTooltipText(GetTextByHash(0xA2F5CBF0));
        m_pkChannelButton->SetTooltipWindow(GetSharedUiTooltip());
        // The caption is a child of the channel button and starts with the same text as the first
        // channel entry, id 25.
        m_pkChannelCaption = CreateFillText(m_pkChannelButton, 0, 5, GetTextByHash(0xEF05252B));
        AttachChatMaterial(m_pkChannelCaption, m_spFrameMaterial.get());
    }
    if (!BuildCommandPanel(kScene, iCommandX))
        return false;
    AttachChatMaterial(m_pkCommandToggle, m_spControlMaterial.get());
    // The reply command's tooltip is the fixed text of this window.
    BuildCommandButtons(kScene, iCommandX, SharedCommandTexts("/r (\xB4\xEB\xC8\xAD\xB3\xBB\xBF\xEB)"));
    m_pkLock = kScene.Toggle(19, "UnlockNor", "lockNor", m_pkCommandColumn, iCommandX, 0);
    AttachChatMaterial(m_pkLock, m_spControlMaterial.get());

    // The filter column at the window's right edge, at the panel's height: where the panel's
    // layout keeps it, so that a layout pass leaves the button at its place in the scene.
    m_pkFilterColumn = CreateContainerWin(GetWidth(), iBoxH, 1, 1, this);
    // The column's own position is passed as the offset, so it must stay equal to the values given
    // to CreateContainerWin above.
    m_pkFilterButton =
        kScene.Button(8, "FillterNor", "FillterClick", "FillterOver", m_pkFilterColumn, GetWidth(), iBoxH);
    if (m_pkFilterButton != nullptr)
    {
        m_pkFilterButton->SetTooltipText(GetTextByHash(0xF6FF2527));
        m_pkFilterButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    m_pkEmoteButton = kScene.Button(0, "Emoticon", nullptr, nullptr, this, 0, 0);
    if (m_pkEmoteButton != nullptr)
    {
        AttachChatMaterial(m_pkEmoteButton, m_spControlMaterial.get());
        // The emote button starts hidden.
        m_pkEmoteButton->SetVisible(false);
    }

    // Menus: the line-kind filter, the emotes and the channels.
    m_pkFilterMenu = CreateChatMenu(this);
    // The entry calls accept a null menu, so the pointer needs a check only before Layout.
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xEF05252B), 17);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xF54E1743), 18);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xF605CB45), 19);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xEEFCDF27), 20);
    if (m_pkFilterMenu != nullptr)
    {
        m_pkFilterMenu->Layout(0);
        m_pkFilterMenu->SetVisible(false);
    }
    m_pkEmoteMenu = CreateChatMenu(this);
    FillEmoteMenu(m_pkEmoteMenu);
    m_pkTargetMenu = CreateChatMenu(this);
    // Both members refer to the same menu.
    m_spChannelMenu = m_pkTargetMenu;
    // The channel entries share their texts with filter entries 17, 19 and 20 but have ids of
    // their own, 25 to 27. The text of filter entry 18 has no channel entry.
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xEF05252B), 25);
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xF605CB45), 26);
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xEEFCDF27), 27);
    if (m_pkTargetMenu != nullptr)
    {
        m_pkTargetMenu->Layout(0);
        m_pkTargetMenu->SetVisible(false);
    }

    // The scroll column and the input row.
    const int32_t iScrollX = GetWidth() - iBoxW;
    // The scroll column starts at the panel's height, and both coordinates are handed on to the
    // parts built on it.
    const int32_t iScrollY = iBoxH;
    m_pkScrollColumn = CreateContainerWin(iScrollX, iScrollY, 1, 1, this);
    BuildScrollColumn(kScene, iScrollX, iScrollY);
    int32_t iInX = 0;
    int32_t iInY = 0;
    int32_t iInW = 0;
    int32_t iInH = 0;
    m_pkInputPanel = BuildInputFrame(kScene, "ChaMsgView", iScrollX, iScrollY, iInX, iInY, iInW, iInH);
    if (m_pkInputPanel == nullptr)
        return false;
    // The text starts 4 right of and 6 below the frame's corner. The clamps keep a tiny frame from
    // giving a negative size, which the unsigned cast would turn into a huge one.
    m_pkInput = CreateEditBox(iInX + 4, iInY + 6, static_cast<uint32_t>(std::max(iInW - 4, 0)),
                              static_cast<uint32_t>(std::max(iInH - 1, 0)), m_pkScrollColumn, 0x50000000u, 128, 1,
                              true, 0, false);
    if (m_pkInput != nullptr)
    {
        m_pkInput->SetImeNativeMode(1);
        // The input line starts disabled.
        m_pkInput->SetEnabled(false);
    }
    BuildImeMarks(kScene, iScrollX, iScrollY);

    // The input's width is the box width minus this value: a box of 400 and an input of 340 give
    // 60.
    m_iInputWidthDifference = iBoxW - iInW;
    m_uiChannel = 0;
    // Needs the lists from BuildPanelAndLists. Channel, list and caption are set together so that
    // they start out in agreement.
    SelectList(0);
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetText(GetTextByHash(0xEF05252B));
    const UiWindowManager& kUi = UiWindowManager::Get();
    // Puts the window at the left edge, four fifths down the screen. The cast drops the fraction,
    // so a height of 768 gives 614.
    SetPosition(0, static_cast<int32_t>(0.8f * static_cast<float>(kUi.GetScreenHeight())));
    return true;
}
