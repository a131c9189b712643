/*
 * Implements a scrolling list of rows and a slide bar, both put together from nodes of a scene.
 * SLWCreateInfo::Build must succeed first, as it turns the nodes into images and offsets for
 * SlideListWin::Build. The list makes a fixed set of row buttons and keeps its rows apart from
 * them; RefreshRows copies the rows from m_uiTopRow onward into the buttons. Clicks come back as
 * slot numbers, become row indices in SlideListWin::OnEvent5 and go on to the parent. The slide
 * bar keeps a clamped position and tells its parent after the user moves it.
 */
#include "client/ui/controls/SlideListWin.h"

#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- Creation record ------------------------------------------------------------------------------

std::shared_ptr<SLWCreateInfo::Item> SLWCreateInfo::AddItem()
{
    // The order of calls matters: Build treats the first item as the row and every later one as a
    // column.
    m_kItems.push_back(std::make_shared<Item>());
    return m_kItems.back();
}

bool SLWCreateInfo::Build(NiTexture* pkTexture)
{
    if (m_bBuilt)
        return false;
    // All items are checked before any image is made: the first has to be of kind 1, the rest of
    // kind 2, each with a scene and at least one node name.
    for (size_t i = 0; i < m_kItems.size(); ++i)
    {
        const Item* pkItem = m_kItems[i].get();
        if (pkItem == nullptr || !pkItem->m_spScene || pkItem->m_kNodeNames.empty())
            return false;
        if (pkItem->m_uiKind != (i == 0 ? 1u : 2u))
            return false;
    }
    if (m_kItems.empty())
        return false;
    Item& kRow = *m_kItems[0];
    UiNodeImage kImage;
    if (!BuildUiNodeImage(kRow.m_spScene.get(), kRow.m_kNodeNames[0].c_str(), pkTexture, kImage))
        return false;
    kRow.m_spImage = kImage.m_spImage;
    kRow.m_iX = kImage.m_iX;
    kRow.m_iY = kImage.m_iY;
    // A further state whose node the scene lacks is left out: the row keeps the states it has (a
    // look without its image shows image 0), and the list is still made.
    for (size_t n = 1; n < kRow.m_kNodeNames.size(); ++n)
        AddUiNodeState(kRow.m_spImage.get(), kRow.m_spScene.get(), kRow.m_kNodeNames[n].c_str());
    for (size_t i = 1; i < m_kItems.size(); ++i)
    {
        Item& kColumn = *m_kItems[i];
        if (!BuildUiNodeImage(kColumn.m_spScene.get(), kColumn.m_kNodeNames[0].c_str(), nullptr, kImage))
            return false;
        kColumn.m_spImage = kImage.m_spImage;
        // Offsets are kept relative to the row because the cells become children of the row
        // button: a column node at x 120 and a row node at 100 give 20.
        kColumn.m_iX = kImage.m_iX - kRow.m_iX;
        kColumn.m_iY = kImage.m_iY - kRow.m_iY;
    }
    // Set once every item has its image; SlideListWin::Build refuses a record without it, and a
    // second Build on the same record returns false.
    m_bBuilt = true;
    return true;
}

// ---- Row button -----------------------------------------------------------------------------------

ListRowBut::~ListRowBut() = default;

void ListRowBut::ProcessMouse(bool& rbHovered)
{
    // The base call may pick a look from the mouse, so the selected look is put back afterwards;
    // the reverse order could lose it.
    PgWinItemBut::ProcessMouse(rbHovered);
    if (m_bSelected)
        SetButtonState(kLookSelected);
}

void ListRowBut::OnClick()
{
    // What is sent is the slot on screen, not the row; the list's OnEvent5 adds the scroll offset.
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiCommandId, static_cast<uintptr_t>(m_iRowSlot));
}

void ListRowBut::OnRightClick()
{
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiSecondId, static_cast<uintptr_t>(m_iRowSlot));
}

void ListRowBut::SetButtonState(uint32_t uiLook)
{
    if (uiLook == m_uiLook)
        return;
    m_uiLook = uiLook;
    // Image order is normal, selected, hover, disabled, so a row's node names have to be listed
    // that way. With only two images, hover asks for 2 and falls back to 0.
    const uint32_t uiStates = GetView() != nullptr ? GetView()->GetImage()->GetStateCount() : 0;
    auto Show = [&](uint32_t uiImage) { SetState(uiImage < uiStates ? uiImage : 0); };
    switch (uiLook)
    {
    case LOOK_NORMAL: Show(0); break;
    case LOOK_PRESSED: break;
    case LOOK_HOVER: Show(2); break;
    case LOOK_DISABLED: Show(3); break;
    case kLookSelected: Show(1); break;
    default: break;
    }
    OnButtonState(uiLook);
}

ListRowBut* CreateListRowBut(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommandId,
                             uintptr_t uiSecondId)
{
    return CreateWindowOf<ListRowBut>(
        [&](ListRowBut& kBut) { return kBut.CreateFromImage(iX, iY, pkImage, pkParent, uiCommandId, uiSecondId); });
}

void InstallCompositeControlFactories()
{
    UiNifBuilderFactories& kFactories = GetUiNifBuilderFactories();
    // A factory installed earlier stays in place, so a repeated call changes nothing.
    if (!kFactories.kListRowButton)
        kFactories.kListRowButton = [](int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                       int32_t iID) -> PgWin* {
            return CreateListRowBut(iX, iY, pkImage, pkParent, static_cast<uintptr_t>(iID), 0);
        };
}

// ---- List -----------------------------------------------------------------------------------------

SlideListWin::~SlideListWin() = default;

bool SlideListWin::Build(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const SLWCreateInfo& kInfo,
                         int32_t iRowGap, bool bTaggedCells)
{
    if (!CreateFromImage(iX, iY, pkImage, pkParent, nullptr, 0) || !kInfo.m_bBuilt || kInfo.m_kItems.empty())
        return false;
    const SLWCreateInfo::Item& kRow = *kInfo.m_kItems[0];
    m_uiColumnCount = static_cast<uint32_t>(kInfo.m_kItems.size() - 1);
    const int32_t iRowHeight = kRow.m_spImage ? static_cast<int32_t>(kRow.m_spImage->GetStateHeight(0)) : -1;
    const int32_t iPitch = iRowHeight + iRowGap;
    if (iPitch <= 0)
        return false;
    const uint32_t uiHeight = static_cast<uint32_t>(std::max(GetHeight(), 0));
    m_uiVisibleRows = uiHeight / static_cast<uint32_t>(iPitch);
    if (m_uiVisibleRows == 0)
        return false;
    // Only whole rows are made: a height of 210 with a pitch of 20 gives 10 rows, and half of the
    // 10 left over, 5, goes above the first.
    const int32_t iFirstTop = (static_cast<int32_t>(uiHeight) - iPitch * static_cast<int32_t>(m_uiVisibleRows)) >> 1;
    PgWin* pkTooltip = GetSharedUiTooltip();

    for (uint32_t r = 0; r < m_uiVisibleRows; ++r)
    {
        // Command 0 is a left click and 1 a right click, the two values OnEvent5 tells apart.
        ListRowBut* pkBut = CreateListRowBut(kInfo.m_iOriginX, kInfo.m_iOriginY + iFirstTop + iPitch * static_cast<int32_t>(r),
                                             kRow.m_spImage.get(), this, 0, 1);
        if (pkBut == nullptr)
            return false;
        pkBut->SetRowSlot(static_cast<int32_t>(r));
        pkBut->SetSelected(false);
        for (size_t c = 1; c < kInfo.m_kItems.size(); ++c)
        {
            const SLWCreateInfo::Item& kColumn = *kInfo.m_kItems[c];
            const uint32_t uiW = kColumn.m_spImage ? kColumn.m_spImage->GetStateWidth(0) : 0;
            const uint32_t uiH = kColumn.m_spImage ? kColumn.m_spImage->GetStateHeight(0) : 0;
            UiLabel* pkCell = CreateUiTaggedLabel(kColumn.m_iX + kInfo.m_iOriginX, kColumn.m_iY + kInfo.m_iOriginY, uiW,
                                                  uiH, 0, pkBut, static_cast<int32_t>(kColumn.m_uiTextBudget),
                                                  kColumn.m_bFitText, pkTooltip, 30);
            if (pkCell == nullptr)
                return false;
            pkCell->SetAlign(5);
            pkCell->SetColorTags(bTaggedCells);
            pkCell->SetText("Column");
            // Cells are pushed in column order, so index k here matches m_kCells[k] of a row and
            // item k + 1 of the creation record.
            pkBut->GetCells().push_back(pkCell);
        }
        m_kButtons.push_back(pkBut);
    }
    // The list holds no row yet: its row buttons stay hidden until rows are refreshed into them,
    // so a list that no message fills never shows the cells' built-in text.
    RefreshRows();
    return true;
}

SlideListWin* CreateListBox(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                            const SLWCreateInfo& kInfo, int32_t iRowGap, bool bTaggedCells)
{
    return CreateWindowOf<SlideListWin>([&](SlideListWin& kList) {
        return kList.Build(iX, iY, pkImage, pkParent, kInfo, iRowGap, bTaggedCells);
    });
}

SlideListWin::ListItem* SlideListWin::FindRow(uint32_t uiRow) const
{
    return uiRow < m_kRows.size() ? m_kRows[uiRow].get() : nullptr;
}

void SlideListWin::UpdateScrollRange()
{
    const uint32_t uiRows = GetRowCount();
    // Counts the possible top rows: 12 rows with 10 visible give 3 (tops 0, 1 and 2), exactly 10
    // give 1, and fewer give 0.
    m_uiScrollRange = uiRows < m_uiVisibleRows ? 0 : uiRows - m_uiVisibleRows + 1;
}

// Returns the new row's index. The text goes into the first column, and nothing appears until
// RefreshRows runs.
uint32_t SlideListWin::AddRow(const char* pcText)
{
    auto spRow = std::make_shared<ListItem>();
    spRow->m_kCells.resize(m_uiColumnCount);
    if (pcText != nullptr && !spRow->m_kCells.empty())
        spRow->m_kCells[0].m_kText = pcText;
    m_kRows.push_back(std::move(spRow));
    UpdateScrollRange();
    return GetRowCount() - 1;
}

bool SlideListWin::RemoveRow(uint32_t uiRow)
{
    if (uiRow >= m_kRows.size())
        return false;
    // Rows after the removed one move down by one index, so indices held by a caller go stale. The
    // buttons keep the old content until RefreshRows.
    m_kRows.erase(m_kRows.begin() + uiRow);
    UpdateScrollRange();
    return true;
}

void SlideListWin::Clear()
{
    m_kRows.clear();
    RefreshRows();
    m_uiScrollRange = 0;
}

bool SlideListWin::SetRowData(uint32_t uiRow, uint32_t uiValue)
{
    ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr)
        return false;
    pkRow->m_uiUserValue = uiValue;
    return true;
}

bool SlideListWin::GetRowData(uint32_t uiRow, uint32_t& ruiValue) const
{
    const ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr)
        return false;
    ruiValue = pkRow->m_uiUserValue;
    return true;
}

int32_t SlideListWin::GetSelectedRow() const
{
    for (size_t i = 0; i < m_kRows.size(); ++i)
        if (m_kRows[i] && m_kRows[i]->m_bSelected)
            return static_cast<int32_t>(i);
    return -1;
}

bool SlideListWin::SelectRow(uint32_t uiRow)
{
    ListItem* pkRow = FindRow(uiRow);
    // The index is checked before the old selection is dropped, so a bad index changes nothing.
    if (pkRow == nullptr)
        return false;
    for (const auto& spRow : m_kRows)
        if (spRow)
            spRow->m_bSelected = false;
    pkRow->m_bSelected = true;
    return true;
}

const char* SlideListWin::GetCellText(uint32_t uiRow, uint32_t uiColumn) const
{
    const ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr || uiColumn >= pkRow->m_kCells.size())
        return nullptr;
    // The pointer belongs to the cell's string and holds only until that text changes or the row
    // goes.
    return pkRow->m_kCells[uiColumn].m_kText.c_str();
}

// Only a missing row gives false; a null text or a column out of range is ignored and still
// returns true.
bool SlideListWin::SetCellText(uint32_t uiRow, uint32_t uiColumn, const char* pcText)
{
    ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr)
        return false;
    if (pcText != nullptr && uiColumn < pkRow->m_kCells.size())
        pkRow->m_kCells[uiColumn].m_kText = pcText;
    return true;
}

bool SlideListWin::SetRowCellsTag(uint32_t uiRow, uint32_t uiTag)
{
    ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr)
        return false;
    for (Cell& kCell : pkRow->m_kCells)
        kCell.m_uiTag = uiTag;
    return true;
}

bool SlideListWin::SetRowColor(uint32_t uiRow, uint32_t uiR, uint32_t uiG, uint32_t uiB)
{
    ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr)
        return false;
    for (Cell& kCell : pkRow->m_kCells)
    {
        // RefreshRows narrows these values to 8 bits, so they should stay within 0 to 255; 256
        // would show as 0.
        kCell.m_uiRed = uiR;
        kCell.m_uiGreen = uiG;
        kCell.m_uiBlue = uiB;
    }
    return true;
}

bool SlideListWin::SetCellColor(uint32_t uiRow, uint32_t uiColumn, uint32_t uiR, uint32_t uiG, uint32_t uiB)
{
    ListItem* pkRow = FindRow(uiRow);
    if (pkRow == nullptr || uiColumn >= pkRow->m_kCells.size())
        return false;
    Cell& kCell = pkRow->m_kCells[uiColumn];
    kCell.m_uiRed = uiR;
    kCell.m_uiGreen = uiG;
    kCell.m_uiBlue = uiB;
    return true;
}

// Alignment is stored per cell, so only rows already in the list are changed; rows added later are
// not.
void SlideListWin::SetAllAlign(uint32_t uiAlign)
{
    for (const auto& spRow : m_kRows)
        if (spRow)
            for (Cell& kCell : spRow->m_kCells)
                kCell.m_uiAlign = uiAlign;
}

void SlideListWin::SetColumnAlign(uint32_t uiColumn, uint32_t uiAlign)
{
    for (const auto& spRow : m_kRows)
        if (spRow && uiColumn < spRow->m_kCells.size())
            spRow->m_kCells[uiColumn].m_uiAlign = uiAlign;
}

// Reads a leading decimal number and ignores what follows: "12abc" gives 12, "-.5" gives -0.5,
// "0x10" and "abc" give 0. It cannot return a not-a-number value, which would break the ordering
// Sort needs.
double ParseListNumber(const char* pcText)
{
    if (pcText == nullptr)
        return 0.0;
    const char* pc = pcText;
    while (*pc == ' ' || *pc == '\t' || *pc == '\n' || *pc == '\r' || *pc == '\v' || *pc == '\f')
        ++pc;
    // Copy only what the decimal form allows (no hexadecimal, infinity or not-a-number forms).
    std::string kNumber;
    if (*pc == '+' || *pc == '-')
        kNumber += *pc++;
    bool bDigits = false;
    while (std::isdigit(static_cast<unsigned char>(*pc)))
    {
        kNumber += *pc++;
        bDigits = true;
    }
    if (*pc == '.')
    {
        kNumber += *pc++;
        while (std::isdigit(static_cast<unsigned char>(*pc)))
        {
            kNumber += *pc++;
            bDigits = true;
        }
    }
    if (!bDigits)
        return 0.0;
    if (*pc == 'e' || *pc == 'E')
    {
        // The exponent is gathered apart and added only when a digit follows, so "3e+" is read as
        // 3.
        const char* pcExp = pc + 1;
        std::string kExp = "e";
        if (*pcExp == '+' || *pcExp == '-')
            kExp += *pcExp++;
        if (std::isdigit(static_cast<unsigned char>(*pcExp)))
        {
            while (std::isdigit(static_cast<unsigned char>(*pcExp)))
                kExp += *pcExp++;
            kNumber += kExp;
        }
    }
    return std::strtod(kNumber.c_str(), nullptr);
}

void SlideListWin::Sort(uint32_t uiColumn, bool bDescending, bool bNumeric)
{
    // Rows without the column come first in ascending order. As text "10" sorts before "9"; as
    // numbers 9 comes first.
    auto Less = [&](const std::shared_ptr<ListItem>& a, const std::shared_ptr<ListItem>& b) {
        const bool bHasA = a && uiColumn < a->m_kCells.size();
        const bool bHasB = b && uiColumn < b->m_kCells.size();
        if (!bHasA || !bHasB)
            return !bHasA && bHasB;
        const std::string& kA = a->m_kCells[uiColumn].m_kText;
        const std::string& kB = b->m_kCells[uiColumn].m_kText;
        if (bNumeric)
            return ParseListNumber(kA.c_str()) < ParseListNumber(kB.c_str());
        // Strings compare byte by byte as unsigned characters; a prefix comes first.
        return kA < kB;
    };
    // The stable sort keeps equal rows in their order, but the reversal turns that around: rows A
    // 5, B 5, C 7 become C, B, A when descending. Selection moves with its row, as the flag is
    // stored there. The new order shows only after RefreshRows.
    std::stable_sort(m_kRows.begin(), m_kRows.end(), Less);
    if (bDescending)
        std::reverse(m_kRows.begin(), m_kRows.end());
}

UiLabel* SlideListWin::GetCell(uint32_t uiSlot, uint32_t uiColumn) const
{
    ListRowBut* pkBut = GetRowButton(uiSlot);
    if (pkBut == nullptr || uiColumn >= pkBut->GetCells().size())
        return nullptr;
    return pkBut->GetCells()[uiColumn];
}

int32_t SlideListWin::GetCellX(uint32_t uiSlot, uint32_t uiColumn) const
{
    const UiLabel* pkCell = GetCell(uiSlot, uiColumn);
    // The sum is relative to the list's parent, not the screen. 0 is also the answer for a missing
    // cell.
    return pkCell == nullptr ? 0 : GetX() + GetRowButton(uiSlot)->GetX() + pkCell->GetX();
}

int32_t SlideListWin::GetCellY(uint32_t uiSlot, uint32_t uiColumn) const
{
    const UiLabel* pkCell = GetCell(uiSlot, uiColumn);
    return pkCell == nullptr ? 0 : GetY() + GetRowButton(uiSlot)->GetY() + pkCell->GetY();
}

void SlideListWin::RefreshRows()
{
    // All buttons are hidden first, so those beyond the last row stay hidden.
    for (ListRowBut* pkBut : m_kButtons)
    {
        pkBut->SetVisible(false);
        pkBut->SetEnabled(false);
    }
    size_t uiBut = 0;
    for (size_t uiRow = m_uiTopRow; uiRow < m_kRows.size() && uiBut < m_kButtons.size(); ++uiRow)
    {
        const ListItem* pkRow = m_kRows[uiRow].get();
        if (pkRow == nullptr)
            continue;
        ListRowBut* pkBut = m_kButtons[uiBut++];
        pkBut->SetVisible(true);
        pkBut->SetEnabled(true);
        pkBut->SetSelected(m_bShowSelection && pkRow->m_bSelected);
        std::vector<UiLabel*>& kCells = pkBut->GetCells();
        for (size_t k = 0; k < pkRow->m_kCells.size() && k < kCells.size(); ++k)
        {
            const Cell& kCell = pkRow->m_kCells[k];
            kCells[k]->SetColor(static_cast<uint8_t>(kCell.m_uiRed), static_cast<uint8_t>(kCell.m_uiGreen),
                                static_cast<uint8_t>(kCell.m_uiBlue), 255);
            kCells[k]->SetAlign(kCell.m_uiAlign);
            kCells[k]->SetText(kCell.m_kText.c_str());
        }
    }
}

void SlideListWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (uiA != 0 && uiA != 1)
        return;
    if (uiB >= m_kButtons.size())
        return;
    for (const auto& spRow : m_kRows)
        if (spRow)
            spRow->m_bSelected = false;
    // Slot to row: with a top row of 5, slot 2 is row 7. This agrees with RefreshRows as long as
    // m_kRows holds no empty pointers, and AddRow adds none.
    const uintptr_t uiRow = m_uiTopRow + uiB;
    if (uiRow >= m_kRows.size() || !m_kRows[uiRow])
        return;
    m_kRows[uiRow]->m_bSelected = true;
    // The parent gets the row index, under the list's own left or right command id. It is told
    // before the refresh, so changes it makes to the rows at once are drawn as well.
    if (PgWin* pkParent = GetParentWin())
        SendUiEventNow(pkParent, UI_EVENT_NOTIFY, uiA == 0 ? m_uiRowCommandId : m_uiSecondRowCommandId, uiRow);
    RefreshRows();
}

void SlideListWin::SetRowTooltipWin(PgWin* pkTooltip)
{
    for (ListRowBut* pkBut : m_kButtons)
        pkBut->SetTooltipWindow(pkTooltip);
}

void SlideListWin::SetRowTooltipText(uint32_t uiSlot, const char* pcText)
{
    ListRowBut* pkBut = GetRowButton(uiSlot);
    // Needs a tooltip window first, so SetRowTooltipWin comes before this call. The slot counts
    // buttons on screen, not rows.
    if (pkBut != nullptr && pkBut->GetTooltipWindow() != nullptr)
        pkBut->SetTooltipText(pcText);
}

// ---- Slide bar ------------------------------------------------------------------------------------

bool SlideBarWin::Build(NiNode* pkScene, const char* pcTrack, const char* pcUp, const char* pcDown,
                        WinStateImage* pkThumb, int32_t iNoticeValue, PgWin* pkParent)
{
    if (!PgWin::Create(0, 0, 0, 0, pkParent, "", 0))
        return false;
    m_iNoticeValue = iNoticeValue;
    UiNodeImage kTrack;
    if (!BuildUiNodeImage(pkScene, pcTrack, nullptr, kTrack))
        return false;
    m_pkTrack = CreateImageControl(kTrack.m_iX, kTrack.m_iY, kTrack.m_spImage.get(), this, nullptr, 0);
    if (m_pkTrack == nullptr)
        return false;
    NiTexture* pkTexture = kTrack.m_spImage->GetTexture();
    auto MakeStep = [&](const char* pcBase, uintptr_t uiCommand) {
        // The step buttons are optional: without a base name or its "Nor" node, the button is left
        // out and the bar is still made.
        if (pcBase == nullptr)
            return;
        const std::string kBase(pcBase);
        UiNodeImage kStep;
        if (!BuildUiNodeImage(pkScene, (kBase + "Nor").c_str(), pkTexture, kStep))
            return;
        AddUiNodeState(kStep.m_spImage.get(), pkScene, (kBase + "Click").c_str());
        AddUiNodeState(kStep.m_spImage.get(), pkScene, (kBase + "Over").c_str());
        CreateButtonControl(kStep.m_iX, kStep.m_iY, kStep.m_spImage.get(), this, uiCommand, nullptr, 0);
    };
    // The numbers are the commands OnEvent5 reads: 0 steps back, 1 steps forward.
    MakeStep(pcUp, 0);
    MakeStep(pcDown, 1);
    m_pkThumb = CreateImageControl(0, 0, pkThumb, this, nullptr, 0);
    if (m_pkThumb == nullptr)
        return false;
    m_pkThumb->SetEnabled(false);
    SetPos(0);
    return true;
}

SlideBarWin* CreateSlideBar(NiNode* pkScene, const char* pcTrack, const char* pcUp, const char* pcDown,
                            WinStateImage* pkThumb, int32_t iNoticeValue, PgWin* pkParent)
{
    return CreateWindowOf<SlideBarWin>([&](SlideBarWin& kBar) {
        return kBar.Build(pkScene, pcTrack, pcUp, pcDown, pkThumb, iNoticeValue, pkParent);
    });
}

void SlideBarWin::SetPos(int32_t iPosition)
{
    // 64 bits hold a count of 0 as -1 without wrapping. The lower bound is applied last, so an
    // empty range gives position 0.
    const int64_t iLast = static_cast<int64_t>(m_uiCount) - 1;
    m_iPosition = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(iPosition, iLast), 0));
    if (m_pkTrack == nullptr || m_pkThumb == nullptr)
        return;
    const float fL = static_cast<float>(m_pkTrack->GetX());
    const float fT = static_cast<float>(m_pkTrack->GetY());
    const float fW = static_cast<float>(m_pkTrack->GetWidth());
    const float fH = static_cast<float>(m_pkTrack->GetHeight());
    // The thumb travels the track length less its own: track 200, thumb 20, count 10 and position
    // 3 give 180 / 9 * 3 = 60 from the track's start. The divisor stays at 1 or more, as a count
    // of 1 would give 0.
    const float fD = iLast > 1 ? static_cast<float>(iLast) : 1.0f;
    const float fPos = static_cast<float>(m_iPosition);
    if (m_uiOrientation == 0)
        m_pkThumb->SetPosition(static_cast<int32_t>((fW - static_cast<float>(m_pkThumb->GetWidth())) / fD * fPos + fL),
                               static_cast<int32_t>(fT));
    else if (m_uiOrientation == 1)
        m_pkThumb->SetPosition(static_cast<int32_t>(fL),
                               static_cast<int32_t>((fH - static_cast<float>(m_pkThumb->GetHeight())) / fD * fPos + fT));
    else
        m_pkThumb->SetPosition(0, 0);
}

void SlideBarWin::SetRange(uint32_t uiCount)
{
    m_uiCount = uiCount;
    // Sets the position again to clamp it: 9 of 10 becomes 3 when the count drops to 4. The parent
    // is not told.
    SetPos(m_iPosition);
}

void SlideBarWin::Notify()
{
    // Sends the fixed m_iNoticeValue, not the position, so the parent has to read the position
    // itself. The cast through intptr_t keeps a negative value's sign.
    if (PgWin* pkParent = GetParentWin())
        SendUiEventNow(pkParent, UI_EVENT_NOTIFY, m_uiCommandId, static_cast<uintptr_t>(static_cast<intptr_t>(m_iNoticeValue)));
}

void SlideBarWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
        SetPos(m_iPosition - 1);
    else if (uiA == 1)
        SetPos(m_iPosition + 1);
    else
        return;
    // A step at either end is clamped by SetPos, yet the parent is still told.
    Notify();
}

void SlideBarWin::OnChildMouse(uintptr_t uiCode, PgWin* pkSender)
{
    // Events from the thumb and the step buttons are ignored; the position follows a left button
    // held on the track.
    if (uiCode != UI_MOUSE_LEFT_HELD || pkSender == nullptr || pkSender != m_pkTrack)
        return;
    if (!IsShownWithParents() || !IsEnabled())
        return;
    const UiWindowManager& kM = UiWindowManager::Get();
    if (!m_pkTrack->IsPointInside(kM.GetPointerX(), kM.GetPointerY()))
        return;
    int32_t iSX = 0;
    int32_t iSY = 0;
    GetScreenPosition(iSX, iSY);
    const float fMX = static_cast<float>(kM.GetPointerX() - iSX);
    const float fMY = static_cast<float>(kM.GetPointerY() - iSY);
    const float fW = static_cast<float>(m_pkTrack->GetWidth());
    const float fH = static_cast<float>(m_pkTrack->GetHeight());
    float fFraction = 0.0f;
    if (m_uiOrientation == 0 && fW > 0.0f)
        fFraction = (fMX - static_cast<float>(m_pkTrack->GetX())) / fW;
    else if (m_uiOrientation == 1 && fH > 0.0f)
        fFraction = (fMY - static_cast<float>(m_pkTrack->GetY())) / fH;
    // The full count gives each position an equal share: 75 into a track of 200 with count 10 is
    // 3.75, cut to 3. The far edge gives 10, which SetPos lowers to 9.
    SetPos(static_cast<int32_t>(fFraction * static_cast<float>(m_uiCount)));
    Notify();
}
