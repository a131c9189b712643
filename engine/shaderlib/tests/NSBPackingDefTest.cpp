// Packing definitions: entry overwrite, declaration numbering and data types, names, and a quad
// drawn on the OpenGL device (offscreen) from one packed stream of positions, normals, colours and
// two texture-coordinate sets laid out by a definition.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace nsb_packing_test
{
// The back buffer and the read-back surface both use this side. At 32 the frame splits at column
// 16, and the fixed sample at row 16, column 24 falls in the middle of the right half.
constexpr uint32_t kSize = 32;
// Reports collected since the last SetUp. It sits at namespace scope because the callback is a
// plain function with no argument through which a fixture could be passed.
std::vector<std::string> g_kPackingReports;
// Copies the text into a string, so a report can still be compared after the reporting call has
// returned.
int CapturePackingReport(const char* pcText, uint32_t, bool)
{
    g_kPackingReports.push_back(pcText);
    return 0;
}
// Every input shows in one channel: red = colour red x second set's u, green = normal y,
// blue = first set's v.
const char kVertexAsm[] = "vs_2_0\n"
                          "dcl_position v0\n"
                          "dcl_normal v1\n"
                          "dcl_color v2\n"
                          "dcl_texcoord0 v3\n"
                          "dcl_texcoord1 v4\n"
                          "mov oPos, v0\n"
                          "mul r0, v2, v4.x\n"
                          "mov r0.y, v1.y\n"
                          "mov r0.z, v3.y\n"
                          "mov oD0, r0\n";
// Passes the interpolated colour through untouched. The four vertices of the test's quad carry
// equal inputs, so interpolation gives one flat colour and an exact pixel comparison is possible.
const char kPixelAsm[] = "ps_2_0\n"
                         "dcl v0\n"
                         "mov oC0, v0\n";
} // namespace nsb_packing_test

// Starts the renderer library and installs a shader factory whose reports go to g_kPackingReports.
// The renderer is left to the tests: the two about entries and numbering run without one, while
// the declaration and drawing tests create it themselves.
class NSBPackingDefTest : public ::testing::Test
{
protected:
    // The create function and Direct3D are reset before anything else, so that state left by an
    // earlier test in the same process does not carry over into this one.
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Has to be read before Startup, which would hide whether the library was already running.
        // TearDown uses it to stop only a library that this fixture started.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        // The new factory must be installed before the next line, since the callback goes to
        // whatever GetInstance returns at that moment.
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        ShaderFactory::GetInstance()->SetErrorCallback(&nsb_packing_test::CapturePackingReport);
        nsb_packing_test::g_kPackingReports.clear();
    }
    void TearDown() override
    {
        // The factory stays installed after the test, so the callback is taken off it here.
        ShaderFactory::GetInstance()->SetErrorCallback(nullptr);
        // The fixture gives up its reference before Direct3D is shut down, and the library goes
        // last; this is the reverse of the order in which they came up.
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    bool m_bStartedLibrary = false;
    // Null unless the test created a renderer. TearDown assigns null in either case.
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

// An entry is identified by its stream and register together. The third call repeats stream 0,
// register 3, so it replaces the first entry and the count stays at 2 instead of growing to 3.
TEST_F(NSBPackingDefTest, EntriesOfOneStreamAndRegisterAreRewrittenInPlace)
{
    NSBPackingDef kDef;
    kDef.SetName("Skin");
    // The arguments are stream, register, input, type, a value that is 0 throughout these tests,
    // usage and usage index. The checks below read the last call's 4, 4, 10 and 1 back in that
    // order.
    ASSERT_TRUE(kDef.AddPackingEntry(0, 3, 3, 2, 0, 3, 0));
    ASSERT_TRUE(kDef.AddPackingEntry(1, 0, 0, 2, 0, 0, 0));
    // Overwriting counts as success: the call returns true and the collision shows up only as a
    // warning.
    ASSERT_TRUE(kDef.AddPackingEntry(0, 3, 4, 4, 0, 10, 1));
    ASSERT_EQ(kDef.GetEntryCount(), 2u);
    // The rewritten entry keeps index 0 although the entry for stream 1 was added in between, so a
    // rewrite does not move an entry to the end.
    const NSBPackingDef::Entry* pkEntry = kDef.GetEntry(0);
    EXPECT_EQ(pkEntry->uiInput, 4u);
    EXPECT_EQ(pkEntry->uiType, 4u);
    EXPECT_EQ(pkEntry->uiUsage, 10u);
    EXPECT_EQ(pkEntry->uiUsageIndex, 1u);
    // One report in total means that the first two additions, which differ in stream and register,
    // were silent.
    ASSERT_EQ(nsb_packing_test::g_kPackingReports.size(), 1u);
    EXPECT_EQ(nsb_packing_test::g_kPackingReports[0],
              "* WARNING: NSBPackingDef::AddPackingEntry\n    Skin - overwriting stream 0, register 3\n");
    // Streams beyond the counting table are refused when added.
    EXPECT_FALSE(kDef.AddPackingEntry(64, 0, 0, 2, 0, 0, 0));
    // A refused addition leaves the list as it was.
    EXPECT_EQ(kDef.GetEntryCount(), 2u);
}

// Checks the conversions that need no device: entry numbers within a stream, packing types to
// declaration types, and the printable names.
TEST_F(NSBPackingDefTest, DeclarationNumbersRestartWhenTheStreamChanges)
{
    NSBPackingDef kDef;
    kDef.AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    kDef.AddPackingEntry(0, 1, 3, 2, 0, 3, 0);
    kDef.AddPackingEntry(1, 2, 4, 4, 0, 10, 0);
    kDef.AddPackingEntry(0, 3, 5, 1, 0, 5, 0);
    // Entries 0 and 1 share stream 0 and get 0 and 1; entry 2 moves to stream 1 and gets 0. Entry
    // 3 returns to stream 0 and also gets 0, not 2: the count follows a run of neighbouring
    // entries and is not remembered per stream.
    EXPECT_EQ(kDef.GetDeclarationEntryNumbers(), (std::vector<uint32_t>{0, 1, 0, 0}));

    struct Case
    {
        uint32_t uiType;
        // 0xFFFFFFFF is expected for a packing type that has no declaration type.
        uint32_t uiDeclarationType;
        const char* pcName;
    };
    // Conversion and naming are independent. Type 6 has the name "Short1" but no declaration type,
    // type 20 converts to 8 but has no name, and type 27 has neither. The mapping is not a fixed
    // offset either: 7 gives 6, 9 gives 7, 11 gives 9 and 20 gives 8.
    const Case akCases[] = {
        {0, 0, "Float1"},       {3, 3, "Float4"},        {4, 4, "UByteColor"},  {5, 5, "UByte4"},
        {6, 0xFFFFFFFF, "Short1"}, {7, 6, "Short2"},     {8, 0xFFFFFFFF, "Short3"}, {9, 7, "Short4"},
        {10, 0xFFFFFFFF, "NormShort1"}, {11, 9, "NormShort2"}, {13, 10, "NormShort4"},
        {14, 0xFFFFFFFF, "NormPacked3"}, {17, 0xFFFFFFFF, "PByte3"}, {19, 0xFFFFFFFF, "Float2H"},
        {20, 8, "UNKNOWN"},     {21, 11, "UNKNOWN"},     {22, 12, "UNKNOWN"},   {23, 13, "UNKNOWN"},
        {24, 14, "UNKNOWN"},    {25, 15, "UNKNOWN"},     {26, 16, "UNKNOWN"},   {27, 0xFFFFFFFF, "UNKNOWN"},
    };
    for (const Case& kCase : akCases)
    {
        // The type is streamed into the message because all rows fail on the same source line.
        EXPECT_EQ(NSBPackingDef::ConvertDataType(kCase.uiType), kCase.uiDeclarationType) << kCase.uiType;
        EXPECT_STREQ(NSBPackingDef::GetPackingTypeName(kCase.uiType), kCase.pcName);
    }
    // The plain inputs run from 0 to 14, so 15 is the first without a name. An input with its top
    // bit set, as in 0x80000002, is named as extra data instead of being looked up in that range.
    EXPECT_STREQ(NSBPackingDef::GetPackingInputName(0), "NiPosition");
    EXPECT_STREQ(NSBPackingDef::GetPackingInputName(12), "NiTexCoord7");
    EXPECT_STREQ(NSBPackingDef::GetPackingInputName(14), "NiBinormal");
    EXPECT_STREQ(NSBPackingDef::GetPackingInputName(15), "UNKNOWN");
    EXPECT_STREQ(NSBPackingDef::GetPackingInputName(0x80000002u), "ExtraData");
}

// Follows definitions through to declarations on a real device, including an empty definition, one
// with an entry that cannot be declared, and a missing renderer.
TEST_F(NSBPackingDefTest, DeclarationsFromDefinitions)
{
    m_spRenderer = NiDX9Renderer::Create(nsb_packing_test::kSize, nsb_packing_test::kSize, 0, nullptr, nullptr, 0,
                                         NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(m_spRenderer, nullptr);
    // A definition without entries still gives a declaration, one with zero streams. Null is the
    // answer to a missing renderer, as the last check shows.
    NSBPackingDef kEmpty;
    NiRefPtr<NiD3DShaderDeclaration> spEmpty = kEmpty.GetShaderDeclaration(m_spRenderer.get());
    ASSERT_NE(spEmpty, nullptr);
    EXPECT_EQ(spEmpty->GetStreamCount(), 0u);

    // A "Short3" entry reaches the declaration as a type without a device form, which it refuses;
    // the rest of the definition is declared.
    NSBPackingDef kDef;
    kDef.AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    // Type 8 converts to 0xFFFFFFFF in the table of the previous test, which makes this the entry
    // that drops out.
    kDef.AddPackingEntry(0, 1, 3, 8, 0, 3, 0);
    kDef.AddPackingEntry(1, 2, 4, 4, 0, 10, 0);
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration = kDef.GetShaderDeclaration(m_spRenderer.get());
    ASSERT_NE(spDeclaration, nullptr);
    EXPECT_EQ(spDeclaration->GetStreamCount(), 2u);
    // Three floats of 4 bytes make 12. Had the normal been counted, the stride would be larger.
    EXPECT_EQ(spDeclaration->GetStreamStride(0), 12u) << "the position only";
    EXPECT_EQ(spDeclaration->GetStreamStride(1), 4u);
    EXPECT_EQ(kDef.GetShaderDeclaration(nullptr), nullptr);
}

// Each input contributes to a colour channel, so a white right half means that the position,
// normal, colour and both coordinate sets were read from their own place in the stream. A wrong
// offset or usage darkens a channel or moves the quad.
TEST_F(NSBPackingDefTest, APackedStreamOfEveryInputDraws)
{
    using namespace nsb_packing_test;
    m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    NSBPackingDef kDef;
    kDef.SetName("Everything");
    // Stream 0 by usage: position, normal, colour and two coordinate sets.
    ASSERT_TRUE(kDef.AddPackingEntry(0, 0, 0, 2, 0, 0, 0));   // NiPosition Float3 POSITION
    ASSERT_TRUE(kDef.AddPackingEntry(0, 1, 3, 2, 0, 3, 0));   // NiNormal Float3 NORMAL
    ASSERT_TRUE(kDef.AddPackingEntry(0, 2, 4, 4, 0, 10, 0));  // NiColor UByteColor COLOR
    ASSERT_TRUE(kDef.AddPackingEntry(0, 3, 5, 1, 0, 5, 0));   // NiTexCoord0 Float2 TEXCOORD0
    ASSERT_TRUE(kDef.AddPackingEntry(0, 4, 6, 1, 0, 5, 1));   // NiTexCoord1 Float2 TEXCOORD1
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration = kDef.GetShaderDeclaration(m_spRenderer.get());
    ASSERT_NE(spDeclaration, nullptr);
    // 12 + 12 + 4 + 8 + 8 = 44 bytes per vertex: two Float3, one four-byte colour and two Float2.
    EXPECT_EQ(spDeclaration->GetStreamStride(0), 12u + 12u + 4u + 8u + 8u);

    // The size leaves out the string's terminating zero, so the assembler receives the program
    // text alone.
    NiRefPtr<NiD3DVertexShader> spVertex = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
        kVertexAsm, sizeof(kVertexAsm) - 1, "PackedVertex", nullptr, nullptr, nullptr, 0, false);
    NiRefPtr<NiD3DPixelShader> spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
        kPixelAsm, sizeof(kPixelAsm) - 1, "PackedPixel", nullptr, nullptr);
    ASSERT_TRUE(spVertex && spPixel);
    NiRefPtr<NiD3DShader> spShader(new NiD3DShader);
    ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    spPass->SetRenderState(D3DRS_LIGHTING, 0, true);
    // With culling off, the winding of the two triangles cannot decide whether the quad appears.
    spPass->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
    spPass->SetVertexShader(spVertex->GetVertexShader());
    spPass->SetPixelShader(spPixel->GetPixelShader());
    spShader->SetPass(0, spPass.get());
    spShader->SetPassCount(1);
    spShader->SetShaderDeclaration(spDeclaration.get());

    // The right half of the frame in clip space; first set (0, 1), second set (1, 0).
    const NiColorRGBA kRed(1, 0, 0, 1);
    // The sets lie one after the other: elements 0 to 3 are the first set for the four vertices, 4
    // to 7 the second. The values are chosen so that swapped sets would show: u of the second set
    // would become 0 and so would v of the first, leaving red and blue dark.
    auto* pkTexture = new NiFloatPair[8];
    for (int i = 0; i < 4; ++i)
    {
        pkTexture[i] = NiFloatPair(0.0f, 1.0f);
        pkTexture[4 + i] = NiFloatPair(1.0f, 0.0f);
    }
    // The vertex program copies positions straight to the output, so x from 0 to 1 covers columns
    // 16 to 31 whatever the camera is. The six indices make two triangles that share the edge
    // between vertices 1 and 2.
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(0, 1, 0.5f), NiPoint3(1, 1, 0.5f), NiPoint3(0, -1, 0.5f), NiPoint3(1, -1, 0.5f)},
        new NiPoint3[4]{NiPoint3(0, 1, 0), NiPoint3(0, 1, 0), NiPoint3(0, 1, 0), NiPoint3(0, 1, 0)},
        new NiColorRGBA[4]{kRed, kRed, kRed, kRed}, pkTexture, 2, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    spQuad->SetShader(spShader.get());
    NiRefPtr<NiInheritedProperties> spProperties(new NiInheritedProperties());
    NiRefPtr<NiInheritedEffects> spEffects(new NiInheritedEffects());

    // The left half must stay at this black, which is what uiWrongLeft counts against.
    m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
    spQuad->Update(0.0f);
    EXPECT_TRUE(m_spRenderer->RenderShape(spQuad.get(), spProperties.get(), spEffects.get()));
    EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    EXPECT_TRUE(m_spRenderer->EndFrame());
    // The frame has to be displayed before the read-back, which takes the front buffer.
    EXPECT_TRUE(m_spRenderer->DisplayFrame());
    IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    // GetFrontBufferData needs a system-memory surface in A8R8G8B8 format.
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                    nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Wrong pixels are counted per half, 512 in each, so a failure gives two totals and not up to
    // 1024 separate messages.
    uint32_t uiWrongRight = 0, uiWrongLeft = 0;
    for (uint32_t y = 0; y < kSize; ++y)
    {
        // Pitch is the row length in bytes and can exceed 32 * 4, so the row is found by byte
        // arithmetic before the cast to pixels.
        const uint32_t* puiRow = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch);
        for (uint32_t x = 0; x < kSize; ++x)
        {
            // Drops alpha, leaving red, green and blue to be compared with white or black.
            const uint32_t uiRgb = puiRow[x] & 0xFFFFFF;
            if (x >= kSize / 2)
                uiWrongRight += uiRgb != 0xFFFFFF ? 1 : 0;
            else
                uiWrongLeft += uiRgb != 0 ? 1 : 0;
        }
    }
    // Taken while the surface is locked, since pBits is not valid after UnlockRect. In the failure
    // message it shows which channel is missing: 00ffff, for instance, points to the vertex colour
    // or the second set.
    const uint32_t uiSample = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(kLocked.pBits) +
                                                                16 * kLocked.Pitch)[24];
    kCopy->UnlockRect();
    EXPECT_EQ(uiWrongRight, 0u) << std::hex << "right half " << uiSample
                                << " (red: colour x second set, green: normal, blue: first set)";
    EXPECT_EQ(uiWrongLeft, 0u);
}
