// The overhead texts drawn by the renderer over the OpenGL device, headless: a name plate above a
// sample character spawned from its zone record, and a speech balloon that fades with distance
// and is gone after its time-out, each frame read back and checked pixel by pixel.
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace overheadtextgl
{
using namespace sample_char;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kBackground = 0x404040;
// The camera looks at height 60: a point (x, y, z) lands on pixel (160 + x, 120 - (z - 60)).
constexpr float kLookHeight = 60.0f;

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

void PutU16(std::vector<uint8_t>& rkOut, size_t uiAt, uint16_t us)
{
    rkOut[uiAt] = uint8_t(us);
    rkOut[uiAt + 1] = uint8_t(us >> 8);
}

// Whether every channel of the pixel is within the tolerance of the grey level.
bool IsGrey(uint32_t uiPixel, int iLevel, int iTolerance)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((uiPixel >> s) & 0xFF) - iLevel) > iTolerance)
            return false;
    return true;
}

class OverheadTextGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        ResetSystemOptions(&GetSystemOptions());
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f));
        ASSERT_TRUE(OverheadText::Get().Init());
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
        PlaceCamera(-500.0f);
    }
    void TearDown() override
    {
        OverheadText::Get().Shutdown();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetSystemOptions(&GetSystemOptions());
        m_spCamera = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    // An orthographic camera at (0, y, 60) looking along +y, one unit a pixel.
    void PlaceCamera(float fY)
    {
        m_spCamera = new NiCamera();
        m_spCamera->SetTranslate(0.0f, fY, kLookHeight);
        m_spCamera->Update(0.0f, true);
        m_spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, kLookHeight), NiPoint3(0.0f, 0.0f, 1.0f));
        m_spCamera->SetFrustum(NiViewFrustum(-160.0f, 160.0f, 120.0f, -120.0f, 1.0f, 5000.0f, true));
        m_spCamera->Update(0.0f, true);
    }

    Char* SpawnPlayer(uint16_t usHandle, const char* pcName, uint32_t uiX)
    {
        std::vector<uint8_t> kPlayer(144, 0);
        PutU16(kPlayer, 0, usHandle);
        std::memcpy(kPlayer.data() + 2, pcName, std::strlen(pcName));
        kPlayer[18] = uint8_t(uiX);
        kPlayer[27] = 1;
        kPlayer[28] = 1;
        kPlayer[29] = uint8_t(1 << 2 | 1 << 7);
        std::memset(kPlayer.data() + 33, 0xFF, 40);
        PutU16(kPlayer, 78, 0xFFFF);
        kPlayer[80] = 0xFF;
        if (!CharMgr::Get().OnSpawnPlayer(kPlayer))
            return nullptr;
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        if (pkChar != nullptr)
        {
            CharMgr::Get().BuildPendingNow(pkChar);
            pkChar->Update(0.05f);
            pkChar->SetCulled(false);  // the world's culling finds it on screen
            pkChar->AdvanceBody(0.05f);
        }
        return pkChar;
    }

    // The characters through the camera, then the overhead scene through its own.
    std::vector<uint32_t> DrawFrame()
    {
        if (!m_spRenderer->BeginFrame() || !m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
            return {};
        static_cast<NiRenderer*>(m_spRenderer.get())->SetCameraData(static_cast<const NiCamera*>(m_spCamera.get()));
        for (Char* pkChar : CharMgr::Get().GetChars())
            DrawSubtree(*m_spRenderer, pkChar->GetRoot());
        DrawSubtree(*m_spRenderer, m_spBeforePlates.get());
        OverheadText::Get().Draw();
        if (!m_spRenderer->EndUsingRenderTargetGroup() || !m_spRenderer->EndFrame() || !m_spRenderer->DisplayFrame())
            return {};
        return ReadFrontBufferPixels(m_spRenderer.get(), kWidth, kHeight);
    }

    // The sample player "Alder" (handle 100, 40 right of the centre) stood upright facing the
    // side camera, its height measured again standing, and its name plate laid out and shown.
    // The sample figure is flat in its model's x-y plane, head towards -y: model -y goes along
    // world z. Null (after a failure) when a step fails.
    const NamePlate* StandAlderWithPlate(Char*& rpkChar)
    {
        rpkChar = SpawnPlayer(100, "Alder", 40);
        EXPECT_NE(rpkChar, nullptr);
        if (rpkChar == nullptr)
            return nullptr;
        NiMatrix3x3 kUpright;
        kUpright.FromColumns(NiPoint3(-1, 0, 0), NiPoint3(0, 0, -1), NiPoint3(0, -1, 0));
        rpkChar->GetBodyNode()->SetRotate(kUpright);
        rpkChar->GetRoot()->Update(0.1f, true);
        // Its height: the hair's attach point.
        rpkChar->GetModel().BuildFromSkeleton(static_cast<NiNode*>(rpkChar->GetBody()->GetSceneRoot()));
        OverheadText::Get().Update(0.1f, m_spCamera.get());
        const NamePlate* pkPlate = OverheadText::Get().FindNamePlate(100);
        EXPECT_NE(pkPlate, nullptr);
        if (pkPlate == nullptr)
            return nullptr;
        EXPECT_TRUE(pkPlate->IsShown());
        return pkPlate->IsShown() ? pkPlate : nullptr;
    }

    // The shaded box of a plate placed at the corner: block + 4 rows from the text row - 2,
    // w + 8 columns from the text column - 4; ends exclusive.
    struct Box
    {
        int32_t iX0, iX1, iY0, iY1;
        bool Holds(int32_t x, int32_t y) const { return x >= iX0 && x < iX1 && y >= iY0 && y < iY1; }
    };
    static Box ShadedBox(const NamePlate& kPlate, int32_t iCornerX, int32_t iCornerY)
    {
        const OverheadLayout& k = kPlate.m_kLayout;
        const int32_t iX0 = iCornerX + k.iTextX - 4;
        const int32_t iY0 = iCornerY + k.iTextY - 2;
        return {iX0, iX0 + k.iTextWidth + 8, iY0, iY0 + k.iBlock + 4};
    }

    SampleCharacterScope m_kScope;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiCamera> m_spCamera;
    // World geometry drawn after the characters and before the overhead scene (none: nothing).
    NiRefPtr<NiNode> m_spBeforePlates;
};

TEST_F(OverheadTextGLTest, ANamePlateIsDrawnAboveASampleCharacter)
{
    Char* pkChar = nullptr;
    const NamePlate* pkPlate = StandAlderWithPlate(pkChar);
    ASSERT_NE(pkPlate, nullptr);
    ASSERT_GT(pkChar->GetModel().GetHeadHeight(), 10.0f);
    const std::vector<uint32_t> kPixels = DrawFrame();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);

    // The shaded box of the plate, offset by the placed corner (200 - 139 across, the projection
    // - 22 down).
    ASSERT_EQ(pkPlate->m_kLayout.iLineCount, 1);
    const int32_t iCornerX = 200 - 139;
    const int32_t iProjectedY = int32_t(120.0f - (pkChar->GetModel().GetHeadHeight() + 3.0f - kLookHeight));
    const int32_t iCornerY = iProjectedY - 22;
    ASSERT_EQ(int32_t(pkPlate->m_afScreenPos[0]), iCornerX);
    ASSERT_EQ(int32_t(pkPlate->m_afScreenPos[1]), iCornerY);
    const Box kBox = ShadedBox(*pkPlate, iCornerX, iCornerY);
    ASSERT_GT(kBox.iY0, 0);
    uint32_t uiWrong = 0, uiText = 0;
    int32_t iCharacterTop = kHeight;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t uiPixel = kPixels[size_t(y) * kWidth + x];
            const bool bBox = kBox.Holds(x, y);
            bool bOk = false;
            if (bBox)
            {
                // Half-black over the grey, or the white text.
                uiText += uiPixel == 0xFFFFFF;
                bOk = uiPixel == 0xFFFFFF || IsGrey(uiPixel, 0x20, 1);
            }
            else if (uiPixel == kBackground)
                bOk = true;
            else if (y > kBox.iY1)
            {
                // The character's own pixels, below the plate.
                bOk = true;
                iCharacterTop = std::min(iCharacterTop, y);
            }
            if (!bOk && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex << uiPixel;
        }
    EXPECT_EQ(uiWrong, 0u);
    EXPECT_GT(uiText, 20u) << "the name's letters";
    EXPECT_LT(iCharacterTop, kHeight) << "the character is drawn";
    EXPECT_GT(iCharacterTop, kBox.iY1) << "the plate is above the character";
}

// The four atlases keep no processor copy once the renderer holds them (a plate's cell goes
// straight into the device texture), and the cells outlive a reset of the device.
TEST_F(OverheadTextGLTest, TheAtlasesKeepNoCopyOfTheirPixelsAndTheirCellsOutliveADeviceReset)
{
    for (OverheadFamily eFamily : {OverheadFamily::kSpeechBalloon, OverheadFamily::kNamePlate,
                                   OverheadFamily::kStoreSign, OverheadFamily::kGuildLine})
    {
        const NiSourceTexture* pkAtlas = OverheadText::Get().GetAtlas(eFamily);
        ASSERT_NE(pkAtlas, nullptr);
        EXPECT_EQ(pkAtlas->GetSourcePixelData(), nullptr) << "family " << int(eFamily);
    }
    Char* pkChar = nullptr;
    const NamePlate* pkPlate = StandAlderWithPlate(pkChar);
    ASSERT_NE(pkPlate, nullptr);
    const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(OverheadFamily::kNamePlate);
    const auto CountTextInCell = [&] {
        const std::vector<uint32_t> kAtlas = OverheadText::Get().GetAtlasPixels(OverheadFamily::kNamePlate);
        uint32_t uiText = 0;
        if (kAtlas.size() != size_t(kSpec.iAtlasWidth) * kSpec.iAtlasHeight)
            return uiText;
        for (int32_t y = 0; y < kSpec.iCellHeight; ++y)
            for (int32_t x = 0; x < kSpec.iCellWidth; ++x)
                uiText += (kAtlas[size_t(pkPlate->m_iCellY + y) * kSpec.iAtlasWidth + pkPlate->m_iCellX + x] &
                           0xFFFFFF) == 0xFFFFFF;
        return uiText;
    };
    const uint32_t uiWritten = CountTextInCell();
    EXPECT_GT(uiWritten, 20u) << "the name's letters in the device texture";

    ASSERT_EQ(m_spRenderer->Recreate(kWidth, kHeight, 0, nullptr, 0, 0, NiDX9Renderer::PRESENT_INTERVAL_ONE,
                                     NiDX9Renderer::SWAPEFFECT_DEFAULT, 0),
              uint32_t(NiDX9Renderer::RECREATESTATUS_OK));
    EXPECT_EQ(CountTextInCell(), uiWritten);
    const std::vector<uint32_t> kPixels = DrawFrame();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    uint32_t uiOnScreen = 0;
    for (uint32_t uiPixel : kPixels)
        uiOnScreen += uiPixel == 0xFFFFFF;
    EXPECT_GT(uiOnScreen, 20u) << "the plate drawn after the reset";
}

// A character's shadow drawn as the world's shadow layer draws it (a dark disc multiplied onto
// what lies under it: source factor zero, destination the source colour, alpha test, emissive
// vertex colours, no fog) before the overhead scene leaves the name plate's pixels as they are.
TEST_F(OverheadTextGLTest, AShadowDrawnBeforeThePlatesLeavesThePlateAsItIs)
{
    Char* pkChar = nullptr;
    const NamePlate* pkPlate = StandAlderWithPlate(pkChar);
    ASSERT_NE(pkPlate, nullptr);
    const std::vector<uint32_t> kWithout = DrawFrame();
    ASSERT_EQ(kWithout.size(), size_t(kWidth) * kHeight);

    // The shadow: a quad across the character's feet (facing the camera, 80 units wide, up to
    // height 10: under the figure, far below its plate), as the shadow layer's properties draw it.
    m_spBeforePlates = new NiNode();
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::AlphaFunction(1));
    spAlpha->SetDestBlendMode(NiAlphaProperty::AlphaFunction(2));
    spAlpha->SetAlphaTesting(true);
    spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
    spAlpha->SetTestRef(8);
    m_spBeforePlates->AttachProperty(spAlpha.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    m_spBeforePlates->AttachProperty(spColours.get());
    NiRefPtr<NiFogProperty> spFog(new NiFogProperty());
    spFog->SetFog(false);
    m_spBeforePlates->AttachProperty(spFog.get());
    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    auto* pkV = new NiPoint3[4]{NiPoint3(0, -20, 0), NiPoint3(80, -20, 0), NiPoint3(80, -20, 10), NiPoint3(0, -20, 10)};
    auto* pkColours = new NiColorRGBA[4]{kWhite, kWhite, kWhite, kWhite};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, new uint16_t[6]{0, 1, 2, 0, 2, 3}));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(CreateColorTexture(80, 80, 80, 255).get());
    spQuad->AttachProperty(spTexturing.get());
    m_spBeforePlates->AttachChild(spQuad.get());
    m_spBeforePlates->UpdateProperties();
    m_spBeforePlates->Update(0.0f, true);
    const std::vector<uint32_t> kWith = DrawFrame();
    ASSERT_EQ(kWith.size(), kWithout.size());
    m_spBeforePlates = nullptr;

    const Box kBox = ShadedBox(*pkPlate, int32_t(pkPlate->m_afScreenPos[0]), int32_t(pkPlate->m_afScreenPos[1]));
    uint32_t uiShaded = 0, uiChanged = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const size_t uiAt = size_t(y) * kWidth + x;
            if (kBox.Holds(x, y))
                uiChanged += kWith[uiAt] != kWithout[uiAt];
            else
                uiShaded += kWith[uiAt] != kWithout[uiAt];
        }
    EXPECT_GT(uiShaded, 100u) << "the shadow darkens what lies under it";
    ASSERT_LT(kBox.iY1, 120 - (10 - int32_t(kLookHeight))) << "the plate stands above the shadow";
    EXPECT_EQ(uiChanged, 0u) << "the plate keeps its colours";
}

TEST_F(OverheadTextGLTest, AnItemsPlateIsDrawnAboveADroppedSampleItem)
{
    // A sample item dropped 40 units right of the centre, the item-name option on.
    ASSERT_TRUE(WriteSampleGroundItems(m_kScope.Root().c_str()));
    GroundItemMgr& rkItems = GroundItemMgr::Get();
    rkItems.Clear();
    rkItems.SetFolders((m_kScope.Root() + "ResItem\\").c_str(), (m_kScope.Root() + "ResMenu\\").c_str());
    ASSERT_TRUE(rkItems.Init());
    ASSERT_TRUE(rkItems.AddItem(0x0031, kSwordItem, false, NiPoint3(40.0f, 0.0f, 0.0f), false));
    GetSystemOptions().ucItName = 1;
    GetSystemOptions().ucMyChrName = 0;
    OverheadText::Get().Update(0.1f, m_spCamera.get());
    const NamePlate* pkPlate = OverheadText::Get().FindNamePlateOfKind(0x0031, 1);
    ASSERT_NE(pkPlate, nullptr);
    ASSERT_TRUE(pkPlate->IsShown());
    const std::vector<uint32_t> kPixels = DrawFrame();
    rkItems.Clear();
    rkItems.SetFolders(nullptr, nullptr);
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);

    // The item raised by 12 projects to (200, 120 - (12 - 60)); the corner is 139 left and 22 up.
    const int32_t iCornerX = 200 - 139;
    const int32_t iCornerY = 120 - (12 - 60) - 22;
    ASSERT_EQ(int32_t(pkPlate->m_afScreenPos[0]), iCornerX);
    ASSERT_EQ(int32_t(pkPlate->m_afScreenPos[1]), iCornerY);
    ASSERT_EQ(pkPlate->m_kLayout.iLineCount, 1);
    const Box kBox = ShadedBox(*pkPlate, iCornerX, iCornerY);
    ASSERT_LT(kBox.iY1, 120 - (0 - 60)) << "the plate ends above the item";
    // Inside the shaded box: half-black over the grey or the name in the blue of an equipment
    // item; everywhere else the background.
    uint32_t uiWrong = 0, uiText = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t uiPixel = kPixels[size_t(y) * kWidth + x];
            const bool bBox = kBox.Holds(x, y);
            bool bOk = uiPixel == kBackground;
            if (bBox)
            {
                uiText += uiPixel == OverheadText::kEquipmentItemColour;
                bOk = uiPixel == OverheadText::kEquipmentItemColour || IsGrey(uiPixel, 0x20, 1);
            }
            if (!bOk && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex << uiPixel;
        }
    EXPECT_EQ(uiWrong, 0u);
    EXPECT_GT(uiText, 20u) << "the item name's letters";
}

TEST_F(OverheadTextGLTest, ABalloonFadesWithDistanceAndIsGoneAfterItsTimeOut)
{
    GetSystemOptions().ucOtChrName = 0;  // the balloon alone
    Char* pkChar = SpawnPlayer(100, "Alder", 40);
    ASSERT_NE(pkChar, nullptr);
    OverheadText::Get().SetFrameTime(1.0f);
    const SpeechBalloon* pkBalloon = OverheadText::Get().ShowSpeechBalloon(100, "Hi");
    ASSERT_NE(pkBalloon, nullptr);

    // The balloon's top edge: row T - 2 of the frame from column L to R, offset by its corner
    // (200 - 74 across, the projection - 104 down).
    auto EdgeLevels = [&](std::vector<uint32_t> kPixels, std::vector<uint32_t>& rkEdge, uint32_t& ruiBackground) {
        ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
        const OverheadLayout& k = pkBalloon->m_kLayout;
        const int32_t iX = int32_t(pkBalloon->m_afScreenPos[0]);
        const int32_t iY = int32_t(pkBalloon->m_afScreenPos[1]) + k.iTop - 2;
        ASSERT_GE(iY, 0);
        rkEdge.clear();
        for (int32_t x = iX + k.iLeft; x <= iX + k.iRight; ++x)
            rkEdge.push_back(kPixels[size_t(iY) * kWidth + x]);
        ruiBackground = kPixels[size_t(iY - 4) * kWidth + iX + k.iLeft];
    };
    std::vector<uint32_t> kEdge;
    uint32_t uiAbove = 0;
    OverheadText::Get().Update(2.0f, m_spCamera.get());
    ASSERT_TRUE(pkBalloon->IsShown());
    EdgeLevels(DrawFrame(), kEdge, uiAbove);
    ASSERT_FALSE(kEdge.empty());
    for (uint32_t uiPixel : kEdge)
        EXPECT_EQ(uiPixel, 0xFFFFFFu) << "white frame edge, not faded";
    EXPECT_EQ(uiAbove, kBackground);

    // 850 from the camera: half faded, the white edge halfway between grey and white.
    PlaceCamera(-850.0f);
    OverheadText::Get().Update(3.0f, m_spCamera.get());
    EdgeLevels(DrawFrame(), kEdge, uiAbove);
    for (uint32_t uiPixel : kEdge)
        EXPECT_TRUE(IsGrey(uiPixel, (0x40 + 0xFF) / 2, 3)) << std::hex << uiPixel;

    // Still there eight seconds after its line; gone right after.
    PlaceCamera(-500.0f);
    OverheadText::Get().Update(9.0f, m_spCamera.get());
    EdgeLevels(DrawFrame(), kEdge, uiAbove);
    for (uint32_t uiPixel : kEdge)
        EXPECT_EQ(uiPixel, 0xFFFFFFu);
    const OverheadLayout kLast = pkBalloon->m_kLayout;
    const float afLast[2] = {pkBalloon->m_afScreenPos[0], pkBalloon->m_afScreenPos[1]};
    OverheadText::Get().Update(9.01f, m_spCamera.get());
    EXPECT_EQ(OverheadText::Get().FindSpeechBalloon(100), nullptr);
    const std::vector<uint32_t> kPixels = DrawFrame();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    const int32_t iY = int32_t(afLast[1]) + kLast.iTop - 2;
    for (int32_t x = int32_t(afLast[0]) + kLast.iLeft; x <= int32_t(afLast[0]) + kLast.iRight; ++x)
        EXPECT_EQ(kPixels[size_t(iY) * kWidth + x], kBackground) << x;
}
}  // namespace overheadtextgl
