// Characters drawn by the renderer over the OpenGL device, headless: an assembled figure, an
// equipment change with a covering costume, and the walk moving a limb, each frame read back and
// checked pixel by pixel against the sample figure's layout.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/tests/CharTestSupport.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "client/world/scene/NsFadeNode.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace d3d9;

namespace charrendergl
{
using namespace sample_char;

constexpr int kSize = 64;

// A rectangle of the figure in model units (x right, y up; one unit a pixel) and its colour.
struct Rect
{
    float fX0, fY0, fX1, fY1;
    uint32_t uiColour;
};

// The pixels of the presented frame, 0xRRGGBB, rows from the top.
std::vector<uint32_t> ReadBack(NiDX9Renderer& kRenderer)
{
    return ReadFrontBufferPixels(&kRenderer, kSize, kSize);
}

// Every pixel: the colour of the rectangle holding its centre, black outside; pixels within one
// pixel of a rectangle's edge are not checked (rasterisation may take or leave them). The first
// wrong pixel is reported.
void ExpectFrame(const std::vector<uint32_t>& kPixels, const std::vector<Rect>& kRects)
{
    ASSERT_EQ(kPixels.size(), size_t(kSize * kSize));
    uint32_t uiWrong = 0, uiChecked = 0;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
        {
            const float fX = float(px) + 0.5f - 32.0f;
            const float fY = 32.0f - (float(py) + 0.5f);
            uint32_t uiExpected = 0;
            bool bEdge = false;
            for (const Rect& kRect : kRects)
            {
                const bool bInside = fX > kRect.fX0 && fX < kRect.fX1 && fY > kRect.fY0 && fY < kRect.fY1;
                const bool bNear = fX > kRect.fX0 - 1 && fX < kRect.fX1 + 1 && fY > kRect.fY0 - 1 && fY < kRect.fY1 + 1;
                if (bInside && fX > kRect.fX0 + 1 && fX < kRect.fX1 - 1 && fY > kRect.fY0 + 1 && fY < kRect.fY1 - 1)
                    uiExpected = kRect.uiColour;
                else if (bNear)
                    bEdge = true;
            }
            if (bEdge && uiExpected == 0)
                continue;
            ++uiChecked;
            const uint32_t uiHave = kPixels[py * kSize + px];
            if (uiHave != uiExpected && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << px << ", " << py << "): 0x" << std::hex << uiHave
                              << " instead of 0x" << uiExpected;
        }
    EXPECT_EQ(uiWrong, 0u) << "wrong pixels of " << uiChecked;
    EXPECT_GT(uiChecked, uint32_t(kSize * kSize / 2));
}

// Draws every geometry of the subtree that no culled node hides.
void DrawSubtree(NiDX9Renderer& kRenderer, NiAVObject* pkObject)
{
    if (pkObject == nullptr || pkObject->GetAppCulled())
        return;
    if (IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject))
    {
        kRenderer.RenderShape(static_cast<NiTriShape*>(pkObject), nullptr, nullptr);
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            DrawSubtree(kRenderer, pkNode->GetAt(i));
    }
}

class CharRenderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        // A figure of class 1, male, with its face and hair 0, shown.
        m_spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
        m_spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        ASSERT_TRUE(spBody);
        m_spChar->SetBody(spBody.get());
        m_spChar->GetModel().ApplyFace();
        m_spChar->GetModel().SetHair(0);
        m_spChar->GetRoot()->SetAppCulled(false);
        m_spChar->AdvanceBody(0.0f);
    }
    void TearDown() override
    {
        m_spChar.reset();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    std::vector<uint32_t> DrawFrame()
    {
        NiDX9Frustum kFrustum;
        kFrustum.fLeft = -32.0f;
        kFrustum.fRight = 32.0f;
        kFrustum.fTop = 32.0f;
        kFrustum.fBottom = -32.0f;
        kFrustum.fNear = 1.0f;
        kFrustum.fFar = 10.0f;
        kFrustum.bOrtho = true;
        if (!m_spRenderer->BeginFrame() || !m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
            return {};
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    kFrustum, NiDX9Viewport());
        DrawSubtree(*m_spRenderer, m_spChar->GetRoot());
        if (!m_spRenderer->EndUsingRenderTargetGroup() || !m_spRenderer->EndFrame() || !m_spRenderer->DisplayFrame())
            return {};
        return ReadBack(*m_spRenderer);
    }

    // The base figure with the arm raised by fLift and the body, legs and hair given.
    static std::vector<Rect> Figure(uint32_t uiBody, uint32_t uiLegs, float fLift = 0.0f, bool bSword = false)
    {
        std::vector<Rect> kRects = {{-6, 0, 6, 16, uiBody},       {-6, -16, 6, 0, uiLegs},
                                    {-6, -20, 6, -16, kShoesColour}, {8, fLift, 12, 10 + fLift, kArmColour},
                                    {-5, 20, 5, 26, kHairColour}};
        if (bSword)
            kRects.push_back({-11, 8, -9, 22, kSwordColour});
        return kRects;
    }

    SampleCharacterScope m_kScope;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::unique_ptr<Char> m_spChar;
};

TEST_F(CharRenderGLTest, AnAssembledFigureWithHairAndAWeaponOnItsBone)
{
    ASSERT_TRUE(m_spChar->GetModel().EquipById(kSwordItem, 0));
    m_spChar->AdvanceBody(0.0f);
    ExpectFrame(DrawFrame(), Figure(kBodyColour, kLegColour, 0.0f, true));
}

TEST_F(CharRenderGLTest, ACostumeIsDrawnOverTheGroupsItCoversAndTheyComeBackWhenItIsTakenOff)
{
    CharModel& kModel = m_spChar->GetModel();
    ASSERT_TRUE(kModel.EquipById(kVestItem, 0));
    m_spChar->AdvanceBody(0.0f);
    {
        SCOPED_TRACE("vest");
        ExpectFrame(DrawFrame(), Figure(kVestBodyColour, kLegColour));
    }
    ASSERT_TRUE(kModel.EquipById(kRobeItem, 0));
    m_spChar->AdvanceBody(0.0f);
    {
        SCOPED_TRACE("robe over the vest, legs covered");
        ExpectFrame(DrawFrame(), Figure(kRobeBodyColour, kCoveredColour));
    }
    ASSERT_TRUE(kModel.RemoveEquipment(8));
    m_spChar->AdvanceBody(0.0f);
    {
        SCOPED_TRACE("robe off");
        ExpectFrame(DrawFrame(), Figure(kVestBodyColour, kLegColour));
    }
}

TEST_F(CharRenderGLTest, TheWalkMovesTheArmAndNothingElse)
{
    NiSequenceDirector* pkBody = m_spChar->GetBody();
    NiRefPtr<NiControllerSequence> spWalk = CharResourceCache::Get().GetExtraSequence(1, 1, kWalkSequence);
    ASSERT_TRUE(spWalk);
    ASSERT_TRUE(pkBody->ChangeSequence(kWalkSequence, spWalk.get()));
    ASSERT_TRUE(pkBody->SetTargetSequence(kWalkSequence));
    m_spChar->AdvanceBody(10.0f);
    const std::vector<uint32_t> kStart = DrawFrame();
    {
        SCOPED_TRACE("walk start");
        ExpectFrame(kStart, Figure(kBodyColour, kLegColour, 0.0f));
    }
    m_spChar->AdvanceBody(10.25f);
    const std::vector<uint32_t> kLater = DrawFrame();
    {
        SCOPED_TRACE("a quarter of the walk later");
        ExpectFrame(kLater, Figure(kBodyColour, kLegColour, kWalkArmLiftAtQuarter));
    }
    // Changes only where the arm was or is.
    ASSERT_EQ(kStart.size(), kLater.size());
    uint32_t uiChanged = 0;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
            if (kStart[py * kSize + px] != kLater[py * kSize + px])
            {
                ++uiChanged;
                EXPECT_TRUE(px >= 39 && px <= 44 && py >= 17 && py <= 33) << px << ", " << py;
            }
    EXPECT_GT(uiChanged, 0u);
}
} // namespace charrendergl

namespace charrendergl
{
// Riding: the pony, like every model, faces -y and is turned half round to the character's
// heading, its back and "#Chair" node with it; the rider's figure, facing the heading as on foot,
// sits on that chair, 6 below its own root, over the pony's back; dismounting puts it back where
// it stood.
TEST_F(CharRenderGLTest, TheRiderIsDrawnOnItsMountsChairAndBackInPlaceAfterDismounting)
{
    ASSERT_TRUE(LoadPlayerActionTables());
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    m_spChar->AdvanceBody(0.0f);
    std::vector<Rect> kRiding = Figure(kBodyColour, kLegColour);
    for (Rect& rkRect : kRiding)
    {
        rkRect.fY0 -= kPonyChairY;
        rkRect.fY1 -= kPonyChairY;
    }
    kRiding.push_back({-16, -32, 16, -26, kPonyColour});
    {
        SCOPED_TRACE("riding");
        ExpectFrame(DrawFrame(), kRiding);
    }
    m_spChar->Dismount();
    m_spChar->AdvanceBody(0.0f);
    {
        SCOPED_TRACE("dismounted");
        ExpectFrame(DrawFrame(), Figure(kBodyColour, kLegColour));
    }
    ReleaseActionTables();
}
}  // namespace charrendergl

namespace charrendergl
{
// The pixel at model point (x, y), 0xRRGGBB.
uint32_t PixelAt(const std::vector<uint32_t>& kPixels, float fX, float fY)
{
    const int px = int(fX + 32.0f);
    const int py = int(32.0f - fY);
    return kPixels.empty() ? 0xDEADBEEFu : kPixels[size_t(py * kSize + px)];
}

// A figure fading in: hidden at the fade's start, under the half-transparent fade material
// halfway through, drawn whole with its own properties once the fade has run its two seconds.
TEST_F(CharRenderGLTest, AFigureFadesInOverTwoSecondsOfItsOwnTime)
{
    m_spChar->SetAlwaysInView(true);
    m_spChar->SetSpawned(true);
    m_spChar->GetRoot()->SetAppCulled(true);
    // The body came after the root's fade set-up; a finished model asks for it again.
    m_spChar->ResetFade();
    StepFrame(*m_spChar, 1.0f);
    ASSERT_TRUE(m_spChar->IsFading());
    {
        SCOPED_TRACE("at the start");
        ExpectFrame(DrawFrame(), {});
    }
    // Halfway the fade material stands at half alpha and the figure is drawn again.
    StepFrame(*m_spChar, 2.0f);
    const NsFadeNode* pkFade = static_cast<const NsFadeNode*>(m_spChar->GetRoot());
    EXPECT_NEAR(pkFade->GetFadeAlpha(), 0.5f, 1e-3f);
    EXPECT_TRUE(pkFade->ArePropertiesApplied());
    EXPECT_NE(PixelAt(DrawFrame(), 0.0f, 8.0f), 0u);
    for (float fTime = 2.25f; fTime < 3.6f; fTime += 0.25f)
        StepFrame(*m_spChar, fTime);
    ASSERT_FALSE(m_spChar->IsFading());
    SCOPED_TRACE("after the fade");
    ExpectFrame(DrawFrame(), Figure(kBodyColour, kLegColour));
}

// The metamorphosis swaps the figure for the monster's body (turned to face the character's
// heading like every finished model), and the return brings the figure back two seconds later.
TEST_F(CharRenderGLTest, TheMetamorphosisDrawsTheMonsterThenTheFigureAgain)
{
    m_spChar->SetAlwaysInView(true);
    m_spChar->SetSpawned(true);
    m_spChar->SetActMode(1);
    ASSERT_TRUE(m_spChar->StartMetamorphosis(sample_char::kMonster));
    float fTime = 1.0f;
    for (; fTime < 4.0f; fTime += 0.25f)
        StepFrame(*m_spChar, fTime);
    std::vector<uint32_t> kMonsterFrame = DrawFrame();
    // The monster's quad (x -8..8, y 0..8, turned: y -8..0) in its green; nothing of the figure.
    EXPECT_EQ(PixelAt(kMonsterFrame, 0.0f, -4.0f), 0x20A020u);
    EXPECT_EQ(PixelAt(kMonsterFrame, -6.0f, -4.0f), 0x20A020u);
    EXPECT_EQ(PixelAt(kMonsterFrame, 0.0f, 4.0f), 0u);
    EXPECT_EQ(PixelAt(kMonsterFrame, 0.0f, 23.0f), 0u) << "no hair";
    EXPECT_EQ(PixelAt(kMonsterFrame, 10.0f, -14.0f), 0u) << "no legs";
    ASSERT_TRUE(m_spChar->StartUnMetamorphosis());
    const float fReturn = fTime;
    for (; fTime < fReturn + 1.5f; fTime += 0.25f)
        StepFrame(*m_spChar, fTime);
    EXPECT_EQ(PixelAt(DrawFrame(), 0.0f, -4.0f), 0x20A020u) << "the return plays first";
    for (; fTime < fReturn + 5.0f; fTime += 0.25f)
        StepFrame(*m_spChar, fTime);
    ASSERT_FALSE(m_spChar->IsMetamorphosed());
    std::vector<uint32_t> kFigure = DrawFrame();
    // The figure, turned: body (y 0..16) below the root, legs above.
    EXPECT_EQ(PixelAt(kFigure, 0.0f, -8.0f), kBodyColour);
    EXPECT_EQ(PixelAt(kFigure, 0.0f, 8.0f), kLegColour);
    EXPECT_NE(PixelAt(kFigure, 0.0f, -4.0f), 0x20A020u);
}
}  // namespace charrendergl
