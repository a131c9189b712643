#pragma once
// SlideListWin: the multi-column list of the game's windows. A fixed number of visible row
// buttons laid out from a creation record over an unlimited array of rows (held by shared
// pointers) whose cells hold a text, a colour, an alignment and a tag. The owner changes, sorts
// and removes rows, writes the top row and calls RefreshRows to copy the rows into the buttons;
// a click on a row selects it and dispatches {row command id, row index} to the list's parent at
// once. SlideBarWin: the scroll bar (track, thumb, two step buttons) over a number of positions.
// Row and cell operations test every index and change nothing on a missing row. Main thread
// only.
#include "client/ui/window/PgWinBut.h"
#include "client/ui/scene/UiSceneSeam.h"

#include <memory>
#include <string>
#include <vector>

class NiNode;

// The record that names the scene nodes of the row (item kind 1, first) and of each column
// (kind 2). Built once; the list reads it only while it is being made.
class SLWCreateInfo
{
public:
    struct Item
    {
        uint32_t m_uiKind = 0;
        NiRefPtr<NiNode> m_spScene;
        NiRefPtr<WinStateImage> m_spImage;
        int32_t m_iX = 0;
        int32_t m_iY = 0;
        std::vector<std::string> m_kNodeNames;
        bool m_bFitText = false;
        uint32_t m_uiTextBudget = 0;
    };

    // A new, zeroed item appended to the record.
    std::shared_ptr<Item> AddItem();
    // False when built already or an item lacks a scene, names or the right kind (the first
    // kind 1, every other kind 2), or an item's first node is missing. Row item: image of the
    // first node plus a state per further name the scene holds, position = node position; column
    // item: image of its first node, position relative to the row item.
    bool Build(NiTexture* pkTexture);

    std::vector<std::shared_ptr<Item>> m_kItems;
    bool m_bBuilt = false;
    int32_t m_iOriginX = 0;
    int32_t m_iOriginY = 0;
};

// A visible row of a list: a button with one label per column.
class ListRowBut : public PgWinItemBut
{
    NI_DECLARE_TYPE_RECORD(ListRowBut, PgWinBut)

public:
    static constexpr uint32_t kLookSelected = 4;

    ~ListRowBut() override;
    // The item-button handling; a selected button then shows look 4.
    void ProcessMouse(bool& rbHovered) override;
    // Posts {command id, row slot} to the parent window.
    void OnClick() override;
    // Posts {second command id, row slot} to the parent window.
    void OnRightClick() override;
    // Same look again: nothing. Image per look: normal 0, pressed unchanged, hover 2,
    // disabled 3, selected 1; an image state the button lacks shows image 0.
    void SetButtonState(uint32_t uiLook) override;

    std::vector<UiLabel*>& GetCells() { return m_kCells; }
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool bSelected) { m_bSelected = bSelected; }
    int32_t GetRowSlot() const { return m_iRowSlot; }
    void SetRowSlot(int32_t iSlot) { m_iRowSlot = iSlot; }

private:
    std::vector<UiLabel*> m_kCells;
    bool m_bSelected = false;
    int32_t m_iRowSlot = -1;
};

ListRowBut* CreateListRowBut(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommandId,
                             uintptr_t uiSecondId);
// Gives the scene builder its list-row buttons (CreateListRowBut with the id as command) when
// none is installed yet.
void InstallCompositeControlFactories();

class SlideListWin : public PgWinImage
{
public:
    struct Cell
    {
        std::string m_kText;
        uint32_t m_uiTag = 0;
        uint32_t m_uiRed = 255;
        uint32_t m_uiGreen = 255;
        uint32_t m_uiBlue = 255;
        uint32_t m_uiAlign = 5;
    };
    struct ListItem
    {
        uint32_t m_uiUserValue = 0;
        bool m_bSelected = false;
        std::vector<Cell> m_kCells;
    };

    SlideListWin() = default;
    ~SlideListWin() override;

    // Row notices {0 left or 1 right, row slot} from the row buttons.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The list's build step (see CreateListBox).
    bool Build(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const SLWCreateInfo& kInfo,
               int32_t iRowGap, bool bTaggedCells);

    // Appends a row (cell 0 = the text, empty for null); the index; updates the scroll range.
    uint32_t AddRow(const char* pcText);
    bool RemoveRow(uint32_t uiRow);
    // Drops every row, refreshes, scroll range 0; the top row stays.
    void Clear();
    uint32_t GetRowCount() const { return static_cast<uint32_t>(m_kRows.size()); }
    bool SetRowData(uint32_t uiRow, uint32_t uiValue);
    bool GetRowData(uint32_t uiRow, uint32_t& ruiValue) const;
    int32_t GetSelectedRow() const;
    bool SelectRow(uint32_t uiRow);
    const char* GetCellText(uint32_t uiRow, uint32_t uiColumn) const;
    bool SetCellText(uint32_t uiRow, uint32_t uiColumn, const char* pcText);
    bool SetRowCellsTag(uint32_t uiRow, uint32_t uiTag);
    bool SetRowColor(uint32_t uiRow, uint32_t uiR, uint32_t uiG, uint32_t uiB);
    bool SetCellColor(uint32_t uiRow, uint32_t uiColumn, uint32_t uiR, uint32_t uiG, uint32_t uiB);
    void SetAllAlign(uint32_t uiAlign);
    void SetColumnAlign(uint32_t uiColumn, uint32_t uiAlign);
    // Stable merge sort by the column's text (numeric: decimal value, else bytes unsigned;
    // a row without the column first); descending reverses the result.
    void Sort(uint32_t uiColumn, bool bDescending, bool bNumeric);
    // Copies the rows from the top row on into the row buttons; leftover buttons hidden.
    void RefreshRows();
    void SetRowTooltipWin(PgWin* pkTooltip);
    void SetRowTooltipText(uint32_t uiSlot, const char* pcText);

    const std::shared_ptr<ListItem>& GetRow(uint32_t uiRow) const { return m_kRows[uiRow]; }
    ListRowBut* GetRowButton(uint32_t uiSlot) const { return uiSlot < m_kButtons.size() ? m_kButtons[uiSlot] : nullptr; }
    // The label of a column in a visible row slot, or null.
    UiLabel* GetCell(uint32_t uiSlot, uint32_t uiColumn) const;
    // That cell's x or y in the coordinates of the list's parent (list + row + cell position);
    // 0 when the cell does not exist.
    int32_t GetCellX(uint32_t uiSlot, uint32_t uiColumn) const;
    int32_t GetCellY(uint32_t uiSlot, uint32_t uiColumn) const;
    uint32_t GetColumnCount() const { return m_uiColumnCount; }
    uint32_t GetVisibleRowCount() const { return m_uiVisibleRows; }
    uint32_t GetScrollRange() const { return m_uiScrollRange; }

    // Written directly by the owner.
    uint32_t m_uiTopRow = 0;
    bool m_bShowSelection = true;
    uintptr_t m_uiRowCommandId = static_cast<uintptr_t>(-1);
    uintptr_t m_uiSecondRowCommandId = static_cast<uintptr_t>(-1);

private:
    void UpdateScrollRange();
    ListItem* FindRow(uint32_t uiRow) const;

    std::vector<ListRowBut*> m_kButtons;
    std::vector<std::shared_ptr<ListItem>> m_kRows;
    uint32_t m_uiColumnCount = 0;
    uint32_t m_uiVisibleRows = 0;
    uint32_t m_uiScrollRange = 0;
};

// The list at (x, y) from the image under the parent; null when the image window fails, the
// record is not built, or no row fits. The last argument turns colour tags on in every cell.
SlideListWin* CreateListBox(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                            const SLWCreateInfo& kInfo, int32_t iRowGap, bool bTaggedCells);

// Leading decimal number of a text (blanks, sign, digits, point, exponent); 0 when none.
double ParseListNumber(const char* pcText);

class SlideBarWin : public PgWin
{
public:
    // Step buttons: command 0 one up, 1 one down; then the notice to the parent.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Track held with the left button: position from the pointer's fraction of the track.
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override;

    // Position lowered to count - 1, then raised to 0; the thumb placed. No notice.
    void SetPos(int32_t iPosition);
    // Stores the count and applies the current position again. No notice.
    void SetRange(uint32_t uiCount);

    bool Build(NiNode* pkScene, const char* pcTrack, const char* pcUp, const char* pcDown, WinStateImage* pkThumb,
               int32_t iNoticeValue, PgWin* pkParent);

    PgWinImage* GetTrack() const { return m_pkTrack; }
    PgWinImage* GetThumb() const { return m_pkThumb; }

    // Read (and the orientation and command id written) directly by owners.
    uint32_t m_uiCount = 0;
    int32_t m_iPosition = 0;
    uint32_t m_uiOrientation = 0;
    int32_t m_iNoticeValue = -1;
    uintptr_t m_uiCommandId = static_cast<uintptr_t>(-1);

private:
    void Notify();

    PgWinImage* m_pkTrack = nullptr;
    PgWinImage* m_pkThumb = nullptr;
};

SlideBarWin* CreateSlideBar(NiNode* pkScene, const char* pcTrack, const char* pcUp, const char* pcDown,
                            WinStateImage* pkThumb, int32_t iNoticeValue, PgWin* pkParent);
