/*
 * Scene node that holds one text and turns it into quads when needed. Setters store a value and
 * mark the node, and the next update of a node that is not culled runs Relayout once for all
 * changes together. Relayout fills one quad set per atlas texture through LayoutTaggedText and
 * attaches the filled sets as children. The sets depend on the font, so a font change throws them
 * away and builds a new array.
 */
#include "client/ui/text/UiTextElements.h"

#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>

UiTextElements::UiTextElements(GlyphAtlasFont* pkFont)
{
    m_ucNeedsLayout = 1;
    SetFont(pkFont);
    m_iCallerValue = 64;
}

UiTextElements::~UiTextElements()
{
    // The node registered itself in SetFontBase and must sign off while m_spFont still holds the
    // font.
    if (m_spFont)
        m_spFont->UnregisterTextNode(this);
    m_spQuadSets.reset();
    m_spFont = nullptr;
    m_spMeasureFont = nullptr;
}

void UiTextElements::LayoutIfMarked()
{
    // A culled node keeps its mark, so hidden text costs no layout and is brought up to date at
    // the first update after it is shown.
    if (m_ucNeedsLayout != 0 && !GetAppCulled())
    {
        Relayout();
        m_ucNeedsLayout = 0;
    }
}

void UiTextElements::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    // Runs before the base update so that newly attached quad sets are updated as children in the
    // same pass.
    LayoutIfMarked();
    NiNode::UpdateSubtree(fTime, bUpdateControllers);
}

void UiTextElements::UpdateSelected(float fTime)
{
    LayoutIfMarked();
    NiNode::UpdateSelected(fTime);
}

void UiTextElements::SetRect(const UiRect& kRect)
{
    if (kRect.m_iLeft == m_kRect.m_iLeft && kRect.m_iTop == m_kRect.m_iTop && kRect.m_iRight == m_kRect.m_iRight &&
        kRect.m_iBottom == m_kRect.m_iBottom)
        return;
    m_kRect = kRect;
    m_ucNeedsLayout = 1;
}

void UiTextElements::SetRectValues(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom)
{
    SetRect(UiRect{iLeft, iTop, iRight, iBottom});
}

// Also resets the colour to opaque white and the shadow to none, so both must be set after the
// font. Null leaves the node without a font and without quad sets.
void UiTextElements::SetFontBase(GlyphAtlasFont* pkFont)
{
    if (m_spFont)
        m_spFont->UnregisterTextNode(this);
    if (pkFont != nullptr)
        pkFont->RegisterTextNode(this);
    m_spFont = pkFont;
    // Needs the new font in m_spFont already, since the number of sets comes from its texture
    // limit.
    RebuildQuadSets();
    m_kColor.r = m_kColor.g = m_kColor.b = m_kColor.a = 1.0f;
    m_iShadowOffset = 0;
}

void UiTextElements::SetFont(GlyphAtlasFont* pkFont)
{
    SetFontBase(pkFont);
    m_spMeasureFont = pkFont;
    m_ucNeedsLayout = 1;
}

void UiTextElements::RebuildQuadSets()
{
    // The parent node holds its own references to attached sets; releasing the array alone would
    // leave the old quads in the scene.
    for (int32_t i = 0; i < m_iQuadSetCount; ++i)
        if (m_spQuadSets[i].m_ucAttached != 0 && m_spQuadSets[i].m_spElements)
            DetachChild(m_spQuadSets[i].m_spElements.get());
    m_spQuadSets.reset();
    m_iQuadSetCount = m_spFont ? std::max(m_spFont->GetTextureLimit(), 0) : 0;
    if (m_iQuadSetCount > 0)
        m_spQuadSets = std::make_unique<UiQuadSet[]>(static_cast<size_t>(m_iQuadSetCount));
}

// Null counts as an empty text. The size is measured at once, so it is known before the next
// update lays the text out; an empty text has size 0 by 0.
void UiTextElements::SetText(const char* pcText)
{
    const char* pcNew = pcText != nullptr ? pcText : "";
    if (m_kText == pcNew)
        return;
    m_kText = pcNew;
    m_ucNeedsLayout = 1;
    m_iTextWidth = 0;
    m_iTextHeight = 0;
    if (!m_kText.empty() && m_spMeasureFont)
    {
        TextSize kSize;
        m_spMeasureFont->MeasureTaggedText(m_kText.c_str(), static_cast<int32_t>(m_kText.size()), kSize,
                                           m_iLineSpacing, m_ucWrap != 0, m_ucTags != 0, &m_kRect);
        m_iTextWidth = kSize.cx;
        m_iTextHeight = kSize.cy;
    }
}

// An empty text comes back as null, so callers must test the result before using it as a string.
const char* UiTextElements::GetText() const
{
    return m_kText.empty() ? nullptr : m_kText.c_str();
}

void UiTextElements::SetColorRgb(float fR, float fG, float fB)
{
    // Colours are written into the quads at layout, so a change needs a new layout, and an equal
    // colour is worth skipping.
    if (m_kColor.r == fR && m_kColor.g == fG && m_kColor.b == fB)
        return;
    m_kColor.r = fR;
    m_kColor.g = fG;
    m_kColor.b = fB;
    m_ucNeedsLayout = 1;
}

void UiTextElements::GetColorRgb(float& rfR, float& rfG, float& rfB) const
{
    rfR = m_kColor.r;
    rfG = m_kColor.g;
    rfB = m_kColor.b;
}

void UiTextElements::SetAlpha(float fA)
{
    if (m_kColor.a == fA)
        return;
    m_kColor.a = fA;
    m_ucNeedsLayout = 1;
}

void UiTextElements::SetColor(float fR, float fG, float fB, float fA)
{
    SetColorRgb(fR, fG, fB);
    SetAlpha(fA);
}

void UiTextElements::SetShadowOffset(int32_t iOffset)
{
    if (m_iShadowOffset == iOffset)
        return;
    m_iShadowOffset = iOffset;
    m_ucNeedsLayout = 1;
}

// Needs no new layout: sets in use get the flag directly, and the stored value reaches the others
// when Relayout attaches them.
void UiTextElements::SetClip(bool bClip)
{
    m_ucClip = bClip ? 1 : 0;
    for (int32_t i = 0; i < m_iQuadSetCount; ++i)
        if (m_spQuadSets[i].m_ucAttached != 0 && m_spQuadSets[i].m_spElements)
            m_spQuadSets[i].m_spElements->SetClipFlag(bClip);
}

// Empties the old quads first, so an empty text or a failed layout shows nothing instead of the
// previous text. A failure returns before any set is attached, and the next call clears the marks
// it left.
void UiTextElements::Relayout()
{
    for (int32_t i = 0; i < m_iQuadSetCount; ++i)
    {
        UiQuadSet& kSet = m_spQuadSets[i];
        if (kSet.m_ucAttached == 0)
            continue;
        if (kSet.m_spElements)
        {
            static_cast<NiScreenElementsData*>(kSet.m_spElements->GetModelData())->RemoveAll();
            DetachChild(kSet.m_spElements.get());
        }
        kSet.m_ucAttached = 0;
    }
    if (m_kText.empty() || !m_spFont || m_iQuadSetCount == 0)
        return;
    // The quad-set array may be rebuilt during the layout (atlas rebuild); read it afresh.
    if (m_iShadowOffset != 0)
    {
        // The shadow is black but takes the text's alpha, so both fade together. It is laid out
        // before the text, into the same sets, so its quads are inserted first.
        const NiColorRGBA kShadow(0.0f, 0.0f, 0.0f, m_kColor.a);
        if (LayoutTaggedText(m_spFont.get(), m_spQuadSets.get(), m_iQuadSetCount, m_kRect, m_kText.c_str(), kShadow,
                             m_ucWrap != 0, m_ucTags != 0, m_iShadowOffset, m_iShadowOffset, m_iAlign,
                             m_iLineSpacing) != UI_LAYOUT_DONE)
            return;
    }
    if (LayoutTaggedText(m_spFont.get(), m_spQuadSets.get(), m_iQuadSetCount, m_kRect, m_kText.c_str(), m_kColor,
                         m_ucWrap != 0, m_ucTags != 0, 0, 0, m_iAlign, m_iLineSpacing) != UI_LAYOUT_DONE)
        return;
    // Tested once here, so that drawing the quads only reads the value.
    const int8_t cPlaceholder = FindPlaceholderText(m_kText.c_str());
    for (int32_t i = 0; i < m_iQuadSetCount; ++i)
    {
        UiQuadSet& kSet = m_spQuadSets[i];
        if (kSet.m_ucAttached == 0 || !kSet.m_spElements)
            continue;
        NiGeometryData* pkData = kSet.m_spElements->GetModelData();
        // The quads were changed in place, so the renderer has to be told that positions and
        // texture coordinates are new.
        pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::TEXTURE_MASK);
        kSet.m_spElements->SetClipFlag(m_ucClip != 0);
        kSet.m_spElements->SetPlaceholder(cPlaceholder);
        AttachChild(kSet.m_spElements.get());
    }
    // Comes after the attaching, so that the new children are included when properties are passed
    // down.
    UpdateProperties();
}

bool UiTextElements::GetFirstLineTop(int32_t& riTop) const
{
    if (!m_spFont)
        return false;
    // Counts only the line ends written in the text; breaks made by wrapping do not enter. It
    // works from the stored settings, so no layout has to have run.
    const auto iBreaks = static_cast<int32_t>(std::count(m_kText.begin(), m_kText.end(), '\n'));
    return TextBlockTop(m_kRect, m_iAlign, m_spFont->GetLineHeight() + m_iLineSpacing, m_spFont->GetLineHeight(), iBreaks,
                        riTop);
}

// Reports the last layout. Shadow quads count too and blanks have none: "A B" with a shadow gives
// 4.
uint32_t UiTextElements::CountQuads() const
{
    uint32_t uiCount = 0;
    for (int32_t i = 0; i < m_iQuadSetCount; ++i)
        if (m_spQuadSets[i].m_ucAttached != 0 && m_spQuadSets[i].m_spElements)
            uiCount += static_cast<NiScreenElementsData*>(m_spQuadSets[i].m_spElements->GetModelData())->GetPQuantity();
    return uiCount;
}
