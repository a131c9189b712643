#pragma once
// UiTextElements: the scene node that shows one text. It holds the text, its font, a layout
// rectangle, colour, alignment and flags, and one quad set (UiScreenElements) per atlas texture
// of the font as its children. Setters only mark the node; the next scene update of a visible
// node lays the text out (first a black shadow when a shadow offset is set, then the text).
// Main thread only.
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/text/UiScreenElements.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>
#include <memory>
#include <string>

class UiTextElements : public NiNode
{
public:
    explicit UiTextElements(GlyphAtlasFont* pkFont);
    ~UiTextElements() override;

    // The node's part of the scene update: a marked, shown node is laid out, then the subtree.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;

    virtual void SetRect(const UiRect& kRect);
    virtual void Relayout();
    virtual void SetFont(GlyphAtlasFont* pkFont);
    virtual void SetText(const char* pcText);
    // The text, or null when it is empty.
    virtual const char* GetText() const;
    virtual int32_t GetTextWidth() const { return m_iTextWidth; }
    virtual int32_t GetTextHeight() const { return m_iTextHeight; }
    virtual void SetFlag(uint8_t ucFlag) { m_ucFlag = ucFlag; }
    virtual uint8_t GetFlag() const { return m_ucFlag; }
    virtual void SetColor(float fR, float fG, float fB, float fA);

    void SetColorRgb(float fR, float fG, float fB);
    void GetColorRgb(float& rfR, float& rfG, float& rfB) const;
    void SetAlpha(float fA);
    float GetAlpha() const { return m_kColor.a; }
    void SetShadowOffset(int32_t iOffset);
    // Takes effect at the next layout (no mark).
    void SetLineSpacing(int32_t iSpacing) { m_iLineSpacing = iSpacing; }
    // Copied into every attached quad set (no mark).
    void SetClip(bool bClip);
    void SetRectValues(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom);
    // Detaches and releases every quad set and makes one empty entry per texture of the font.
    void RebuildQuadSets();

    // Written by the owning control, which then marks the node.
    void SetAlignFormat(int32_t iFormat) { m_iAlign = iFormat; }
    int32_t GetAlignFormat() const { return m_iAlign; }
    void SetWrap(bool bWrap) { m_ucWrap = bWrap ? 1 : 0; }
    bool GetWrap() const { return m_ucWrap != 0; }
    void SetTags(bool bTags) { m_ucTags = bTags ? 1 : 0; }
    bool GetTags() const { return m_ucTags != 0; }
    void MarkForLayout() { m_ucNeedsLayout = 1; }
    bool NeedsLayout() const { return m_ucNeedsLayout != 0; }

    GlyphAtlasFont* GetFont() const { return m_spFont.get(); }
    GlyphAtlasFont* GetMeasureFont() const { return m_spMeasureFont.get(); }
    const UiRect& GetRect() const { return m_kRect; }
    const NiColorRGBA& GetColor() const { return m_kColor; }
    int32_t GetShadowOffset() const { return m_iShadowOffset; }
    int32_t GetLineSpacing() const { return m_iLineSpacing; }
    bool GetClip() const { return m_ucClip != 0; }
    int32_t GetQuadSetCount() const { return m_iQuadSetCount; }
    UiQuadSet* GetQuadSet(int32_t iIndex) const
    {
        return (iIndex >= 0 && iIndex < m_iQuadSetCount) ? &m_spQuadSets[iIndex] : nullptr;
    }
    void SetCallerValue(int32_t iValue) { m_iCallerValue = iValue; }
    int32_t GetCallerValue() const { return m_iCallerValue; }
    // Quads emitted by the last layout over all quad sets.
    uint32_t CountQuads() const;
    // Where the layout puts the top of the first line of an unwrapped text (its line breaks
    // counted), in the node's pixels; false without a font or for an unknown alignment.
    bool GetFirstLineTop(int32_t& riTop) const;

protected:
    void SetFontBase(GlyphAtlasFont* pkFont);
    void LayoutIfMarked();

    NiRefPtr<GlyphAtlasFont> m_spFont;
    UiRect m_kRect{0, 0, 1600, 1200};
    std::unique_ptr<UiQuadSet[]> m_spQuadSets;
    int32_t m_iQuadSetCount = 0;
    int32_t m_iShadowOffset = 0;
    NiColorRGBA m_kColor{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_iAlign = 0x11;
    uint8_t m_ucWrap = 0;
    uint8_t m_ucTags = 0;
    uint8_t m_ucClip = 0;
    std::string m_kText;
    uint8_t m_ucNeedsLayout = 0;
    int32_t m_iLineSpacing = 0;
    int32_t m_iCallerValue = 64;
    NiRefPtr<GlyphAtlasFont> m_spMeasureFont;
    int32_t m_iTextWidth = 0;
    int32_t m_iTextHeight = 0;
    uint8_t m_ucFlag = 0;
};
