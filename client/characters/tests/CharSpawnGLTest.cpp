// Characters spawned from zone messages built byte by byte, finished through the manager's
// frames and drawn by the renderer on the offscreen OpenGL device where the server placed them:
// two monsters (one turned by its heading) and a player, and a guard dressed from its look
// row, checked pixel by pixel.
#include "client/characters/character/Char.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace d3d9;

namespace charspawngl
{
using namespace sample_char;

constexpr int kSize = 64;
constexpr uint32_t kMossColour = 0x20A020;

struct Rect
{
    float fX0, fY0, fX1, fY1;
    uint32_t uiColour;
};

std::vector<uint32_t> ReadBack(NiDX9Renderer& kRenderer)
{
    return ReadFrontBufferPixels(&kRenderer, kSize, kSize);
}

// Every pixel of the frame (world x 0..64 left to right, y 64..0 top to bottom) has the colour of
// the rectangle holding its centre, black outside; pixels within one unit of an edge are not
// checked.
void ExpectFrame(const std::vector<uint32_t>& kPixels, const std::vector<Rect>& kRects)
{
    ASSERT_EQ(kPixels.size(), size_t(kSize * kSize));
    uint32_t uiWrong = 0, uiChecked = 0;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
        {
            const float fX = float(px) + 0.5f;
            const float fY = float(kSize) - (float(py) + 0.5f);
            uint32_t uiExpected = 0;
            bool bEdge = false;
            for (const Rect& kRect : kRects)
            {
                const bool bNear = fX > kRect.fX0 - 1 && fX < kRect.fX1 + 1 && fY > kRect.fY0 - 1 && fY < kRect.fY1 + 1;
                if (fX > kRect.fX0 + 1 && fX < kRect.fX1 - 1 && fY > kRect.fY0 + 1 && fY < kRect.fY1 - 1)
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

void PutU32(std::vector<uint8_t>& rkOut, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut[uiAt + i] = uint8_t(ui >> (8 * i));
}

class CharSpawnGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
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
        m_spRenderer->SetCameraData(NiPoint3(32, 32, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    kFrustum, NiDX9Viewport());
        for (Char* pkChar : CharMgr::Get().GetChars())
            DrawSubtree(*m_spRenderer, pkChar->GetRoot());
        if (!m_spRenderer->EndUsingRenderTargetGroup() || !m_spRenderer->EndFrame() || !m_spRenderer->DisplayFrame())
            return {};
        return ReadBack(*m_spRenderer);
    }

    SampleCharacterScope m_kScope;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(CharSpawnGLTest, SpawnedCharactersAreDrawnWhereTheServerPlacedThem)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->PlaceAt(NiPoint3(32, 32, 0), NiPoint3(0, 1, 0));
    // 7/9: two monster records, byte by byte.
    std::vector<uint8_t> kMobs(1 + 2 * 64, 0);
    kMobs[0] = 2;
    const struct
    {
        uint16_t usHandle;
        uint32_t uiX, uiY;
        uint8_t ucHeading;
    } akMobs[] = {{501, 14, 50, 0}, {502, 50, 44, 45}};
    for (size_t i = 0; i < 2; ++i)
    {
        const size_t uiAt = 1 + 64 * i;
        PutU16(kMobs, uiAt + 0, akMobs[i].usHandle);
        kMobs[uiAt + 2] = 0;                 // mode
        PutU16(kMobs, uiAt + 3, kMonster);   // MobInfo id
        PutU32(kMobs, uiAt + 5, akMobs[i].uiX);
        PutU32(kMobs, uiAt + 9, akMobs[i].uiY);
        kMobs[uiAt + 13] = akMobs[i].ucHeading;
        kMobs[uiAt + 14] = 2;                // no extra block
    }
    ASSERT_TRUE(CharMgr::Get().OnSpawnMobs(kMobs));
    // 7/6: a player of class 1, male, hair 0, nothing equipped.
    std::vector<uint8_t> kPlayer(144, 0);
    PutU16(kPlayer, 0, 503);
    std::memcpy(kPlayer.data() + 2, "Wanderer", 8);
    PutU32(kPlayer, 18, 32);
    PutU32(kPlayer, 22, 26);
    kPlayer[27] = 1;                              // act mode
    kPlayer[28] = 1;                              // class
    kPlayer[29] = uint8_t(1 << 2 | 1 << 7);       // shape: class 1, male
    std::memset(kPlayer.data() + 33, 0xFF, 40);   // twenty empty item slots
    PutU16(kPlayer, 78, 0xFFFF);                  // not metamorphosed
    kPlayer[80] = 0xFF;                           // no action
    ASSERT_TRUE(CharMgr::Get().OnSpawnPlayer(kPlayer));
    // The player's model comes in the second frame.
    CharMgr::Get().ProcessSpawnQueue(0.0f);
    CharMgr::Get().ProcessSpawnQueue(0.05f);
    ASSERT_NE(CharMgr::Get().FindByHandle(503)->GetBody(), nullptr);
    CharMgr::Get().ProcessSpawnQueue(0.1f);
    for (Char* pkChar : CharMgr::Get().GetChars())
        pkChar->AdvanceBody(0.1f);
    // The models face -y and are turned to the heading: a monster (x -12..12, y 0..12 at its
    // scale) becomes x -12..12, y -12..0; turned to +x (heading 45) it is x -12..0, y -12..12.
    // The player's figure is upside down the same way.
    const float fPX = 32.0f, fPY = 26.0f;
    ExpectFrame(DrawFrame(), {
                                 {14 - 12, 50 - 12, 14 + 12, 50, kMossColour},
                                 {50 - 12, 44 - 12, 50, 44 + 12, kMossColour},
                                 {fPX - 6, fPY - 16, fPX + 6, fPY, kBodyColour},
                                 {fPX - 6, fPY, fPX + 6, fPY + 16, kLegColour},
                                 {fPX - 6, fPY + 16, fPX + 6, fPY + 20, kShoesColour},
                                 {fPX - 12, fPY - 10, fPX - 8, fPY, kArmColour},
                                 {fPX - 5, fPY - 26, fPX + 5, fPY - 20, kHairColour},
                             });
}

TEST_F(CharSpawnGLTest, AGuardIsDrawnInTheFigureAndEquipmentOfItsLookRow)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->PlaceAt(NiPoint3(32, 32, 0), NiPoint3(0, 1, 0));
    // 7/8: the guard, an NPC-like monster (its heading byte turned by 90: 90 faces +y).
    std::vector<uint8_t> kGuard(64, 0);
    PutU16(kGuard, 0, 520);
    PutU16(kGuard, 3, kGuardMob);
    PutU32(kGuard, 5, 32);
    PutU32(kGuard, 9, 40);
    kGuard[13] = 90;
    kGuard[14] = 2;
    ASSERT_TRUE(CharMgr::Get().OnSpawnMob(kGuard));
    CharMgr::Get().ProcessSpawnQueue(0.0f);
    CharMgr::Get().ProcessSpawnQueue(0.1f);
    for (Char* pkChar : CharMgr::Get().GetChars())
        pkChar->AdvanceBody(0.1f);
    // A fighter's figure (turned like every model) in the look's vest, with its hair and the
    // look's sword on the right arm; no monster model.
    const float fX = 32.0f, fY = 40.0f;
    ExpectFrame(DrawFrame(), {
                                 {fX - 6, fY - 16, fX + 6, fY, kVestBodyColour},
                                 {fX - 6, fY, fX + 6, fY + 16, kLegColour},
                                 {fX - 6, fY + 16, fX + 6, fY + 20, kShoesColour},
                                 {fX - 12, fY - 10, fX - 8, fY, kArmColour},
                                 {fX - 5, fY - 26, fX + 5, fY - 20, kHairColour},
                                 {fX + 9, fY - 22, fX + 11, fY - 8, kSwordColour},
                             });
}
}  // namespace charspawngl
