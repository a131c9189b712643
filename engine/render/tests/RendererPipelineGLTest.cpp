// The renderer's drawing paths on the OpenGL device (offscreen), read back as pixels: a skinned
// shape's passes run outside its partitions, a batch is one pipeline of its shader over every
// record (skinned ones included), and strips or a list are chosen once per draw.
//
// The shaders here have two passes: the first writes a constant colour A, the second adds a
// constant colour B with additive blending. Where draws overlap, the order of passes and draws
// shows in the sum: passes outside the draws give A + (draws) x B, each draw's passes run
// together give A + B.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace d3d9;

// Named (not anonymous) so the names stay apart from the other tests built in the same unit.
namespace pipeline_gl
{
namespace
{
constexpr uint32_t kSize = 64;

struct Rgb
{
    int r, g, b;
};

Rgb Channels(uint32_t uiPixel)
{
    return Rgb{static_cast<int>((uiPixel >> 16) & 0xFF), static_cast<int>((uiPixel >> 8) & 0xFF),
               static_cast<int>(uiPixel & 0xFF)};
}

// The constant colours of the two passes (ARGB) and their sums as the frame shows them.
constexpr DWORD kuiFirst = 0xFF402010u;  // A = 64, 32, 16
constexpr DWORD kuiSecond = 0xFF003020u; // B = 0, 48, 32
constexpr Rgb kAPlusB{64, 80, 48};
constexpr Rgb kAPlusTwoB{64, 128, 80};
constexpr Rgb kBackground{0, 0, 0};

// A pass drawing the texture factor unlit, without depth test or culling; the second pass adds.
NiRefPtr<NiD3DRenderPass> FactorPass(DWORD uiFactor, bool bAdd)
{
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    spPass->SetRenderState(D3DRS_LIGHTING, 0, true);
    spPass->SetRenderState(D3DRS_ZENABLE, 0, true);
    spPass->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
    spPass->SetRenderState(D3DRS_FOGENABLE, 0, true);
    spPass->SetRenderState(D3DRS_TEXTUREFACTOR, uiFactor, true);
    spPass->SetRenderState(D3DRS_ALPHABLENDENABLE, bAdd ? 1 : 0, true);
    if (bAdd)
    {
        spPass->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE, true);
        spPass->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE, true);
    }
    NiD3DTextureStage* pkStage = NiD3DTextureStage::Create();
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TFACTOR);
    pkStage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pkStage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    spPass->SetStage(0, pkStage);
    return spPass;
}

// Square [x0, x1] x [y0, y1] at z = 0 as two triangles (0, 1, 2), (2, 1, 3) of corners
// bottom-left, bottom-right, top-left, top-right.
std::vector<NiPoint3> SquareCorners(float fX0, float fY0, float fX1, float fY1)
{
    return {NiPoint3(fX0, fY0, 0), NiPoint3(fX1, fY0, 0), NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0)};
}

NiRefPtr<NiTriShape> MakeSquare(float fX0, float fY0, float fX1, float fY1)
{
    return NiRefPtr<NiTriShape>(
        new NiTriShape(GeomMakeShapeData(SquareCorners(fX0, fY0, fX1, fY1), {0, 1, 2, 2, 1, 3}).get()));
}

// A skinned mesh: its shape, the skin's root and bones.
struct SkinnedSquares
{
    NiRefPtr<NiTriShape> spShape;
    NiRefPtr<NiNode> spRoot;
    std::vector<NiRefPtr<NiNode>> kBones;
};

// One square per entry over the same rectangle, square s fully weighted to bone s; all bones at
// the origin with identity binds, one bone per partition: a partition per square, every
// partition covering the same pixels.
SkinnedSquares MakeSkinnedSquares(uint32_t uiSquares, float fX0, float fY0, float fX1, float fY1)
{
    std::vector<NiPoint3> kPositions;
    std::vector<uint16_t> kIndices;
    std::vector<SkinTestBone> kBones(uiSquares);
    for (uint32_t s = 0; s < uiSquares; ++s)
    {
        const uint16_t usBase = static_cast<uint16_t>(kPositions.size());
        for (const NiPoint3& kCorner : SquareCorners(fX0, fY0, fX1, fY1))
        {
            kBones[s].kWeights.push_back({static_cast<uint16_t>(kPositions.size()), 1.0f});
            kPositions.push_back(kCorner);
        }
        for (uint16_t usIndex : {0, 1, 2, 2, 1, 3})
            kIndices.push_back(static_cast<uint16_t>(usBase + usIndex));
    }
    NiRefPtr<NiSkinData> spSkinData = SkinMakeData(kBones);
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(kPositions, kIndices);
    SkinnedSquares kMesh;
    kMesh.spRoot = new NiNode;
    kMesh.spRoot->Update(0.0f);
    std::vector<NiAVObject*> kBonePointers;
    for (uint32_t b = 0; b < uiSquares; ++b)
    {
        kMesh.kBones.push_back(NiRefPtr<NiNode>(new NiNode));
        kMesh.kBones.back()->Update(0.0f);
        kBonePointers.push_back(kMesh.kBones.back().get());
    }
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spSkinData.get(), kMesh.spRoot.get(), kBonePointers.data());
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    EXPECT_TRUE(spPartition->MakePartitions(spData.get(), spSkinData.get(), 1, 1, true));
    spSkin->SetSkinPartition(spPartition.get());
    kMesh.spShape = new NiTriShape(spData.get());
    kMesh.spShape->SetSkinInstance(spSkin.get());
    kMesh.spShape->Update(0.0f);
    return kMesh;
}
} // namespace

class RendererPipelineGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
    }
    void TearDown() override
    {
        m_spShader = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
    }

    // The two-pass shader of the file's comment.
    NiD3DShader* TwoPassShader()
    {
        m_spShader = new NiD3DShader();
        EXPECT_TRUE(m_spShader->Initialize(m_spRenderer.get()));
        NiRefPtr<NiD3DRenderPass> spFirst = FactorPass(kuiFirst, false);
        NiRefPtr<NiD3DRenderPass> spSecond = FactorPass(kuiSecond, true);
        m_spShader->SetPass(0, spFirst.get());
        m_spShader->SetPass(1, spSecond.get());
        m_spShader->SetPassCount(2);
        return m_spShader.get();
    }

    // One frame over a black background, orthographic camera at z = -5 looking at +z over
    // [-1, 1] x [-1, 1]; the drawing happens in the callback. The frame's pixels, rows top first.
    template <class Draw>
    std::vector<uint32_t> Frame(Draw&& kDraw)
    {
        std::vector<uint32_t> kPixels;
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        kDraw();
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());

        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        EXPECT_EQ(pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                        nullptr),
                  D3D_OK);
        if (!kCopy || pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
            return kPixels;
        D3DLOCKED_RECT kLocked;
        if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        kPixels.resize(kSize * kSize);
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&kPixels[y * kSize], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, kSize * 4);
        kCopy->UnlockRect();
        return kPixels;
    }

    // Every pixel of the rectangle (x, y from the top left, end excluded) within one step.
    static void ExpectArea(const std::vector<uint32_t>& kPixels, uint32_t uiX0, uint32_t uiY0, uint32_t uiX1,
                           uint32_t uiY1, const Rgb& kWant, const char* pcWhat)
    {
        ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
        size_t uiWrong = 0;
        Rgb kFirstWrong{};
        for (uint32_t y = uiY0; y < uiY1; ++y)
            for (uint32_t x = uiX0; x < uiX1; ++x)
            {
                const Rgb kHave = Channels(kPixels[y * kSize + x]);
                if (std::abs(kHave.r - kWant.r) > 1 || std::abs(kHave.g - kWant.g) > 1 ||
                    std::abs(kHave.b - kWant.b) > 1)
                {
                    if (uiWrong++ == 0)
                        kFirstWrong = kHave;
                }
            }
        EXPECT_EQ(uiWrong, 0u) << pcWhat << ": want " << kWant.r << "," << kWant.g << "," << kWant.b
                               << " first wrong " << kFirstWrong.r << "," << kFirstWrong.g << "," << kFirstWrong.b;
    }

    void Draw(NiTriShape* pkShape)
    {
        EXPECT_TRUE(m_spRenderer->RenderShape(pkShape, m_spProperties.get(), m_spEffects.get()));
    }
    void Draw(NiTriStrips* pkStrips)
    {
        EXPECT_TRUE(m_spRenderer->RenderStrips(pkStrips, m_spProperties.get(), m_spEffects.get()));
    }

    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiD3DShader> m_spShader;
};

TEST_F(RendererPipelineGLTest, ASkinnedShapeRunsEachPassOverAllItsPartitions)
{
    // Two partitions over the left three quarters of the frame: pass 1 adds B once per
    // partition after pass 0 of both, so the overlap shows A + 2B; partitions drawn one after
    // the other with both passes each would show A + B.
    SkinnedSquares kMesh = MakeSkinnedSquares(2, -1.0f, -1.0f, 0.5f, 1.0f);
    ASSERT_EQ(kMesh.spShape->GetSkinInstance()->GetSkinPartition()->GetPartitionCount(), 2u);
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr));
    kMesh.spShape->SetShader(TwoPassShader());
    const std::vector<uint32_t> kPixels = Frame([&] { Draw(kMesh.spShape.get()); });
    ExpectArea(kPixels, 0, 0, 47, kSize, kAPlusTwoB, "both partitions");
    ExpectArea(kPixels, 49, 0, kSize, kSize, kBackground, "outside the shape");
}

TEST_F(RendererPipelineGLTest, ABatchIsOnePipelineOfTheFirstShapesShaderOverEveryRecord)
{
    // A plain square over the left half and a skinned shape of one partition over the right
    // three quarters; only the square carries the two-pass shader. One pipeline of that shader
    // adds B twice where they overlap and draws the skinned shape with it too.
    NiRefPtr<NiTriShape> spSquare = MakeSquare(-1.0f, -1.0f, 0.0f, 1.0f);
    spSquare->SetShader(TwoPassShader());
    spSquare->Update(0.0f);
    SkinnedSquares kMesh = MakeSkinnedSquares(1, -0.5f, -1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr));
    const std::vector<uint32_t> kPixels = Frame([&] {
        m_spRenderer->BeginBatch(m_spProperties.get(), m_spEffects.get());
        m_spRenderer->BatchRenderShape(spSquare.get(), nullptr, nullptr);
        m_spRenderer->BatchRenderShape(kMesh.spShape.get(), nullptr, nullptr);
        m_spRenderer->EndBatch();
    });
    ExpectArea(kPixels, 0, 0, 15, kSize, kAPlusB, "square alone");
    ExpectArea(kPixels, 17, 0, 31, kSize, kAPlusTwoB, "square and skinned shape");
    ExpectArea(kPixels, 33, 0, kSize, kSize, kAPlusB, "skinned shape alone");
}

TEST_F(RendererPipelineGLTest, ABatchStartingWithASkinnedShapeDrawsThePlainOneAtItsOwnPlace)
{
    // The skinned record first: the plain square after it must not inherit its bones.
    SkinnedSquares kMesh = MakeSkinnedSquares(1, -1.0f, -1.0f, 0.0f, 1.0f);
    kMesh.spShape->SetShader(TwoPassShader());
    NiRefPtr<NiTriShape> spSquare = MakeSquare(0.0f, -1.0f, 1.0f, 1.0f);
    spSquare->SetTranslate(-0.5f, 0.0f, 0.0f);
    spSquare->Update(0.0f);
    kMesh.kBones[0]->SetTranslate(0.0f, 0.5f, 0.0f);
    kMesh.kBones[0]->Update(0.0f);
    const std::vector<uint32_t> kPixels = Frame([&] {
        m_spRenderer->BeginBatch(m_spProperties.get(), m_spEffects.get());
        m_spRenderer->BatchRenderShape(kMesh.spShape.get(), nullptr, nullptr);
        m_spRenderer->BatchRenderShape(spSquare.get(), nullptr, nullptr);
        m_spRenderer->EndBatch();
    });
    // Skinned shape moved up by its bone: x in [-1, 0], y in [-0.5, 1]; the square moved left:
    // x in [-0.5, 0.5].
    ExpectArea(kPixels, 0, 0, 15, 47, kAPlusB, "skinned shape alone");
    ExpectArea(kPixels, 17, 0, 31, 47, kAPlusTwoB, "both");
    ExpectArea(kPixels, 17, 49, 31, kSize, kAPlusB, "square below the skinned shape");
    ExpectArea(kPixels, 33, 0, 47, kSize, kAPlusB, "square alone");
    ExpectArea(kPixels, 49, 0, kSize, kSize, kBackground, "right of both");
}

TEST_F(RendererPipelineGLTest, StripsAreDrawnOneByOneAndAListAsOneListInTheSameFrame)
{
    // Two strips of one square each with a gap between them: one strip over all eight indices
    // would bridge the gap, a list over them would leave holes.
    std::vector<NiPoint3> kStripPoints = SquareCorners(-1.0f, 0.0f, -0.5f, 1.0f);
    for (const NiPoint3& kCorner : SquareCorners(0.5f, 0.0f, 1.0f, 1.0f))
        kStripPoints.push_back(kCorner);
    NiRefPtr<NiTriStrips> spStrips =
        new NiTriStrips(GeomMakeStripsData(kStripPoints, {{0, 1, 2, 3}, {4, 5, 6, 7}}).get());
    spStrips->Update(0.0f);
    // A list of two triangles in the bottom half, a lower-left one and an upper-right one with
    // nothing between: drawn as a strip its indices would make triangles across the middle.
    const std::vector<NiPoint3> kListPoints = {NiPoint3(-1.0f, -1.0f, 0), NiPoint3(-0.5f, -1.0f, 0),
                                               NiPoint3(-1.0f, -0.5f, 0), NiPoint3(0.5f, -0.5f, 0),
                                               NiPoint3(1.0f, -0.5f, 0),  NiPoint3(1.0f, -1.0f, 0)};
    NiRefPtr<NiTriShape> spList = new NiTriShape(GeomMakeShapeData(kListPoints, {0, 1, 2, 3, 4, 5}).get());
    spList->Update(0.0f);
    NiD3DShader* pkShader = TwoPassShader();
    spStrips->SetShader(pkShader);
    spList->SetShader(pkShader);
    const std::vector<uint32_t> kPixels = Frame([&] {
        Draw(spStrips.get());
        Draw(spList.get());
    });
    ExpectArea(kPixels, 0, 0, 15, 31, kAPlusB, "first strip");
    ExpectArea(kPixels, 49, 0, kSize, 31, kAPlusB, "second strip");
    ExpectArea(kPixels, 17, 0, 47, 31, kBackground, "between the strips");
    // Bottom half: the lower-left triangle's inside, the upper-right one's, and the middle.
    ExpectArea(kPixels, 1, 58, 6, 63, kAPlusB, "lower-left triangle");
    ExpectArea(kPixels, 58, 49, 63, 54, kAPlusB, "upper-right triangle");
    ExpectArea(kPixels, 20, 40, 44, 63, kBackground, "between the triangles");
}
} // namespace pipeline_gl
