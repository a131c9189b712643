#pragma once
// TextToolTipWin: the plain text tooltip of the toolkit and the game: a sizable frame with 20
// text lines that may carry colour tags, no coins. A control with a tooltip text
// (PgWin::SetTooltipText) and this window as its tooltip window shows its text here through
// PgWin::ShowTooltip; game code also writes lines into it directly (SetLine, then Show or ShowFor).
// The in-game state and the hair shop make it by its class name. Made hidden and without input.
// Main thread only.
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/pattern/TextLineTooltip.h"

#include <array>
#include <cstdint>

class NiTexture;
class PgWinText;

class TextToolTipWin : public PgWinSizableFrame, public TextLineTooltip
{
public:
    static constexpr int32_t kLinePitch = 14;

    TextToolTipWin() = default;
    ~TextToolTipWin() override;

    // The frame and 20 lines of font 0 with colour tags on; hidden. False when the frame cannot
    // be made (no texture) or font 0 is missing.
    virtual bool BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);

    // All lines emptied; a non-null text goes whole into line 0 (its line breaks and tags laid out
    // by the line).
    void SetTooltipContent(const char* pcText) override;
    void PrepareTooltip() override { FitToContent(); }
    // The widest line measured without its tags and the lines' heights with the margins; an
    // empty tooltip keeps its size.
    void FitToContent();

    // The lines emptied; colours stay.
    void Clear();
    // Line index 0-19: the font of the index, the colour (alpha 255) and the text; false above 19.
    bool SetLine(uint32_t uiLine, const char* pcText, uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue,
                 uint32_t uiFont) override;
    // Shown, fitted, in front and the window manager's current tooltip; not placed.
    void Show();
    // As Show, for the target, which it remembers (and PlaceNextTo reads); a null target does
    // nothing.
    void ShowFor(PgWin* pkTarget) override;

    // TextLineTooltip.
    void ClearLines() override { Clear(); }
    PgWin* GetOwnerWin() const override { return m_pkOwnerWin; }

    PgWinText* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    int32_t GetBorderWidth() const { return static_cast<int32_t>(GetCornerWidth()); }
    int32_t GetBorderHeight() const { return static_cast<int32_t>(GetCornerHeight()); }

private:
    std::array<PgWinText*, kLineCount> m_apkLines{};
    PgWin* m_pkOwnerWin = nullptr;
};

// Makes and builds the window (registered with the window manager); null when the build fails.
TextToolTipWin* CreateTextToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight);
