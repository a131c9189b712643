// The default draw's ground parts: a block's layers baked into one texture at load.
//
// Without a terrain shader every layer of a block is a shape of its own that shows the layer's
// diffuse texture times the vertex colour, faded in by the layer's coverage taken per vertex
// (between the vertices the fade follows the two triangles of each quad), and blended over the
// layers before it: three layers cost three passes over the ground, each reading and writing the
// screen. The same picture comes from one texture per block holding, at every texel, the layers
// laid over each other with those fades; the block then draws once, opaque, with that texture
// times the vertex colour (the vertex colour multiplies every layer alike, so it can be taken out
// of the blend; fog too). The texture has as many texels a cell as the finest diffuse texture of
// the block, on the same grid, so that the baked texels are the diffuse texels where one layer
// shows alone, and it is mipmapped as the diffuse textures are.
#include "client/world/zone/PgTerrain.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// A diffuse image as the bake reads it: 8-bit red, green and blue at known byte places.
struct DiffuseImage
{
    NiRefPtr<NiPixelData> spPixels;
    uint32_t uiWidth = 0, uiHeight = 0, uiStride = 0;
    uint32_t uiRed = 0, uiGreen = 1, uiBlue = 2;

    bool Usable() const { return spPixels != nullptr; }

    // Bilinear between the four nearest texel centres, wrapping at the edges, at texture
    // coordinates (u, v) as the device samples a magnified, wrapping texture.
    void Sample(float fU, float fV, float (&rafOut)[3]) const
    {
        const float fX = fU * float(uiWidth) - 0.5f;
        const float fY = fV * float(uiHeight) - 0.5f;
        const float fX0 = std::floor(fX);
        const float fY0 = std::floor(fY);
        const float fFx = fX - fX0;
        const float fFy = fY - fY0;
        auto Wrap = [](int64_t i, uint32_t n) {
            const int64_t r = i % int64_t(n);
            return size_t(r < 0 ? r + n : r);
        };
        const size_t c0 = Wrap(int64_t(fX0), uiWidth), c1 = Wrap(int64_t(fX0) + 1, uiWidth);
        const size_t r0 = Wrap(int64_t(fY0), uiHeight), r1 = Wrap(int64_t(fY0) + 1, uiHeight);
        const uint8_t* pucPixels = spPixels->GetPixels();
        const uint32_t auiChannel[3] = {uiRed, uiGreen, uiBlue};
        for (int k = 0; k < 3; ++k)
        {
            auto At = [&](size_t r, size_t c) { return float(pucPixels[(r * uiWidth + c) * uiStride + auiChannel[k]]); };
            const float fTop = At(r0, c0) * (1.0f - fFx) + At(r0, c1) * fFx;
            const float fBottom = At(r1, c0) * (1.0f - fFx) + At(r1, c1) * fFx;
            rafOut[k] = fTop * (1.0f - fFy) + fBottom * fFy;
        }
    }
};

DiffuseImage ReadDiffuse(NiRefPtr<NiPixelData> spPixels)
{
    DiffuseImage kImage;
    if (!spPixels || spPixels->GetPixels() == nullptr)
        return kImage;
    const PixelFormatDesc& kFormat = spPixels->GetPixelFormat();
    const bool bRgb = kFormat == PixelFormatDesc::RGB24 || kFormat == PixelFormatDesc::RGBA32;
    const bool bBgr = kFormat == PixelFormatDesc::BGR24 || kFormat == PixelFormatDesc::BGRA32;
    const uint32_t uiStride = spPixels->GetPixelStride();
    if (!(bRgb || bBgr) || uiStride != kFormat.GetBitsPerPixel() / 8u)
        return kImage;
    kImage.spPixels = spPixels;
    kImage.uiWidth = spPixels->GetWidth();
    kImage.uiHeight = spPixels->GetHeight();
    kImage.uiStride = uiStride;
    kImage.uiRed = bRgb ? 0 : 2;
    kImage.uiBlue = bRgb ? 2 : 0;
    return kImage;
}

// The value at (fx, fy) inside a quad of the four corner values (0 = (x, y), 1 = (x + 1, y),
// 2 = (x, y + 1), 3 = (x + 1, y + 1)), linear over the quad's two triangles as the pieces cut it:
// diagonal 1-2 when x + y is even, else 0-3.
float OverTriangles(const float (&afCorner)[4], bool bEven, float fFx, float fFy)
{
    if (bEven)
    {
        if (fFx + fFy <= 1.0f)
            return afCorner[0] + fFx * (afCorner[1] - afCorner[0]) + fFy * (afCorner[2] - afCorner[0]);
        return afCorner[3] + (1.0f - fFx) * (afCorner[2] - afCorner[3]) + (1.0f - fFy) * (afCorner[1] - afCorner[3]);
    }
    if (fFx >= fFy)
        return afCorner[0] + fFx * (afCorner[1] - afCorner[0]) + fFy * (afCorner[3] - afCorner[1]);
    return afCorner[0] + fFy * (afCorner[2] - afCorner[0]) + fFx * (afCorner[3] - afCorner[2]);
}

constexpr int kGroundEvenCorners[6] = {0, 1, 2, 2, 1, 3};
constexpr int kGroundOddCorners[6] = {0, 1, 3, 0, 3, 2};

// The texture of a ground part: true colour, mipmapped like the diffuse textures.
constexpr NiTextureFormatPrefs kGroundPrefs{NiTextureFormatPrefs::TRUE_COLOR_32, NiTextureFormatPrefs::ALPHA_DEFAULT,
                                            NiTextureFormatPrefs::MIP_YES};
} // namespace

void PgTerrain::BuildGroundParts()
{
    if (!m_spRoot || m_uiQuadsWide == 0 || m_uiQuadsHigh == 0)
        return;
    std::map<size_t, DiffuseImage> kImages;
    uint64_t uiBaked = 0;
    for (TerrainBlock& rkBlock : m_kBlocks)
    {
        rkBlock.spGroundPart = nullptr;
        // The block's shown layers in drawing order, all in the default draw with a usable image.
        struct Shown
        {
            const TerrainPiece* pkPiece;
            size_t uiLayer;
            const DiffuseImage* pkImage;
        };
        std::vector<Shown> kShown;
        bool bBakeable = true;
        for (const auto& [iLayer, spPiece] : rkBlock.kPieces)
        {
            if (!spPiece->spGeometry)
                continue;
            const size_t uiLayer = size_t(iLayer);
            auto kFound = kImages.find(uiLayer);
            if (kFound == kImages.end())
                kFound = kImages.emplace(uiLayer, ReadDiffuse(ReadDataImage(m_kLayers[uiLayer].kDiffuseFileName))).first;
            if (!spPiece->bDefaultDraw || !kFound->second.Usable() || !(m_kLayers[uiLayer].fUVScaleDiffuse != 0.0f))
                bBakeable = false;
            kShown.push_back({spPiece.get(), uiLayer, &kFound->second});
        }
        if (kShown.empty() || !bBakeable)
            continue;

        // Texels a cell: the finest diffuse texture's, rounded up to a power of two, at most 64.
        float fFinest = 1.0f;
        for (const Shown& kLayer : kShown)
        {
            const float fScale = std::fabs(m_kLayers[kLayer.uiLayer].fUVScaleDiffuse);
            fFinest = std::max({fFinest, float(kLayer.pkImage->uiWidth) / fScale, float(kLayer.pkImage->uiHeight) / fScale});
        }
        uint32_t uiPerCell = 1;
        while (uiPerCell < 64 && float(uiPerCell) < fFinest - 1.0e-3f)
            uiPerCell *= 2;
        const uint32_t uiQuadsX = rkBlock.uiQuadsX, uiQuadsY = rkBlock.uiQuadsY;
        const uint32_t uiTexW = uiQuadsX * uiPerCell, uiTexH = uiQuadsY * uiPerCell;
        if (uiTexW > kMaxImageSide || uiTexH > kMaxImageSide || uiBaked + uint64_t(uiTexW) * uiTexH > kMaxBakedTexels)
            continue;

        // Per layer: whether it shows in each quad, and its fade at each vertex of the block.
        const uint32_t uiVertsX = uiQuadsX + 1, uiVertsY = uiQuadsY + 1;
        std::vector<std::vector<uint8_t>> kQuadShows(kShown.size(), std::vector<uint8_t>(size_t(uiQuadsX) * uiQuadsY, 0));
        std::vector<std::vector<float>> kFade(kShown.size(), std::vector<float>(size_t(uiVertsX) * uiVertsY, 1.0f));
        std::vector<uint8_t> kAnyShows(size_t(uiQuadsX) * uiQuadsY, 0);
        for (size_t l = 0; l < kShown.size(); ++l)
        {
            const TerrainLayer& kLayer = m_kLayers[kShown[l].uiLayer];
            for (uint32_t qy = 0; qy < uiQuadsY; ++qy)
                for (uint32_t qx = 0; qx < uiQuadsX; ++qx)
                {
                    const bool bShows = PieceShowsQuad(*kShown[l].pkPiece, int32_t(rkBlock.uiOriginX + qx), int32_t(rkBlock.uiOriginY + qy));
                    kQuadShows[l][size_t(qy) * uiQuadsX + qx] = bShows ? 1 : 0;
                    kAnyShows[size_t(qy) * uiQuadsX + qx] |= bShows ? 1 : 0;
                }
            if (kShown[l].uiLayer != 0)
                for (uint32_t vy = 0; vy < uiVertsY; ++vy)
                    for (uint32_t vx = 0; vx < uiVertsX; ++vx)
                        kFade[l][size_t(vy) * uiVertsX + vx] =
                            kLayer.CoverageAt(float(rkBlock.uiOriginX + vx), float(rkBlock.uiOriginY + vy)) / 255.0f;
        }

        // The texels: every shown layer laid over the earlier ones by its fade. A texel of a quad
        // no layer shows in is only ever read by the filter at a shown quad's edge: it gets the
        // layers as if they showed, so that edge blends into what the layers hold beyond it.
        NiRefPtr<NiPixelData> spBaked(new NiPixelData(uiTexW, uiTexH, PixelFormatDesc::RGBA32));
        uint8_t* pucOut = spBaked->GetPixels();
        const float fTexel = 1.0f / float(uiPerCell);
        for (uint32_t ty = 0; ty < uiTexH && bBakeable; ++ty)
            for (uint32_t tx = 0; tx < uiTexW; ++tx)
            {
                const uint32_t qx = tx / uiPerCell, qy = ty / uiPerCell;
                const float fFx = (float(tx % uiPerCell) + 0.5f) * fTexel;
                const float fFy = (float(ty % uiPerCell) + 0.5f) * fTexel;
                const float fColumn = float(rkBlock.uiOriginX + qx) + fFx;
                const float fRow = float(rkBlock.uiOriginY + qy) + fFy;
                const bool bEven = (rkBlock.uiOriginX + qx + rkBlock.uiOriginY + qy) % 2 == 0;
                const size_t uiQuad = size_t(qy) * uiQuadsX + qx;
                const bool bDrawn = kAnyShows[uiQuad] != 0;
                float afColour[3] = {0.0f, 0.0f, 0.0f};
                float fCovered = 0.0f;
                for (size_t l = 0; l < kShown.size(); ++l)
                {
                    if (bDrawn && kQuadShows[l][uiQuad] == 0)
                        continue;
                    const std::vector<float>& kVertexFade = kFade[l];
                    const size_t v0 = size_t(qy) * uiVertsX + qx;
                    const float afCorner[4] = {kVertexFade[v0], kVertexFade[v0 + 1], kVertexFade[v0 + uiVertsX],
                                               kVertexFade[v0 + uiVertsX + 1]};
                    const float fFade = std::clamp(OverTriangles(afCorner, bEven, fFx, fFy), 0.0f, 1.0f);
                    const float fScale = m_kLayers[kShown[l].uiLayer].fUVScaleDiffuse;
                    float afLayer[3];
                    kShown[l].pkImage->Sample(fColumn / fScale, fRow / fScale, afLayer);
                    for (int k = 0; k < 3; ++k)
                        afColour[k] += fFade * (afLayer[k] - afColour[k]);
                    fCovered += fFade * (1.0f - fCovered);
                }
                // Ground the layers leave partly open shows what lies behind it: not bakeable.
                if (bDrawn && fCovered < 1.0f - 0.5f / 255.0f)
                {
                    bBakeable = false;
                    break;
                }
                uint8_t* pucTexel = pucOut + (size_t(ty) * uiTexW + tx) * 4;
                for (int k = 0; k < 3; ++k)
                    pucTexel[k] = uint8_t(std::clamp(std::lround(afColour[k]), 0l, 255l));
                pucTexel[3] = 255;
            }
        if (!bBakeable)
            continue;

        // The shape: every quad a layer shows in, cut as the pieces cut it, one texture over the block.
        std::map<uint32_t, uint16_t> kVertexIndex;
        std::vector<uint16_t> kIndices;
        for (uint32_t qy = 0; qy < uiQuadsY; ++qy)
            for (uint32_t qx = 0; qx < uiQuadsX; ++qx)
            {
                if (kAnyShows[size_t(qy) * uiQuadsX + qx] == 0)
                    continue;
                const uint32_t x = rkBlock.uiOriginX + qx, y = rkBlock.uiOriginY + qy;
                const uint32_t auiCorner[4] = {y * m_uiWidth + x, y * m_uiWidth + x + 1, (y + 1) * m_uiWidth + x,
                                               (y + 1) * m_uiWidth + x + 1};
                uint16_t ausLocal[4];
                for (int i = 0; i < 4; ++i)
                {
                    auto kFound = kVertexIndex.find(auiCorner[i]);
                    if (kFound == kVertexIndex.end())
                        kFound = kVertexIndex.emplace(auiCorner[i], uint16_t(kVertexIndex.size())).first;
                    ausLocal[i] = kFound->second;
                }
                const int* piCorners = ((x + y) % 2 == 0) ? kGroundEvenCorners : kGroundOddCorners;
                for (int i = 0; i < 6; ++i)
                    kIndices.push_back(ausLocal[piCorners[i]]);
            }
        const uint16_t usVertices = uint16_t(kVertexIndex.size());
        NiPoint3* pkPositions = new NiPoint3[usVertices];
        NiPoint3* pkNormals = new NiPoint3[usVertices];
        NiColorRGBA* pkColors = new NiColorRGBA[usVertices];
        NiFloatPair* pkTextures = new NiFloatPair[usVertices];
        for (const auto& [uiVertex, usLocal] : kVertexIndex)
        {
            const uint32_t uiColumn = uiVertex % m_uiWidth;
            const uint32_t uiRow = uiVertex / m_uiWidth;
            pkPositions[usLocal] = NiPoint3(uiColumn * m_fCellWidth, uiRow * m_fCellHeight,
                                            m_kHeights[uiVertex] * m_fHeightScale - m_fHeightOffset);
            pkNormals[usLocal] = NiPoint3(0.0f, 0.0f, 1.0f);
            pkColors[usLocal] = VertexColor(uiColumn, uiRow);
            pkTextures[usLocal] = NiFloatPair{float(uiColumn - rkBlock.uiOriginX) / float(uiQuadsX),
                                              float(uiRow - rkBlock.uiOriginY) / float(uiQuadsY)};
        }
        uint16_t* pusList = new uint16_t[kIndices.size()];
        std::copy(kIndices.begin(), kIndices.end(), pusList);
        NiRefPtr<NiTriShape> spPart(new NiTriShape(usVertices, pkPositions, pkNormals, pkColors, pkTextures, 1, 0,
                                                   uint16_t(kIndices.size() / 3), pusList));
        auto spTexturing = NiRefPtr<NiTexturingProperty>(new NiTexturingProperty());
        // The renderer keeps the only copy: nothing reads a baked texture's pixels after the
        // upload, and a device reset leaves the texture in place.
        const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
        NiSourceTexture::SetReleaseAfterUpload(true);
        spTexturing->SetBaseTexture(NiSourceTexture::CreateFromPixelData(spBaked.get(), kGroundPrefs).get());
        NiSourceTexture::SetReleaseAfterUpload(bRelease);
        spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
        spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_BILERP_MIPNEAREST);
        spPart->AttachProperty(spTexturing.get());
        // Opaque: the root's blending is for the pieces' layers.
        NiRefPtr<NiAlphaProperty> spOpaque(new NiAlphaProperty());
        spOpaque->SetAlphaBlending(false);
        spOpaque->SetAlphaTesting(false);
        spPart->AttachProperty(spOpaque.get());
        spPart->CalculateNormals();

        // In the place of the block's first layer, so the ground keeps its drawing order.
        for (uint32_t i = 0; i < m_spRoot->GetArrayCount(); ++i)
            if (m_spRoot->GetAt(i) == kShown.front().pkPiece->spGeometry.get())
            {
                m_spRoot->SetChildAt(i, spPart.get());
                break;
            }
        for (const Shown& kLayer : kShown)
            m_spRoot->DetachChild(kLayer.pkPiece->spGeometry.get());
        rkBlock.spGroundPart = spPart;
        uiBaked += uint64_t(uiTexW) * uiTexH;
    }
    // The detached pieces' slots closed up.
    m_spRoot->CompactChildArray();
}
