#pragma once
// ItemToolTipWin: the one item information window of the game: a sizable frame with 50 text
// lines and two rows of coin icons (unit price and total price, or a stake). Every window that
// shows items fills it through one of its entry points when its control is hovered and lets the
// toolkit show it beside the control (PgWin::ShowTooltip: fitted to its content, its bottom edge
// on the control's top edge, never above the screen, right of a control in the left half of the
// screen, else left of it).
//
// For item windows the simple way is the free functions at the end of this header:
//
//     // in the control's ShowTooltip override (or its hover handling):
//     void MyCell::ShowTooltip() { ShowItemTooltip(this, m_spItem.get()); }
//
// They fill the game's item tooltip and show it next to the control; they do nothing (false)
// while the game has no item tooltip (before the in-game state made it, after it left).
//
// Texts come from the text tables and are filled without being used as printf formats. The
// tooltip lives as long as the in-game state; it is made hidden and without input. Main thread
// only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/items/tooltips/TooltipCoinRow.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GlyphAtlasFont;
class NiTexture;
class PgWinText;

// Cuts a text into the lines that fit the width with the font (FitTextToWidth), in order.
std::vector<std::string> WrapTooltipText(std::string_view kText, GlyphAtlasFont* pkFont, int32_t iWidth);

class ItemToolTipWin : public PgWinSizableFrame
{
public:
    static constexpr uint32_t kLineCount = kItemInfoLineCount;
    static constexpr uint32_t kLabelKey = 0x9BAE96E8;  // the honour label of the labelled value

    ItemToolTipWin() = default;
    ~ItemToolTipWin() override;

    // The frame of the texture with the corner sizes, 50 lines of font 0, the two coin rows of
    // "Game\Money.nif" with their amounts (font 2); hidden. False without texture, font 0 or
    // money scene.
    virtual bool BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
    void OnCreated() override;
    void OnDestroy() override;
    // PgWin::ShowTooltip fits the window to its content before placing it.
    void PrepareTooltip() override { FitToContent(); }
    // The widest non-empty line (and coin row after its label) and the lines' heights (plus one
    // coin row's height when row 1 is shown) with the margins; an empty tooltip keeps its size.
    void FitToContent();

    // ---- Entry points (each clears the tooltip first) --------------------------------------------
    // The item object's description; nothing for a null object.
    void ShowItemTooltip(const ItemObject* pkItem);
    // An item known by its row only (an item id, with an upgrade level): as an object would show
    // it without the object's own values. Nothing for an id without ItemInfo or ItemViewInfo row.
    void ShowItemById(uint16_t usItemId, uint32_t uiUpgradeLevel = 0);
    // An item record as the server sends it (id at byte 0): the object it makes; nothing when it
    // makes none.
    void ShowItemRecord(const ItemRecord& kRecord);
    // An own item while an NPC shop is open: its selling price (the row's sell price).
    void ShowSellPrice(const ItemObject* pkItem);
    // An own item with a unit price (price mode 1); a class-23 item counts 1.
    void ShowItemPrice(const ItemObject* pkItem, int64_t iUnitPrice);
    // A private store's item with its unit price and count (price mode 0).
    void ShowStoreItem(const ItemObject* pkItem, int64_t iUnitPrice, uint32_t uiCount);
    // An NPC shop's item by id: a full stack at the row's buying price, with the player's money,
    // honour and (when given) tournament points deciding what shows red.
    void ShowShopItem(uint16_t usItemId);
    // "Exp:" and the amount on line 0.
    void ShowExp(int64_t iExperience);
    // Coin row 1 alone, at the margins, for the amount.
    void ShowMoney(int64_t iAmount);
    // "label:value" on line 0 (the honour label).
    void ShowLabeledValue(int32_t iValue);

    // Empties the 50 lines (white), hides both coin rows and forgets the control shown for.
    void Clear();
    // The control the last ShowItemTooltip-style call showed this tooltip for (null after another
    // fill); only compared, never used, so a window can tell whether the shown tooltip is its own.
    PgWin* GetShownFor() const { return m_pkShownFor; }
    void SetShownFor(PgWin* pkControl) { m_pkShownFor = pkControl; }
    void HideCoins();
    // Lays coin row 0 (unit price) or 1 (total) out at (x, y); see TooltipCoinRow::Show.
    void ShowCoinRow(uint32_t uiRow, int32_t iX, int32_t iY, int64_t iAmount, bool bNormal);
    int32_t GetCoinRowWidth(uint32_t uiRow) const;
    // Shows composed lines: texts, colours, and their coin rows after their lines' labels.
    void ShowLines(const ItemInfoLines& kLines);

    PgWinText* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    const TooltipCoinRow& GetCoinRow(uint32_t uiRow) const { return m_akCoinRows[uiRow < 2 ? uiRow : 0]; }
    int32_t GetCoinRowOffset(uint32_t uiRow) const { return m_aiCoinOffsets[uiRow < 2 ? uiRow : 0]; }
    int32_t GetLineHeight() const { return m_iLineHeight; }
    int32_t GetBorderWidth() const { return static_cast<int32_t>(GetCornerWidth()); }
    int32_t GetBorderHeight() const { return static_cast<int32_t>(GetCornerHeight()); }
    // What the last item composition wrote (tests and callers that read the lines).
    const ItemInfoLines& GetComposedLines() const { return m_kLines; }

    // Sets the viewer the compositions compare with instead of the own character (tests; the
    // guild tournament points of shop token prices). Cleared by ClearViewer.
    void SetViewer(const ItemInfoViewer& kViewer);
    void ClearViewer() { m_bViewerSet = false; }

private:
    ItemComposeContext MakeContext() const;

    std::array<int32_t, 2> m_aiCoinOffsets{};
    std::array<PgWinText*, kLineCount> m_apkLines{};
    std::array<TooltipCoinRow, 2> m_akCoinRows;
    int32_t m_iLineHeight = 14;
    ItemInfoLines m_kLines;
    ItemInfoViewer m_kViewer;
    bool m_bViewerSet = false;
    PgWin* m_pkShownFor = nullptr;
};

// Makes the window (registered with the window manager) with BuildWindow's arguments; null when
// the build fails. The made window becomes the game's item tooltip (GetItemToolTipWin) until it
// is destroyed.
ItemToolTipWin* CreateItemToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
// The game's item tooltip, or null.
ItemToolTipWin* GetItemToolTipWin();

// Fill the game's item tooltip and show it next to the control (the control's tooltip window
// becomes the item tooltip). False, with nothing shown, without item tooltip or control. A null
// item (or an id or record without item) shows the empty tooltip.
bool ShowItemTooltip(PgWin* pkControl, const ItemObject* pkItem);
bool ShowItemTooltipById(PgWin* pkControl, uint16_t usItemId, uint32_t uiUpgradeLevel = 0);
bool ShowItemTooltipForRecord(PgWin* pkControl, const ItemRecord& kRecord);
// The same for an own item while an NPC shop is open (its selling price).
bool ShowItemSellPriceTooltip(PgWin* pkControl, const ItemObject* pkItem);
// The same for an NPC shop's item by id (ShowShopItem).
bool ShowShopItemTooltip(PgWin* pkControl, uint16_t usItemId);
