/*
 * Builds interface images that have several states, such as rectangles cut from one texture, and
 * resizes or crops each state. An image holds a quad, a region and an alpha property per state in
 * parallel lists, so one index reaches all three. The factory functions at the end set the texture
 * first, then add a state per rectangle; the region keeps the full size, the uncropped texture
 * coordinates and the optional hit mask. Resizing edits the quad's corners in place, and cropping
 * also recomputes its texture coordinates from the region. A view turns every state present at its
 * construction into a screen-elements node that draws the image's own quad.
 */
#include "client/ui/window/WinStateImage.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

namespace
{
// Screen-element data of the interface: no normals or colours, one texture set, 4-vertex polygons.
NiRefPtr<NiScreenElementsData> NewQuadData()
{
    return NiRefPtr<NiScreenElementsData>(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
}

// Gives null for a texture of any other kind, which is how SetTexture ends up with no texture and
// the factories come to refuse it.
NiSourceTexture* AsSourceTexture(NiTexture* pkTexture)
{
    return IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture) ? static_cast<NiSourceTexture*>(pkTexture) : nullptr;
}

// A region cut from the texture rectangle, with a hit mask from the alpha of 32-bit pixels with
// alpha last when wanted.
NiRefPtr<WinStateRegion> RegionFromTexture(NiTexture* pkTexture, bool bMakeMask, uint32_t uiX, uint32_t uiY,
                                           uint32_t uiW, uint32_t uiH)
{
    // Full and visible size start equal. Later resizing changes only the visible size, so the full
    // size stays the reference for hit tests and crops.
    NiRefPtr<WinStateRegion> spRegion(new WinStateRegion());
    spRegion->m_uiX = uiX;
    spRegion->m_uiY = uiY;
    spRegion->m_uiFullWidth = spRegion->m_uiVisibleWidth = uiW;
    spRegion->m_uiFullHeight = spRegion->m_uiVisibleHeight = uiH;
    NiSourceTexture* pkSource = AsSourceTexture(pkTexture);
    // A texture whose pixels went to the renderer reads its file again for the mask alone.
    const bool bReload = bMakeMask && pkSource != nullptr && pkSource->GetSourcePixelData() == nullptr &&
                         pkSource->GetFileName() != nullptr;
    // The pixels must be in memory before the size is read and the mask is built below; the
    // matching release is at the end of the function.
    if (bReload)
        pkSource->LoadPixelDataFromFile();
    NiPixelData* pkPixels = pkSource != nullptr ? pkSource->GetSourcePixelData() : nullptr;
    // The pixel data's size is preferred over the texture's own, because the mask below indexes
    // that same pixel data. With neither size above 0, the division is skipped and the region
    // keeps its default coordinates.
    const float fTW = static_cast<float>(pkPixels != nullptr ? pkPixels->GetWidth() : pkTexture->GetWidth());
    const float fTH = static_cast<float>(pkPixels != nullptr ? pkPixels->GetHeight() : pkTexture->GetHeight());
    if (fTW > 0.0f && fTH > 0.0f)
    {
        // Corners run top left, bottom left, bottom right, top right, the same order as the quad's
        // vertices. For example, x 32 and width 64 in a texture 256 wide give a left of 0.125 and
        // a right of 0.375.
        const float fL = static_cast<float>(uiX) / fTW;
        const float fR = static_cast<float>(uiX + uiW) / fTW;
        const float fT = static_cast<float>(uiY) / fTH;
        const float fB = static_cast<float>(uiY + uiH) / fTH;
        spRegion->m_akUV[0] = NiFloatPair(fL, fT);
        spRegion->m_akUV[1] = NiFloatPair(fL, fB);
        spRegion->m_akUV[2] = NiFloatPair(fR, fB);
        spRegion->m_akUV[3] = NiFloatPair(fR, fT);
    }
    if (bMakeMask && pkPixels != nullptr &&
        (pkPixels->GetPixelFormat() == PixelFormatDesc::RGBA32 || pkPixels->GetPixelFormat() == PixelFormatDesc::BGRA32))
    {
        const uint32_t uiTexW = pkPixels->GetWidth();
        const uint32_t uiTexH = pkPixels->GetHeight();
        const uint8_t* pucPixels = pkPixels->GetPixels();
        // One byte per texel of the rectangle, row by row, with the full width as row length;
        // HitTest indexes it the same way.
        spRegion->m_spMask = std::make_unique<uint8_t[]>(static_cast<size_t>(uiW) * uiH);
        for (uint32_t y = 0; y < uiH; ++y)
        {
            for (uint32_t x = 0; x < uiW; ++x)
            {
                // Texels outside the texture count as transparent.
                const uint32_t uiTX = uiX + x;
                const uint32_t uiTY = uiY + y;
                uint8_t ucOpaque = 0;
                // Four bytes per pixel with alpha at offset 3, for both accepted formats. In a
                // texture 256 wide, texel (10, 2) is read at (2 * 256 + 10) * 4 + 3 = 2091. Any
                // alpha other than 0 counts as a hit, even a faint one.
                if (pucPixels != nullptr && uiTX < uiTexW && uiTY < uiTexH)
                    ucOpaque = pucPixels[(static_cast<size_t>(uiTY) * uiTexW + uiTX) * 4 + 3] != 0 ? 1 : 0;
                spRegion->m_spMask[static_cast<size_t>(y) * uiW + x] = ucOpaque;
            }
        }
    }
    // Only pixels loaded by this call are dropped. Pixels that were already there stay with the
    // texture, and the mask is a separate copy that does not need them.
    if (bReload)
        pkSource->DestroyAppPixelData();
    return spRegion;
}

NiRefPtr<NiAlphaProperty> NewBlendingAlpha()
{
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    return spAlpha;
}
}

// Reports 0 by 0 for a null texture, which CreateScreenQuadData takes as a sign to set no texture
// coordinates.
void UiTextureSize(NiTexture* pkTexture, uint32_t& ruiW, uint32_t& ruiH)
{
    ruiW = 0;
    ruiH = 0;
    if (pkTexture == nullptr)
        return;
    NiSourceTexture* pkSource = AsSourceTexture(pkTexture);
    NiPixelData* pkPixels = pkSource != nullptr ? pkSource->GetSourcePixelData() : nullptr;
    ruiW = pkPixels != nullptr ? pkPixels->GetWidth() : pkTexture->GetWidth();
    ruiH = pkPixels != nullptr ? pkPixels->GetHeight() : pkTexture->GetHeight();
}

// Takes a point relative to the visible rectangle and scales it back to the full one, where the
// mask was made. With a full width of 100 shown at 50, x 20 tests mask column 40. Without a mask,
// every point that passes the range check is a hit.
bool WinStateRegion::HitTest(int32_t iX, int32_t iY) const
{
    // An empty visible side can't be hit, and returning here also avoids dividing by 0 below.
    if (m_uiVisibleWidth == 0 || m_uiVisibleHeight == 0)
        return false;
    const int32_t iMX = static_cast<int32_t>(static_cast<float>(iX) * (static_cast<float>(m_uiFullWidth) /
                                                                       static_cast<float>(m_uiVisibleWidth)));
    const int32_t iMY = static_cast<int32_t>(static_cast<float>(iY) * (static_cast<float>(m_uiFullHeight) /
                                                                       static_cast<float>(m_uiVisibleHeight)));
    // Keeps the mask index inside the full width by full height bytes that were allocated.
    if (iMX < 0 || iMY < 0 || iMX >= static_cast<int32_t>(m_uiFullWidth) || iMY >= static_cast<int32_t>(m_uiFullHeight))
        return false;
    return !m_spMask || m_spMask[static_cast<size_t>(iMY) * m_uiFullWidth + static_cast<size_t>(iMX)] == 1;
}

// Adds a state at the next index. A null quad is refused before any list is touched, so the three
// lists keep equal length. A mask needs the texture, so SetTexture has to come before this call;
// without one the state is still added, but unmasked.
bool WinStateImage::AddState(NiScreenElementsData* pkQuad, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiMaskX,
                             uint32_t uiMaskY, bool bMakeMask, NiAlphaProperty* pkAlpha)
{
    if (pkQuad == nullptr)
        return false;
    NiRefPtr<WinStateRegion> spRegion;
    if (bMakeMask && m_spTexture)
    {
        // Here the region's texture coordinates come from the mask rectangle, not from the quad.
        spRegion = RegionFromTexture(m_spTexture.get(), true, uiMaskX, uiMaskY, uiWidth, uiHeight);
    }
    else
    {
        spRegion = new WinStateRegion();
        spRegion->m_uiFullWidth = spRegion->m_uiVisibleWidth = uiWidth;
        spRegion->m_uiFullHeight = spRegion->m_uiVisibleHeight = uiHeight;
        // The quad's present coordinates become the uncropped reference for later crops. A quad
        // that has none leaves the region's defaults.
        if (const NiFloatPair* pkUV = pkQuad->GetTexCoords(0, 0))
            for (int i = 0; i < 4; ++i)
                spRegion->m_akUV[i] = pkUV[i];
    }
    m_kQuads.emplace_back(pkQuad);
    m_kRegions.push_back(spRegion);
    m_kAlphas.emplace_back(pkAlpha != nullptr ? NiRefPtr<NiAlphaProperty>(pkAlpha) : NewBlendingAlpha());
    return true;
}

bool WinStateImage::AddTextureRectState(NiScreenElementsData* pkQuad, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiX,
                                        uint32_t uiY, bool bMakeMask)
{
    // Without a texture there is nothing to cut a mask from, so the state is added with the quad's
    // own coordinates and no mask. A null quad also goes this way and gets false from AddState.
    if (pkQuad == nullptr || !m_spTexture)
        return AddState(pkQuad, uiWidth, uiHeight, uiX, uiY, false);
    m_kQuads.emplace_back(pkQuad);
    m_kRegions.push_back(RegionFromTexture(m_spTexture.get(), bMakeMask, uiX, uiY, uiWidth, uiHeight));
    m_kAlphas.emplace_back(NewBlendingAlpha());
    return true;
}

// An index past the end gives null here and in the two getters below; GetParts and the size
// getters rely on that instead of checking the range themselves.
NiScreenElementsData* WinStateImage::GetQuad(uint32_t uiState) const
{
    return uiState < m_kQuads.size() ? m_kQuads[uiState].get() : nullptr;
}

WinStateRegion* WinStateImage::GetRegion(uint32_t uiState) const
{
    return uiState < m_kRegions.size() ? m_kRegions[uiState].get() : nullptr;
}

NiAlphaProperty* WinStateImage::GetAlpha(uint32_t uiState) const
{
    return uiState < m_kAlphas.size() ? m_kAlphas[uiState].get() : nullptr;
}

// Replaces only the stored texture. States added earlier keep their quads, regions and masks,
// which were computed from the texture of that time.
void WinStateImage::SetTexture(NiTexture* pkTexture) { m_spTexture = AsSourceTexture(pkTexture); }

uint32_t WinStateImage::GetStateWidth(uint32_t uiState) const
{
    const WinStateRegion* pkRegion = GetRegion(uiState);
    return pkRegion != nullptr ? pkRegion->m_uiVisibleWidth : 0;
}

uint32_t WinStateImage::GetStateHeight(uint32_t uiState) const
{
    const WinStateRegion* pkRegion = GetRegion(uiState);
    return pkRegion != nullptr ? pkRegion->m_uiVisibleHeight : 0;
}

// Hands out raw pointers into the quad's first polygon, so callers edit the geometry directly and
// must call MarkChanged afterwards. False means the state is unknown or the quad lacks a polygon,
// vertices or texture coordinates; the vertex and coordinate pointers are usable only after true.
bool WinStateImage::GetParts(uint32_t uiState, NiPoint3*& rpkVertices, NiFloatPair*& rpkUV,
                             WinStateRegion*& rpkRegion) const
{
    NiScreenElementsData* pkQuad = GetQuad(uiState);
    rpkRegion = GetRegion(uiState);
    if (pkQuad == nullptr || rpkRegion == nullptr || pkQuad->GetPQuantity() == 0)
        return false;
    const int iHandle = 0;
    rpkVertices = pkQuad->GetVertices(iHandle);
    rpkUV = pkQuad->GetTexCoords(iHandle, 0);
    return rpkVertices != nullptr && rpkUV != nullptr;
}

namespace
{
// Corners and texture coordinates are written through raw pointers, which the geometry data can't
// notice. This flags both arrays as changed and recomputes the bound from the new corners.
void MarkChanged(NiScreenElementsData* pkQuad)
{
    pkQuad->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::TEXTURE_MASK);
    pkQuad->UpdateBound();
}
}

// Moves one vertical edge and leaves the texture coordinates alone, so the picture is stretched or
// squeezed rather than cut; CropWidth builds on this to cut.
bool WinStateImage::SetVisibleWidth(uint32_t uiState, uint32_t uiWidth, bool bFromRight)
{
    NiPoint3* pkV = nullptr;
    NiFloatPair* pkUV = nullptr;
    WinStateRegion* pkRegion = nullptr;
    if (!GetParts(uiState, pkV, pkUV, pkRegion))
        return false;
    const float fW = static_cast<float>(uiWidth);
    const float fBottom = pkV[2].y;
    if (!bFromRight)
    {
        // An edge already at the wanted place counts as success, with nothing rewritten or marked
        // as changed.
        if (pkV[2].x == fW)
            return true;
        pkRegion->m_uiVisibleWidth = uiWidth;
        pkV[0] = NiPoint3(0.0f, 0.0f, 0.0f);
        pkV[1] = NiPoint3(0.0f, fBottom, 0.0f);
        pkV[2] = NiPoint3(fW, fBottom, 0.0f);
        pkV[3] = NiPoint3(fW, 0.0f, 0.0f);
    }
    else
    {
        // The right edge stays and the left one moves: with the right at 100, a width of 30 puts
        // the left at 70.
        const float fRight = pkV[2].x;
        const float fLeft = fRight - fW;
        if (pkV[0].x == fLeft)
            return true;
        pkRegion->m_uiVisibleWidth = uiWidth;
        pkV[0] = NiPoint3(fLeft, 0.0f, 0.0f);
        pkV[1] = NiPoint3(fLeft, fBottom, 0.0f);
        pkV[2] = NiPoint3(fRight, fBottom, 0.0f);
        pkV[3] = NiPoint3(fRight, 0.0f, 0.0f);
    }
    MarkChanged(GetQuad(uiState));
    return true;
}

// The vertical counterpart of SetVisibleWidth, with y growing downwards from the top edge.
bool WinStateImage::SetVisibleHeight(uint32_t uiState, uint32_t uiHeight, bool bFromBottom)
{
    NiPoint3* pkV = nullptr;
    NiFloatPair* pkUV = nullptr;
    WinStateRegion* pkRegion = nullptr;
    if (!GetParts(uiState, pkV, pkUV, pkRegion))
        return false;
    const float fH = static_cast<float>(uiHeight);
    // Both side edges are read back from the quad, so a left edge moved by an earlier width change
    // from the right is kept.
    const float fLeft = pkV[0].x;
    const float fRight = pkV[2].x;
    if (!bFromBottom)
    {
        if (pkV[2].y == fH)
            return true;
        pkRegion->m_uiVisibleHeight = uiHeight;
        pkV[0] = NiPoint3(fLeft, 0.0f, 0.0f);
        pkV[1] = NiPoint3(fLeft, fH, 0.0f);
        pkV[2] = NiPoint3(fRight, fH, 0.0f);
        pkV[3] = NiPoint3(fRight, 0.0f, 0.0f);
    }
    else
    {
        // The bottom edge stays: with the bottom at 80, a height of 20 puts the top at 60.
        const float fBottom = pkV[2].y;
        const float fTop = fBottom - fH;
        if (pkV[0].y == fTop)
            return true;
        pkRegion->m_uiVisibleHeight = uiHeight;
        pkV[0] = NiPoint3(fLeft, fTop, 0.0f);
        pkV[1] = NiPoint3(fLeft, fBottom, 0.0f);
        pkV[2] = NiPoint3(fRight, fBottom, 0.0f);
        pkV[3] = NiPoint3(fRight, fTop, 0.0f);
    }
    MarkChanged(GetQuad(uiState));
    return true;
}

// Resizes the quad first, then narrows its texture coordinates by the same share, so the picture
// is cut at its original scale. The share is taken from the region's uncropped coordinates, so
// repeated crops don't add up.
bool WinStateImage::CropWidth(uint32_t uiState, uint32_t uiWidth, bool bFromRight)
{
    if (!SetVisibleWidth(uiState, uiWidth, bFromRight))
        return false;
    NiPoint3* pkV = nullptr;
    NiFloatPair* pkUV = nullptr;
    WinStateRegion* pkRegion = nullptr;
    // The result needs no check, because SetVisibleWidth has just succeeded with the same lookup.
    GetParts(uiState, pkV, pkUV, pkRegion);
    // A width of 0 still maps a slice one pixel wide, so the left and right coordinates don't
    // collapse into one, although the quad itself has no width.
    const uint32_t uiShown = uiWidth == 0 ? 1 : uiWidth;
    const float fL = pkRegion->m_akUV[0].x;
    const float fR = pkRegion->m_akUV[2].x;
    // With coordinates 0 to 0.5 over a full width of 200, a width of 50 gives 0.125. A crop from
    // the left then shows 0 to 0.125, and one from the right 0.375 to 0.5.
    const float fD = pkRegion->m_uiFullWidth > 0
                         ? (fR - fL) * static_cast<float>(uiShown) / static_cast<float>(pkRegion->m_uiFullWidth)
                         : 0.0f;
    const float fFrom = bFromRight ? fR - fD : fL;
    const float fTo = bFromRight ? fR : fL + fD;
    pkUV[0] = NiFloatPair(fFrom, pkRegion->m_akUV[0].y);
    pkUV[1] = NiFloatPair(fFrom, pkRegion->m_akUV[1].y);
    pkUV[2] = NiFloatPair(fTo, pkRegion->m_akUV[2].y);
    pkUV[3] = NiFloatPair(fTo, pkRegion->m_akUV[3].y);
    // Needed even after SetVisibleWidth: that call may have returned early without marking
    // anything, and the coordinates were written after it.
    MarkChanged(GetQuad(uiState));
    return true;
}

bool WinStateImage::CropHeight(uint32_t uiState, uint32_t uiHeight, bool bFromBottom)
{
    if (!SetVisibleHeight(uiState, uiHeight, bFromBottom))
        return false;
    NiPoint3* pkV = nullptr;
    NiFloatPair* pkUV = nullptr;
    WinStateRegion* pkRegion = nullptr;
    GetParts(uiState, pkV, pkUV, pkRegion);
    const uint32_t uiShown = uiHeight == 0 ? 1 : uiHeight;
    const float fT = pkRegion->m_akUV[0].y;
    const float fB = pkRegion->m_akUV[1].y;
    // With coordinates 0.25 to 0.75 over a full height of 64, a height of 16 gives 0.125: the
    // range is 0.25 to 0.375 from the top, or 0.625 to 0.75 from the bottom.
    const float fD = pkRegion->m_uiFullHeight > 0
                         ? (fB - fT) * static_cast<float>(uiShown) / static_cast<float>(pkRegion->m_uiFullHeight)
                         : 0.0f;
    const float fFrom = bFromBottom ? fB - fD : fT;
    const float fTo = bFromBottom ? fB : fT + fD;
    pkUV[0] = NiFloatPair(pkRegion->m_akUV[0].x, fFrom);
    pkUV[1] = NiFloatPair(pkRegion->m_akUV[1].x, fTo);
    pkUV[2] = NiFloatPair(pkRegion->m_akUV[2].x, fTo);
    pkUV[3] = NiFloatPair(pkRegion->m_akUV[3].x, fFrom);
    MarkChanged(GetQuad(uiState));
    return true;
}

bool WinStateImage::ResetVisibleWidth(uint32_t uiState)
{
    const WinStateRegion* pkRegion = GetRegion(uiState);
    // The null test comes first, so an unknown state returns false before its full width is read.
    return pkRegion != nullptr && SetVisibleWidth(uiState, pkRegion->m_uiFullWidth, false);
}

bool WinStateImage::ResetVisibleHeight(uint32_t uiState)
{
    const WinStateRegion* pkRegion = GetRegion(uiState);
    return pkRegion != nullptr && SetVisibleHeight(uiState, pkRegion->m_uiFullHeight, false);
}

// Makes a quad of the rectangle's pixel size with its top left corner at the origin; uiX and uiY
// affect only the texture coordinates. A texture size of 0 leaves those coordinates unset.
NiRefPtr<NiScreenElementsData> CreateScreenQuadData(uint32_t uiTexWidth, uint32_t uiTexHeight, uint32_t uiX,
                                                    uint32_t uiY, uint32_t uiW, uint32_t uiH)
{
    NiRefPtr<NiScreenElementsData> spData = NewQuadData();
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, static_cast<float>(uiW), static_cast<float>(uiH));
    const float fTW = static_cast<float>(uiTexWidth);
    const float fTH = static_cast<float>(uiTexHeight);
    if (fTW > 0.0f && fTH > 0.0f)
    {
        const float fL = static_cast<float>(uiX) / fTW;
        const float fR = static_cast<float>(uiX + uiW) / fTW;
        const float fT = static_cast<float>(uiY) / fTH;
        const float fB = static_cast<float>(uiY + uiH) / fTH;
        spData->SetTexCoords(iHandle, 0, NiFloatPair(fL, fT), NiFloatPair(fL, fB), NiFloatPair(fR, fB),
                             NiFloatPair(fR, fT));
    }
    spData->UpdateBound();
    return spData;
}

namespace
{
void AddTextureState(WinStateImage& kImage, NiTexture* pkTexture, bool bMakeMask, uint32_t uiX, uint32_t uiY,
                     uint32_t uiW, uint32_t uiH)
{
    uint32_t uiTW = 0;
    uint32_t uiTH = 0;
    // The quad and the region are both cut from the same rectangle, which keeps the drawn picture
    // and the hit mask aligned.
    UiTextureSize(pkTexture, uiTW, uiTH);
    NiRefPtr<NiScreenElementsData> spQuad = CreateScreenQuadData(uiTW, uiTH, uiX, uiY, uiW, uiH);
    kImage.AddTextureRectState(spQuad.get(), uiW, uiH, uiX, uiY, bMakeMask);
}
}

NiRefPtr<WinStateImage> CreateWinStateImageFromTexture(NiTexture* pkTexture, bool bMakeMask, uint32_t uiX,
                                                       uint32_t uiY, uint32_t uiW, uint32_t uiH)
{
    if (pkTexture == nullptr)
        return nullptr;
    NiRefPtr<WinStateImage> spImage(new WinStateImage());
    spImage->SetTexture(pkTexture);
    // SetTexture stores nothing for a texture that is not a source texture, so the image is given
    // up here before any state is made.
    if (!spImage->GetTexture())
        return nullptr;
    AddTextureState(*spImage, pkTexture, bMakeMask, uiX, uiY, uiW, uiH);
    return spImage;
}

NiRefPtr<WinStateImage> CreateWinStateImageFromRects(NiTexture* pkTexture, bool bMakeMask, const WinStateRect* pkRects,
                                                     uint32_t uiCount)
{
    if (pkTexture == nullptr || pkRects == nullptr || uiCount == 0)
        return nullptr;
    NiRefPtr<WinStateImage> spImage(new WinStateImage());
    spImage->SetTexture(pkTexture);
    if (!spImage->GetTexture())
        return nullptr;
    // States are added in array order, so the caller's rectangle i becomes state i.
    for (uint32_t i = 0; i < uiCount; ++i)
        AddTextureState(*spImage, pkTexture, bMakeMask, pkRects[i].m_uiX, pkRects[i].m_uiY, pkRects[i].m_uiWidth,
                        pkRects[i].m_uiHeight);
    return spImage;
}

// Makes one node per state in index order. Quads and alpha properties come from the image and are
// shared with other views of it, while each node gets a texturing property of its own. States
// added to the image later get no node here, and a null image gives a view without nodes.
WinStateImageView::WinStateImageView(WinStateImage* pkImage) : m_spImage(pkImage)
{
    if (!m_spImage)
        return;
    for (uint32_t i = 0; i < m_spImage->GetStateCount(); ++i)
    {
        NiRefPtr<NiScreenElements> spNode(new NiScreenElements(m_spImage->GetQuad(i)));
        NiAlphaProperty* pkAlpha = m_spImage->GetAlpha(i);
        spNode->AttachProperty(pkAlpha != nullptr ? pkAlpha : NewBlendingAlpha().get());
        NiTexturingProperty* pkTexturing = new NiTexturingProperty();
        pkTexturing->SetBaseTexture(m_spImage->GetTexture());
        pkTexturing->SetBaseMapParamA(0);
        pkTexturing->SetBaseMapParamB(0);
        pkTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
        spNode->AttachProperty(pkTexturing);
        spNode->UpdateProperties();
        m_kNodes.push_back(spNode);
    }
}

NiScreenElements* WinStateImageView::GetNode(uint32_t uiState) const
{
    return uiState < m_kNodes.size() ? m_kNodes[uiState].get() : nullptr;
}

// Changes the texture on this view's nodes and in the shared image. Other existing views keep the
// old texture on their nodes, since their texturing properties are separate; views made later take
// the image's new one.
void WinStateImageView::SetTexture(NiTexture* pkTexture)
{
    for (const NiRefPtr<NiScreenElements>& spNode : m_kNodes)
    {
        auto* pkTexturing = static_cast<NiTexturingProperty*>(spNode->GetProperty(NiProperty::TEXTURING));
        if (pkTexturing != nullptr)
        {
            pkTexturing->SetBaseTexture(pkTexture);
            spNode->UpdateProperties();
        }
    }
    if (m_spImage)
        m_spImage->SetTexture(pkTexture);
}
