#pragma once
// TaggedTextWin: a text control for labels that must stay inside their box. It keeps the full
// text it is given (colour tags allowed) and shows it shortened with "..." when it exceeds a
// character budget or the control's width; the full text then becomes the tooltip of a given
// tooltip window, and the control is enabled so the tooltip can appear (disabled otherwise).
// A left click on it sends raw notification 3 with the pointer position. Texts that end inside
// a tag are read up to their terminator and shortened with the tag closed. Main thread only.
#include "client/ui/window/PgWinText.h"

#include <string>

class TaggedTextWin : public PgWinText
{
public:
    static constexpr size_t kShortTextSize = 128;

    TaggedTextWin() = default;
    ~TaggedTextWin() override;

    void ProcessMouse(bool& rbHovered) override;
    // Ignores null; keeps the full text and shows it, shortened when needed.
    void SetText(const char* pcText) override;
    // The full text as given.
    const char* GetText() const override;

    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                        PgWin* pkParent, const char* pcName, int32_t iID, int32_t iBudget, bool bFitToWidth,
                        PgWin* pkTooltip, int32_t iRightMargin);
    const char* GetFullText() const { return m_kFullText.c_str(); }
    // True when the text had to be shortened; pcOut (kShortTextSize bytes) then holds it.
    bool FitText(const char* pcText, const char* pcSuffix, int32_t iAllowance, char* pcOut);

    // The first n bytes of a text without tags plus "..." (a text shorter than n whole).
    static void TruncatePlain(char* pcOut, size_t uiOutSize, const char* pcText, int32_t iBytes);
    // The tagged text cut after its visible byte n (tags kept and closed) plus "..." when cut.
    static void TruncateTagged(char* pcOut, size_t uiOutSize, const char* pcText, int32_t iBytes);
    // The characters outside tags and the coloured texts without blanks; whether a tag was seen.
    static bool VisibleText(const char* pcText, std::string& rkVisible);

    int32_t GetBudget() const { return m_iBudget; }
    bool GetFitToWidth() const { return m_ucFitToWidth != 0; }

protected:
    using PgWinText::Create;

    int32_t m_iBudget = 0;
    uint8_t m_ucFitToWidth = 0;
    uint8_t m_ucPressed = 0;
    PgWin* m_pkTooltip = nullptr;
    std::string m_kFullText;
    int32_t m_iRightMargin = 0;
};

TaggedTextWin* CreateTaggedTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight,
                                       GlyphAtlasFont* pkFont, PgWin* pkParent, const char* pcName, int32_t iID,
                                       int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin);
