// The room and portal builder over scene files made in the test: rooms gathered into one group in
// their places (nested rooms and room-less files left alone), same-named rooms without a link kept
// apart, a "#LINK" room merged into the room of its name (its portals and fixtures moved, the
// fixtures keeping their places; two candidates reported once), and, on the OpenGL device, a
// merged portal letting the camera see into the next room but nothing of it outside the portal.
#include "client/world/portal/ScenePortalBuilder.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/particle/NiPortal.h"
#include "engine/particle/NiRoom.h"
#include "engine/particle/NiRoomGroup.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace portaltest
{
NiRefPtr<NiRoom> SlabRoom(const char* pcName, float fXMin, float fXMax)
{
    NiRefPtr<NiRoom> spRoom(new NiRoom);
    spRoom->SetName(pcName);
    NiPlaneEquation kNear;
    kNear.Set(NiPoint3(1, 0, 0), fXMin);
    NiPlaneEquation kFar;
    kFar.Set(NiPoint3(-1, 0, 0), -fXMax);
    spRoom->AddWallPlane(kNear);
    spRoom->AddWallPlane(kFar);
    return spRoom;
}

// A square portal in the plane x = fX facing -x.
NiRefPtr<NiPortal> SquarePortal(float fX, float fHalf)
{
    const NiPoint3 akVertices[4] = {NiPoint3(fX, -fHalf, -fHalf), NiPoint3(fX, -fHalf, fHalf),
                                    NiPoint3(fX, fHalf, fHalf), NiPoint3(fX, fHalf, -fHalf)};
    NiRefPtr<NiPortal> spPortal(new NiPortal);
    spPortal->SetVertices(4, akVertices);
    spPortal->SetActive(true);
    return spPortal;
}

// A two-sided square of the colour in the plane x = fX around (fY, fZ), lit by its own emission.
NiRefPtr<NiTriShape> Panel(float fX, float fY, float fZ, float fHalf, const NiColorRGB& kColor)
{
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX, fY - fHalf, fZ - fHalf), NiPoint3(fX, fY + fHalf, fZ - fHalf),
                                     NiPoint3(fX, fY + fHalf, fZ + fHalf), NiPoint3(fX, fY - fHalf, fZ + fHalf)};
    NiRefPtr<NiTriShape> spPanel(
        new NiTriShape(4, pkPoints, nullptr, nullptr, nullptr, 0, 0, 4, new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}));
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetEmittance(kColor);
    spPanel->AttachProperty(spMaterial.get());
    return spPanel;
}

NiRefPtr<NiNode> FileRoot(const char* pcName, NiNode* pkGround)
{
    NiRefPtr<NiNode> spRoot(new NiNode);
    spRoot->SetName(pcName);
    pkGround->AttachChild(spRoot.get());
    return spRoot;
}

bool InGroup(const NiRoomGroup* pkGroup, const NiRoom* pkRoom)
{
    for (const NiRefPtr<NiRoom>& spRoom : pkGroup->GetRooms())
        if (spRoom.get() == pkRoom)
            return true;
    return false;
}

// Counts message boxes for the test's lifetime.
class MessageCount
{
public:
    MessageCount()
    {
        m_kPrevious = os::SetMessageBoxHook([this](const char* pcText, const char* pcCaption, unsigned) {
            m_kTexts.push_back(std::string(pcCaption) + "|" + pcText);
            return 1;
        });
    }
    ~MessageCount() { os::SetMessageBoxHook(m_kPrevious); }
    std::vector<std::string> m_kTexts;

private:
    os::MessageBoxHook m_kPrevious;
};
} // namespace portaltest

using namespace portaltest;

TEST(ScenePortalBuilderTest, RoomsJoinTheGroupInPlaceAndRoomlessFilesStay)
{
    MessageCount kMessages;
    NiRefPtr<NiNode> spGround(new NiNode);
    ScenePortalBuilder kBuilder;
    kBuilder.CreateRoomGroup();
    ASSERT_NE(kBuilder.GetRoomGroup(), nullptr);

    // A file without rooms (its "#LINK" node means nothing) stays where it was put.
    NiRefPtr<NiNode> spPlain = FileRoot("Plain", spGround.get());
    NiRefPtr<NiNode> spLinkNode(new NiNode);
    spLinkNode->SetName("Door#LINK");
    spPlain->AttachChild(spLinkNode.get());
    spPlain->Update(0.0f);
    kBuilder.Build(spPlain.get());
    EXPECT_EQ(spPlain->GetParent(), spGround.get());
    EXPECT_TRUE(kBuilder.GetRoomGroup()->GetRooms().empty());

    // Two rooms directly below the root, moved and turned by the root; one nested room inside.
    NiRefPtr<NiNode> spFile = FileRoot("Rooms", spGround.get());
    spFile->SetTranslate(100.0f, 0.0f, 0.0f);
    spFile->SetScale(-2.0f);
    NiRefPtr<NiRoom> spHall = SlabRoom("Hall", 0, 10);
    spHall->SetTranslate(5.0f, 0.0f, 0.0f);
    NiRefPtr<NiRoom> spCellar = SlabRoom("Cellar", 0, 10);
    NiRefPtr<NiRoom> spNested = SlabRoom("Closet", 0, 1);
    spCellar->AttachChild(spNested.get());
    spFile->AttachChild(spHall.get());
    spFile->AttachChild(spCellar.get());
    spFile->Update(0.0f);
    const NiTransform3D kHallWorld = spHall->GetWorldTransform();
    kBuilder.Build(spFile.get());
    NiRoomGroup* pkGroup = kBuilder.GetRoomGroup();
    EXPECT_EQ(pkGroup->GetRooms().size(), 2u);
    EXPECT_TRUE(InGroup(pkGroup, spHall.get()));
    EXPECT_TRUE(InGroup(pkGroup, spCellar.get()));
    EXPECT_FALSE(InGroup(pkGroup, spNested.get()));
    EXPECT_EQ(spHall->GetParent(), pkGroup);
    // The root left the ground node, since the rooms were its direct children.
    EXPECT_EQ(spFile->GetParent(), nullptr);
    // Its place: the old world translation, the scale's size.
    EXPECT_FLOAT_EQ(spHall->GetLocalTransform().m_kTranslate.x, kHallWorld.m_kTranslate.x);
    EXPECT_FLOAT_EQ(spHall->GetLocalTransform().m_kTranslate.x, 90.0f);
    EXPECT_FLOAT_EQ(spHall->GetLocalTransform().m_fScale, 2.0f);

    // The same name in another file without a link: both kept, no message.
    NiRefPtr<NiNode> spOther = FileRoot("Other", spGround.get());
    NiRefPtr<NiRoom> spHall2 = SlabRoom("Hall", 20, 30);
    spOther->AttachChild(spHall2.get());
    spOther->Update(0.0f);
    kBuilder.Build(spOther.get());
    EXPECT_TRUE(InGroup(pkGroup, spHall.get()));
    EXPECT_TRUE(InGroup(pkGroup, spHall2.get()));
    EXPECT_TRUE(kMessages.m_kTexts.empty());

    // A reset forgets the group.
    kBuilder.Reset();
    EXPECT_EQ(kBuilder.GetRoomGroup(), nullptr);
}

TEST(ScenePortalBuilderTest, ALinkRoomMergesIntoTheFirstRoomOfItsNameAndReportsTwins)
{
    MessageCount kMessages;
    NiRefPtr<NiNode> spGround(new NiNode);
    ScenePortalBuilder kBuilder;
    kBuilder.CreateRoomGroup();
    // Two rooms named "Hall" from earlier files.
    NiRefPtr<NiRoom> spHallA = SlabRoom("Hall", 0, 10);
    NiRefPtr<NiRoom> spHallB = SlabRoom("Hall", 20, 30);
    spHallA->SetTranslate(10.0f, 0.0f, 0.0f);
    spHallA->SetScale(2.0f);
    for (NiRoom* pkRoom : {spHallB.get(), spHallA.get()})
    {
        NiRefPtr<NiNode> spFile = FileRoot("Earlier", spGround.get());
        spFile->AttachChild(pkRoom);
        spFile->Update(0.0f);
        kBuilder.Build(spFile.get());
    }
    // The rooms are listed newest first: Hall A is the first found.
    ASSERT_EQ(kBuilder.GetRoomGroup()->GetRooms().front().get(), spHallA.get());

    // A later file's "Hall" with a link node, a portal and a fixture at world (16, 4, 0), scale 6.
    NiRefPtr<NiNode> spLater = FileRoot("Later", spGround.get());
    NiRefPtr<NiRoom> spLink(new NiRoom);
    spLink->SetName("Hall");
    NiRefPtr<NiPortal> spPortal = SquarePortal(5, 1);
    spLink->AddOutPortal(spPortal.get());
    NiRefPtr<NiNode> spFixture(new NiNode);
    spFixture->SetTranslate(16.0f, 4.0f, 0.0f);
    spFixture->SetScale(6.0f);
    spLink->AddFixture(spFixture.get());
    NiRefPtr<NiNode> spTag(new NiNode);
    spTag->SetName("#LINK");
    spLink->AttachChild(spTag.get());
    spLater->AttachChild(spLink.get());
    spLater->Update(0.0f);
    kBuilder.Build(spLater.get());

    ASSERT_EQ(kMessages.m_kTexts.size(), 1u);
    EXPECT_EQ(kMessages.m_kTexts[0], "portal|Same Name Room is ");
    EXPECT_FALSE(InGroup(kBuilder.GetRoomGroup(), spLink.get()));
    EXPECT_EQ(spLink->GetParent(), nullptr);
    ASSERT_EQ(spHallA->GetOutPortals().size(), 1u);
    EXPECT_EQ(spHallA->GetOutPortals()[0].get(), spPortal.get());
    EXPECT_EQ(spPortal->GetParent(), spHallA.get());
    EXPECT_TRUE(spHallB->GetOutPortals().empty());
    ASSERT_EQ(spHallA->GetFixtures().size(), 1u);
    EXPECT_EQ(spFixture->GetParent(), spHallA.get());
    // Relative to Hall A (at 10, scale 2): translation not rotated or scaled, scale 6 / 2.
    EXPECT_FLOAT_EQ(spFixture->GetLocalTransform().m_kTranslate.x, 6.0f);
    EXPECT_FLOAT_EQ(spFixture->GetLocalTransform().m_kTranslate.y, 4.0f);
    EXPECT_FLOAT_EQ(spFixture->GetLocalTransform().m_fScale, 3.0f);
}

TEST(ScenePortalBuilderTest, PortalsLeadingIntoALinkRoomLeadIntoTheRoomItStandsFor)
{
    NiRefPtr<NiNode> spGround(new NiNode);
    ScenePortalBuilder kBuilder;
    kBuilder.CreateRoomGroup();
    NiRefPtr<NiRoom> spHall = SlabRoom("Hall", 0, 10);
    NiRefPtr<NiNode> spEarlier = FileRoot("Earlier", spGround.get());
    spEarlier->AttachChild(spHall.get());
    spEarlier->Update(0.0f);
    kBuilder.Build(spEarlier.get());

    // A later file: an annex whose portal leads into the file's stand-in "Hall" (a link room).
    NiRefPtr<NiNode> spLater = FileRoot("Later", spGround.get());
    NiRefPtr<NiRoom> spAnnex = SlabRoom("Annex", 10, 20);
    NiRefPtr<NiRoom> spLink(new NiRoom);
    spLink->SetName("Hall");
    NiRefPtr<NiPortal> spDoor = SquarePortal(10, 1);
    spDoor->SetAdjoiner(spLink.get());
    spLink->AddInPortal(spDoor.get());
    NiRefPtr<NiNode> spTag(new NiNode);
    spTag->SetName("#LINK");
    spLink->AttachChild(spTag.get());
    spAnnex->AddOutPortal(spDoor.get());
    spLater->AttachChild(spAnnex.get());
    spLater->AttachChild(spLink.get());
    spLater->Update(0.0f);
    kBuilder.Build(spLater.get());

    EXPECT_FALSE(InGroup(kBuilder.GetRoomGroup(), spLink.get()));
    EXPECT_EQ(spDoor->GetAdjoiner(), spHall.get());
    ASSERT_EQ(spHall->GetInPortals().size(), 1u);
    EXPECT_EQ(spHall->GetInPortals()[0].get(), spDoor.get());
    // Dropping the stand-in leaves the door leading into the hall.
    spLink = nullptr;
    EXPECT_EQ(spDoor->GetAdjoiner(), spHall.get());
}

TEST(ScenePortalBuilderTest, ALinkRoomWithoutAMatchIsDropped)
{
    MessageCount kMessages;
    NiRefPtr<NiNode> spGround(new NiNode);
    ScenePortalBuilder kBuilder;
    kBuilder.CreateRoomGroup();
    NiRefPtr<NiNode> spFile = FileRoot("Lone", spGround.get());
    NiRefPtr<NiRoom> spLink(new NiRoom);
    spLink->SetName("Nowhere");
    NiRefPtr<NiNode> spTag(new NiNode);
    spTag->SetName("#LINK");
    spLink->AttachChild(spTag.get());
    spFile->AttachChild(spLink.get());
    spFile->Update(0.0f);
    kBuilder.Build(spFile.get());
    EXPECT_TRUE(kBuilder.GetRoomGroup()->GetRooms().empty());
    EXPECT_TRUE(kMessages.m_kTexts.empty());
    // Without a group nothing is built.
    ScenePortalBuilder kIdle;
    NiRefPtr<NiNode> spAgain = FileRoot("Again", spGround.get());
    spAgain->AttachChild(SlabRoom("Hall", 0, 1).get());
    kIdle.Build(spAgain.get());
    EXPECT_EQ(spAgain->GetParent(), spGround.get());
}

class ScenePortalGLTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kSize = 64;
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }
    // The zone as two files: the hall (x 0..5, a red panel) and the annex (x 5..20, a green panel
    // ahead, a blue one off to the side) with a linking "Hall" that holds the portal into it.
    // Answers the pixel counts of red, green and blue seen from the hall looking along +x.
    std::array<uint32_t, 3> Frame(bool bLinked)
    {
        NiRefPtr<NiNode> spGround(new NiNode);
        ScenePortalBuilder kBuilder;
        kBuilder.CreateRoomGroup();
        NiRefPtr<NiNode> spFirst = FileRoot("First", spGround.get());
        NiRefPtr<NiRoom> spHall = SlabRoom("Hall", -10, 5);
        spHall->AddFixture(Panel(4.0f, 2.5f, 0.0f, 0.5f, NiColorRGB(1, 0, 0)).get());
        spFirst->AttachChild(spHall.get());
        spFirst->Update(0.0f);
        kBuilder.Build(spFirst.get());

        NiRefPtr<NiNode> spSecond = FileRoot("Second", spGround.get());
        NiRefPtr<NiRoom> spAnnex = SlabRoom("Annex", 5, 20);
        spAnnex->AddFixture(Panel(12.0f, 0.0f, 0.0f, 1.0f, NiColorRGB(0, 1, 0)).get());
        spAnnex->AddFixture(Panel(12.0f, -7.0f, 0.0f, 1.0f, NiColorRGB(0, 0, 1)).get());
        spSecond->AttachChild(spAnnex.get());
        if (bLinked)
        {
            NiRefPtr<NiRoom> spLink(new NiRoom);
            spLink->SetName("Hall");
            NiRefPtr<NiPortal> spPortal = SquarePortal(5, 1);
            spPortal->SetAdjoiner(spAnnex.get());
            spAnnex->AddInPortal(spPortal.get());
            spLink->AddOutPortal(spPortal.get());
            NiRefPtr<NiNode> spTag(new NiNode);
            spTag->SetName("#LINK");
            spLink->AttachChild(spTag.get());
            spSecond->AttachChild(spLink.get());
        }
        spSecond->Update(0.0f);
        kBuilder.Build(spSecond.get());
        NiRoomGroup* pkGroup = kBuilder.GetRoomGroup();
        spGround->AttachChild(pkGroup);
        spGround->UpdateProperties();
        spGround->UpdateEffects();
        spGround->Update(0.0f);

        NiRefPtr<NiCamera> spCamera(new NiCamera);
        spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 100, false));
        spCamera->Update(0.0f);
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        NiVisibleSet kSet(16, 16);
        NiSceneCuller kCuller(&kSet);
        CullAndDrawScene(spCamera.get(), pkGroup, kCuller, &kSet);
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize);
        std::array<uint32_t, 3> auiCounts{};
        for (uint32_t uiPixel : kPixels)
            for (int c = 0; c < 3; ++c)
                if (((uiPixel >> (16 - 8 * c)) & 0xFF) > 200)
                    ++auiCounts[c];
        return auiCounts;
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(ScenePortalGLTest, TheMergedPortalShowsTheNextRoomOnlyThroughItself)
{
    const std::array<uint32_t, 3> auiLinked = Frame(true);
    EXPECT_GT(auiLinked[0], 0u) << "the hall's own panel";
    EXPECT_GT(auiLinked[1], 0u) << "the annex seen through the portal";
    EXPECT_EQ(auiLinked[2], 0u) << "the annex outside the portal";
    // Without the link the hall has no portal: the annex is not drawn at all.
    const std::array<uint32_t, 3> auiApart = Frame(false);
    EXPECT_GT(auiApart[0], 0u);
    EXPECT_EQ(auiApart[1], 0u);
    EXPECT_EQ(auiApart[2], 0u);
}
