#include "client/world/map/WorldMap.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/zone/PgTerrain.h"
#include "client/world/zone/TerrainNodePool.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/geometry/GeometryGroupRegistry.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace terraintest
{
// Installs the engine's image converter for the test and puts the previous one back.
class ImageConverterScope
{
public:
    ImageConverterScope() : m_spPrevious(ImageConverterBase::GetCurrent()) { ImageConverterBase::SetCurrent(new ImageConverter()); }
    ~ImageConverterScope() { ImageConverterBase::SetCurrent(m_spPrevious.get()); }

private:
    NiRefPtr<ImageConverterBase> m_spPrevious;
};

// 5 x 5 vertices, cells 10 x 10, blocks of 2 x 2 quads: 2 x 2 blocks. Height of vertex (x, y) is
// x + 10 y; the offset file adds 100 at vertex (3, 4) only.
class PgTerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kDescription.kHeightFileName = "ground.HTD";
        m_kDescription.iWidth = 5;
        m_kDescription.iHeight = 5;
        m_kDescription.fCellWidth = 10.0f;
        m_kDescription.fCellHeight = 10.0f;
        m_kDescription.iQuadsWide = 2;
        m_kDescription.iQuadsHigh = 2;
        TerrainLayerText kLayer;
        kLayer.kDiffuseFileName = "grass.tga";
        kLayer.kBlendFileName = "blend0.tga";
        kLayer.fWidth = 5.0f;
        kLayer.fHeight = 5.0f;
        m_kDescription.kLayers.push_back(kLayer);
        std::vector<float> kHeights;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                kHeights.push_back(float(x + 10 * y));
        m_kFolder.Write("ground.HTD", WriteHeightFile(kHeights));
        std::vector<float> kOffsets(25, 0.0f);
        kOffsets[23] = 100.0f;
        m_kFolder.Write("ground.HTDG", WriteHeightFile(kOffsets));
        m_kFolder.Write("grass.tga", WriteTgaImage(2, 2, std::vector<uint8_t>(12, 90)));
        m_kFolder.Write("blend0.tga", WriteTgaImage(4, 4, std::vector<uint8_t>(48, 0)));
        m_kTerrain.SetBaseFolder((m_kFolder.Path("") + "\\").c_str());
    }

    bool Load()
    {
        m_kFolder.WriteText("t.ini", WriteTerrainDescription(m_kDescription));
        return m_kTerrain.Load(m_kFolder.Path("t.ini").c_str());
    }

    ImageConverterScope m_kConverter;
    worldtest::TempFolder m_kFolder;
    TerrainDescriptionText m_kDescription;
    PgTerrain m_kTerrain;
};

TEST_F(PgTerrainTest, LoadsHeightsOffsetsBlocksAndPieces)
{
    ASSERT_TRUE(Load());
    ASSERT_NE(m_kTerrain.GetRoot(), nullptr);
    // The root blends its layers: blending on, alpha test off, bit 13 set over the default flags.
    const auto* pkRootAlpha =
        static_cast<const NiAlphaProperty*>(m_kTerrain.GetRoot()->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkRootAlpha, nullptr);
    EXPECT_EQ(pkRootAlpha->GetFlags(), 0x20EDu);
    EXPECT_EQ(m_kTerrain.GetBlocksAcross(), 2u);
    EXPECT_EQ(m_kTerrain.GetBlocksDown(), 2u);
    ASSERT_EQ(m_kTerrain.GetLayers().size(), 1u);
    // The first layer is opaque everywhere, whatever its blend image shows.
    for (float fCoverage : m_kTerrain.GetLayers()[0].kCoverage)
        EXPECT_EQ(fCoverage, 255.0f);
    // One piece a block, each of 2 x 2 quads: 9 vertices, 8 triangles.
    EXPECT_EQ(m_kTerrain.GetRoot()->GetChildCount(), 4u);
    for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
    {
        ASSERT_EQ(kBlock.kPieces.size(), 1u);
        const TerrainPiece& kPiece = *kBlock.kPieces.begin()->second;
        ASSERT_TRUE(kPiece.spGeometry);
        EXPECT_EQ(kPiece.spGeometry->GetModelData()->GetVertexCount(), 9u);
    }
    // Offsets from "ground.HTDG" are added to the read heights when the pieces are built.
    EXPECT_FLOAT_EQ(m_kTerrain.GetVertexHeight(3, 4), 143.0f);
    EXPECT_FLOAT_EQ(m_kTerrain.GetVertexHeight(4, 4), 44.0f);
}

TEST_F(PgTerrainTest, HeightsAtVerticesAndOnBothDiagonals)
{
    ASSERT_TRUE(Load());
    struct Case
    {
        float fX, fY;
        bool bOk;
        float fHeight;
    } const akCases[] = {
        {0.0f, 0.0f, true, 0.0f},     {10.0f, 0.0f, true, 1.0f}, {20.0f, 10.0f, true, 12.0f}, // vertices
        {5.0f, 5.0f, true, 5.5f},     // plane x + 10 y: every triangle agrees
        {39.9f, 0.0f, true, 3.99f},   {40.0f, 0.0f, false, 0.0f}, // x = cell width x (width - 1) is outside
        {-10.5f, 5.0f, false, 0.0f},  {5.0f, 45.0f, false, 0.0f},
    };
    for (const Case& kCase : akCases)
    {
        float fHeight = -1.0f;
        ASSERT_EQ(m_kTerrain.GetHeight(kCase.fX, kCase.fY, fHeight), kCase.bOk) << kCase.fX << "," << kCase.fY;
        if (kCase.bOk)
            EXPECT_NEAR(fHeight, kCase.fHeight, 1e-4f) << kCase.fX << "," << kCase.fY;
    }
    // The offset raises vertex (3, 4) to 143, so the two triangles of its quads differ.
    // Quad (3, 3) is even (diagonal (4, 3)-(3, 4)); quad (2, 3) is odd (diagonal (2, 3)-(3, 4)).
    struct Diagonal
    {
        float fX, fY, fHeight, fOtherTriangle;
    } const akDiagonal[] = {
        {32.0f, 32.0f, 55.2f, 0.0f},   // (3,3), (4,3), (3,4): 33 + 0.1 dx + 11 dy
        {38.0f, 38.0f, 61.8f, 0.0f},   // (4,4), (3,4), (4,3): 44 + 9.9 (40 - x) - (40 - y)
        {22.0f, 38.0f, 60.2f, 120.2f}, // (2,4), (2,3), (3,4): 42 + 10.1 (x - 20) - (40 - y)
        {28.0f, 32.0f, 54.8f, 114.8f}, // (3,3), (3,4), (2,3): 32 + 0.1 (x - 20) + 11 (y - 30)
    };
    for (const Diagonal& kCase : akDiagonal)
    {
        float fHeight = 0.0f;
        ASSERT_TRUE(m_kTerrain.GetHeight(kCase.fX, kCase.fY, fHeight));
        EXPECT_NEAR(fHeight, kCase.fHeight, 1e-3f) << kCase.fX << "," << kCase.fY;
    }
    float fHeight = 0.0f;
    NiPoint3 kNormal;
    ASSERT_TRUE(m_kTerrain.GetHeight(5.0f, 5.0f, fHeight, &kNormal));
    EXPECT_GT(kNormal.z, 0.0f);
}

// The vertex-colour image colours vertex (x, y) from its column x and row height - 1 - y (the
// file's first row is the map's last), bytes 0 to 2 over 255; an image of another size leaves
// every vertex white.
TEST_F(PgTerrainTest, VertexColoursComeFromTheImageWithItsRowsFlipped)
{
    std::vector<uint8_t> kTexels;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            kTexels.insert(kTexels.end(), {uint8_t(10 * c), uint8_t(10 * r), 7});
    m_kFolder.Write("colour.tga", WriteTgaImage(5, 5, kTexels));
    m_kFolder.Write("small.tga", WriteTgaImage(4, 4, std::vector<uint8_t>(48, 0)));
    struct Case
    {
        const char* pcImage;
        bool bColoured;
    } const akCases[] = {{"colour.tga", true}, {"small.tga", false}, {"", false}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcImage);
        m_kDescription.kVertexColorName = kCase.pcImage;
        ASSERT_TRUE(Load());
        uint32_t uiChecked = 0;
        for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
            for (const auto& kPiece : kBlock.kPieces)
            {
                const NiGeometryData* pkData = kPiece.second->spGeometry->GetModelData();
                ASSERT_NE(pkData->GetColors(), nullptr);
                const NiPoint3 kOrigin = kPiece.second->spGeometry->GetWorldTranslate();
                for (uint32_t i = 0; i < pkData->GetVertexCount(); ++i)
                {
                    const NiPoint3& kLocal = pkData->GetVertices()[i];
                    const int iX = int(std::lround((kOrigin.x + kLocal.x) / 10.0f));
                    const int iY = int(std::lround((kOrigin.y + kLocal.y) / 10.0f));
                    const NiColorRGBA& kColor = pkData->GetColors()[i];
                    const float fR = kCase.bColoured ? 10.0f * float(iX) / 255.0f : 1.0f;
                    const float fG = kCase.bColoured ? 10.0f * float(4 - iY) / 255.0f : 1.0f;
                    const float fB = kCase.bColoured ? 7.0f / 255.0f : 1.0f;
                    EXPECT_NEAR(kColor.r, fR, 1e-5f) << iX << "," << iY;
                    EXPECT_NEAR(kColor.g, fG, 1e-5f) << iX << "," << iY;
                    EXPECT_NEAR(kColor.b, fB, 1e-5f) << iX << "," << iY;
                    EXPECT_EQ(kColor.a, 1.0f);
                    ++uiChecked;
                }
            }
        EXPECT_EQ(uiChecked, 36u);
    }
}

// A first layer without its blend image: a box names the resolved file under "LayerImageNotFound";
// the load goes on and the layer has no coverage.
TEST_F(PgTerrainTest, AMissingFirstBlendImageIsShownAndTheLoadGoesOn)
{
    worldtest::MessageBoxRecorder kBoxes;
    m_kDescription.kLayers[0].kBlendFileName = "missing.tga";
    ASSERT_TRUE(Load());
    ASSERT_EQ(kBoxes.Boxes().size(), 1u);
    EXPECT_EQ(kBoxes.Boxes()[0].second, "LayerImageNotFound");
    const std::string& kText = kBoxes.Boxes()[0].first;
    ASSERT_GE(kText.size(), 11u);
    EXPECT_EQ(kText.substr(kText.size() - 11), "missing.tga");
    EXPECT_NE(kText, "missing.tga") << "the resolved path, not the bare name";
    ASSERT_EQ(m_kTerrain.GetLayers().size(), 1u);
    EXPECT_TRUE(m_kTerrain.GetLayers()[0].kCoverage.empty());
}

TEST_F(PgTerrainTest, LaterLayerCoverageFollowsByteZeroWithTheRowsFlipped)
{
    TerrainLayerText kSecond;
    kSecond.kDiffuseFileName = "grass.tga";
    kSecond.kBlendFileName = "blend1.tga";
    kSecond.fWidth = 5.0f;
    kSecond.fHeight = 5.0f;
    m_kDescription.kLayers.push_back(kSecond);
    // 2 x 2 texels, top row first in the file: (10, 20) over (30, 40) in byte 0.
    m_kFolder.Write("blend1.tga", WriteTgaImage(2, 2, {10, 1, 0, 20, 2, 0, 30, 3, 0, 40, 4, 0}));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_kTerrain.GetLayers().size(), 2u);
    const std::vector<float>& kCoverage = m_kTerrain.GetLayers()[1].kCoverage;
    EXPECT_EQ(kCoverage, (std::vector<float>{30.0f, 40.0f, 10.0f, 20.0f}));
}

TEST_F(PgTerrainTest, WithoutATerrainShaderPiecesShowTheirDiffuseTextureAndLaterLayersFadeByCoverage)
{
    // No renderer, so no terrain shader: the default draw's fallback. The second layer's blend
    // image covers its left half (texel columns 0 and 1 of 4) and leaves the right half bare.
    TerrainLayerText kSecond;
    kSecond.kDiffuseFileName = "earth.tga";
    kSecond.kBlendFileName = "half.tga";
    kSecond.fWidth = 5.0f;
    kSecond.fHeight = 5.0f;
    m_kDescription.kLayers.push_back(kSecond);
    m_kFolder.Write("earth.tga", WriteTgaImage(2, 2, std::vector<uint8_t>(12, 150)));
    std::vector<uint8_t> kHalf;
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t ucCover = (i % 4) < 2 ? 255 : 0;
        kHalf.insert(kHalf.end(), {ucCover, ucCover, ucCover});
    }
    m_kFolder.Write("half.tga", WriteTgaImage(4, 4, kHalf));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_kTerrain.GetLayers().size(), 2u);
    size_t uiSecondPieces = 0;
    for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
        for (const auto& [iLayer, spPiece] : kBlock.kPieces)
        {
            if (!spPiece->spGeometry)
                continue;
            NiTriShape* pkShape = spPiece->spGeometry.get();
            const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkShape->GetProperty(NiProperty::TEXTURING));
            ASSERT_NE(pkTexturing, nullptr);
            ASSERT_NE(m_kTerrain.GetLayers()[size_t(iLayer)].spDiffuseTexture, nullptr);
            EXPECT_EQ(pkTexturing->GetBaseTexture(), m_kTerrain.GetLayers()[size_t(iLayer)].spDiffuseTexture.get());
            const NiGeometryData* pkData = pkShape->GetModelData();
            ASSERT_NE(pkData->GetColors(), nullptr);
            for (uint32_t i = 0; i < pkData->GetVertexCount(); ++i)
            {
                const float fColumn = pkData->GetVertices()[i].x / 10.0f;
                // The first layer opaque; the second by its coverage between texel centres:
                // columns 0 and 1 full, column 2 half, the bare side gets no quads.
                const float fExpected = iLayer == 0 ? 1.0f : (fColumn < 1.5f ? 1.0f : 0.5f);
                EXPECT_NEAR(pkData->GetColors()[i].a, fExpected, 1e-3f) << iLayer << " column " << fColumn;
            }
            // The first layer draws opaque; the later ones blend under the root's blending.
            const auto* pkAlpha = static_cast<const NiAlphaProperty*>(pkShape->GetProperty(NiProperty::ALPHA));
            EXPECT_EQ(pkAlpha != nullptr && !pkAlpha->GetAlphaBlending(), iLayer == 0) << iLayer;
            uiSecondPieces += iLayer == 1 ? 1 : 0;
            if (iLayer == 1)
                for (uint32_t i = 0; i < pkData->GetVertexCount(); ++i)
                    EXPECT_LE(pkData->GetVertices()[i].x, 20.0f);
        }
    EXPECT_EQ(uiSecondPieces, 2u); // the two left blocks
}

// Without a terrain shader each block's layers are baked into one texture and drawn as one
// opaque shape: at every texel the layers laid over each other by their fades, which follow the
// vertices' coverage across each quad as the blended pieces showed them.
TEST_F(PgTerrainTest, WithoutATerrainShaderEachBlockDrawsItsLayersBakedIntoOneOpaqueTexture)
{
    TerrainLayerText kSecond;
    kSecond.kDiffuseFileName = "earth.tga";
    kSecond.kBlendFileName = "half.tga";
    kSecond.fWidth = 5.0f;
    kSecond.fHeight = 5.0f;
    m_kDescription.kLayers.push_back(kSecond);
    m_kFolder.Write("earth.tga", WriteTgaImage(2, 2, std::vector<uint8_t>(12, 150)));
    std::vector<uint8_t> kHalf;
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t ucCover = (i % 4) < 2 ? 255 : 0;
        kHalf.insert(kHalf.end(), {ucCover, ucCover, ucCover});
    }
    m_kFolder.Write("half.tga", WriteTgaImage(4, 4, kHalf));
    ASSERT_TRUE(Load());

    // Diffuse images of 2 x 2 texels repeating every cell: 2 texels a cell, 4 x 4 for a block of
    // 2 x 2 quads. Grass is 90, earth 150; the earth's fade is 1 at columns 0 and 1 and 0.5 at
    // column 2, and it has no quads right of column 2.
    const uint8_t aaucLeftBlockRow[4] = {150, 150, 143, 128}; // fades 1, 1, 0.875, 0.625
    ASSERT_EQ(m_kTerrain.GetRoot()->GetChildCount(), 4u);
    for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
    {
        ASSERT_TRUE(kBlock.spGroundPart) << kBlock.uiOriginX << "," << kBlock.uiOriginY;
        NiTriShape* pkPart = kBlock.spGroundPart.get();
        EXPECT_EQ(pkPart->GetParent(), m_kTerrain.GetRoot());
        for (const auto& [iLayer, spPiece] : kBlock.kPieces)
            if (spPiece->spGeometry)
                EXPECT_EQ(spPiece->spGeometry->GetParent(), nullptr) << iLayer;
        const auto* pkAlpha = static_cast<const NiAlphaProperty*>(pkPart->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(pkAlpha, nullptr);
        EXPECT_FALSE(pkAlpha->GetAlphaBlending());
        // Every quad of the block, its texture spanning the block.
        const NiGeometryData* pkData = pkPart->GetModelData();
        ASSERT_EQ(pkData->GetVertexCount(), 9u);
        for (uint32_t i = 0; i < pkData->GetVertexCount(); ++i)
        {
            const NiPoint3& kAt = pkData->GetVertices()[i];
            EXPECT_FLOAT_EQ(pkData->GetTextures()[i].x, (kAt.x / 10.0f - float(kBlock.uiOriginX)) / 2.0f);
            EXPECT_FLOAT_EQ(pkData->GetTextures()[i].y, (kAt.y / 10.0f - float(kBlock.uiOriginY)) / 2.0f);
            EXPECT_EQ(pkData->GetColors()[i].a, 1.0f);
        }
        const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkPart->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(pkTexturing, nullptr);
        const auto* pkBaked = dynamic_cast<const NiSourceTexture*>(pkTexturing->GetBaseTexture());
        ASSERT_NE(pkBaked, nullptr);
        const NiPixelData* pkPixels = pkBaked->GetSourcePixelData();
        ASSERT_NE(pkPixels, nullptr);
        ASSERT_EQ(pkPixels->GetWidth(), 4u);
        ASSERT_EQ(pkPixels->GetHeight(), 4u);
        for (uint32_t ty = 0; ty < 4; ++ty)
            for (uint32_t tx = 0; tx < 4; ++tx)
            {
                const uint8_t* pucTexel = pkPixels->GetPixels() + (ty * 4 + tx) * 4;
                const uint8_t ucExpected = kBlock.uiOriginX == 0 ? aaucLeftBlockRow[tx] : 90;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(pucTexel[k], ucExpected) << kBlock.uiOriginX << "," << kBlock.uiOriginY << " texel " << tx << "," << ty;
                EXPECT_EQ(pucTexel[3], 255);
            }
    }
}

// On the device a baked texture lives in the renderer alone: it keeps no copy of its pixels, and
// the device holds the baked texels (the grass, 90 grey, opaque over every block).
TEST_F(PgTerrainTest, TheBakedTexturesLeaveTheirPixelsWithTheRenderer)
{
    d3d9::SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer = NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    {
        // A terrain of its own, gone before the renderer.
        PgTerrain kTerrain;
        kTerrain.SetBaseFolder((m_kFolder.Path("") + "\\").c_str());
        m_kFolder.WriteText("t.ini", WriteTerrainDescription(m_kDescription));
        ASSERT_TRUE(kTerrain.Load(m_kFolder.Path("t.ini").c_str()));
        ASSERT_EQ(kTerrain.GetBlocks().size(), 4u);
        for (const TerrainBlock& kBlock : kTerrain.GetBlocks())
        {
            ASSERT_TRUE(kBlock.spGroundPart);
            const auto* pkTexturing =
                static_cast<const NiTexturingProperty*>(kBlock.spGroundPart->GetProperty(NiProperty::TEXTURING));
            ASSERT_NE(pkTexturing, nullptr);
            auto* pkBaked = dynamic_cast<NiSourceTexture*>(pkTexturing->GetBaseTexture());
            ASSERT_NE(pkBaked, nullptr);
            EXPECT_EQ(pkBaked->GetSourcePixelData(), nullptr) << "the baked texture kept its pixels";
            EXPECT_EQ(ReadDeviceTexelsARGB(pkBaked), std::vector<uint32_t>(16, 0xFF5A5A5Au));
        }
    }
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

// A block whose layers cannot be baked keeps its pieces, each blended over the ones before it.
TEST_F(PgTerrainTest, ABlockWithoutAPlainDiffuseImageKeepsItsBlendedPieces)
{
    m_kDescription.kLayers[0].kDiffuseFileName = "missing.tga";
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_kTerrain.GetRoot()->GetChildCount(), 4u);
    for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
    {
        EXPECT_FALSE(kBlock.spGroundPart);
        ASSERT_TRUE(kBlock.kPieces.at(0)->spGeometry);
        EXPECT_EQ(kBlock.kPieces.at(0)->spGeometry->GetParent(), m_kTerrain.GetRoot());
    }
}

TEST_F(PgTerrainTest, OpaqueLaterLayerRemovesTheEarlierLayersQuads)
{
    TerrainLayerText kTop;
    kTop.kDiffuseFileName = "grass.tga";
    kTop.kBlendFileName = "full.tga";
    kTop.fWidth = 5.0f;
    kTop.fHeight = 5.0f;
    m_kDescription.kLayers.push_back(kTop);
    m_kFolder.Write("full.tga", WriteTgaImage(4, 4, std::vector<uint8_t>(48, 255)));
    ASSERT_TRUE(Load());
    for (float fCoverage : m_kTerrain.GetLayers()[0].kCoverage)
        EXPECT_EQ(fCoverage, 0.0f);
    for (const TerrainBlock& kBlock : m_kTerrain.GetBlocks())
    {
        EXPECT_FALSE(kBlock.kPieces.at(0)->spGeometry);
        EXPECT_TRUE(kBlock.kPieces.at(1)->spGeometry);
    }
}

TEST_F(PgTerrainTest, DescriptionAndFileFailures)
{
    worldtest::MessageBoxRecorder kBoxes;
    struct Case
    {
        const char* pcWhat;
        void (*pfnChange)(TerrainDescriptionText&);
        bool bLoads;
    } const akCases[] = {
        {"lower-case kind", [](TerrainDescriptionText& r) { r.kFileKind = "heightmap"; }, true},
        {"lower-case extension", [](TerrainDescriptionText& r) { r.kHeightFileName = "low.htd"; }, true},
        {"version 0.010", [](TerrainDescriptionText& r) { r.kFileVersion = "0.010"; }, false},
        {"other kind", [](TerrainDescriptionText& r) { r.kFileKind = "Mesh"; }, false},
        {"other extension", [](TerrainDescriptionText& r) { r.kHeightFileName = "ground.raw"; }, false},
        {"QuadsWide 0", [](TerrainDescriptionText& r) { r.iQuadsWide = 0; }, false},
        {"QuadsHigh above the cells", [](TerrainDescriptionText& r) { r.iQuadsHigh = 5; }, false},
        {"width 1", [](TerrainDescriptionText& r) { r.iWidth = 1; }, false},
        {"huge width", [](TerrainDescriptionText& r) { r.iWidth = 100000; }, false},
        {"zero cell width", [](TerrainDescriptionText& r) { r.fCellWidth = 0.0f; }, false},
        {"count one short", [](TerrainDescriptionText& r) { r.kHeightFileName = "short.HTD"; }, false},
        {"height file outside the folder", [](TerrainDescriptionText& r) { r.kHeightFileName = "x\\..\\..\\ground.HTD"; }, false},
        {"drive path", [](TerrainDescriptionText& r) { r.kHeightFileName = "C:\\ground.HTD"; }, false},
    };
    std::vector<float> kHeights(25, 1.0f);
    m_kFolder.Write("low.htd", WriteHeightFile(kHeights));
    m_kFolder.Write("low.htdG", WriteHeightFile(std::vector<float>(25, 2.0f)));
    m_kFolder.Write("short.HTD", WriteHeightFile(std::vector<float>(24, 1.0f)));
    const TerrainDescriptionText kBase = m_kDescription;
    for (const Case& kCase : akCases)
    {
        m_kDescription = kBase;
        kCase.pfnChange(m_kDescription);
        PgTerrain kFresh;
        kFresh.SetBaseFolder(m_kTerrain.GetBaseFolder());
        m_kFolder.WriteText("t.ini", WriteTerrainDescription(m_kDescription));
        EXPECT_EQ(kFresh.Load(m_kFolder.Path("t.ini").c_str()), kCase.bLoads) << kCase.pcWhat;
        EXPECT_EQ(kFresh.GetRoot() != nullptr, kCase.bLoads) << kCase.pcWhat;
    }
    // The lower-case height file took its offsets from "low.htdG".
    m_kDescription = kBase;
    m_kDescription.kHeightFileName = "low.htd";
    ASSERT_TRUE(Load());
    EXPECT_FLOAT_EQ(m_kTerrain.GetVertexHeight(2, 2), 3.0f);
    // A missing description, and a height file that is missing (a box with the resolved path).
    EXPECT_FALSE(m_kTerrain.Load(m_kFolder.Path("none.ini").c_str()));
    EXPECT_NE(m_kTerrain.GetRoot(), nullptr); // the previous root stays
    const size_t uiBoxes = kBoxes.Boxes().size();
    m_kDescription.kHeightFileName = "gone.HTD";
    EXPECT_FALSE(Load());
    ASSERT_EQ(kBoxes.Boxes().size(), uiBoxes + 1);
    EXPECT_EQ(kBoxes.Boxes().back().second, "FileOpenError");
}

// A height file exported as mesh text, read through the reader the world's installation puts in.
TEST_F(PgTerrainTest, MeshTextHeightsThroughTheWorldsInstallation)
{
    InstallWorldHooks();
    std::vector<float> kHeights;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            kHeights.push_back(float(7 * x - 3 * y) + 0.25f);
    m_kFolder.WriteText("ground.ASE", WriteMeshHeightText(5, kHeights));
    m_kFolder.WriteText("short.ase", WriteMeshHeightText(5, std::vector<float>(24, 1.0f)));
    m_kFolder.WriteText("empty.ASE", "*MESH {\n}\n");
    struct Case
    {
        const char* pcFile;
        bool bLoads;
    } const akCases[] = {{"ground.ASE", true}, {"short.ase", false}, {"empty.ASE", false}, {"gone.ASE", false}};
    for (const Case& kCase : akCases)
    {
        m_kDescription.kHeightFileName = kCase.pcFile;
        PgTerrain kFresh;
        kFresh.SetBaseFolder(m_kTerrain.GetBaseFolder());
        m_kFolder.WriteText("t.ini", WriteTerrainDescription(m_kDescription));
        EXPECT_EQ(kFresh.Load(m_kFolder.Path("t.ini").c_str()), kCase.bLoads) << kCase.pcFile;
    }
    m_kDescription.kHeightFileName = "ground.ASE";
    ASSERT_TRUE(Load());
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_FLOAT_EQ(m_kTerrain.GetVertexHeight(x, y), kHeights[y * 5 + x]) << x << "," << y;
    EXPECT_FLOAT_EQ(m_kTerrain.GetHeightScale(), 1.0f);
    EXPECT_FLOAT_EQ(m_kTerrain.GetHeightOffset(), 0.0f);
}

// Every load replaces what the last one built: another map's description leaves none of the
// first map's layers, blocks or pieces; a load that fails keeps the root of the last good one.
TEST_F(PgTerrainTest, ASecondLoadReplacesTheFirstMapsLayersAndBlocks)
{
    ASSERT_TRUE(Load());
    NiRefPtr<NiNode> spFirstRoot = m_kTerrain.GetRoot();
    ASSERT_EQ(m_kTerrain.GetBlocks().size(), 4u);
    ASSERT_EQ(spFirstRoot->GetChildCount(), 4u);
    m_kDescription.kLayers.clear();
    m_kDescription.iQuadsWide = 4;
    m_kDescription.iQuadsHigh = 4;
    ASSERT_TRUE(Load());
    NiRefPtr<NiNode> spSecondRoot = m_kTerrain.GetRoot();
    EXPECT_NE(spSecondRoot.get(), spFirstRoot.get());
    EXPECT_TRUE(m_kTerrain.GetLayers().empty());
    ASSERT_EQ(m_kTerrain.GetBlocks().size(), 1u);
    EXPECT_TRUE(m_kTerrain.GetBlocks()[0].kPieces.empty());
    EXPECT_EQ(spSecondRoot->GetChildCount(), 0u);
    m_kDescription.kHeightFileName = "ground.xyz";
    EXPECT_FALSE(Load());
    EXPECT_EQ(m_kTerrain.GetRoot(), spSecondRoot.get());
}

TEST_F(PgTerrainTest, WithoutLayersThereIsNoGeometry)
{
    m_kDescription.kLayers.clear();
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_kTerrain.GetRoot()->GetChildCount(), 0u);
    float fHeight = 0.0f;
    EXPECT_TRUE(m_kTerrain.GetHeight(10.0f, 10.0f, fHeight));
    EXPECT_FLOAT_EQ(fHeight, 11.0f);
}

// A quad's blend rectangle counts the texels from the one its start lies in up to, not including,
// the one its end lies in: a rectangle inside one texel, in u or in v, counts none, so such a quad
// gets no geometry for that layer; coverage at the threshold does not count, and columns and rows
// beyond the image wrap.
TEST(TerrainLayerTexels, AQuadInsideOneBlendTexelCountsNone)
{
    TerrainLayer kLayer;
    kLayer.uiBlendWidth = 4;
    kLayer.uiBlendHeight = 4;
    kLayer.kCoverage.assign(16, 255.0f);
    kLayer.kCoverage[1 * 4 + 2] = 1.0f;  // column 2, row 1: at the threshold
    const struct Case
    {
        float fUMin, fVMin, fUMax, fVMax;
        uint32_t uiCount;
    } akCases[] = {
        {0.05f, 0.05f, 0.20f, 0.20f, 0},  // inside texel (0, 0)
        {0.05f, 0.05f, 0.20f, 0.60f, 0},  // narrower than a texel in u only
        {0.05f, 0.05f, 0.60f, 0.20f, 0},  // in v only
        {0.00f, 0.00f, 0.25f, 0.25f, 1},  // texel (0, 0) whole
        {0.10f, 0.10f, 0.60f, 0.60f, 4},  // columns and rows 0 and 1: the end's texel 2 is left out
        {0.25f, 0.25f, 1.00f, 0.50f, 2},  // row 1, columns 1 to 3; column 2 at the threshold
        {0.75f, 0.75f, 1.25f, 1.25f, 4},  // past the image's corner: wraps to (3, 3), (0, 3), (3, 0), (0, 0)
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(kLayer.CountVisibleTexels(kCase.fUMin, kCase.fVMin, kCase.fUMax, kCase.fVMax, 1.0f), kCase.uiCount)
            << kCase.fUMin << "," << kCase.fVMin << " .. " << kCase.fUMax << "," << kCase.fVMax;
}

TEST_F(PgTerrainTest, GroundPatchFollowsTheHeights)
{
    ASSERT_TRUE(Load());
    NiRefPtr<NiTriShapeDynamicData> spData(new NiTriShapeDynamicData(
        4, new NiPoint3[4], nullptr, new NiColorRGBA[4], new NiFloatPair[4], 1, 0, 2, new uint16_t[6], 4, 2));
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    // Centre (15, 15), size 10: columns and rows 1..2, 3 x 3 vertices, 8 triangles.
    ASSERT_TRUE(m_kTerrain.BuildGroundPatch(15.0f, 15.0f, 10.0f, 10.0f, spShape.get()));
    auto* pkData = static_cast<NiTriShapeDynamicData*>(spShape->GetModelData());
    ASSERT_NE(pkData, spData.get()); // grown to twice the need
    EXPECT_EQ(pkData->GetVertexCount(), 18u);
    EXPECT_EQ(pkData->GetActiveVertexCount(), 9u);
    EXPECT_EQ(pkData->GetActiveTriangleCount(), 8u);
    auto Position = [](const NiPoint3& k) { return std::vector<float>{k.x, k.y, k.z}; };
    EXPECT_EQ(Position(pkData->GetVertices()[0]), (std::vector<float>{10.0f, 10.0f, 11.0f}));
    EXPECT_EQ(Position(pkData->GetVertices()[8]), (std::vector<float>{30.0f, 30.0f, 33.0f}));
    EXPECT_FLOAT_EQ(pkData->GetTextures()[0].x, 0.5f + 0.5f);
    // Quad (1, 1) is even: corners 0, 1, 2 then 2, 1, 3.
    const uint16_t* pusList = pkData->GetTriList();
    EXPECT_EQ(std::vector<uint16_t>(pusList, pusList + 6), (std::vector<uint16_t>{0, 1, 3, 3, 1, 4}));
    // Outside by more than half its size, or on the wrong kind of data: false.
    EXPECT_FALSE(m_kTerrain.BuildGroundPatch(-20.0f, 15.0f, 10.0f, 10.0f, spShape.get()));
    NiRefPtr<NiTriShape> spStatic(new NiTriShape(4, new NiPoint3[4], nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]));
    EXPECT_FALSE(m_kTerrain.BuildGroundPatch(15.0f, 15.0f, 10.0f, 10.0f, spStatic.get()));
    EXPECT_FALSE(PgTerrain().BuildGroundPatch(15.0f, 15.0f, 10.0f, 10.0f, spShape.get()));
}

// A patch that outgrows its data tells the geometry-group manager: a new group of the dynamic kind,
// the old data out of its group, the new data into the new group. Data large enough is reused
// without a word to the manager.
TEST_F(PgTerrainTest, AGrownGroundPatchMovesItsDataIntoANewDynamicGroup)
{
    struct RecordingGroups : GeometryGroupRegistry
    {
        int iGroup = 0;
        std::vector<std::string> kCalls;
        const NiGeometryData* pkRemoved = nullptr;
        const NiGeometryData* pkAdded = nullptr;
        Group CreateGroup(uint32_t uiKind) override
        {
            kCalls.push_back("create " + std::to_string(uiKind));
            return &iGroup;
        }
        bool RemoveFromGroup(NiGeometryData* pkData, NiObject*) override
        {
            kCalls.emplace_back("remove");
            pkRemoved = pkData;
            return true;
        }
        bool AddToGroup(Group pkGroup, NiGeometryData* pkData, NiObject*) override
        {
            kCalls.emplace_back(pkGroup == &iGroup ? "add to the new group" : "add elsewhere");
            pkAdded = pkData;
            return true;
        }
    } kGroups;
    ASSERT_TRUE(Load());
    NiRefPtr<NiTriShapeDynamicData> spData(new NiTriShapeDynamicData(
        4, new NiPoint3[4], nullptr, new NiColorRGBA[4], new NiFloatPair[4], 1, 0, 2, new uint16_t[6], 4, 2));
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    ASSERT_TRUE(m_kTerrain.BuildGroundPatch(15.0f, 15.0f, 10.0f, 10.0f, spShape.get()));
    EXPECT_EQ(kGroups.kCalls, (std::vector<std::string>{"create 2", "remove", "add to the new group"}));
    EXPECT_EQ(kGroups.pkRemoved, spData.get());
    EXPECT_EQ(kGroups.pkAdded, spShape->GetModelData());
    kGroups.kCalls.clear();
    ASSERT_TRUE(m_kTerrain.BuildGroundPatch(16.0f, 15.0f, 10.0f, 10.0f, spShape.get()));
    EXPECT_TRUE(kGroups.kCalls.empty());
}

// A probe over the terrain alone: its one shape, placed at the world's origin, holds the ground
// patch around the point; a shape pooled by an earlier projection and not needed now is hidden.
TEST_F(PgTerrainTest, AProbeOverTheTerrainAloneLaysItsDecalOnTheGroundPatch)
{
    ASSERT_TRUE(Load());
    CollisionProbe kProbe;
    kProbe.terrain = &m_kTerrain;
    kProbe.SetBoxSize(10.0f, 10.0f);
    kProbe.SetUp();
    NiRefPtr<NiNode> spContainer(new NiNode);
    kProbe.Project(0.0f, spContainer.get(), 15.0f, 15.0f);
    ASSERT_EQ(spContainer->GetArrayCount(), 1u);
    auto* pkGround = static_cast<NiTriShape*>(spContainer->GetAt(0));
    EXPECT_FALSE(pkGround->GetAppCulled());
    EXPECT_TRUE(pkGround->GetTranslate().Equals(NiPoint3(0.0f, 0.0f, 0.0f)));
    auto* pkData = static_cast<NiTriShapeDynamicData*>(pkGround->GetModelData());
    EXPECT_EQ(pkData->GetActiveTriangleCount(), 8u);
    EXPECT_TRUE(pkData->GetVertices()[0].Equals(NiPoint3(10.0f, 10.0f, 11.0f)));

    NiRefPtr<NiTriShapeDynamicData> spSpare(new NiTriShapeDynamicData(
        3, new NiPoint3[3], nullptr, new NiColorRGBA[3], new NiFloatPair[3], 1, 0, 1, new uint16_t[3], 3, 1));
    NiRefPtr<NiTriShape> spSpareShape(new NiTriShape(spSpare.get()));
    spContainer->AttachChild(spSpareShape.get());
    kProbe.Project(0.0f, spContainer.get(), 15.0f, 15.0f);
    EXPECT_FALSE(spContainer->GetAt(0)->GetAppCulled());
    EXPECT_TRUE(spSpareShape->GetAppCulled());
}
}

// The terrain's block containers draw their nodes from the shared pools.
static_assert(std::is_same_v<decltype(TerrainBlock::kLayerSet)::allocator_type, TerrainNodeAllocator<int32_t>>);
static_assert(std::is_same_v<decltype(TerrainBlock::kPieces)::allocator_type,
                             TerrainNodeAllocator<std::pair<const int32_t, std::shared_ptr<TerrainPiece>>>>);

// Blocks of 32 nodes, then 64, 128: a new block only when the free list is empty; nodes given back
// are handed out again before any new block.
TEST(TerrainNodePoolTest, BlocksOf32ThenDoublingAndGivenNodesComeBackFirst)
{
    TerrainNodePool kPool(24);
    std::vector<void*> kTaken;
    std::set<void*> kDistinct;
    const struct Step
    {
        size_t uiTakenAfter;
        size_t uiBlocks;
        size_t uiNextBlock;
        size_t uiFree;
    } akSteps[] = {{1, 1, 64, 31}, {32, 1, 64, 0}, {33, 2, 128, 63}, {96, 2, 128, 0}, {97, 3, 256, 127}};
    for (const Step& kStep : akSteps)
    {
        while (kTaken.size() < kStep.uiTakenAfter)
        {
            kTaken.push_back(kPool.Take());
            kDistinct.insert(kTaken.back());
        }
        EXPECT_EQ(kPool.GetBlockCount(), kStep.uiBlocks) << kStep.uiTakenAfter;
        EXPECT_EQ(kPool.GetNextBlockNodes(), kStep.uiNextBlock) << kStep.uiTakenAfter;
        EXPECT_EQ(kPool.GetFreeCount(), kStep.uiFree) << kStep.uiTakenAfter;
    }
    EXPECT_EQ(kDistinct.size(), kTaken.size()) << "no node handed out twice";
    for (void* pvNode : kTaken)
        kPool.Give(pvNode);
    EXPECT_EQ(kPool.GetFreeCount(), 224u);
    void* pvAgain = kPool.Take();
    EXPECT_EQ(pvAgain, kTaken.back()) << "the last node given back comes first";
    EXPECT_EQ(kPool.GetBlockCount(), 3u) << "blocks are kept and reused";
    kPool.Give(pvAgain);
}

// Threads sharing one pool never get the same node: each marks its nodes and finds its mark
// unchanged when it gives them back.
TEST(TerrainNodePoolTest, ThreadsSharingAPoolNeverHoldTheSameNode)
{
    TerrainNodePool kPool(sizeof(uint64_t));
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<int> aiClashes(kThreads, 0);
    std::vector<std::thread> kWorkers;
    for (int t = 0; t < kThreads; ++t)
        kWorkers.emplace_back([&kPool, &aiClashes, t] {
            std::vector<uint64_t*> kHeld;
            for (int r = 0; r < kRounds; ++r)
            {
                auto* puiNode = static_cast<uint64_t*>(kPool.Take());
                *puiNode = (uint64_t(t) << 32) | uint64_t(r);
                kHeld.push_back(puiNode);
                if (kHeld.size() == 8 || r + 1 == kRounds)
                {
                    for (uint64_t* puiHeld : kHeld)
                    {
                        aiClashes[t] += (*puiHeld >> 32) != uint64_t(t) ? 1 : 0;
                        kPool.Give(puiHeld);
                    }
                    kHeld.clear();
                }
            }
        });
    for (std::thread& kWorker : kWorkers)
        kWorker.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(aiClashes[t], 0) << "thread " << t;
    size_t uiHeld = 0;
    for (size_t b = 0, n = TerrainNodePool::kFirstBlockNodes; b < kPool.GetBlockCount(); ++b, n *= 2)
        uiHeld += n;
    EXPECT_EQ(kPool.GetFreeCount(), uiHeld) << "every node came back";
}
