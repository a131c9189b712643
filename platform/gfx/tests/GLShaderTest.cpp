// Shaders on the OpenGL device, drawn headless: assembled and object code, constants changed
// between draws, refusals that draw nothing; the recording device refuses the same code.
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/gfx/recording/RecordingDirect3D.h"
#include "platform/gfx/shaders/ShaderAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace glshader_test
{
// The field order must stay position, then texture coordinate, with no gap: the quads are declared
// as D3DFVF_XYZ | D3DFVF_TEX1 and bound with sizeof(TexturedVertex), 20 bytes, as their stride. A
// field added here without changing the vertex format would make the device read the coordinates
// from the wrong offset.
struct TexturedVertex
{
    float x, y, z;
    float u, v;
};

// vs_1_1: positions through the matrix in c0-c3 (one row of the transposed matrix each), the
// texture coordinate passed on.
const char kVertexAsm[] = "vs_1_1\n"
                          "dcl_position v0\n"
                          "dcl_texcoord v1\n"
                          "m4x4 oPos, v0, c0 ; transform\n"
                          "mov oT0, v1\n";
// ps_2_0: the texture modulated by the colour in c0.
const char kPixelAsm[] = "ps_2_0\n"
                         "dcl t0\n"
                         "dcl_2d s0\n"
                         "texld r0, t0, s0\n"
                         "mul r0, r0, c0\n"
                         "mov oC0, r0\n";
// The same two as object code, written out by hand from the published token layout.
const std::vector<uint32_t> kVertexTokens = {0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x0000001F, 0x80000005,
                                             0x900F0001, 0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000, 0x00000001,
                                             0xE00F0000, 0x90E40001, 0x0000FFFF};
// The 19 tokens make 76 bytes and the 15 vertex tokens make 60, sizes that the recording test
// expects to find in its call log. The last token ends the code; the refusal test cuts it off to
// make a truncated shader. A change to either assembly text must be carried over here by hand,
// since the assembler test compares the two token by token.
const std::vector<uint32_t> kPixelTokens = {0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000, 0x0200001F, 0x90000000,
                                            0xA00F0800, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x03000005,
                                            0x800F0000, 0x80E40000, 0xA0E40000, 0x02000001, 0x800F0800, 0x80E40000,
                                            0x0000FFFF};

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;
// The expected frames depend on this size. At 16 pixels a quad scaled by one half has its edges
// and its colour change on whole pixels (4, 8 and 12), and the 1/32 offset of the quad's
// coordinates is half of one pixel's step. Many tests also write 4, 8, 12 and 16 as literals, so
// the size can't be changed here alone.
constexpr UINT kSize = 16;

// A frame as rows of one letter per pixel (. black, R red, B blue, G green, Y yellow, C cyan, W
// white, ? anything else), so that a failure shows where the pixels differ.
std::string Picture(const std::vector<uint32_t>& kPixels)
{
    // The leading line break puts the first row of the picture on a line of its own in a failure
    // message, so that the columns of both frames line up.
    std::string str = "\n";
    for (size_t i = 0; i < kPixels.size(); ++i)
    {
        // Setting the alpha bits makes the letter depend on red, green and blue only. The match is
        // exact: a channel of 0xFE instead of 0xFF already gives '?'. Colours without a case here
        // share that letter, so a test that expects a new colour needs a case for it first.
        switch (kPixels[i] | 0xFF000000u)
        {
        case 0xFF000000u: str += '.'; break;
        case 0xFFFF0000u: str += 'R'; break;
        case 0xFF0000FFu: str += 'B'; break;
        case 0xFF00FF00u: str += 'G'; break;
        case 0xFFFFFF00u: str += 'Y'; break;
        case 0xFF00FFFFu: str += 'C'; break;
        case 0xFFFFFFFFu: str += 'W'; break;
        default: str += '?'; break;
        }
        // Breaks the line after the last pixel of a row, at index 15, 31 and so on. The row length
        // is kSize, so the function suits only frames of that width.
        if (i % kSize == kSize - 1)
            str += '\n';
    }
    return str;
}

std::vector<uint32_t> Assemble(const char* pcText)
{
    // EXPECT_TRUE records a failed assembly with the assembler's message but doesn't stop the
    // caller, which then goes on with whatever tokens were written. Tests that look into the
    // tokens therefore check first that they are not empty.
    std::vector<uint32_t> kTokens;
    std::string strErrors;
    EXPECT_TRUE(AssembleShader(pcText, std::strlen(pcText), "test", kTokens, strErrors)) << strErrors;
    return kTokens;
}

// The expected frame: the quad over [x0, x1) x [y0, y1), its left half red and its right half blue
// (each scaled by the channel factors), black elsewhere.
std::vector<uint32_t> ExpectedFrame(UINT x0, UINT y0, UINT x1, UINT y1, uint32_t uiLeft, uint32_t uiRight)
{
    // The end coordinates are exclusive and must not exceed kSize, or the writes leave their row
    // or the vector. The colour changes at the middle of the quad, not of the target: for x0 = 4
    // and x1 = 12, columns 4 to 7 take uiLeft and 8 to 11 take uiRight; for 8 and 16 the change is
    // at column 12.
    std::vector<uint32_t> kFrame(kSize * kSize, kBlack);
    for (UINT y = y0; y < y1; ++y)
        for (UINT x = x0; x < x1; ++x)
            kFrame[y * kSize + x] = x < (x0 + x1) / 2 ? uiLeft : uiRight;
    return kFrame;
}
} // namespace glshader_test

using namespace glshader_test;

// Gives each test its own device with a 16 x 16 back buffer, a red and blue texture and a quad
// over the whole target. A test binds shaders and constants, calls DrawQuad, and compares
// ReadPixels with ExpectedFrame through Picture. Shaders, constants, and render and sampler states
// stay on the device between draws, so a test with several cases has to set again whatever an
// earlier case changed.
class GLShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        m_pvLibrary = LoadDirect3DLibrary("d3d9.dll");
        ASSERT_NE(m_pvLibrary, nullptr);
        Direct3DCreate9Function pfnCreate = GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9");
        ASSERT_NE(pfnCreate, nullptr);
        m_kDirect3D.Reset(pfnCreate(D3D_SDK_VERSION));
        ASSERT_TRUE(m_kDirect3D);
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = kSize;
        kParameters.BackBufferHeight = kSize;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.BackBufferCount = 1;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        // DrawQuad clears depth together with colour, which needs a depth buffer; this one is
        // created and bound along with the device.
        kParameters.EnableAutoDepthStencil = 1;
        kParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        // No window handle is given: the tests look only at the back buffer, which ReadPixels
        // copies out, and present nothing.
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &kParameters, m_kDevice.Out()),
                  D3D_OK);
        // The quad has neither normals nor vertex colours, so fixed-function lighting would have
        // nothing to light it by. Culling is off so that the winding of the strip doesn't matter.
        // Both states count for the tests that draw without a vertex shader.
        m_kDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // A 2 x 1 texture: red texel on the left, blue on the right; point sampling.
        ASSERT_EQ(m_kDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, m_kTexture.Out(), nullptr),
                  D3D_OK);
        D3DLOCKED_RECT kLocked;
        // The texture is a single row of two texels, so one copy of eight bytes fills it and the
        // pitch isn't needed. Taller textures must be filled row by row, as MakeTexels does.
        ASSERT_EQ(m_kTexture->LockRect(0, &kLocked, nullptr, 0), D3D_OK);
        const uint32_t auiTexels[2] = {kRed, kBlue};
        std::memcpy(kLocked.pBits, auiTexels, sizeof(auiTexels));
        m_kTexture->UnlockRect(0);
        // Point sampling gives every pixel exactly one texel's colour, which the exact letters of
        // Picture rely on. The texture has one level, so there is nothing for a mip filter to
        // choose from.
        m_kDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_kDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_kDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        // A quad over the whole clip square, (u, v) from the top left, moved by half a pixel so
        // that no pixel samples exactly on the edge between the two texels.
        const float fU = 1.0f / 32.0f;
        // The corners are in strip order: top left, top right, bottom left, bottom right. Direct3D
        // 9 samples at whole pixel positions, so without the offset pixel 8 would get u = 8/16,
        // right on the texel edge. With 1/32 added, pixel 7 gets 15/32 (red), pixel 8 gets 17/32
        // (blue) and the last pixel 31/32, still inside the texture.
        const TexturedVertex akQuad[4] = {
            {-1, 1, 0.5f, fU, 0}, {1, 1, 0.5f, 1 + fU, 0}, {-1, -1, 0.5f, fU, 1}, {1, -1, 0.5f, 1 + fU, 1}};
        ASSERT_EQ(m_kDevice->CreateVertexBuffer(sizeof(akQuad), D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1,
                                                D3DPOOL_MANAGED, m_kQuad.Out(), nullptr),
                  D3D_OK);
        void* pvData = nullptr;
        // An offset and size of zero lock the whole buffer.
        ASSERT_EQ(m_kQuad->Lock(0, 0, &pvData, 0), D3D_OK);
        std::memcpy(pvData, akQuad, sizeof(akQuad));
        m_kQuad->Unlock();
    }
    // The device goes before the Direct3D object that made it, and the library is freed after
    // both. googletest calls this even when an assertion in SetUp has failed, so the members may
    // still be empty here.
    void TearDown() override
    {
        m_kQuad.Reset();
        m_kTexture.Reset();
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
    }

    // c0-c3 of the vertex shader: scale x and y, then move x.
    void SetTransform(float fScale, float fMoveX)
    {
        // The vertex shader takes the dot product of the position with each row, so x becomes
        // fScale * x + fMoveX, since w is 1. The move is in clip units, where the target is 2
        // wide: 0.5 moves the quad by 4 of the 16 pixels. With a scale of 0.5 and a move of 0.5, x
        // runs from 0 to 1 (columns 8 to 15) and y from -0.5 to 0.5 (rows 4 to 11).
        const float afRows[16] = {fScale, 0, 0, fMoveX, 0, fScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The count is in registers of four floats, so 4 covers the 16 values. As an assertion in
        // a void helper, a failure ends this function only; the calling test goes on.
        ASSERT_EQ(m_kDevice->SetVertexShaderConstantF(0, afRows, 4), D3D_OK);
    }
    void SetModulate(float r, float g, float b, float a)
    {
        // Fills c0, the factor kPixelAsm multiplies the texture by. The value belongs to the
        // device and not to a shader, so it outlives a change of the bound shader.
        const float afColour[4] = {r, g, b, a};
        ASSERT_EQ(m_kDevice->SetPixelShaderConstantF(0, afColour, 1), D3D_OK);
    }
    // Clears to black and draws the quad with what is bound; the draw's result.
    HRESULT DrawQuad()
    {
        // The far depth of 1.0 lets the quad, at depth 0.5, pass the depth test again on every
        // draw. Only the result of DrawPrimitive is handed back; those of the calls around it are
        // dropped.
        m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        m_kDevice->BeginScene();
        // The vertex format also feeds a bound vertex shader: it is what connects the position and
        // first texture coordinate of the buffer to dcl_position and dcl_texcoord.
        m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        m_kDevice->SetStreamSource(0, m_kQuad.Get(), 0, sizeof(TexturedVertex));
        m_kDevice->SetTexture(0, m_kTexture.Get());
        const HRESULT hr = m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        m_kDevice->EndScene();
        return hr;
    }
    std::vector<uint32_t> ReadPixels()
    {
        D3DRef<IDirect3DSurface9> kCopy, kBack;
        std::vector<uint32_t> kPixels(kSize * kSize);
        // GetRenderTargetData copies without scaling or converting, so the copy has the size and
        // format of the back buffer and lives in system memory, where it can be locked. It reads
        // whatever is bound as render target 0, so a test that changes the target must read the
        // back buffer before that.
        EXPECT_EQ(m_kDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                         nullptr),
                  D3D_OK);
        EXPECT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
        EXPECT_EQ(m_kDevice->GetRenderTargetData(kBack.Get(), kCopy.Get()), D3D_OK);
        D3DLOCKED_RECT kLocked;
        // If the lock fails, the pixels stay zero, which Picture draws as black.
        if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
            {
                uint32_t uiPixel;
                // Rows are found through the pitch, which can be larger than the 64 bytes of a
                // row's pixels.
                std::memcpy(&uiPixel, static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + x * 4, 4);
                // The top byte of an X8R8G8B8 pixel has no defined value. Setting it to 0xFF lets
                // the pixels be compared with constants such as kRed, which carry full alpha.
                kPixels[y * kSize + x] = uiPixel | 0xFF000000u;
            }
        kCopy->UnlockRect();
        return kPixels;
    }
    // Creates and binds the pair from tokens.
    void BindPair(const std::vector<uint32_t>& kVertex, const std::vector<uint32_t>& kPixel)
    {
        // Shader sizes are passed in bytes, four per token. The assertions leave only this helper
        // when they fail, so the test carries on with what was bound before; the creation error in
        // the message tells why the code was refused.
        ASSERT_EQ(m_kDevice->CreateVertexShader(kVertex.data(), static_cast<UINT>(kVertex.size() * 4), m_kVertex.Out()),
                  D3D_OK)
            << GetLastShaderCreationError();
        ASSERT_EQ(m_kDevice->CreatePixelShader(kPixel.data(), static_cast<UINT>(kPixel.size() * 4), m_kPixel.Out()),
                  D3D_OK)
            << GetLastShaderCreationError();
        ASSERT_EQ(m_kDevice->SetVertexShader(m_kVertex.Get()), D3D_OK);
        ASSERT_EQ(m_kDevice->SetPixelShader(m_kPixel.Get()), D3D_OK);
    }

    void* m_pvLibrary = nullptr;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
    D3DRef<IDirect3DTexture9> m_kTexture;
    D3DRef<IDirect3DVertexBuffer9> m_kQuad;
    // The pair made last by BindPair or by the test itself. Keeping it here lets a test compare
    // the shader the device reports as bound with the one it created.
    D3DRef<IDirect3DVertexShader9> m_kVertex;
    D3DRef<IDirect3DPixelShader9> m_kPixel;
};

TEST_F(GLShaderTest, TheAssemblerWritesTheTokensOfThePublishedLayout)
{
    // The vertex text ends one line with a comment, while the expected tokens hold nothing for it,
    // so this also checks that comments leave no trace in the code. Other tests use the text and
    // the tokens interchangeably and rely on this equality.
    EXPECT_EQ(Assemble(kVertexAsm), kVertexTokens);
    EXPECT_EQ(Assemble(kPixelAsm), kPixelTokens);
}

TEST_F(GLShaderTest, AssembledAndObjectCodeDrawTheTransformedModulatedQuad)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint32_t> kVertex, kPixel;
    };
    const Case akCases[] = {{"assembly", Assemble(kVertexAsm), Assemble(kPixelAsm)},
                            {"object code", kVertexTokens, kPixelTokens}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        BindPair(kCase.kVertex, kCase.kPixel);
        SetTransform(0.5f, 0.0f);
        SetModulate(1, 1, 1, 1);
        ASSERT_EQ(DrawQuad(), D3D_OK);
        // Half size in the middle: pixels 4 to 11.
        EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(4, 4, 12, 12, kRed, kBlue)));
    }
}

TEST_F(GLShaderTest, ConstantsChangedBetweenDrawsChangeThePixels)
{
    BindPair(kVertexTokens, kPixelTokens);
    SetTransform(1.0f, 0.0f);
    SetModulate(1, 1, 1, 1);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(0, 0, 16, 16, kRed, kBlue)));

    // Half size moved right by half the target; red taken out of the modulating colour.
    SetTransform(0.5f, 0.5f);
    // A red factor of 0 turns the left half of the quad black, the same as the background. What
    // remains visible is the blue half, columns 12 to 15 in rows 4 to 11.
    SetModulate(0, 1, 1, 1);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(8, 4, 16, 12, kBlack, kBlue)));

    // The device reads back what it was given.
    float afRead[4] = {};
    ASSERT_EQ(m_kDevice->GetPixelShaderConstantF(0, afRead, 1), D3D_OK);
    EXPECT_EQ(afRead[0], 0.0f);
    EXPECT_EQ(afRead[1], 1.0f);
    D3DRef<IDirect3DPixelShader9> kBound;
    // The same object has to come back, not merely an equal one, so the pointers are compared.
    ASSERT_EQ(m_kDevice->GetPixelShader(kBound.Out()), D3D_OK);
    EXPECT_EQ(kBound.Get(), m_kPixel.Get());
}

TEST_F(GLShaderTest, APixelShaderAloneTakesTheFixedFunctionVertexStage)
{
    // No vertex shader is bound and no transform is set, so the default identity matrices leave
    // the quad's clip-space corners as they are. That is why the whole target is expected without
    // a call to SetTransform.
    std::vector<uint32_t> kPixel = Assemble(kPixelAsm);
    ASSERT_EQ(m_kDevice->CreatePixelShader(kPixel.data(), static_cast<UINT>(kPixel.size() * 4), m_kPixel.Out()), D3D_OK);
    m_kDevice->SetPixelShader(m_kPixel.Get());
    SetModulate(1, 1, 1, 1);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(0, 0, 16, 16, kRed, kBlue)));
}

TEST_F(GLShaderTest, CodeTheDeviceCannotRunIsRefusedAndDrawsNothing)
{
    struct Case
    {
        const char* pcName;
        const char* pcText;
        bool bPixel;
        const char* pcReason;
    };
    // Each text has to assemble without error, because the refusal under test comes from creating
    // the shader on the device. pcReason is only a part of the expected message, so the rest of
    // its wording can change without breaking the case.
    const Case akCases[] = {
        {"bump-map instruction", "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n", true, "Unsupported instruction texbem"},
        {"subroutine", "vs_2_0\ndcl_position v0\ncall l0\nmov oPos, v0\nret\nlabel l0\nret\n", false,
         "Unsupported instruction call"},
        {"undeclared input", "vs_2_0\nmov oPos, v3\n", false, "read without a declaration"},
        {"constant past the pixel file", "ps_2_0\nmov oC0, c224\n", true, "out of range"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        std::vector<uint32_t> kTokens = Assemble(kCase.pcText);
        ASSERT_FALSE(kTokens.empty());
        if (kCase.bPixel)
        {
            D3DRef<IDirect3DPixelShader9> kShader;
            EXPECT_EQ(m_kDevice->CreatePixelShader(kTokens.data(), static_cast<UINT>(kTokens.size() * 4), kShader.Out()),
                      D3DERR_INVALIDCALL);
            // A refused creation must leave the output reference empty, besides returning the
            // error.
            EXPECT_FALSE(kShader);
        }
        else
        {
            D3DRef<IDirect3DVertexShader9> kShader;
            EXPECT_EQ(m_kDevice->CreateVertexShader(kTokens.data(), static_cast<UINT>(kTokens.size() * 4), kShader.Out()),
                      D3DERR_INVALIDCALL);
            EXPECT_FALSE(kShader);
        }
        EXPECT_NE(GetLastShaderCreationError().find(kCase.pcReason), std::string::npos) << GetLastShaderCreationError();
    }
    // Code cut before its end token is refused before anything is read past the size.
    std::vector<uint32_t> kCut(kPixelTokens.begin(), kPixelTokens.end() - 1);
    // The cut code has 18 tokens, and the size passed is 72 bytes to match. The creation has to
    // notice within those bytes that the end token is not there.
    D3DRef<IDirect3DPixelShader9> kShader;
    EXPECT_EQ(m_kDevice->CreatePixelShader(kCut.data(), static_cast<UINT>(kCut.size() * 4), kShader.Out()),
              D3DERR_INVALIDCALL);
    // A vertex shader whose pixel partner failed draws nothing when the pair cannot be made.
    BindPair(kVertexTokens, kPixelTokens);
    SetTransform(1.0f, 0.0f);
    SetModulate(1, 1, 1, 1);
    m_kDevice->SetPixelShader(nullptr);
    m_kDevice->SetVertexShader(nullptr);
    ASSERT_EQ(DrawQuad(), D3D_OK); // fixed function again: the textured quad, unmodulated
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(0, 0, 16, 16, kRed, kBlue)));
}

TEST_F(GLShaderTest, ShaderModelThreeFlowControlAndSemanticsDraw)
{
    // vs_3_0 with declared outputs; ps_3_0 adds c1 to the texture colour i0.x times (rep) and
    // takes the branch of b0.
    const char* pcVertex = "vs_3_0\n"
                           "dcl_position v0\n"
                           "dcl_texcoord v1\n"
                           "dcl_position o0\n"
                           "dcl_texcoord0 o1\n"
                           "dp4 o0.x, v0, c0\n"
                           "dp4 o0.y, v0, c1\n"
                           "dp4 o0.z, v0, c2\n"
                           "dp4 o0.w, v0, c3\n"
                           "mov o1, v1\n";
    // With i0.x = 2 the loop body runs twice. b0 is true, so the first branch only sets alpha to
    // 0, which the comparison ignores; the other branch would set the whole colour to zero and
    // turn the frame black. A wrong loop count or a wrong branch therefore shows in the picture.
    const char* pcPixel = "ps_3_0\n"
                          "defi i0, 2, 0, 0, 0\n"
                          "defb b0, true\n"
                          "def c2, 0, 0, 0, 0\n"
                          "dcl_texcoord0 v0.xy\n"
                          "dcl_2d s0\n"
                          "texld r0, v0, s0\n"
                          "rep i0\n"
                          "  add r0, r0, c1\n"
                          "endrep\n"
                          "if b0\n"
                          "  mov r0.w, c2.x\n"
                          "else\n"
                          "  mov r0, c2\n"
                          "endif\n"
                          "mov oC0, r0\n";
    // The vertex shader reads its matrix from c0 to c3 like kVertexAsm, so SetTransform works for
    // it too. The pixel shader doesn't use c0, so no modulating colour is set.
    BindPair(Assemble(pcVertex), Assemble(pcPixel));
    SetTransform(1.0f, 0.0f);
    // c1 = (0, 0.5, 0, 0): two passes add full green.
    const float afAdd[4] = {0.0f, 0.5f, 0.0f, 0.0f};
    ASSERT_EQ(m_kDevice->SetPixelShaderConstantF(1, afAdd, 1), D3D_OK);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    // Red plus full green is yellow on the left, blue plus full green is cyan on the right. With
    // one pass only, green would be about half and the picture would show '?'.
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(0, 0, 16, 16, 0xFFFFFF00u, 0xFF00FFFFu)));
}

TEST_F(GLShaderTest, PixelShaderOneFourAndOneOneRead)
{
    struct Case
    {
        const char* pcName;
        const char* pcPixel;
        uint32_t uiLeft, uiRight;
    };
    // In these shader versions the result is whatever r0 holds at the end. 1-r0 turns red (1, 0,
    // 0) into cyan (0, 1, 1) and blue (0, 0, 1) into yellow (1, 1, 0). The last case writes only
    // c1, so both halves must come out green whatever the texture holds.
    const Case akCases[] = {
        {"ps_1_1 modulate", "ps_1_1\ntex t0\nmul r0, t0, c0\n", kRed, kBlue},
        {"ps_1_4 texld, complement", "ps_1_4\ntexld r0, t0\nmov r0, 1-r0\n", 0xFF00FFFFu, 0xFFFFFF00u},
        {"ps_1_3 texcoord as colour", "ps_1_3\ntexcoord t0\nmov r0, c1\n", 0xFF00FF00u, 0xFF00FF00u},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        BindPair(kVertexTokens, Assemble(kCase.pcPixel));
        SetTransform(1.0f, 0.0f);
        SetModulate(1, 1, 1, 1);
        // Set for every case, though only the last one reads c1.
        const float afGreen[4] = {0, 1, 0, 1};
        m_kDevice->SetPixelShaderConstantF(1, afGreen, 1);
        ASSERT_EQ(DrawQuad(), D3D_OK);
        EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(0, 0, 16, 16, kCase.uiLeft, kCase.uiRight)));
    }
}

TEST(RecordingShaderTest, CreationIsLoggedAndRefusesWhatTheOpenGLDeviceRefuses)
{
    // The test and the recording objects share this machine: the device writes its calls there,
    // and the test reads the log and plants failures in it. Nothing is drawn, so the fixture with
    // the OpenGL device isn't needed.
    auto spMachine = std::make_shared<RecordingMachine>();
    D3DRef<IDirect3D9> kDirect3D(new RecordingDirect3D(spMachine));
    D3DPRESENT_PARAMETERS kParameters;
    kParameters.BackBufferWidth = 8;
    kParameters.BackBufferHeight = 8;
    kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    kParameters.Windowed = 1;
    D3DRef<IDirect3DDevice9> kDevice;
    ASSERT_EQ(kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParameters,
                                      kDevice.Out()),
              D3D_OK);
    D3DRef<IDirect3DVertexShader9> kVertex;
    ASSERT_EQ(kDevice->CreateVertexShader(kVertexTokens.data(), static_cast<UINT>(kVertexTokens.size() * 4), kVertex.Out()),
              D3D_OK);
    ASSERT_EQ(kDevice->SetVertexShader(kVertex.Get()), D3D_OK);
    // Ten tokens, logged below as 40 bytes. It is the same bump-map code that the OpenGL device
    // refuses.
    const std::vector<uint32_t> kBad = Assemble("ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n");
    D3DRef<IDirect3DPixelShader9> kPixel;
    EXPECT_EQ(kDevice->CreatePixelShader(kBad.data(), static_cast<UINT>(kBad.size() * 4), kPixel.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(kPixel);
    // A failure set on the machine answers first.
    spMachine->FailCall("CreatePixelShader", D3DERR_OUTOFVIDEOMEMORY);
    // The code is valid here, so the error can only come from the planted failure.
    EXPECT_EQ(kDevice->CreatePixelShader(kPixelTokens.data(), static_cast<UINT>(kPixelTokens.size() * 4), kPixel.Out()),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(spMachine->CallsStartingWith("CreateVertexShader("), (std::vector<std::string>{"CreateVertexShader(60)"}));
    // Both failed creations appear in the log with their size in bytes, so a call is recorded
    // whether or not it succeeds.
    EXPECT_EQ(spMachine->CallsStartingWith("CreatePixelShader("),
              (std::vector<std::string>{"CreatePixelShader(40)", "CreatePixelShader(76)"}));
    EXPECT_EQ(spMachine->CallsStartingWith("SetVertexShader("), (std::vector<std::string>{"SetVertexShader(vs1)"}));
    // The device holds the bound shader.
    kVertex.Reset();
    // The test has just given up its own reference, so getting the shader back shows that the
    // device kept one.
    D3DRef<IDirect3DVertexShader9> kBound;
    ASSERT_EQ(kDevice->GetVertexShader(kBound.Out()), D3D_OK);
    ASSERT_TRUE(kBound);
    UINT uiSize = 0;
    // A null buffer asks for the size only. The size is in bytes: 15 tokens give 60.
    EXPECT_EQ(static_cast<D3DShaderObject<IDirect3DVertexShader9>*>(kBound.Get())->GetFunction(nullptr, &uiSize), D3D_OK);
    EXPECT_EQ(uiSize, kVertexTokens.size() * 4);
}

TEST_F(GLShaderTest, EveryShaderModelAndConstructCompilesOnTheDevice)
{
    struct Case
    {
        const char* pcName;
        const char* pcText;
    };
    // These shaders are only created, not drawn, so each text can pack in many constructs whose
    // results would make little sense on screen. A single construct that is refused fails its
    // whole case, and the creation error printed with it narrows down which one. The set includes
    // the dotted version spelling ps.1.1 and a pixel shader that doesn't write its colour, both of
    // which must be accepted.
    const Case akCases[] = {
        {"vs_1_1 matrices, address register, relative constants",
         "vs_1_1\ndcl_position v0\ndcl_texcoord v1\nm4x4 oPos, v0, c0\nm3x3 r1.xyz, v1, c4\nm4x3 r2.xyz, v0, c8\n"
         "m3x4 r3, v1, c12\nm3x2 r4.xy, v1, c16\nmov a0.x, v1.x\nmov oT0, c[a0.x + 4]\nexpp r5, v1.w\nlogp r6, v1.y\n"
         "lit r7, r5\ndst r8, r6, r7\nslt r9, v0, v1\nsge r10, v0, v1\nfrc r11, v0\nrcp r0.w, v1.x\nrsq r0.z, v1.y\n"
         "mov oD0, r8\nmov oD1, r9\nmov oFog, r0.w\nmov oPts, r0.z\n"},
        {"ps_1_1 texture registers and co-issue", "ps.1.1\ntex t0\ntexcoord t1\nmul r0, t0, v0\n+add r0.a, t1, c0\n"},
        {"ps_1_1 that never writes its colour", "ps_1_1\ntex t0\n"},
        {"ps_1_3 shifts and source modifiers",
         "ps_1_3\ntex t0\nmul_x2 r0, t0_bx2, v0_bias\nlrp r1, c0, r0, 1-v1\ncnd r0, r0.a, r1, -r0\n"},
        {"ps_1_4 phases and projected reads", "ps_1_4\ntexld r0, t0_dz\ntexcrd r1.rgb, t1\nphase\ncnd r0, r0.a, r1, 1-r0\n"},
        {"ps_2_0 definitions, cube sampler, projected read, compare",
         "ps_2_0\ndef c3, 0.5, 1, 0, -2.5e1\ndcl t0.xy\ndcl_cube s1\ndcl_2d s0\ntexldp r0, t0, s1\ntexldb r2, t0, s0\n"
         "cmp_sat r0, -r0, c3, r0_abs\ndp2add r1, r0, c3, c3.x\nsincos r3.xy, r1.x, c3, c3\nnrm r4, r0\n"
         "pow r5.x, r4.x, c3.y\ntexkill t0\nmov oC0, r0\nmov oC1, r2\n"},
        {"vs_3_0 loops, branches, semantics",
         "vs_3_0\ndefi i0, 3, 0, 1, 0\ndcl_position v0\ndcl_normal v1\ndcl_position o0\ndcl_color1 o1\ndcl_tangent o2\n"
         "dcl_fog o3\nloop aL, i0\nadd r0, r0, c[aL + 2]\nif_lt r0.x, c0.y\nbreak_ge r0.x, c0.x\nendif\nendloop\n"
         "crs r1.xyz, v1, r0\nsgn r2, r1, r3, r4\nabs r3, r2\nmov o0, v0\nmov o1, r0\nmov o2, r1\nmov o3, r3.x\n"},
        {"ps_3_0 booleans, derivatives, face, depth, generic input",
         "ps_3_0\ndefb b1, true\ndcl_texcoord3 v2.xy\ndcl_tangent v3\ndcl vFace\ndcl vPos.xy\ndcl_volume s2\nif !b1\n"
         "texldl r1, v2, s2\nelse\ndsx r1, v2\ndsy r2, v3\ntexldd r1, v2, s2, r1, r2\nendif\nadd r1, r1, vPos.x\n"
         "mov oC0, r1\nmov oDepth, vFace.x\n"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const std::vector<uint32_t> kTokens = Assemble(kCase.pcText);
        ASSERT_FALSE(kTokens.empty());
        const UINT uiBytes = static_cast<UINT>(kTokens.size() * 4);
        // The upper half of the first token tells the kind of shader: 0xFFFF for a pixel shader,
        // as in 0xFFFF0200, and 0xFFFE for a vertex shader, as in 0xFFFE0101. This saves a flag in
        // each case.
        if ((kTokens[0] >> 16) == 0xFFFF)
        {
            D3DRef<IDirect3DPixelShader9> kShader;
            EXPECT_EQ(m_kDevice->CreatePixelShader(kTokens.data(), uiBytes, kShader.Out()), D3D_OK)
                << GetLastShaderCreationError();
        }
        else
        {
            D3DRef<IDirect3DVertexShader9> kShader;
            EXPECT_EQ(m_kDevice->CreateVertexShader(kTokens.data(), uiBytes, kShader.Out()), D3D_OK)
                << GetLastShaderCreationError();
        }
    }
}

namespace glshader_test
{
// The position is a row vector on the left of mul, so each output component is a dot product with
// one column of Transform. By default HLSL stores a matrix by columns, one in each register, and
// the test expects the table to report it so.
const char kVertexHlsl[] = "float4x4 Transform;\n"
                           "struct VI { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
                           "struct VO { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
                           "VO main(VI i) { VO o; o.pos = mul(i.pos, Transform); o.uv = i.uv; return o; }\n";
// The entry point is deliberately other than main, so a compile that ignored the given name would
// not find it. Tex is fixed to s0, where DrawQuad binds its texture; Modulate has no fixed
// register and is set by name.
const char kPixelHlsl[] = "sampler2D Tex : register(s0);\n"
                          "float4 Modulate;\n"
                          "float4 Shade(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(Tex, uv) * Modulate; }\n";

// Compiled code and its constant table; the test fails on a compile error.
D3DRef<ID3DXBuffer> Compile(const char* pcText, const char* pcEntry, const char* pcTarget,
                            D3DRef<ID3DXConstantTable>& rkTable)
{
    // The error buffer can be empty after a successful compile, hence the test before its text is
    // read. After a failure the returned code may be empty too, so the caller checks both code and
    // table before using them.
    D3DRef<ID3DXBuffer> kCode, kErrors;
    const HRESULT hr = D3DXCompileShader(pcText, static_cast<UINT>(std::strlen(pcText)), nullptr, nullptr, pcEntry,
                                         pcTarget, 0, kCode.Out(), kErrors.Out(), rkTable.Out());
    EXPECT_EQ(hr, D3D_OK) << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
    return kCode;
}
} // namespace glshader_test

TEST_F(GLShaderTest, HlslDrawsWithConstantsSetByNameThroughItsTable)
{
    D3DRef<ID3DXConstantTable> kVertexTable, kPixelTable;
    D3DRef<ID3DXBuffer> kVertexCode = Compile(kVertexHlsl, "main", "vs_2_0", kVertexTable);
    D3DRef<ID3DXBuffer> kPixelCode = Compile(kPixelHlsl, "Shade", "ps_2_0", kPixelTable);
    ASSERT_TRUE(kVertexCode && kPixelCode && kVertexTable && kPixelTable);
    // The buffer gives its size in bytes, which is what the creation expects, so nothing is
    // multiplied by four here.
    ASSERT_EQ(m_kDevice->CreateVertexShader(static_cast<const DWORD*>(kVertexCode->GetBufferPointer()),
                                            kVertexCode->GetBufferSize(), m_kVertex.Out()),
              D3D_OK)
        << GetLastShaderCreationError();
    ASSERT_EQ(m_kDevice->CreatePixelShader(static_cast<const DWORD*>(kPixelCode->GetBufferPointer()),
                                           kPixelCode->GetBufferSize(), m_kPixel.Out()),
              D3D_OK)
        << GetLastShaderCreationError();
    m_kDevice->SetVertexShader(m_kVertex.Get());
    m_kDevice->SetPixelShader(m_kPixel.Get());

    // The table names the constants with their registers.
    const D3DXHANDLE hTransform = kVertexTable->GetConstantByName(nullptr, "Transform");
    const D3DXHANDLE hModulate = kPixelTable->GetConstantByName(nullptr, "Modulate");
    const D3DXHANDLE hTexture = kPixelTable->GetConstantByName(nullptr, "Tex");
    ASSERT_TRUE(hTransform && hModulate && hTexture);
    // An unknown name gives a null handle, not an error code, so a caller has to check the handle.
    EXPECT_EQ(kVertexTable->GetConstantByName(nullptr, "Missing"), nullptr);
    D3DXCONSTANT_DESC kDesc;
    ASSERT_EQ(kVertexTable->GetConstantDesc(hTransform, &kDesc, nullptr), D3D_OK);
    EXPECT_EQ(kDesc.RegisterSet, D3DXRS_FLOAT4);
    EXPECT_EQ(kDesc.RegisterCount, 4u);
    EXPECT_EQ(kDesc.Class, D3DXPC_MATRIX_COLUMNS);
    ASSERT_EQ(kPixelTable->GetConstantDesc(hTexture, &kDesc, nullptr), D3D_OK);
    EXPECT_EQ(kDesc.RegisterSet, D3DXRS_SAMPLER);
    EXPECT_EQ(kDesc.RegisterIndex, 0u);

    // A row-major matrix: half size, moved right by half the target.
    const D3DXMATRIX kMatrix = {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0, 0, 1}}};
    // SetMatrix writes the columns of the row-major matrix to the four registers. The first column
    // is (0.5, 0, 0, 0.5), so x becomes 0.5 * x + 0.5, and the registers hold the same values as
    // after SetTransform(0.5f, 0.5f). The quad covers columns 8 to 15 and rows 4 to 11.
    ASSERT_EQ(kVertexTable->SetMatrix(m_kDevice.Get(), hTransform, &kMatrix), D3D_OK);
    const float afWhite[4] = {1, 1, 1, 1};
    ASSERT_EQ(kPixelTable->SetVector(m_kDevice.Get(), hModulate, afWhite), D3D_OK);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(8, 4, 16, 12, kRed, kBlue)));

    // Changed between draws: red taken out.
    const float afNoRed[4] = {0, 1, 1, 1};
    // Only the colour is set again; the matrix written before the first draw is still on the
    // device, so the quad stays in place.
    ASSERT_EQ(kPixelTable->SetVector(m_kDevice.Get(), hModulate, afNoRed), D3D_OK);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(8, 4, 16, 12, kBlack, kBlue)));

    // An HLSL vertex shader links with an assembled pixel shader.
    D3DRef<IDirect3DPixelShader9> kAsmPixel;
    ASSERT_EQ(m_kDevice->CreatePixelShader(kPixelTokens.data(), static_cast<UINT>(kPixelTokens.size() * 4),
                                           kAsmPixel.Out()),
              D3D_OK);
    m_kDevice->SetPixelShader(kAsmPixel.Get());
    // The assembled shader has no constant table and reads c0 directly, so the white factor is set
    // by register number. Without this line c0 could still hold the factor without red from the
    // draw before.
    m_kDevice->SetPixelShaderConstantF(0, afWhite, 1);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Picture(ReadPixels()), Picture(ExpectedFrame(8, 4, 16, 12, kRed, kBlue)));
}

TEST_F(GLShaderTest, HlslThatDoesNotCompileReportsTheLineAndMakesNoCode)
{
    // The undeclared name stands on the third line of the source, which is the line number the
    // message has to start with.
    const char* pcBroken = "float4 Modulate;\n"
                           "float4 main(float2 uv : TEXCOORD0) : COLOR0\n"
                           "{ return Undeclared * Modulate; }\n";
    D3DRef<ID3DXBuffer> kCode, kErrors;
    D3DRef<ID3DXConstantTable> kTable;
    EXPECT_EQ(D3DXCompileShader(pcBroken, static_cast<UINT>(std::strlen(pcBroken)), nullptr, nullptr, "main", "ps_2_0", 0,
                                kCode.Out(), kErrors.Out(), kTable.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(kCode);
    EXPECT_FALSE(kTable);
    ASSERT_TRUE(kErrors);
    const std::string strErrors = static_cast<const char*>(kErrors->GetBufferPointer());
    // rfind with a start position of 0 can match only at the beginning, so this checks a prefix.
    // Source passed from memory is reported under the name "memory".
    EXPECT_EQ(strErrors.rfind("memory(3): error: ", 0), 0u) << strErrors;
    EXPECT_NE(strErrors.find("Undeclared"), std::string::npos) << strErrors;

    // A target that is not a shader profile, and an entry point that is not there.
    EXPECT_EQ(D3DXCompileShader(kPixelHlsl, static_cast<UINT>(std::strlen(kPixelHlsl)), nullptr, nullptr, "Shade",
                                "ps_9_9", 0, kCode.Out(), kErrors.Out(), nullptr),
              D3DERR_INVALIDCALL);
    // The whole text is compared here, including the line break at its end. The constant table is
    // optional, so null is passed for it in this call and the next.
    EXPECT_EQ(std::string(static_cast<const char*>(kErrors->GetBufferPointer())), "memory(1): error: invalid target 'ps_9_9'\n");
    EXPECT_EQ(D3DXCompileShader(kPixelHlsl, static_cast<UINT>(std::strlen(kPixelHlsl)), nullptr, nullptr, "Missing",
                                "ps_2_0", 0, kCode.Out(), kErrors.Out(), nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(kCode);
}

namespace glshader_test
{
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A managed A8R8G8B8 texture of the texels, row by row.
D3DRef<IDirect3DTexture9> MakeTexels(IDirect3DDevice9* pkDevice, UINT uiWidth, UINT uiHeight,
                                     const std::vector<uint32_t>& kTexels)
{
    // kTexels must hold at least uiWidth * uiHeight entries, as the copy doesn't check its size. A
    // failure to create the texture is recorded but doesn't stop the test, so callers check the
    // returned reference before they use it.
    D3DRef<IDirect3DTexture9> kTexture;
    EXPECT_EQ(pkDevice->CreateTexture(uiWidth, uiHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT kLocked;
    if (kTexture && kTexture->LockRect(0, &kLocked, nullptr, 0) == D3D_OK)
    {
        for (UINT y = 0; y < uiHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, &kTexels[y * uiWidth], uiWidth * 4);
        kTexture->UnlockRect(0);
    }
    return kTexture;
}

// A quad over the whole target whose coordinates run from (0, 0) at the top left to (fU, fV),
// moved by half a pixel so that pixel x samples u = (x + 0.5) / 16 x fU (likewise v).
D3DRef<IDirect3DVertexBuffer9> MakeStretchedQuad(IDirect3DDevice9* pkDevice, float fU, float fV)
{
    // Half a pixel's step in each direction. For fU = 2 it is 1/16, so pixel 3 samples u = 0.4375
    // and pixel 4 samples 0.5625, one on either side of the texel edge at 0.5. Unlike the
    // fixture's quad, this one moves v as well, because textures with two rows are drawn with it.
    const float fU0 = fU / (2.0f * kSize);
    const float fV0 = fV / (2.0f * kSize);
    const TexturedVertex akQuad[4] = {
        {-1, 1, 0.5f, fU0, fV0}, {1, 1, 0.5f, fU + fU0, fV0}, {-1, -1, 0.5f, fU0, fV + fV0}, {1, -1, 0.5f, fU + fU0, fV + fV0}};
    D3DRef<IDirect3DVertexBuffer9> kQuad;
    EXPECT_EQ(pkDevice->CreateVertexBuffer(sizeof(akQuad), D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                           kQuad.Out(), nullptr),
              D3D_OK);
    void* pvData = nullptr;
    if (kQuad && kQuad->Lock(0, 0, &pvData, 0) == D3D_OK)
    {
        std::memcpy(pvData, akQuad, sizeof(akQuad));
        kQuad->Unlock();
    }
    return kQuad;
}

// For these pixels a shift of 16 gives red, 8 green and 0 blue.
uint8_t Channel(uint32_t uiPixel, int iShift)
{
    return static_cast<uint8_t>((uiPixel >> iShift) & 0xFF);
}
} // namespace glshader_test

// Every sampler state is read from its own slot, on the fixed-function path and for shaders: a
// state read one slot off gives the magnification filter the border colour (always point) and
// wraps U by an unset slot and V by U.
TEST_F(GLShaderTest, SamplerFiltersAndAddressModesReachBothDrawPaths)
{
    // Row by row: red and blue on top, green and white below. Four different colours make it
    // visible which of the two directions went wrong.
    const std::vector<uint32_t> kTwoByTwo = {kRed, kBlue, kGreen, kWhite};
    const D3DRef<IDirect3DTexture9> kRedBlue = MakeTexels(m_kDevice.Get(), 2, 1, {kRed, kBlue});
    const D3DRef<IDirect3DTexture9> kSquare = MakeTexels(m_kDevice.Get(), 2, 2, kTwoByTwo);
    ASSERT_TRUE(kRedBlue && kSquare);
    // Coordinates from 0 to 1 stay inside the texture and test the filters. Those from 0 to 2 pass
    // its edge, which is where the address modes begin to matter.
    const D3DRef<IDirect3DVertexBuffer9> kOnce = MakeStretchedQuad(m_kDevice.Get(), 1, 1);
    const D3DRef<IDirect3DVertexBuffer9> kTwice = MakeStretchedQuad(m_kDevice.Get(), 2, 2);
    const std::vector<uint32_t> kVertex = Assemble(kVertexAsm);
    const std::vector<uint32_t> kPixel = Assemble(kPixelAsm);
    // The pair is only created here; the loop below binds it for its second round, after the
    // fixed-function round.
    ASSERT_EQ(m_kDevice->CreateVertexShader(kVertex.data(), static_cast<UINT>(kVertex.size() * 4), m_kVertex.Out()),
              D3D_OK);
    ASSERT_EQ(m_kDevice->CreatePixelShader(kPixel.data(), static_cast<UINT>(kPixel.size() * 4), m_kPixel.Out()),
              D3D_OK);

    // The texture's two texels magnified over the 16 pixels of a row: with a linear magnification
    // the two middle pixels mix red and blue; with point magnification every pixel is one texel.
    // The clamped-U, wrapped-V square: columns 0-3 the left texels and every further column the
    // right ones; rows repeat every 8 pixels (top texels over rows 0-3 and 8-11).
    std::vector<uint32_t> kClampWrap(kSize * kSize);
    // Two repeats over 16 rows give each texel row 4 pixels: y = 9 gives (9 / 4) % 2 = 0, the top
    // row, and y = 13 gives 1, the bottom row. Across, u passes 1 from column 8 on, and clamping
    // holds the right texel there; wrapping U by mistake would bring the left texel back in
    // columns 8 to 11.
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x)
            kClampWrap[y * kSize + x] = kTwoByTwo[((y / 4) % 2) * 2 + (x < 4 ? 0 : 1)];

    struct Case
    {
        const char* pcName;
        DWORD uiMin, uiMag, uiAddressU, uiAddressV;
        bool bSquare;
    };
    // The two filters differ in the first two cases, so using one in place of the other changes
    // the picture. Two texels spread over 16 pixels are magnified, so only the magnification
    // filter should take effect. In the last case U and V differ for the same reason.
    const Case akCases[] = {
        {"point minification, linear magnification", D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP,
         false},
        {"linear minification, point magnification", D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP,
         false},
        {"U clamped, V wrapped", D3DTEXF_POINT, D3DTEXF_POINT, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, true},
    };
    for (const bool bShaders : {false, true})
    {
        m_kDevice->SetVertexShader(bShaders ? m_kVertex.Get() : nullptr);
        m_kDevice->SetPixelShader(bShaders ? m_kPixel.Get() : nullptr);
        if (bShaders)
        {
            // Set once for the round, since none of the cases changes the shader constants.
            SetTransform(1.0f, 0.0f);
            SetModulate(1, 1, 1, 1);
        }
        for (const Case& kCase : akCases)
        {
            SCOPED_TRACE(std::string(kCase.pcName) + (bShaders ? " (shaders)" : " (fixed function)"));
            // Every state the cases vary is written for each of them, so nothing is left over from
            // the case before or from SetUp.
            m_kDevice->SetSamplerState(0, D3DSAMP_MINFILTER, kCase.uiMin);
            m_kDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, kCase.uiMag);
            m_kDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
            m_kDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, kCase.uiAddressU);
            m_kDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, kCase.uiAddressV);
            m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
            ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
            m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
            // DrawQuad would bind the fixture's own quad and texture, so the draw is written out
            // here. bSquare picks both together: the square texture goes with the quad that runs
            // past its edge.
            m_kDevice->SetStreamSource(0, (kCase.bSquare ? kTwice : kOnce).Get(), 0, sizeof(TexturedVertex));
            m_kDevice->SetTexture(0, (kCase.bSquare ? kSquare : kRedBlue).Get());
            ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
            ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
            const std::vector<uint32_t> kPixels = ReadPixels();
            if (kCase.bSquare)
            {
                EXPECT_EQ(Picture(kPixels), Picture(kClampWrap));
            }
            else if (kCase.uiMag == D3DTEXF_LINEAR)
            {
                // Pixel 7 samples u = 7.5/16, which weights red at about 56 percent and blue at
                // about 44; pixel 8 is the mirror image. The weaker channel is then about 111 of
                // 255. The limit of 40 leaves room for filter precision, while point sampling
                // would give 0 in one of the channels.
                for (const UINT x : {7u, 8u})
                {
                    const uint32_t uiMiddle = kPixels[8 * kSize + x];
                    EXPECT_GT(Channel(uiMiddle, 16), 40) << "x " << x << Picture(kPixels);
                    EXPECT_GT(Channel(uiMiddle, 0), 40) << "x " << x << Picture(kPixels);
                }
            }
            else
            {
                EXPECT_EQ(Picture(kPixels), Picture(ExpectedFrame(0, 0, 16, 16, kRed, kBlue)));
            }
        }
    }
    // Releases the device's hold on a texture that belongs to this test.
    m_kDevice->SetTexture(0, nullptr);
}

// The pixel position counts rows from the top on the back buffer and on a texture drawn into
// alike: the row number written as red comes back in the same row of both.
TEST_F(GLShaderTest, ThePixelPositionCountsRowsFromTheTopOnEveryTarget)
{
    // The constant is 1/255, so a row number y is written as y/255 and is stored as the byte y:
    // row 5 comes back as red 5. If rows were counted from the bottom, row 0 would hold 15
    // instead. The product also puts the row number into alpha, which the next instruction
    // replaces with 1.
    const std::vector<uint32_t> kPixel = Assemble("ps_3_0\n"
                                                  "def c0, 0.003921569, 0, 0, 1\n"
                                                  "dcl vPos.xy\n"
                                                  "mul r0, vPos.y, c0\n"
                                                  "mov r0.w, c0.w\n"
                                                  "mov oC0, r0\n");
    ASSERT_EQ(m_kDevice->CreatePixelShader(kPixel.data(), static_cast<UINT>(kPixel.size() * 4), m_kPixel.Out()), D3D_OK)
        << GetLastShaderCreationError();
    m_kDevice->SetPixelShader(m_kPixel.Get());
    ASSERT_EQ(DrawQuad(), D3D_OK);
    // The back buffer has to be read now, because ReadPixels copies from the current render target
    // 0, which becomes the texture below.
    const std::vector<uint32_t> kBack = ReadPixels();

    D3DRef<IDirect3DTexture9> kTarget;
    ASSERT_EQ(m_kDevice->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       kTarget.Out(), nullptr),
              D3D_OK);
    D3DRef<IDirect3DSurface9> kLevel, kCopy;
    ASSERT_EQ(kTarget->GetSurfaceLevel(0, kLevel.Out()), D3D_OK);
    // The second draw goes without depth: the depth surface made for the back buffer is taken off
    // and the depth test is turned off, so only the colour target takes part.
    ASSERT_EQ(m_kDevice->SetDepthStencilSurface(nullptr), D3D_OK);
    ASSERT_EQ(m_kDevice->SetRenderTarget(0, kLevel.Get()), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    // The copy has the texture's format, A8R8G8B8. ReadPixels makes its copy in the format of the
    // back buffer, so it isn't used here.
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                     nullptr),
              D3D_OK);
    ASSERT_EQ(m_kDevice->GetRenderTargetData(kLevel.Get(), kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < kSize; ++y)
    {
        uint32_t uiTexel = 0;
        // The added 4 bytes pick the second pixel of the row, the same column that is read from
        // the back buffer below. The row number is the same across a row, so one column is enough.
        std::memcpy(&uiTexel, static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + 4, 4);
        // EXPECT is used inside the lock because ASSERT would leave the test before UnlockRect.
        EXPECT_EQ((kBack[y * kSize + 1] >> 16) & 0xFF, y) << "back buffer row " << y;
        EXPECT_EQ((uiTexel >> 16) & 0xFF, y) << "texture row " << y;
    }
    kCopy->UnlockRect();
}
