// A furnished room drawn by the renderer over the OpenGL device, headless, seen from above: the
// room shell's kept floor (the other variant hidden), two chairs of the sample models (the base
// and the "_02" alternate) and a chair moved by a grab, a drop and the server's echo, drawn where
// it was put. The ground pick of the house names the floor it met. Seen from inside, the walls
// stand behind the furniture.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace d3d9;
using namespace sample_minihouse;

namespace minihouseroomgl
{
constexpr uint32_t kSize = 128;

int Channel(uint32_t uiPixel, int iShift) { return static_cast<int>((uiPixel >> iShift) & 0xFF); }

// Whether a pixel shows the colour (each channel within the tolerance).
bool Shows(uint32_t uiPixel, uint32_t uiColour, int iTolerance = 24)
{
    for (int iShift : {16, 8, 0})
        if (std::abs(Channel(uiPixel, iShift) - Channel(uiColour, iShift)) > iTolerance)
            return false;
    return true;
}

std::vector<uint8_t> ItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(40, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
    return kRow;
}

class MiniHouseRoomGLTest : public ::testing::Test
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

        ASSERT_TRUE(WriteSampleMiniHouseModels(m_kFolder.Root().string() + "/"));
        ASSERT_TRUE(WriteFurnitureSelectEffect(m_kFolder.Root().string() + "/"));
        os::SetModuleFileNameOverride(m_kFolder.Path("Marova"));
        ResetResourcePathsForTest();
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        ASSERT_TRUE(kItems.AddRow(ItemRow(kChairItemId, kChairItemName).data(), 40));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
        const std::vector<uint8_t> kChair = FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey);
        ASSERT_TRUE(kRows.AddRow(kChair.data(), kChair.size()));
        ASSERT_TRUE(kRows.WriteFile(m_kFolder.Path("F.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(m_kFolder.Path("F.qzt").c_str()));

        ASSERT_TRUE(World().Initialize(float(kSize), float(kSize)));
        // The room spans -200..200 in x and y: seen straight down, x to columns, y to rows upwards.
        NiCamera& rkCamera = *World().GetCamera();
        rkCamera.SetTranslate(0.0f, 0.0f, 1000.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
        const NiViewFrustum kView{-200.0f, 200.0f, 200.0f, -200.0f, 1.0f, 5000.0f, true};
        World().SetMainFrustum(kView);
        World().SetSkyFrustum(kView);
        rkCamera.SetFrustum(kView);
        rkCamera.Update(0.0f);

        // The house map's load: the house entered, its room shell applied (all parts "T").
        House().EnterMiniHouse(true);
        m_spShell = BuildRoomShell();
        // The roof would hide the room from above: this view looks in without it.
        m_spShell->DetachChild(m_spShell->FindObjectByName("RootRoofT000"));
        World().GetGroundObjectNode()->AttachChild(m_spShell.get());
        World().GetGroundObjectNode()->Update(0.0f, true);
        ASSERT_TRUE(House().LoadRoomShell(m_spShell.get(), 0, 0, 0, World().GetCollisionTree()));
        House().SetRequests(std::make_unique<MiniHouseRequests>(
            [this](int, int iCommand, const uint8_t*, int) { m_kCommands.push_back(iCommand); }, [] { return 0u; }));
    }

    void TearDown() override
    {
        World().Shutdown();
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    static WorldMap& World() { return WorldMap::Get(); }
    static MiniHouseWorld& House() { return WorldMap::Get().GetMiniHouse(); }

    std::vector<uint32_t> Draw()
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
        const uint32_t uiColumn = uint32_t((fX + 200.0f) / 400.0f * kSize);
        const uint32_t uiRow = uint32_t((200.0f - fY) / 400.0f * kSize);
        return kPixels[uiRow * kSize + uiColumn] & 0xFFFFFF;
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    worldtest::TempFolder m_kFolder;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiNode> m_spShell;
    std::vector<int> m_kCommands;
};
}  // namespace minihouseroomgl

using namespace minihouseroomgl;

TEST_F(MiniHouseRoomGLTest, AFurnishedRoomAndAPieceDrawnWhereItWasPut)
{
    ASSERT_EQ(House().AddFurniture(5, kChairItemId, NiPoint3(-100, -100, 0), 0.0f, 0), 1);
    ASSERT_EQ(House().AddFurniture(6, kChairItemId, NiPoint3(100, 50, 0), 0.0f, 2), 1);
    const std::vector<uint32_t> kRoom = Draw();
    ASSERT_EQ(kRoom.size(), size_t(kSize) * kSize);
    // The kept floor is drawn (the ground objects' layer lights it by its own rules): neither the
    // background nor the hidden R floor's dark grey.
    const uint32_t uiFloor = At(kRoom, 0, -120);
    EXPECT_FALSE(Shows(uiFloor, 0x000000, 40)) << std::hex << uiFloor;
    EXPECT_FALSE(Shows(uiFloor, 0x303030, 40)) << std::hex << uiFloor;
    // The floor shows its own colour (the ground objects' layer draws it by its vertex colours),
    // not white.
    EXPECT_TRUE(Shows(uiFloor, kFloorColour, 40)) << std::hex << uiFloor;
    EXPECT_FALSE(Shows(uiFloor, 0xFFFFFF, 40)) << std::hex << uiFloor;
    EXPECT_TRUE(Shows(At(kRoom, -100, -100), kChairColour)) << std::hex << At(kRoom, -100, -100);
    EXPECT_TRUE(Shows(At(kRoom, 100, 50), kChairAltColour)) << std::hex << At(kRoom, 100, 50) << " the _02 model";

    // The house's ground pick names the floor it met.
    NiPoint3 kPoint;
    ASSERT_TRUE(World().PickGround(NiPoint3(40, -60, 500), NiPoint3(0, 0, -1), kPoint, nullptr));
    EXPECT_EQ(House().GetSurfaceName(), "FloorTCollNode000");
    EXPECT_NEAR(kPoint.z, 0.0f, 0.01f);

    // The first chair is grabbed, follows the pointer across the floor and is dropped; the server
    // echoes the move and the chair is drawn where it was put.
    NiAVObject* pkRoot = House().GetFurniture().Find(5)->GetRootNode();
    ASSERT_EQ(House().GrabFurniture(pkRoot, 3, false), 1);
    ASSERT_TRUE(House().FollowSurface(kPoint, House().GetSurfaceName().c_str()));
    World().Update(0.1f);
    ASSERT_EQ(House().DropGrabbedFurniture(false, false), 1);
    EXPECT_EQ(m_kCommands, std::vector<int>{31});
    EXPECT_EQ(House().MoveFurniture(5, kPoint, 0.0f), 1);
    const std::vector<uint32_t> kMoved = Draw();
    EXPECT_TRUE(Shows(At(kMoved, 40, -60), kChairColour)) << std::hex << At(kMoved, 40, -60);
    EXPECT_EQ(At(kMoved, -100, -100), uiFloor) << std::hex << At(kMoved, -100, -100) << " the chair left";
    EXPECT_TRUE(Shows(At(kMoved, 100, 50), kChairAltColour));
}

// The room seen from inside, level with the floor, as a player stands in it: the wall ahead is
// drawn in the shell's wall colour with the furniture in front of it (a wall whose face looked
// out of the room would leave the background there), looking at the back wall and at the side
// wall in turn.
TEST_F(MiniHouseRoomGLTest, TheWallsAreDrawnFromInsideTheRoomBehindItsFurniture)
{
    ASSERT_EQ(House().AddFurniture(5, kChairItemId, NiPoint3(-100, 100, 0), 0.0f, 0), 1);
    struct View
    {
        const char* pcWall;
        NiPoint3 kEye;
        NiPoint3 kAhead;
        // The horizontal world axis that runs left to right across the picture (x or y), its sign.
        int iAcross;
        float fSign;
    };
    const View kViews[] = {
        {"the back wall at +y", NiPoint3(0, -190, 80), NiPoint3(0, 1, 0), 0, 1.0f},
        {"the side wall at -x", NiPoint3(190, 0, 80), NiPoint3(-1, 0, 0), 1, 1.0f},
    };
    for (const View& kView : kViews)
    {
        NiCamera& rkCamera = *World().GetCamera();
        rkCamera.SetTranslate(kView.kEye);
        rkCamera.Update(0.0f);
        const NiPoint3 kTarget(kView.kEye.x + kView.kAhead.x, kView.kEye.y + kView.kAhead.y, kView.kEye.z + kView.kAhead.z);
        ASSERT_TRUE(rkCamera.LookAtPoint(kTarget, NiPoint3(0.0f, 0.0f, 1.0f)));
        // 400 wide and 160 high around the eye: the whole wall fills the picture.
        const NiViewFrustum kFrustum{-200.0f, 200.0f, 80.0f, -80.0f, 1.0f, 5000.0f, true};
        World().SetMainFrustum(kFrustum);
        World().SetSkyFrustum(kFrustum);
        rkCamera.SetFrustum(kFrustum);
        rkCamera.Update(0.0f);
        const std::vector<uint32_t> kPixels = Draw();
        ASSERT_EQ(kPixels.size(), size_t(kSize) * kSize);
        // A point of the picture by its place across (-200..200) and its height (0..160).
        const auto Seen = [&](float fAcross, float fHeight) {
            const float fColumn = (fAcross * kView.fSign + 200.0f) / 400.0f * kSize;
            const float fRow = (160.0f - fHeight) / 160.0f * kSize;
            const uint32_t uiColumn = std::min(uint32_t(fColumn), kSize - 1);
            const uint32_t uiRow = std::min(uint32_t(fRow), kSize - 1);
            return kPixels[uiRow * kSize + uiColumn] & 0xFFFFFF;
        };
        size_t uiWall = 0;
        for (uint32_t uiPixel : kPixels)
            uiWall += Shows(uiPixel & 0xFFFFFF, kWallColour, 32) ? 1 : 0;
        EXPECT_GT(uiWall, kPixels.size() / 2) << kView.pcWall << ": the wall fills the picture";
        EXPECT_TRUE(Shows(Seen(50, 120), kWallColour, 32)) << kView.pcWall << " " << std::hex << Seen(50, 120);
        EXPECT_TRUE(Shows(Seen(-150, 60), kWallColour, 32)) << kView.pcWall << " " << std::hex << Seen(-150, 60);
        if (kView.iAcross == 0)
        {
            // The chair stands in front of the back wall, where it was put.
            EXPECT_TRUE(Shows(Seen(-100, 20), kChairColour)) << std::hex << Seen(-100, 20);
            EXPECT_TRUE(Shows(Seen(-100, 60), kWallColour, 32)) << "above the chair " << std::hex << Seen(-100, 60);
        }
    }
}

// The sample set's select effect on screen: a selected chair seen from above glows gold along the
// edges of its top while its middle keeps the chair's colour; another chair selected takes the
// glow over and the first is plain again.
TEST_F(MiniHouseRoomGLTest, TheSelectedPieceGlowsGoldAlongItsEdges)
{
    ASSERT_EQ(House().AddFurniture(5, kChairItemId, NiPoint3(-40, 0, 0), 0.0f, 0), 1);
    ASSERT_EQ(House().AddFurniture(6, kChairItemId, NiPoint3(40, 0, 0), 0.0f, 0), 1);
    // 128 pixels over 160 units about the two chairs: each chair's top is 32 pixels wide.
    const NiViewFrustum kView{-80.0f, 80.0f, 80.0f, -80.0f, 1.0f, 5000.0f, true};
    World().SetMainFrustum(kView);
    World().SetSkyFrustum(kView);
    World().GetCamera()->SetFrustum(kView);
    World().GetCamera()->Update(0.0f);
    const auto Seen = [](const std::vector<uint32_t>& kPixels, float fX, float fY) {
        const uint32_t uiColumn = uint32_t((fX + 80.0f) / 160.0f * kSize);
        const uint32_t uiRow = uint32_t((80.0f - fY) / 160.0f * kSize);
        return kPixels[uiRow * kSize + uiColumn] & 0xFFFFFF;
    };
    // Gold added to the chair's red-brown: green far above the chair's own 48.
    const auto Glows = [](uint32_t uiPixel) { return Channel(uiPixel, 8) > 150 && Channel(uiPixel, 16) > 220; };
    const std::vector<uint32_t> kPlain = Draw();
    for (float fX : {-40.0f, 40.0f})
    {
        EXPECT_TRUE(Shows(Seen(kPlain, fX, 0), kChairColour)) << fX << " " << std::hex << Seen(kPlain, fX, 0);
        EXPECT_FALSE(Glows(Seen(kPlain, fX + 18.5f, 0))) << fX << " " << std::hex << Seen(kPlain, fX + 18.5f, 0);
    }

    House().SelectFurniture(House().GetFurniture().Find(5), 1);
    const std::vector<uint32_t> kFirst = Draw();
    EXPECT_TRUE(Shows(Seen(kFirst, -40, 0), kChairColour)) << "the middle " << std::hex << Seen(kFirst, -40, 0);
    for (const auto& kEdge : {std::pair<float, float>{-40 + 18.5f, 0}, {-40 - 18.5f, 0}, {-40, 18.5f}, {-40, -18.5f}})
        EXPECT_TRUE(Glows(Seen(kFirst, kEdge.first, kEdge.second)))
            << kEdge.first << " " << kEdge.second << " " << std::hex << Seen(kFirst, kEdge.first, kEdge.second);
    EXPECT_FALSE(Glows(Seen(kFirst, 40 + 18.5f, 0))) << "the other chair stays plain";

    House().SelectFurniture(House().GetFurniture().Find(6), 1);
    const std::vector<uint32_t> kSecond = Draw();
    EXPECT_TRUE(Glows(Seen(kSecond, 40 + 18.5f, 0))) << std::hex << Seen(kSecond, 40 + 18.5f, 0);
    EXPECT_FALSE(Glows(Seen(kSecond, -40 + 18.5f, 0))) << std::hex << Seen(kSecond, -40 + 18.5f, 0);
    EXPECT_TRUE(Shows(Seen(kSecond, -40 + 18.5f, 0), kChairColour)) << "the first chair plain again";
}
