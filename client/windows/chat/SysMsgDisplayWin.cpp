/*
 * Builds the system-message log and applies the choices of its filter menu. The base class makes
 * the frame, the panel and the lists; the lock toggle, the button column and the menu are then
 * added around them. The window is placed last, because its place depends on the bounds of
 * everything it holds. A menu choice changes the mask of list 0 and hands the result to the owner
 * for storing.
 */
#include "client/windows/chat/SysMsgDisplayWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/GameWindow.h"

bool SysMsgDisplayWin::BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    m_pkOwner = pkOwner;
    ChatSceneBuild kScene;
    if (!BuildFrame(kScene, "Frame", pkListener, "SysMsgDisplayWin", "Game\\SystemMessage.nif"))
        return false;
    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    int32_t iBoxW = 0;
    int32_t iBoxH = 0;
    if (!BuildPanelAndLists(kScene, 100, false, iBoxX, iBoxY, iBoxW, iBoxH, kSysMsgFont))
        return false;
    for (ChatLineListWin* pkList : Lists())
        pkList->SetCapacity(kListCapacity);
    SelectList(0);

    // The lock toggle in a column at the panel's right end.
    const int32_t iLockX = GetWidth() - iBoxW;
    // The column's place is also passed to the build call, which subtracts it again, so the toggle
    // still appears where its scene node lies.
    m_pkCommandColumn = CreateContainerWin(iLockX, 0, 1, 1, this);
    m_pkLock = kScene.Toggle(19, "UnlockNor", "lockNor", m_pkCommandColumn, iLockX, 0);
    AttachChatMaterial(m_pkLock, m_spControlMaterial.get());
    // The scroll buttons and the filter button in a column at (window width, panel height), the
    // place the panel's resizing keeps the filter column at.
    const int32_t iColumnX = GetWidth();
    const int32_t iColumnY = iBoxH;
    m_pkFilterColumn = CreateContainerWin(iColumnX, iColumnY, 1, 1, this);
    // Lent for the call below, so that the scroll buttons share one container with the filter
    // button.
    m_pkScrollColumn = m_pkFilterColumn;
    BuildScrollColumn(kScene, iColumnX, iColumnY);
    // The column is the filter column alone: the resizing must not place it twice.
    m_pkScrollColumn = nullptr;
    m_pkFilterButton = kScene.Button(8, "FillterNor", "FillterClick", "FillterOver", m_pkFilterColumn, iColumnX, iColumnY);
    if (m_pkFilterButton != nullptr)
    {
        AttachChatMaterial(m_pkFilterButton, m_spControlMaterial.get());
        m_pkFilterButton->SetTooltipText(GetTextByHash(kFilterTooltipKey));
        m_pkFilterButton->SetTooltipWindow(GetSharedUiTooltip());
    }

    m_pkFilterMenu = CreateChatMenu(this);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(kNoticeEntryKey), kNoticeEntry);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(kOtherEntryKey), kOtherEntry);
    if (m_pkFilterMenu != nullptr)
    {
        // Laid out after both entries are added, so that the menu's size takes them in.
        m_pkFilterMenu->Layout(0);
        m_pkFilterMenu->SetVisible(false);
    }

    // The right edge of everything the window holds at the screen's right edge.
    const UiWindowManager& kUi = UiWindowManager::Get();
    UiExtent kBounds;
    GetBoundsWithChildren(kBounds);
    // The button column starts at the window's right edge, so the window's width alone would push
    // it off the screen. With bounds ending at 420, a screen 1280 wide gives x 860.
    SetPosition(static_cast<int32_t>(kUi.GetScreenWidth()) - kBounds.m_iRight,
                static_cast<int32_t>(0.8f * static_cast<float>(kUi.GetScreenHeight())));
    return true;
}

void SysMsgDisplayWin::OnMenuChoice(const PopupChoice& kChoice)
{
    // Stays 0 for a tag other than the two entries, so no filter bit is named, though the mask is
    // still stored below.
    uint32_t uiBits = 0;
    if (kChoice.m_uiTag == kNoticeEntry)
        uiBits = kNoticeBits;
    else if (kChoice.m_uiTag == kOtherEntry)
        uiBits = kOtherBits;
    if (kChoice.m_uiTicked != 0)
        AddFilterBits(uiBits);
    else
        RemoveFilterBits(uiBits);
    ChatLineListWin* pkList = GetList(0);
    // Read after the change, so the stored mask already has the new bits.
    if (pkList != nullptr && m_pkOwner != nullptr)
        m_pkOwner->StoreChatTabFilter(kFilterSlot, pkList->m_uiFilterMask);
}

SysMsgDisplayWin* CreateSysMsgDisplayWin(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    return CreateBuiltWindow<SysMsgDisplayWin>(
        [&](SysMsgDisplayWin& kWin) { return kWin.BuildWindow(pkListener, pkOwner); });
}
