// The in-game frame's world steps on the offscreen OpenGL device: the sample map loaded into the
// world, the main character standing on it and a monster spawned from its zone record. The world
// step places the camera behind the main character at the start distance and looks at it; the
// drawing shows the ground and the monster where the camera projects it; a pick through the
// pointer finds the monster on its pixels and the ground elsewhere; the chained receiver passes
// the steps it does not take on.
#include "client/app/options/OptionFiles.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/items/Inventory.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/frame/GameWorldGroups.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameWorldSteps.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/map/CharacterGroups.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/protocol/GameRequests.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace d3d9;

namespace game_world_gl
{
constexpr uint16_t kMonsterHandle = 501;

void PutU16(std::vector<uint8_t>& rkOut, size_t uiAt, uint16_t us)
{
    rkOut[uiAt] = uint8_t(us);
    rkOut[uiAt + 1] = uint8_t(us >> 8);
}

void PutU32(std::vector<uint8_t>& rkOut, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut[uiAt + i] = uint8_t(ui >> (8 * i));
}

// The zone's monster list (7/9) with one record.
std::vector<uint8_t> MonsterList(uint16_t usHandle, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint8_t> kBody(1 + 64, 0);
    kBody[0] = 1;
    PutU16(kBody, 1, usHandle);
    PutU16(kBody, 4, sample_char::kMonster);
    PutU32(kBody, 6, uiX);
    PutU32(kBody, 10, uiY);
    kBody[15] = 2; // no extra block
    return kBody;
}

class GameWorldStepsGLTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kWidth = 256;
    static constexpr uint32_t kHeight = 192;

    void SetUp() override
    {
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));

        // The first sample map, as the sample data set names it.
        const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(statessets::CopySampleMaps(kProgram));
        DataTableWriter kWriter(MapInfoTable::kLayoutId);
        kWriter.AddRow(
            TableRowBuilder().PutU16(1).PutText("Hollowmere", 12).PutZeros(40).PutU8(0).PutText("Hollowmere", 12));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        WorldMap& rkWorld = WorldMap::Get();
        ASSERT_TRUE(rkWorld.Initialize(float(kWidth), float(kHeight)));
        rkWorld.SetProgramFolder(kProgram.c_str());
        rkWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
        rkWorld.SetMapName("Hollowmere");
        ASSERT_TRUE(rkWorld.Load(false));
        ApplyWorldCameraStartSettings(rkWorld);

        // The characters stand in the world's character layer, on its ground.
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        CharWorldHooks& rkHooks = GetCharWorldHooks();
        rkHooks.kRegisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().AttachCharacter(pkRoot); };
        rkHooks.kUnregisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().DetachCharacter(pkRoot); };
        rkHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
        };

        // The receiver installed before the world steps records what it is passed.
        GetGameSeams() = GameSeams();
        GetGameSeams().kStep = [this](GameFrameWork*, GameStep eStep, float) { m_kPassed.push_back(eStep); };
        InstallGameWorldSteps();
    }

    void TearDown() override
    {
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetGameSeams() = GameSeams();
        GetWorldPickHooks() = WorldPickHooks();
        GetCharacterGroupHooks() = CharacterGroupHooks();
        GetShadowHooks() = ShadowHooks();
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders(nullptr, nullptr);
        ItemViewInfoTable::Release();
        ActiveSkillTable::Release();
        if (m_spPreviousConverter)
            ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        GameFrameWork::GetRequestTimers() = RequestTimers();
        Inventory::Get().SetRequestPending(false);
        WorldMap::GetHooks() = WorldMapHooks();
        WorldMap::Get().Shutdown();
        MapInfoTable::Release();
        UiWindowManager::DestroyInstance();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    // The main character on the ground at (x, y).
    MainChar* PlaceMainCharacter(float fX, float fY)
    {
        if (!CharMgr::Get().CreateMainChar())
            return nullptr;
        MainChar* pkMain = g_PKMAINCHAR;
        pkMain->SetHandle(1);
        NiPoint3 kGround;
        if (!WorldMap::Get().GetGroundPoint(fX, fY, kGround))
            return nullptr;
        pkMain->PlaceAt(kGround, Char::kNoDirection);
        char_world::RegisterSceneNode(pkMain->GetRoot());
        return pkMain;
    }

    // One frame of the state's steps that this part takes: the characters, then the world.
    void Frame()
    {
        m_fTime += 0.05f;
        CharMgr::Get().ProcessSpawnQueue(m_fTime);
        RunGameStep(nullptr, GameStep::kWorldAndEffects, m_fTime);
    }

    // The frame's drawing of the world, the overhead texts and the hit numbers, read back.
    std::vector<uint32_t> Draw()
    {
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        RunGameStep(nullptr, GameStep::kDrawWorld, 0.0f);
        RunGameStep(nullptr, GameStep::kDrawCharacters, 0.0f);
        RunGameStep(nullptr, GameStep::kDrawEffects, 0.0f);
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), kWidth, kHeight);
    }

    // The pixel (column, row from the top) the world camera projects a point to; false off screen.
    static bool Project(const NiPoint3& kPoint, int32_t& riX, int32_t& riY)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        if (!WorldMap::Get().GetCamera()->WorldToScreen(kPoint, fX, fY, 1e-5f))
            return false;
        riX = int32_t(fX * kWidth);
        riY = int32_t((1.0f - fY) * kHeight);
        return true;
    }

    // The sample ground-item scenes and an ItemViewInfo row for the item (icon cell 9, scale 1);
    // the ground-item manager ready to take drops.
    void PrepareGroundItems(uint16_t usItemId)
    {
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        worldtest::PrepareSampleGroundItems(m_kFolder, usItemId);
    }

    // ActiveSkill rows whose byte 176 names whom the skill's area highlights.
    void WriteHighlightSkills(const std::vector<std::pair<uint16_t, uint32_t>>& kRows)
    {
        DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
        for (const auto& [usId, uiKind] : kRows)
            ASSERT_TRUE(kSkills.AddRow(TableRowBuilder().PutU16(usId).PutText("Area", 32).PutZeros(176 - 34).PutU32(uiKind)
                                           .PutZeros(510 - 180)));
        ASSERT_TRUE(kSkills.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load(m_kFolder.Path("ActiveSkill.qzt").c_str()));
    }

    // The main character on the ground near the map's middle, the world camera behind it, and a
    // monster spawned before the camera, 90 units ahead and 40 to the side; the flat view
    // direction and its right side.
    struct MonsterScene
    {
        MainChar* pkMain = nullptr;
        Char* pkMonster = nullptr;
        NiPoint3 kForward;
        NiPoint3 kRight;
    };
    bool PlaceMonsterBeforeTheCamera(uint16_t usHandle, MonsterScene& rkScene)
    {
        rkScene.pkMain = PlaceMainCharacter(400.0f, 400.0f);
        if (rkScene.pkMain == nullptr)
            return false;
        Frame();
        NiPoint3 kForward = WorldMap::Get().GetCamera()->GetWorldDirection();
        kForward.z = 0.0f;
        kForward.Unitize();
        // Forward of the middle, so that the ground behind the camera lies on the map too.
        NiPoint3 kAhead;
        if (!WorldMap::Get().GetGroundPoint(400.0f + kForward.x * 200.0f, 400.0f + kForward.y * 200.0f, kAhead))
            return false;
        rkScene.pkMain->PlaceAt(kAhead, Char::kNoDirection);
        Frame();
        rkScene.kForward = WorldMap::Get().GetCamera()->GetWorldDirection();
        rkScene.kForward.z = 0.0f;
        rkScene.kForward.Unitize();
        rkScene.kRight = NiPoint3(rkScene.kForward.y, -rkScene.kForward.x, 0.0f);
        const NiPoint3 kAt =
            rkScene.pkMain->GetPosition().Add(rkScene.kForward.Scale(90.0f)).Add(rkScene.kRight.Scale(40.0f));
        if (!CharMgr::Get().OnSpawnMobs(game_world_gl::MonsterList(usHandle, uint32_t(kAt.x), uint32_t(kAt.y))))
            return false;
        rkScene.pkMonster = CharMgr::Get().FindByHandle(usHandle);
        for (int i = 0; i < 3; ++i)
            Frame();
        return rkScene.pkMonster != nullptr && rkScene.pkMonster->GetBody() != nullptr;
    }

    // The character the world's pick finds on a ray straight down onto the middle of the
    // character's pick box (the sample monster's box stands 4 units off its model's root), or
    // null.
    static Char* PickFromAbove(const Char* pkTarget)
    {
        const NiPoint3 kBox =
            pkTarget->GetBody()->GetSceneRoot()->GetWorldTransform().TransformPoint(NiPoint3(0.0f, 4.0f, 0.0f));
        Char* pkChar = nullptr;
        float fDistance = 0.0f;
        if (!WorldMap::Get().PickCharacter(kBox.Add(NiPoint3(0.0f, 0.0f, 300.0f)), NiPoint3(0.0f, 0.0f, -1.0f), pkChar,
                                           fDistance))
            return nullptr;
        return pkChar;
    }

    static bool IsTargetCandidate(const Char* pkChar)
    {
        for (const GroupCharacter& kCandidate : WorldMap::Get().GetTargetCandidates())
            if (kCandidate.uiId == reinterpret_cast<uintptr_t>(pkChar))
                return true;
        return false;
    }

    EngineStartupScope m_kEngine;
    SampleCharacterScope m_kCharacters;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    worldtest::TempFolder m_kFolder;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::vector<GameStep> m_kPassed;
    float m_fTime = 1.0f;
};
}  // namespace game_world_gl
using game_world_gl::GameWorldStepsGLTest;

TEST_F(GameWorldStepsGLTest, TheCameraStandsBehindTheMainCharacterAtTheStartDistanceAndFollowsIt)
{
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    const NiCamera* pkCamera = WorldMap::Get().GetCamera();
    const NiPoint3 kTarget = pkMain->GetLookAtCameraPoint();
    const NiPoint3 kEye = pkCamera->GetWorldTranslate();
    // 280 units from the look-at point (the start distance), above it, looking straight at it.
    EXPECT_NEAR(kEye.Subtract(kTarget).Length(), WorldMap::kStartCameraDistance, 1.0f);
    EXPECT_GT(kEye.z, kTarget.z + 100.0f);
    NiPoint3 kToTarget = kTarget.Subtract(kEye);
    kToTarget.Unitize();
    EXPECT_GT(pkCamera->GetWorldDirection().Dot(kToTarget), 0.999f);
    int32_t iX = 0;
    int32_t iY = 0;
    ASSERT_TRUE(Project(kTarget, iX, iY));
    EXPECT_NEAR(iX, int32_t(kWidth / 2), 1);
    EXPECT_NEAR(iY, int32_t(kHeight / 2), 1);

    // The character walks on: the camera comes along at the same distance.
    NiPoint3 kMoved;
    ASSERT_TRUE(WorldMap::Get().GetGroundPoint(360.0f, 250.0f, kMoved));
    pkMain->PlaceAt(kMoved, Char::kNoDirection);
    Frame();
    const NiPoint3 kNewTarget = pkMain->GetLookAtCameraPoint();
    const NiPoint3 kNewEye = pkCamera->GetWorldTranslate();
    EXPECT_NEAR(kNewEye.Subtract(kNewTarget).Length(), WorldMap::kStartCameraDistance, 1.0f);
    EXPECT_NEAR(kNewEye.x - kEye.x, kNewTarget.x - kTarget.x, 0.5f);
    EXPECT_NEAR(kNewEye.y - kEye.y, kNewTarget.y - kTarget.y, 0.5f);
    // The world steps took theirs and passed none of them on.
    EXPECT_TRUE(m_kPassed.empty());
}

// Entering builds the main character's collision group: the world's collision tree is the
// collidee, and the main character's first node with collision data (when it has one) the
// collider whose contacts the state notes; leaving empties and drops it.
TEST_F(GameWorldStepsGLTest, EnteringBuildsTheMainCharactersCollisionGroupOverTheWorld)
{
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    ASSERT_NE(WorldMap::Get().GetCollisionTree(), nullptr);
    GameFrameWork kGame;
    for (const bool bWithCollider : {false, true})
    {
        SCOPED_TRACE(bWithCollider);
        NiRefPtr<NiNode> spFeet;
        if (bWithCollider)
        {
            spFeet = new NiNode();
            new NiCollisionData(spFeet.get());
            pkMain->GetRoot()->AttachChild(spFeet.get());
        }
        RunGameStep(&kGame, GameStep::kCollisionGroup, 0.0f);
        const NiColliderGroup* pkGroup = kGame.GetCollisionGroup();
        ASSERT_NE(pkGroup, nullptr);
        ASSERT_EQ(pkGroup->GetCollideeCount(), 1u);
        EXPECT_EQ(pkGroup->GetCollidee(0), WorldMap::Get().GetCollisionTree());
        ASSERT_EQ(pkGroup->GetColliderCount(), bWithCollider ? 1u : 0u);
        if (bWithCollider)
        {
            EXPECT_EQ(pkGroup->GetCollider(0), spFeet.get());
            // A contact of the collider sets the state's hit word.
            auto* pkData = static_cast<NiCollisionData*>(spFeet->GetCollisionObject());
            ASSERT_NE(pkData->GetCollideCallback(), nullptr);
            NiCollisionReport kReport;
            kReport.pkRoot0 = spFeet.get();
            kGame.SetCollisionHit(0);
            pkData->GetCollideCallback()(kReport);
            EXPECT_EQ(kGame.GetCollisionHit(), 1);
        }
        kGame.ReleaseCollisionGroup();
        EXPECT_EQ(kGame.GetCollisionGroup(), nullptr);
        if (spFeet)
            pkMain->GetRoot()->DetachChild(spFeet.get());
    }
    EXPECT_TRUE(m_kPassed.empty());
}

TEST_F(GameWorldStepsGLTest, TheOverheadGaugesFollowTheMainCharacterThroughTheWorldCamera)
{
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    const OverheadGaugeSubject kSelf = GetGaugeSubject(true);
    EXPECT_TRUE(kSelf.bExists);
    EXPECT_TRUE(kSelf.bIsMainChar);
    // The own gauge's values are the own character's data.
    EXPECT_EQ(kSelf.iHp, PlayerCharData::Get().GetHP());
    EXPECT_EQ(kSelf.iMaxSp, PlayerCharData::Get().GetMaxSP());
    EXPECT_FALSE(GetGaugeSubject(false).bExists) << "no target yet";

    // The name plate's point on the screen, in the screen's pixels, above the look-at point.
    UiWindowManager::Get().SetMouseArea(NiRenderer::GetCurrent());
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(ProjectWorldToScreen(kSelf.kNamePlate, fX, fY));
    int32_t iX = 0;
    int32_t iY = 0;
    ASSERT_TRUE(Project(kSelf.kNamePlate, iX, iY));
    EXPECT_NEAR(fX, float(iX), 1.0f);
    EXPECT_NEAR(fY, float(iY), 1.0f);
    int32_t iLookX = 0;
    int32_t iLookY = 0;
    ASSERT_TRUE(Project(pkMain->GetLookAtCameraPoint(), iLookX, iLookY));
    EXPECT_LT(fY, float(iLookY));
}

// The world's camera segment asks the characters whose blocking record is on: the installed
// receiver names the spawned monster's node while its record is on, and none without a record or
// with it off.
TEST_F(GameWorldStepsGLTest, TheCameraSegmentAsksOnlyTheCharactersWhoseBlockingRecordIsOn)
{
    ASSERT_TRUE(WorldMap::GetHooks().kBlockingCharacters);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(game_world_gl::MonsterList(game_world_gl::kMonsterHandle, 340, 300)));
    Char* pkMonster = CharMgr::Get().FindByHandle(game_world_gl::kMonsterHandle);
    ASSERT_NE(pkMonster, nullptr);
    const auto Asked = [] {
        std::vector<NiAVObject*> kNodes;
        WorldMap::GetHooks().kBlockingCharacters(kNodes);
        return kNodes;
    };
    EXPECT_TRUE(Asked().empty()) << "no blocking record";
    pkMonster->SetBlocking(true);
    EXPECT_EQ(Asked(), std::vector<NiAVObject*>{pkMonster->GetRoot()});
    pkMonster->SetBlocking(false);
    EXPECT_TRUE(Asked().empty()) << "the record switched off";
}

TEST_F(GameWorldStepsGLTest, TheGroundAndASpawnedMonsterAreDrawnWhereTheCameraSeesThemAndPicked)
{
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    // In front of the camera, beside the main character's line of sight.
    const NiCamera* pkCamera = WorldMap::Get().GetCamera();
    NiPoint3 kForward = pkCamera->GetWorldDirection();
    kForward.z = 0.0f;
    kForward.Unitize();
    const NiPoint3 kRight(kForward.y, -kForward.x, 0.0f);
    const NiPoint3 kAt = pkMain->GetPosition().Add(kForward.Scale(90.0f)).Add(kRight.Scale(40.0f));
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(game_world_gl::MonsterList(game_world_gl::kMonsterHandle, uint32_t(kAt.x), uint32_t(kAt.y))));
    Char* pkMonster = CharMgr::Get().FindByHandle(game_world_gl::kMonsterHandle);
    ASSERT_NE(pkMonster, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(pkMonster->GetBody(), nullptr);

    const std::vector<uint32_t> kWith = Draw();
    ASSERT_EQ(kWith.size(), size_t(kWidth) * kHeight);
    pkMonster->GetRoot()->SetAppCulled(true);
    const std::vector<uint32_t> kWithout = Draw();
    pkMonster->GetRoot()->SetAppCulled(false);
    ASSERT_EQ(kWithout.size(), kWith.size());

    // The ground fills the lower half of the view: not the clear colour.
    uint32_t uiCleared = 0;
    for (uint32_t y = kHeight / 2 + 8; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            uiCleared += kWithout[y * kWidth + x] == 0 ? 1 : 0;
    EXPECT_EQ(uiCleared, 0u);

    // The monster's pixels (the sample figure lies flat on the ground, 24 units across): all
    // around the place where the camera projects the monster's position, and there in number.
    int32_t iX = 0;
    int32_t iY = 0;
    ASSERT_TRUE(Project(pkMonster->GetPosition(), iX, iY));
    ASSERT_TRUE(iX > 2 && iX < int32_t(kWidth) - 2 && iY > 2 && iY < int32_t(kHeight) - 2);
    uint32_t uiChanged = 0;
    uint32_t uiFar = 0;
    int64_t iSumX = 0;
    int64_t iSumY = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            if (kWith[y * kWidth + x] != kWithout[y * kWidth + x])
            {
                ++uiChanged;
                iSumX += x;
                iSumY += y;
                uiFar += std::abs(int32_t(x) - iX) > 20 || std::abs(int32_t(y) - iY) > 20 ? 1 : 0;
            }
    ASSERT_GT(uiChanged, 20u);
    EXPECT_EQ(uiFar, 0u);
    // The figure's middle: on the monster's pixels.
    const int32_t iMidX = int32_t(iSumX / uiChanged);
    const int32_t iMidY = int32_t(iSumY / uiChanged);
    EXPECT_NE(kWith[iMidY * kWidth + iMidX], kWithout[iMidY * kWidth + iMidX]);

    // The figure is picked by triangles where the cursor's object pick asks...
    InstallGameCursorPick();
    UiWindowManager::Get().SetPointer(iMidX, iMidY);
    Char* pkPicked = nullptr;
    uint16_t usItem = 0;
    GameFrameWork kGame;
    EXPECT_EQ(GetGameSeams().kPickObjectUnderCursor(&kGame, pkPicked, usItem), 1);
    EXPECT_EQ(pkPicked, pkMonster);
    // ... and by the collision volume the sample model carries where the world's click
    // classification asks (the state's click and the cursor's object).
    InstallGameWorldPicks();
    UiWindowManager::Get().SetPointer(iMidX, iMidY);
    pkPicked = nullptr;
    EXPECT_EQ(GetGameSeams().kPickObjectUnderCursor(&kGame, pkPicked, usItem), 1);
    EXPECT_EQ(pkPicked, pkMonster);
    GameHit kHit;
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.iKind, 1);
    EXPECT_EQ(kHit.pkChar, pkMonster);
    // A dead monster (act mode 3) is passed over by the installed picks: under it lies the ground.
    const uint8_t byLiving = pkMonster->GetActMode();
    pkMonster->SetActMode(3);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.iKind, 2);
    EXPECT_EQ(kHit.pkChar, nullptr);
    pkMonster->SetActMode(byLiving);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.pkChar, pkMonster);
    // With the character groups installed the frame places the untinted characters under the
    // plain character layer again, and the monster (hostile, before the camera) is a target
    // candidate; the picks find it there as before.
    InstallGameWorldGroups();
    Frame();
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    EXPECT_EQ(pkMain->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    const std::vector<GroupCharacter>& kCandidates = WorldMap::Get().GetTargetCandidates();
    ASSERT_EQ(kCandidates.size(), 1u);
    EXPECT_EQ(kCandidates[0].uiId, reinterpret_cast<uintptr_t>(pkMonster));
    // The same list by count and index, none past its end.
    EXPECT_EQ(WorldMap::Get().GetNearbyCount(), 1u);
    ASSERT_NE(WorldMap::Get().GetNearby(0), nullptr);
    EXPECT_EQ(WorldMap::Get().GetNearby(0)->uiId, reinterpret_cast<uintptr_t>(pkMonster));
    EXPECT_EQ(WorldMap::Get().GetNearby(1), nullptr);
    // The target-cycling key takes the candidate as the target.
    EXPECT_EQ(NearbyTargetCharacters(), std::vector<Char*>{pkMonster});
    GameAction::ResetTargetCycle();
    kGame.Action().CycleNearbyTarget();
    EXPECT_TRUE(pkMain->IsTarget(pkMonster));
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.pkChar, pkMonster);
    // The main character's own figure is passed over: under it lies the ground.
    ASSERT_TRUE(Project(pkMain->GetPosition(), iX, iY));
    UiWindowManager::Get().SetPointer(iX, iY);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.iKind, 2);
    const int32_t iGroundX = int32_t(kWidth / 4);
    const int32_t iGroundY = int32_t(kHeight) - 20;
    UiWindowManager::Get().SetPointer(iGroundX, iGroundY);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.iKind, 2);
    int32_t iBackX = 0;
    int32_t iBackY = 0;
    ASSERT_TRUE(Project(NiPoint3(kHit.afPoint[0], kHit.afPoint[1], kHit.afPoint[2]), iBackX, iBackY));
    EXPECT_NEAR(iBackX, iGroundX, 1);
    EXPECT_NEAR(iBackY, iGroundY, 1);
    EXPECT_TRUE(m_kPassed.empty());
}

TEST_F(GameWorldStepsGLTest, AWalkPutsTheClickMarkerOnTheGroundUnderItsDestination)
{
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
    ASSERT_TRUE(WorldMap::Get().CreateGroundMarks((kProgram + "ResSystem\\").c_str()));
    NiNode* pkMark = WorldMap::Get().GetMoveTargetMark();
    ASSERT_NE(pkMark, nullptr);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();

    // A walk to a point given above the ground: the marker lies on the ground under it.
    GameFrameWork kGame;
    kGame.Action().WalkToPoint(NiPoint3(340.0f, 260.0f, 500.0f), 0.0f, 0);
    NiPoint3 kGround;
    ASSERT_TRUE(WorldMap::Get().GetGroundPoint(340.0f, 260.0f, kGround));
    EXPECT_FALSE(pkMark->GetAppCulled());
    EXPECT_NEAR(pkMark->GetTranslate().x, 340.0f, 0.01f);
    EXPECT_NEAR(pkMark->GetTranslate().y, 260.0f, 0.01f);
    EXPECT_NEAR(pkMark->GetTranslate().z, kGround.z, 0.01f);

    // A walk toward a character stops short of it: the marker at the stop.
    kGame.Action().WalkToPoint(NiPoint3(300.0f, 340.0f, 0.0f), 20.0f, 0);
    EXPECT_NEAR(pkMark->GetTranslate().x, 300.0f, 0.01f);
    EXPECT_NEAR(pkMark->GetTranslate().y, 320.0f, 0.01f);
}

TEST_F(GameWorldStepsGLTest, TheSkillAreaHighlightFollowsTheChosenSkillsRow)
{
    WriteHighlightSkills({{10, 0}, {11, 2}, {12, 1}, {13, 7}});
    // No main character yet: nobody.
    EXPECT_EQ(SkillAreaHighlightRule(), kSkillAreaHighlightNobody);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    const struct
    {
        uint16_t usSkill;
        int32_t iRule;
    } akCases[] = {{10, 0}, {11, 2}, {12, 1}, {13, 7}, {99, kSkillAreaHighlightNobody}, {0xFFFF, kSkillAreaHighlightNobody}};
    for (const auto& kCase : akCases)
    {
        pkMain->SetPendingSkill(kCase.usSkill);
        EXPECT_EQ(SkillAreaHighlightRule(), kCase.iRule) << kCase.usSkill;
    }
    // Without the table nobody is highlighted.
    pkMain->SetPendingSkill(10);
    ActiveSkillTable::Release();
    EXPECT_EQ(SkillAreaHighlightRule(), kSkillAreaHighlightNobody);
    InstallGameWorldGroups();
    ASSERT_TRUE(GetCharacterGroupHooks().kHighlightRule);
}

TEST_F(GameWorldStepsGLTest, AHostileCharacterInsideTheAimedSkillAreaIsLitByTheHighlightGroup)
{
    constexpr uint16_t kHostileSkill = 10;
    constexpr uint16_t kOtherSkill = 12;
    WriteHighlightSkills({{kHostileSkill, 0}, {kOtherSkill, 1}});
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
    ASSERT_TRUE(WorldMap::Get().CreateGroundMarks((kProgram + "ResSystem\\").c_str()));
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    // Two monsters before the camera, 100 units apart across the view.
    const NiCamera* pkCamera = WorldMap::Get().GetCamera();
    NiPoint3 kForward = pkCamera->GetWorldDirection();
    kForward.z = 0.0f;
    kForward.Unitize();
    const NiPoint3 kRight(kForward.y, -kForward.x, 0.0f);
    const NiPoint3 kNear = pkMain->GetPosition().Add(kForward.Scale(90.0f)).Add(kRight.Scale(40.0f));
    const NiPoint3 kFar = kNear.Subtract(kRight.Scale(100.0f));
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(game_world_gl::MonsterList(601, uint32_t(kNear.x), uint32_t(kNear.y))));
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(game_world_gl::MonsterList(602, uint32_t(kFar.x), uint32_t(kFar.y))));
    Char* pkInside = CharMgr::Get().FindByHandle(601);
    Char* pkOutside = CharMgr::Get().FindByHandle(602);
    ASSERT_NE(pkInside, nullptr);
    ASSERT_NE(pkOutside, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    InstallGameWorldPicks();
    InstallGameWorldGroups();

    // The area skill's point is being chosen with the cursor over the first monster: the frame's
    // game logic puts the shown mark (120 across, radius 60) under the cursor.
    GameFrameWork kGame;
    pkMain->SetPendingSkill(kHostileSkill);
    WorldMap::Get().SetMarkerSize(120.0f);
    WorldMap::Get().SetMarkerVisible(true);
    kGame.Action().SetActionMode(1);
    int32_t iX = 0;
    int32_t iY = 0;
    ASSERT_TRUE(Project(pkInside->GetPosition(), iX, iY));
    UiWindowManager::Get().SetPointer(iX, iY);
    kGame.Action().UpdateGameLogic(0.0f);
    WorldMarkerNode* pkMarker = WorldMap::Get().GetMarkerNode();
    ASSERT_NE(pkMarker, nullptr);
    ASSERT_TRUE(pkMarker->IsVisible());
    NiPoint3 kFlat = pkMarker->GetPosition().Subtract(pkInside->GetPosition());
    kFlat.z = 0.0f;
    EXPECT_LT(kFlat.Length(), 15.0f);
    Frame();

    const CharacterGroupSet* pkGroups = WorldMap::Get().GetCharacterGroups();
    ASSERT_NE(pkGroups, nullptr);
    NiNode* pkHighlight = nullptr;
    for (uint32_t e = 0; e < CharacterGroupSet::kGroupCount; ++e)
        if (pkGroups->GetKey(e) == CharacterGroupSet::kHighlightKey)
            pkHighlight = pkGroups->GetInnerNode(e);
    ASSERT_NE(pkHighlight, nullptr);
    EXPECT_EQ(pkInside->GetRoot()->GetParent(), pkHighlight);
    EXPECT_EQ(pkOutside->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    EXPECT_EQ(pkMain->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());

    // A skill whose row highlights nobody leaves the monster unlit.
    pkMain->SetPendingSkill(kOtherSkill);
    Frame();
    EXPECT_EQ(pkInside->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());

    // Once the point is no longer being chosen the mark hides and nobody is lit.
    pkMain->SetPendingSkill(kHostileSkill);
    Frame();
    EXPECT_EQ(pkInside->GetRoot()->GetParent(), pkHighlight);
    kGame.Action().SetActionMode(0);
    kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_FALSE(pkMarker->IsVisible());
    Frame();
    EXPECT_EQ(pkInside->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
}

TEST_F(GameWorldStepsGLTest, TheViewCullingFlagsACharacterAndKeepsItOutOfTheSceneThePicksAndTheTargets)
{
    MonsterScene kScene;
    ASSERT_TRUE(PlaceMonsterBeforeTheCamera(701, kScene));
    Char* pkMonster = kScene.pkMonster;
    InstallGameWorldPicks();
    InstallGameWorldGroups();
    ASSERT_TRUE(GetCharacterGroupHooks().kSetCulled);
    Frame();
    // Before the camera: not culled, placed, picked, and a target candidate.
    EXPECT_FALSE(pkMonster->IsFarHidden());
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    EXPECT_EQ(PickFromAbove(pkMonster), pkMonster);
    EXPECT_TRUE(IsTargetCandidate(pkMonster));

    // Kept out of targeting: still placed and picked, but no target candidate.
    pkMonster->SetTargetExcluded(true);
    Frame();
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    EXPECT_EQ(PickFromAbove(pkMonster), pkMonster);
    EXPECT_FALSE(IsTargetCandidate(pkMonster));
    pkMonster->SetTargetExcluded(false);
    Frame();
    EXPECT_TRUE(IsTargetCandidate(pkMonster));

    // Behind the camera: culled (the former value kept as the previous one), hung nowhere, so
    // neither a pick straight onto it nor the target cycling finds it.
    const NiPoint3 kCamera = WorldMap::Get().GetCamera()->GetWorldTranslate();
    NiPoint3 kBehind;
    ASSERT_TRUE(WorldMap::Get().GetGroundPoint(kCamera.x - kScene.kForward.x * 150.0f,
                                               kCamera.y - kScene.kForward.y * 150.0f, kBehind));
    pkMonster->PlaceAt(kBehind, Char::kNoDirection);
    Frame();
    ASSERT_TRUE(pkMonster->IsShown());
    EXPECT_TRUE(pkMonster->IsFarHidden());
    EXPECT_FALSE(pkMonster->WasFarHidden());
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), nullptr);
    EXPECT_EQ(PickFromAbove(pkMonster), nullptr);
    EXPECT_FALSE(IsTargetCandidate(pkMonster));
    EXPECT_TRUE(WorldMap::Get().GetTargetCandidates().empty());

    // Back before the camera it is placed and picked again.
    const NiPoint3 kFront = kScene.pkMain->GetPosition().Add(kScene.kForward.Scale(90.0f));
    NiPoint3 kGround;
    ASSERT_TRUE(WorldMap::Get().GetGroundPoint(kFront.x, kFront.y, kGround));
    pkMonster->PlaceAt(kGround, Char::kNoDirection);
    Frame();
    EXPECT_FALSE(pkMonster->IsFarHidden());
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer());
    EXPECT_EQ(PickFromAbove(pkMonster), pkMonster);
}

TEST_F(GameWorldStepsGLTest, TheSkillAreaHighlightMeasuresFromTheNameTagAnchorOfAMiniHouse)
{
    constexpr uint16_t kHostileSkill = 10;
    WriteHighlightSkills({{kHostileSkill, 0}});
    MonsterScene kScene;
    ASSERT_TRUE(PlaceMonsterBeforeTheCamera(702, kScene));
    Char* pkMonster = kScene.pkMonster;
    InstallGameWorldGroups();
    // The shown mark (120 across, radius 60) lies on the monster's feet.
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
    ASSERT_TRUE(WorldMap::Get().CreateGroundMarks((kProgram + "ResSystem\\").c_str()));
    kScene.pkMain->SetPendingSkill(kHostileSkill);
    WorldMap::Get().SetMarkerSize(120.0f);
    WorldMap::Get().SetMarkerPosition(pkMonster->GetPosition());
    WorldMap::Get().SetMarkerVisible(true);
    const auto Lit = [&] {
        Frame();
        return pkMonster->GetRoot()->GetParent() != WorldMap::Get().GetCharacterLayer();
    };
    // On foot: the name tag stands 10 over the look-at point, inside the radius.
    EXPECT_EQ(pkMonster->GetNameTagAnchor(), nullptr);
    EXPECT_TRUE(Lit());

    // As a mini-house whose "Name" node stands 80 over the feet the tag hangs from that node,
    // outside the radius; lowered to 30 it is inside again.
    pkMonster->SetActMode(4);
    pkMonster->ShowBodyOrHouse(false);
    NiRefPtr<NiNode> spName(new NiNode());
    spName->SetName("Name");
    spName->SetTranslate(NiPoint3(0.0f, 0.0f, 80.0f));
    pkMonster->GetHouseNode()->AttachChild(spName.get());
    pkMonster->GetRoot()->Update(0.0f, false);
    ASSERT_EQ(pkMonster->GetNameTagAnchor(), spName.get());
    EXPECT_NEAR(pkMonster->GetNameTagPoint().z, pkMonster->GetRoot()->GetTranslate().z + 80.0f, 0.01f);
    EXPECT_FALSE(Lit());
    spName->SetTranslate(NiPoint3(0.0f, 0.0f, 30.0f));
    pkMonster->GetRoot()->Update(0.0f, false);
    EXPECT_TRUE(Lit());
    // Without the node the look-at point raised by 10 serves again.
    pkMonster->GetHouseNode()->DetachChild(spName.get());
    EXPECT_EQ(pkMonster->GetNameTagAnchor(), nullptr);
    const NiPoint3 kLookAt = pkMonster->GetLookAtCameraPoint();
    EXPECT_FLOAT_EQ(pkMonster->GetNameTagPoint().z, kLookAt.z + 10.0f);
}

TEST_F(GameWorldStepsGLTest, AnInvisibleOrGlowingCharacterCastsNoShadowAndItsMarkNodeIsHiddenOnlyMeanwhile)
{
    MonsterScene kScene;
    ASSERT_TRUE(PlaceMonsterBeforeTheCamera(703, kScene));
    Char* pkMonster = kScene.pkMonster;
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
    ASSERT_TRUE(WorldMap::Get().CreateGroundMarks((kProgram + "ResSystem\\").c_str()));
    WorldMap::Get().SetShadowDecalCount(2);
    InstallGameCharacterShadows();
    // The monster's mark node is watched while the shadows are placed.
    std::vector<bool> kMarkHidden;
    const std::function<void(uintptr_t, bool)> kHide = GetShadowHooks().kHideMarkNode;
    ASSERT_TRUE(kHide);
    GetShadowHooks().kHideMarkNode = [&](uintptr_t uiId, bool bHidden) {
        kHide(uiId, bHidden);
        if (uiId == reinterpret_cast<uintptr_t>(pkMonster))
            kMarkHidden.push_back(pkMonster->GetMarkNode()->GetAppCulled());
    };
    ASSERT_NE(pkMonster->GetMarkNode(), nullptr);
    Frame();
    ASSERT_EQ(WorldMap::Get().GetShadowDecalListSize(), 2u);
    // The main character (nearest) takes the first decal, the monster the second.
    ShadowDecal* pkMonsterShadow = WorldMap::Get().GetShadowDecal(1);
    EXPECT_FALSE(WorldMap::Get().GetShadowDecal(0)->GetRoot()->GetAppCulled());
    EXPECT_FALSE(pkMonsterShadow->GetRoot()->GetAppCulled());
    EXPECT_EQ(kMarkHidden, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pkMonster->GetMarkNode()->GetAppCulled());

    // Invisible (its visibility rule says hidden): its decal is used but hidden.
    pkMonster->SetNotInvisible(false);
    Frame();
    EXPECT_TRUE(pkMonsterShadow->GetRoot()->GetAppCulled());
    pkMonster->SetNotInvisible(true);
    Frame();
    EXPECT_FALSE(pkMonsterShadow->GetRoot()->GetAppCulled());
    // Its spectral glow on: hidden as well.
    pkMonster->GetModel().SetSkinShaderOn(true);
    Frame();
    EXPECT_TRUE(pkMonsterShadow->GetRoot()->GetAppCulled());
    pkMonster->GetModel().SetSkinShaderOn(false);
    Frame();
    EXPECT_FALSE(pkMonsterShadow->GetRoot()->GetAppCulled());
    // The main character's visibility rule may say hidden: its own answer is always yes.
    kScene.pkMain->SetNotInvisible(false);
    EXPECT_TRUE(kScene.pkMain->WantsSpectralGlow());
    kScene.pkMain->SetNotInvisible(true);
    // A character no longer in the manager is left alone by the mark hook.
    Char kStray;
    kHide(reinterpret_cast<uintptr_t>(&kStray), true);
    EXPECT_FALSE(kStray.GetMarkNode()->GetAppCulled());
}

TEST_F(GameWorldStepsGLTest, AClickOnADroppedItemPicksItUpWithinReachAndWalksToItBeyond)
{
    constexpr uint16_t kItem = 1302;
    PrepareGroundItems(kItem);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    const NiCamera* pkCamera = WorldMap::Get().GetCamera();
    NiPoint3 kForward = pkCamera->GetWorldDirection();
    kForward.z = 0.0f;
    kForward.Unitize();
    const NiPoint3 kRight(kForward.y, -kForward.x, 0.0f);
    // One drop 100 units ahead (within the reach of 125), one 200 units ahead and to the side.
    const NiPoint3 kNear = pkMain->GetPosition().Add(kForward.Scale(100.0f));
    const NiPoint3 kFar = pkMain->GetPosition().Add(kForward.Scale(200.0f)).Add(kRight.Scale(60.0f));
    GroundItemRecord kRecord;
    kRecord.usItemId = kItem;
    kRecord.usHandle = 0x0011;
    kRecord.uiX = uint32_t(kNear.x);
    kRecord.uiY = uint32_t(kNear.y);
    ASSERT_TRUE(GroundItemMgr::Get().AddItemFromPacket(kRecord));
    kRecord.usHandle = 0x0019;
    kRecord.uiX = uint32_t(kFar.x);
    kRecord.uiY = uint32_t(kFar.y);
    ASSERT_TRUE(GroundItemMgr::Get().AddItemFromPacket(kRecord));
    Frame();
    InstallGameWorldPicks();
    GameFrameWork kGame;

    // The pointer on the near item: the cursor sees an item on the ground (its id), the click
    // names it by its handle, and clicking it asks the server for it (one request until answered).
    int32_t iX = 0;
    int32_t iY = 0;
    ASSERT_TRUE(Project(GroundItemMgr::Get().FindByHandle(0x0011)->spNode->GetTranslate(), iX, iY));
    UiWindowManager::Get().SetPointer(iX, iY);
    Char* pkPicked = nullptr;
    uint16_t usItem = 0;
    EXPECT_EQ(GetGameSeams().kPickObjectUnderCursor(&kGame, pkPicked, usItem), 3);
    EXPECT_EQ(usItem, kItem);
    // The cursor logic keeps the hovered item's handle too (its name plate shows while hovered).
    kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_EQ(GameMouseState::Get().usHoveredItem, kItem);
    EXPECT_EQ(GameMouseState::Get().usHoveredItemHandle, 0x0011);
    GameHit kHit;
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    ASSERT_EQ(kHit.iKind, 3);
    EXPECT_EQ(kHit.uiObject, 0x0011u);
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    EXPECT_TRUE(RunGameOperation(&kGame, GameOperation::kWorldObjectClicked, 3, kHit.uiObject));
    EXPECT_TRUE(Inventory::Get().IsRequestPending());
    EXPECT_FALSE(pkMain->IsMoving());
    // The inventory's answer (12/27) clears the flag the pick-up set; until then a second click
    // asks nothing, after it the next click asks again.
    EXPECT_TRUE(RunGameOperation(&kGame, GameOperation::kWorldObjectClicked, 3, kHit.uiObject));
    EXPECT_TRUE(Inventory::Get().IsRequestPending());
    {
        ByteReader kAnswer(nullptr, 0);
        kGame.OnPacket(12, 27, kAnswer);
    }
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    EXPECT_TRUE(RunGameOperation(&kGame, GameOperation::kWorldObjectClicked, 3, kHit.uiObject));
    EXPECT_TRUE(Inventory::Get().IsRequestPending());
    Inventory::Get().SetRequestPending(false);

    // The far item is walked to, 70 units short of it, ending with activity 5.
    ASSERT_TRUE(Project(GroundItemMgr::Get().FindByHandle(0x0019)->spNode->GetTranslate(), iX, iY));
    UiWindowManager::Get().SetPointer(iX, iY);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    ASSERT_EQ(kHit.iKind, 3);
    EXPECT_EQ(kHit.uiObject, 0x0019u);
    EXPECT_TRUE(RunGameOperation(&kGame, GameOperation::kWorldObjectClicked, 3, kHit.uiObject));
    const NiPoint3 kItemAt = GroundItemMgr::Get().FindByHandle(0x0019)->spNode->GetTranslate();
    const NiPoint3 kStop = pkMain->GetMoveTarget();
    EXPECT_NEAR(std::hypot(kStop.x - kItemAt.x, kStop.y - kItemAt.y), 70.0f, 0.5f);
    EXPECT_EQ(pkMain->GetMoveKind(), 5);
    // Between the two items lies the ground.
    const NiPoint3 kBetween = pkMain->GetPosition().Add(kForward.Scale(150.0f)).Add(kRight.Scale(-60.0f));
    ASSERT_TRUE(Project(kBetween, iX, iY));
    UiWindowManager::Get().SetPointer(iX, iY);
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kHit));
    EXPECT_EQ(kHit.iKind, 2);
}

TEST_F(GameWorldStepsGLTest, LootingPicksUpOnlyTheItemsWithinAHundredUnitsOfTheOwnCharacter)
{
    constexpr uint16_t kItem = 1302;
    PrepareGroundItems(kItem);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    GameFrameWork kGame;
    Inventory::Get().SetRequestPending(false);
    // Nothing on the ground: nothing asked.
    kGame.Items().PickUpNearbyItems(0);
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    // One drop 130 units away: out of reach.
    GroundItemRecord kRecord;
    kRecord.usItemId = kItem;
    kRecord.usHandle = 0x0021;
    kRecord.uiX = uint32_t(pkMain->GetPosition().x + 130.0f);
    kRecord.uiY = uint32_t(pkMain->GetPosition().y);
    ASSERT_TRUE(GroundItemMgr::Get().AddItemFromPacket(kRecord));
    Frame();
    kGame.Items().PickUpNearbyItems(0);
    kGame.Items().PickUpNearbyItems(1);
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    // A second one 60 units away: asked for (one request until the answer).
    kRecord.usHandle = 0x0022;
    kRecord.uiX = uint32_t(pkMain->GetPosition().x);
    kRecord.uiY = uint32_t(pkMain->GetPosition().y + 60.0f);
    ASSERT_TRUE(GroundItemMgr::Get().AddItemFromPacket(kRecord));
    Frame();
    kGame.Items().PickUpNearbyItems(0);
    EXPECT_TRUE(Inventory::Get().IsRequestPending());
    Inventory::Get().SetRequestPending(false);
}

TEST_F(GameWorldStepsGLTest, AQueuedDropLandsOnTheGroundOnceItsDropperIsReady)
{
    constexpr uint16_t kItem = 1302;
    PrepareGroundItems(kItem);
    MainChar* pkMain = PlaceMainCharacter(300.0f, 300.0f);
    ASSERT_NE(pkMain, nullptr);
    InstallGameGroundItems();
    // The 16-byte drop record: the ground item's handle, the item, x, y, the dropper's handle
    // (here the own character, always ready), the flags and a spare byte.
    std::vector<uint8_t> kRecord(DeferredEventQueue::kItemDropSize, 0);
    const auto Put16 = [&](size_t uiAt, uint32_t uiValue) {
        kRecord[uiAt] = uint8_t(uiValue);
        kRecord[uiAt + 1] = uint8_t(uiValue >> 8);
    };
    const auto Put32 = [&](size_t uiAt, uint32_t uiValue) {
        Put16(uiAt, uiValue & 0xFFFF);
        Put16(uiAt + 2, uiValue >> 16);
    };
    Put16(0, 0x0031);
    Put16(2, kItem);
    Put32(4, uint32_t(pkMain->GetPosition().x + 40.0f));
    Put32(8, uint32_t(pkMain->GetPosition().y));
    Put16(12, pkMain->GetHandle());
    ASSERT_TRUE(DeferredEventQueue::Get().QueueItemDrop(kRecord));
    EXPECT_EQ(GroundItemMgr::Get().FindByHandle(0x0031), nullptr);
    DeferredEventQueue::Get().ProcessAll();
    const GroundItem* pkDropped = GroundItemMgr::Get().FindByHandle(0x0031);
    ASSERT_NE(pkDropped, nullptr);
    EXPECT_EQ(pkDropped->usItemId, kItem);
    EXPECT_NEAR(pkDropped->spNode->GetTranslate().x, pkMain->GetPosition().x + 40.0f, 1.0f);
    DeferredEventQueue::GetHooks() = DeferredEventHooks();
    GetGameViewSeams() = GameViewSeams();
    GetGameCommandSeams() = GameCommandSeams();
    GetGameSeams() = GameSeams();
}

TEST(GameGroundItemsTest, ClicksOnGroundItemsAndPickUpsChooseByTheirLimits)
{
    struct ClickCase
    {
        const char* pcName;
        bool bBusy;
        bool bLanded;
        float fDistance;
        GroundItemClick eWanted;
    };
    const ClickCase akClicks[] = {
        {"at the reach", false, true, 125.0f, GroundItemClick::kPickUp},
        {"just beyond", false, true, 125.01f, GroundItemClick::kWalkTo},
        {"not landed", false, false, 10.0f, GroundItemClick::kWalkTo},
        {"dead or busy", true, true, 10.0f, GroundItemClick::kNothing},
    };
    for (const ClickCase& kCase : akClicks)
        EXPECT_EQ(ChooseGroundItemClick(kCase.bBusy, kCase.bLanded, kCase.fDistance), kCase.eWanted) << kCase.pcName;
    // Without an ItemInfo table: item 1302 is asked for anyway, another counts as no room; a
    // rider asks for nothing.
    EXPECT_EQ(ChooseGroundItemPickUp(false, 1302), GroundItemPickUp::kRequest);
    EXPECT_EQ(ChooseGroundItemPickUp(false, 2001), GroundItemPickUp::kNoRoom);
    EXPECT_EQ(ChooseGroundItemPickUp(true, 1302), GroundItemPickUp::kRiding);
}

TEST_F(GameWorldStepsGLTest, StepsTheWorldDoesNotTakeGoToTheReceiverBefore)
{
    RunGameStep(nullptr, GameStep::kCountdownWindows, 1.0f);
    RunGameStep(nullptr, GameStep::kGameLogic, 1.0f);
    RunGameStep(nullptr, GameStep::kDrawWorld, 0.0f);
    // The ground items are the ground-item receiver's step (InstallGameGroundItems), not the world's.
    RunGameStep(nullptr, GameStep::kGroundItems, 1.0f);
    EXPECT_EQ(m_kPassed,
              (std::vector<GameStep>{GameStep::kCountdownWindows, GameStep::kGameLogic, GameStep::kGroundItems}));
    // Without a main character the world has no player position: the camera stays.
    NiPoint3 kPoint;
    EXPECT_FALSE(GetWorldPlayerPosition(kPoint));
    ASSERT_TRUE(WorldMap::GetHooks().kPlayerPosition);
}

TEST_F(GameWorldStepsGLTest, TheGaugeBarsFollowTheHpAndSpSwitchesOfTheSystemOptions)
{
    const OverheadGaugeHooks& rkHooks = GetOverheadGaugeHooks();
    ASSERT_TRUE(rkHooks.kShowHpBars);
    ASSERT_TRUE(rkHooks.kShowSpBars);
    SystemOptions& rkOptions = GetSystemOptions();
    const SystemOptions kSaved = rkOptions;
    struct Case
    {
        uint8_t ucHp;
        uint8_t ucSp;
    };
    for (const Case& rkCase : {Case{1, 0}, Case{0, 1}, Case{0, 0}, Case{1, 1}})
    {
        rkOptions.ucHpName = rkCase.ucHp;
        rkOptions.ucSpName = rkCase.ucSp;
        EXPECT_EQ(rkHooks.kShowHpBars(), rkCase.ucHp != 0) << int(rkCase.ucHp) << int(rkCase.ucSp);
        EXPECT_EQ(rkHooks.kShowSpBars(), rkCase.ucSp != 0) << int(rkCase.ucHp) << int(rkCase.ucSp);
    }
    rkOptions = kSaved;
}

namespace game_world_steps_gl_tests
{
// A store sign stands above its owner, away from the model: the pointer on the sign makes it the
// hovered sign, and a left press there, with the picks the program installs (the world's
// classification behind the sign meets the ground), clicks its owner: the owner is targeted and
// the press is used up, so no walk starts.
TEST_F(GameWorldStepsGLTest, ALeftPressOnAStoreSignClicksItsOwner)
{
    // The characters' groups and picks as the program installs them.
    InstallGameWorldGroups();
    InstallGameCursorPick();
    InstallGameWorldPicks();
    // The owner a little ahead of the main character, which stands far enough from the map's
    // edge that the camera's ray through the sign meets the ground behind the owner.
    MainChar* pkMain = PlaceMainCharacter(400.0f, 700.0f);
    ASSERT_NE(pkMain, nullptr);
    Frame();
    NiPoint3 kForward = WorldMap::Get().GetCamera()->GetWorldDirection();
    kForward.z = 0.0f;
    kForward.Unitize();
    const NiPoint3 kRight(kForward.y, -kForward.x, 0.0f);
    const NiPoint3 kAt = pkMain->GetPosition().Add(kForward.Scale(40.0f)).Add(kRight.Scale(40.0f));
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(
        game_world_gl::MonsterList(game_world_gl::kMonsterHandle, uint32_t(kAt.x), uint32_t(kAt.y))));
    Char* pkOwner = CharMgr::Get().FindByHandle(game_world_gl::kMonsterHandle);
    ASSERT_NE(pkOwner, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_TRUE(OverheadText::Get().Init());
    pkOwner->SetActMode(5);
    Frame();
    Frame();
    const StoreSign* pkSign = OverheadText::Get().FindStoreSign(game_world_gl::kMonsterHandle);
    ASSERT_NE(pkSign, nullptr);
    GameFrameWork kGame;
    UiButtonEvent& rkPress = UiWindowManager::Get().Pressed(UI_BUTTON_LEFT);
    // The pointer in a corner: no sign hovered, the owner not clicked.
    UiWindowManager::Get().SetPointer(1, 1);
    Frame();
    EXPECT_EQ(OverheadText::Get().GetHoveredSign(), nullptr);
    rkPress.SetCount(1);
    kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_FALSE(pkMain->IsTarget(pkOwner));
    rkPress.SetCount(0);
    // The pointer inside the sign's frame, above the owner's model.
    const int32_t iX = int32_t(pkSign->m_afScreenPos[0]) + (pkSign->m_kLayout.iLeft + pkSign->m_kLayout.iRight) / 2;
    const int32_t iY = int32_t(pkSign->m_afScreenPos[1]) + (pkSign->m_kLayout.iTop + pkSign->m_kLayout.iBottom) / 2;
    UiWindowManager::Get().SetPointer(iX, iY);
    Frame();
    ASSERT_EQ(OverheadText::Get().GetHoveredSign(), pkSign);
    // The button is up before the press, then down over the frames of the click.
    kGame.Action().UpdateAction(0.0f);
    rkPress.SetCount(1);
    UiWindowManager::Get().Down(UI_BUTTON_LEFT).SetCount(1);
    kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_TRUE(pkMain->IsTarget(pkOwner));
    EXPECT_FALSE(rkPress.IsSet());
    // The ground the world's pick meets behind the sign starts no walk while the button is down.
    GameHit kBehind;
    ASSERT_TRUE(kGame.Action().PickUnderCursor(kBehind));
    ASSERT_EQ(kBehind.iKind, 2);
    for (int i = 0; i < 3; ++i)
    {
        kGame.Action().UpdateAction(0.0f);
        Frame();
    }
    EXPECT_FALSE(pkMain->IsMoving());
    UiWindowManager::Get().Down(UI_BUTTON_LEFT).SetCount(0);
    rkPress.SetCount(0);
    OverheadText::Get().Shutdown();
}
}  // namespace game_world_steps_gl_tests

namespace game_world_steps_gl_tests
{
// The characters' shadow decals drawn by the world pass in the frame's real order (world with its
// shadow layer, then the overhead scene) darken the ground under the characters and leave every
// pixel of their name plates as it is.
TEST_F(GameWorldStepsGLTest, TheShadowDecalsDarkenTheGroundAndLeaveTheNamePlatesAsTheyAre)
{
    SystemOptions& rkOptions = GetSystemOptions();
    const SystemOptions kSaved = rkOptions;
    rkOptions.ucMyChrName = 1;
    rkOptions.ucMonName = 1;
    InstallGameWorldGroups();
    MonsterScene kScene;
    ASSERT_TRUE(PlaceMonsterBeforeTheCamera(game_world_gl::kMonsterHandle, kScene));
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
    ASSERT_TRUE(WorldMap::Get().CreateGroundMarks((kProgram + "ResSystem\\").c_str()));
    InstallGameCharacterShadows();
    ASSERT_TRUE(OverheadText::Get().Init());

    const auto FrameWithDecals = [&](uint32_t uiCount) {
        WorldMap::Get().SetShadowDecalCount(uiCount);
        WorldMap::Get().CreateShadowDecals();
        Frame();
        Frame();
        return Draw();
    };
    const std::vector<uint32_t> kWithout = FrameWithDecals(0);
    const std::vector<uint32_t> kWith = FrameWithDecals(2);
    ASSERT_EQ(kWithout.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(kWith.size(), kWithout.size());
    ASSERT_EQ(WorldMap::Get().GetShadowDecalListSize(), 2u);
    EXPECT_FALSE(WorldMap::Get().GetShadowDecal(0)->GetRoot()->GetAppCulled());

    // The plates' shaded boxes, as the overhead scene places them.
    struct Box
    {
        int32_t iX0, iY0, iX1, iY1;
    };
    std::vector<Box> kPlates;
    for (const Char* pkChar : {static_cast<const Char*>(kScene.pkMain), static_cast<const Char*>(kScene.pkMonster)})
    {
        const NamePlate* pkPlate = OverheadText::Get().FindNamePlate(pkChar->GetHandle());
        ASSERT_NE(pkPlate, nullptr);
        ASSERT_TRUE(pkPlate->IsShown());
        const OverheadLayout& k = pkPlate->m_kLayout;
        const int32_t iX0 = int32_t(pkPlate->m_afScreenPos[0]) + k.iTextX - 4;
        const int32_t iY0 = int32_t(pkPlate->m_afScreenPos[1]) + k.iTextY - 2;
        kPlates.push_back(Box{std::max(iX0, 0), std::max(iY0, 0), std::min(iX0 + k.iTextWidth + 8, int32_t(kWidth)),
                              std::min(iY0 + k.iBlock + 4, int32_t(kHeight))});
    }
    uint32_t uiPlatePixels = 0, uiPlateChanged = 0, uiGroundChanged = 0;
    for (int32_t y = 0; y < int32_t(kHeight); ++y)
        for (int32_t x = 0; x < int32_t(kWidth); ++x)
        {
            const size_t uiAt = size_t(y) * kWidth + x;
            bool bPlate = false;
            for (const Box& kBox : kPlates)
                bPlate = bPlate || (x >= kBox.iX0 && x < kBox.iX1 && y >= kBox.iY0 && y < kBox.iY1);
            const bool bChanged = kWith[uiAt] != kWithout[uiAt];
            if (bPlate)
            {
                ++uiPlatePixels;
                if (bChanged && uiPlateChanged++ == 0)
                    ADD_FAILURE() << "first changed plate pixel (" << x << ", " << y << "): 0x" << std::hex
                                  << kWithout[uiAt] << " became 0x" << kWith[uiAt];
            }
            else
                uiGroundChanged += bChanged;
        }
    EXPECT_GT(uiPlatePixels, 200u) << "both plates stand in the view";
    EXPECT_GT(uiGroundChanged, 50u) << "the decals darken the ground under the characters";
    EXPECT_EQ(uiPlateChanged, 0u) << "the plates keep their colours";
    OverheadText::Get().Shutdown();
    rkOptions = kSaved;
}
}  // namespace game_world_steps_gl_tests
