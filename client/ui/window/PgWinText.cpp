/*
 * Shows text in a window through one text node, to which the setters and getters forward. The node
 * exists only if Create was given a font; without it setters do nothing and getters return null or
 * zero. A size change goes to the window first and then to the node's rectangle. A variant sizes
 * itself to its text, and FillTextLines spreads one string over several controls.
 */
#include "client/ui/window/PgWinText.h"

#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/system/NiBoundedText.h"
#include "platform/os/CodePage.h"

#include <cstdarg>
#include <cstring>

PgWinText::~PgWinText()
{
    m_spTextNode = nullptr;
}

// The base must take the size first, because RefitTextRect reads the window's local rectangle.
void PgWinText::SetWidth(uint32_t uiWidth)
{
    PgWin::SetWidth(uiWidth);
    RefitTextRect();
}

void PgWinText::SetHeight(uint32_t uiHeight)
{
    PgWin::SetHeight(uiHeight);
    RefitTextRect();
}

void PgWinText::SetAlpha(float fAlpha)
{
    if (m_spTextNode)
        m_spTextNode->SetAlpha(fAlpha);
}

// Without a text node the answer is 0, not full opacity.
float PgWinText::GetAlpha()
{
    return m_spTextNode ? m_spTextNode->GetAlpha() : 0.0f;
}

void PgWinText::SetFont(GlyphAtlasFont* pkFont)
{
    if (m_spTextNode)
        m_spTextNode->SetFont(pkFont);
}

GlyphAtlasFont* PgWinText::GetFont() const
{
    return m_spTextNode ? m_spTextNode->GetFont() : nullptr;
}

void PgWinText::SetTextRect(const UiRect& kRect)
{
    if (m_spTextNode)
        m_spTextNode->SetRect(kRect);
}

void PgWinText::SetColorBytes(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA)
{
    // About 1/255, so 255 maps to 1.0 and 128 to about 0.502.
    constexpr float fScale = 0.003921569f;
    SetColor(ucR * fScale, ucG * fScale, ucB * fScale, ucA * fScale);
}

void PgWinText::SetColor(float fR, float fG, float fB, float fA)
{
    if (m_spTextNode)
        m_spTextNode->SetColor(fR, fG, fB, fA);
}

void PgWinText::SetText(const char* pcText)
{
    if (m_spTextNode)
        m_spTextNode->SetText(pcText);
}

void PgWinText::FormatText(const char* pcFormat, ...)
{
    char acBuffer[kFormatBufferSize];
    // Makes a null format set an empty text.
    acBuffer[0] = '\0';
    if (pcFormat != nullptr)
    {
        va_list args;
        va_start(args, pcFormat);
        const bool bCut = FormatBoundedV(acBuffer, sizeof(acBuffer), pcFormat, args) < 0;
        va_end(args);
        // A cut text must not end with the lead byte of a cut double-byte character.
        if (bCut)
        {
            const size_t uiLength = std::strlen(acBuffer);
            // The walk starts at the front because a trail byte can have the value of a lead byte,
            // so the last byte alone does not tell. If B0 is a lead byte, 41 B0 A1 B0 is read at
            // 0, 1 and 3; the B0 at 3 has no partner and becomes the terminator.
            size_t i = 0;
            while (i < uiLength)
            {
                if (IsLeadByte(static_cast<uint8_t>(acBuffer[i])) && i + 1 >= uiLength)
                {
                    acBuffer[i] = '\0';
                    break;
                }
                i += IsLeadByte(static_cast<uint8_t>(acBuffer[i])) ? 2 : 1;
            }
        }
    }
    SetText(acBuffer);
}

const char* PgWinText::GetText() const
{
    return m_spTextNode ? m_spTextNode->GetText() : nullptr;
}

// When both bits of a pair are set the lower one wins, and with neither the default is 1 or 16.
// Flags 0 give 17, 6 gives 3 | 32 = 35, and 3 gives 18.
int32_t AlignFlagsToFormat(int32_t iFlags)
{
    const int32_t iHorizontal = (iFlags & 1) ? 2 : ((iFlags & 2) ? 3 : 1);
    const int32_t iVertical = (iFlags & 4) ? 32 : ((iFlags & 8) ? 48 : 16);
    return iHorizontal | iVertical;
}

void PgWinText::SetAlign(int32_t iFlags)
{
    if (!m_spTextNode)
        return;
    m_iAlignFlags = iFlags;
    const int32_t iFormat = AlignFlagsToFormat(iFlags);
    // Different flags can give the same format, such as 1 and 3, and then no new layout is
    // requested.
    if (iFormat != m_spTextNode->GetAlignFormat())
    {
        m_spTextNode->SetAlignFormat(iFormat);
        m_spTextNode->MarkForLayout();
    }
}

bool PgWinText::GetTextExtent(int32_t& riWidth, int32_t& riHeight) const
{
    riWidth = 0;
    riHeight = 0;
    if (!m_spTextNode || m_spTextNode->GetFont() == nullptr)
        return false;
    TextSize kSize;
    m_spTextNode->GetFont()->MeasureString(m_spTextNode->GetText(), kSize);
    riWidth = kSize.cx;
    riHeight = kSize.cy;
    return true;
}

// A missing font counts as success: the window is created without a text node, and a later SetFont
// does not add one.
bool PgWinText::CreateTextNode(GlyphAtlasFont* pkFont)
{
    if (pkFont == nullptr)
        return true;
    AttachTextNode(NiRefPtr<UiTextElements>(new UiTextElements(pkFont)));
    return true;
}

// The window must already have its size, since the node's first rectangle is taken from it.
void PgWinText::AttachTextNode(NiRefPtr<UiTextElements> spNode)
{
    m_spTextNode = spNode;
    UiRect kRect;
    GetLocalRect(kRect);
    m_spTextNode->SetRect(kRect);
    AttachChild(m_spTextNode.get());
    UpdateProperties();
}

void PgWinText::RefitTextRect()
{
    if (!m_spTextNode)
        return;
    UiRect kRect;
    GetLocalRect(kRect);
    SetTextRect(kRect);
}

bool PgWinText::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                       PgWin* pkParent, const char* pcName, int32_t iID)
{
    if (!PgWin::Create(iX, iY, uiWidth, uiHeight, pkParent, pcName, iID))
        return false;
    return CreateTextNode(pkFont);
}

// Makes the window exactly as large as the measured text, or 0 x 0 when there is no text, font or
// node. A text measuring 80 x 14 gives an 80 x 14 window with the text rectangle {0, 0, 80, 14}.
void FitTextWin::SetTextAndFit(const char* pcText)
{
    if (!m_spTextNode)
    {
        SetWidth(0);
        SetHeight(0);
        return;
    }
    m_spTextNode->SetText(pcText);
    GlyphAtlasFont* pkFont = m_spTextNode->GetFont();
    if (pcText != nullptr && *pcText != '\0' && pkFont != nullptr)
    {
        TextSize kSize;
        pkFont->MeasureText(pcText, static_cast<int32_t>(std::strlen(pcText)), kSize);
        SetWidth(static_cast<uint32_t>(kSize.cx));
        SetHeight(static_cast<uint32_t>(kSize.cy));
        SetTextRect(UiRect{0, 0, kSize.cx, kSize.cy});
    }
    else
    {
        SetWidth(0);
        SetHeight(0);
    }
}

// Starts at 0 x 0; SetTextAndFit supplies the size later.
bool FitTextWin::Create(int32_t iX, int32_t iY, GlyphAtlasFont* pkFont, PgWin* pkParent)
{
    return PgWinText::Create(iX, iY, 0, 0, pkFont, pkParent, nullptr, 0);
}

PgWinText* CreateTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                             PgWin* pkParent, const char* pcName, int32_t iID)
{
    return CreateWindowOf<PgWinText>(
        [&](PgWinText& kWin) { return kWin.Create(iX, iY, uiWidth, uiHeight, pkFont, pkParent, pcName, iID); });
}

FitTextWin* CreatePgWinTextAt(int32_t iX, int32_t iY, GlyphAtlasFont* pkFont, PgWin* pkParent)
{
    return CreateWindowOf<FitTextWin>([&](FitTextWin& kWin) { return kWin.Create(iX, iY, pkFont, pkParent); });
}

// Returns the number of lines cut. The first control's width and font decide every break, so the
// controls should match. If two lines use up the text for three controls, it returns 2 and the
// third keeps its old text; text beyond the last control is left out.
int32_t FillTextLines(PgWinText** ppkControls, int32_t iCount, const char* pcText)
{
    if (pcText == nullptr || ppkControls == nullptr || iCount <= 0 || ppkControls[0] == nullptr)
        return 0;
    const int32_t iWidth = ppkControls[0]->GetWidth();
    GlyphAtlasFont* pkFont = ppkControls[0]->GetFont();
    int32_t iFilled = 0;
    for (int32_t i = 0; i < iCount; ++i)
    {
        char acLine[kFitTextLineSize];
        const int32_t iBytes = FitTextToWidth(acLine, sizeof(acLine), pcText, pkFont, iWidth);
        if (iBytes <= 0)
            break;
        // Relies on the returned byte count being smaller than the buffer.
        acLine[iBytes] = '\0';
        // A null entry still uses up its line and is counted.
        if (ppkControls[i] != nullptr)
            ppkControls[i]->SetText(acLine);
        pcText += iBytes;
        ++iFilled;
    }
    return iFilled;
}
