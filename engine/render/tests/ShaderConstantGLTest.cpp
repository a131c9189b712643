// Constant maps drawing for real on the OpenGL device (offscreen): a vertex program places a quad
// with the defined world-view-projection and a bone matrix, and colours it with one register that
// each kind of entry fills in turn (constant, attribute, global, operator, object, material, time);
// the pixels show each value.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/geometry/VertexPackTable.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace d3d9;

namespace scm_gl
{
// Draws one quad per frame through a small vertex program and judges a shader constant map by the
// pixels that come back. The fixture builds a renderer, a one-pass shader that owns the map, a
// skin with its partition, and the quad. Registers c0 to c3 and c8 place the quad, while c4
// colours it. A test changes a map entry or the data behind it, calls Draw, which updates, renders
// and reads back the frame, and passes the pixels to ExpectQuad. An entry that writes c4 has to be
// removed before the next one is added, since they share that register.
constexpr uint32_t kSize = 32;

// Position: (v0 + the first row of the partition's bone) x world-view-projection; colour: c4.
const char kVertexAsm[] = "vs_2_0\n"
                          "dcl_position v0\n"
                          "add r0, v0, c8\n"
                          "m4x4 oPos, r0, c0\n"
                          "mov oD0, c4\n";
const char kPixelAsm[] = "ps_2_0\n"
                         "dcl v0\n"
                         "mov oC0, v0\n";

// A shader whose single pass evaluates a vertex constant map for every draw.
class ConstantMapShader final : public NiD3DShader
{
public:
    // The quad itself carries no skin, so the draw call is copied and the copy gets the fixture's
    // skin and partition before the map sees it; BoneMatrix3 takes its matrices from there. The
    // base class runs first with the unchanged call. The map's outcome does not alter the returned
    // result; it is kept in m_bAllSet for the test to read after the draw.
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override
    {
        const uint32_t uiResult = NiD3DShader::SetupShaderPrograms(kCall);
        NiD3DDrawCall kSkinned = kCall;
        kSkinned.pkSkin = m_pkSkin;
        kSkinned.pkPartition = m_pkPartition;
        m_bAllSet = m_spMap->SetShaderConstants(m_spProgram.get(), kSkinned, GetCurrentPassIndex());
        return uiResult;
    }
    NiRefPtr<NiD3DShaderConstantMap> m_spMap;
    NiRefPtr<NiD3DVertexShader> m_spProgram;
    // Plain pointers without ownership: the fixture holds the skin and the partition and has to
    // keep both alive for as long as this shader draws.
    NiSkinInstance* m_pkSkin = nullptr;
    SkinPartitionRecord* m_pkPartition = nullptr;
    // Holds the outcome of the latest draw alone, since the next draw overwrites it.
    bool m_bAllSet = false;
};
} // namespace scm_gl

class ShaderConstantGLTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves this method early and GoogleTest skips the test body but still runs
    // TearDown, so TearDown has to cope with members that were not yet filled.
    void SetUp() override
    {
        // Both calls come before the renderer is created, so that it does not start on Direct3D
        // state left by an earlier test in the same process.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Asked before Startup, because afterwards the answer would be yes in either case.
        // TearDown shuts the library down only if this fixture was the one that started it.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(scm_gl::kSize, scm_gl::kSize, 0, nullptr, nullptr, 0,
                                             NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();

        // The length passed is sizeof minus one, which leaves out the terminating zero of the
        // string. The vertex program is held by a local pointer until m_spProgram takes it over
        // further down.
        NiRefPtr<NiD3DVertexShader> spVertex = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
            scm_gl::kVertexAsm, sizeof(scm_gl::kVertexAsm) - 1, "ScmVertex", nullptr, nullptr, nullptr, 0, false);
        m_spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
            scm_gl::kPixelAsm, sizeof(scm_gl::kPixelAsm) - 1, "ScmPixel", nullptr, nullptr);
        ASSERT_TRUE(spVertex && m_spPixel);

        m_spShader = new scm_gl::ConstantMapShader;
        ASSERT_TRUE(m_spShader->Initialize(m_spRenderer.get()));
        NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
        spPass->SetRenderState(D3DRS_LIGHTING, 0, true);
        // Without culling, the quad shows whichever way its two triangles wind, so a test can fail
        // only through the constants and not through the winding.
        spPass->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
        spPass->SetVertexShader(spVertex->GetVertexShader());
        spPass->SetPixelShader(m_spPixel->GetPixelShader());
        m_spShader->SetPass(0, spPass.get());
        m_spShader->SetPassCount(1);
        // The vertex program reads positions only.
        NiRefPtr<NiD3DShaderDeclaration> spDeclaration = NiD3DShaderDeclaration::Create(m_spRenderer.get(), 1, 1);
        ASSERT_NE(spDeclaration, nullptr);
        ASSERT_TRUE(spDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, 2, 0));
        m_spShader->SetShaderDeclaration(spDeclaration.get());
        m_spShader->m_spProgram = spVertex;
        m_spShader->m_spMap = new NiD3DShaderConstantMap(m_spRenderer.get());
        // The program's m4x4 takes the dot product of the position with c0, c1, c2 and c3, while
        // the engine's matrices expect a row vector on the left. The registers therefore need the
        // transposed matrix; the plain one would put the translation in the wrong place.
        ASSERT_EQ(Map().AddPredefinedEntry("WorldViewProjTranspose", 0, 0, nullptr), 0u);
        // The upper half of the extra word is the number of bones per partition: 1 bone of three
        // rows fills c8 to c10. The program reads c8 alone, so just the first row of the bone
        // matters.
        ASSERT_EQ(Map().AddPredefinedEntry("BoneMatrix3", 1u << 16, 8, nullptr), 0u);

        // Two bones of three rows; the partition uses the second.
        std::memset(m_afBones, 0, sizeof(m_afBones));
        m_spSkin = new NiSkinInstance;
        m_spSkin->SetBoneMatrices(m_afBones);
        m_spSkin->SetBoneMatrixCount(2);
        m_spSkin->SetBoneMatrixLayout(3);
        m_kPartition.m_usBones = 1;
        m_kPartition.m_pusBones = std::make_unique<uint16_t[]>(1);
        // The partition's slot 0 refers to bone 1 of the skin, so c8 receives floats 12 to 15 of
        // m_afBones and not floats 0 to 3.
        m_kPartition.m_pusBones[0] = 1;
        m_spShader->m_pkSkin = m_spSkin.get();
        m_spShader->m_pkPartition = &m_kPartition;

        // The left quarter-to-half of the frame, full height: x in [-0.5, 0].
        m_spQuad = new NiTriShape(4,
                                  new NiPoint3[4]{NiPoint3(-0.5f, 1, 0), NiPoint3(0, 1, 0), NiPoint3(-0.5f, -1, 0),
                                                  NiPoint3(0, -1, 0)},
                                  nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
        m_spQuad->SetShader(m_spShader.get());
    }
    void TearDown() override
    {
        // The matrices live in the fixture's own array, so the skin gives up its pointer before it
        // is released. The check covers a SetUp that stopped before the skin was made.
        if (m_spSkin)
            m_spSkin->SetBoneMatrices(nullptr);
        m_spQuad = nullptr;
        m_spShader = nullptr;
        m_spPixel = nullptr;
        m_spSkin = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // Valid once SetUp has created both the shader and its map; it dereferences the two pointers
    // without a check.
    NiD3DShaderConstantMap& Map() { return *m_spShader->m_spMap; }
    // Replaces the colour entry (register 4).
    void SetColourEntry(uint32_t uiResult) { ASSERT_EQ(uiResult, 0u); }

    // Renders one frame and returns its pixels row by row, top row first, or an empty vector if
    // the copy surface, the read-back or the lock fails. Callers check the size before they index
    // into it.
    std::vector<uint32_t> Draw()
    {
        std::vector<uint32_t> kPixels;
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        // Carries a translation set by the test into the world transform. A test can therefore
        // call SetTranslate and go straight to Draw.
        m_spQuad->Update(0.0f);
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spQuad.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        // The picture is read from the front buffer, so this has to follow DisplayFrame.
        // GetFrontBufferData writes into a system memory surface in A8R8G8B8, which is why the
        // copy is created with that pool and format.
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        if (pkDevice->CreateOffscreenPlainSurface(scm_gl::kSize, scm_gl::kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                  kCopy.Out(), nullptr) != D3D_OK ||
            pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
            return kPixels;
        D3DLOCKED_RECT kLocked;
        if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        kPixels.resize(scm_gl::kSize * scm_gl::kSize);
        // Rows are copied one at a time because the surface's pitch may be larger than the 32 * 4
        // = 128 bytes of a packed row.
        for (uint32_t y = 0; y < scm_gl::kSize; ++y)
            std::memcpy(&kPixels[y * scm_gl::kSize], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch,
                        scm_gl::kSize * 4);
        kCopy->UnlockRect();
        return kPixels;
    }
    // The pixels of the column range [x0, x1) over the full height whose RGB differs (each channel
    // by more than one step) from the colour.
    static uint32_t CountOther(const std::vector<uint32_t>& kPixels, uint32_t uiX0, uint32_t uiX1, uint32_t uiRgb)
    {
        uint32_t uiOther = 0;
        for (uint32_t y = 0; y < scm_gl::kSize; ++y)
            for (uint32_t x = uiX0; x < uiX1; ++x)
            {
                const uint32_t uiPixel = kPixels[y * scm_gl::kSize + x];
                // Shifts 0, 8 and 16 compare blue, green and red; the alpha byte at shift 24 is
                // left out.
                for (uint32_t uiShift = 0; uiShift < 24; uiShift += 8)
                {
                    const int iHave = static_cast<int>((uiPixel >> uiShift) & 0xFF);
                    const int iWant = static_cast<int>((uiRgb >> uiShift) & 0xFF);
                    // One step of difference allows for rounding, so 0x7F passes where 0x80 is
                    // wanted. The first channel that is further off counts the pixel and ends the
                    // loop, so a pixel adds at most 1 to the total.
                    if (std::abs(iHave - iWant) > 1)
                    {
                        ++uiOther;
                        break;
                    }
                }
            }
        return uiOther;
    }
    // The quad covers columns [x0, x1) in the colour; every other column is black.
    void ExpectQuad(const std::vector<uint32_t>& kPixels, uint32_t uiX0, uint32_t uiX1, uint32_t uiRgb)
    {
        // Has to come first: Draw returns an empty vector on failure, and CountOther would index
        // past its end. The failure leaves this helper but not the calling test.
        ASSERT_EQ(kPixels.size(), size_t{scm_gl::kSize} * scm_gl::kSize);
        EXPECT_EQ(CountOther(kPixels, uiX0, uiX1, uiRgb), 0u)
            << std::hex << "at the quad: " << kPixels[16 * scm_gl::kSize + (uiX0 + uiX1) / 2];
        EXPECT_EQ(CountOther(kPixels, 0, uiX0, 0), 0u);
        EXPECT_EQ(CountOther(kPixels, uiX1, scm_gl::kSize, 0), 0u);
    }

    bool m_bStartedLibrary = false;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiD3DPixelShader> m_spPixel;
    NiRefPtr<scm_gl::ConstantMapShader> m_spShader;
    NiRefPtr<NiSkinInstance> m_spSkin;
    SkinPartitionRecord m_kPartition;
    // Two bones of three rows of four floats. The skin reads this array at draw time, so a test
    // moves a bone by writing here and needs no further call.
    float m_afBones[2 * 3 * 4];
    NiRefPtr<NiTriShape> m_spQuad;
};

TEST_F(ShaderConstantGLTest, TransformsAndBoneMatricesPlaceTheQuad)
{
    const float afGreen[4] = {0, 1, 0, 1};
    ASSERT_EQ(Map().AddConstantEntry("Colour", 0, 0, 4, 1, nullptr, 16, 4, afGreen, true), 0u);
    // The parallel projection maps x from -1..1 onto 32 columns, 16 per unit. The quad from -0.5
    // to 0 therefore covers columns (-0.5 + 1) * 16 = 8 up to 16.
    ExpectQuad(Draw(), 8, 16, 0x00FF00);
    EXPECT_TRUE(m_spShader->m_bAllSet);

    // The world moves the quad through the defined world-view-projection.
    m_spQuad->SetTranslate(NiPoint3(0.5f, 0, 0));
    ExpectQuad(Draw(), 16, 24, 0x00FF00);

    // The partition's bone (the second matrix) moves it further; the first bone does not count.
    m_afBones[0] = -0.5f;
    m_afBones[12] = 0.25f;
    ExpectQuad(Draw(), 20, 28, 0x00FF00);
}

TEST_F(ShaderConstantGLTest, EachKindOfEntryColoursTheQuad)
{
    struct Step
    {
        const char* pcWhat;
        uint32_t uiRgb;
    };
    // Attribute: the default, then the geometry's extra data.
    const float afRed[4] = {1, 0, 0, 1};
    // With no extra data called "Tint" on the quad yet, the entry falls back on the red it was
    // given. Attaching the extra data afterwards changes the colour without touching the map,
    // since the name is looked up when the quad is drawn.
    ASSERT_EQ(Map().AddAttributeEntry("Tint", ShaderConstantEntry::VT_POINT4, 0, 4, 1, nullptr, 16, 4, afRed, true),
              0u);
    ExpectQuad(Draw(), 8, 16, 0xFF0000);
    NiRefPtr<NiFloatsExtraData> spTint(new NiFloatsExtraData);
    const float afBlue[4] = {0, 0, 1, 1};
    spTint->SetArray(4, afBlue);
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("Tint", spTint.get()));
    ExpectQuad(Draw(), 8, 16, 0x0000FF);
    // Frees c4 for the next entry. If it stayed, two entries would write the same register and the
    // colour would depend on their order.
    ASSERT_EQ(Map().RemoveEntry("Tint"), 0u);

    // Global: the value the factory holds, changed between frames.
    const float afWhite[4] = {1, 1, 1, 1};
    ASSERT_EQ(Map().AddGlobalEntry("ScmGlTint", ShaderConstantEntry::VT_POINT4, 0, 4, 1, nullptr, 16, 4, afWhite, true),
              0u);
    ExpectQuad(Draw(), 8, 16, 0xFFFFFF);
    const float afYellow[4] = {1, 1, 0, 1};
    // The value is replaced in the factory by name and size; the map's entry is not touched, so
    // the yellow frame shows that the entry reads the shared value at each draw.
    ASSERT_TRUE(NiD3DShaderFactory::SetGlobalShaderConstant("ScmGlTint", 16, afYellow));
    ExpectQuad(Draw(), 8, 16, 0xFFFF00);
    ASSERT_EQ(Map().RemoveEntry("ScmGlTint"), 0u);

    // Operator: a constant vector times a constant float (entries 2 and 3 of the map).
    const float fHalf = 0.5f;
    // kNoRegister keeps the two operands out of the registers: they serve as input to the operator
    // entry and write nothing themselves. That is also why they can stay in the map for the rest
    // of the test.
    ASSERT_EQ(Map().AddConstantEntry("White", 0, 0, ShaderConstantEntry::kNoRegister, 1, nullptr, 16, 4, afWhite,
                                     true),
              0u);
    ASSERT_EQ(Map().AddConstantEntry("Half", ShaderConstantEntry::VT_FLOAT, 0, ShaderConstantEntry::kNoRegister, 1,
                                     nullptr, 4, 4, &fHalf, true),
              0u);
    const int32_t iWhite = Map().GetEntryIndex("White");
    const int32_t iHalf = Map().GetEntryIndex("Half");
    ASSERT_GE(iWhite, 0);
    // The word packs the first operand's index into the low 12 bits, the second into the next 12
    // and the operation into the top four, where 1 multiplies. Indices 2 and 3 give 0x10003002.
    ASSERT_EQ(Map().AddOperatorEntry("Grey", ShaderConstantEntry::VT_POINT4,
                                     static_cast<uint32_t>(iWhite) | static_cast<uint32_t>(iHalf) << 12 | 1u << 28, 4, 1,
                                     nullptr),
              0u);
    const std::vector<uint32_t> kGrey = Draw();
    ASSERT_EQ(kGrey.size(), size_t{scm_gl::kSize} * scm_gl::kSize);
    // Half of 255 is 127.5, which a device may round either way, so both neighbouring greys are
    // accepted.
    EXPECT_EQ(CountOther(kGrey, 8, 16, 0x808080) == 0 || CountOther(kGrey, 8, 16, 0x7F7F7F) == 0, true)
        << std::hex << kGrey[16 * scm_gl::kSize + 12];
    ASSERT_EQ(Map().RemoveEntry("Grey"), 0u);

    // Object: the first point light's dimmed diffuse colour.
    NiRefPtr<NiPointLight> spLight(new NiPointLight);
    spLight->SetDiffuseColor(NiColorRGB(0, 1, 1));
    spLight->SetDimmer(1.0f);
    m_spEffects->Add(spLight.get());
    // The light is found by its type and the index 0, not by the text after "@@": the light was
    // never given the name "Lamp".
    ASSERT_EQ(Map().AddObjectEntry("Diffuse@@Lamp", 4, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT), 0u);
    ExpectQuad(Draw(), 8, 16, 0x00FFFF);
    ASSERT_EQ(Map().RemoveEntry("Diffuse@@Lamp"), 0u);

    // Defined: the material's diffuse colour.
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetDiffuseColor(NiColorRGB(1, 0, 1));
    spMaterial->SetAlpha(1.0f);
    m_spProperties->Store(spMaterial.get());
    ASSERT_EQ(Map().AddPredefinedEntry("MaterialDiffuse", 0, 4, nullptr), 0u);
    ExpectQuad(Draw(), 8, 16, 0xFF00FF);
    ASSERT_EQ(Map().RemoveEntry("MaterialDiffuse"), 0u);

    // Defined: the time (cos 0 = 1 in all four, then cos pi = -1 clamps to black).
    NiRefPtr<NiFloatExtraData> spTime(new NiFloatExtraData);
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName(NiD3DTimeSyncController::kTimeName, spTime.get()));
    ASSERT_EQ(Map().AddPredefinedEntry("cos_time", 0, 4, nullptr), 0u);
    ExpectQuad(Draw(), 8, 16, 0xFFFFFF);
    spTime->SetValue(3.14159265f);
    // A black quad looks like the background, so the pixels alone would not tell it from a missing
    // one. The m_bAllSet check after it shows that the map was evaluated in full for this frame.
    ExpectQuad(Draw(), 8, 16, 0x000000);
    EXPECT_TRUE(m_spShader->m_bAllSet);
}
