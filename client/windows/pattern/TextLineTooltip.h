#pragma once
// TextLineTooltip: the shared plain text tooltip as game code fills it line by line: twenty
// lines, each with its own colour and font, shown for an owner window that it remembers. The
// tooltip window class implements it; the in-game state finds the one it made among the
// process-wide tooltips. Main thread only.
#include <cstdint>

class PgWin;

class TextLineTooltip
{
public:
    static constexpr uint32_t kLineCount = 20;

    virtual ~TextLineTooltip() = default;
    // Every line gets the empty text; colours stay.
    virtual void ClearLines() = 0;
    // One line's text, colour (alpha 255) and font; false for a line past the last.
    virtual bool SetLine(uint32_t uiLine, const char* pcText, uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue,
                         uint32_t uiFont) = 0;
    // Shown in front for the owner, which it remembers; a null owner does nothing. Not placed.
    virtual void ShowFor(PgWin* pkOwner) = 0;
    // The window it was last shown for (null before).
    virtual PgWin* GetOwnerWin() const = 0;
};
