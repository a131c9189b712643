#pragma once
// PgWinText: the window that shows one text through its own text node (UiTextElements) drawn
// with one of the application's fonts, with font, colour, alignment and text operations; the text
// is laid out again in the window's rectangle when its size changes. FitTextWin sizes itself to
// its text (tooltips and labels). A control created without a font ignores every text operation
// and measures 0 x 0. Main thread only.
#include "client/ui/window/PgWin.h"
#include "client/ui/text/UiTextElements.h"

class PgWinText : public PgWin
{
    NI_DECLARE_TYPE_RECORD(PgWinText, PgWin)

public:
    static constexpr size_t kFormatBufferSize = 256;

    PgWinText() = default;
    ~PgWinText() override;

    // Store the size; with a text node the text rectangle becomes the local rectangle.
    void SetWidth(uint32_t uiWidth) override;
    void SetHeight(uint32_t uiHeight) override;
    // The text node's alpha.
    void SetAlpha(float fAlpha) override;
    float GetAlpha() override;

    virtual void SetFont(GlyphAtlasFont* pkFont);
    virtual GlyphAtlasFont* GetFont() const;
    virtual void SetTextRect(const UiRect& kRect);
    // Each byte times 1/255.
    virtual void SetColorBytes(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA);
    virtual void SetColor(float fR, float fG, float fB, float fA);
    virtual void SetText(const char* pcText);
    // Formats into a 256-byte buffer (longer results are cut at 255 bytes, never inside a
    // double-byte character), then SetText.
    virtual void FormatText(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    virtual const char* GetText() const;
    // Control flags (bit 0 centre, bit 1 right, bit 2 middle, bit 3 bottom) into the node's
    // format; a changed format marks the node.
    virtual void SetAlign(int32_t iFlags);
    virtual bool GetTextExtent(int32_t& riWidth, int32_t& riHeight) const;
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                        PgWin* pkParent, const char* pcName, int32_t iID);

    UiTextElements* GetTextNode() const { return m_spTextNode.get(); }
    int32_t GetAlignFlags() const { return m_iAlignFlags; }

protected:
    using PgWin::Create;
    // Makes the text node for the font (no node without a font).
    bool CreateTextNode(GlyphAtlasFont* pkFont);
    // Takes the node as the text node, sized to the window, attached and given the own properties.
    void AttachTextNode(NiRefPtr<UiTextElements> spNode);
    // Fits the text rectangle to the window again (nothing without a text node).
    void RefitTextRect();

    NiRefPtr<UiTextElements> m_spTextNode;
    int32_t m_iAlignFlags = 0;
};

// The node format of control alignment flags.
int32_t AlignFlagsToFormat(int32_t iFlags);

class FitTextWin : public PgWinText
{
public:
    // SetText, then the window takes the measured size of the text (0 x 0 for an empty text or
    // without a font) and its text rectangle becomes {0, 0, width, height}.
    virtual void SetTextAndFit(const char* pcText);
    virtual bool Create(int32_t iX, int32_t iY, GlyphAtlasFont* pkFont, PgWin* pkParent);

protected:
    using PgWinText::Create;
};

PgWinText* CreateTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                             PgWin* pkParent, const char* pcName, int32_t iID);
FitTextWin* CreatePgWinTextAt(int32_t iX, int32_t iY, GlyphAtlasFont* pkFont, PgWin* pkParent);
// Lays a text over several controls, one line each (line breaks by FitTextToWidth with the
// first control's width and font); the number of controls filled.
int32_t FillTextLines(PgWinText** ppkControls, int32_t iCount, const char* pcText);
