// The character creation scene on the offscreen OpenGL device with the sample character data set
// and the sample creation scene: the previews are real assembled characters on the scene's nodes,
// the cards are picked by the ray through a pixel and played by their control file, the face view
// gets its camera from the face preview's "Haduri01" with the face picture's proportions, turning
// is symmetric, missing files fail the entry, and the drawn frame shows the backdrop and the
// preview while the face view shows the head much closer.
#include "client/app/helpers/ClientHelpers.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/create/CharCreateScene3D.h"
#include "client/states/create/SampleCharCreateScene.h"
#include "client/states/select/AppearanceLists.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/tests/RenderedTexels.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace char_create_scene_test
{
TEST(CharCreateEffectSlotTest, ClassIndexAndGenderPickTheEffectFile)
{
    // Files in order Archer F/M, Cleric F/M, Fighter F/M, Mage F/M; classes 0 Fighter, 1 Cleric,
    // 2 Archer, 3 Mage.
    struct Case
    {
        int32_t iClass;
        bool bMale;
        int32_t iSlot;
    } akCases[] = {{0, false, 4}, {0, true, 5}, {1, false, 2}, {1, true, 3}, {2, false, 0},
                   {2, true, 1},  {3, false, 6}, {3, true, 7}, {4, true, -1}, {-1, false, -1}};
    for (const Case& k : akCases)
        EXPECT_EQ(CharCreateScene3D::EffectSlot(k.iClass, k.bMale), k.iSlot) << k.iClass << " " << k.bMale;
}

bool Near(uint32_t uiPixel, uint32_t uiColour, int iTolerance = 24)
{
    for (int iShift : {0, 8, 16})
        if (std::abs(int((uiPixel >> iShift) & 0xFF) - int((uiColour >> iShift) & 0xFF)) > iTolerance)
            return false;
    return true;
}

uint32_t Rgb(const uint8_t (&aucColour)[3])
{
    return (uint32_t(aucColour[0]) << 16) | (uint32_t(aucColour[1]) << 8) | aucColour[2];
}

class CharCreateSceneGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spGL = NiDX9Renderer::Create(kW, kH, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spGL, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spGL->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(statessets::CopySampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(statessets::CopySampleCharCreateFiles(GetResMenuPath()));
        CharMgr::Get().Reset();
        // The card file lies under the menu folder, outside the character data's temporary root:
        // control files resolve inside the folder that holds both.
        NiKfmFile::SetResourceRoot(FolderHoldingBoth(GetResMenuPath(), m_kCharacters.Root()).c_str());
    }
    void TearDown() override
    {
        m_spScene.reset();
        CharMgr::Get().Reset();
        NiKfmFile::SetResourceRoot(m_kCharacters.Root().c_str());
        m_spGL = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    void Build()
    {
        m_spScene = std::make_unique<CharCreateScene3D>();
        ASSERT_TRUE(m_spScene->BuildScene());
        ASSERT_TRUE(m_spScene->LoadCards());
        m_aucShape[0] = 0x85;
        ASSERT_TRUE(m_spScene->CreatePreviews(m_aucShape));
    }
    // The cards restarted and shown, as the state's first frames do, until they stand at their
    // places.
    void ShowCards()
    {
        m_spScene->RestartCards();
        m_spScene->UpdateCards(0.0f);
        m_spScene->ShowCards(true);
        float fTime = 0.0f;
        for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(0); ++i)
            m_spScene->UpdateCards(fTime += 0.1f);
        m_fCardTime = fTime;
    }
    void DrawFrame()
    {
        ASSERT_TRUE(m_spGL->BeginFrame());
        ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spScene->Draw();
        ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spGL->EndFrame());
        ASSERT_TRUE(m_spGL->DisplayFrame());
        m_kPixels = ReadFrontBufferPixels(m_spGL.get(), kW, kH);
        ASSERT_EQ(m_kPixels.size(), size_t(kW) * kH);
    }
    bool PixelOfWorld(const NiPoint3& kWorld, int32_t& riX, int32_t& riY) const
    {
        float fX = 0.0f, fY = 0.0f;
        if (!m_spScene->GetCamera()->WorldToScreen(kWorld, fX, fY, 0.0f))
            return false;
        riX = static_cast<int32_t>(fX * kW);
        riY = static_cast<int32_t>((1.0f - fY) * kH);
        return true;
    }
    static NiPoint3 CardCentre(int32_t i)
    {
        return NiPoint3(SampleCharCreate::kCardDistance, SampleCharCreate::kCardHeight, SampleCharCreate::kCardZ[i]);
    }

    static constexpr uint32_t kW = 640;
    static constexpr uint32_t kH = 480;
    SampleCharacterScope m_kCharacters;
    NiRefPtr<NiDX9Renderer> m_spGL;
    std::unique_ptr<CharCreateScene3D> m_spScene;
    uint8_t m_aucShape[4] = {};
    float m_fCardTime = 0.0f;
    std::vector<uint32_t> m_kPixels;
};

TEST_F(CharCreateSceneGLTest, BuildsTheLitSceneTheCardsTheEffectsAndTwoAssembledPreviews)
{
    Build();
    CharCreateScene3D& s = *m_spScene;
    ASSERT_NE(s.GetCamera(), nullptr);
    EXPECT_FLOAT_EQ(s.GetCardRoot()->GetScale(), 0.18f);
    ASSERT_NE(s.GetAvatarNode(), nullptr);
    ASSERT_NE(s.GetFaceNode(), nullptr);
    EXPECT_EQ(s.GetAvatarNode()->GetParent(), s.GetLightRoot());
    EXPECT_EQ(s.GetFaceNode()->GetParent(), s.GetLightRoot());
    EXPECT_FLOAT_EQ(s.GetAvatarNode()->GetScale(), 1.5f);
    EXPECT_FLOAT_EQ(s.GetFaceNode()->GetScale(), 1.5f);
    // Background, card root, light root in that order; the lights under the light root.
    ASSERT_EQ(s.GetRoot()->GetChildCount(), 3u);
    EXPECT_EQ(s.GetRoot()->GetAt(1), s.GetCardRoot());
    EXPECT_EQ(s.GetRoot()->GetAt(2), s.GetLightRoot());
    auto* pkAmbient = static_cast<NiAmbientLight*>(s.GetLightRoot()->GetAt(0));
    ASSERT_TRUE(IsKindOf(&NiAmbientLight::ms_kTypeRecord, pkAmbient));
    EXPECT_FLOAT_EQ(pkAmbient->GetAmbientColor().r, 0.58f);

    ASSERT_NE(s.GetCardDirector(), nullptr);
    EXPECT_EQ(s.GetCardDirector()->GetSceneRoot()->GetParent(), s.GetCardRoot());
    EXPECT_TRUE(s.GetCardDirector()->GetSceneRoot()->GetAppCulled()) << "hidden until the restart";
    EXPECT_EQ(s.GetLoadedEffectCount(), 8u);

    // The shape record: class 1 male with the base bits, the first hair of that class and gender.
    std::vector<int32_t> kHairs;
    BuildHairList(1, 1, 0, kHairs);
    ASSERT_FALSE(kHairs.empty());
    EXPECT_EQ(m_aucShape[0], 133);
    EXPECT_EQ(m_aucShape[1], kHairs[0]);
    EXPECT_EQ(m_aucShape[2], 0);
    EXPECT_EQ(m_aucShape[3], 0);

    // Both previews are assembled characters known to the manager; the face model hangs under
    // the face node, the main model waits for the customising phase.
    Char* pkMain = s.GetMainPreview();
    Char* pkFace = s.GetFacePreview();
    ASSERT_NE(pkMain, nullptr);
    ASSERT_NE(pkFace, nullptr);
    EXPECT_NE(pkMain->GetBody(), nullptr);
    EXPECT_EQ(pkMain->GetModel().GetClassId(), 1);
    EXPECT_EQ(s.GetMainClassId(), 1);
    EXPECT_EQ(pkFace->GetRoot()->GetParent(), s.GetFaceNode());
    EXPECT_EQ(pkMain->GetRoot()->GetParent(), nullptr);
    EXPECT_NE(CharMgr::Get().Contains(pkMain), nullptr);
    EXPECT_NE(CharMgr::Get().Contains(pkFace), nullptr);
    s.AttachMainModel(true);
    EXPECT_EQ(pkMain->GetRoot()->GetParent(), s.GetAvatarNode());
    s.AttachMainModel(false);
    EXPECT_EQ(pkMain->GetRoot()->GetParent(), nullptr);

    // Before the first class change there is no face camera: the face view renders nothing.
    EXPECT_EQ(s.GetFaceCamera(), nullptr);
    EXPECT_EQ(s.RenderFaceView(), nullptr);

    // The scene takes its previews out of the manager when it goes.
    m_spScene.reset();
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 0u);
}

TEST_F(CharCreateSceneGLTest, ThePreviewsOutlinesAreSizedByTheSceneCameraWhileTheSceneLives)
{
    ASSERT_TRUE(CreateToonShading(true));
    NsPgToonExtraData* pkToon = GetToonParameters();
    ASSERT_NE(pkToon, nullptr);
    NiRefPtr<NiCamera> spEarlier(new NiCamera());
    pkToon->m_pCamera = spEarlier.get();
    pkToon->m_fLineSize = 0.5f;
    Build();
    ASSERT_NE(m_spScene->GetCamera(), nullptr);
    EXPECT_EQ(pkToon->m_pCamera, m_spScene->GetCamera());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.0008f);

    m_spScene.reset();
    EXPECT_EQ(pkToon->m_pCamera, spEarlier.get());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.00175f);

    // A scene whose previews were never made leaves the parameters alone.
    pkToon->m_fLineSize = 0.5f;
    m_spScene = std::make_unique<CharCreateScene3D>();
    ASSERT_TRUE(m_spScene->BuildScene());
    m_spScene.reset();
    EXPECT_EQ(pkToon->m_pCamera, spEarlier.get());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.5f);

    GetSharedClientResources().spToonShading = nullptr;
    GetSharedClientResources().spOutlineSettings = nullptr;
}

TEST_F(CharCreateSceneGLTest, PreviewsTheManagerReleasedFirstAreNotTouchedAgain)
{
    // At shut-down the character manager is released before the states leave.
    Build();
    CharMgr::Get().Reset();
    m_spScene.reset();
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 0u);
}

TEST_F(CharCreateSceneGLTest, TheRestartSequenceEndsSoThatTheCardsTakeClicks)
{
    // The program's clock is far from zero when the state is entered.
    Build();
    float fTime = 1000.0f;
    m_spScene->RestartCards();
    m_spScene->UpdateCards(fTime);
    m_spScene->ShowCards(true);
    // The cards come up from below: while they do, nothing stands at a card's place; once the
    // restart has ended (and clicks are taken) the card is there.
    int32_t iX = 0, iY = 0;
    ASSERT_TRUE(PixelOfWorld(CardCentre(0), iX, iY));
    std::string kName;
    m_spScene->UpdateCards(fTime += 0.05f);
    EXPECT_FALSE(m_spScene->IsCardSequenceDone(0));
    EXPECT_FALSE(m_spScene->PickCard(iX, iY, kName)) << "the card is still below its place";
    for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(0); ++i)
        m_spScene->UpdateCards(fTime += 0.1f);
    EXPECT_TRUE(m_spScene->IsCardSequenceDone(0));
    ASSERT_TRUE(m_spScene->PickCard(iX, iY, kName));
    EXPECT_EQ(kName, "Dummy_Fighter_F_Move");
    m_spScene->SetCardTarget(200);
    for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(200); ++i)
        m_spScene->UpdateCards(fTime += 0.1f);
    EXPECT_TRUE(m_spScene->IsCardSequenceDone(200));
}

// Standing at their places, the four class cards are drawn whole inside the view with the
// backdrop on either side: no card runs off the screen's left or right edge (the camera's view is
// as wide on every screen size, so this holds at every size).
TEST_F(CharCreateSceneGLTest, TheFourCardsStandWholeInsideTheView)
{
    Build();
    ShowCards();
    DrawFrame();
    for (int32_t i = 0; i < 4; ++i)
    {
        const uint32_t uiCard = Rgb(SampleCharCreate::kCardColours[i]);
        uint32_t uiLeftEdge = 0, uiRightEdge = 0, uiAnywhere = 0;
        for (uint32_t y = 0; y < kH; ++y)
        {
            uiLeftEdge += Near(m_kPixels[size_t(y) * kW + 1], uiCard) ? 1 : 0;
            uiRightEdge += Near(m_kPixels[size_t(y) * kW + kW - 2], uiCard) ? 1 : 0;
            for (uint32_t x = 0; x < kW; x += 4)
                uiAnywhere += Near(m_kPixels[size_t(y) * kW + x], uiCard) ? 1 : 0;
        }
        EXPECT_GT(uiAnywhere, 500u) << "card " << i << " drawn";
        EXPECT_EQ(uiLeftEdge, 0u) << "card " << i << " at the left edge";
        EXPECT_EQ(uiRightEdge, 0u) << "card " << i << " at the right edge";
        // Its own width of the view, its edges a margin in from the screen's.
        int32_t iLeftX = 0, iRightX = 0, iY = 0;
        const NiPoint3 kCentre = CardCentre(i);
        const float fHalf = SampleCharCreate::kCardHalfWidth;
        ASSERT_TRUE(PixelOfWorld(NiPoint3(kCentre.x, kCentre.y, kCentre.z - fHalf), iLeftX, iY));
        ASSERT_TRUE(PixelOfWorld(NiPoint3(kCentre.x, kCentre.y, kCentre.z + fHalf), iRightX, iY));
        EXPECT_GE(std::min(iLeftX, iRightX), static_cast<int32_t>(kW / 32)) << "card " << i;
        EXPECT_LE(std::max(iLeftX, iRightX), static_cast<int32_t>(kW - kW / 32)) << "card " << i;
    }
}

TEST_F(CharCreateSceneGLTest, ACardIsPickedByItsNameAndItsSequencesRunToTheirEnd)
{
    Build();
    ShowCards();
    for (int32_t i = 0; i < 4; ++i)
    {
        int32_t iX = 0, iY = 0;
        ASSERT_TRUE(PixelOfWorld(CardCentre(i), iX, iY));
        std::string kName;
        ASSERT_TRUE(m_spScene->PickCard(iX, iY, kName)) << "card " << i << " at " << iX << "," << iY;
        EXPECT_EQ(CharCreateFrameWork::ClassIndexOfName(kName.c_str()), i) << kName;
    }
    std::string kName = "unchanged";
    EXPECT_FALSE(m_spScene->PickCard(5, 5, kName)) << "the backdrop holds no card";
    EXPECT_EQ(kName, "unchanged");

    // The choice of the Cleric card (200) runs to its end; an id the director lacks never ends.
    m_spScene->SetCardTarget(200);
    float fTime = m_fCardTime + 0.1f;
    m_spScene->UpdateCards(fTime);
    EXPECT_FALSE(m_spScene->IsCardSequenceDone(200));
    for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(200); ++i)
        m_spScene->UpdateCards(fTime += 0.1f);
    EXPECT_TRUE(m_spScene->IsCardSequenceDone(200));
    EXPECT_FALSE(m_spScene->IsCardSequenceDone(999));

    // The confirm sequence takes the cards out of view: nothing left to pick at the card's place.
    // (the Cleric confirmed as male: 221; a flip, 210, leaves the cards in view).
    m_spScene->SetCardTarget(210);
    for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(210); ++i)
        m_spScene->UpdateCards(fTime += 0.1f);
    ASSERT_TRUE(m_spScene->IsCardSequenceDone(210));
    int32_t iFlipX = 0, iFlipY = 0;
    ASSERT_TRUE(PixelOfWorld(CardCentre(1), iFlipX, iFlipY));
    EXPECT_TRUE(m_spScene->PickCard(iFlipX, iFlipY, kName));
    m_spScene->SetCardTarget(221);
    for (int i = 0; i < 20 && !m_spScene->IsCardSequenceDone(221); ++i)
        m_spScene->UpdateCards(fTime += 0.1f);
    ASSERT_TRUE(m_spScene->IsCardSequenceDone(221));
    int32_t iX = 0, iY = 0;
    ASSERT_TRUE(PixelOfWorld(CardCentre(1), iX, iY));
    EXPECT_FALSE(m_spScene->PickCard(iX, iY, kName));

    // A reset reloads the director hidden; the restart brings the cards back.
    m_spScene->ReloadCards();
    ASSERT_NE(m_spScene->GetCardDirector(), nullptr);
    EXPECT_TRUE(m_spScene->GetCardDirector()->GetSceneRoot()->GetAppCulled());
    EXPECT_EQ(m_spScene->GetCardRoot()->GetChildCount(), 1u) << "the old card scene is gone";
    ShowCards();
    ASSERT_TRUE(m_spScene->PickCard(iX, iY, kName));
    EXPECT_EQ(kName, "Dummy_Cleric_F_Move");
}

TEST_F(CharCreateSceneGLTest, TheClassEffectPlaysUnderTheSceneRootForItsGender)
{
    Build();
    m_spScene->UpdateCards(3.0f);
    m_spScene->PlayClassEffect(2, true);  // Archer, male
    const OneShotNifAnim* pkEffect = m_spScene->GetEffect(1);
    ASSERT_NE(pkEffect, nullptr);
    EXPECT_TRUE(pkEffect->IsPlaying());
    EXPECT_EQ(pkEffect->GetScene()->GetParent(), m_spScene->GetRoot());
    EXPECT_FALSE(m_spScene->GetEffect(0)->IsPlaying()) << "the female one stays";
    m_spScene->PlayClassEffect(7, true);  // no such class: nothing
    for (int32_t i = 2; i < CharCreateScene3D::kEffectCount; ++i)
        EXPECT_FALSE(m_spScene->GetEffect(i)->IsPlaying()) << i;
}

TEST_F(CharCreateSceneGLTest, TheFaceCameraComesFromTheFacePreviewWithThePicturesProportions)
{
    Build();
    m_spScene->SetFacePictureSize(200, 100);
    m_aucShape[0] = static_cast<uint8_t>((m_aucShape[0] & 0x83) | (8 << 2));  // Cleric, male
    m_spScene->ApplyShape(m_aucShape);
    EXPECT_EQ(m_spScene->GetMainClassId(), 8);
    EXPECT_EQ(m_spScene->GetFacePreview()->GetModel().GetClassId(), 8);
    NiCamera* pkFirst = m_spScene->GetFaceCamera();
    ASSERT_NE(pkFirst, nullptr);
    NiAVObject* pkFirstObject = m_spScene->GetFaceCameraObject();
    EXPECT_EQ(pkFirstObject->GetParent(), m_spScene->GetRoot());
    const NiViewFrustum& kFrustum = pkFirst->GetViewFrustum();
    const float fWidth = kFrustum.m_fRight - kFrustum.m_fLeft;
    const float fHeight = kFrustum.m_fTop - kFrustum.m_fBottom;
    EXPECT_NEAR(fWidth, 2.0f * fHeight, 1e-5f) << "twice as wide as high";
    EXPECT_NEAR(kFrustum.m_fTop, -kFrustum.m_fBottom, 1e-6f);
    EXPECT_NEAR(fHeight, 0.4f, 1e-5f) << "the camera's own height is kept";
    // The copy stands where the face preview's camera object stands in the world.
    NiAVObject* pkSource = m_spScene->GetFacePreview()->GetRoot()->FindObjectByName("Haduri01");
    ASSERT_NE(pkSource, nullptr);
    const NiPoint3 kSource = pkSource->GetWorldTranslate();
    const NiPoint3 kCopy = pkFirst->GetWorldTranslate();
    EXPECT_NEAR(kCopy.x, kSource.x, 1e-3f);
    EXPECT_NEAR(kCopy.y, kSource.y, 1e-3f);
    EXPECT_NEAR(kCopy.z, kSource.z, 1e-3f);

    // A second change makes a second copy; only the last drives the face view.
    m_aucShape[0] = static_cast<uint8_t>(m_aucShape[0] & 0x7F);  // female
    m_spScene->ApplyShape(m_aucShape);
    ASSERT_NE(m_spScene->GetFaceCamera(), nullptr);
    EXPECT_NE(m_spScene->GetFaceCamera(), pkFirst);
    uint32_t uiCopies = 0;
    for (uint32_t i = 0; i < m_spScene->GetRoot()->GetChildCount(); ++i)
    {
        NiAVObject* pkChild = m_spScene->GetRoot()->GetAt(i);
        uiCopies += pkChild != nullptr && pkChild->GetName() != nullptr &&
                            std::string(pkChild->GetName()) == "Haduri01" ? 1 : 0;
    }
    EXPECT_EQ(uiCopies, 1u);
}

TEST_F(CharCreateSceneGLTest, TurningLeftThenRightForTheSameTimeGivesTheFirstOrientation)
{
    Build();
    const NiMatrix3x3 kStart = m_spScene->GetAvatarNode()->GetRotate();
    for (int i = 0; i < 60; ++i)
        m_spScene->Turn(2.0f * (1.0f / 60.0f));
    const NiMatrix3x3 kTurned = m_spScene->GetAvatarNode()->GetRotate();
    EXPECT_TRUE(kTurned.Equals(m_spScene->GetFaceNode()->GetRotate()));
    // The node's rotation times R, R with rows (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1).
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_NEAR(kTurned.m_afEntry[r][0],
                    kStart.m_afEntry[r][0] * std::cos(2.0f) - kStart.m_afEntry[r][1] * std::sin(2.0f), 1e-4f);
        EXPECT_NEAR(kTurned.m_afEntry[r][1],
                    kStart.m_afEntry[r][0] * std::sin(2.0f) + kStart.m_afEntry[r][1] * std::cos(2.0f), 1e-4f);
        EXPECT_NEAR(kTurned.m_afEntry[r][2], kStart.m_afEntry[r][2], 1e-4f);
    }
    for (int i = 0; i < 60; ++i)
        m_spScene->Turn(-2.0f * (1.0f / 60.0f));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m_spScene->GetAvatarNode()->GetRotate().m_afEntry[r][c], kStart.m_afEntry[r][c], 1e-4f);
    m_spScene->ResetRotation();
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_TRUE(m_spScene->GetAvatarNode()->GetRotate().Equals(kIdentity));
    EXPECT_TRUE(m_spScene->GetFaceNode()->GetRotate().Equals(kIdentity));
}

TEST_F(CharCreateSceneGLTest, MissingBackgroundCardsOrEffectFailTheirStep)
{
    const std::string kMenu = GetResMenuPath();
    auto Fresh = [] { return std::make_unique<CharCreateScene3D>(); };
    {
        ASSERT_TRUE(os::DeleteFileA((kMenu + "/CharCreate/Effects/Effect_Mage_M.nif").c_str()));
        auto spScene = Fresh();
        ASSERT_TRUE(spScene->BuildScene());
        EXPECT_FALSE(spScene->LoadCards());
        EXPECT_EQ(spScene->GetLoadedEffectCount(), 7u) << "those before the missing one stay";
    }
    {
        ASSERT_TRUE(os::DeleteFileA((kMenu + "/CharCreate/Effects/card.kfm").c_str()));
        auto spScene = Fresh();
        ASSERT_TRUE(spScene->BuildScene());
        EXPECT_FALSE(spScene->LoadCards());
    }
    {
        ASSERT_TRUE(os::DeleteFileA((kMenu + "/CharCreate/CreatBack.nif").c_str()));
        auto spScene = Fresh();
        EXPECT_FALSE(spScene->BuildScene());
    }
}

TEST_F(CharCreateSceneGLTest, TheFrameShowsBackdropAndPreviewAndTheFaceViewShowsTheHeadCloser)
{
    Build();
    m_spScene->SetFacePictureSize(128, 128);
    m_spScene->ApplyShape(m_aucShape);
    m_spScene->AttachMainModel(true);
    m_spScene->UpdateCards(0.0f);
    CharMgr::Get().UpdateAll(0.0f);
    m_spScene->UpdateCards(0.0f);

    NiTexture* pkFace = m_spScene->RenderFaceView();
    ASSERT_NE(pkFace, nullptr);
    // The scene without the figure (its node hidden for one frame): what the figure's pixels are
    // told from.
    m_spScene->GetAvatarNode()->SetAppCulled(true);
    DrawFrame();
    const std::vector<uint32_t> kEmpty = m_kPixels;
    m_spScene->GetAvatarNode()->SetAppCulled(false);
    DrawFrame();

    // The main frame: the backdrop at a corner, the lit figure at the avatar node (its pixels
    // differ from the frame without it).
    const uint32_t uiBackdrop = Rgb(SampleCharCreate::kBackdropColour);
    EXPECT_TRUE(Near(m_kPixels[size_t(5) * kW + 5], uiBackdrop)) << std::hex << m_kPixels[size_t(5) * kW + 5];
    // The standing figure's middle (its node's z is up, its feet at the node).
    const NiPoint3 kBody =
        m_spScene->GetAvatarNode()->GetWorldTransform().TransformPoint(NiPoint3(0.0f, 0.0f, 20.0f));
    int32_t iX = 0, iY = 0;
    ASSERT_TRUE(PixelOfWorld(kBody, iX, iY));
    uint32_t uiFigure = 0;
    for (int32_t y = iY - 2; y <= iY + 2; ++y)
        for (int32_t x = iX - 2; x <= iX + 2; ++x)
        {
            const size_t uiAt = size_t(y) * kW + size_t(x);
            uiFigure += !Near(m_kPixels[uiAt], kEmpty[uiAt]) && !Near(m_kPixels[uiAt], 0) ? 1 : 0;
        }
    EXPECT_EQ(uiFigure, 25u) << "body at " << iX << "," << iY;
    // The figure covers a small part of the frame.
    uint32_t uiFrameFigure = 0;
    for (size_t i = 0; i < m_kPixels.size(); ++i)
        uiFrameFigure += !Near(m_kPixels[i], kEmpty[i]) && !Near(m_kPixels[i], 0) ? 1 : 0;
    const double dFrameShare = double(uiFrameFigure) / double(m_kPixels.size());
    EXPECT_GT(dFrameShare, 0.002);
    EXPECT_LT(dFrameShare, 0.10);

    // The face view: the head fills a large part of the picture.
    const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spGL, pkFace);
    ASSERT_EQ(kTexels.size(), 256u * 256u);
    uint32_t uiFaceFigure = 0;
    for (uint32_t uiTexel : kTexels)
        uiFaceFigure += !Near(uiTexel, 0) ? 1 : 0;
    const double dFaceShare = double(uiFaceFigure) / double(kTexels.size());
    EXPECT_GT(dFaceShare, 5.0 * dFrameShare) << "face share " << dFaceShare << " frame share " << dFrameShare;
}

// Both previews wear the creation screen's body, also after a class change: the main one plays
// the entry pose once to its end and then its idle, which the frame shows; the face view's head
// takes the turning pose.
TEST_F(CharCreateSceneGLTest, ThePreviewsWearTheCreationBodyAndPlayItsPoses)
{
    Build();
    const auto CreationBody = [](Char* pkChar) {
        NiSequenceDirector* pkBody = pkChar != nullptr ? pkChar->GetBody() : nullptr;
        if (pkBody == nullptr)
            return false;
        for (int32_t iId : {CharCreateFrameWork::kPreviewIdle, CharCreateFrameWork::kPreviewEnter, CharCreateFrameWork::kPreviewTurn})
            if (pkBody->FindSequence(iId) == nullptr)
                return false;
        return pkBody->FindSequence(sample_char::kStandSequence) == nullptr;
    };
    EXPECT_TRUE(CreationBody(m_spScene->GetMainPreview()));
    EXPECT_TRUE(CreationBody(m_spScene->GetFacePreview()));
    // The Archer woman.
    m_aucShape[0] = static_cast<uint8_t>((15 << 2) | 1);
    m_spScene->ApplyShape(m_aucShape);
    Char* pkMain = m_spScene->GetMainPreview();
    Char* pkFace = m_spScene->GetFacePreview();
    EXPECT_EQ(pkMain->GetModel().GetClassId(), 15);
    EXPECT_TRUE(CreationBody(pkMain));
    EXPECT_TRUE(CreationBody(pkFace));

    m_spScene->AttachMainModel(true);
    float fTime = 0.0f;
    const auto RunFor = [&](float fSeconds) {
        for (const float fEnd = fTime + fSeconds; fTime < fEnd;)
        {
            fTime += 0.05f;
            CharMgr::Get().UpdateAll(fTime);
            m_spScene->UpdateCards(fTime);
        }
    };
    m_spScene->PlayMainSequence(CharCreateFrameWork::kPreviewEnter);
    RunFor(0.5f);
    EXPECT_EQ(pkMain->GetBody()->GetCurrentId(), CharCreateFrameWork::kPreviewEnter);
    EXPECT_FALSE(m_spScene->IsMainSequenceDone(CharCreateFrameWork::kPreviewEnter));
    DrawFrame();
    const std::vector<uint32_t> kEntering = m_kPixels;
    RunFor(1.5f);
    EXPECT_TRUE(m_spScene->IsMainSequenceDone(CharCreateFrameWork::kPreviewEnter));
    m_spScene->PlayMainSequence(CharCreateFrameWork::kPreviewIdle);
    RunFor(0.5f);
    EXPECT_EQ(pkMain->GetBody()->GetCurrentId(), CharCreateFrameWork::kPreviewIdle);
    DrawFrame();
    size_t uiChanged = 0;
    for (size_t i = 0; i < m_kPixels.size(); ++i)
        uiChanged += m_kPixels[i] != kEntering[i] ? 1 : 0;
    EXPECT_GT(uiChanged, 10u) << "the arms came down";

    m_spScene->PlayFaceSequence(CharCreateFrameWork::kPreviewTurn);
    RunFor(0.5f);
    EXPECT_EQ(pkFace->GetBody()->GetCurrentId(), CharCreateFrameWork::kPreviewTurn);
}

TEST_F(CharCreateSceneGLTest, EachCardsClassIsNamedAndFoldedAsItsCardInTheSampleData)
{
    // The info window names the class of shape byte 0 from the class table, and the line's name
    // is the models' folder: the card a player chose is the class the next page names.
    const char* const apcCards[4] = {"Fighter", "Cleric", "Archer", "Mage"};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(apcCards[i]);
        const uint8_t ucClass = CharCreateFrameWork::ClassIdOf(i);
        EXPECT_EQ(ClassDisplayName(ucClass), apcCards[i]);
        EXPECT_STREQ(GetClassLineName(ucClass), apcCards[i]);
    }
}

TEST(CharCreateSceneInstallTest, TheStateMakesTheSceneUnlessATestSetsItsOwn)
{
    SetCharCreateSceneFactory({});
    std::unique_ptr<CharCreateScene> spScene = MakeCharCreateScene();
    ASSERT_NE(spScene, nullptr);
    EXPECT_NE(dynamic_cast<CharCreateScene3D*>(spScene.get()), nullptr);
    // A factory that makes nothing: the state's entry fails (no state without its scene).
    SetCharCreateSceneFactory([] { return std::unique_ptr<CharCreateScene>(); });
    CharCreateFrameWork kState;
    EXPECT_FALSE(kState.OnEnter(nullptr));
    SetCharCreateSceneFactory({});
}
} // namespace char_create_scene_test
