// The portal list tab: the house's portal entries (item ids with a time) listed by item name, the
// time as each row's tooltip; the owner confirms an entry (35/80) or cancels (35/83).
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// Keeps a map from item id to time and shows it as a list of item names. AddEntry, RemoveEntry and
// ClearEntries change the map and then call Rebuild, which fills the rows and passes on to
// RefreshTooltips. A row holds only a name, so both the tooltips and the confirm button find their
// entry by comparing names with the map again. Scrolling also goes through RefreshTooltips,
// because the tooltips belong to visible slots and not to rows.
constexpr uint32_t kPortalTitleKey = 3622977859u;
constexpr uint32_t kPortalOkKey = 1331644831u;
constexpr uint32_t kPortalCancelKey = 2293405856u;
constexpr uint32_t kPortalTimeKey = 2060112345u;
constexpr uint32_t kPortalNoTimeKey = 1062155834u;
constexpr uintptr_t kPortalCmdSlide = 6;
constexpr uintptr_t kPortalCmdRow = 7;
constexpr uintptr_t kPortalCmdOk = 9;
constexpr uintptr_t kPortalCmdCancel = 10;
constexpr uintptr_t kPortalCmdClose = 12;
constexpr uintptr_t kPortalMsgMinimise = 212;
// Marks "no entry selected" in GetSelectedItemId, so an item with the id 65535 could not be told
// apart from it.
constexpr uint16_t kPortalNone = 0xFFFF;
}  // namespace

bool mhPortalListWin::LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!house_panel::Begin(kBuild, *this, "Game\\MiniHomePortalList.nif", "mhPortalListWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03", "Panel04"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    if (house_panel::Title(kBuild, GetText2ByHash(kPortalTitleKey)) == nullptr)
        return false;
    m_kTabs.Build(kBuild, 0);
    m_pkList = BuildColumnList(kBuild, this, "ColumnBox", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                               {"Column01"});
    if (m_pkList != nullptr)
    {
        // OnEvent5 has no case for this command; the selection is read from the list when the
        // confirm button is pressed.
        m_pkList->m_uiRowCommandId = kPortalCmdRow;
        // The rows show their entry's date in the game's tooltip window.
        m_pkList->SetRowTooltipWin(GetSharedUiTooltip());
    }
    m_pkSlideBar = house_panel::SlideBar(kBuild, this, kPortalCmdSlide);
    m_pkOk = house_panel::Captioned(kBuild, kPortalCmdOk, "OKBtnNor", "OKBTNClick", "OKBtnOver",
                                    GetTextByHash(kPortalOkKey), &m_pkOkText);
    m_pkCancel = house_panel::Captioned(kBuild, kPortalCmdCancel, "CancelBtnNor", "CancelBTNClick", "CancelBtnOver",
                                        GetTextByHash(kPortalCancelKey), &m_pkCancelText);
    kBuild.Button(kPortalCmdClose, "Cls");
    SetMovable(false);
    return true;
}

bool mhPortalListWin::AddEntry(uint16_t usItemId, uint32_t uiTime)
{
    // An id that is already present keeps its first time: emplace does not overwrite, and the list
    // is left as it is. To change a time, remove the entry and add it again.
    if (!m_kEntries.emplace(usItemId, uiTime).second)
        return false;
    Rebuild();
    return true;
}

bool mhPortalListWin::RemoveEntry(uint16_t usItemId)
{
    if (m_kEntries.erase(usItemId) == 0)
        return false;
    Rebuild();
    return true;
}

void mhPortalListWin::ClearEntries()
{
    m_kEntries.clear();
    Rebuild();
}

void mhPortalListWin::Rebuild()
{
    // Without a list control the map has still been changed; only the display is skipped.
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    if (m_pkGame != nullptr)
        for (const auto& [usId, uiTime] : m_kEntries)
        {
            const std::string kName = m_pkGame->FindItemName(usId);
            // An entry whose item has no row stays in the map but is not listed.
            if (!kName.empty())
                m_pkList->AddRow(kName.c_str());
        }
    // Selects the first row if none is selected, so that the confirm button has an entry to work
    // on.
    if (m_pkList->GetRowCount() > 0 && m_pkList->GetSelectedRow() < 0)
        m_pkList->SelectRow(0);
    m_pkList->RefreshRows();
    // Comes last because it reads the names back from the rows just added.
    RefreshTooltips();
}

std::string mhPortalListWin::TimeTooltip(uint32_t uiTime)
{
    // A time of 0 means that the entry has none, and is not shown as a date in 1970.
    if (uiTime == 0)
        return GetText2ByHash(kPortalNoTimeKey);
    const std::time_t tTime = static_cast<std::time_t>(uiTime);
    std::tm kLocal{};
    if (localtime_r(&tTime, &kLocal) == nullptr)
        return GetText2ByHash(kPortalNoTimeKey);
    char acDate[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 on day 5 at 9:07 print as
    // 2025.01.05 09:07, in the local time zone.
    std::snprintf(acDate, sizeof(acDate), "%04d.%02d.%02d %02d:%02d", kLocal.tm_year + 1900, kLocal.tm_mon + 1,
                  kLocal.tm_mday, kLocal.tm_hour, kLocal.tm_min);
    return FormatGameText(GetTextByHash(kPortalTimeKey), {acDate});
}

void mhPortalListWin::RefreshTooltips()
{
    if (m_pkList == nullptr)
        return;
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
        // The top row must be set before the loop below, which adds each slot number to it.
        m_pkList->m_uiTopRow = static_cast<uint32_t>(m_pkSlideBar->m_iPosition < 0 ? 0 : m_pkSlideBar->m_iPosition);
        m_pkList->RefreshRows();
    }
    if (m_pkGame == nullptr)
        return;
    // Slot 0 is the topmost visible row: with m_uiTopRow at 3, slot 0 describes row 3 and slot 1
    // describes row 4. Each scroll step therefore needs all visible slots set again.
    for (uint32_t uiSlot = 0; uiSlot < m_pkList->GetVisibleRowCount(); ++uiSlot)
    {
        const char* pcText = m_pkList->GetCellText(m_pkList->m_uiTopRow + uiSlot, 0);
        if (pcText == nullptr || pcText[0] == '\0')
            continue;
        // The first entry in id order with the row's name; the search gives up (the tooltip stays)
        // at an entry whose item has no row.
        bool bFound = false;
        bool bGaveUp = false;
        uint32_t uiTime = 0;
        for (const auto& [usId, uiEntryTime] : m_kEntries)
        {
            const std::string kName = m_pkGame->FindItemName(usId);
            if (kName.empty())
            {
                bGaveUp = true;
                break;
            }
            if (kName == pcText)
            {
                bFound = true;
                uiTime = uiEntryTime;
                break;
            }
        }
        // The flag is needed because the break above leaves only the inner loop; this moves on to
        // the next slot.
        if (bGaveUp)
            continue;
        // A name that matches no entry is passed on as time 0 and so gets the text for a missing
        // time.
        m_pkList->SetRowTooltipText(uiSlot, TimeTooltip(bFound ? uiTime : 0).c_str());
    }
}

// Turns the selected row back into an item id through its name. The row number cannot serve as a
// position in the map, because entries without a name have no row.
uint16_t mhPortalListWin::GetSelectedItemId() const
{
    const int32_t iRow = m_pkList != nullptr ? m_pkList->GetSelectedRow() : -1;
    const char* pcText = iRow >= 0 ? m_pkList->GetCellText(static_cast<uint32_t>(iRow), 0) : nullptr;
    if (pcText == nullptr || m_pkGame == nullptr)
        return kPortalNone;
    // The map runs in id order, so if two items share a name the lower id is returned.
    for (const auto& [usId, uiTime] : m_kEntries)
        if (m_pkGame->FindItemName(usId) == pcText)
            return usId;
    return kPortalNone;
}

void mhPortalListWin::PlayOpenSound()
{
    // Only the owner gets the two buttons and their captions. The captions are separate controls
    // and have to be switched along with the buttons. The rows need no work here, since each
    // change to the map has already rebuilt them.
    const bool bOwner = m_pkGame != nullptr && m_pkGame->IsHouseOwner();
    house_panel::Show(m_pkOk, bOwner);
    house_panel::Show(m_pkCancel, bOwner);
    house_panel::Show(m_pkOkText, bOwner);
    house_panel::Show(m_pkCancelText, bOwner);
}

void mhPortalListWin::Update(float)
{
    // Tested last so that the key is asked for only while this tab is on screen.
    if (m_pkGame != nullptr && IsShownWithParents() && HousePanelTakeEscape())
        m_pkGame->PostHouseMessage(kPortalMsgMinimise, 0);
}

void mhPortalListWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkGame == nullptr)
        return;
    if (uiA <= 5)
    {
        m_pkGame->ShowHouseTab(static_cast<uint32_t>(uiA));
        return;
    }
    switch (uiA)
    {
    case kPortalCmdSlide: RefreshTooltips(); return;
    case kPortalCmdOk:
    {
        const uint16_t usId = GetSelectedItemId();
        // Nothing is sent without a selected entry, or while the game reports a refuse piece.
        if (usId == kPortalNone || m_pkGame->HasRefusePiece())
            return;
        // The id travels as two bytes, low byte first: 4660 is sent as 52, 18.
        WindowRequest kRequest{35, 80, {static_cast<uint8_t>(usId), static_cast<uint8_t>(usId >> 8)}};
        m_pkGame->SendRequest(kRequest);
        return;
    }
    // Cancelling needs no selection; the request carries a single 0 and no item id.
    case kPortalCmdCancel: m_pkGame->SendRequest(WindowRequest{35, 83, {0}}); return;
    case kPortalCmdClose: m_pkGame->PostHouseMessage(kPortalMsgMinimise, 0); return;
    default: return;
    }
}
