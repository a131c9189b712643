/*
 * Builds four pairs of amount text and coin icon once, then lays them out again for each sum.
 * BuildIcons and BuildAmounts come before Show, which skips a coin that lacks either control. Show
 * only turns controls visible, so a row that is filled again needs Hide first or coins of the
 * earlier sum stay. GetWidth and AnyIconShown work from the visibility that Show and Hide leave
 * behind.
 */
#include "client/windows/items/tooltips/TooltipCoinRow.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/ItemInfoLines.h"

namespace
{
constexpr const char* kTooltipCoinNodes[TooltipCoinRow::kCoinCount] = {"MyGemBtn", "MyGoldBtn", "MySilverBtn", "MyCopperBtn"};
}  // namespace

bool TooltipCoinRow::BuildIcons(NiNode* pkMoneyScene, PgWin* pkParent)
{
    for (uint32_t i = 0; i < kCoinCount; ++i)
    {
        UiNodeImage kImage;
        if (!BuildUiNodeImage(pkMoneyScene, kTooltipCoinNodes[i], nullptr, kImage))
            return false;
        m_apkIcons[i] = CreateImageControl(0, 0, kImage.m_spImage.get(), pkParent, nullptr, 0);
        if (m_apkIcons[i] == nullptr)
            return false;
        m_apkIcons[i]->SetEnabled(false);
    }
    // The gem icon's size stands for all four, so Show and GetWidth advance by one common icon
    // width.
    m_iIconWidth = m_apkIcons[0]->GetWidth();
    m_iIconHeight = m_apkIcons[0]->GetHeight();
    return true;
}

bool TooltipCoinRow::BuildAmounts(GlyphAtlasFont* pkAmountFont, PgWin* pkParent)
{
    // The loop variable is a reference to the pointer, so each new control lands in the member
    // array.
    for (FitTextWin*& rpkAmount : m_apkAmounts)
    {
        rpkAmount = CreatePgWinTextAt(0, 0, pkAmountFont, pkParent);
        if (rpkAmount == nullptr)
            return false;
        rpkAmount->SetEnabled(false);
    }
    return true;
}

void TooltipCoinRow::Hide()
{
    for (uint32_t i = 0; i < kCoinCount; ++i)
    {
        if (m_apkIcons[i] != nullptr)
            m_apkIcons[i]->SetVisible(false);
        if (m_apkAmounts[i] != nullptr)
            m_apkAmounts[i]->SetVisible(false);
    }
}

void TooltipCoinRow::Show(int32_t iX, int32_t iY, int64_t iAmount, bool bNormal)
{
    for (FitTextWin* pkAmount : m_apkAmounts)
        if (pkAmount != nullptr)
        {
            if (bNormal)
                pkAmount->SetColorBytes(255, 255, 255, 255);
            else
                pkAmount->SetColorBytes(255, 0, 0, 255);
        }
    // The texts hold each non-zero part; an amount of 0 is the single copper "0".
    const std::array<std::string, 4> akTexts = FormatCoinTexts(iAmount);
    // One index picks text, amount and icon, so the order of FormatCoinTexts has to match
    // kTooltipCoinNodes.
    for (uint32_t i = 0; i < kCoinCount; ++i)
    {
        if (akTexts[i].empty() || m_apkIcons[i] == nullptr || m_apkAmounts[i] == nullptr)
            continue;
        FitTextWin* pkAmount = m_apkAmounts[i];
        pkAmount->SetTextAndFit(akTexts[i].c_str());
        pkAmount->SetPosition(iX, iY + 3);
        pkAmount->SetVisible(true);
        const int32_t iAmountWidth = pkAmount->GetWidth();
        m_apkIcons[i]->SetPosition(iX + iAmountWidth + 1, iY);
        m_apkIcons[i]->SetVisible(true);
        // With iX 10, an amount 12 wide and icons 16 wide, the icon starts at 23 and the next
        // amount at 40.
        iX += iAmountWidth + m_iIconWidth + 2;
    }
}

// Adds up the same steps by which Show moves iX, so the pixel after the last icon is included.
int32_t TooltipCoinRow::GetWidth() const
{
    int32_t iWidth = 0;
    for (uint32_t i = 0; i < kCoinCount; ++i)
        if (m_apkIcons[i] != nullptr && m_apkIcons[i]->IsVisible() && m_apkAmounts[i] != nullptr)
            iWidth += m_apkAmounts[i]->GetWidth() + m_iIconWidth + 2;
    return iWidth;
}

bool TooltipCoinRow::AnyIconShown() const
{
    for (PgWinImage* pkIcon : m_apkIcons)
        if (pkIcon != nullptr && pkIcon->IsVisible())
            return true;
    return false;
}
