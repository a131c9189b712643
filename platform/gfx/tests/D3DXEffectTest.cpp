// The effect run-time on the recording device (caps of shader model 2.0): reflection of a small
// effect, values through their setters and getters, validation by the device's versions, and a
// pass's states, shaders and constants sent through a state manager.
#include "platform/gfx/shaders/D3DXEffect.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/recording/RecordingDirect3D.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace d3d9;

namespace d3dx_effect_test
{
// The tests depend on the order and content of this text. Parameters and techniques are looked up
// by index in the order they are declared here, High asks for more than the device offers, no
// shader reads Unused, and P1 of Low sets no vertex shader. Changing a default value or an
// annotation changes the expected values below.
const char* const kEffectText = R"(// Two techniques; the first needs model 3.0.
float4x4 WorldViewProj : WorldViewProjection;
float4 Tint : ATTRIBUTE < string UIWidget = "Color"; float4 UIMax = {1, 1, 1, 1}; > = {1.0, 0.5, 0.25, 1.0};
float Unused = 3.0;
float Gains[2] = {0.5, 2.0};

float4 TransformVS(float4 kPosition : POSITION) : POSITION
{
    return mul(kPosition, WorldViewProj);
}

float4 TintPS() : COLOR
{
    return Tint * Gains[1];
}

technique High < string shadername = "Tinted"; int implementation = 0; >
{
    pass P0
    {
        VertexShader = compile vs_3_0 TransformVS();
        PixelShader = compile ps_3_0 TintPS();
    }
}

technique Low < string shadername = "Tinted"; int implementation = 1; >
{
    pass P0 < string note = "first"; >
    {
        VertexShader = compile vs_2_0 TransformVS();
        PixelShader = compile ps_2_0 TintPS();
        ZEnable = false;
        CullMode = None;
    }
    pass P1
    {
        PixelShader = compile ps_2_0 TintPS();
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
    }
}
)";

// Records what the effect sends.
class CaptureManager final : public ID3DXEffectStateManager
{
public:
    // The count starts at one for the test's own hold, and Release never deletes, so the manager
    // can live on the stack. A count back at one shows that the effect gave up its references.
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override { return --m_uiRefs; }
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = this;
        return D3D_OK;
    }
    // Kinds of state that the tests do not look at are accepted and dropped. They return D3D_OK so
    // that a pass is not stopped by them.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    // Appended in order of arrival, duplicates included, so a test can compare the whole sequence
    // and not just the final values.
    HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) override
    {
        kStates.emplace_back(eState, dwValue);
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetNPatchMode(float) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override
    {
        // Adds one for a shader and nothing for null, so unbinding a shader does not count as
        // sending one.
        uiVertexShaders += pShader != nullptr;
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT uiStart, const float* pData, UINT uiCount) override
    {
        // A register holds four floats, and the map is keyed by the flat float index: component 1
        // of register 2 is stored at 2 * 4 + 1 = 9. A later send to the same register overwrites
        // the earlier one.
        for (UINT i = 0; i < uiCount * 4; ++i)
            kVertexFloats[uiStart * 4 + i] = pData[i];
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantI(UINT, const int32_t*, UINT) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override
    {
        uiPixelShaders += pShader != nullptr;
        return D3D_OK;
    }
    HRESULT SetPixelShaderConstantF(UINT uiStart, const float* pData, UINT uiCount) override
    {
        // Keyed as the vertex floats are, but kept apart, because both shader stages number their
        // registers from zero.
        for (UINT i = 0; i < uiCount * 4; ++i)
            kPixelFloats[uiStart * 4 + i] = pData[i];
        return D3D_OK;
    }
    HRESULT SetPixelShaderConstantI(UINT, const int32_t*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }

    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> kStates;
    // Reading a key that was never sent through operator[] adds it with 0.0, so checks should look
    // for values other than zero.
    std::map<UINT, float> kVertexFloats;
    std::map<UINT, float> kPixelFloats;
    uint32_t uiVertexShaders = 0;
    uint32_t uiPixelShaders = 0;
    uint32_t m_uiRefs = 1;
};
} // namespace d3dx_effect_test
using namespace d3dx_effect_test;

// Every test starts with a fresh effect made from kEffectText on its own recording device. The
// Direct3D object is constructed directly here, so no library has to be loaded or given back, and
// nothing is installed globally.
class D3DXEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto spMachine = std::make_shared<RecordingMachine>();
        m_kDirect3D.Reset(new RecordingDirect3D(spMachine));
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = 8;
        kParameters.BackBufferHeight = 8;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.Windowed = 1;
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &kParameters, m_kDevice.Out()),
                  D3D_OK);
        D3DRef<ID3DXBuffer> kErrors;
        // The length leaves out the terminating zero, which would otherwise be part of the text.
        // On failure the compiler's messages are printed, with a check for the case that no error
        // buffer was made.
        ASSERT_EQ(D3DXCreateEffect(m_kDevice.Get(), kEffectText, static_cast<UINT>(std::strlen(kEffectText)), nullptr,
                                   nullptr, 0, nullptr, m_kEffect.Out(), kErrors.Out(), "tinted.fx"),
                  D3D_OK)
            << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
    }

    // Members are destroyed in reverse order, so the effect's reference goes before the device's
    // and the device's before Direct3D's. Keep this order, as there is no TearDown.
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
    D3DRef<ID3DXEffect> m_kEffect;
};

TEST_F(D3DXEffectTest, ParametersTechniquesPassesAndAnnotationsAreReflectedByHandle)
{
    D3DXEFFECT_DESC kDesc;
    ASSERT_EQ(m_kEffect->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Parameters, 4u);
    EXPECT_EQ(kDesc.Techniques, 2u);
    // Four parameters take the indices 0 to 3. The first index past them gives a null handle, not
    // the last parameter.
    EXPECT_EQ(m_kEffect->GetParameter(nullptr, 4), nullptr);

    struct Expected
    {
        const char* pcName;
        const char* pcSemantic;
        D3DXPARAMETER_CLASS eClass;
        UINT uiRows, uiColumns, uiElements, uiAnnotations;
    };
    // In declaration order, since the loop uses the row number as the parameter index. A float4x4
    // without a packing keyword is stored by columns. Elements is 0 for a plain value and 2 for
    // Gains[2], whose rows and columns describe one element. Tint's two annotations are UIWidget
    // and UIMax.
    const Expected kaExpected[] = {{"WorldViewProj", "WorldViewProjection", D3DXPC_MATRIX_COLUMNS, 4, 4, 0, 0},
                                   {"Tint", "ATTRIBUTE", D3DXPC_VECTOR, 1, 4, 0, 2},
                                   {"Unused", nullptr, D3DXPC_SCALAR, 1, 1, 0, 0},
                                   {"Gains", nullptr, D3DXPC_SCALAR, 1, 1, 2, 0}};
    for (UINT i = 0; i < 4; ++i)
    {
        const Expected& kCase = kaExpected[i];
        SCOPED_TRACE(kCase.pcName);
        D3DXHANDLE h = m_kEffect->GetParameter(nullptr, i);
        ASSERT_NE(h, nullptr);
        // Both ways of looking up a parameter must give the same handle, so that handles can be
        // compared and mixed freely.
        EXPECT_EQ(m_kEffect->GetParameterByName(nullptr, kCase.pcName), h);
        D3DXPARAMETER_DESC kParameter;
        ASSERT_EQ(m_kEffect->GetParameterDesc(h, &kParameter), D3D_OK);
        EXPECT_STREQ(kParameter.Name, kCase.pcName);
        if (kCase.pcSemantic)
            EXPECT_STREQ(kParameter.Semantic, kCase.pcSemantic);
        else
            EXPECT_EQ(kParameter.Semantic, nullptr);
        EXPECT_EQ(kParameter.Class, kCase.eClass);
        EXPECT_EQ(kParameter.Type, D3DXPT_FLOAT);
        EXPECT_EQ(kParameter.Rows, kCase.uiRows);
        EXPECT_EQ(kParameter.Columns, kCase.uiColumns);
        EXPECT_EQ(kParameter.Elements, kCase.uiElements);
        EXPECT_EQ(kParameter.Annotations, kCase.uiAnnotations);
    }
    // Annotations of a parameter: a string and a vector.
    D3DXHANDLE hTint = m_kEffect->GetParameterByName(nullptr, "Tint");
    const char* pcWidget = nullptr;
    // An annotation has a handle of its own and is read with the same getters as a parameter.
    // Index 0 is the first one written, UIWidget.
    ASSERT_EQ(m_kEffect->GetString(m_kEffect->GetAnnotation(hTint, 0), &pcWidget), D3D_OK);
    EXPECT_STREQ(pcWidget, "Color");
    float afMax[4] = {};
    ASSERT_EQ(m_kEffect->GetVector(m_kEffect->GetAnnotationByName(hTint, "UIMax"), afMax), D3D_OK);
    // The array began as zeros, so a one in the last component shows that the whole vector was
    // copied.
    EXPECT_EQ(afMax[3], 1.0f);

    // Techniques, their annotations and passes.
    D3DXHANDLE hLow = m_kEffect->GetTechniqueByName("Low");
    // The index follows the text: High is 0 and Low is 1.
    ASSERT_EQ(m_kEffect->GetTechnique(1), hLow);
    D3DXTECHNIQUE_DESC kTechnique;
    ASSERT_EQ(m_kEffect->GetTechniqueDesc(hLow, &kTechnique), D3D_OK);
    EXPECT_EQ(kTechnique.Passes, 2u);
    EXPECT_EQ(kTechnique.Annotations, 2u);
    int32_t iImplementation = -1;
    // Both techniques have an annotation of this name, with 0 in High and 1 in Low. Reading 1
    // shows that the search stays within the technique it was given.
    ASSERT_EQ(m_kEffect->GetInt(m_kEffect->GetAnnotationByName(hLow, "implementation"), &iImplementation), D3D_OK);
    EXPECT_EQ(iImplementation, 1);
    D3DXPASS_DESC kFirst, kSecond;
    ASSERT_EQ(m_kEffect->GetPassDesc(m_kEffect->GetPass(hLow, 0), &kFirst), D3D_OK);
    ASSERT_EQ(m_kEffect->GetPassDesc(m_kEffect->GetPass(hLow, 1), &kSecond), D3D_OK);
    EXPECT_EQ(m_kEffect->GetPass(hLow, 2), nullptr);
    EXPECT_EQ(kFirst.Annotations, 1u);
    // The high half of a version word names the stage, 0xFFFE for vertex and 0xFFFF for pixel, and
    // the low half holds the model: 0x0200 is 2.0.
    EXPECT_EQ(D3DXGetShaderVersion(kFirst.pVertexShaderFunction), 0xFFFE0200u);
    EXPECT_EQ(D3DXGetShaderVersion(kFirst.pPixelShaderFunction), 0xFFFF0200u);
    // P1 assigns no vertex shader, and its description says so with null instead of repeating the
    // one from P0.
    EXPECT_EQ(kSecond.pVertexShaderFunction, nullptr);
    EXPECT_EQ(D3DXGetShaderVersion(kSecond.pPixelShaderFunction), 0xFFFF0200u);
    // The vertex shader reads one input: the position.
    D3DXSEMANTIC akSemantics[4];
    // Starts at the size of akSemantics and comes back as the number of inputs found.
    UINT uiCount = 4;
    ASSERT_EQ(D3DXGetShaderInputSemantics(kFirst.pVertexShaderFunction, akSemantics, &uiCount), D3D_OK);
    ASSERT_EQ(uiCount, 1u);
    // Usage 0 is D3DDECLUSAGE_POSITION.
    EXPECT_EQ(akSemantics[0].Usage, 0u);

    // Used parameters follow the passes' constants.
    EXPECT_TRUE(m_kEffect->IsParameterUsed(hTint, hLow));
    // Only the vertex shader of P0 reads the matrix. One pass is enough for the technique to count
    // as using it.
    EXPECT_TRUE(m_kEffect->IsParameterUsed(m_kEffect->GetParameterByName(nullptr, "WorldViewProj"), hLow));
    EXPECT_FALSE(m_kEffect->IsParameterUsed(m_kEffect->GetParameterByName(nullptr, "Unused"), hLow));
}

TEST_F(D3DXEffectTest, ValuesKeepTheirShapeAndRefuseWhatDoesNotFit)
{
    D3DXHANDLE hMatrix = m_kEffect->GetParameterByName(nullptr, "WorldViewProj");
    D3DXMATRIX kIn;
    // Each element gets its own number, so a transposed read cannot pass for a plain one: m[1][2]
    // is 6 and m[2][1] is 9.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            kIn.m[r][c] = static_cast<float>(r * 4 + c);
    ASSERT_EQ(m_kEffect->SetMatrixTranspose(hMatrix, &kIn), D3D_OK);
    D3DXMATRIX kOut;
    ASSERT_EQ(m_kEffect->GetMatrix(hMatrix, &kOut), D3D_OK);
    // Set transposed and read plainly, the matrix comes back turned once: m[1][2] is now 9. The
    // transposed read below turns it again and gives 6.
    EXPECT_EQ(kOut.m[1][2], kIn.m[2][1]);
    ASSERT_EQ(m_kEffect->GetMatrixTranspose(hMatrix, &kOut), D3D_OK);
    EXPECT_EQ(kOut.m[1][2], kIn.m[1][2]);

    D3DXHANDLE hGains = m_kEffect->GetParameterByName(nullptr, "Gains");
    float afGains[2] = {};
    ASSERT_EQ(m_kEffect->GetFloatArray(hGains, afGains, 2), D3D_OK);
    EXPECT_EQ(afGains[0], 0.5f);
    EXPECT_EQ(afGains[1], 2.0f);
    const float afThree[3] = {1, 2, 3};
    // Gains has two elements. A longer array is refused as a whole instead of being cut to fit.
    EXPECT_EQ(m_kEffect->SetFloatArray(hGains, afThree, 3), D3DERR_INVALIDCALL) << "past the elements";
    // WorldViewProj is not an array, so a count of two does not fit. The refusal has to come
    // before the second matrix is read, because kIn is only one.
    EXPECT_EQ(m_kEffect->SetMatrixTransposeArray(hMatrix, &kIn, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kEffect->SetFloat("NoSuchParameter", 1.0f), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kEffect->SetFloat("Unused", 7.0f), D3D_OK) << "a name serves as a handle";
    float fValue = 0.0f;
    // The value was set by name and is read by handle, so both must reach the same storage. Seven
    // differs from the default of 3.
    ASSERT_EQ(m_kEffect->GetFloat(m_kEffect->GetParameterByName(nullptr, "Unused"), &fValue), D3D_OK);
    EXPECT_EQ(fValue, 7.0f);
    EXPECT_EQ(m_kEffect->SetTexture(hGains, nullptr), D3DERR_INVALIDCALL) << "not a texture";
}

TEST_F(D3DXEffectTest, OnlyTheTechniqueWithinTheDevicesShaderVersionsValidates)
{
    // High needs model 3.0 and the device offers 2.0. The effect was still created with it, so a
    // technique out of the device's reach is found by validation and not at creation.
    EXPECT_EQ(m_kEffect->ValidateTechnique(m_kEffect->GetTechniqueByName("High")), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kEffect->ValidateTechnique(m_kEffect->GetTechniqueByName("Low")), D3D_OK);
    EXPECT_EQ(m_kEffect->ValidateTechnique(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3DXEffectTest, APassSendsItsStatesShadersAndConstantsThroughTheStateManager)
{
    CaptureManager kManager;
    ASSERT_EQ(m_kEffect->SetStateManager(&kManager), D3D_OK);
    ASSERT_EQ(m_kEffect->SetTechnique(m_kEffect->GetTechniqueByName("Low")), D3D_OK);
    // An identity with one extra value, so that each expected register can be worked out by hand.
    D3DXMATRIX kMatrix = {};
    for (int i = 0; i < 4; ++i)
        kMatrix.m[i][i] = 1.0f;
    kMatrix.m[3][0] = 5.0f; // a translation in x (row-vector form)
    ASSERT_EQ(m_kEffect->SetMatrix("WorldViewProj", &kMatrix), D3D_OK);
    const float afTint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(m_kEffect->SetVector("Tint", afTint), D3D_OK);

    UINT uiPasses = 0;
    // A technique is chosen, but passes can be opened only between Begin and End.
    EXPECT_EQ(m_kEffect->BeginPass(0), D3DERR_INVALIDCALL) << "outside Begin";
    // The flags turn off saving of states, shaders and samplers, so the effect has nothing to put
    // back at End and the manager sees what the passes send.
    ASSERT_EQ(m_kEffect->Begin(&uiPasses, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE |
                                              D3DXFX_DONOTSAVESAMPLERSTATE),
              D3D_OK);
    EXPECT_EQ(uiPasses, 2u);
    ASSERT_EQ(m_kEffect->BeginPass(0), D3D_OK);
    EXPECT_EQ(kManager.uiVertexShaders, 1u);
    EXPECT_EQ(kManager.uiPixelShaders, 1u);
    // The states arrive in the order written in P0: ZEnable false is 0 and CullMode None is 1. The
    // exact comparison also fails if any further render state is sent.
    EXPECT_EQ(kManager.kStates,
              (std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>{{D3DRS_ZENABLE, 0}, {D3DRS_CULLMODE, 1}}));
    // The column-stored matrix: one register per column, so the x translation is the fourth
    // component of the first register.
    EXPECT_EQ(kManager.kVertexFloats[3], 5.0f);
    // The first register is column 0 of the matrix, (1, 0, 0, 5). Key 0 is its first component and
    // key 3 its last.
    EXPECT_EQ(kManager.kVertexFloats[0], 1.0f);
    // The pixel shader reads the tint and the array.
    bool bTintSent = false;
    // The compiler chooses the register for Tint, so the first eight are searched. Two components
    // are compared, which keeps another constant from matching by chance. Registers that were
    // never sent read as zero and do not match.
    for (UINT r = 0; r < 8; ++r)
        bTintSent = bTintSent || (kManager.kPixelFloats[r * 4] == 0.25f && kManager.kPixelFloats[r * 4 + 2] == 0.75f);
    EXPECT_TRUE(bTintSent);
    // A changed value goes out on commit.
    const float afOther[4] = {0.125f, 0, 0, 1};
    ASSERT_EQ(m_kEffect->SetVector("Tint", afOther), D3D_OK);
    ASSERT_EQ(m_kEffect->CommitChanges(), D3D_OK);
    // 0.125 occurs in neither the first tint nor Gains, so finding it means that the new value was
    // sent.
    bool bOtherSent = false;
    for (UINT r = 0; r < 8; ++r)
        bOtherSent = bOtherSent || kManager.kPixelFloats[r * 4] == 0.125f;
    EXPECT_TRUE(bOtherSent);
    // Passes do not nest. The refused call leaves P0 open, so the EndPass below still succeeds.
    EXPECT_EQ(m_kEffect->BeginPass(1), D3DERR_INVALIDCALL) << "a pass is open";
    ASSERT_EQ(m_kEffect->EndPass(), D3D_OK);
    ASSERT_EQ(m_kEffect->BeginPass(1), D3D_OK);
    ASSERT_EQ(m_kEffect->EndPass(), D3D_OK);
    // Begin is still in force here, but a commit needs an open pass to send to.
    EXPECT_EQ(m_kEffect->CommitChanges(), D3DERR_INVALIDCALL) << "no pass";
    ASSERT_EQ(m_kEffect->End(), D3D_OK);
    EXPECT_EQ(m_kEffect->End(), D3DERR_INVALIDCALL);
    // The manager is a local of this test and the effect belongs to the fixture, so the effect has
    // to drop it before the test returns.
    ASSERT_EQ(m_kEffect->SetStateManager(nullptr), D3D_OK);
    EXPECT_EQ(kManager.m_uiRefs, 1u) << "the effect let go of the manager";
}

// Creation itself is under test here, so the test makes its own device instead of using the
// fixture, which expects its effect to compile.
TEST(D3DXEffectErrorTest, TextsThatDoNotReadOrCompileGiveTheirErrorsAndNoEffect)
{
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
    struct Case
    {
        const char* pcName;
        const char* pcText;
        const char* pcError;
    };
    // The first two cases look only for the file name and an opening bracket, which shows that the
    // error carries a position without fixing its wording. The third also requires the name of the
    // state that was not recognised.
    const Case kaCases[] = {
        {"outer syntax", "float4 Tint = {1, 2;\n", "bad.fx("},
        {"missing function", "technique T { pass P { PixelShader = compile ps_2_0 Nowhere(); } }\n", "bad.fx("},
        {"unsupported state", "float4 P() : COLOR { return 1; }\ntechnique T { pass P { Wobble = 3; PixelShader = "
                              "compile ps_2_0 P(); } }\n",
         "unsupported state 'Wobble'"},
    };
    for (const Case& kCase : kaCases)
    {
        SCOPED_TRACE(kCase.pcName);
        D3DRef<ID3DXEffect> kEffect;
        D3DRef<ID3DXBuffer> kErrors;
        EXPECT_EQ(D3DXCreateEffect(kDevice.Get(), kCase.pcText, static_cast<UINT>(std::strlen(kCase.pcText)), nullptr,
                                   nullptr, 0, nullptr, kEffect.Out(), kErrors.Out(), "bad.fx"),
                  D3DERR_INVALIDCALL);
        // A failed call must leave the effect empty and still hand out the error text.
        EXPECT_FALSE(kEffect);
        ASSERT_TRUE(kErrors);
        const std::string strErrors(static_cast<const char*>(kErrors->GetBufferPointer()));
        EXPECT_NE(strErrors.find(kCase.pcError), std::string::npos) << strErrors;
    }
    D3DRef<ID3DXEffect> kEffect;
    D3DRef<ID3DXBuffer> kErrors;
    // A file that cannot be opened is reported like a text that cannot be compiled: the same
    // result code, with the reason in the error buffer.
    EXPECT_EQ(D3DXCreateEffectFromFileA(kDevice.Get(), "/no/such/file.fx", nullptr, nullptr, 0, nullptr, kEffect.Out(),
                                        kErrors.Out()),
              D3DERR_INVALIDCALL);
    ASSERT_TRUE(kErrors);
    EXPECT_NE(std::string(static_cast<const char*>(kErrors->GetBufferPointer())).find("cannot open file"),
              std::string::npos);
}

// A fuzzing finding: a one-component vector multiplied by a matrix ended the process inside the
// HLSL front end. It is read as its scalar now, and the effect is refused with a line-numbered
// error like any other text that does not compile.
TEST(D3DXEffectErrorTest, AOneComponentVectorTimesAMatrixIsRefusedNotACrash)
{
    const char* pcText = R"(float4x4 WorldViewProj : WorldViewProjection;
struct WaveVertex
{
    float4 Position : POSITION;
};
WaveVertex WaveVS(float1 kPosition : POSITION)
{
    WaveVertex kOut;
    kOut.Position = mul(kPosition, WorldViewProj);
    return kOut;
}
technique T { pass P0 { VertexShader = compile vs_2_0 WaveVS(); } }
)";
    // A plain pointer is enough, since the call is expected to leave it null and there is then no
    // reference to give back. The compiler needs no device either.
    ID3DXEffectCompiler* pkCompiler = nullptr;
    D3DRef<ID3DXBuffer> kErrors;
    EXPECT_EQ(D3DXCreateEffectCompiler(pcText, static_cast<UINT>(std::strlen(pcText)), nullptr, nullptr, 0,
                                       &pkCompiler, kErrors.Out(), "finding.fx"),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(pkCompiler, nullptr);
    ASSERT_TRUE(kErrors);
    // rfind with a start of 0 can match only at the beginning, so this asks whether the message
    // starts with the file name and line.
    EXPECT_EQ(std::string(static_cast<const char*>(kErrors->GetBufferPointer())).rfind("finding.fx(9): error:", 0), 0u);
}

// A fuzzing finding: a zero byte inside a parameter list cut the text the compiler saw there, and
// the front end ended the process on the cut declaration. The text is refused at its line.
TEST(D3DXEffectErrorTest, ATextWithAZeroByteIsRefusedAtItsLine)
{
    const std::string strText = std::string("float4 Tint = {1, 1, 1, 1};\nfloat4 PS(float4 kV[+") + '\0' +
                                " : COLOR) : COLOR { return Tint; }\ntechnique T { pass P { PixelShader = compile "
                                "ps_2_0 PS(); } }\n";
    ID3DXEffectCompiler* pkCompiler = nullptr;
    D3DRef<ID3DXBuffer> kErrors;
    // The length comes from size(). strlen would stop at the zero byte and hide the rest of the
    // text from the check.
    EXPECT_EQ(D3DXCreateEffectCompiler(strText.data(), static_cast<UINT>(strText.size()), nullptr, nullptr, 0,
                                       &pkCompiler, kErrors.Out(), "zero.fx"),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(pkCompiler, nullptr);
    ASSERT_TRUE(kErrors);
    EXPECT_STREQ(static_cast<const char*>(kErrors->GetBufferPointer()), "zero.fx(2): error: the text holds a zero byte\n");
}
