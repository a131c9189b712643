// The standing sample figures drawn by the renderer over the OpenGL device, headless: every class
// line and gender in its idle pose, seen from the front; the pixels must cover a figure's shape
// (taller than wide, far from filling their box, a gap between the legs and between the arms and
// the body), and the classes must differ in colour. The monsters and the NPC stand on their feet.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/figures/SampleFigures.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/tests/CharTestSupport.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace d3d9;

namespace samplefiguresgl
{
using namespace sample_figures;

// 128 pixels over 64 units: two pixels a unit; the view's middle is 23 units above the feet.
constexpr int kSize = 128;
constexpr float kHalfView = 32.0f;
constexpr float kViewMiddle = 23.0f;

void DrawSubtree(NiDX9Renderer& kRenderer, NiAVObject* pkObject)
{
    if (pkObject == nullptr || pkObject->GetAppCulled())
        return;
    if (IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject))
    {
        // With the shape's own properties (its texturing: base and detail maps), as the scene draws it.
        NiTriShape* pkShape = static_cast<NiTriShape*>(pkObject);
        kRenderer.RenderShape(pkShape, pkShape->GetPropertyState(), pkShape->GetEffectState());
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            DrawSubtree(kRenderer, pkNode->GetAt(i));
    }
}

// What the pixels of one drawing cover.
struct Coverage
{
    std::vector<uint32_t> kPixels;
    int iLeft = kSize, iRight = -1, iTop = kSize, iBottom = -1;
    int iCount = 0;

    explicit Coverage(std::vector<uint32_t> kFrom) : kPixels(std::move(kFrom))
    {
        for (int y = 0; y < kSize && kPixels.size() == size_t(kSize * kSize); ++y)
            for (int x = 0; x < kSize; ++x)
                if (Covered(x, y))
                {
                    ++iCount;
                    iLeft = std::min(iLeft, x);
                    iRight = std::max(iRight, x);
                    iTop = std::min(iTop, y);
                    iBottom = std::max(iBottom, y);
                }
    }
    bool Covered(int x, int y) const { return kPixels[size_t(y) * kSize + size_t(x)] != 0; }
    int Width() const { return iRight - iLeft + 1; }
    int Height() const { return iBottom - iTop + 1; }
    // The pixel row of a height above the feet.
    static int Row(float fHeight) { return int((kViewMiddle + kHalfView - fHeight) * float(kSize) / (2.0f * kHalfView)); }
    // Separate runs of covered pixels along a row.
    int Runs(int y) const
    {
        int iRuns = 0;
        for (int x = 0; x < kSize; ++x)
            if (Covered(x, y) && (x == 0 || !Covered(x - 1, y)))
                ++iRuns;
        return iRuns;
    }
    uint32_t At(float fX, float fHeight) const
    {
        const int x = int((fX + kHalfView) * float(kSize) / (2.0f * kHalfView));
        return kPixels[size_t(Row(fHeight)) * kSize + size_t(x)];
    }
};

class SampleFiguresGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        // The standing figures over the flat ones.
        ASSERT_TRUE(WriteSampleFigures(m_kScope.Root()));
        CharResourceCache::Get().ReleaseAll();
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    // A player figure of the class and gender with hair 0, in its idle pose after fTime (the
    // game's body, or the body of another kind).
    std::unique_ptr<Char> Player(uint8_t ucClass, uint8_t ucGender, float fTime, int32_t iKind = CharResourceCache::BODY_GAME)
    {
        auto spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t((ucClass << 2) | (ucGender << 7)), 0, 0, 0};
        spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(ucClass, ucGender, iKind);
        if (!spBody)
            return nullptr;
        spChar->SetBody(spBody.get());
        spChar->GetModel().ApplyFace();
        spChar->GetModel().SetHair(0);
        spChar->GetRoot()->SetAppCulled(false);
        spChar->AdvanceBody(0.0f);
        spChar->AdvanceBody(fTime);
        return spChar;
    }

    // The subtree seen from the front (the camera on +y looking back at the figure, z up), or
    // from behind and above (looking down at 45 degrees, as the world's camera sees figures).
    std::vector<uint32_t> Draw(NiAVObject* pkRoot, bool bFromBehindAbove = false)
    {
        NiDX9Frustum kFrustum;
        kFrustum.fLeft = -kHalfView;
        kFrustum.fRight = kHalfView;
        kFrustum.fTop = kHalfView;
        kFrustum.fBottom = -kHalfView;
        kFrustum.fNear = 1.0f;
        kFrustum.fFar = 500.0f;
        kFrustum.bOrtho = true;
        if (!m_spRenderer->BeginFrame() || !m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
            return {};
        if (bFromBehindAbove)
        {
            const float fHalf = 0.70710678f;
            m_spRenderer->SetCameraData(NiPoint3(0, -100, kViewMiddle + 100), NiPoint3(0, fHalf, -fHalf),
                                        NiPoint3(0, fHalf, fHalf), NiPoint3(-1, 0, 0), kFrustum, NiDX9Viewport());
        }
        else
            m_spRenderer->SetCameraData(NiPoint3(0, 100, kViewMiddle), NiPoint3(0, -1, 0), NiPoint3(0, 0, 1),
                                        NiPoint3(1, 0, 0), kFrustum, NiDX9Viewport());
        DrawSubtree(*m_spRenderer, pkRoot);
        if (!m_spRenderer->EndUsingRenderTargetGroup() || !m_spRenderer->EndFrame() || !m_spRenderer->DisplayFrame())
            return {};
        return ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize);
    }

    SampleCharacterScope m_kScope;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(SampleFiguresGLTest, EveryClassAndGenderStandsAsAFigureInItsIdlePose)
{
    std::set<uint32_t> kTunics;
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.5f);
            ASSERT_TRUE(spChar);
            const Coverage kSeen(Draw(spChar->GetRoot()));
            ASSERT_EQ(kSeen.kPixels.size(), size_t(kSize * kSize));
            // From the feet to the hair: about the figure's height, standing on the ground.
            EXPECT_GE(kSeen.Height(), int(2.0f * (kHumanHeight - 3.0f)));
            EXPECT_LE(kSeen.Height(), int(2.0f * (kHumanHeight + 3.0f)));
            EXPECT_NEAR(kSeen.iBottom, Coverage::Row(0.0f), 2);
            // Taller than wide, and far from filling its box (a quad would).
            EXPECT_GT(kSeen.Height(), 2 * kSeen.Width() - 8) << kSeen.Width() << " wide";
            EXPECT_LT(kSeen.iCount, kSeen.Width() * kSeen.Height() * 3 / 4);
            // Two legs at the shins; two arms apart from the body at the forearms.
            EXPECT_EQ(kSeen.Runs(Coverage::Row(4.0f)), 2);
            EXPECT_EQ(kSeen.Runs(Coverage::Row(25.0f)), 3);
            // One head at the top, narrower than the shoulders.
            EXPECT_EQ(kSeen.Runs(Coverage::Row(40.0f)), 1);
            kTunics.insert(kSeen.At(0.0f, 29.0f));
        }
    // Each line in its own colour (men and women of a line alike).
    EXPECT_EQ(kTunics.size(), std::size(kFigureLines));
    EXPECT_EQ(kTunics.count(0u), 0u);
}

// The base textures of the named shapes below the object, in the order met.
void CollectBaseTextures(NiAVObject* pkObject, const std::set<std::string>& kNames, std::vector<const void*>& rkOut)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject))
    {
        if (kNames.count(pkObject->GetName() ? pkObject->GetName() : "") == 0)
            return;
        const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkObject->GetProperty(NiProperty::TEXTURING));
        rkOut.push_back(pkTexturing ? pkTexturing->GetBaseTexture() : nullptr);
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectBaseTextures(pkNode->GetAt(i), kNames, rkOut);
    }
}

// A figure's body, legs and shoes (at each of its three levels of detail) share one texture
// sheet, so that they draw one after the other without a texture change; the shoes, mapped to its
// white texel, keep their bare colour.
TEST_F(SampleFiguresGLTest, AFiguresPartsShareOneTextureSheetAndTheShoesKeepTheirColour)
{
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.5f);
            ASSERT_TRUE(spChar);
            std::vector<const void*> kTextures;
            CollectBaseTextures(spChar->GetRoot(), {"BodyGeom", "LegGeom", "ShoesGeom"}, kTextures);
            ASSERT_EQ(kTextures.size(), 9u);
            EXPECT_NE(kTextures[0], nullptr);
            EXPECT_EQ(std::set<const void*>(kTextures.begin(), kTextures.end()).size(), 1u);
        }
    // The fighter man's shoe seen by the camera: the boots' vertex colour under the baked shade of
    // the face it sees (0.66), untouched by the texture (a darker texel would darken it).
    std::unique_ptr<Char> spChar = Player(1, 1, 0.5f);
    ASSERT_TRUE(spChar);
    const Coverage kSeen(Draw(spChar->GetRoot()));
    ASSERT_EQ(kSeen.kPixels.size(), size_t(kSize * kSize));
    const uint32_t uiShoe = kSeen.At(2.8f, 1.3f);
    const auto Channel = [](uint32_t uiRgb, int iShift) { return int((uiRgb >> iShift) & 0xFF); };
    const uint32_t uiBoots = 0x3A2418;
    for (int iShift : {16, 8, 0})
        EXPECT_NEAR(Channel(uiShoe, iShift), 0.66f * float(Channel(uiBoots, iShift)), 1.0f) << std::hex << "0x" << uiShoe;
}

// The selection screen's body of every line and gender loads with its model and the three poses
// of each of the four places; it stands on its feet in the idle pose, and the pose after
// selection holds a hand up over the head.
TEST_F(SampleFiguresGLTest, TheSelectionBodiesStandInTheirIdleAndRaiseAHandAfterSelection)
{
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            // The cache keeps one body per line and gender: the game's is let go first.
            CharResourceCache::Get().Clear();
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.0f, CharResourceCache::BODY_SELECT);
            ASSERT_TRUE(spChar);
            NiSequenceDirector* pkBody = spChar->GetBody();
            const int32_t iLineDigit = kLine.ucLine / 7 + 1;
            const int32_t iBase = iLineDigit * 10000000 + (ucGender == 0 ? 2 : 1) * 100000;
            for (int32_t iSlot = 0; iSlot < 4; ++iSlot)
                for (int32_t iPose : {10, 20, 30})
                    EXPECT_NE(pkBody->FindSequence(iBase + iSlot * 1000 + iPose), nullptr) << iSlot << " " << iPose;
            EXPECT_EQ(pkBody->FindSequence(sample_char::kStandSequence), nullptr) << "no game motion";

            ASSERT_TRUE(pkBody->SetTargetSequence(iBase + 3000 + 10));
            spChar->AdvanceBody(0.1f);
            spChar->AdvanceBody(0.6f);
            ASSERT_EQ(pkBody->GetCurrentId(), iBase + 3000 + 10);
            const Coverage kIdle(Draw(spChar->GetRoot()));
            ASSERT_EQ(kIdle.kPixels.size(), size_t(kSize * kSize));
            EXPECT_NEAR(kIdle.iBottom, Coverage::Row(0.0f), 2);
            EXPECT_GE(kIdle.Height(), int(2.0f * (kHumanHeight - 3.0f)));
            EXPECT_GT(kIdle.Height(), 2 * kIdle.Width() - 8) << "the arms down: " << kIdle.Width() << " wide";

            ASSERT_TRUE(pkBody->SetTargetSequence(iBase + 3000 + 30));
            spChar->AdvanceBody(1.0f);
            spChar->AdvanceBody(2.0f);
            ASSERT_EQ(pkBody->GetCurrentId(), iBase + 3000 + 30);
            const Coverage kAfter(Draw(spChar->GetRoot()));
            ASSERT_EQ(kAfter.kPixels.size(), size_t(kSize * kSize));
            EXPECT_NEAR(kAfter.iBottom, Coverage::Row(0.0f), 2);
            // Over the shoulders only the head, until the raised arm stands beside it.
            EXPECT_EQ(kIdle.Runs(Coverage::Row(40.0f)), 1);
            EXPECT_EQ(kAfter.Runs(Coverage::Row(40.0f)), 2) << "the hand raised beside the head";
            EXPECT_LE(kAfter.iTop, kIdle.iTop);
        }
    CharResourceCache::Get().Clear();
}

// The creation screen's body (the hair shop's too) of every line and gender loads with its model
// and the screen's three poses: it stands on its feet in the idle and in the turning pose; the
// pose played as customising begins moves the arms and ends back at rest.
TEST_F(SampleFiguresGLTest, TheCreationBodiesStandInTheirIdleAndTurningPosesAndGreetOnce)
{
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            CharResourceCache::Get().Clear();
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.0f, CharResourceCache::BODY_CREATE);
            ASSERT_TRUE(spChar);
            NiSequenceDirector* pkBody = spChar->GetBody();
            for (int32_t iId : {102010, 102020, 102030})
                EXPECT_NE(pkBody->FindSequence(iId), nullptr) << iId;
            EXPECT_EQ(pkBody->FindSequence(sample_char::kStandSequence), nullptr) << "no game motion";

            const auto Standing = [&](const Coverage& k) {
                EXPECT_EQ(k.kPixels.size(), size_t(kSize * kSize));
                EXPECT_NEAR(k.iBottom, Coverage::Row(0.0f), 2);
                EXPECT_GE(k.Height(), int(2.0f * (kHumanHeight - 3.0f)));
            };
            ASSERT_TRUE(pkBody->SetTargetSequence(102010));
            spChar->AdvanceBody(0.1f);
            spChar->AdvanceBody(0.6f);
            ASSERT_EQ(pkBody->GetCurrentId(), 102010);
            const Coverage kIdle(Draw(spChar->GetRoot()));
            Standing(kIdle);
            EXPECT_GT(kIdle.Height(), 2 * kIdle.Width() - 8) << "the arms down: " << kIdle.Width() << " wide";

            ASSERT_TRUE(pkBody->SetTargetSequence(102020));
            spChar->AdvanceBody(0.7f);
            spChar->AdvanceBody(1.6f);
            ASSERT_EQ(pkBody->GetCurrentId(), 102020);
            const Coverage kGreeting(Draw(spChar->GetRoot()));
            ASSERT_EQ(kGreeting.kPixels.size(), size_t(kSize * kSize));
            int iMoved = 0;
            for (size_t i = 0; i < kIdle.kPixels.size(); ++i)
                iMoved += (kIdle.kPixels[i] != 0) != (kGreeting.kPixels[i] != 0) ? 1 : 0;
            EXPECT_GT(iMoved, 40) << "the arms come up";
            NiControllerSequence* pkGreeting = pkBody->FindSequence(102020);
            EXPECT_LT(pkGreeting->GetLastTime(), pkGreeting->GetEndKeyTime());
            spChar->AdvanceBody(3.0f);
            EXPECT_GE(pkGreeting->GetLastTime(), pkGreeting->GetEndKeyTime()) << "played once";

            ASSERT_TRUE(pkBody->SetTargetSequence(102030));
            spChar->AdvanceBody(3.5f);
            spChar->AdvanceBody(4.0f);
            ASSERT_EQ(pkBody->GetCurrentId(), 102030);
            Standing(Coverage(Draw(spChar->GetRoot())));
        }
    CharResourceCache::Get().Clear();
}

TEST_F(SampleFiguresGLTest, TheWalkMovesTheLegs)
{
    std::unique_ptr<Char> spChar = Player(1, 1, 0.0f);
    ASSERT_TRUE(spChar);
    NiSequenceDirector* pkBody = spChar->GetBody();
    NiRefPtr<NiControllerSequence> spWalk = CharResourceCache::Get().GetExtraSequence(1, 1, sample_char::kWalkSequence);
    ASSERT_TRUE(spWalk);
    ASSERT_TRUE(pkBody->ChangeSequence(sample_char::kWalkSequence, spWalk.get()));
    ASSERT_TRUE(pkBody->SetTargetSequence(sample_char::kWalkSequence));
    spChar->AdvanceBody(10.0f);
    const Coverage kStride(Draw(spChar->GetRoot()));
    spChar->AdvanceBody(10.25f);
    const Coverage kPassing(Draw(spChar->GetRoot()));
    ASSERT_EQ(kStride.kPixels.size(), size_t(kSize * kSize));
    ASSERT_EQ(kPassing.kPixels.size(), size_t(kSize * kSize));
    EXPECT_NE(kStride.kPixels, kPassing.kPixels);
}

// The sequences carry the keys the character code reads: the strike's "Hit", and the effect and
// sound keys of the action records (their check character from the sequence id).
TEST_F(SampleFiguresGLTest, TheAttackAndTheCastCarryTheirHitEffectAndSoundKeys)
{
    // The body's control file names the sequences (a knight woman's).
    ASSERT_TRUE(CharResourceCache::Get().GetBodyAnimation(8, 0, 0));
    for (int32_t iId : {sample_char::kAttackSequence, kCastSequences[0]})
    {
        SCOPED_TRACE(iId);
        NiRefPtr<NiControllerSequence> spSequence = CharResourceCache::Get().GetExtraSequence(8, 0, iId);
        ASSERT_TRUE(spSequence);
        const float fHit = spSequence->FindTextKeyTime("Hit");
        EXPECT_GT(fHit, 0.0f);
        EXPECT_LT(fHit, spSequence->GetEndKeyTime());
        ActionRecord kRecord;
        kRecord.usTextKeyCheck = uint16_t(iId & 0xFFFF);
        const std::string kCheck(1, kRecord.GetTextKeyCheckChar());
        for (const char* pcKind : {"E0", "S0"})
        {
            const float fKey = spSequence->FindTextKeyTime(("!" + kCheck + pcKind).c_str());
            EXPECT_GT(fKey, 0.0f) << pcKind;
            EXPECT_LE(fKey, fHit) << pcKind;
        }
    }
}

TEST_F(SampleFiguresGLTest, TheMonstersAndTheSageStandOnTheirFeet)
{
    const struct
    {
        uint16_t usMob;
        float fLeast;  // the least height (units)
    } akMobs[] = {{sample_char::kMonster, 0.8f * kMosslingHeight},
                  {sample_char::kHoundMob, 0.8f * kMosslingHeight},
                  {sample_char::kNpcMob, 0.8f * kHumanHeight},
                  {sample_char::kGatherBushMob, 10.0f}};
    for (const auto& kMob : akMobs)
    {
        SCOPED_TRACE(kMob.usMob);
        NiRefPtr<NiSequenceDirector> spMob = CharResourceCache::Get().GetMobAnimation(kMob.usMob);
        ASSERT_TRUE(spMob);
        NiAVObject* pkModel = spMob->GetSceneRoot();
        ASSERT_NE(pkModel, nullptr);
        pkModel->Update(0.0f);
        const Coverage kSeen(Draw(pkModel));
        ASSERT_GT(kSeen.iCount, 0);
        EXPECT_NEAR(kSeen.iBottom, Coverage::Row(0.0f), 2);
        EXPECT_GE(kSeen.Height(), int(2.0f * kMob.fLeast));
        EXPECT_LT(kSeen.iCount, kSeen.Width() * kSeen.Height() * 3 / 4);
    }
}

TEST_F(SampleFiguresGLTest, AMonstersHeadHeightIsTheTopOfItsHeadWhereItsNamePlateStands)
{
    // The name plate stands the model's head height above the feet: a monster's model marks its
    // head's top, so that the plate sits just over the monster, not at the default of a human's.
    for (uint16_t usMob : {sample_char::kMonster, sample_char::kHoundMob})
    {
        SCOPED_TRACE(usMob);
        NiRefPtr<NiSequenceDirector> spMob = CharResourceCache::Get().GetMobAnimation(usMob);
        ASSERT_TRUE(spMob);
        NiNode* pkModel = AsNode(spMob->GetSceneRoot());
        ASSERT_NE(pkModel, nullptr);
        pkModel->Update(0.0f);
        const Coverage kSeen(Draw(pkModel));
        ASSERT_GT(kSeen.iCount, 0);
        CharModel kModel;
        ASSERT_TRUE(kModel.BuildFromSkeleton(pkModel));
        // Not above the figure's top (the human default of 53 is far above both), and within the
        // upper third of the figure (a tuft or ears may reach over the head).
        const int iHead = Coverage::Row(kModel.GetHeadHeight());
        EXPECT_GE(iHead, kSeen.iTop - 2) << "head height " << kModel.GetHeadHeight();
        EXPECT_LE(iHead - kSeen.iTop, kSeen.Height() / 3) << "head height " << kModel.GetHeadHeight();
    }
}

// The hair takes the colour of its hair colour row: the row's detail picture, laid over the grey
// hair and doubled, gives back the picture's own colour under the face's shading. A colour
// position without a row leaves the hair grey (no detail map).
TEST_F(SampleFiguresGLTest, TheHairTakesTheColourOfItsHairColourRow)
{
    const auto Channel = [](uint32_t uiRgb, int iShift) { return int((uiRgb >> iShift) & 0xFF); };
    // The pixel of the hair's cap at the top of the figure, drawn with the colour position.
    const auto HairPixel = [&](uint8_t ucPosition) -> uint32_t {
        std::unique_ptr<Char> spChar = Player(1, 1, 0.5f);
        if (!spChar)
            return 0;
        spChar->GetModel().SetHairColor(ucPosition);
        const Coverage kSeen(Draw(spChar->GetRoot()));
        if (kSeen.kPixels.size() != size_t(kSize * kSize) || kSeen.iTop >= kSize)
            return 0;
        return kSeen.kPixels[size_t(kSeen.iTop + 1) * kSize + kSize / 2] & 0xFFFFFF;
    };
    const uint32_t uiGrey = HairPixel(200);
    ASSERT_NE(uiGrey, 0u);
    EXPECT_EQ(Channel(uiGrey, 16), Channel(uiGrey, 8));
    EXPECT_EQ(Channel(uiGrey, 8), Channel(uiGrey, 0));
    // The face's shading: the grey drawn against the hair's own grey.
    const float fShade = float(Channel(uiGrey, 0)) / float(Channel(kHairColour, 0));
    std::set<uint32_t> kSeenColours{uiGrey};
    for (uint8_t ucRow = 0; ucRow < std::size(kHairDetails); ++ucRow)
    {
        SCOPED_TRACE(kHairDetails[ucRow].pcName);
        const uint32_t uiHair = HairPixel(ucRow);
        for (int iShift : {16, 8, 0})
            EXPECT_NEAR(Channel(uiHair, iShift), fShade * float(Channel(kHairDetails[ucRow].uiRgb, iShift)), 6.0f)
                << std::hex << "hair 0x" << uiHair << ", grey 0x" << uiGrey;
        kSeenColours.insert(uiHair);
    }
    EXPECT_EQ(kSeenColours.size(), std::size(kHairDetails) + 1);
}
}  // namespace samplefiguresgl

namespace samplefiguresgl
{
// The pony stands on its four legs on the ground and its rider sits on its back: seen from the
// front, the mounted figure reaches down to the ground (the hooves) and up above a standing
// figure's head.
TEST_F(SampleFiguresGLTest, TheRiderSitsOnAPonyStandingOnTheGround)
{
    ASSERT_TRUE(LoadPlayerActionTables());
    std::unique_ptr<Char> spRider = Player(1, 1, 0.0f);
    ASSERT_NE(spRider, nullptr);
    spRider->GetRoot()->Update(0.0f);
    const Coverage kStanding(Draw(spRider->GetRoot()));
    ASSERT_GT(kStanding.iCount, 0);
    spRider->Mount(sample_char::kPonyRiding);
    ASSERT_TRUE(spRider->IsRiding());
    spRider->AdvanceBody(0.0f);
    spRider->GetRoot()->Update(0.0f);
    const Coverage kRiding(Draw(spRider->GetRoot()));
    ASSERT_GT(kRiding.iCount, 0);
    EXPECT_NEAR(kRiding.iBottom, Coverage::Row(0.0f), 2) << "the pony's hooves on the ground";
    // Seated (its legs along the flanks), the rider's head still rises above a standing figure's.
    EXPECT_LT(kRiding.iTop, kStanding.iTop - (Coverage::Row(0.0f) - Coverage::Row(3.0f)))
        << "the rider sits on the pony's back";
    // Between the hooves and the belly only the pony's four legs stand (two seen from the front).
    EXPECT_EQ(kRiding.Runs(Coverage::Row(6.0f)), 2);
    EXPECT_TRUE(kRiding.Covered(kSize / 2, Coverage::Row(18.0f))) << "the pony's body under the seat";
    spRider.reset();
    ReleaseActionTables();
}
}  // namespace samplefiguresgl

namespace samplefiguresgl
{
// ---- Levels of detail ----------------------------------------------------------------------------

// What the culler finds below a figure for a camera 300 units away (the figure whole in view):
// per level group ("LOD0" to "LOD2") the shapes and their triangles; shapes outside the groups
// (the hair) are not counted.
struct ShownLevels
{
    int aiShapes[3] = {};
    int aiTriangles[3] = {};
};

ShownLevels CullFigure(NiAVObject* pkRoot)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 10000, false));
    spCamera->SetTranslate(-300, 0, 20);
    spCamera->Update(0.0f);
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), pkRoot, nullptr);
    ShownLevels kShown;
    for (uint32_t i = 0; i < kSet.GetCount(); ++i)
    {
        NiGeometry* pkShape = kSet.GetAt(i);
        for (NiNode* pkUp = pkShape->GetParent(); pkUp != nullptr; pkUp = pkUp->GetParent())
        {
            const std::string kName = pkUp->GetName() ? pkUp->GetName() : "";
            if (kName.size() == 4 && kName.compare(0, 3, "LOD") == 0 && kName[3] >= '0' && kName[3] <= '2')
            {
                ++kShown.aiShapes[kName[3] - '0'];
                if (IsKindOf(&NiTriShape::ms_kTypeRecord, pkShape))
                    kShown.aiTriangles[kName[3] - '0'] += static_cast<NiTriShape*>(pkShape)->GetTriangleCount();
                break;
            }
        }
    }
    return kShown;
}

// Pixels that differ between two drawings of the same size.
int DifferingPixels(const std::vector<uint32_t>& kA, const std::vector<uint32_t>& kB)
{
    int iCount = 0;
    for (size_t i = 0; i < kA.size() && i < kB.size(); ++i)
        iCount += kA[i] != kB[i] ? 1 : 0;
    return iCount;
}

// Every figure carries three levels of detail, each with its body, legs and shoes (the groups
// equipment sets are swapped in, here the vest), and the character's camera distance picks the
// one the culler finds: level 0 up to 200 units, 1 up to 500, 2 beyond; each level has fewer
// triangles than the one before.
TEST_F(SampleFiguresGLTest, EachFigureCarriesThreeLevelsAndTheCameraDistancePicksTheOneCulled)
{
    const struct
    {
        float fDistance;
        int iLevel;
    } akDistances[] = {{100.0f, 0}, {300.0f, 1}, {600.0f, 2}, {150.0f, 0}};
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.5f);
            ASSERT_TRUE(spChar);
            ASSERT_EQ(spChar->GetModel().GetLodCount(), 3u);
            NiBoneLODController* pkLevels = spChar->GetBody()->GetBoneLodController();
            ASSERT_NE(pkLevels, nullptr);
            EXPECT_EQ(pkLevels->GetLODCount(), 3u);
            // The vest's body replaces the body of every level.
            ASSERT_TRUE(spChar->GetModel().ReplaceBodyPart(0, CharResourceCache::Get().GetSet(kLine.ucLine, ucGender, 1)));
            int aiTriangles[3] = {};
            for (const auto& k : akDistances)
            {
                SCOPED_TRACE(k.fDistance);
                spChar->UpdateLod(k.fDistance);
                EXPECT_EQ(spChar->GetLod(), k.iLevel);
                const ShownLevels kShown = CullFigure(spChar->GetRoot());
                for (int iLevel = 0; iLevel < 3; ++iLevel)
                    EXPECT_EQ(kShown.aiShapes[iLevel], iLevel == k.iLevel ? 3 : 0) << "level " << iLevel;
                aiTriangles[k.iLevel] = kShown.aiTriangles[k.iLevel];
            }
            EXPECT_LT(aiTriangles[1], aiTriangles[0]);
            EXPECT_LT(aiTriangles[2], aiTriangles[1]);
        }
    for (uint16_t usMob : {sample_char::kMonster, sample_char::kHoundMob})
    {
        SCOPED_TRACE(usMob);
        NiRefPtr<NiSequenceDirector> spMob = CharResourceCache::Get().GetMobAnimation(usMob);
        ASSERT_TRUE(spMob);
        NiBoneLODController* pkLevels = spMob->GetBoneLodController();
        ASSERT_NE(pkLevels, nullptr);
        spMob->GetSceneRoot()->Update(0.0f);
        int aiTriangles[3] = {};
        for (int iLevel : {2, 1, 0})
        {
            pkLevels->SetBoneLOD(iLevel);
            const ShownLevels kShown = CullFigure(spMob->GetSceneRoot());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(kShown.aiShapes[i], i == iLevel ? 1 : 0) << "level " << i << " shown at " << iLevel;
            aiTriangles[iLevel] = kShown.aiTriangles[iLevel];
        }
        EXPECT_LT(aiTriangles[1], aiTriangles[0]);
        EXPECT_LT(aiTriangles[2], aiTriangles[1]);
    }
}

// Level 1 (a figure 200 to 500 units away, as the world's camera shows most of them) draws the
// same pixels as level 0 seen from behind and above, where the world's camera sees figures (the
// faces it leaves out are covered by the figure's other blocks), and the same outline from the
// front (this drawing culls no back faces, so the inner faces it leaves out show there). Level 2
// keeps the figure's outline and colours but for its face's details.
TEST_F(SampleFiguresGLTest, TheNearerLevelsLookTheSameAndTheFarLevelKeepsTheOutline)
{
    auto Check = [&](NiAVObject* pkRoot, const std::function<void(int)>& kSetLevel) {
        for (bool bAbove : {false, true})
        {
            SCOPED_TRACE(bAbove ? "from behind and above" : "from the front");
            std::vector<uint32_t> akLevel[3];
            for (int iLevel = 0; iLevel < 3; ++iLevel)
            {
                kSetLevel(iLevel);
                akLevel[iLevel] = Draw(pkRoot, bAbove);
                ASSERT_EQ(akLevel[iLevel].size(), size_t(kSize * kSize));
            }
            const Coverage kNear(akLevel[0]);
            const Coverage kFar(akLevel[2]);
            ASSERT_GT(kNear.iCount, 0);
            const Coverage kMiddle(akLevel[1]);
            if (bAbove)
            {
                EXPECT_LE(DifferingPixels(akLevel[0], akLevel[1]), kNear.iCount / 200);
                EXPECT_LE(DifferingPixels(akLevel[0], akLevel[2]), kNear.iCount / 20);
            }
            EXPECT_EQ(kMiddle.iCount, kNear.iCount);
            EXPECT_NEAR(kFar.iCount, kNear.iCount, kNear.iCount / 50);
            EXPECT_EQ(kFar.Height(), kNear.Height());
            EXPECT_EQ(kFar.Width(), kNear.Width());
        }
        kSetLevel(0);
    };
    for (const FigureLine& kLine : kFigureLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + (ucGender == 1 ? " man" : " woman"));
            std::unique_ptr<Char> spChar = Player(kLine.ucLine, ucGender, 0.5f);
            ASSERT_TRUE(spChar);
            Check(spChar->GetRoot(), [&](int iLevel) { spChar->UpdateLod(iLevel == 0 ? 100.0f : iLevel == 1 ? 300.0f : 600.0f); });
        }
    for (uint16_t usMob : {sample_char::kMonster, sample_char::kHoundMob})
    {
        SCOPED_TRACE(usMob);
        NiRefPtr<NiSequenceDirector> spMob = CharResourceCache::Get().GetMobAnimation(usMob);
        ASSERT_TRUE(spMob);
        ASSERT_NE(spMob->GetBoneLodController(), nullptr);
        spMob->GetSceneRoot()->Update(0.0f);
        Check(spMob->GetSceneRoot(), [&](int iLevel) { spMob->GetBoneLodController()->SetBoneLOD(iLevel); });
    }
}
}  // namespace samplefiguresgl
