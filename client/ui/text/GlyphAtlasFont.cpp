/*
 * Draws characters into shared texture atlases when they are first needed, and measures and breaks
 * text by the widths of those glyphs. GetGlyph is the centre: it looks a character up, or has
 * RenderGlyph claim a cell, draw into a scratch bitmap and copy the result to the texture. When no
 * cell can be had, the atlas is emptied and the registered text nodes are laid out again, which
 * calls back into GetGlyph. Glyph records obtained before such a rebuild are gone, so the
 * measuring code reads each record before asking for the next. Create has to succeed before glyphs
 * can be drawn.
 */
#include "client/ui/text/GlyphAtlasFont.h"

#include "client/ui/window/PgWin.h"
#include "client/ui/text/TaggedText.h"
#include "client/ui/text/UiTextElements.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "platform/font/FontFace.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <algorithm>
#include <cstring>

// One flag for all fonts, set while text nodes are laid out again. It keeps a GetGlyph call made
// from inside that layout from starting another rebuild.
bool GlyphAtlasFont::ms_bRebuilding = false;

namespace
{
// The holders are never destroyed: a font released during exit (held by a static) still finds
// them after the other statics are gone.
NiRefPtr<NiAlphaProperty>& SharedAlpha()
{
    static auto* s_pspAlpha = new NiRefPtr<NiAlphaProperty>();
    return *s_pspAlpha;
}
NiRefPtr<NiVertexColorProperty>& SharedVertexColor()
{
    static auto* s_pspVertexColor = new NiRefPtr<NiVertexColorProperty>();
    return *s_pspVertexColor;
}

bool IsBlank(char c)
{
    return c == ' ';
}
} // namespace

// ---- GlyphAtlas ---------------------------------------------------------------------------------

bool GlyphAtlas::Init(int32_t iLimit, uint32_t uiSize)
{
    m_iTextureLimit = std::clamp(iLimit, 0, kMaxTextures);
    // The size must be stored before the first texture is made, since CreateTexture reads it. An
    // existing first texture is kept and packing restarts at its top left corner.
    m_uiTextureSize = uiSize;
    m_iPenX = 0;
    m_iRowTop = 0;
    m_iCurrentTexture = 0;
    m_iGlyphCount = 0;
    if (!m_aspTextures[0])
        CreateTexture(0);
    return m_aspTextures[m_iCurrentTexture] != nullptr;
}

void GlyphAtlas::Reset()
{
    for (auto& spTexture : m_aspTextures)
        spTexture = nullptr;
    // The glyph map holds plain pointers into these blocks, so the pool and the map have to be
    // emptied together.
    m_kPool.clear();
    // A full count means that no block has room, which makes the next TakeRecord allocate one
    // before it touches the now empty pool.
    m_uiPoolUsed = kPoolBlock;
    m_kGlyphs.clear();
    m_iTextureLimit = 0;
    m_uiTextureSize = 0;
    m_iPenX = 0;
    m_iRowTop = 0;
    m_iCurrentTexture = 0;
    m_iGlyphCount = 0;
}

bool GlyphAtlas::CreateTexture(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= kMaxTextures || m_uiTextureSize == 0 || m_uiTextureSize > 4096)
        return false;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(m_uiTextureSize, m_uiTextureSize, PixelFormatDesc::BGRA4444));
    // Each pixel takes 2 bytes, so a 512-pixel texture clears 512 * 512 * 2 = 524288 bytes. Zero
    // has alpha 0, which leaves unused cells transparent.
    std::memset(spPixels->GetPixels(), 0, static_cast<size_t>(m_uiTextureSize) * m_uiTextureSize * 2);
    // The renderer keeps the only copy: glyphs are written straight into its texture.
    const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
    NiSourceTexture::SetReleaseAfterUpload(true);
    m_aspTextures[iIndex] = NiSourceTexture::CreateFromPixelData(spPixels.get());
    NiSourceTexture::SetReleaseAfterUpload(bRelease);
    // Glyphs are added after the texture has been created, so it must not be treated as
    // unchanging.
    if (m_aspTextures[iIndex])
        m_aspTextures[iIndex]->SetStatic(false);
    return m_aspTextures[iIndex] != nullptr;
}

GlyphRecord* GlyphAtlas::TakeRecord()
{
    if (m_uiPoolUsed == kPoolBlock)
    {
        // Each block is an allocation of its own, so records keep their address when the list of
        // blocks grows. The pointers in the glyph map rely on this until Reset.
        m_kPool.push_back(std::make_unique<GlyphRecord[]>(kPoolBlock));
        m_uiPoolUsed = 0;
    }
    return &m_kPool.back()[m_uiPoolUsed++];
}

// Fills a row from left to right, then opens a row below, then moves to the next texture. Cells
// are not freed one by one; only Reset makes room again.
GlyphRecord* GlyphAtlas::AllocateCell(int32_t iWidth, int32_t iHeight)
{
    // The first cell fixes the height for this atlas. Equal heights let a row be closed by moving
    // down one cell height.
    if (m_iCellHeight == 0)
        m_iCellHeight = iHeight;
    // Width and height are stored in one byte each, hence the limit of 255.
    if (iHeight != m_iCellHeight || iWidth < 0 || iWidth > 255 || iHeight > 255)
        return nullptr;
    const auto iSize = static_cast<int64_t>(m_uiTextureSize);
    // The strict bound leaves at least one free pixel at the right edge: in a 512-pixel texture at
    // pen 500, a width of 11 fits and 12 starts a new row. The drawing code tests the same bound.
    if (m_iPenX + iWidth >= iSize)
    {
        // Twice the height is needed because the new row starts below the current one and must fit
        // as well. With height 18 and size 512, the last row starts at 486 and ends at 504.
        if (m_iRowTop + 2 * iHeight < iSize)
        {
            m_iRowTop += iHeight;
            m_iPenX = 0;
        }
        else
        {
            // The texture limit is used up; the null makes GetGlyph rebuild the atlas.
            if (m_iCurrentTexture + 1 >= m_iTextureLimit)
                return nullptr;
            ++m_iCurrentTexture;
            if (!m_aspTextures[m_iCurrentTexture])
                CreateTexture(m_iCurrentTexture);
            if (!m_aspTextures[m_iCurrentTexture])
                return nullptr;
            m_iPenX = 0;
            m_iRowTop = 0;
        }
    }
    GlyphRecord* pkRecord = TakeRecord();
    const float fSize = static_cast<float>(m_uiTextureSize);
    pkRecord->m_ucTexture = static_cast<uint8_t>(m_iCurrentTexture);
    // Texture coordinates are fractions of the side: pixel 128 of 512 becomes 0.25.
    pkRecord->m_fLeft = static_cast<float>(m_iPenX) / fSize;
    pkRecord->m_fTop = static_cast<float>(m_iRowTop) / fSize;
    pkRecord->m_fRight = static_cast<float>(m_iPenX + iWidth) / fSize;
    pkRecord->m_fBottom = static_cast<float>(m_iRowTop + iHeight) / fSize;
    pkRecord->m_ucWidth = static_cast<uint8_t>(iWidth);
    pkRecord->m_ucHeight = static_cast<uint8_t>(iHeight);
    pkRecord->m_usX = static_cast<uint16_t>(m_iPenX);
    pkRecord->m_usY = static_cast<uint16_t>(m_iRowTop);
    ++m_iGlyphCount;
    m_iPenX += iWidth;
    return pkRecord;
}

GlyphRecord* GlyphAtlas::Find(uint16_t usCode) const
{
    const auto kFound = m_kGlyphs.find(usCode);
    return kFound != m_kGlyphs.end() ? kFound->second : nullptr;
}

NiSourceTexture* GlyphAtlas::GetTexture(int32_t iIndex) const
{
    return (iIndex >= 0 && iIndex < kMaxTextures) ? m_aspTextures[iIndex].get() : nullptr;
}

// ---- GlyphAtlasFont -----------------------------------------------------------------------------

GlyphAtlasFont::GlyphAtlasFont() = default;

GlyphAtlasFont::~GlyphAtlasFont()
{
    // The two properties are shared by all fonts, but whatever still refers to them keeps them
    // alive, and the next request for one creates it anew.
    SharedAlpha() = nullptr;
    SharedVertexColor() = nullptr;
    m_kTextNodes.clear();
    m_kAtlas.Reset();
}

bool GlyphAtlasFont::Create(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iItalic,
                            int32_t iCharSet, int32_t iOutPrecision, int32_t iQuality, int32_t iPitchAndFamily,
                            int32_t iOutline, uint32_t uiTextureSize, int32_t iTextureLimit)
{
    m_fScale = 1.0f;
    m_uiTextureSize = uiTextureSize;
    font::FontRequest kRequest;
    kRequest.pcFace = pcFace;
    kRequest.iHeight = iHeight;
    kRequest.iWeight = iWeight;
    kRequest.bItalic = iItalic != 0;
    kRequest.bMonochrome = iQuality == 3;
    m_spFace = font::FontFace::Create(kRequest);
    if (!m_spFace)
        return false;
    iOutline = std::clamp(iOutline, 0, 16);
    m_iSpaceWidth = m_spFace->GetCharWidth(" ", 1);
    m_iTextHeight = m_spFace->GetCellHeight();
    // The outline surrounds the glyph, so it counts on both sides: a text height of 17 with an
    // outline of 1 gives 19.
    m_iLineHeight = m_iTextHeight + 2 * iOutline;
    // The scratch bitmap is a square with 16 pixels to spare, here 19 + 16 = 35. A glyph cell
    // larger than this side is not copied to the atlas.
    m_iBitmapSide = m_iLineHeight + 16;
    m_kBitmap.assign(static_cast<size_t>(m_iBitmapSide) * m_iBitmapSide, 0);
    if (!m_kAtlas.Init(iTextureLimit, uiTextureSize))
        return false;
    m_iOutline = iOutline;
    m_iTextureLimit = iTextureLimit;
    m_uiTextureSize = uiTextureSize;
    return true;
}

// Measures through the font face without using the atlas, for callers that could not get a glyph.
// Null text or a count of zero or less gives a zero size.
TextSize GlyphAtlasFont::HostMeasure(const char* pcText, int32_t iBytes)
{
    TextSize kSize;
    if (!m_spFace || pcText == nullptr || iBytes <= 0)
        return kSize;
    kSize.cx = m_spFace->MeasureText(pcText, static_cast<size_t>(iBytes));
    kSize.cy = m_iTextHeight;
    if (m_iOutline > 0)
    {
        kSize.cy += 2 * m_iOutline;
        for (int32_t i = 0; i < iBytes;)
        {
            // The last byte counts as one character, so a double-byte character cut by the byte
            // count does not lead to a read past it.
            const int32_t iLength = (i + 1 < iBytes) ? static_cast<int32_t>(TextCharLength(pcText + i)) : 1;
            // Matches the cells made by RenderGlyph, which are widened by the outline on both
            // sides, while a blank advances by the plain space width. With an outline of 1, "a b"
            // grows by 4.
            if (!IsBlank(pcText[i]))
                kSize.cx += 2 * m_iOutline;
            i += iLength;
        }
    }
    return kSize;
}

const GlyphRecord* GlyphAtlasFont::RenderGlyph(const char* pcChar)
{
    const size_t uiBytes = TextCharLength(pcChar);
    int32_t iWidth = m_spFace->GetCharWidth(pcChar, uiBytes);
    int32_t iHeight = m_iTextHeight;
    if (m_iOutline > 0)
    {
        iWidth += 2 * m_iOutline;
        iHeight += 2 * m_iOutline;
    }
    // The cell is claimed before drawing because its record tells the drawing code the size and
    // the place in the texture.
    GlyphRecord* pkRecord = m_kAtlas.AllocateCell(iWidth, iHeight);
    if (pkRecord == nullptr)
        return nullptr;
    if (m_iOutline == 0)
        DrawGlyph(*pkRecord, pcChar, uiBytes);
    else
        DrawOutlinedGlyph(*pkRecord, pcChar, uiBytes);
    return pkRecord;
}

void GlyphAtlasFont::DrawGlyph(const GlyphRecord& kRecord, const char* pcChar, size_t uiBytes)
{
    const int32_t iW = kRecord.m_ucWidth;
    const int32_t iH = kRecord.m_ucHeight;
    const auto iSize = static_cast<int64_t>(m_kAtlas.GetTextureSize());
    // The record stays valid when the drawing is skipped, so the character still takes up its
    // width in the text.
    if (iW > m_iBitmapSide || iH > m_iBitmapSide || kRecord.m_usX + iW >= iSize || kRecord.m_usY + iH >= iSize)
        return;
    m_spFace->DrawText(m_kBitmap.data(), m_iBitmapSide, m_iBitmapSide, m_iBitmapSide, 0, 0, pcChar, uiBytes,
                       0x00FFFFFFu, true, 0);
    std::vector<uint16_t> kCell(static_cast<size_t>(iW) * iH);
    for (int32_t y = 0; y < iH; ++y)
        for (int32_t x = 0; x < iW; ++x)
        {
            // The upper four bits of the low byte become the alpha and the colour is full white:
            // 0xC8 gives 0xCFFF. A pixel without coverage becomes 0 altogether.
            const uint32_t uiA = (m_kBitmap[y * m_iBitmapSide + x] >> 4) & 0xF;
            kCell[y * iW + x] = uiA == 0 ? 0 : static_cast<uint16_t>((uiA << 12) | 0x0FFF);
        }
    WriteCell(kRecord, kCell.data());
}

void GlyphAtlasFont::DrawOutlinedGlyph(const GlyphRecord& kRecord, const char* pcChar, size_t uiBytes)
{
    const int32_t iW = kRecord.m_ucWidth;
    const int32_t iH = kRecord.m_ucHeight;
    const int32_t o = m_iOutline;
    // The blue byte serves as an inverted mask: it starts at 255 for empty, and both text colours
    // have blue 0, so whatever is drawn lowers it.
    std::fill(m_kBitmap.begin(), m_kBitmap.end(), 0x000000FFu);
    // Eight positions around the centre, in units of the outline. The centre (1, 1) is left out
    // because the glyph itself goes there.
    static const int32_t s_aiOffsets[8][2] = {{1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}, {0, 2}, {2, 0}, {2, 2}};
    for (const auto& aiOffset : s_aiOffsets)
        m_spFace->DrawText(m_kBitmap.data(), m_iBitmapSide, m_iBitmapSide, m_iBitmapSide, aiOffset[0] * o,
                           aiOffset[1] * o, pcChar, uiBytes, 0x00000000u, false, 0);
    // Drawn last, since the black passes would otherwise cover the glyph's body.
    m_spFace->DrawText(m_kBitmap.data(), m_iBitmapSide, m_iBitmapSide, m_iBitmapSide, o, o, pcChar, uiBytes,
                       0x00FF0000u, false, 0);
    const auto iSize = static_cast<int64_t>(m_kAtlas.GetTextureSize());
    if (iW > m_iBitmapSide || iH > m_iBitmapSide || kRecord.m_usX + iW >= iSize || kRecord.m_usY + iH >= iSize)
        return;
    std::vector<uint16_t> kCell(static_cast<size_t>(iW) * iH);
    for (int32_t y = 0; y < iH; ++y)
        for (int32_t x = 0; x < iW; ++x)
        {
            const uint32_t uiPixel = m_kBitmap[y * m_iBitmapSide + x];
            // Alpha comes from the inverted blue and brightness from the red byte. Untouched
            // 0x000000FF becomes 0, black outline 0x00000000 becomes 0xF000, and the body
            // 0x00FF0000 becomes 0xFFFF.
            const uint32_t uiA = (~uiPixel >> 4) & 0xF;
            const uint32_t uiG = (uiPixel >> 20) & 0xF;
            kCell[y * iW + x] = uiA == 0 ? 0 : static_cast<uint16_t>((uiA << 12) | (uiG << 8) | (uiG << 4) | uiG);
        }
    WriteCell(kRecord, kCell.data());
}

void GlyphAtlasFont::WriteCell(const GlyphRecord& kRecord, const uint16_t* pusPixels)
{
    NiSourceTexture* pkTexture = m_kAtlas.GetTexture(kRecord.m_ucTexture);
    if (pkTexture == nullptr)
        return;
    const int32_t iW = kRecord.m_ucWidth;
    const int32_t iH = kRecord.m_ucHeight;
    // The device texture when the renderer has one (4444 or 8888 surfaces).
    auto* pkData = dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData());
    d3d9::IDirect3DBaseTexture9* pkBase = pkData != nullptr ? pkData->GetD3DTexture() : nullptr;
    if (pkBase != nullptr && pkBase->GetType() == d3d9::D3DRTYPE_TEXTURE)
    {
        auto* pkD3DTexture = static_cast<d3d9::IDirect3DTexture9*>(pkBase);
        d3d9::D3DSURFACE_DESC kDesc{};
        if (pkD3DTexture->GetLevelDesc(0, &kDesc) != d3d9::D3D_OK)
            return;
        const bool bWide = kDesc.Format == d3d9::D3DFMT_A8R8G8B8;
        if (!bWide && kDesc.Format != d3d9::D3DFMT_A4R4G4B4)
            return;
        d3d9::RECT kRect{kRecord.m_usX, kRecord.m_usY, kRecord.m_usX + iW, kRecord.m_usY + iH};
        d3d9::D3DLOCKED_RECT kLocked{};
        // Locks just the cell, so its neighbours stay as they are and the returned pointer already
        // stands at the cell's first pixel. An empty cell has nothing to lock.
        if (iW == 0 || pkD3DTexture->LockRect(0, &kLocked, &kRect, 0) != d3d9::D3D_OK)
            return;
        for (int32_t y = 0; y < iH; ++y)
        {
            // Rows are stepped by the pitch the device reports, which can be larger than the width
            // times the pixel size.
            auto* pucRow = static_cast<uint8_t*>(kLocked.pBits) + static_cast<ptrdiff_t>(y) * kLocked.Pitch;
            for (int32_t x = 0; x < iW; ++x)
            {
                const uint16_t usValue = pusPixels[y * iW + x];
                if (bWide)
                {
                    uint32_t uiWide = 0;
                    for (int s = 0; s < 16; s += 4)
                        uiWide |= (((usValue >> s) & 0xFu) * 17u) << (s * 2);
                    std::memcpy(pucRow + x * 4, &uiWide, 4);
                }
                else
                    std::memcpy(pucRow + x * 2, &usValue, 2);
            }
        }
        pkD3DTexture->UnlockRect(0);
        return;
    }
    // Without a device texture the pixel data holds the atlas.
    NiPixelData* pkPixels = pkTexture->GetSourcePixelData();
    if (pkPixels == nullptr)
        return;
    const uint32_t uiSize = pkPixels->GetWidth();
    uint8_t* pucPixels = pkPixels->GetPixels();
    for (int32_t y = 0; y < iH; ++y)
        std::memcpy(pucPixels + ((kRecord.m_usY + y) * uiSize + kRecord.m_usX) * 2, pusPixels + y * iW,
                    static_cast<size_t>(iW) * 2);
    pkPixels->MarkAsChanged();
}

// Returns the cached or newly drawn glyph. Null can also mean that the atlas has just been
// rebuilt, so callers must be ready to give up the current text or measure it another way.
const GlyphRecord* GlyphAtlasFont::GetGlyph(const char* pcChar)
{
    if (pcChar == nullptr || *pcChar == '\0' || !m_spFace)
        return nullptr;
    const uint16_t usCode = GlyphCodeOf(pcChar);
    if (const GlyphRecord* pkFound = m_kAtlas.Find(usCode))
        return pkFound;
    if (GlyphRecord* pkRecord = const_cast<GlyphRecord*>(RenderGlyph(pcChar)))
    {
        m_kAtlas.Insert(usCode, pkRecord);
        return pkRecord;
    }
    // The atlas filled up again during the rebuild. The raised limit is handed to the atlas by the
    // next rebuild, not by this one, so this character stays without a glyph for now.
    if (ms_bRebuilding)
    {
        if (m_iTextureLimit < GlyphAtlas::kMaxTextures)
            ++m_iTextureLimit;
        return nullptr;
    }
    // Frees every record and texture of this font, including those the text nodes were laid out
    // with, which is why the nodes must follow at once.
    m_kAtlas.Reset();
    m_kAtlas.Init(m_iTextureLimit, m_uiTextureSize);
    ms_bRebuilding = true;
    ++m_uiRebuildCount;
    RelayoutTextNodes();
    ms_bRebuilding = false;
    // Null even though there may be room now: the caller could be in the middle of a text and
    // still count on records that no longer exist.
    return nullptr;
}

void GlyphAtlasFont::RelayoutTextNodes()
{
    // A node may unregister while it is laid out; walk a copy.
    const std::vector<UiTextElements*> kNodes = m_kTextNodes;
    for (UiTextElements* pkNode : kNodes)
    {
        // The copied pointer is only compared here, and is not followed until the node is known to
        // be still registered.
        if (std::find(m_kTextNodes.begin(), m_kTextNodes.end(), pkNode) == m_kTextNodes.end())
            continue;
        pkNode->RebuildQuadSets();
        pkNode->Relayout();
    }
}

void GlyphAtlasFont::RegisterTextNode(UiTextElements* pkNode)
{
    // Nodes are listed once and not owned, so a node has to unregister before it is destroyed.
    if (pkNode != nullptr && std::find(m_kTextNodes.begin(), m_kTextNodes.end(), pkNode) == m_kTextNodes.end())
        m_kTextNodes.push_back(pkNode);
}

void GlyphAtlasFont::UnregisterTextNode(UiTextElements* pkNode)
{
    m_kTextNodes.erase(std::remove(m_kTextNodes.begin(), m_kTextNodes.end(), pkNode), m_kTextNodes.end());
}

// Tells whether the word after a blank fits in the remaining width, so that a line can be broken
// at the blank. With glyphs 7 wide, " abc def" needs 21 for its first word and fails at 20.
bool GlyphAtlasFont::WordFits(const char* pcText, int32_t iAvailable)
{
    if (iAvailable < 0)
        return true;
    if (pcText == nullptr)
        return true;
    const char* p = pcText;
    // Callers pass the blank they have just counted, so it is skipped. A second blank right after
    // it ends the test with true.
    if (IsBlank(*p))
        ++p;
    int32_t iSum = 0;
    while (*p != '\0')
    {
        if (IsBlank(*p) || *p == '\n')
            return true;
        if (*p == '\r')
        {
            ++p;
            continue;
        }
        const GlyphRecord* pkGlyph = GetGlyph(p);
        if (pkGlyph == nullptr)
            return true;  // the caller meets the failing glyph itself
        iSum += pkGlyph->m_ucWidth;
        if (iSum > iAvailable)
            return false;
        p += TextCharLength(p);
    }
    return true;
}

// Returns where the next line starts, the terminator when the rest fits, or null for an empty text
// or a glyph that could not be had.
const char* GlyphAtlasFont::FindLineBreak(const char* pcText, int32_t iWidth, bool bTags)
{
    if (pcText == nullptr || *pcText == '\0')
        return nullptr;
    int32_t iRun = 0;
    const char* p = pcText;
    while (*p != '\0')
    {
        if (*p == '{' && bTags)
        {
            // Keyword and colour name are not measured; stops at the terminator.
            const char* q = p + 1;
            int iCommas = 0;
            // Passes over the text up to and including the second comma, so of "{a,b,text}"
            // measuring goes on at "text".
            while (*q != '\0' && iCommas < 2)
            {
                if (*q == ',')
                    ++iCommas;
                q += TextCharLength(q);
            }
            p = q;
            continue;
        }
        if (IsBlank(*p))
        {
            iRun += m_iSpaceWidth;
            // Breaks after the blank, which the next line therefore does not show.
            if (iRun > iWidth || !WordFits(p, iWidth - iRun))
                return p + 1;
            ++p;
            continue;
        }
        if (*p == '\r')
        {
            ++p;
            continue;
        }
        if (*p == '\n')
            return p + 1;
        const GlyphRecord* pkGlyph = GetGlyph(p);
        if (pkGlyph == nullptr || pkGlyph->m_ucTexture >= GetTextureLimit())
            return nullptr;
        const char* pcAfter = p + TextCharLength(p);
        if (iRun + pkGlyph->m_ucWidth > iWidth)
        {
            // Back to a blank among the last 25 bytes, on character boundaries of the line.
            const char* q = pcAfter;
            const char* pcLastStart = p;
            // Unlike the break above, this one returns the blank itself, so the next line begins
            // with it.
            for (int iStep = 0; iStep < 25 && q > pcText; ++iStep)
            {
                --q;
                if (IsBlank(*q))
                    return q;
            }
            // Cut inside the word: never before the character that did not fit unless it is the
            // line's first (then after it, so the caller advances), never inside a character.
            if (q <= pcText)
                return pcLastStart > pcText ? pcLastStart : pcAfter;
            // Walks forward from the line's start because, looking back from a byte, one cannot
            // tell whether it is the second half of a double-byte character.
            const char* pcBoundary = pcText;
            while (pcBoundary < q)
            {
                const char* pcNext = pcBoundary + TextCharLength(pcBoundary);
                if (pcNext > q)
                    break;
                pcBoundary = pcNext;
            }
            return pcBoundary > pcText ? pcBoundary : pcAfter;
        }
        iRun += pkGlyph->m_ucWidth;
        p = pcAfter;
    }
    return p;
}

// The shared walk behind text sizes and caret positions. It moves a pen through at most the given
// number of bytes and records the widest line, the line count and the final pen position; false
// means a glyph was missing and the values are incomplete.
bool GlyphAtlasFont::WalkTaggedText(const char* pcText, int32_t iBudget, bool bWrap, bool bTags, int32_t iAvailable,
                                    TextWalk& rkWalk)
{
    rkWalk = TextWalk();
    bool bColorSeen = false;
    const char* p = pcText;
    while (iBudget >= 1 && *p != '\0')
    {
        rkWalk.iWidth = std::max(rkWalk.iWidth, rkWalk.iPen);
        // The first character opens line one, so an empty text keeps a line count of 0 and a
        // height of 0.
        rkWalk.iLines = std::max(rkWalk.iLines, 1);
        if (IsBlank(*p))
        {
            rkWalk.iPen += m_iSpaceWidth;
            // The blank that causes the wrap is dropped from the width, as the pen goes back to 0
            // before the next line is measured.
            if (bWrap && (rkWalk.iPen > iAvailable || !WordFits(p, iAvailable - rkWalk.iPen)))
            {
                ++rkWalk.iLines;
                rkWalk.iPen = 0;
            }
            ++p;
            --iBudget;
            continue;
        }
        if (*p == '\n' || *p == '\r')
        {
            if (*p == '\n')
            {
                ++rkWalk.iLines;
                rkWalk.iPen = 0;
            }
            ++p;
            --iBudget;
            continue;
        }
        const char* pcGlyph = p;
        const char* pcNext = p + TextCharLength(p);
        if (bTags && *p == '{')
        {
            const ColorTagRead kTag = ReadColorTag(p, bColorSeen);
            pcNext = kTag.m_pcNext;
            if (kTag.m_eKind == ColorTagRead::COLOR)
                bColorSeen = true;
        }
        else if (bTags && *p == '}' && bColorSeen)
        {
            --iBudget;
            ++p;
            continue;
        }
        const GlyphRecord* pkGlyph = GetGlyph(pcGlyph);
        if (pkGlyph == nullptr)
            return false;
        rkWalk.iPen += pkGlyph->m_ucWidth;
        // The glyph that overflows moves to the next line, whose pen starts with its width. The
        // line it left was already recorded at the top of the loop.
        if (rkWalk.iPen > iAvailable && bWrap)
        {
            ++rkWalk.iLines;
            rkWalk.iPen = pkGlyph->m_ucWidth;
        }
        // Charged in bytes, including a whole tag. A character that starts within the budget is
        // measured completely even when its second byte lies beyond it.
        iBudget -= static_cast<int32_t>(pcNext - p);
        p = pcNext;
    }
    rkWalk.iWidth = std::max(rkWalk.iWidth, rkWalk.iPen);
    return true;
}

bool GlyphAtlasFont::MeasureTaggedText(const char* pcText, int32_t iBudget, TextSize& rkSize, int32_t iSpacing,
                                       bool bWrap, bool bTags, const UiRect* pkRect)
{
    rkSize = TextSize();
    if (pcText == nullptr)
        return true;
    const int32_t iAvailable = (bWrap && pkRect != nullptr) ? pkRect->m_iRight - pkRect->m_iLeft : 0;
    TextWalk kWalk;
    if (!WalkTaggedText(pcText, iBudget, bWrap, bTags, iAvailable, kWalk))
        return false;
    rkSize.cx = kWalk.iWidth;
    // Spacing is added for every line, the last one too: height 19, spacing 2 and 3 lines give 63.
    rkSize.cy = (m_iLineHeight + iSpacing) * kWalk.iLines;
    return true;
}

TextSize GlyphAtlasFont::MeasureText(const char* pcText, int32_t iBytes, TextSize& rkSize)
{
    // A missing glyph, for example right after a rebuild, does not leave the text without a size,
    // because the font face measures it instead.
    if (!MeasureTaggedText(pcText, iBytes, rkSize, 0, false, false, nullptr))
        rkSize = HostMeasure(pcText, iBytes);
    return rkSize;
}

void GlyphAtlasFont::MeasureString(const char* pcText, TextSize& rkSize)
{
    rkSize = TextSize();
    if (pcText == nullptr || *pcText == '\0')
        return;
    MeasureText(pcText, static_cast<int32_t>(std::strlen(pcText)), rkSize);
}

bool GlyphAtlasFont::MeasureCaretOffsetRight(const char* pcText, int32_t iBytes, TextSize& rkOffset,
                                             const UiRect* pkRect)
{
    rkOffset = TextSize();
    if (pkRect == nullptr)
        return false;
    if (pcText == nullptr || *pcText == '\0')
        return true;
    const int32_t iLength = static_cast<int32_t>(std::strlen(pcText));
    const int32_t iStart = std::clamp(iBytes, 0, iLength);
    TextSize kRest;
    MeasureText(pcText + iStart, iLength - iStart, kRest);
    // Right-aligned text ends at the right edge, so the caret's place follows from what comes
    // after it: in a rectangle 100 wide with 30 behind the caret it stands at 70. The result is
    // negative when that rest is wider than the rectangle.
    rkOffset.cx = (pkRect->m_iRight - pkRect->m_iLeft) - kRest.cx;
    return true;
}

bool GlyphAtlasFont::MeasureCaretOffset(const char* pcText, int32_t iBytes, TextSize& rkOffset, int32_t iSpacing,
                                        bool bWrap, bool bTags, const UiRect* pkRect, int32_t iAlign)
{
    // The low four bits hold the horizontal alignment, and 3 means right.
    if ((iAlign & 0x0F) == 3)
        return MeasureCaretOffsetRight(pcText, iBytes, rkOffset, pkRect);
    rkOffset = TextSize();
    if (pcText == nullptr)
        return true;
    const int32_t iAvailable = (bWrap && pkRect != nullptr) ? pkRect->m_iRight - pkRect->m_iLeft : 0;
    TextWalk kWalk;
    if (!WalkTaggedText(pcText, iBytes, bWrap, bTags, iAvailable, kWalk))
        return false;
    // Uses the pen and not the widest line, as the caret stands where the last counted character
    // ends.
    rkOffset.cx = kWalk.iPen;
    rkOffset.cy = (m_iLineHeight + iSpacing) * std::max(kWalk.iLines - 1, 0);
    return true;
}

NiAlphaProperty* GlyphAtlasFont::GetSharedAlpha()
{
    if (!SharedAlpha())
    {
        SharedAlpha() = new NiAlphaProperty();
        // Blends by the alpha that the glyph pixels carry, so the empty parts of a cell let the
        // background through.
        SharedAlpha()->SetAlphaBlending(true);
        SharedAlpha()->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        SharedAlpha()->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        SharedAlpha()->SetAlphaTesting(false);
    }
    return SharedAlpha().get();
}

NiVertexColorProperty* GlyphAtlasFont::GetSharedVertexColor()
{
    if (!SharedVertexColor())
    {
        SharedVertexColor() = new NiVertexColorProperty();
        // The vertex colours act as emitted light and no other light is added, so text keeps its
        // colour whatever the scene lighting is.
        SharedVertexColor()->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        SharedVertexColor()->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    }
    return SharedVertexColor().get();
}

int32_t CountBytesThatFit(GlyphAtlasFont* pkFont, const char* pcText, int32_t iWidth)
{
    if (pkFont == nullptr || pcText == nullptr || *pcText == '\0')
        return 0;
    int32_t iUsed = 0;
    int32_t iBytes = 0;
    const char* p = pcText;
    while (*p != '\0')
    {
        const size_t uiLength = TextCharLength(p);
        const GlyphRecord* pkGlyph = pkFont->GetGlyph(p);
        // When no glyph is available, the font face supplies the width, so the count can go on.
        const int32_t iCharWidth =
            pkGlyph != nullptr ? pkGlyph->m_ucWidth : pkFont->HostMeasure(p, static_cast<int32_t>(uiLength)).cx;
        // An exact fit is accepted: with characters 7 wide, a width of 28 takes four. Counting by
        // whole characters keeps the result from splitting a double-byte one.
        if (iUsed + iCharWidth > iWidth)
            break;
        iUsed += iCharWidth;
        iBytes += static_cast<int32_t>(uiLength);
        p += uiLength;
    }
    return iBytes;
}
