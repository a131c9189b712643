// The render-state object on a recording device: the mirror rules, save and restore, the
// property mappings and the shader-constant shadow registers.
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/render/renderer/DX9MaterialRecord.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/gfx/recording/RecordingMachine.h"
#include "platform/gfx/recording/RecordingResources.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;

// Gives each test a fresh recording machine, device and render-state object. A check can then
// compare three views: the mirror through m_spState's getters, the device's own state through
// m_kDevice, and the log of calls that m_spMachine recorded.
class RenderStateTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING); }
    void TearDown() override
    {
        // The state object holds a raw pointer to the device, so it goes first, then the device,
        // then the Direct3D object that created it. Installing null last takes the test's machine
        // out of use for the next test.
        m_spState = nullptr;
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        InstallRecordingDirect3D(nullptr);
    }

    // A test may call this again to get other behaviour flags or capabilities. That replaces the
    // device and the state object, so references taken from the old m_spState, such as its
    // constant registers, must be fetched again.
    void MakeDevice(DWORD uiBehavior, const D3DCAPS9* pkCaps = nullptr)
    {
        m_spState = nullptr;
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        m_spMachine = std::make_shared<RecordingMachine>();
        // The capabilities go in before the device exists, because GetDeviceCaps below hands them
        // to the state object. Adapter 0 and the HAL type are the ones CreateDevice asks for.
        if (pkCaps)
            m_spMachine->m_kAdapters[0].kHalCaps = *pkCaps;
        InstallRecordingDirect3D(m_spMachine);
        void* pvLibrary = LoadDirect3DLibrary("D3D9.DLL");
        m_kDirect3D.Reset(GetDirect3DFunction(pvLibrary, "Direct3DCreate9")(D3D_SDK_VERSION));
        FreeDirect3DLibrary(pvLibrary);
        // The automatic depth buffer matters to the expectations: Direct3D 9 starts D3DRS_ZENABLE
        // at TRUE when one is requested, and the tests look for 1.
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.Windowed = 1;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.EnableAutoDepthStencil = 1;
        kParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, uiBehavior, &kParameters, m_kDevice.Out()),
                  D3D_OK);
        // Must come before the state object is built, since its constructor takes these
        // capabilities.
        m_kDevice->GetDeviceCaps(&m_kCaps);
        m_spState = new DX9RenderState(m_kDevice.Get(), m_kCaps, uiBehavior, true);
        m_spState->InitRenderModes();
        // InitRenderModes alone sends over a hundred calls. Emptying the log here lets a test
        // count just the calls it causes itself.
        m_spMachine->ClearCalls();
    }

    // The cast is valid because the device came from the installed recording machine. It opens up
    // queries the Direct3D interface lacks, such as GetBoundTexture and GetVertexConstantF.
    RecordingDevice* Device() const { return static_cast<RecordingDevice*>(m_kDevice.Get()); }
    // Asks the device and not the mirror, so a value that was mirrored but not sent makes the test
    // fail.
    DWORD DeviceRenderState(D3DRENDERSTATETYPE eState) const
    {
        DWORD uiValue = 0;
        m_kDevice->GetRenderState(eState, &uiValue);
        return uiValue;
    }

    std::shared_ptr<RecordingMachine> m_spMachine;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
    // Filled from the device by MakeDevice, so loops over blend stages follow the device under
    // test.
    D3DCAPS9 m_kCaps;
    NiRefPtr<DX9RenderState> m_spState;
};

namespace
{

// A named stand-in for shaders and declarations that the device only compares.
template <class T>
class NamedObject : public T, public RecordingNamed
{
public:
    explicit NamedObject(std::string kName) : m_kName(std::move(kName)) {}
    // The objects live on the test's stack, so the reference calls count nothing and Release must
    // not delete.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // This name is what the call log shows for the object, as in "SetPixelShader(ps1)".
    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::string m_kName;
};

// A named declaration without elements.
class NamedDeclaration final : public NamedObject<IDirect3DVertexDeclaration9>
{
public:
    using NamedObject::NamedObject;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT*) override { return D3DERR_INVALIDCALL; }
};
} // namespace

TEST_F(RenderStateTest, SendsAStateOnlyWhenItChangesAndRestoresTheSavedValue)
{
    // InitRenderModes left culling at CW, so the first call is a change and is sent; the second
    // equals the mirror and is dropped.
    m_spState->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_spState->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // D3DRS_CULLMODE is number 22. The comma in the prefix keeps longer numbers such as 220 out of
    // the count.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(22,"), 1u);

    // Saved even when equal; the restore sends the saved value back.
    m_spState->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW, true);
    // With the save argument the value before the change is kept: CCW (3) is saved, then NONE (1)
    // is sent. The restore sends 3 again, which gives the log 3, 1, 3; the equal call just before
    // adds no entry.
    m_spState->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
    EXPECT_EQ(m_spState->GetSavedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    m_spState->RestoreRenderState(D3DRS_CULLMODE);
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetRenderState(22,"),
              (std::vector<std::string>{"SetRenderState(22,3)", "SetRenderState(22,1)", "SetRenderState(22,3)"}));
    EXPECT_EQ(DeviceRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));

    // Out-of-range numbers are ignored.
    m_spState->SetRenderState(static_cast<D3DRENDERSTATETYPE>(300), 1);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(300"), 0u);
}

TEST_F(RenderStateTest, RenderModesStartFromTheDefaultsAndTheEngineStates)
{
    // The fixture has already run this once, so the mirror holds these values. The full count of
    // 111 shows that the defaults are sent without being compared with the mirror.
    m_spState->InitRenderModes();
    // The 103 defaults, then the eight engine starting states that differ from them.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState("), 103u + 8u);
    // These four differ from the Direct3D 9 defaults, which are CCW, LESSEQUAL, NONE and FALSE.
    EXPECT_EQ(DeviceRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(DeviceRenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_LINEAR));
    EXPECT_EQ(DeviceRenderState(D3DRS_NORMALIZENORMALS), 1u);
    // The saved values stay those of the default list.
    EXPECT_EQ(m_spState->GetSavedRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    // Current and saved values differ after the start: a restore of the cull mode with no save
    // before it would bring back CCW, not the engine's CW.
    EXPECT_EQ(m_spState->GetSavedRenderState(D3DRS_ZENABLE), 1u);
}

TEST_F(RenderStateTest, StageDefaultsReturnAfterADeviceReset)
{
    // Three values that differ from the defaults, so that the mirror disagrees with the device
    // once the reset has put the device back.
    m_spState->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    m_spState->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_spState->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // A local copy, because Reset takes a non-const pointer to the parameters.
    D3DPRESENT_PARAMETERS kParameters = Device()->GetPresentParameters();
    ASSERT_EQ(m_kDevice->Reset(&kParameters), D3D_OK);
    // Leaves just the calls of InitRenderModes for the sampler count below.
    m_spMachine->ClearCalls();
    m_spState->InitRenderModes();

    DWORD uiValue = 0;
    m_kDevice->GetTextureStageState(0, D3DTSS_COLOROP, &uiValue);
    // Stage 0 starts as MODULATE for colour and SELECTARG1 for alpha. The later stages start
    // disabled, each with its own number as texture coordinate index.
    EXPECT_EQ(uiValue, static_cast<DWORD>(D3DTOP_MODULATE));
    m_kDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &uiValue);
    EXPECT_EQ(uiValue, static_cast<DWORD>(D3DTOP_SELECTARG1));
    for (DWORD uiStage = 1; uiStage < m_kCaps.MaxTextureBlendStages; ++uiStage)
    {
        m_kDevice->GetTextureStageState(uiStage, D3DTSS_COLOROP, &uiValue);
        EXPECT_EQ(uiValue, static_cast<DWORD>(D3DTOP_DISABLE)) << uiStage;
        m_kDevice->GetTextureStageState(uiStage, D3DTSS_TEXCOORDINDEX, &uiValue);
        EXPECT_EQ(uiValue, uiStage);
    }
    // Every sampler default reaches the device: 13 states on each blend stage.
    EXPECT_EQ(m_spMachine->CountCalls("SetSamplerState("), 13u * m_kCaps.MaxTextureBlendStages);
    // The mirror has to follow as well. If it still held LINEAR, a later request for LINEAR would
    // look unchanged and be dropped.
    EXPECT_EQ(m_spState->GetSamplerState(0, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(RenderStateTest, AnEqualSamplerValueIsNeitherSentNorSaved)
{
    // Sampler states differ from render states here. The first call saves WRAP and sends CLAMP;
    // the second is equal and must leave the saved slot alone. Had it saved, the slot would hold
    // CLAMP and the restore below could not return to WRAP.
    m_spState->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, true);
    m_spState->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, true);
    EXPECT_EQ(m_spMachine->CountCalls("SetSamplerState(2,1,"), 1u);
    m_spState->RestoreSamplerState(2, D3DSAMP_ADDRESSU);
    EXPECT_EQ(m_spState->GetSamplerState(2, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
    // The sampler state numbers run from 1 to 13, so 0 and 14 are the nearest values outside on
    // both sides.
    m_spState->SetSamplerState(2, static_cast<D3DSAMPLERSTATETYPE>(0), 5);
    m_spState->SetSamplerState(2, static_cast<D3DSAMPLERSTATETYPE>(14), 5);
    EXPECT_EQ(m_spMachine->CountCalls("SetSamplerState(2,0,"), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("SetSamplerState(2,14,"), 0u);
}

TEST_F(RenderStateTest, FormatAndDeclarationModes)
{
    NamedDeclaration kDeclaration("decl");
    // 0x142 combines XYZ (0x002), DIFFUSE (0x040) and one texture coordinate set (0x100).
    m_spState->SetFVF(0x142);
    m_spState->SetDeclaration(&kDeclaration);
    // A format code and a declaration exclude each other in the mirror: setting one makes the
    // getter of the other report 0 or null.
    EXPECT_EQ(m_spState->GetFVF(), 0u);
    EXPECT_EQ(m_spState->GetDeclaration(), &kDeclaration);
    // The same code after a declaration is sent again.
    m_spState->SetFVF(0x142);
    // Equal to the current code, so it adds no log entry. The two entries expected below come from
    // the calls before and after the declaration.
    m_spState->SetFVF(0x142);
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetFVF("), (std::vector<std::string>{"SetFVF(0x142)", "SetFVF(0x142)"}));
    EXPECT_EQ(m_spState->GetDeclaration(), nullptr);
    // With a format code in force, a null declaration changes nothing; the code must survive it.
    m_spState->SetDeclaration(nullptr);
    EXPECT_EQ(m_spState->GetFVF(), 0x142u);

    // Clearing the current code puts XYZ in its place.
    m_spState->ClearFVF(0x142);
    EXPECT_EQ(m_spState->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    EXPECT_EQ(m_spMachine->GetCalls().back(), "SetFVF(0x2)");

    // Puts the same declaration in both the current and the saved slot, so that the clear below
    // has two places to remove it from. Otherwise a restore could hand back an object its owner
    // has already dropped.
    m_spState->SetDeclaration(&kDeclaration);
    m_spState->SaveShaderState();
    m_spState->ClearDeclaration(&kDeclaration);
    EXPECT_EQ(m_spMachine->GetCalls().back(), "SetVertexDeclaration(null)");
    // The saved slot was cleared too: a restore brings back the format code, no declaration.
    m_spState->RestoreShaderState();
    EXPECT_EQ(m_spState->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
}

TEST_F(RenderStateTest, ShadersSaveRestoreAndClear)
{
    NamedObject<IDirect3DPixelShader9> kFirst("ps1");
    NamedObject<IDirect3DPixelShader9> kSecond("ps2");
    m_spState->SetPixelShader(&kFirst);
    // The save argument keeps ps1, the shader in force before this call, and that is what the
    // restore sends.
    m_spState->SetPixelShader(&kSecond, true);
    m_spState->RestorePixelShader();
    EXPECT_EQ(m_spState->GetPixelShader(), &kFirst);
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetPixelShader("),
              (std::vector<std::string>{"SetPixelShader(ps1)", "SetPixelShader(ps2)", "SetPixelShader(ps1)"}));
    // The restore made ps1 current again, so clearing it must unbind it on the device too.
    m_spState->ClearPixelShader(&kFirst);
    EXPECT_EQ(m_spState->GetPixelShader(), nullptr);
    EXPECT_EQ(m_spMachine->GetCalls().back(), "SetPixelShader(null)");

    // After InitShaderState nothing is saved: a restore must not hand the marker to the device.
    NamedObject<IDirect3DVertexShader9> kVertex("vs1");
    m_spState->InitShaderState();
    // Set without the save argument, so the saved slot stays as InitShaderState left it and the
    // restore ends at null in both mirror and device.
    m_spState->SetVertexShader(&kVertex);
    m_spState->RestoreVertexShader();
    EXPECT_EQ(m_spState->GetVertexShader(), nullptr);
    EXPECT_EQ(Device()->GetVertexShader(), nullptr);
}

TEST_F(RenderStateTest, TexturesAreSentOnceAndClearedWhereverBound)
{
    D3DRef<IDirect3DTexture9> kTexture;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
    m_spState->SetTexture(0, kTexture.Get());
    m_spState->SetTexture(0, kTexture.Get());
    m_spState->SetTexture(3, kTexture.Get());
    // Two calls for three requests: stage 0 once, its repeat dropped, and stage 3 once. The
    // comparison is made per stage, not per texture.
    EXPECT_EQ(m_spMachine->CountCalls("SetTexture("), 2u);
    m_spState->ClearTexture(kTexture.Get());
    EXPECT_EQ(m_spState->GetTexture(0), nullptr);
    EXPECT_EQ(m_spState->GetTexture(3), nullptr);
    EXPECT_EQ(Device()->GetBoundTexture(3), nullptr);
    m_spState->SetTexture(1, kTexture.Get());
    // Unlike ClearTexture, this forgets the mirror entries without telling the device, which is
    // why the device still reports the texture on stage 1.
    m_spState->ClearTextureList();
    EXPECT_EQ(Device()->GetBoundTexture(1), kTexture.Get());
    EXPECT_EQ(m_spState->GetTexture(1), nullptr);
}

TEST_F(RenderStateTest, AlphaZBufferAndStencilPropertiesMapToDeviceStates)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
    // Blend ONE / SRCALPHASAT, test GREATER with reference 128.
    spAlpha->SetFlags(static_cast<uint16_t>(1 | (0 << 1) | (10 << 5) | 0x200 | (4 << 10)));
    spAlpha->SetTestRef(128);
    m_spState->ApplyAlpha(spAlpha.get());
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(DeviceRenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(DeviceRenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHASAT));
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHAREF), 128u);
    // A blend mode beyond the table is ignored rather than read past it.
    spAlpha->SetFlags(static_cast<uint16_t>(1 | (15 << 1) | (7 << 5)));
    m_spState->ApplyAlpha(spAlpha.get());
    // Source mode 15 has no entry, so ONE stays from the previous property, while destination mode
    // 7 is valid and is applied in the same call.
    EXPECT_EQ(DeviceRenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(DeviceRenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    // The default alpha property (flags 236) has blending off: only the enable changes.
    m_spState->ResetAlphaState();
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    // 236 does carry modes: (236 >> 1) & 15 = 6 for the source and (236 >> 5) & 15 = 7 for the
    // destination. Bit 0 is clear, so they are not applied and ONE remains.
    EXPECT_EQ(DeviceRenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(DeviceRenderState(D3DRS_ALPHATESTENABLE), 0u);

    NiRefPtr<NiZBufferProperty> spZ = new NiZBufferProperty();
    // Sets the test bit alone, so depth writing must come out off while testing is on.
    spZ->SetFlags(NiZBufferProperty::kZBufferTestMask);
    spZ->SetTestFunction(NiAlphaProperty::TEST_GREATEREQUAL);
    m_spState->ApplyZBuffer(spZ.get());
    EXPECT_EQ(DeviceRenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(DeviceRenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(DeviceRenderState(D3DRS_ZWRITEENABLE), 0u);

    NiRefPtr<NiStencilProperty> spStencil = new NiStencilProperty();
    spStencil->SetStencilOn(true);
    spStencil->SetStencilFunction(NiStencilProperty::TEST_ALWAYS);
    spStencil->SetStencilPassAction(NiStencilProperty::ACTION_INVERT);
    // One row per draw mode and swap setting with the cull mode they must produce. Modes 0 and 1
    // cull CW and mode 2 culls CCW; the swap exchanges the two directions, and mode 3 culls
    // nothing, swapped or not.
    struct Case
    {
        uint32_t uiDrawMode;
        bool bSwap;
        D3DCULL eCull;
    };
    for (const Case& kCase : {Case{0, false, D3DCULL_CW}, Case{0, true, D3DCULL_CCW}, Case{1, false, D3DCULL_CW},
                              Case{2, false, D3DCULL_CCW}, Case{2, true, D3DCULL_CW}, Case{3, true, D3DCULL_NONE}})
    {
        spStencil->SetDrawMode(kCase.uiDrawMode);
        // Set before ApplyStencil, which is the call that combines the swap with the draw mode.
        m_spState->SetLeftRightSwap(kCase.bSwap);
        m_spState->ApplyStencil(spStencil.get());
        EXPECT_EQ(DeviceRenderState(D3DRS_CULLMODE), static_cast<DWORD>(kCase.eCull)) << kCase.uiDrawMode;
    }
    EXPECT_EQ(DeviceRenderState(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(DeviceRenderState(D3DRS_STENCILPASS), static_cast<DWORD>(D3DSTENCILOP_INVERT));
    EXPECT_EQ(DeviceRenderState(D3DRS_STENCILENABLE), 1u);
}

TEST_F(RenderStateTest, FogFromTheCameraRangeAndTheMaximumFogValue)
{
    // The maximum fog value is a divisor in the fog end, so zero is raised to a small positive
    // number.
    m_spState->SetMaxFogValue(0.0f);
    EXPECT_FLOAT_EQ(m_spState->GetMaxFogValue(), 0.00001f);
    m_spState->SetMaxFogValue(0.5f);
    // The distance between the planes, 101 - 1 = 100, is what the property's depth of 0.5 scales.
    m_spState->SetCameraNearAndFar(1.0f, 101.0f);
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty();
    spFog->SetFlags(NiFogProperty::kFogMask);
    spFog->SetDepth(0.5f);
    spFog->SetFogColor(NiColorRGB(1.0f, 0.5f, 0.0f));
    m_spState->ApplyFog(spFog.get());
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGENABLE), 1u);
    // c = 100 x 0.5 = 50: density 1/50, start 101 - 50, end 101 + 50 x (1/0.5 - 1).
    EXPECT_FLOAT_EQ(DwordToFloat(DeviceRenderState(D3DRS_FOGDENSITY)), 0.02f);
    EXPECT_FLOAT_EQ(DwordToFloat(DeviceRenderState(D3DRS_FOGSTART)), 51.0f);
    EXPECT_FLOAT_EQ(DwordToFloat(DeviceRenderState(D3DRS_FOGEND)), 151.0f);
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_LINEAR));
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_NONE));
    // Opaque alpha, then red 1.0 as FF, green 0.5 as 7F and blue 0 as 00. Green is cut, not
    // rounded: 0.5 x 255 = 127.5 becomes 127.
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGCOLOR), 0xFFFF7F00u);

    // The squared-range function turns range fog on and moves the linear mode to the vertex side.
    spFog->SetFlags(NiFogProperty::kFogMask | (NiFogProperty::FOG_RANGE_SQ << NiFogProperty::kFogFuncShift));
    m_spState->ApplyFog(spFog.get());
    EXPECT_EQ(DeviceRenderState(D3DRS_RANGEFOGENABLE), 1u);
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));
    spFog->SetFlags(NiFogProperty::kFogMask | (NiFogProperty::FOG_VERTEX_ALPHA << NiFogProperty::kFogFuncShift));
    m_spState->ApplyFog(spFog.get());
    // Fog from vertex alpha leaves the device's fog switched off, even though the property's own
    // fog flag is set.
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGENABLE), 0u);
}

TEST_F(RenderStateTest, AnUnchangedMaterialIsNotSentAgain)
{
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty();
    m_spState->ApplyMaterial(spMaterial.get());
    m_spState->ApplyMaterial(spMaterial.get());
    EXPECT_EQ(m_spMachine->CountCalls("SetMaterial("), 1u);
    // No colour has changed. The new revision number alone makes the next ApplyMaterial send the
    // material again.
    spMaterial->IncrementRevisionID();
    m_spState->ApplyMaterial(spMaterial.get());
    EXPECT_EQ(m_spMachine->CountCalls("SetMaterial("), 2u);
    D3DMATERIAL9 kMaterial;
    m_kDevice->GetMaterial(&kMaterial);
    // The material's alpha travels in the diffuse colour and its shininess in Power, as
    // D3DMATERIAL9 has no separate alpha field.
    EXPECT_FLOAT_EQ(kMaterial.Diffuse.a, spMaterial->GetAlpha());
    EXPECT_FLOAT_EQ(kMaterial.Power, spMaterial->GetShineness());

    // Purging the current record makes the next use send it again.
    m_spState->PurgeMaterial(spMaterial.get());
    EXPECT_EQ(spMaterial->GetRendererData(), nullptr);
    EXPECT_EQ(m_spState->GetCurrentMaterial(), nullptr);
    m_spState->ApplyMaterial(spMaterial.get());
    EXPECT_EQ(m_spMachine->CountCalls("SetMaterial("), 3u);
    // The last ApplyMaterial attached a new record to the property; it is removed before the
    // property goes away.
    m_spState->PurgeMaterial(spMaterial.get());
}

TEST_F(RenderStateTest, ModelScaleAndRenormalisationFlagsDecideNormalisation)
{
    NiTransform3D kTransform;
    // Close enough to 1 to count as unscaled, so normalisation, which InitRenderModes had switched
    // on, is switched off.
    kTransform.m_fScale = 1.005f;
    m_spState->SetModelTransform(kTransform);
    EXPECT_EQ(DeviceRenderState(D3DRS_NORMALIZENORMALS), 0u);
    // The scale stays at 1.005, so the flag alone must bring normalisation back with the next
    // model transform.
    m_spState->SetSkinnedNormalizeNormals(true);
    m_spState->SetModelTransform(kTransform);
    EXPECT_EQ(DeviceRenderState(D3DRS_NORMALIZENORMALS), 1u);
    // Cleared again so that the scale of 2 is the sole reason for normalising below.
    m_spState->SetSkinnedNormalizeNormals(false);
    kTransform.m_fScale = 2.0f;
    m_spState->SetModelTransform(kTransform);
    EXPECT_EQ(DeviceRenderState(D3DRS_NORMALIZENORMALS), 1u);

    // Three bones need two stored weights, since the last is 1 minus the others. Nine is beyond
    // what the device can blend and leaves the earlier setting in place.
    m_spState->SetVertexBlend(3);
    EXPECT_EQ(DeviceRenderState(D3DRS_VERTEXBLEND), static_cast<DWORD>(D3DVBF_2WEIGHTS));
    m_spState->SetVertexBlend(9);
    EXPECT_EQ(DeviceRenderState(D3DRS_VERTEXBLEND), static_cast<DWORD>(D3DVBF_2WEIGHTS));
}

TEST_F(RenderStateTest, ShadowRegistersCollectWritesAndCommitTheDirtyRange)
{
    DX9ShaderConstantRegisters& kRegisters = m_spState->GetShaderConstants();
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::VERTEX_FLOAT), 256u);
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::PIXEL_FLOAT), 32u);
    // With no integer registers for pixel shaders, even one register written at 0 is past the end,
    // which is the refusal checked further down.
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::PIXEL_INT), 0u);
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::VERTEX_BOOL), 16u);

    const float afFirst[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float afSecond[4] = {9, 9, 9, 9};
    // Registers 10 and 11, then register 4: the dirty range grows to cover both writes and runs
    // from 4 up to, but not including, 12. Registers 5 to 9 lie inside it without having been
    // written.
    EXPECT_TRUE(m_spState->SetVertexShaderConstantF(10, afFirst, 2));
    EXPECT_TRUE(m_spState->SetVertexShaderConstantF(4, afSecond, 1, true));
    // Past the capacity: refused, nothing copied, the range unchanged.
    EXPECT_FALSE(m_spState->SetVertexShaderConstantF(255, afFirst, 2));
    EXPECT_EQ(kRegisters.GetDirtyFirst(DX9ShaderConstantRegisters::VERTEX_FLOAT), 4u);
    EXPECT_EQ(kRegisters.GetDirtyEnd(DX9ShaderConstantRegisters::VERTEX_FLOAT), 12u);
    EXPECT_EQ(kRegisters.GetCurrent(DX9ShaderConstantRegisters::VERTEX_FLOAT, 255)[0], 0u);
    EXPECT_FALSE(m_spState->SetPixelShaderConstantI(0, nullptr, 1));

    m_spState->CommitShaderConstants();
    // One call carries the range: first register 4, count 12 - 4 = 8.
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetVertexShaderConstantF("),
              (std::vector<std::string>{"SetVertexShaderConstantF(4,8)"}));
    // Register 11 is the second of afFirst, so its last component is afFirst[7].
    EXPECT_FLOAT_EQ(Device()->GetVertexConstantF(11)[3], 8.0f);
    EXPECT_FLOAT_EQ(Device()->GetVertexConstantF(4)[0], 9.0f);
    // The first commit emptied the dirty range, so this one sends nothing.
    m_spState->CommitShaderConstants();
    EXPECT_EQ(m_spMachine->CountCalls("SetVertexShaderConstantF("), 1u);

    // The saved copy took the old values of the saved range.
    const float afThird[4] = {7, 7, 7, 7};
    m_spState->SetVertexShaderConstantF(4, afThird, 1, true);
    float fSaved = 0.0f;
    // The registers are kept as 32-bit words for all their kinds; copying the bytes is the defined
    // way to read one as a float.
    std::memcpy(&fSaved, kRegisters.GetSaved(DX9ShaderConstantRegisters::VERTEX_FLOAT, 4), sizeof(float));
    EXPECT_FLOAT_EQ(fSaved, 9.0f);
}

TEST_F(RenderStateTest, SoftwareOnlyVertexConstantsAreSentOnlyInSoftwareProcessing)
{
    D3DCAPS9 kCaps = RecordingMachine::TypicalCaps(D3DDEVTYPE_HAL);
    // No hardware constants at all forces the software path, which has 8192 registers. Pixel
    // shader version 3.0 raises the pixel float registers to 224.
    kCaps.MaxVertexShaderConst = 0;
    kCaps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    // Mixed processing is needed because the test switches between hardware and software while the
    // device is running.
    MakeDevice(D3DCREATE_MIXED_VERTEXPROCESSING, &kCaps);
    DX9ShaderConstantRegisters& kRegisters = m_spState->GetShaderConstants();
    EXPECT_TRUE(kRegisters.IsVertexFloatSoftwareOnly());
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::VERTEX_FLOAT), 8192u);
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::PIXEL_FLOAT), 224u);
    EXPECT_EQ(kRegisters.GetCapacity(DX9ShaderConstantRegisters::PIXEL_BOOL), 16u);

    const float afValues[4] = {1, 1, 1, 1};
    EXPECT_FALSE(m_spState->GetSoftwareVertexProcessing());
    // The shadow registers take the write in hardware mode too; it is the commit that holds it
    // back.
    m_spState->SetVertexShaderConstantF(100, afValues, 1);
    m_spState->CommitShaderConstants();
    EXPECT_EQ(m_spMachine->CountCalls("SetVertexShaderConstantF("), 0u);

    m_spState->SetSoftwareVertexProcessing(true);
    m_spState->SetSoftwareVertexProcessing(true);
    EXPECT_EQ(m_spMachine->CountCalls("SetSoftwareVertexProcessing("), 1u);
    // Written again after the switch, so the expected call does not depend on what the
    // hardware-mode commit did with the dirty range.
    m_spState->SetVertexShaderConstantF(100, afValues, 1);
    m_spState->CommitShaderConstants();
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetVertexShaderConstantF("),
              (std::vector<std::string>{"SetVertexShaderConstantF(100,1)"}));
}

TEST_F(RenderStateTest, CapabilitiesSetTheFlags)
{
    // The whole flag word is compared, so a further flag set by mistake fails as well.
    EXPECT_EQ(m_spState->GetFlags(), DX9RenderState::FLAG_TABLE_FOG | DX9RenderState::FLAG_DEPTH_ON |
                                         DX9RenderState::FLAG_BORDER_ADDRESSING);
    D3DCAPS9 kCaps = RecordingMachine::TypicalCaps(D3DDEVTYPE_HAL);
    // Clearing this one capability is enough to lose the table fog flag; the other raster
    // capabilities stay typical.
    kCaps.RasterCaps &= ~D3DPRASTERCAPS_WFOG;
    MakeDevice(D3DCREATE_SOFTWARE_VERTEXPROCESSING, &kCaps);
    EXPECT_EQ(m_spState->GetFlags() & DX9RenderState::FLAG_TABLE_FOG, 0u);
    // True without a call to SetSoftwareVertexProcessing: the behaviour flag given at creation
    // decides the starting mode.
    EXPECT_TRUE(m_spState->GetSoftwareVertexProcessing());
    // Without table fog the table mode starts as none.
    EXPECT_EQ(DeviceRenderState(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_NONE));
}
