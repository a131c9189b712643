/*
 * Turns a text into textured quads and draws them, clipped if asked. LayoutTaggedText walks the
 * text twice through ReadTextStep: the first pass measures lines to find their starting offsets,
 * the second places glyphs and hands each to EmitQuad, which fills the quad set of the glyph's
 * texture. An unfinished colour passes from one layout to the next through a buffer in the font,
 * so the order of layouts sharing a font matters. At draw time RenderImmediate narrows the shared
 * clip camera to the clip rectangle and afterwards puts the camera back.
 */
#include "client/ui/text/UiScreenElements.h"

#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/TaggedText.h"
#include "client/ui/text/UiTextElements.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A local static behind a function exists from its first use, whatever the order in which other
// globals start. It holds a reference, so the camera stays alive until SetClipCamera replaces it
// or passes null.
NiRefPtr<NiCamera>& ClipCamera()
{
    static NiRefPtr<NiCamera> s_spCamera;
    return s_spCamera;
}

// Counts breaks, not lines: a text may have 1001 lines, and the next one makes the layout fail.
constexpr int32_t kMaxLineBreaks = 1000;

// Texts that only stand in until a window writes its own (the list cells' built-in text, words
// of the data that are no label): drawn, they mean a window shows a row or label it never filled.
constexpr const char* kPlaceholderTexts[] = {"Column", "servercmd", "Text"};

std::vector<std::string>& DrawnPlaceholders()
{
    static std::vector<std::string> s_kDrawn;
    return s_kDrawn;
}

// The log names each placeholder once, so a run shows which.
void ReportPlaceholderDrawn(int8_t cPlaceholder)
{
    // Rejects -1, the value for no placeholder, before it becomes an array index.
    if (cPlaceholder < 0 || static_cast<size_t>(cPlaceholder) >= std::size(kPlaceholderTexts))
        return;
    const char* pcText = kPlaceholderTexts[static_cast<size_t>(cPlaceholder)];
    std::vector<std::string>& rkDrawn = DrawnPlaceholders();
    if (std::find(rkDrawn.begin(), rkDrawn.end(), pcText) != rkDrawn.end())
        return;
    rkDrawn.emplace_back(pcText);
    std::fprintf(stderr, "Placeholder text drawn: %s\n", pcText);
}
// Size of the buffer that joins a carried colour tag to the next text; snprintf cuts the joined
// text at 255 bytes.
constexpr size_t kCarriedTextSize = 256;
} // namespace

// The whole text must match, with the same case: "Text" is found, "text" and "Text 1" are not. The
// index goes into UiScreenElements at layout and back to ReportPlaceholderDrawn at the draw.
int8_t FindPlaceholderText(const char* pcText)
{
    if (pcText == nullptr)
        return -1;
    for (size_t i = 0; i < std::size(kPlaceholderTexts); ++i)
        if (std::strcmp(pcText, kPlaceholderTexts[i]) == 0)
            return static_cast<int8_t>(i);
    return -1;
}

const std::vector<std::string>& GetPlaceholderTextsDrawn()
{
    return DrawnPlaceholders();
}

void ResetPlaceholderTextsDrawn()
{
    DrawnPlaceholders().clear();
}

UiScreenElements::UiScreenElements(NiScreenElementsData* pkData) : NiScreenElements(pkData)
{
}

UiScreenElements::~UiScreenElements() = default;

void UiScreenElements::SetClipCamera(NiCamera* pkCamera)
{
    ClipCamera() = pkCamera;
}

NiCamera* UiScreenElements::GetClipCamera()
{
    return ClipCamera().get();
}

// The placeholder is reported before the clip tests, so it is logged even when a missing camera or
// target then stops the draw.
void UiScreenElements::RenderImmediate(NiRenderer* pkRenderer)
{
    if (m_cPlaceholder >= 0)
        ReportPlaceholderDrawn(m_cPlaceholder);
    if (m_ucClip == 0)
    {
        NiScreenElements::RenderImmediate(pkRenderer);
        return;
    }
    NiCamera* pkCamera = ClipCamera().get();
    NiRenderTargetGroup* pkTarget = pkRenderer != nullptr ? pkRenderer->GetCurrentRenderTargetGroup() : nullptr;
    if (pkCamera == nullptr || pkTarget == nullptr)
        return;
    const float fW = static_cast<float>(pkTarget->GetWidth(0));
    const float fH = static_cast<float>(pkTarget->GetHeight(0));
    // The port below divides by both sizes, so an empty target must leave here.
    if (fW <= 0.0f || fH <= 0.0f)
        return;
    // The clip rectangle is relative to the node; adding the world translation gives target
    // pixels. The fraction is dropped, so the clip edges fall on whole pixels.
    const int32_t iWorldX = static_cast<int32_t>(GetWorldTranslate().x);
    const int32_t iWorldY = static_cast<int32_t>(GetWorldTranslate().y);
    const float fX0 = static_cast<float>(m_kClip.m_iLeft + iWorldX);
    const float fX1 = static_cast<float>(m_kClip.m_iRight + iWorldX);
    const float fY0 = static_cast<float>(m_kClip.m_iTop + iWorldY);
    const float fY1 = static_cast<float>(m_kClip.m_iBottom + iWorldY);

    // Screen y grows downwards while frustum and port grow upwards, hence the subtraction from the
    // height. For a 1024 by 768 target and a clip of x 100 to 300 and y 50 to 150, the frustum is
    // 100.5, 300.5, 717.5 and 618.5, and the port is about 0.098, 0.293, 0.935 and 0.805. Both
    // must describe the same rectangle, or the text would be shifted or scaled.
    const NiViewFrustum kClipFrustum(fX0 + 0.5f, fX1 + 0.5f, fH - fY0 - 0.5f, fH - fY1 + 0.5f, 1.0f, 1000.0f, true);
    const NiCameraPort kClipPort(fX0 / fW, fX1 / fW, (fH - fY0) / fH, (fH - fY1) / fH);
    if (pkRenderer->GetFrameState() == NiRenderer::FRAMESTATE_INSIDE_FRAME)
        pkRenderer->SetCameraData(pkCamera->GetWorldLocation(), pkCamera->GetWorldDirection(),
                                  pkCamera->GetWorldUpVector(), pkCamera->GetWorldRightAxis(), kClipFrustum, kClipPort);
    NiScreenElements::RenderImmediate(pkRenderer);
    // Gives the renderer the unchanged camera again; what is drawn next would otherwise keep this
    // clip frustum and port.
    if (pkRenderer->GetFrameState() == NiRenderer::FRAMESTATE_INSIDE_FRAME)
        pkRenderer->SetCameraData(pkCamera);
}

// With a width of 100 and 40 used, centring (2) gives 30 and right alignment (3) gives 60; other
// values start at the left. A line wider than the rectangle gets a negative offset: 140 used and
// centred gives -20, so it sticks out on both sides.
int32_t LineStartOffset(int32_t iHorizontal, int32_t iWidth, int32_t iUsed)
{
    if (iHorizontal == 2)
        return (iWidth - iUsed) / 2;
    if (iHorizontal == 3)
        return iWidth - iUsed;
    return 0;
}

namespace
{
// Emits one glyph quad at pixel position (x, y) into the quad set of its texture.
void EmitQuad(GlyphAtlasFont* pkFont, UiQuadSet& kSet, const UiRect& kRect, const GlyphRecord& kGlyph, int32_t iX,
              int32_t iY, const NiColorRGBA& kColor)
{
    // The elements object is made for the first glyph of its texture and reused by later layouts.
    // Sets are indexed by texture number, so the texture needs setting only once.
    if (!kSet.m_spElements)
    {
        auto* pkData = new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1);
        kSet.m_spElements = new UiScreenElements(pkData);
        kSet.m_spElements->SetClipRect(kRect);
        kSet.m_spElements->AttachProperty(GlyphAtlasFont::GetSharedVertexColor());
        kSet.m_spElements->AttachProperty(GlyphAtlasFont::GetSharedAlpha());
        auto* pkTexturing = static_cast<NiTexturingProperty*>(kSet.m_spElements->GetProperty(NiProperty::TEXTURING));
        if (pkTexturing == nullptr)
        {
            pkTexturing = new NiTexturingProperty();
            kSet.m_spElements->AttachProperty(pkTexturing);
        }
        pkTexturing->SetBaseTexture(pkFont->GetAtlas().GetTexture(kGlyph.m_ucTexture));
        pkTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    }
    auto* pkData = static_cast<NiScreenElementsData*>(kSet.m_spElements->GetModelData());
    const int iHandle = pkData->InsertPolygon(4);
    // A failed insertion leaves the set unmarked, so a set without quads is not attached to the
    // node.
    if (iHandle < 0 || pkData->GetPQuantity() == 0)
        return;
    pkData->SetRectangle(iHandle, static_cast<float>(iX), static_cast<float>(iY), kGlyph.m_ucWidth,
                         kGlyph.m_ucHeight);
    pkData->UpdateBound();
    pkData->SetTextureRect(iHandle, 0, kGlyph.m_fLeft, kGlyph.m_fTop, kGlyph.m_fRight, kGlyph.m_fBottom);
    pkData->SetColors(iHandle, kColor);
    // Marks the set as holding quads; it is not yet a child of the node. UiTextElements::Relayout
    // attaches marked sets after a successful layout and empties them at the start of the next
    // one.
    kSet.m_ucAttached = 1;
}

// One step of the walk over a text that both layout passes make, so they read it alike: a blank,
// a line end, a carriage return (skipped), a colour tag, the end of a colour, or a glyph (an
// ordinary or unknown "{" included). m_pcNext is where the walk goes on.
struct TextStep
{
    enum Kind
    {
        SPACE,
        NEWLINE,
        SKIP,
        COLOR,
        COLOR_END,
        GLYPH,
    };
    Kind m_eKind = GLYPH;
    const char* m_pcNext = nullptr;
    ColorTagRead m_kTag; // the colour tag read (COLOR)
};

// bColorSeen tells whether a colour tag came earlier in this walk; until then a "}" is drawn as a
// glyph. Each pass must therefore start with it false and set it on COLOR. With bTags off, both
// braces are plain glyphs.
TextStep ReadTextStep(const char* p, bool bTags, bool bColorSeen)
{
    TextStep kStep;
    if (*p == ' ' || *p == '\n' || *p == '\r')
    {
        kStep.m_eKind = *p == ' ' ? TextStep::SPACE : *p == '\n' ? TextStep::NEWLINE : TextStep::SKIP;
        kStep.m_pcNext = p + 1;
        return kStep;
    }
    kStep.m_pcNext = p + TextCharLength(p);
    if (bTags && *p == '{')
    {
        kStep.m_kTag = ReadColorTag(p, bColorSeen);
        if (kStep.m_kTag.m_eKind == ColorTagRead::COLOR)
            kStep.m_eKind = TextStep::COLOR;
        // The tag reader also decides where the walk goes on after a "{" that is no colour, and
        // the kind then stays GLYPH.
        kStep.m_pcNext = kStep.m_kTag.m_pcNext;
    }
    else if (bTags && *p == '}' && bColorSeen)
    {
        kStep.m_eKind = TextStep::COLOR_END;
        kStep.m_pcNext = p + 1;
    }
    return kStep;
}
} // namespace

// Looks only at the high four bits of iAlign, so a combined value can be passed. For a rectangle
// from 0 to 100, a line step of 16, a line height of 14 and one break, the block is 30 high: its
// top is 0, 35 or 70 for top, centre and bottom. A block taller than the rectangle starts above it
// when centred or at the bottom.
bool TextBlockTop(const UiRect& kRect, int32_t iAlign, int32_t iLineStep, int32_t iLineHeight, int32_t iBreaks,
                  int32_t& riTop)
{
    int32_t iVertical = iAlign & 0xF0;
    if (iVertical == 0)
        iVertical = 0x20;
    // Lines are drawn downwards from their tops: the block reaches from the first line's top to
    // the last line's bottom, and it is that whole block which is centred or put on the bottom
    // (centring the first line's top put a single line half a line below the middle).
    const int32_t iBlock = iLineStep * iBreaks + iLineHeight;
    if (iVertical == 0x10)
        riTop = kRect.m_iTop;
    else if (iVertical == 0x20)
        riTop = kRect.m_iTop + (kRect.m_iBottom - kRect.m_iTop - iBlock) / 2;
    else if (iVertical == 0x30)
        riTop = kRect.m_iBottom - iBlock;
    else
        return false;
    return true;
}

// Returns a UiLayoutResult. A failure in the second pass leaves the quads emitted so far in the
// sets, so the caller must not show them. A null text or font counts as done, with nothing
// emitted.
int32_t LayoutTaggedText(GlyphAtlasFont* pkFont, UiQuadSet* pkSets, int32_t iSetCount, const UiRect& kRect,
                         const char* pcText, const NiColorRGBA& kColor, bool bWrap, bool bTags, int32_t iOffsetX,
                         int32_t iOffsetY, int32_t iAlign, int32_t iSpacing)
{
    int32_t iHorizontal = iAlign & 0x0F;
    int32_t iVertical = iAlign & 0xF0;
    if (iHorizontal == 0)
        iHorizontal = 1;
    if (iVertical == 0)
        iVertical = 0x20;
    if (pcText == nullptr || pkFont == nullptr)
        return UI_LAYOUT_DONE;
    const int32_t iWidth = kRect.m_iRight - kRect.m_iLeft;
    if (static_cast<uint32_t>(iWidth) < static_cast<uint32_t>(pkFont->GetSpaceWidth()))
        return UI_LAYOUT_BAD_RECT;

    // A rebuild of the atlas (inside GetGlyph or WordFits) frees the quad sets: stop at once.
    const uint32_t uiRebuilds = pkFont->GetRebuildCount();
    // Compares the rebuild count after each word test, because WordFits can load glyphs. Once the
    // count has changed, pkSets may point to freed memory and must not be touched.
    auto kWordFits = [&](const char* p, int32_t iAvailable, bool& rbRebuilt) {
        const bool bFits = pkFont->WordFits(p, iAvailable);
        rbRebuilt = pkFont->GetRebuildCount() != uiRebuilds;
        return bFits;
    };
    bool bRebuilt = false;

    // First pass: where each line starts.
    std::vector<int32_t> kOffsets;
    int32_t iPen = 0;
    // Stores the start offset of the line just measured and resets the pen. False means the break
    // limit has been passed.
    auto kEndLine = [&]() {
        kOffsets.push_back(LineStartOffset(iHorizontal, iWidth, iPen));
        iPen = 0;
        return static_cast<int32_t>(kOffsets.size()) - 1 <= kMaxLineBreaks;
    };
    bool bColorSeen = false;
    for (const char* p = pcText; *p != '\0';)
    {
        const TextStep kStep = ReadTextStep(p, bTags, bColorSeen);
        switch (kStep.m_eKind)
        {
        case TextStep::SPACE:
            iPen += pkFont->GetSpaceWidth();
            // Two separate breaks are possible: the blank itself may overrun the width, or the
            // word after it may not fit. With a width of 100, a pen of 70, a blank of 5 and a word
            // of 40, only 25 remain and the line ends at 75. The blank counts as used width, so
            // centring starts that line at 12.
            if (iPen > iWidth && bWrap && !kEndLine())
                return UI_LAYOUT_BAD_RECT;
            if (bWrap && !kWordFits(p, iWidth - iPen, bRebuilt) && !kEndLine())
                return UI_LAYOUT_BAD_RECT;
            if (bRebuilt)
                return UI_LAYOUT_NO_GLYPH;
            break;
        case TextStep::NEWLINE:
            if (!kEndLine())
                return UI_LAYOUT_BAD_RECT;
            break;
        case TextStep::COLOR: bColorSeen = true; break;
        case TextStep::SKIP:
        case TextStep::COLOR_END: break;
        case TextStep::GLYPH:
        {
            const GlyphRecord* pkGlyph = pkFont->GetGlyph(p);
            if (pkGlyph == nullptr)
                return UI_LAYOUT_NO_GLYPH;
            // The texture number indexes pkSets in the second pass, so it has to lie within
            // iSetCount.
            if (pkGlyph->m_ucTexture >= iSetCount)
                return UI_LAYOUT_BAD_TEXTURE;
            // Breaks inside a word when a single word is wider than the line.
            if (iPen + pkGlyph->m_ucWidth > iWidth && bWrap && !kEndLine())
                return UI_LAYOUT_BAD_RECT;
            iPen += pkGlyph->m_ucWidth;
            break;
        }
        }
        p = kStep.m_pcNext;
    }
    // The last line has no line end of its own. Closing it here also guarantees one entry for an
    // empty text, which kOffsets[0] below relies on.
    if (!kEndLine())
        return UI_LAYOUT_BAD_RECT;
    const int32_t iBreaks = static_cast<int32_t>(kOffsets.size()) - 1;

    const int32_t iLineStep = pkFont->GetLineHeight() + iSpacing;
    int32_t iY = 0;
    if (!TextBlockTop(kRect, iVertical, iLineStep, pkFont->GetLineHeight(), iBreaks, iY))
        return UI_LAYOUT_BAD_RECT;
    size_t uiLine = 0;
    int32_t iX = kRect.m_iLeft + kOffsets[0];

    // Colour carried over from the previous layout with this font.
    char* pcCarry = pkFont->GetCarryOver();
    char acCarried[kCarriedTextSize];
    const char* pcDraw = pcText;
    if (pcCarry[0] != '\0')
    {
        const char* pcClose = std::strchr(pcText, '}');
        const char* pcOpen = std::strchr(pcText, '{');
        // A "}" before any "{" closes a colour opened in an earlier text, so the saved opening is
        // put in front. In any other case the text stands alone and the saved opening is dropped.
        if (pcClose != nullptr && (pcOpen == nullptr || pcClose < pcOpen))
        {
            std::snprintf(acCarried, sizeof(acCarried), "%s%s", pcCarry, pcText);
            pcDraw = acCarried;
            // The COLOR step takes a tag's colour only when both offsets are 0; with an offset
            // left in place the carried colour would not show.
            iOffsetX = 0;
            iOffsetY = 0;
        }
        pcCarry[0] = '\0';
    }

    // Second pass: the quads.
    NiColorRGBA kCurrent = kColor;
    bColorSeen = false;
    auto kNextLine = [&]() {
        ++uiLine;
        // A line beyond those measured starts at the left edge instead of reading past the end of
        // kOffsets.
        iX = kRect.m_iLeft + (uiLine < kOffsets.size() ? kOffsets[uiLine] : 0);
        iY += iLineStep;
    };
    // Repeats the first pass's wrap tests with absolute x positions. A changed test must be
    // changed in both passes, or the offsets would belong to other lines than those drawn.
    for (const char* p = pcDraw; *p != '\0';)
    {
        const TextStep kStep = ReadTextStep(p, bTags, bColorSeen);
        switch (kStep.m_eKind)
        {
        case TextStep::SPACE:
            iX += pkFont->GetSpaceWidth();
            if (iX > kRect.m_iRight && bWrap)
                kNextLine();
            if (bWrap && !kWordFits(p, kRect.m_iRight - iX, bRebuilt))
                kNextLine();
            if (bRebuilt)
                return UI_LAYOUT_NO_GLYPH;
            break;
        case TextStep::NEWLINE: kNextLine(); break;
        case TextStep::SKIP: break;
        case TextStep::COLOR:
            bColorSeen = true;
            // Saved in the form of an opening tag, so it can be put before the next text as it
            // stands. COLOR_END erases it, so it outlasts the layout only when the text ends
            // inside a colour.
            std::snprintf(pcCarry, GlyphAtlasFont::kCarryOverSize, "{color,%s,", kStep.m_kTag.m_acName);
            // A layout with an offset is the shadow pass; ignoring the tags there keeps the shadow
            // in one colour.
            if (iOffsetX == 0 && iOffsetY == 0)
                kCurrent = kStep.m_kTag.m_kColor;
            break;
        case TextStep::COLOR_END:
            kCurrent = kColor;
            pcCarry[0] = '\0';
            break;
        case TextStep::GLYPH:
        {
            const GlyphRecord* pkGlyph = pkFont->GetGlyph(p);
            if (pkGlyph == nullptr)
                return UI_LAYOUT_NO_GLYPH;
            if (pkGlyph->m_ucTexture >= iSetCount)
                return UI_LAYOUT_BAD_TEXTURE;
            if (iX + pkGlyph->m_ucWidth > kRect.m_iRight && bWrap)
                kNextLine();
            // The offset moves only the quad, not the pen, so a shadow breaks its lines at the
            // same places as its text.
            EmitQuad(pkFont, pkSets[pkGlyph->m_ucTexture], kRect, *pkGlyph, iX + iOffsetX, iY + iOffsetY, kCurrent);
            iX += pkGlyph->m_ucWidth;
            break;
        }
        }
        p = kStep.m_pcNext;
    }
    return UI_LAYOUT_DONE;
}
