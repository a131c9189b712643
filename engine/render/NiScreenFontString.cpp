/*
 * Turns a string into textured screen rectangles, one for each drawn character that has a glyph in
 * the font. A new position, or a text change that leaves the layout dirty, leads to RebuildLayout,
 * which makes a fresh NiScreenTexture on the font's texture and has Draw fill it. Draw clears the
 * dirty flag at its end, so later calls return at once until something changes.
 */
#include "engine/render/NiScreenFontString.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/texture/NiSourceTexture.h"

NiScreenFontString::NiScreenFontString(NiFont* pkFont, uint32_t uiFlags, uint32_t uiCapacity, const char* pcText,
                                       const NiColorRGBA& kColor, int32_t iX, int32_t iY)
    : NiFontString(pkFont, uiFlags, uiCapacity, pcText, kColor)
{
    m_iX = iX;
    m_iY = iY;
    m_bDirty = true;
    RebuildLayout();
}

NiScreenFontString::~NiScreenFontString() = default;

void NiScreenFontString::SetText(const char* pcText, uint32_t uiFlags)
{
    NiFontString::SetText(pcText, uiFlags);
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
    if (m_uiLength == 0 || !m_spFont)
    {
        m_spScreenTexture = nullptr;
        return;
    }
    m_spScreenTexture = new NiScreenTexture(m_spFont->GetTexture());
    if (NiTexturingProperty* pkProperty = m_spScreenTexture->GetTexturingProperty())
        pkProperty->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    // Draw returns early on a clear flag, and the new screen texture has no rectangles yet.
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
    int32_t iStartX = static_cast<int16_t>(m_iX);
    int32_t iY = static_cast<int16_t>(m_iY);
    // Centring shifts the whole block, so all lines keep one left edge. With a width of 101, a
    // character height of 16 and two lines, the start moves 50 left and 16 up.
    if (m_uiFlags & kCentered)
    {
        iStartX -= static_cast<int32_t>(m_fWidth) / 2;
        iY -= static_cast<int32_t>((uiCharHeight * m_uiLineCount) / 2);
    }
    int32_t iX = iStartX;
    const char* pcText = GetText();
    // The bound leaves out the last counted character: with m_uiLength 6, indices 0 to 4 are read.
    for (uint32_t i = 0; i + 1 < m_uiLength && pcText[i] != '\0'; ++i)
    {
        if (pcText[i] == '\n')
        {
            iY += static_cast<int32_t>(uiCharHeight);
            iX = iStartX;
            continue;
        }
        const NiFont::Glyph* pkGlyph = m_spFont->GetGlyph(pcText[i]);
        if (pkGlyph == nullptr)
            continue;
        // Glyph edges are fractions of the texture: 0.25 to 0.3125 of a 256-texel width gives 16
        // pixels.
        const int32_t iWidth = static_cast<int32_t>((pkGlyph->fRight - pkGlyph->fLeft) * fTextureWidth);
        m_spScreenTexture->AddScreenRect(static_cast<int16_t>(iY), static_cast<int16_t>(iX),
                                         static_cast<uint16_t>(iWidth), static_cast<uint16_t>(uiCharHeight),
                                         static_cast<uint16_t>(pkGlyph->fTop * fTextureHeight),
                                         static_cast<uint16_t>(pkGlyph->fLeft * fTextureWidth), kColor);
        iX += iWidth;
    }
    m_spScreenTexture->MarkAsChanged(NiScreenTexture::EVERYTHING_MASK);
    m_bDirty = false;
}
