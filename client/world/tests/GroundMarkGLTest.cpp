// The ground marks and ground items drawn by the renderer over the OpenGL device, headless, on the
// sample map seen from above: the move-target mark where a click met the ground, the selection
// mark's ring around a target, and a dropped item's icon cell lying on the terrain.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/GroundMarks.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/map/WorldMap.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;

namespace groundmarkgl
{
constexpr uint32_t kSize = 128;

uint32_t Red(uint32_t uiPixel) { return (uiPixel >> 16) & 0xFF; }
uint32_t Green(uint32_t uiPixel) { return (uiPixel >> 8) & 0xFF; }
uint32_t Blue(uint32_t uiPixel) { return uiPixel & 0xFF; }

class GroundMarkGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));

        m_kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(worldtest::CopySampleMaps(m_kProgram));
        ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
        ASSERT_TRUE(WriteSampleGroundItems(m_kFolder.HostPath("").c_str()));
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.AddRow(TableRowBuilder().PutU16(2).PutText("Ashgate", 12).PutZeros(40).PutU8(0).PutText("Ashgate", 12));
        ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        DataTableWriter kViews(ItemViewInfoTable::kLayoutId);
        std::vector<uint8_t> kRow(ItemViewInfoTable::kMinRowLength, 0);
        kRow[0] = 0xF4; // item 500, icon cell 9 of the sample atlas, scale 2
        kRow[1] = 0x01;
        const int32_t iCell = 9;
        std::memcpy(&kRow[34], &iCell, 4);
        std::memcpy(&kRow[38], kSampleIconAtlas, std::strlen(kSampleIconAtlas));
        const float fScale = 2.0f;
        std::memcpy(&kRow[242], &fScale, 4);
        ASSERT_TRUE(kViews.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kViews.WriteFile(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(ItemViewInfoTable::Load(m_kFolder.Path("ItemViewInfo.qzt").c_str()));

        ASSERT_TRUE(World().Initialize(float(kSize), float(kSize)));
        World().SetProgramFolder(m_kProgram.c_str());
        World().SetMapFolder((m_kProgram + "ResMap\\").c_str());
        World().SetMapName("Ashgate");
        ASSERT_TRUE(World().Load(false));
        ASSERT_TRUE(World().CreateGroundMarks((m_kProgram + "ResSystem\\").c_str()));
        // Straight down over the map's centre: world x 0..400 to columns 0..127, y 400..0 to rows.
        NiCamera& rkCamera = *World().GetCamera();
        rkCamera.SetTranslate(200.0f, 200.0f, 1000.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(200.0f, 200.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
        const NiViewFrustum kView{-200.0f, 200.0f, 200.0f, -200.0f, 1.0f, 5000.0f, true};
        World().SetMainFrustum(kView);
        World().SetSkyFrustum(kView);
        rkCamera.SetFrustum(kView);
        rkCamera.Update(0.0f);
    }

    void TearDown() override
    {
        GetShadowHooks() = ShadowHooks();
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders(nullptr, nullptr);
        World().Shutdown();
        MapInfoTable::Release();
        ItemViewInfoTable::Release();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    static WorldMap& World() { return WorldMap::Get(); }

    std::vector<uint32_t> DrawWorld()
    {
        World().Update(0.0f);
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        World().Render();
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize);
    }

    static uint32_t At(const std::vector<uint32_t>& kPixels, float fX, float fY)
    {
        const uint32_t uiColumn = uint32_t(fX / 400.0f * kSize);
        const uint32_t uiRow = uint32_t((400.0f - fY) / 400.0f * kSize);
        return kPixels[uiRow * kSize + uiColumn];
    }

    worldtest::TempFolder m_kFolder;
    std::string m_kProgram;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(GroundMarkGLTest, TheMoveTargetMarkLiesWhereTheClickMetTheGround)
{
    // Before: grass at the point and nowhere magenta.
    const std::vector<uint32_t> kBefore = DrawWorld();
    ASSERT_EQ(kBefore.size(), size_t(kSize) * kSize);
    const uint32_t uiGrass = At(kBefore, 300.0f, 80.0f);
    EXPECT_GT(Green(uiGrass), Red(uiGrass) + 40) << std::hex << uiGrass;

    // A click through the pixel over (300, 80) meets the ground there.
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    ASSERT_TRUE(World().GetCamera()->WindowPointToRay(96, 102, kOrigin, kDirection));
    Char* pkChar = nullptr;
    GroundItem* pkItem = nullptr;
    NiPoint3 kGround;
    int32_t iFurniture = 0;
    ASSERT_EQ(World().ClassifyClick(kOrigin, kDirection, pkChar, kGround, pkItem, iFurniture), WorldMap::PICK_GROUND);
    EXPECT_NEAR(kGround.x, 300.0f, 4.0f);
    EXPECT_NEAR(kGround.y, 80.0f, 4.0f);
    World().PlaceMoveTargetMark(kGround);

    const std::vector<uint32_t> kAfter = DrawWorld();
    const uint32_t uiMark = At(kAfter, kGround.x, kGround.y);
    EXPECT_GT(Red(uiMark), 200u) << std::hex << uiMark;
    EXPECT_GT(Blue(uiMark), 200u) << std::hex << uiMark;
    EXPECT_LT(Green(uiMark), 60u) << std::hex << uiMark;
    // Only around the point: 40 units away the grass is as before.
    EXPECT_EQ(At(kAfter, kGround.x + 40.0f, kGround.y), At(kBefore, kGround.x + 40.0f, kGround.y));
    EXPECT_EQ(At(kAfter, kGround.x, kGround.y + 40.0f), At(kBefore, kGround.x, kGround.y + 40.0f));
}

TEST_F(GroundMarkGLTest, ADroppedItemShowsItsIconCellOnTheTerrain)
{
    GroundItemMgr& kItems = GroundItemMgr::Get();
    kItems.Clear();
    kItems.SetFolders((m_kProgram + "ResItem\\").c_str(), (m_kProgram + "ResMenu\\").c_str());
    ASSERT_TRUE(kItems.Init());
    const std::vector<uint32_t> kBefore = DrawWorld();
    // The drop record's (x, y) on the ground: the item lies at the terrain's height there.
    GroundItemRecord kRecord;
    kRecord.usHandle = 0x0101;
    kRecord.usItemId = 500;
    kRecord.uiX = 300;
    kRecord.uiY = 300;
    ASSERT_TRUE(kItems.AddItemFromPacket(kRecord));
    NiPoint3 kGround;
    ASSERT_TRUE(World().GetGroundPoint(300.0f, 300.0f, kGround));
    EXPECT_NEAR(kItems.FindByHandle(0x0101)->spNode->GetTranslate().z, kGround.z, 1e-3f);

    const std::vector<uint32_t> kAfter = DrawWorld();
    const uint32_t uiGrass = At(kBefore, 300.0f, 300.0f);
    const uint32_t uiItem = At(kAfter, 300.0f, 300.0f);
    // Cell 9 of the atlas is blue (70, 70, 222); the grass is green.
    EXPECT_GT(Green(uiGrass), Blue(uiGrass)) << std::hex << uiGrass;
    EXPECT_GT(Blue(uiItem), Green(uiItem) + 60) << std::hex << uiItem;
    EXPECT_GT(Blue(uiItem), Red(uiItem) + 60) << std::hex << uiItem;
    // Beyond the item's 48-unit square the grass is untouched.
    EXPECT_EQ(At(kAfter, 300.0f, 340.0f), At(kBefore, 300.0f, 340.0f));
}
TEST_F(GroundMarkGLTest, AShadowLiesUnderACharacterStandingOnTheGrass)
{
    const std::vector<uint32_t> kBefore = DrawWorld();
    // A character standing on the grass at (300, 80), the player beside it.
    NiPoint3 kFeet;
    ASSERT_TRUE(World().GetGroundPoint(300.0f, 80.0f, kFeet));
    NiRefPtr<NiNode> spCharacter(new NiNode());
    spCharacter->SetTranslate(kFeet);
    GetShadowHooks().kPlayerPoint = [](NiPoint3& rkPoint) {
        rkPoint = NiPoint3(250.0f, 80.0f, 0.0f);
        return true;
    };
    // The shared toon parameters with the outline on: off while the shadows are placed.
    NiRefPtr<NsPgToonExtraData> spToon(new NsPgToonExtraData());
    spToon->m_bOn = 1;
    GetSharedClientResources().spOutlineSettings = spToon.get();
    std::vector<int> kOutlineSeen;
    GetShadowHooks().kCharacters = [&](std::vector<ShadowCaster>& rkOut) {
        kOutlineSeen.push_back(spToon->m_bOn);
        ShadowCaster kCaster;
        kCaster.uiId = 1;
        kCaster.pkNode = spCharacter.get();
        kCaster.kNodePosition = kFeet;
        kCaster.kLookAt = NiPoint3(kFeet.x, kFeet.y, kFeet.z + 20.0f);
        rkOut.assign(1, kCaster);
    };
    const std::vector<uint32_t> kAfter = DrawWorld();
    GetSharedClientResources().spOutlineSettings = nullptr;
    ASSERT_FALSE(kOutlineSeen.empty());
    EXPECT_EQ(kOutlineSeen.front(), 0);
    EXPECT_EQ(spToon->m_bOn, 1) << "the outline comes back as it was";
    const uint32_t uiGrass = At(kBefore, 300.0f, 80.0f);
    const uint32_t uiShadow = At(kAfter, 300.0f, 80.0f);
    // The grass under the character is darkened (the decal multiplies it by its grey).
    EXPECT_LT(Green(uiShadow) * 10, Green(uiGrass) * 7) << std::hex << uiGrass << " " << uiShadow;
    EXPECT_GT(Green(uiShadow), 0u) << std::hex << uiShadow;
    // The 50 x 50 decal ends well before 60 units away.
    EXPECT_EQ(At(kAfter, 360.0f, 80.0f), At(kBefore, 360.0f, 80.0f));
    EXPECT_EQ(At(kAfter, 300.0f, 140.0f), At(kBefore, 300.0f, 140.0f));
}
// The selection mark under a target (here the player itself) is a ring in the target's colour:
// on the ring the ground turns the player's gold, inside it and beyond the 50 x 50 box the ground
// shows as before (a plain square would cover the ground under the target whole).
TEST_F(GroundMarkGLTest, TheSelectionMarkIsARingAroundTheTarget)
{
    const std::vector<uint32_t> kBefore = DrawWorld();
    NiPoint3 kFeet;
    ASSERT_TRUE(World().GetGroundPoint(300.0f, 80.0f, kFeet));
    GetGroundMarkHooks().kPlayerTarget = [kFeet](SelectMarkTarget& rkTarget) {
        rkTarget = SelectMarkTarget();
        rkTarget.eKind = SelectMarkTarget::KIND_PLAYER;
        rkTarget.kPosition = kFeet;
        return true;
    };
    const std::vector<uint32_t> kAfter = DrawWorld();
    GetGroundMarkHooks() = GroundMarkHooks();
    const struct
    {
        const char* pcWhere;
        float fDx, fDy;
        bool bRing;
    } akPoints[] = {
        {"the middle", 0.0f, 0.0f, false},   {"inside the ring", 8.0f, 0.0f, false},
        {"ring, east", 20.0f, 0.0f, true},   {"ring, north", 0.0f, 20.0f, true},
        {"ring, west", -20.0f, 0.0f, true},  {"beyond the box", 40.0f, 0.0f, false},
    };
    for (const auto& kPoint : akPoints)
    {
        SCOPED_TRACE(kPoint.pcWhere);
        const float fX = kFeet.x + kPoint.fDx;
        const float fY = kFeet.y + kPoint.fDy;
        const uint32_t uiPixel = At(kAfter, fX, fY);
        if (kPoint.bRing)
        {
            EXPECT_GT(Red(uiPixel), 180u) << std::hex << uiPixel;
            EXPECT_GT(Green(uiPixel), 140u) << std::hex << uiPixel;
            EXPECT_LT(Blue(uiPixel), 90u) << std::hex << uiPixel;
        }
        else
            EXPECT_EQ(uiPixel, At(kBefore, fX, fY)) << std::hex << uiPixel;
    }
}
}  // namespace groundmarkgl
