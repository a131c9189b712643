// The minimap texture, the map music choice and the loading screen's image and bar: the black
// fallback of a minimap that does not load, another map's minimap by its view row, the ".png"
// before the ".tga" loading image, and the bar's width.
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/map/WorldMap.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include "client/data/catalogue/DataFileChecksums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct ViewRow
{
    uint16_t usId;
    std::string kMusic;
    std::string kMiniMap;
    std::string kLoading;
};

class MiniMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        // The tests before these in one run may have filled the table digest store, which then
        // refuses every table load.
        DataFileChecksums::GetInstance().Reset();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        // Map 1 "Hollowmere" (file "Hollow"), map 2 "Ashgate" (file "Ash"), map 3 without view row.
        DataTableWriter kInfo(MapInfoTable::kLayoutId);
        for (const auto& [usId, pcName, pcFile] : {std::tuple<uint16_t, const char*, const char*>{1, "Hollowmere", "Hollow"},
                                                   {2, "Ashgate", "Ash"},
                                                   {3, "Bare", "Bare"}})
        {
            TableRowBuilder kRow;
            kRow.PutU16(usId).PutText(pcName, 12).PutZeros(32).PutU32(0).PutU32(0).PutU8(0).PutText(pcFile, 12);
            kInfo.AddRow(kRow);
        }
        ASSERT_TRUE(kInfo.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        DataTableWriter kView(MapViewInfoTable::kLayoutId);
        for (const ViewRow& rkRow : {ViewRow{1, "field.mp3", "HollowMini", "HollowLoad"}, ViewRow{2, "-", "AshMini", "AshLoad"}})
        {
            TableRowBuilder kRow;
            kRow.PutU16(rkRow.usId).PutZeros(12).PutText(rkRow.kMusic, 32).PutZeros(118 - 46).PutText(rkRow.kMiniMap, 12)
                .PutZeros(2).PutText(rkRow.kLoading, 36);
            kView.AddRow(kRow);
        }
        ASSERT_TRUE(kView.WriteFile(m_kFolder.Path("MapViewInfo.qzt").c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load(m_kFolder.Path("MapViewInfo.qzt").c_str()));
        ASSERT_TRUE(m_kWorld.Initialize(128.0f, 96.0f));
        m_kMenu = m_kFolder.Path("ResMenu") + "\\";
        m_kWorld.SetMenuFolder(m_kMenu.c_str());
    }

    void TearDown() override
    {
        m_kWorld.ReleaseMiniMapTexture();
        m_kWorld.Shutdown();
        MapViewInfoTable::Release();
        MapInfoTable::Release();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    // True when the texture is the 1 x 1 black fallback.
    static bool IsBlackFallback(NiTexture* pkTexture)
    {
        auto* pkSource = dynamic_cast<NiSourceTexture*>(pkTexture);
        return pkSource != nullptr && pkTexture->GetWidth() == 1 && pkTexture->GetHeight() == 1;
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    worldtest::TempFolder m_kFolder;
    WorldMap m_kWorld;
    std::string m_kMenu;
};
} // namespace

TEST_F(MiniMapTest, AMinimapThatDoesNotLoadFallsBackToBlack)
{
    // "Hollow.dds" is missing, and a map without row has no file name at all.
    for (const char* pcMap : {"Hollowmere", "Nowhere"})
    {
        SCOPED_TRACE(pcMap);
        m_kWorld.SetMapName(pcMap);
        EXPECT_FALSE(m_kWorld.LoadMiniMapTexture());
        EXPECT_TRUE(IsBlackFallback(m_kWorld.GetMiniMapTexture()));
    }
    EXPECT_TRUE(m_kWorld.ResetMiniMapTexture());
    EXPECT_TRUE(IsBlackFallback(m_kWorld.GetMiniMapTexture()));
    m_kWorld.ReleaseMiniMapTexture();
    EXPECT_EQ(m_kWorld.GetMiniMapTexture(), nullptr);
}

TEST_F(MiniMapTest, AnotherMapsMinimapButNeverTheCurrentOne)
{
    m_kWorld.SetMapName("Hollowmere");
    m_kWorld.ReleaseMiniMapTexture();
    // The current map's own name: false, the texture untouched.
    EXPECT_FALSE(m_kWorld.GetMiniMapTextureOf("Hollowmere"));
    EXPECT_EQ(m_kWorld.GetMiniMapTexture(), nullptr);
    // Another map whose minimap file is missing, and a map without view row: black, false.
    for (const char* pcMap : {"Ashgate", "Bare"})
    {
        SCOPED_TRACE(pcMap);
        m_kWorld.ReleaseMiniMapTexture();
        EXPECT_FALSE(m_kWorld.GetMiniMapTextureOf(pcMap));
        EXPECT_TRUE(IsBlackFallback(m_kWorld.GetMiniMapTexture()));
    }
}

TEST_F(MiniMapTest, LoadingImagePrefersThePngAndTheBarGrowsFromHalfTheScreen)
{
    m_kWorld.SetMapName("Hollowmere");
    // Only the ".tga" exists: it is taken.
    m_kFolder.WriteText("ResMenu/Loading/HollowLoad.tga", "x");
    EXPECT_EQ(m_kWorld.LoadingImagePath(), m_kMenu + "Loading\\HollowLoad.tga");
    // Both exist: the ".png".
    m_kFolder.WriteText("ResMenu/Loading/HollowLoad.png", "x");
    EXPECT_EQ(m_kWorld.LoadingImagePath(), m_kMenu + "Loading\\HollowLoad.png");
    // No view row: no image path.
    m_kWorld.SetMapName("Bare");
    EXPECT_EQ(m_kWorld.LoadingImagePath(), "");

    struct Case
    {
        int iPercent;
        float fWidth;
    };
    for (const Case& rkCase : {Case{0, 0.5f}, Case{37, 0.685f}, Case{50, 0.75f}, Case{100, 1.0f}})
        EXPECT_FLOAT_EQ(WorldMap::LoadingBarWidth(rkCase.iPercent), rkCase.fWidth) << rkCase.iPercent;
}

TEST_F(MiniMapTest, MapMusicPlaysUnlessTheNameBeginsWithADash)
{
    struct Case
    {
        const char* pcMap;
        bool bPlays;
    };
    for (const Case& rkCase : {Case{"Hollowmere", true}, Case{"Ashgate", false}, Case{"Bare", false}})
    {
        m_kWorld.SetMapName(rkCase.pcMap);
        EXPECT_EQ(m_kWorld.PlayMapMusic(), rkCase.bPlays) << rkCase.pcMap;
    }
}

// The loading screen on the offscreen device: the map's image over the screen and, at 50 percent,
// the bar along the bottom 0.121 of the screen over 0.75 of its width.
TEST_F(MiniMapTest, TheLoadingScreenDrawsTheImageAndAtHalfABarOverThreeQuartersOfTheWidth)
{
    constexpr uint32_t kWidth = 128;
    constexpr uint32_t kHeight = 96;
    d3d9::SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    m_kFolder.WriteText("ResMenu/Loading/keep.txt", "x");
    const std::vector<uint32_t> kBlue(16, 0xFF0000FFu);
    const std::vector<uint32_t> kRed(16, 0xFFFF0000u);
    ASSERT_TRUE(WriteTga32((m_kMenu + "Loading\\HollowLoad.tga").c_str(), 4, 4, kBlue));
    ASSERT_TRUE(WriteTga32((m_kMenu + "loading\\NowLoadingTextColor.tga").c_str(), 4, 4, kRed));
    m_kWorld.SetMapName("Hollowmere");
    m_kWorld.DrawLoadingScreen(50);
    const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(spRenderer.get(), kWidth, kHeight);
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    auto At = [&](uint32_t x, uint32_t y) { return kPixels[y * kWidth + x] & 0xFFFFFFu; };
    // The bar: rows from 0.879 x 96 (84.4) down, columns up to 0.75 x 128 (96).
    EXPECT_EQ(At(2, 90), 0xFF0000u);
    EXPECT_EQ(At(94, 90), 0xFF0000u);
    EXPECT_EQ(At(2, 86), 0xFF0000u);
    // Beside and above it: the image.
    EXPECT_EQ(At(98, 90), 0x0000FFu);
    EXPECT_EQ(At(2, 82), 0x0000FFu);
    EXPECT_EQ(At(64, 40), 0x0000FFu);
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

// On the device the minimap's pixels live in the renderer alone: the texture keeps no copy of
// its own, and the device holds the file's pixels at the file's size.
TEST_F(MiniMapTest, ALoadedMinimapLeavesItsPixelsWithTheRenderer)
{
    d3d9::SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer = NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    std::vector<uint32_t> kMap(8 * 4);
    for (uint32_t i = 0; i < kMap.size(); ++i)
        kMap[i] = 0xFF000000u | (i * 0x070503u);
    m_kFolder.WriteText("ResMenu/minimap/keep.txt", "x");
    ASSERT_TRUE(WriteDds32((m_kMenu + "minimap\\Hollow.dds").c_str(), 8, 4, kMap));
    m_kWorld.SetMapName("Hollowmere");
    ASSERT_TRUE(m_kWorld.LoadMiniMapTexture());
    auto* pkMap = dynamic_cast<NiSourceTexture*>(m_kWorld.GetMiniMapTexture());
    ASSERT_NE(pkMap, nullptr);
    EXPECT_EQ(pkMap->GetSourcePixelData(), nullptr) << "the minimap kept its pixels";
    EXPECT_EQ(pkMap->GetWidth(), 8u);
    EXPECT_EQ(pkMap->GetHeight(), 4u);
    EXPECT_EQ(ReadDeviceTexelsARGB(pkMap), kMap);
    m_kWorld.ReleaseMiniMapTexture();
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

TEST_F(MiniMapTest, TheWorldsShutdownLetsTheMinimapGo)
{
    m_kWorld.SetMapName("Hollowmere");
    EXPECT_TRUE(m_kWorld.ResetMiniMapTexture());
    ASSERT_NE(m_kWorld.GetMiniMapTexture(), nullptr);
    m_kWorld.Shutdown();
    EXPECT_EQ(m_kWorld.GetMiniMapTexture(), nullptr);
}
