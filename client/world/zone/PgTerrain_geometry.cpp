// Terrain blocks, pieces and their shapes; ground heights and ground patches.
#include "client/world/zone/PgTerrain.h"

#include "engine/core/geometry/GeometryGroupRegistry.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// trunc toward zero of a value already known to lie well inside the int range.
int64_t Trunc(float fValue)
{
    return static_cast<int64_t>(fValue);
}

// Positive remainder: coverage lookups wrap whatever the sign of the texel index.
int64_t Wrap(int64_t iValue, int64_t iModulus)
{
    // The % operator keeps the sign of the left side: -1 % 4 is -1, which becomes 3. The modulus
    // must be positive, and the caller checks that the blend sizes are not zero.
    const int64_t iRest = iValue % iModulus;
    return iRest < 0 ? iRest + iModulus : iRest;
}

// The corners of quad (x, y) in drawing order: diagonal (1, 0)-(0, 1) on even x + y, else (0, 0)-(1, 1).
constexpr int kEvenCorners[6] = {0, 1, 2, 2, 1, 3};
// In a corner number, bit 0 is one column to the right and bit 1 one row further. Both tables wind
// their triangles the same way round, and GetHeight has to split quads along the same diagonals.
constexpr int kOddCorners[6] = {0, 1, 3, 0, 3, 2};
}

// Turns a rectangle of blend coordinates into whole texels by truncating both ends, then counts
// those above the threshold. A rectangle that spans no texel border counts nothing: on 64 texels,
// 0.100 to 0.105 is 6.4 to 6.72, so 6 to 6.
uint32_t TerrainLayer::CountVisibleTexels(float fUMin, float fVMin, float fUMax, float fVMax, float fThreshold) const
{
    if (uiBlendWidth == 0 || uiBlendHeight == 0 || kCoverage.size() < size_t(uiBlendWidth) * uiBlendHeight)
        return 0;
    const float fLimit = 1.0e9f;
    const float afValues[4] = {uiBlendWidth * fUMin, uiBlendWidth * fUMax, uiBlendHeight * fVMin, uiBlendHeight * fVMax};
    // The negated test also catches NaN, and the limit keeps the conversion to integers in range.
    for (float fValue : afValues)
        if (!(std::fabs(fValue) < fLimit))
            return 0;
    const int64_t iC0 = Trunc(afValues[0]);
    const int64_t iC1 = Trunc(afValues[1]);
    if (iC0 == iC1)
        return 0;
    const int64_t iR0 = Trunc(afValues[2]);
    const int64_t iR1 = Trunc(afValues[3]);
    uint32_t uiCount = 0;
    for (int64_t r = iR0; r < iR1; ++r)
        for (int64_t c = iC0; c < iC1; ++c)
        {
            // Coordinates beyond 0 to 1 repeat the image, in line with the wrap mode given to the
            // blend map in BuildPieceGeometry.
            const size_t uiIndex = size_t(Wrap(r, uiBlendHeight)) * uiBlendWidth + size_t(Wrap(c, uiBlendWidth));
            if (kCoverage[uiIndex] > fThreshold)
                ++uiCount;
        }
    return uiCount;
}

float TerrainLayer::CoverageAt(float fColumn, float fRow) const
{
    // A width of one vertex or less would make the divisor below zero or negative.
    if (uiBlendWidth == 0 || uiBlendHeight == 0 || kCoverage.size() < size_t(uiBlendWidth) * uiBlendHeight ||
        !(fWidth > 1.0f))
        return 0.0f;
    // The vertex's place on the blend image (the same mapping as the blend texture's coordinates),
    // sampled between the four nearest texel centres; outside the image the edge texels count.
    const float fScale = fUVScaleBlend / (fWidth - 1.0f);
    // The half moves from texel edges to texel centres. With start 0, width 65, scale 1 and 64
    // texels, column 32 gives 31.5, the even mix of texels 31 and 32.
    const float fU = (fColumn - fStartX) * fScale * float(uiBlendWidth) - 0.5f;
    const float fV = (fRow - fStartY) * fScale * float(uiBlendHeight) - 0.5f;
    if (!(std::fabs(fU) < 1.0e6f) || !(std::fabs(fV) < 1.0e6f))
        return 0.0f;
    const float fU0 = std::floor(fU);
    const float fV0 = std::floor(fV);
    const float fFracU = fU - fU0;
    const float fFracV = fV - fV0;
    auto Texel = [&](int64_t iC, int64_t iR) {
        iC = std::clamp<int64_t>(iC, 0, int64_t(uiBlendWidth) - 1);
        iR = std::clamp<int64_t>(iR, 0, int64_t(uiBlendHeight) - 1);
        return kCoverage[size_t(iR) * uiBlendWidth + size_t(iC)];
    };
    const int64_t iC = int64_t(fU0);
    const int64_t iR = int64_t(fV0);
    // Blends along the row first, once for each of the two texel rows, then between the rows by
    // the vertical fraction.
    const float fTop = Texel(iC, iR) * (1.0f - fFracU) + Texel(iC + 1, iR) * fFracU;
    const float fBottom = Texel(iC, iR + 1) * (1.0f - fFracU) + Texel(iC + 1, iR + 1) * fFracU;
    return fTop * (1.0f - fFracV) + fBottom * fFracV;
}

bool PgTerrain::IsAreaOpaque(uint32_t uiLayer, float fX0, float fY0, float fX1, float fY1, float fThreshold) const
{
    if (uiLayer >= m_kLayers.size())
        return false;
    const TerrainLayer& kLayer = m_kLayers[uiLayer];
    if (!kLayer.bUsable)
        return false;
    // A rectangle that misses the layer altogether is not covered by it. Without this exit the
    // clamping below would pull it onto the layer's edge and test texels there.
    if (fX0 > kLayer.LastX() || kLayer.fStartX > fX1 || fY0 > kLayer.LastY() || kLayer.fStartY > fY1)
        return false;
    // Just the part of the rectangle that lies on the layer is examined from here on.
    fX0 = std::clamp(fX0, kLayer.fStartX, kLayer.LastX());
    fX1 = std::clamp(fX1, kLayer.fStartX, kLayer.LastX());
    fY0 = std::clamp(fY0, kLayer.fStartY, kLayer.LastY());
    fY1 = std::clamp(fY1, kLayer.fStartY, kLayer.LastY());
    // Rounds up unless the fraction is 0.01 or less: 3.4 becomes 4 and 3.005 stays 3, so float
    // noise at a texel border does not pull in another texel.
    auto Cut = [](float fValue) {
        const int64_t iWhole = Trunc(fValue);
        return iWhole + ((fValue - float(iWhole)) > 0.01f ? 1 : 0);
    };
    const int64_t iC0 = Trunc((fX0 - kLayer.fStartX) / kLayer.fTexelWidth);
    const int64_t iC1 = Cut((fX1 - kLayer.fStartX) / kLayer.fTexelWidth);
    const int64_t iR0 = Trunc((fY0 - kLayer.fStartY) / kLayer.fTexelHeight);
    const int64_t iR1 = Cut((fY1 - kLayer.fStartY) / kLayer.fTexelHeight);
    // The range is one texel wider on both sides, where the image allows it, because bilinear
    // sampling mixes in neighbours. An area covering texel 4 alone tests texels 3 to 5.
    const int64_t iColEnd = std::min<int64_t>(iC1 + 1, int64_t(kLayer.uiBlendWidth) - 1);
    const int64_t iRowEnd = std::min<int64_t>(iR1 + 1, int64_t(kLayer.uiBlendHeight) - 1);
    for (int64_t r = std::max<int64_t>(iR0 - 1, 0); r < iRowEnd; ++r)
        for (int64_t c = std::max<int64_t>(iC0 - 1, 0); c < iColEnd; ++c)
            if (kLayer.kCoverage[size_t(r) * kLayer.uiBlendWidth + size_t(c)] < fThreshold)
                return false;
    return true;
}

void PgTerrain::CullHiddenLayerTexels()
{
    // The last layer has nothing above it and is skipped. Going upwards matters: the layers above
    // i still have their full coverage when they are tested, as they are culled on later turns.
    for (size_t i = 0; i + 1 < m_kLayers.size(); ++i)
    {
        TerrainLayer& rkLayer = m_kLayers[i];
        if (!rkLayer.bUsable)
            continue;
        for (uint32_t ty = 0; ty < rkLayer.uiBlendHeight; ++ty)
            for (uint32_t tx = 0; tx < rkLayer.uiBlendWidth; ++tx)
            {
                const float fX0 = rkLayer.fStartX + tx * rkLayer.fTexelWidth;
                const float fY0 = rkLayer.fStartY + ty * rkLayer.fTexelHeight;
                const float fX1 = fX0 + rkLayer.fTexelWidth;
                const float fY1 = fY0 + rkLayer.fTexelHeight;
                // The limit 255 accepts fully opaque cover only. The change goes into kCoverage,
                // not the blend texture, and BuildPieces reads kCoverage to choose quads, so
                // culling has to come before it.
                for (size_t k = i + 1; k < m_kLayers.size(); ++k)
                    if (IsAreaOpaque(uint32_t(k), fX0, fY0, fX1, fY1, 255.0f))
                        rkLayer.kCoverage[size_t(ty) * rkLayer.uiBlendWidth + tx] = 0.0f;
            }
    }
}

void PgTerrain::BuildBlocks()
{
    // Clearing first drops the old layer sets and pieces, so BuildPieces starts with empty maps.
    m_kBlocks.clear();
    m_kBlocks.resize(m_uiBlockCount);
    for (uint32_t r = 0; r < m_uiBlocksDown; ++r)
        for (uint32_t c = 0; c < m_uiBlocksAcross; ++c)
        {
            TerrainBlock& rkBlock = m_kBlocks[size_t(r) * m_uiBlocksAcross + c];
            rkBlock.uiOriginX = c * m_uiQuadsWide;
            rkBlock.uiOriginY = r * m_uiQuadsHigh;
            // One vertex more than quads, as neighbouring blocks share their border vertices. With
            // 16 quads, block 1 starts at vertex 16 and ends at vertex 32, where block 2 begins.
            rkBlock.uiVerticesX = m_uiQuadsWide + 1;
            rkBlock.uiVerticesY = m_uiQuadsHigh + 1;
            rkBlock.uiQuadsX = m_uiQuadsWide;
            rkBlock.uiQuadsY = m_uiQuadsHigh;
        }
    for (size_t k = 0; k < m_kLayers.size(); ++k)
    {
        const TerrainLayer& kLayer = m_kLayers[k];
        if (!kLayer.bUsable || m_uiBlockCount == 0)
            continue;
        if (kLayer.fStartX > float(m_uiWidth) || kLayer.LastX() < 0.0f || kLayer.fStartY > float(m_uiHeight) ||
            kLayer.LastY() < 0.0f)
            continue;
        // Finds the blocks the layer's vertex range falls in. With 16 quads a block, a layer from
        // 20 to 49 goes to blocks 1 to 3.
        const int64_t iFirstCol = std::max<int64_t>(Trunc(kLayer.fStartX / m_uiQuadsWide), 0);
        const int64_t iLastCol = std::min<int64_t>(Trunc(kLayer.LastX() / m_uiQuadsWide), m_uiBlocksAcross - 1);
        const int64_t iFirstRow = std::max<int64_t>(Trunc(kLayer.fStartY / m_uiQuadsHigh), 0);
        // A layer that ends exactly on a block's first vertex is still listed there. Its piece
        // then has equal minimum and maximum and gets no geometry.
        const int64_t iLastRow = std::min<int64_t>(Trunc(kLayer.LastY() / m_uiQuadsHigh), m_uiBlocksDown - 1);
        for (int64_t r = iFirstRow; r <= iLastRow; ++r)
            for (int64_t c = iFirstCol; c <= iLastCol; ++c)
                m_kBlocks[size_t(r) * m_uiBlocksAcross + size_t(c)].kLayerSet.insert(int32_t(k));
    }
}

void PgTerrain::BuildPieces()
{
    for (TerrainBlock& rkBlock : m_kBlocks)
    {
        // The set is sorted, so within a block the shapes are attached to the root from the lowest
        // layer to the highest.
        for (int32_t iLayer : rkBlock.kLayerSet)
        {
            TerrainLayer& rkLayer = m_kLayers[size_t(iLayer)];
            const int64_t iLx0 = Trunc(rkLayer.fStartX);
            const int64_t iLy0 = Trunc(rkLayer.fStartY);
            // The last vertex the layer covers, not one past it: start 20 and width 30 give 49.
            const int64_t iLx1 = Trunc(rkLayer.fWidth - 1.0f + float(iLx0));
            const int64_t iLy1 = Trunc(rkLayer.fHeight - 1.0f + float(iLy0));
            auto spPiece = std::make_shared<TerrainPiece>();
            // A plain pointer into m_kLayers. The layer vector must not grow or be replaced while
            // pieces still use it.
            spPiece->pkLayer = &rkLayer;
            spPiece->iMinX = int32_t(std::max<int64_t>(iLx0, rkBlock.uiOriginX));
            spPiece->iMinY = int32_t(std::max<int64_t>(iLy0, rkBlock.uiOriginY));
            spPiece->iMaxX = int32_t(std::min<int64_t>(int64_t(rkBlock.uiOriginX) + m_uiQuadsWide, iLx1));
            spPiece->iMaxY = int32_t(std::min<int64_t>(int64_t(rkBlock.uiOriginY) + m_uiQuadsHigh, iLy1));
            // A piece already stored for this layer is kept and not built again, so a second call
            // without BuildBlocks adds no shapes. A piece without visible quads stays in the map
            // with null geometry.
            auto kInserted = rkBlock.kPieces.emplace(iLayer, spPiece);
            if (kInserted.second)
                BuildPieceGeometry(*spPiece);
        }
    }
}

bool PgTerrain::PieceShowsQuad(const TerrainPiece& kPiece, int32_t iX, int32_t iY) const
{
    // The upper limits are exclusive because they name the last vertex, and no quad of this piece
    // starts there.
    if (iX < kPiece.iMinX || iX >= kPiece.iMaxX || iY < kPiece.iMinY || iY >= kPiece.iMaxY)
        return false;
    const TerrainLayer& kLayer = *kPiece.pkLayer;
    // The layer's width in quads spans the blend image fUVScaleBlend times. With start 0, width
    // 65, scale 1 and 64 texels, quad 10 covers exactly texel 10. BuildPieceGeometry and
    // CoverageAt use the same mapping and must change along with it.
    const float fScale = kLayer.fUVScaleBlend / (kLayer.fWidth - 1.0f);
    const float fUMin = (float(iX) - kLayer.fStartX) * fScale;
    const float fUMax = (float(iX + 1) - kLayer.fStartX) * fScale;
    const float fVMin = (float(iY) - kLayer.fStartY) * fScale;
    const float fVMax = (float(iY + 1) - kLayer.fStartY) * fScale;
    return kLayer.CountVisibleTexels(fUMin, fVMin, fUMax, fVMax, m_fVisibilityThreshold) != 0;
}

// Collects the visible quads with shared vertices, fills the vertex arrays from the height map,
// then makes the shape and attaches it under the root. It returns false before creating anything
// if no quad shows.
bool PgTerrain::BuildPieceGeometry(TerrainPiece& rkPiece)
{
    const TerrainLayer& kLayer = *rkPiece.pkLayer;
    const float fScale = kLayer.fUVScaleBlend / (kLayer.fWidth - 1.0f);
    // Maps a vertex number of the whole height map to its number in this shape, so that quads
    // sharing a corner share the vertex.
    std::map<uint32_t, uint16_t, std::less<uint32_t>, TerrainNodeAllocator<std::pair<const uint32_t, uint16_t>>>
        kVertexIndex;
    std::vector<uint16_t> kIndices;
    for (int32_t y = rkPiece.iMinY; y < rkPiece.iMaxY; ++y)
        for (int32_t x = rkPiece.iMinX; x < rkPiece.iMaxX; ++x)
        {
            if (!PieceShowsQuad(rkPiece, x, y))
                continue;
            const uint32_t auiCorner[4] = {uint32_t(y) * m_uiWidth + uint32_t(x), uint32_t(y) * m_uiWidth + uint32_t(x + 1),
                                           uint32_t(y + 1) * m_uiWidth + uint32_t(x),
                                           uint32_t(y + 1) * m_uiWidth + uint32_t(x + 1)};
            uint16_t ausLocal[4];
            for (int i = 0; i < 4; ++i)
            {
                auto kFound = kVertexIndex.find(auiCorner[i]);
                // The new number is the map's size before the insertion, so the vertices are
                // numbered 0, 1, 2 in the order they are first met.
                if (kFound == kVertexIndex.end())
                    kFound = kVertexIndex.emplace(auiCorner[i], uint16_t(kVertexIndex.size())).first;
                ausLocal[i] = kFound->second;
            }
            // Parity is taken from map coordinates rather than from the block's origin, so the
            // diagonal pattern continues across blocks and agrees with GetHeight.
            const int* piCorners = ((x + y) % 2 == 0) ? kEvenCorners : kOddCorners;
            for (int i = 0; i < 6; ++i)
                kIndices.push_back(ausLocal[piCorners[i]]);
        }
    if (kVertexIndex.empty())
        return false;

    const uint16_t usVertices = uint16_t(kVertexIndex.size());
    NiPoint3* pkPositions = new NiPoint3[usVertices];
    NiPoint3* pkNormals = new NiPoint3[usVertices];
    NiColorRGBA* pkColors = new NiColorRGBA[usVertices];
    // Two coordinate sets lie one after the other: the first usVertices entries are for the
    // diffuse texture, the rest for the blend image.
    NiFloatPair* pkTextures = new NiFloatPair[size_t(usVertices) * 2];
    for (const auto& [uiVertex, usLocal] : kVertexIndex)
    {
        // Undoes row x width + column: with a width of 1025, vertex 1030 is column 5 of row 1.
        const uint32_t uiColumn = uiVertex % m_uiWidth;
        const uint32_t uiRow = uiVertex / m_uiWidth;
        const float fHeight = m_kOffsets[uiVertex] + m_kRawHeights[uiVertex];
        // Height queries and ground patches read this array, so building a piece also updates
        // them. Vertices shared by several pieces get the same sum again.
        m_kHeights[uiVertex] = fHeight;
        pkPositions[usLocal] = NiPoint3(uiColumn * m_fCellWidth, uiRow * m_fCellHeight, fHeight * m_fHeightScale - m_fHeightOffset);
        pkNormals[usLocal] = NiPoint3(0.0f, 0.0f, 1.0f);
        pkColors[usLocal] = VertexColor(uiColumn, uiRow);
        // Uses the map column and row, not the block's, so the diffuse pattern runs on across
        // block borders. A scale of 8 repeats it every 8 cells.
        pkTextures[usLocal] = NiFloatPair{uiColumn / kLayer.fUVScaleDiffuse, uiRow / kLayer.fUVScaleDiffuse};
        pkTextures[usVertices + usLocal] =
            NiFloatPair{(float(uiColumn) - kLayer.fStartX) * fScale, (float(uiRow) - kLayer.fStartY) * fScale};
    }
    // Six indices make two triangles. A fully visible piece of 32 x 32 quads has 1089 vertices,
    // 6144 indices and 2048 triangles.
    const uint16_t usTriangles = uint16_t(kIndices.size() / 3);
    uint16_t* pusList = new uint16_t[kIndices.size()];
    std::copy(kIndices.begin(), kIndices.end(), pusList);
    NiRefPtr<NiTriShape> spShape(
        new NiTriShape(usVertices, pkPositions, pkNormals, pkColors, pkTextures, 2, 0, usTriangles, pusList));

    auto spTexturing = NiRefPtr<NiTexturingProperty>(new NiTexturingProperty());
    // The diffuse map goes with coordinate set 0 and the blend map with set 1, in the order
    // pkTextures was filled.
    spTexturing->SetShaderMap(0, std::make_unique<NiTexturingShaderMap>(kLayer.spDiffuseTexture.get(), 1,
                                                                        NiTexturingMap::WRAP_S_WRAP_T,
                                                                        NiTexturingMap::FILTER_BILERP, 0));
    spTexturing->SetShaderMap(1, std::make_unique<NiTexturingShaderMap>(kLayer.spBlendTexture.get(), 1,
                                                                        NiTexturingMap::WRAP_S_WRAP_T,
                                                                        NiTexturingMap::FILTER_BILERP, 1));
    spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_BILERP_MIPNEAREST);
    spShape->AttachProperty(spTexturing.get());
    if (!ShaderFactory::ApplyShaderByName(spShape.get(), "PgTerrain", 0))
    {
        // No terrain shader: the default draw shows the layer's diffuse texture as the base map
        // and fades the layer in by its coverage, taken per vertex into the colours' alpha (the
        // terrain root blends). The first layer stays opaque.
        spTexturing->SetBaseTexture(kLayer.spDiffuseTexture.get());
        rkPiece.bDefaultDraw = true;
        // Compared by address, which works because pkLayer points into m_kLayers itself.
        if (&kLayer != &m_kLayers.front())
        {
            // The colours are written after the shape was constructed, so this relies on the shape
            // using this very array. A coverage of 255 becomes alpha 1 and 51 becomes 0.2.
            for (const auto& [uiVertex, usLocal] : kVertexIndex)
                pkColors[usLocal].a = kLayer.CoverageAt(float(uiVertex % m_uiWidth), float(uiVertex / m_uiWidth)) / 255.0f;
        }
        else
        {
            // Fully covered, the first layer blended would only read back what it replaces.
            NiRefPtr<NiAlphaProperty> spOpaque(new NiAlphaProperty());
            spOpaque->SetAlphaBlending(false);
            spOpaque->SetAlphaTesting(false);
            spShape->AttachProperty(spOpaque.get());
        }
    }
    spShape->CalculateNormals();
    m_spRoot->AttachChild(spShape.get());
    rkPiece.spGeometry = spShape;
    return true;
}

// Finds the quad under the point, picks the triangle on the point's side of the diagonal, and
// solves that triangle's plane for the height. On failure neither output is written.
bool PgTerrain::GetHeight(float fX, float fY, float& rfHeight, NiPoint3* pkNormal) const
{
    if (!m_spRoot || m_kHeights.empty())
        return false;
    const float fColumn = fX / m_fCellWidth;
    const float fRow = fY / m_fCellHeight;
    // Stops NaN and huge quotients before they are converted to integers.
    if (!(std::fabs(fColumn) < 1.0e9f) || !(std::fabs(fRow) < 1.0e9f))
        return false;
    const int64_t iCol = Trunc(fColumn);
    const int64_t iRow = Trunc(fRow);
    // A quad needs a vertex to its right and one below, so with 65 vertices the last valid column
    // is 63. A point exactly on the far edge gives false.
    if (iCol < 0 || iCol > int64_t(m_uiWidth) - 2 || iRow < 0 || iRow > int64_t(m_uiHeight) - 2)
        return false;
    const float fDx = fX - iCol * m_fCellWidth;
    const float fDy = fY - iRow * m_fCellHeight;
    auto Corner = [&](int iCorner) {
        const uint32_t uiX = uint32_t(iCol) + (iCorner & 1);
        const uint32_t uiY = uint32_t(iRow) + (iCorner >> 1);
        return NiPoint3(uiX * m_fCellWidth, uiY * m_fCellHeight, m_kHeights[size_t(uiY) * m_uiWidth + uiX]);
    };
    int aiTriangle[3];
    // Even quads are split from corner 1 to corner 2. Offsets of 0.25 and 0.5 of a cell add up to
    // 0.75, so the triangle at corner 0 is used.
    if ((iCol + iRow) % 2 == 0)
    {
        const float fTest = fDy / m_fCellHeight + fDx / m_fCellWidth;
        const int aiLow[3] = {0, 1, 2}, aiHigh[3] = {3, 2, 1};
        std::copy_n(fTest <= 1.0f ? aiLow : aiHigh, 3, aiTriangle);
    }
    else
    {
        // Odd quads are split from corner 0 to corner 3. The test amounts to asking whether the x
        // fraction is at most the y fraction: 0.25 and 0.5 give 0.75, so the triangle with corner
        // 2 is used.
        const float fTest = (m_fCellHeight - fDy) / m_fCellHeight + fDx / m_fCellWidth;
        const int aiLow[3] = {2, 0, 3}, aiHigh[3] = {1, 3, 0};
        std::copy_n(fTest <= 1.0f ? aiLow : aiHigh, 3, aiTriangle);
    }
    const NiPoint3 kA = Corner(aiTriangle[0]);
    const NiPoint3 kB = Corner(aiTriangle[1]);
    const NiPoint3 kC = Corner(aiTriangle[2]);
    NiPoint3 kN = kB.Subtract(kA).Cross(kC.Subtract(kA));
    if (kN.z < 0.0f)
        kN = kN.Scale(-1.0f);
    // The z part is the divisor below, so a triangle without area in the ground plane has to be
    // turned away here.
    if (kN.z == 0.0f)
        return false;
    // Solves the plane through corner A for z. On unit cells with heights 0, 2 and 4 at corners 0,
    // 1 and 2 the normal is (-2, -4, 1), and the point (0.25, 0.25) gets 0.5 + 1 = 1.5.
    rfHeight = (kA.Dot(kN) - fX * kN.x - fY * kN.y) / kN.z;
    if (pkNormal)
        *pkNormal = kN;
    return true;
}

bool PgTerrain::GetGroundPoint(float fX, float fY, NiPoint3& rkPoint) const
{
    // A local value takes the result, so rkPoint keeps its old content when there is no ground at
    // the position.
    float fHeight = 0.0f;
    if (!GetHeight(fX, fY, fHeight))
        return false;
    rkPoint = NiPoint3(fX, fY, fHeight);
    return true;
}

// Copies the height-map cells under the rectangle into the shape, enlarging its data if needed,
// and sets texture coordinates so that one image spans the rectangle. The checks that return false
// come before the shape is touched.
bool PgTerrain::BuildGroundPatch(float fCenterX, float fCenterY, float fSizeX, float fSizeY, NiTriShape* pkShape)
{
    if (!m_spRoot || m_kHeights.empty() || pkShape == nullptr)
        return false;
    NiGeometryData* pkOld = pkShape->GetModelData();
    // The cast further down and the active counts need the dynamic kind of data, so other shapes
    // are refused.
    if (!IsKindOf(&NiTriShapeDynamicData::ms_kTypeRecord, pkOld))
        return false;
    if (!(fSizeX > 0.0f) || !(fSizeY > 0.0f) || !std::isfinite(fCenterX) || !std::isfinite(fCenterY) ||
        !std::isfinite(fSizeX) || !std::isfinite(fSizeY))
        return false;
    float fLeft = fCenterX - fSizeX / 2.0f;
    float fRight = fCenterX + fSizeX / 2.0f;
    float fBottom = fCenterY - fSizeY / 2.0f;
    float fTop = fCenterY + fSizeY / 2.0f;
    const float fMaxX = m_fCellWidth * float(m_uiWidth - 1);
    const float fMaxY = m_fCellHeight * float(m_uiHeight - 1);
    if (fLeft >= fMaxX || fBottom >= fMaxY || fRight <= 0.0f || fTop <= 0.0f)
        return false;
    fLeft = std::max(fLeft, 0.0f);
    fBottom = std::max(fBottom, 0.0f);
    // Moves the edge back to the second-last vertex, because the fill loop goes one vertex past
    // iC1. With 65 vertices iC1 is at most 63 here and the loop ends at column 64.
    if (fRight > fMaxX)
        fRight = m_fCellWidth * float(m_uiWidth - 2);
    if (fTop > fMaxY)
        fTop = m_fCellHeight * float(m_uiHeight - 2);
    const int64_t iC0 = Trunc(fLeft / m_fCellWidth);
    const int64_t iC1 = Trunc(fRight / m_fCellWidth);
    const int64_t iR0 = Trunc(fBottom / m_fCellHeight);
    const int64_t iR1 = Trunc(fTop / m_fCellHeight);
    // Both end cells are included, plus one closing vertex. Columns 3 to 5 and two rows of cells
    // give 4 x 3 = 12 vertices and 2 x 3 x 2 = 12 triangles.
    const int64_t iRowLength = iC1 - iC0 + 2;
    const int64_t iVertices = iRowLength * (iR1 - iR0 + 2);
    const int64_t iTriangles = 2 * (iC1 - iC0 + 1) * (iR1 - iR0 + 1);
    // The shape's counts are 16-bit and the data is grown to twice the need.
    if (iVertices * 2 > 65535 || iTriangles * 2 > 65535)
        return false;

    NiTriShapeDynamicData* pkData = static_cast<NiTriShapeDynamicData*>(pkOld);
    // Data that is already large enough is reused. Otherwise the new data has twice the need, so a
    // somewhat larger patch later fits without another allocation: 12 vertices make room for 24.
    if (pkData->GetVertexCount() < iVertices || pkData->GetTriangleCount() < iTriangles)
    {
        const uint16_t usRoomVertices = uint16_t(2 * iVertices);
        const uint16_t usRoomTriangles = uint16_t(2 * iTriangles);
        NiRefPtr<NiTriShapeDynamicData> spNew(new NiTriShapeDynamicData(
            usRoomVertices, new NiPoint3[usRoomVertices], nullptr, new NiColorRGBA[usRoomVertices],
            new NiFloatPair[usRoomVertices], 1, 0, usRoomTriangles, new uint16_t[size_t(usRoomTriangles) * 3],
            usRoomVertices, usRoomTriangles));
        // The new vertices have no positions yet, so a provisional bound serves the update below.
        // The real one is computed after filling.
        NiSphereBound kStartBound;
        kStartBound.m_fRadius = 10.0f;
        spNew->SetBound(kStartBound);
        if (GeometryGroupRegistry* pkGroups = GeometryGroupRegistry::GetCurrent())
        {
            GeometryGroupRegistry::Group pkGroup = pkGroups->CreateGroup(2);
            // pkOld is a plain pointer, so it leaves its group before SetModelData, after which
            // the shape may no longer keep it alive.
            pkGroups->RemoveFromGroup(pkOld, nullptr);
            pkGroups->AddToGroup(pkGroup, spNew.get(), nullptr);
        }
        pkShape->SetModelData(spNew.get());
        pkShape->Update(0.0f, true);
        pkData = spNew.get();
    }

    NiPoint3* pkPositions = pkData->GetVertices();
    NiColorRGBA* pkColors = pkData->GetColors();
    NiFloatPair* pkTextures = pkData->GetTextures();
    uint16_t* pusList = pkData->GetTriList();
    uint32_t uiVertex = 0;
    uint32_t uiIndex = 0;
    // Runs one row and one column past the last cell to place the closing vertices.
    for (int64_t r = iR0; r <= iR1 + 1; ++r)
        for (int64_t c = iC0; c <= iC1 + 1; ++c)
        {
            const NiPoint3 kPosition(c * m_fCellWidth, r * m_fCellHeight,
                                     GetVertexHeight(uint32_t(c), uint32_t(r)));
            pkPositions[uiVertex] = kPosition;
            if (pkColors)
                pkColors[uiVertex] = NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
            // The patch centre maps to 0.5 and the coordinates run against x and y. With centre 10
            // and size 4, x = 8 gives 1 and x = 12 gives 0. Vertices outside the rectangle fall
            // outside 0 to 1.
            if (pkTextures)
                pkTextures[uiVertex] = NiFloatPair{(fCenterX - kPosition.x) / fSizeX + 0.5f,
                                                   (fCenterY - kPosition.y) / fSizeY + 0.5f};
            // A quad is listed at its first corner, so the closing row and column add vertices but
            // no triangles. Adding iRowLength leads to the vertex one row further.
            if (c <= iC1 && r <= iR1 && pusList)
            {
                const uint16_t ausCorner[4] = {uint16_t(uiVertex), uint16_t(uiVertex + 1), uint16_t(uiVertex + iRowLength),
                                               uint16_t(uiVertex + iRowLength + 1)};
                // Parity comes from the map cell, not the patch, so the patch folds along the same
                // diagonals as the terrain beneath it.
                const int* piCorners = ((c + r) % 2 == 0) ? kEvenCorners : kOddCorners;
                for (int i = 0; i < 6; ++i)
                    pusList[uiIndex++] = ausCorner[piCorners[i]];
            }
            ++uiVertex;
        }
    // The arrays may be larger than this patch, so the active counts limit the shape to what was
    // just written. Entries left by an earlier, larger patch stay behind them.
    pkData->SetActiveTriangleCount(uint16_t(iTriangles));
    pkData->SetActiveVertexCount(uint16_t(iVertices));
    pkData->MarkAsChanged(NiGeometryData::DIRTY_MASK);
    NiSphereBound kBound;
    // Computed from the filled vertices alone, since the rest of the array may hold old or unset
    // positions. The update that follows comes after the new bound is in place.
    kBound.ComputeFromPoints(int32_t(iVertices), pkPositions);
    pkData->SetBound(kBound);
    pkShape->Update(0.0f, true);
    return true;
}
