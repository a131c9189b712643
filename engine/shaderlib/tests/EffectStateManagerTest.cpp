// The effect state manager: one instance per process, its COM answers, and which changes reach the
// device directly and which go through the renderer's caches.
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaderlib/EffectStateManager.h"

using namespace d3d9;

namespace
{
// Drives the one EffectStateManager on a windowed test renderer and looks for the result in two
// places: the renderer's cache through State() and the device through Device(). GetInstance does
// not count a reference, so SetUp adds one by hand and TearDown gives it back before the base
// class tears the renderer down. A test that releases the last reference has to store and
// reference a new instance, or leave none behind.
class EffectStateManagerTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        m_pkManager = EffectStateManager::GetInstance(m_spRenderer.get());
        ASSERT_NE(m_pkManager, nullptr);
        m_pkManager->AddRef();
    }
    void TearDown() override
    {
        // No instance exists if SetUp stopped early or a test dropped the last reference;
        // m_pkManager is then null or stale and must not be called.
        if (EffectStateManager::PeekInstance())
            m_pkManager->Release();
        RendererTestBase::TearDown();
    }
    DX9RenderState& State() { return *m_spRenderer->GetRenderState(); }

    EffectStateManager* m_pkManager = nullptr;
};

TEST_F(EffectStateManagerTest, OneInstanceUntilTheLastReferenceGoes)
{
    EXPECT_EQ(EffectStateManager::GetInstance(m_spRenderer.get()), m_pkManager);
    // Once an instance exists the renderer argument does not matter, null included. Without an
    // instance, null gets null, as checked below.
    EXPECT_EQ(EffectStateManager::GetInstance(nullptr), m_pkManager);
    // Both calls return the new count: the fixture's 1 becomes 2, then 1, then 0, and at 0 the
    // instance is gone.
    EXPECT_EQ(m_pkManager->AddRef(), 2u);
    EXPECT_EQ(m_pkManager->Release(), 1u);
    EXPECT_EQ(m_pkManager->Release(), 0u);
    EXPECT_EQ(EffectStateManager::PeekInstance(), nullptr);
    EXPECT_EQ(EffectStateManager::GetInstance(nullptr), nullptr);
    // The next request for a renderer makes a new one.
    m_pkManager = EffectStateManager::GetInstance(m_spRenderer.get());
    ASSERT_NE(m_pkManager, nullptr);
    // Replaces the fixture's reference released above, so that TearDown's Release is matched
    // again.
    m_pkManager->AddRef();
}

TEST_F(EffectStateManagerTest, QueryInterfaceAnswersOnlyItsTwoIds)
{
    // A marker that is not dereferenced; the first answer has to overwrite it.
    void* pvObject = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_pkManager->QueryInterface(IID_ID3DXEffectStateManager, &pvObject), D3D_OK);
    EXPECT_EQ(pvObject, m_pkManager);
    EXPECT_EQ(m_pkManager->QueryInterface(IID_IUnknown, &pvObject), D3D_OK);
    EXPECT_EQ(pvObject, m_pkManager);
    // Differs from the known id in one bit of its last byte, so a comparison that stops short of
    // that byte would accept it.
    GUID kOther = IID_ID3DXEffectStateManager;
    kOther.Data4[7] ^= 1;
    EXPECT_EQ(m_pkManager->QueryInterface(kOther, &pvObject), E_NOINTERFACE);
    EXPECT_EQ(pvObject, nullptr);
    // Two references were added by the two answers, none by the refusal.
    EXPECT_EQ(m_pkManager->Release(), 2u);
    // Back to the fixture's own reference: 1 + 2 answers = 3, then 2, then 1.
    EXPECT_EQ(m_pkManager->Release(), 1u);
}

TEST_F(EffectStateManagerTest, SamplerStateReachesTheDeviceOnlyWhenItChanges)
{
    const DWORD uiCached = State().GetSamplerState(1, D3DSAMP_MAGFILTER);
    // A value slipped onto the device behind the cache shows whether the manager called the device.
    Device()->SetSamplerState(1, D3DSAMP_MAGFILTER, 77);
    // Equal to the cached value, so the call succeeds without reaching the device and the 77 stays
    // there.
    EXPECT_EQ(m_pkManager->SetSamplerState(1, D3DSAMP_MAGFILTER, uiCached), D3D_OK);
    DWORD uiOnDevice = 0;
    Device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &uiOnDevice);
    EXPECT_EQ(uiOnDevice, 77u);

    // Picks a filter that differs from the cached one whatever that was; an equal value would be
    // dropped again.
    const DWORD uiNew = uiCached == D3DTEXF_POINT ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    EXPECT_EQ(m_pkManager->SetSamplerState(1, D3DSAMP_MAGFILTER, uiNew), D3D_OK);
    Device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &uiOnDevice);
    EXPECT_EQ(uiOnDevice, uiNew);
    EXPECT_EQ(State().GetSamplerState(1, D3DSAMP_MAGFILTER), uiNew);
}

TEST_F(EffectStateManagerTest, RenderAndStageStatesGoThroughTheCacheUnsaved)
{
    const DWORD uiSaved = State().GetSavedRenderState(D3DRS_ZENABLE);
    // Sets the opposite of the saved value, so the current state visibly changes while the saved
    // one must stay as it was.
    EXPECT_EQ(m_pkManager->SetRenderState(D3DRS_ZENABLE, uiSaved ? 0u : 1u), D3D_OK);
    EXPECT_EQ(State().GetRenderState(D3DRS_ZENABLE), uiSaved ? 0u : 1u);
    EXPECT_EQ(State().GetSavedRenderState(D3DRS_ZENABLE), uiSaved);
    EXPECT_EQ(m_pkManager->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 5), D3D_OK);
    EXPECT_EQ(State().GetTextureStageState(2, D3DTSS_TEXCOORDINDEX), 5u);
    EXPECT_EQ(m_pkManager->SetFVF(0x112), D3D_OK);
    EXPECT_EQ(State().GetFVF(), 0x112u);
}

TEST_F(EffectStateManagerTest, HighestTextureStageIsRememberedUntilReset)
{
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), -1);
    // A null texture counts as a use of its stage too. Stage 1 comes after stage 3 to show that
    // the maximum is kept, not the last stage.
    m_pkManager->SetTexture(0, nullptr);
    m_pkManager->SetTexture(3, nullptr);
    m_pkManager->SetTexture(1, nullptr);
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), 3);
    m_pkManager->ResetHighestTextureStage();
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), -1);
}

TEST_F(EffectStateManagerTest, BindingAVertexShaderResetsStageCoordinatesButNoneLeavesThem)
{
    const uint32_t uiStages = NiD3DShaderSystem::GetMaxTextureBlendStages();
    ASSERT_GE(uiStages, 2u);
    // 7 and 2 differ from what a reset gives stage 1 (1 and 0), so both leaving and resetting the
    // values can be seen.
    State().SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 7);
    State().SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, 2);
    m_pkManager->SetVertexShader(nullptr);
    EXPECT_EQ(State().GetTextureStageState(1, D3DTSS_TEXCOORDINDEX), 7u);
    EXPECT_EQ(State().GetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), 2u);

    // Any non-null shader pointer: the cache records it without drawing with it.
    IDirect3DVertexShader9* pkShader = nullptr;
    const DWORD akCode[] = {0xFFFE0101u, 0x0000FFFFu};
    ASSERT_EQ(Device()->CreateVertexShader(akCode, sizeof(akCode), &pkShader), D3D_OK);
    m_pkManager->SetVertexShader(pkShader);
    EXPECT_EQ(State().GetVertexShader(), pkShader);
    for (uint32_t uiStage = 0; uiStage < uiStages; ++uiStage)
    {
        // Each stage gets its own number as coordinate index, so stage 1 goes from 7 back to 1.
        EXPECT_EQ(State().GetTextureStageState(uiStage, D3DTSS_TEXCOORDINDEX), uiStage);
        EXPECT_EQ(State().GetTextureStageState(uiStage, D3DTSS_TEXTURETRANSFORMFLAGS), 0u);
    }
    // Unbinds before the release, so the cache does not keep a pointer to a shader that may be
    // gone.
    m_pkManager->SetVertexShader(nullptr);
    pkShader->Release();
}

TEST_F(EffectStateManagerTest, ConstantsOutsideTheCacheAreRefused)
{
    // Eight floats fill two registers of four, the largest count passed below.
    const float afValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantF(4, afValues, 2), D3D_OK);
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantF(0, afValues, 1), D3D_OK);
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantF(100000, afValues, 2), D3DERR_INVALIDCALL);
    // The range ends at register 31 + 2 - 1 = 32, and the call as a whole is refused.
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantF(31, afValues, 2), D3DERR_INVALIDCALL);
}

TEST_F(EffectStateManagerTest, DeviceCallsPassStraightThrough)
{
    D3DMATERIAL9 kMaterial{};
    kMaterial.Power = 12.5f;
    EXPECT_EQ(m_pkManager->SetMaterial(&kMaterial), D3D_OK);
    D3DMATERIAL9 kRead{};
    Device()->GetMaterial(&kRead);
    EXPECT_EQ(kRead.Power, 12.5f);
    EXPECT_EQ(m_pkManager->LightEnable(2, 1), D3D_OK);
    // Starts as false, so the check passes only if the device reports the light as enabled.
    BOOL bEnabled = 0;
    Device()->GetLightEnable(2, &bEnabled);
    EXPECT_TRUE(bEnabled);
    EXPECT_EQ(m_pkManager->SetNPatchMode(3.0f), D3D_OK);
    EXPECT_EQ(Device()->GetNPatchMode(), 3.0f);
}
} // namespace
