// A skinned mesh of six squares in one partition of six bones, drawn on the OpenGL device
// (offscreen) by a binary shader whose vertex program places each vertex with the bone matrices
// of its palette entry. The shader computes the bone matrices itself (more than four bones per
// partition): three or four registers per bone, with the world applied to every bone or kept
// apart as the skin-to-world matrix. Every square must land where its bone puts it, shifted by
// the geometry's world transform; every pixel of the frame is checked.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiBinaryShader.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace nsb_skin
{
// The view is 2 units wide, so 32 pixels make 16 pixels per unit. The pixel check below has that
// 16 written out and must change together with this size.
constexpr uint32_t kSize = 32;
// The shader text repeats this number as a literal, in BonesPerPartition and in the bone
// constant's count, so all three have to agree.
constexpr uint32_t kBones = 6;
// Half the edge of a square. The whole edge of 0.25 units is 4 pixels.
constexpr float kHalf = 0.125f;
// Where each bone carries its square (bind pose: every square around the origin).
const float kafBoneX[kBones] = {-0.625f, -0.125f, 0.375f, -0.625f, -0.125f, 0.375f};
// Together with the x values this makes two rows of three squares. Centres are 0.5 apart and
// squares 0.25 wide, so there is background between neighbours and a vertex moved by the wrong
// bone shows up.
const float kafBoneY[kBones] = {0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f};
// The geometry's own world translation, which the skin-to-world chain adds to every bone.
constexpr float kWorldX = 0.25f;

bool LoadLibrary(const char*, NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool bRecurse,
                 ShaderLibrary** ppkLibrary)
{
    return CreateNsbShaderLibrary(static_cast<NiDX9Renderer*>(pkRenderer), iCount, apcDirectories, bRecurse,
                                  ppkLibrary);
}

struct SkinCase
{
    // Used as shader name, as the file name of the vertex program and of the text file, and as the
    // name of the test case, so it must be unique and consist of letters, digits or underscores.
    const char* pcName;
    uint32_t uiRegisters;    // rows per bone matrix
    bool bWorldKeptApart;    // bone matrices without the world (calculation method 1)
};

// The vertex program: palette index from the blend indices (a colour, so scaled by 255 and by
// the registers per bone), the bone's rows as dot products, then the skin-to-world chain and the
// view-projection (c0-c3), bones from c10.
std::string VertexProgram(const SkinCase& kCase)
{
    // The index byte b reaches the program as b / 255, so this factor turns it into b times the
    // registers per bone. The extra 0.01 keeps the product just above the whole number, since the
    // address register rounds down: bone 5 with three registers gives about 15.0002 and so 15,
    // where a tiny loss would give 14.
    const float fScale = 255.0f * static_cast<float>(kCase.uiRegisters) + 0.01f;
    std::string kText = "vs_1_1\ndcl_position v0\ndcl_blendindices v1\n";
    kText += "def c4, " + std::to_string(fScale) + ", 0, 0, 1\n";
    // A colour input arrives with its first and third bytes exchanged, so the zyxw order brings
    // the first bone index back into x. That one index is enough and no weight is read, because
    // each vertex belongs wholly to one bone.
    kText += "mul r0, v1.zyxw, c4.xxxx\nmov a0.x, r0.x\n";
    // Three rows are enough for either layout; with four registers per bone the last row is
    // stepped over by the scale, not read. The position has three floats and the device supplies w
    // = 1, so each dot product also adds the translation in the row's fourth element. Bone 5 with
    // three rows reads c25 to c27.
    kText += "dp4 r1.x, v0, c[a0.x + 10]\ndp4 r1.y, v0, c[a0.x + 11]\ndp4 r1.z, v0, c[a0.x + 12]\n";
    kText += "mov r1.w, c4.w\nm4x4 oPos, r1, c0\n";
    return kText;
}

std::string ShaderText(const SkinCase& kCase)
{
    // The register count and the place of the world transform together choose one of four
    // predefined constants. The shader derives its bone layout from that choice, which the test
    // later reads back.
    const std::string kBoneKey = kCase.bWorldKeptApart ? (kCase.uiRegisters == 3 ? "BoneMatrix3" : "BoneMatrix4")
                                                       : (kCase.uiRegisters == 3 ? "SkinBoneMatrix3" : "SkinBoneMatrix4");
    // Must pair with the bone key. Bones that already contain the world need only view and
    // projection, while bones without it need the skin-to-world matrix in this constant. A wrong
    // pairing would apply the world transform twice or not at all.
    const std::string kViewKey = kCase.bWorldKeptApart ? "SkinWorldViewProjTranspose" : "ViewProjTranspose";
    // The register numbers in the constant map must match the vertex program: the view constant at
    // c0 to c3 and the bones from c10. Six bones take c10 to c27 with three registers each and c10
    // to c33 with four, which leaves c4 free for the program's scale.
    return std::string("NSFShader ") + kCase.pcName + R"(
{
    PackingDef Skinned
    {
        PDP_Position 0 PDT_Float3 PDTess_Default PDU_Position 0
        PDP_BlendIndices 1 PDT_UByteColor PDTess_Default PDU_BlendIndices 0
    }
    Implementation Main
    {
        Requirements
        {
            VSVersion = v1.1
            PSVersion = v2.0
            BonesPerPartition = 6
        }
        PackingDef Skinned
        Pass Main
        {
            VSProgram )" + kCase.pcName + R"(.vsh main vs_1_1
            PSProgram SkinWhite.psh main ps_2_0
            VS_ConstantMap
            {
                CM_Defined )" + kViewKey + R"( 0 0
                CM_Defined )" + kBoneKey + R"( 10 0 6
            }
            PS_ConstantMap
            {
                CM_Constant White 0 1 1.0, 1.0, 1.0, 1.0
            }
        }
    }
}
)";
}

class NiBinaryShaderSkinGLTest : public ::testing::TestWithParam<SkinCase>
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Read before Startup, so that TearDown shuts the library down only if this fixture
        // started it.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_kFolder = os::CreateTempDirectory("nsbskin");
        ASSERT_FALSE(m_kFolder.empty());
        const SkinCase& kCase = GetParam();
        const std::string kRoot = os::ResolvePath(m_kFolder.c_str());
        const std::string kVertex = VertexProgram(kCase);
        // Writes c0, which the constant map sets to white. Covered pixels are therefore pure white
        // on black, and the check needs no tolerance.
        const char* pcPixel = "ps_2_0\nmov oC0, c0\n";
        const std::string kText = ShaderText(kCase);
        // The file names must be the ones the shader text gives for its programs, or the passes
        // would have nothing to load.
        ASSERT_TRUE(os::WriteWholeFile((kRoot + "/" + kCase.pcName + ".vsh").c_str(), kVertex.data(), kVertex.size()));
        ASSERT_TRUE(os::WriteWholeFile((kRoot + "/SkinWhite.psh").c_str(), pcPixel, std::strlen(pcPixel)));
        ASSERT_TRUE(os::WriteWholeFile((kRoot + "/" + kCase.pcName + ".NSF").c_str(), kText.data(), kText.size()));
        ShaderFactory::GetInstance()->AddProgramDirectory(m_kFolder.c_str());
        // Turns the text file into the binary file, so it has to come before the library is
        // registered below.
        ASSERT_EQ(LoadNsbShaderLibrary(m_kFolder.c_str(), false), 1);
        ShaderFactory::SetClassCreateCallback(&LoadLibrary);
        char* apcFolders[1] = {m_kFolder.data()};
        ASSERT_TRUE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, false));
        // Comes last in SetUp. An assertion inside it only leaves BuildMesh, but gtest still
        // counts it as a failed SetUp and skips the test body.
        BuildMesh();
    }

    // Six squares around the origin, square s weighted wholly to bone s.
    void BuildMesh()
    {
        std::vector<NiPoint3> kPositions;
        std::vector<uint16_t> kIndices;
        std::vector<SkinTestBone> kSkinBones(kBones);
        for (uint32_t s = 0; s < kBones; ++s)
        {
            // Index of the square's first vertex, added to the corner numbers below: square 1
            // starts at 4 and gets the indices 4, 6, 5, 6, 7, 5.
            const uint16_t usBase = static_cast<uint16_t>(kPositions.size());
            for (const NiPoint3& kCorner : {NiPoint3(-kHalf, kHalf, 0), NiPoint3(kHalf, kHalf, 0),
                                            NiPoint3(-kHalf, -kHalf, 0), NiPoint3(kHalf, -kHalf, 0)})
            {
                // Must come before the position is added, because the current size is then exactly
                // the index of the new vertex. Weight 1 ties the vertex to this bone alone.
                kSkinBones[s].kWeights.push_back({static_cast<uint16_t>(kPositions.size()), 1.0f});
                kPositions.push_back(kCorner);
            }
            for (uint16_t usIndex : {0, 2, 1, 2, 3, 1})
                kIndices.push_back(static_cast<uint16_t>(usBase + usIndex));
        }
        NiRefPtr<NiSkinData> spSkinData = SkinMakeData(kSkinBones);
        NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(kPositions, kIndices);
        m_spRoot = new NiNode;
        m_spRoot->Update(0.0f);
        std::vector<NiAVObject*> kPointers;
        for (uint32_t b = 0; b < kBones; ++b)
        {
            m_kBones.push_back(NiRefPtr<NiNode>(new NiNode));
            m_kBones.back()->SetTranslate(kafBoneX[b], kafBoneY[b], 0.0f);
            // The bones are not attached to the root, so updating the root would not reach them.
            // Each one has to compute its own world transform.
            m_kBones.back()->Update(0.0f);
            kPointers.push_back(m_kBones.back().get());
        }
        NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spSkinData.get(), m_spRoot.get(), kPointers.data());
        NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
        ASSERT_TRUE(spPartition->MakePartitions(spData.get(), spSkinData.get(), kBones, 1, true));
        ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
        // All six bones must share one partition: the program addresses a single palette of six,
        // and more than four bones is what makes the shader compute the matrices itself.
        ASSERT_EQ(spPartition->GetPartitions()[0].m_usBones, kBones);
        spSkin->SetSkinPartition(spPartition.get());
        m_spShape = new NiTriShape(spData.get());
        m_spShape->SetSkinInstance(spSkin.get());
        // A shift of 0.25 is 4 pixels, the width of one square. If the world transform were lost
        // or applied twice, every square would miss its place completely.
        m_spShape->SetTranslate(kWorldX, 0.0f, 0.0f);
        m_spShape->Update(0.0f);
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
    }

    void TearDown() override
    {
        // Shape, bones and root go while the renderer still exists. The factory's contents follow,
        // then the renderer, and Direct3D is closed last.
        m_spShape = nullptr;
        m_kBones.clear();
        m_spRoot = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
            ShaderFactory::GetInstance()->RemoveAllProgramDirectories();
        }
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
    }

    std::vector<uint32_t> Draw()
    {
        std::vector<uint32_t> kPixels;
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        // The shape needs no update here, since BuildMesh has computed its world transform and
        // nothing moves it afterwards.
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spShape.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        D3DLOCKED_RECT kLocked;
        // Any failing step returns an empty vector, so the caller's check of the size reports a
        // failed readback before single pixels are compared.
        if (pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                  nullptr) != D3D_OK ||
            pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK ||
            kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        kPixels.resize(kSize * kSize);
        // Copied row by row, as the locked surface may pad its rows beyond 32 * 4 = 128 bytes.
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&kPixels[y * kSize], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, kSize * 4);
        kCopy->UnlockRect();
        return kPixels;
    }

    bool m_bStartedLibrary = false;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::string m_kFolder;
    NiRefPtr<NiNode> m_spRoot;
    std::vector<NiRefPtr<NiNode>> m_kBones;
    NiRefPtr<NiTriShape> m_spShape;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
};

TEST_P(NiBinaryShaderSkinGLTest, EverySquareLandsWhereItsBonePutsIt)
{
    const SkinCase& kCase = GetParam();
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spShape.get(), kCase.pcName, NSBShader::kAnyImplementation));
    ASSERT_TRUE(IsKindOf(&NiBinaryShader::ms_kTypeRecord, m_spShape->GetShader()));
    auto* pkShader = static_cast<NiBinaryShader*>(m_spShape->GetShader());
    // Confirms that the shader took its layout from the bone constant in the text, so that the
    // pixels below really test the intended combination.
    EXPECT_EQ(pkShader->GetBoneMatrixRegisters(), kCase.uiRegisters);
    EXPECT_EQ(pkShader->GetBoneCalcMethod(), kCase.bWorldKeptApart ? 1u : 0u);
    // The device has to do the skinning. Otherwise correct pixels would say nothing about the bone
    // registers and the vertex program.
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinned(m_spShape.get(), nullptr));
    EXPECT_TRUE(pkShader->AllPassesHaveVertexProgram()) << "the skinning program assembled";

    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    // Square s covers x in [bone x + world x +- 1/8], y in [bone y +- 1/8]: in pixels of the
    // 32-pixel frame, 4 columns and 4 rows whose edges fall between pixel centres.
    uint32_t uiWrong = 0;
    std::string kFirst;
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
        {
            bool bInside = false;
            for (uint32_t b = 0; b < kBones; ++b)
            {
                // For bone 0, (-0.625 + 0.25 - 0.125 + 1) * 16 = 8, so its square takes columns 8
                // to 11. All the numbers are multiples of 1/8 and exact as floats, so the cast
                // cuts nothing off.
                const int iLeft = static_cast<int>((kafBoneX[b] + kWorldX - kHalf + 1.0f) * 16.0f);
                // Rows count downwards while y points up, so the top edge is measured from 1. Bone
                // 0 gives (1 - 0.625) * 16 = 6 and rows 6 to 9; bone 5 gives 22 and rows 22 to 25.
                const int iTop = static_cast<int>((1.0f - (kafBoneY[b] + kHalf)) * 16.0f);
                bInside = bInside || (int(x) >= iLeft && int(x) < iLeft + 4 && int(y) >= iTop && int(y) < iTop + 4);
            }
            const uint32_t uiExpected = bInside ? 0xFFFFFFu : 0u;
            // Alpha is masked off and the colour must match exactly. This also catches stray
            // pixels in the gaps between squares and vertices that landed outside their own.
            if ((kPixels[y * kSize + x] & 0xFFFFFFu) != uiExpected)
            {
                // The old count is tested, so only the first wrong pixel is noted for the message
                // while all of them are counted.
                if (uiWrong++ == 0)
                    kFirst = std::to_string(x) + "," + std::to_string(y);
            }
        }
    EXPECT_EQ(uiWrong, 0u) << "first wrong pixel at " << kFirst;
    // The skin instance carries the matrices the shader asked for.
    const NiSkinInstance* pkSkin = m_spShape->GetSkinInstance();
    // Read after Draw, because it is the rendering that has the matrices computed for the skin
    // instance.
    EXPECT_NE(pkSkin->GetBoneMatrices(), nullptr);
    EXPECT_EQ(pkSkin->GetBoneMatrixCount(), kBones);
    EXPECT_EQ(pkSkin->GetBoneMatrixLayout(), kCase.uiRegisters);
    // The separate skin-to-world matrix must exist exactly when the world is kept out of the
    // bones, and be null in the other two layouts.
    EXPECT_EQ(pkSkin->GetSkinToWorldMatrix() != nullptr, kCase.bWorldKeptApart);
}

INSTANTIATE_TEST_SUITE_P(Layouts, NiBinaryShaderSkinGLTest,
                         ::testing::Values(SkinCase{"SkinThreeRows", 3, false}, SkinCase{"SkinFourRows", 4, false},
                                           SkinCase{"SkinThreeRowsApart", 3, true},
                                           SkinCase{"SkinFourRowsApart", 4, true}),
                         [](const ::testing::TestParamInfo<SkinCase>& kInfo) { return std::string(kInfo.param.pcName); });
} // namespace nsb_skin
