#pragma once
// One row of coin icons in a tooltip: the gem, gold, silver and copper pictures of "Game\Money.nif"
// ("MyGemBtn", "MyGoldBtn", "MySilverBtn", "MyCopperBtn") with an amount text (font 2) before
// each. An amount shows each non-zero coin part as "amount icon", left to right; an amount of 0
// shows a single "0" copper coin. Made once by its tooltip; every fill changes only texts,
// colours, positions and visibility. Main thread only.
#include <array>
#include <cstdint>

class FitTextWin;
class GlyphAtlasFont;
class NiNode;
class PgWin;
class PgWinImage;

class TooltipCoinRow
{
public:
    static constexpr uint32_t kCoinCount = 4;
    static constexpr const char* kMoneyScene = "Game\\Money.nif";

    // The four icons from the money scene's nodes (at 0, 0 under the parent).
    bool BuildIcons(NiNode* pkMoneyScene, PgWin* pkParent);
    // The four amount texts (font 2 at 0, 0 under the parent).
    bool BuildAmounts(GlyphAtlasFont* pkAmountFont, PgWin* pkParent);
    // Hides the icons and the amounts.
    void Hide();
    // Lays the row out from (x, y): amounts white, red when bNormal is false (the player cannot
    // pay); amount texts at y + 3, each icon one pixel after its amount, two pixels between coins.
    void Show(int32_t iX, int32_t iY, int64_t iAmount, bool bNormal);
    // For each shown icon: its amount's width + the icon width + 2.
    int32_t GetWidth() const;
    bool AnyIconShown() const;

    int32_t GetIconWidth() const { return m_iIconWidth; }
    int32_t GetIconHeight() const { return m_iIconHeight; }
    PgWinImage* GetIcon(uint32_t uiCoin) const { return uiCoin < kCoinCount ? m_apkIcons[uiCoin] : nullptr; }
    FitTextWin* GetAmount(uint32_t uiCoin) const { return uiCoin < kCoinCount ? m_apkAmounts[uiCoin] : nullptr; }

private:
    std::array<PgWinImage*, kCoinCount> m_apkIcons{};
    std::array<FitTextWin*, kCoinCount> m_apkAmounts{};
    int32_t m_iIconWidth = 0;
    int32_t m_iIconHeight = 0;
};
