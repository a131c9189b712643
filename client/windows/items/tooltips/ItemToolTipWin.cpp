/*
 * Turns items, prices, experience and money into the content of one shared tooltip window. An
 * entry point clears the window, composes text into m_kLines and lets ShowLines copy it to the
 * text controls and set the coin rows beside their labels; ShowMoney places coins without text.
 * The free functions wrap this for a hovered control: they fill the tooltip, note the control and
 * ask the toolkit to show it, which fits the size to the content first. The window registers
 * itself as the shared one when created and withdraws when destroyed.
 */
#include "client/windows/items/tooltips/ItemToolTipWin.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/TooltipFrame.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>

namespace
{
// Not an owner: OnCreated sets it, and OnDestroy or the destructor resets it, whichever comes
// first.
ItemToolTipWin* g_pkItemToolTip = nullptr;

// Descriptions are cut at this width with the lines' font.
constexpr int32_t kDescriptionWidth = 200;

// Answers 0 for a missing font or an empty text, so a coin row without a label starts right at its
// base offset.
int32_t MeasureTooltipLine(GlyphAtlasFont* pkFont, const char* pcText)
{
    if (pkFont == nullptr || pcText == nullptr || pcText[0] == '\0')
        return 0;
    TextSize kSize;
    pkFont->MeasureString(pcText, kSize);
    return kSize.cx;
}
}  // namespace

std::vector<std::string> WrapTooltipText(std::string_view kText, GlyphAtlasFont* pkFont, int32_t iWidth)
{
    std::vector<std::string> kPieces;
    // A string_view need not end in a zero byte, but the fitting below walks a C string; the copy
    // supplies the terminator.
    const std::string kWhole(kText);
    const char* pcText = kWhole.c_str();
    while (*pcText != '\0')
    {
        char acLine[kFitTextLineSize];
        const int32_t iBytes = FitTextToWidth(acLine, sizeof(acLine), pcText, pkFont, iWidth);
        // No progress means that nothing more fits. Without this stop the loop would never end;
        // the rest of the text is dropped.
        if (iBytes <= 0)
            break;
        // The index is clamped so that the terminator lands inside the buffer, while pcText still
        // advances by the full count.
        acLine[std::min<size_t>(static_cast<size_t>(iBytes), sizeof(acLine) - 1)] = '\0';
        kPieces.emplace_back(acLine);
        pcText += iBytes;
    }
    return kPieces;
}

ItemToolTipWin::~ItemToolTipWin()
{
    // Compared first, because a newer window may have taken the place already and must stay
    // registered when an older one goes.
    if (g_pkItemToolTip == this)
        g_pkItemToolTip = nullptr;
}

void ItemToolTipWin::OnCreated()
{
    g_pkItemToolTip = this;
}

void ItemToolTipWin::OnDestroy()
{
    if (g_pkItemToolTip == this)
        g_pkItemToolTip = nullptr;
}

bool ItemToolTipWin::BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    GlyphAtlasFont* pkFont = BuildTooltipFrame(*this, pkFrameTexture, uiCornerWidth, uiCornerHeight);
    if (pkFont == nullptr)
        return false;
    m_iLineHeight = pkFont->GetTextHeight();
    if (!BuildTooltipLines(*this, m_apkLines, pkFont, m_iLineHeight + 2, static_cast<uint32_t>(m_iLineHeight + 4), false))
        return false;
    const int32_t iBorderW = GetBorderWidth();
    const int32_t iBorderH = GetBorderHeight();
    // A starting size, which stays until a fit finds something to measure.
    SetSize(static_cast<uint32_t>(2 * iBorderW + 142), static_cast<uint32_t>(m_iLineHeight + 2 * iBorderH));
    SetVisible(false);

    NiRefPtr<NiNode> spMoney = LoadUiScene(TooltipCoinRow::kMoneyScene);
    if (!spMoney)
        return false;
    for (TooltipCoinRow& kRow : m_akCoinRows)
        if (!kRow.BuildIcons(spMoney.get(), this))
            return false;
    for (TooltipCoinRow& kRow : m_akCoinRows)
        if (!kRow.BuildAmounts(FindUiFont(2), this))
            return false;
    HideCoins();
    return true;
}

void ItemToolTipWin::FitToContent()
{
    GlyphAtlasFont* pkFont = m_apkLines[0] != nullptr ? m_apkLines[0]->GetFont() : nullptr;
    if (pkFont == nullptr)
        return;
    const TooltipLinesExtent kLines = MeasureTooltipLines(m_apkLines, pkFont, false);
    int32_t iHeight = kLines.iHeight;
    int32_t iWidth = kLines.iWidth;
    if (m_akCoinRows[0].AnyIconShown())
    {
        iHeight += m_akCoinRows[0].GetIconHeight() + 2;
        // The offset already holds the left border and the label's width. With 8-pixel borders, a
        // 50-pixel label and a 60-pixel row, the offset is 58 and the width 118, so the window
        // gets 118 + 16 + 14 = 148. The coins start at 65 and end at 125, clear of the right
        // border at 140.
        iWidth = std::max(iWidth, m_aiCoinOffsets[0] + m_akCoinRows[0].GetWidth());
    }
    // The total row sits on a line of its own text: it widens the tooltip only.
    if (m_akCoinRows[1].AnyIconShown())
        iWidth = std::max(iWidth, m_aiCoinOffsets[1] + m_akCoinRows[1].GetWidth());
    if (iWidth != 0)
        SetSize(static_cast<uint32_t>(iWidth + 2 * GetBorderWidth() + 14),
                static_cast<uint32_t>(iHeight + 2 * GetBorderHeight()));
}

void ItemToolTipWin::HideCoins()
{
    for (TooltipCoinRow& kRow : m_akCoinRows)
        kRow.Hide();
}

// Also resets the control shown for, so a fill that does not come from ShowForControl is not taken
// for the previous control's tooltip. The coin offsets stay: FitToContent reads them only for rows
// with a visible icon.
void ItemToolTipWin::Clear()
{
    HideCoins();
    for (PgWinText* pkLine : m_apkLines)
        if (pkLine != nullptr)
        {
            pkLine->SetText("");
            pkLine->SetColorBytes(255, 255, 255, 255);
        }
    m_kLines.Clear();
    m_pkShownFor = nullptr;
}

// Leaves m_aiCoinOffsets alone, though FitToContent sizes the window by it; a caller sets the
// offset itself, as ShowLines and ShowMoney do. A row number out of range is ignored.
void ItemToolTipWin::ShowCoinRow(uint32_t uiRow, int32_t iX, int32_t iY, int64_t iAmount, bool bNormal)
{
    if (uiRow < m_akCoinRows.size())
        m_akCoinRows[uiRow].Show(iX, iY, iAmount, bNormal);
}

int32_t ItemToolTipWin::GetCoinRowWidth(uint32_t uiRow) const
{
    return uiRow < m_akCoinRows.size() ? m_akCoinRows[uiRow].GetWidth() : 0;
}

// Copies the lines index by index, empty ones included. Coin rows that are not wanted are skipped
// rather than hidden, so Clear has to run before this.
void ItemToolTipWin::ShowLines(const ItemInfoLines& kLines)
{
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        const ItemInfoLine& kLine = kLines.GetLine(i);
        if (m_apkLines[i] == nullptr)
            continue;
        m_apkLines[i]->SetText(kLine.m_kText.c_str());
        m_apkLines[i]->SetColorBytes(kLine.m_kColour.r, kLine.m_kColour.g, kLine.m_kColour.b, kLine.m_kColour.a);
    }
    // A coin row starts 7 pixels after the label of its line.
    GlyphAtlasFont* pkFont = m_apkLines[0] != nullptr ? m_apkLines[0]->GetFont() : nullptr;
    for (uint32_t uiRow = 0; uiRow < m_akCoinRows.size(); ++uiRow)
    {
        const ItemCoinRow& kRow = kLines.GetCoinRow(uiRow);
        if (!kRow.m_bShown)
            continue;
        m_aiCoinOffsets[uiRow] = GetBorderWidth() + MeasureTooltipLine(pkFont, kLines.GetLine(kRow.m_uiLine).m_kText.c_str());
        ShowCoinRow(uiRow, m_aiCoinOffsets[uiRow] + 7,
                    GetBorderHeight() + (m_iLineHeight + 2) * static_cast<int32_t>(kRow.m_uiLine), kRow.m_iAmount,
                    kRow.m_bAffordable);
    }
}

void ItemToolTipWin::SetViewer(const ItemInfoViewer& kViewer)
{
    m_kViewer = kViewer;
    m_bViewerSet = true;
}

// Without a set viewer the player's state is read anew for each composition, so colours follow the
// current level and money. The wrap function holds a plain font pointer and is meant for use while
// this window's lines exist.
ItemComposeContext ItemToolTipWin::MakeContext() const
{
    ItemComposeContext kContext;
    kContext.m_kViewer = m_bViewerSet ? m_kViewer : ItemInfoViewer::FromPlayer();
    kContext.m_tNow = std::time(nullptr);
    GlyphAtlasFont* pkFont = m_apkLines[0] != nullptr ? m_apkLines[0]->GetFont() : nullptr;
    kContext.m_kWrap = [pkFont](std::string_view kText) { return WrapTooltipText(kText, pkFont, kDescriptionWidth); };
    return kContext;
}

void ItemToolTipWin::ShowItemTooltip(const ItemObject* pkItem)
{
    Clear();
    if (pkItem == nullptr)
        return;
    if (ComposeItemLines(m_kLines, pkItem->GetItemId(), pkItem->GetUpgradeLevel(), pkItem, MakeContext()))
        m_kLines.DropTrailingBlank();
    // Runs even when the composition failed, so the window and m_kLines still agree.
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowItemById(uint16_t usItemId, uint32_t uiUpgradeLevel)
{
    Clear();
    if (ComposeItemLines(m_kLines, usItemId, uiUpgradeLevel, nullptr, MakeContext()))
        m_kLines.DropTrailingBlank();
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowItemRecord(const ItemRecord& kRecord)
{
    // Keeps the temporary object alive while its lines are composed. A record that makes no object
    // passes null on, which leaves the tooltip cleared.
    const ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
    ShowItemTooltip(spItem.get());
}

// Does nothing, not even clearing, for a null item or one without a table row; a caller who wants
// an empty tooltip then must clear first.
void ItemToolTipWin::ShowSellPrice(const ItemObject* pkItem)
{
    ItemInfoDetails kRow;
    if (pkItem != nullptr && ItemInfoDetails::Find(pkItem->GetItemId(), kRow))
        ShowItemPrice(pkItem, kRow.m_uiSellPrice);
}

namespace
{
// An own or store item with price lines after its description (the blank before them kept).
void ComposePricedItem(ItemInfoLines& kLines, const ItemObject& kItem, uint32_t uiCount, int64_t iUnitPrice,
                   ItemPriceMode eMode, const ItemComposeContext& kContext)
{
    // Price lines are added only below a description that could be composed, so a price does not
    // appear alone.
    if (ComposeItemLines(kLines, kItem.GetItemId(), kItem.GetUpgradeLevel(), &kItem, kContext))
        AddPriceLines(kLines, uiCount, iUnitPrice, eMode, kContext.m_kViewer);
}
}  // namespace

void ItemToolTipWin::ShowItemPrice(const ItemObject* pkItem, int64_t iUnitPrice)
{
    Clear();
    ItemInfoDetails kRow;
    if (pkItem == nullptr || !ItemInfoDetails::Find(pkItem->GetItemId(), kRow))
        return;
    // A class-23 item is priced as one piece whatever its count says; another item passes its own
    // count, such as 20 pieces at the unit price.
    const uint32_t uiCount = kRow.m_uiItemClass == 23 ? 1 : pkItem->GetCount();
    ComposePricedItem(m_kLines, *pkItem, uiCount, iUnitPrice, ItemPriceMode::Sell, MakeContext());
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowStoreItem(const ItemObject* pkItem, int64_t iUnitPrice, uint32_t uiCount)
{
    Clear();
    ItemInfoDetails kRow;
    if (pkItem == nullptr || !ItemInfoDetails::Find(pkItem->GetItemId(), kRow))
        return;
    ComposePricedItem(m_kLines, *pkItem, uiCount, iUnitPrice, ItemPriceMode::Store, MakeContext());
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowShopItem(uint16_t usItemId)
{
    Clear();
    ItemInfoDetails kRow;
    if (!ItemInfoDetails::Find(usItemId, kRow))
        return;
    ComposeShopItemLines(m_kLines, usItemId, 0, kRow.m_uiMaxStack, kRow.m_uiBuyPrice, MakeContext());
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowExp(int64_t iExperience)
{
    Clear();
    char acText[64];
    // The longest 64-bit number has 20 characters with its sign, so with the label and the
    // terminator 25 bytes are used at most.
    std::snprintf(acText, sizeof(acText), "Exp:%" PRId64, iExperience);
    m_kLines.Write(acText);
    ShowLines(m_kLines);
}

void ItemToolTipWin::ShowMoney(int64_t iAmount)
{
    Clear();
    // There is no label here. An offset left from an earlier item would make the window too wide.
    m_aiCoinOffsets[0] = 0;
    ShowCoinRow(0, GetBorderWidth(), GetBorderHeight(), iAmount, true);
}

void ItemToolTipWin::ShowLabeledValue(int32_t iValue)
{
    Clear();
    // The label goes in as an argument of a fixed format, so a percent sign in it is not read as a
    // placeholder.
    m_kLines.Write(FormatGameText("%s:%d", {std::string_view(GetTextByHash(kLabelKey)), int64_t{iValue}}));
    ShowLines(m_kLines);
}

ItemToolTipWin* CreateItemToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    return CreateBuiltWindow<ItemToolTipWin>([&](ItemToolTipWin& kWin) {
        return kWin.BuildWindow(pkFrameTexture, uiCornerWidth, uiCornerHeight);
    });
}

ItemToolTipWin* GetItemToolTipWin()
{
    return g_pkItemToolTip;
}

namespace
{
// Fills first and notes the control afterwards, because the fill clears the noted control. The
// base class's ShowTooltip is called by name: a control whose override calls these helpers would
// otherwise call itself without end.
template <class Fill>
bool ShowForControl(PgWin* pkControl, Fill&& kFill)
{
    ItemToolTipWin* pkTooltip = GetItemToolTipWin();
    if (pkTooltip == nullptr || pkControl == nullptr)
        return false;
    kFill(*pkTooltip);
    pkTooltip->SetShownFor(pkControl);
    pkControl->SetTooltipWindow(pkTooltip);
    // The toolkit's showing, also when the control overrides ShowTooltip with this call.
    pkControl->PgWin::ShowTooltip();
    return true;
}
}  // namespace

bool ShowItemTooltip(PgWin* pkControl, const ItemObject* pkItem)
{
    return ShowForControl(pkControl, [&](ItemToolTipWin& kTip) { kTip.ShowItemTooltip(pkItem); });
}

bool ShowItemTooltipById(PgWin* pkControl, uint16_t usItemId, uint32_t uiUpgradeLevel)
{
    return ShowForControl(pkControl, [&](ItemToolTipWin& kTip) { kTip.ShowItemById(usItemId, uiUpgradeLevel); });
}

bool ShowItemTooltipForRecord(PgWin* pkControl, const ItemRecord& kRecord)
{
    return ShowForControl(pkControl, [&](ItemToolTipWin& kTip) { kTip.ShowItemRecord(kRecord); });
}

bool ShowShopItemTooltip(PgWin* pkControl, uint16_t usItemId)
{
    return ShowForControl(pkControl, [&](ItemToolTipWin& kTip) { kTip.ShowShopItem(usItemId); });
}

bool ShowItemSellPriceTooltip(PgWin* pkControl, const ItemObject* pkItem)
{
    return ShowForControl(pkControl, [&](ItemToolTipWin& kTip) {
        // ShowSellPrice leaves the window untouched when it finds no price row, and the previous
        // item would then be shown for this control.
        kTip.Clear();
        kTip.ShowSellPrice(pkItem);
    });
}
