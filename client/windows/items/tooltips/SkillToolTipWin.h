#pragma once
// SkillToolTipWin: the game's one skill information window: a sizable frame with 40 text lines
// (the first in font 1) and one row of coin icons for a trainer's price. The quick-slot bars, the
// skill windows and the NPC skill trainer fill it through its entry points when a slot is hovered
// and let the toolkit show it beside the slot (PgWin::ShowTooltip: fitted to its content, placed
// next to the control). Lines come from SkillToolTipLines. Made hidden and without input by the
// in-game state; lives as long as the state. Main thread only.
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/items/tooltips/SkillToolTipLines.h"
#include "client/windows/items/tooltips/TooltipCoinRow.h"

#include <array>
#include <cstdint>

class NiTexture;
class PgWinText;

class SkillToolTipWin : public PgWinSizableFrame
{
public:
    static constexpr uint32_t kLineCount = kSkillTooltipLineCount;

    ~SkillToolTipWin() override;
    // The frame on the texture with the corner sizes, 40 lines (line 0 in font 1), the coin row of
    // "Game\Money.nif" (amounts in font 2); hidden. False without texture, font 0 or money scene.
    virtual bool BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
    void OnCreated() override;
    void OnDestroy() override;
    void PrepareTooltip() override { FitToContent(); }
    // The widest line and the lines' heights (and the coin row when shown) with the margins.
    void FitToContent();

    // ---- Entry points; each answers the lines used --------------------------------------------
    uint32_t SetSkill(uint16_t usSkillId, bool bEmpowered, const uint8_t* pucLevels, bool bLearnedWarning);
    void SetSkillWithPrice(uint16_t usSkillId, uint32_t uiPrice);
    uint32_t SetPassiveSkill(uint16_t usSkillId, bool bLearnedWarning);
    void SetPassiveSkillWithPrice(uint16_t usSkillId, uint32_t uiPrice);
    void SetGuildTournamentSkill(uint16_t usKey);

    void ShowCoinRow(int32_t iX, int32_t iY, uint32_t uiLow, uint32_t uiHigh);
    int32_t GetCoinRowWidth() const { return m_kCoins.GetWidth(); }
    void HideCoins() { m_kCoins.Hide(); }

    PgWinText* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    const SkillTooltipLines& GetComposedLines() const { return m_kLines; }
    const TooltipCoinRow& GetCoinRow() const { return m_kCoins; }
    int32_t GetLineHeight() const { return m_iLineHeight; }

private:
    void ShowComposed();
    void ShowPrice(uint32_t uiLines, uint32_t uiPrice);
    SkillTextWrap MakeWrap() const;

    std::array<PgWinText*, kLineCount> m_apkLines{};
    TooltipCoinRow m_kCoins;
    int32_t m_iLineHeight = 14;
    SkillTooltipLines m_kLines;
};

SkillToolTipWin* CreateSkillToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
// The game's skill tooltip, or null.
SkillToolTipWin* GetSkillToolTipWin();

// Fills the game's skill tooltip with the skill and shows it next to the control; false without
// tooltip or control.
bool ShowSkillTooltip(PgWin* pkControl, uint16_t usSkillId, bool bEmpowered, const uint8_t* pucLevels,
                      bool bLearnedWarning);
