/*
 * Lays a string out as textured screen rectangles, one for each character that has a glyph and
 * starts within range. Construction, new text and a new position lead to RebuildLayout, which
 * makes a fresh screen texture over the font's texture and calls Draw. Draw fills in the
 * rectangles and clears m_bDirty, and does nothing while the string is not dirty or has no screen
 * texture.
 */
#include "engine/render/renderer/NiScreenFontString.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <cstdint>

NiScreenFontString::NiScreenFontString(NiFont* pkFont, uint32_t uiFlags, uint32_t uiCapacity, const char* pcText,
                                       const NiColorRGBA& kColor, int32_t iX, int32_t iY)
    : NiFontString(pkFont, uiFlags, uiCapacity, pcText, kColor)
{
    // The base constructor has already stored and measured the text; the position must be set
    // before the layout is built from it.
    m_iX = iX;
    m_iY = iY;
    m_bDirty = true;
    RebuildLayout();
}

NiScreenFontString::~NiScreenFontString() = default;

void NiScreenFontString::SetText(const char* pcText, uint32_t uiFlags)
{
    NiFontString::SetText(pcText, uiFlags);
    // An equal text leaves the flag as it was, so a rebuild then happens only if an earlier
    // change, such as SetColor, is still waiting.
    if (m_bDirty)
        RebuildLayout();
}

void NiScreenFontString::SetPosition(int32_t iX, int32_t iY)
{
    m_iX = iX;
    m_iY = iY;
    m_bDirty = true;
    RebuildLayout();
}

void NiScreenFontString::RebuildLayout()
{
    // Length 0 means a null text. An empty "" has length 1 and gets a screen texture without
    // rectangles.
    if (m_uiLength == 0 || !m_spFont)
    {
        m_spScreenTexture = nullptr;
        return;
    }
    m_spScreenTexture = new NiScreenTexture(m_spFont->GetTexture());
    if (NiTexturingProperty* pkProperty = m_spScreenTexture->GetTexturingProperty())
        pkProperty->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    // Draw skips a string that is not dirty, which would leave the new screen texture empty.
    m_bDirty = true;
    Draw();
}

void NiScreenFontString::Draw()
{
    if (!m_bDirty || !m_spScreenTexture)
        return;
    m_spScreenTexture->RemoveAllScreenRects();
    const NiColorRGBA kColor = (m_uiFlags & kUseColor) ? m_kColor : NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    const uint32_t uiCharHeight = m_spFont->GetCharHeight();
    const float fTextureWidth = static_cast<float>(m_spFont->GetTextureWidth());
    const float fTextureHeight = static_cast<float>(m_spFont->GetTextureHeight());
    // Pen positions in 64 bits: a long text's advances and line steps may pass what a screen
    // rectangle can hold; glyphs placed beyond that range are not drawn.
    int64_t iStartX = static_cast<int16_t>(m_iX);
    int64_t iY = static_cast<int16_t>(m_iY);
    if (m_uiFlags & kCentered)
    {
        // A NaN width becomes 0 and a huge one is capped, so the integer cast stays defined. A
        // width of 101 moves the start left by 50; two lines of 16 move it up by 16.
        const float fWidth = m_fWidth > 0.0f ? std::min(m_fWidth, 4.0e9f) : 0.0f;
        iStartX -= static_cast<int64_t>(fWidth) / 2;
        iY -= (int64_t{uiCharHeight} * m_uiLineCount) / 2;
    }
    int64_t iX = iStartX;
    const auto OnScreen = [](int64_t iValue) { return iValue >= INT16_MIN && iValue <= INT16_MAX; };
    const char* pcText = GetText();
    // The length counts the terminator, so a length of 5 visits indexes 0 to 3.
    for (uint32_t i = 0; i + 1 < m_uiLength && pcText[i] != '\0'; ++i)
    {
        if (pcText[i] == '\n')
        {
            iY += uiCharHeight;
            iX = iStartX;
            continue;
        }
        const NiFont::Glyph* pkGlyph = m_spFont->GetGlyph(pcText[i]);
        if (pkGlyph == nullptr)
            continue;
        // The font's glyphs lie inside its image, so a width is within the image's side.
        const int32_t iWidth = static_cast<int32_t>((pkGlyph->fRight - pkGlyph->fLeft) * fTextureWidth);
        // Only the rectangle is skipped; the pen still advances, so later glyphs keep their
        // places. The call takes the vertical value before the horizontal one, for both the
        // position and the texture offset.
        if (OnScreen(iX) && OnScreen(iY))
            m_spScreenTexture->AddScreenRect(static_cast<int16_t>(iY), static_cast<int16_t>(iX),
                                             static_cast<uint16_t>(iWidth), static_cast<uint16_t>(uiCharHeight),
                                             static_cast<uint16_t>(pkGlyph->fTop * fTextureHeight),
                                             static_cast<uint16_t>(pkGlyph->fLeft * fTextureWidth), kColor);
        // The pen moves by whole pixels, while MeasureText adds fractions: three glyphs of 7.6
        // advance 21 here but measure 22.8.
        iX += iWidth;
    }
    m_spScreenTexture->MarkAsChanged(NiScreenTexture::EVERYTHING_MASK);
    m_bDirty = false;
}
