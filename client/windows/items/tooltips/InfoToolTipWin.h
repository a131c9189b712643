#pragma once
// InfoToolTipWin: the information tooltip of the game: a sizable frame with 20 text lines at a
// 14-pixel pitch and one row of coin icons. The soul stone window fills it with the explanation
// of the HP or SP soul stones, the player's stone counts and the stone price. Made once by the
// in-game state, hidden and without input. Main thread only.
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/items/tooltips/TooltipCoinRow.h"

#include <array>
#include <cstdint>

class NiTexture;
class PgWinText;

class InfoToolTipWin : public PgWinSizableFrame
{
public:
    static constexpr uint32_t kLineCount = 20;
    static constexpr int32_t kLinePitch = 14;
    // Text-table keys of the soul stone explanation: title, owned count, maximum count, text.
    static constexpr uint32_t kHpTitleKey = 0x474A93A0;
    static constexpr uint32_t kSpTitleKey = 0x475593A0;
    static constexpr uint32_t kOwnedKey = 0xE9F80745;
    static constexpr uint32_t kMaximumKey = 0xD502074B;
    static constexpr uint32_t kHpTextKey = 0x2D4F563C;
    static constexpr uint32_t kSpTextKey = 0x2D5A563C;

    InfoToolTipWin() = default;
    ~InfoToolTipWin() override;

    // The frame, 20 lines of font 0 and the coin row of "Game\Money.nif" (amounts in font 2);
    // hidden. False without texture, font 0 or money scene.
    virtual bool BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
    void PrepareTooltip() override { FitToContent(); }
    // The widest non-empty line (or the coin row) and the lines' heights (plus the coin row's)
    // with the margins; an empty tooltip keeps its size.
    void FitToContent();

    // The soul stone explanation: title, owned count, maximum count, a blank, then the text
    // wrapped at 200 pixels while lines remain. Answers the first line not written.
    uint32_t SetHpStone(uint32_t uiOwned, uint32_t uiMaximum);
    uint32_t SetSpStone(uint32_t uiOwned, uint32_t uiMaximum);
    // The same, then the price in the coin row below the last written line.
    void SetHpStoneWithPrice(uint32_t uiOwned, uint32_t uiMaximum, uint32_t uiPrice);
    void SetSpStoneWithPrice(uint32_t uiOwned, uint32_t uiMaximum, uint32_t uiPrice);

    void ShowCoinRow(int32_t iX, int32_t iY, int64_t iAmount);
    int32_t GetCoinRowWidth() const { return m_kCoins.GetWidth(); }
    void HideCoins() { m_kCoins.Hide(); }

    PgWinText* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    const TooltipCoinRow& GetCoinRow() const { return m_kCoins; }
    int32_t GetBorderWidth() const { return static_cast<int32_t>(GetCornerWidth()); }
    int32_t GetBorderHeight() const { return static_cast<int32_t>(GetCornerHeight()); }

private:
    uint32_t SetStone(uint32_t uiTitleKey, uint32_t uiTextKey, uint32_t uiOwned, uint32_t uiMaximum);

    std::array<PgWinText*, kLineCount> m_apkLines{};
    TooltipCoinRow m_kCoins;
};

// Makes and builds the window (registered with the window manager); null when the build fails.
InfoToolTipWin* CreateInfoToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
