/*
 * Carries one draw call through the passes of a Direct3D 9 shader. A batch begins with
 * PreProcessPipeline and FirstPass, the set-up methods then work on the current pass, AdvancePass
 * moves to the next, and FinishPipeline undoes the shader-level states. The current pass and its
 * index are shared by these methods, and several of them do their work on pass 0 alone, so a batch
 * that skips FirstPass would draw with what the last one left. Device shaders can be dropped and
 * rebuilt in between, and the initialized flag blocks drawing meanwhile.
 */
#include "engine/render/shaders/NiD3DShader.h"

#include "engine/render/shaders/NiSCMExtraData.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

namespace
{
// Compared for equality with the whole consistency value, not tested as a bit, so data that
// carries further flags beside it does not match.
constexpr uint16_t kShaderConsistencyVolatile = 0x8000;
}

NiD3DShader::NiD3DShader() = default;

NiD3DShader::~NiD3DShader()
{
    // The factory may already be gone at shutdown, and a shader without a name has no registration
    // to look up.
    if (ShaderFactory* pkFactory = ShaderFactory::GetInstance(); pkFactory && GetName() && *GetName())
    {
        // The registration is removed only when it still points at this object; another shader
        // registered since under the same name and implementation keeps its place.
        if (pkFactory->FindShader(GetName(), GetImplementation()) == this)
            pkFactory->RemoveShader(GetName(), GetImplementation());
        // The best implementation is looked up a second time under the key 0xFFFFFFFF, and that
        // registration would dangle if it stayed.
        if (IsBestImplementation() && pkFactory->FindShader(GetName(), 0xFFFFFFFFu) == this)
            pkFactory->RemoveShader(GetName(), 0xFFFFFFFFu);
    }
    // Only a renderer that still runs the shader system is told (a destroyed one has stopped it).
    if (NiDX9Renderer* pkRenderer = GetD3DRenderer(); pkRenderer && pkRenderer == NiD3DShaderSystem::GetRenderer())
        pkRenderer->RemoveShaderForDeviceNotification(this);
    m_bInitialized = false;
    // The group is a raw owned pointer, unlike the counted members, so it has to be handed back
    // explicitly.
    NiD3DRenderStateGroup::Release(m_pkRenderStateGroup);
    m_pkRenderStateGroup = nullptr;
    m_uiCurrentPass = m_uiPassCount = 0;
    m_kPasses.clear();
    m_spCurrentPass = nullptr;
    m_spDeclaration = nullptr;
}

bool NiD3DShader::Initialize(NiDX9Renderer* pkRenderer)
{
    // Null is refused before the base class sees it.
    if (pkRenderer == nullptr)
        return false;
    return NiD3DShaderInterface::Initialize(pkRenderer);
}

uint32_t NiD3DShader::PreProcessPipeline(const NiD3DDrawCall& kCall)
{
    // ReleaseDeviceObjects clears this flag, so draws are refused from then until
    // RestoreDeviceObjects sets it again.
    if (!m_bInitialized)
        return 0xFFFFFFFFu;
    DX9RenderState* pkRenderState = GetD3DRenderState();
    if (m_bUsesEngineRenderState && pkRenderState)
        pkRenderState->UpdateRenderState(kCall.pkProperties);
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    if (m_bUsesEngineLights && pkRenderer && pkRenderer->GetLightManager())
    {
        // The slot index stands for the property's type, which is what the unchecked casts below
        // rely on. A missing property list gives the light manager two null properties.
        NiProperty* pkTexturing = kCall.pkProperties ? kCall.pkProperties->GetAt(NiProperty::TEXTURING) : nullptr;
        NiProperty* pkVertexColor =
            kCall.pkProperties ? kCall.pkProperties->GetAt(NiProperty::VERTEX_COLOR) : nullptr;
        pkRenderer->GetLightManager()->UpdateLighting(kCall.pkEffects,
                                                      static_cast<NiTexturingProperty*>(pkTexturing),
                                                      static_cast<NiVertexColorProperty*>(pkVertexColor));
    }
    // The group goes last so that its values win over the same states set from the properties.
    if (m_pkRenderStateGroup && pkRenderState)
        m_pkRenderStateGroup->Apply(*pkRenderState);
    return 0;
}

uint32_t NiD3DShader::ApplyPassStates(const NiD3DDrawCall& kCall)
{
    // Without a current pass there is nothing to apply, and that counts as success.
    return m_spCurrentPass ? m_spCurrentPass->ApplyStates(kCall) : 0;
}

uint32_t NiD3DShader::SetupTransformations(const NiD3DDrawCall& kCall)
{
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    DX9RenderState* pkRenderState = GetD3DRenderState();
    // A missing renderer, render state or world transform also returns 0, so the caller cannot
    // tell it from a completed set-up.
    if (!pkRenderer || !pkRenderState || !kCall.pkWorld)
        return 0;
    // Skinned partitions load their bone matrices through the skinning path of the renderer.
    if (kCall.pkPartition == nullptr && m_uiCurrentPass == 0)
    {
        // Blend value 0 is Direct3D's disabled mode, so blending left on by an earlier skinned
        // draw cannot distort this one. Both settings stay in force for the later passes.
        pkRenderState->SetVertexBlend(0);
        pkRenderer->SetModelTransform(*kCall.pkWorld, true);
    }
    return 0;
}

GeometryBufferData* NiD3DShader::BindGeometryStreams(const NiD3DDrawCall& kCall)
{
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    GeometryBufferData* pkBuffer = kCall.pkBufferData;
    if (pkRenderer == nullptr)
        return nullptr;
    NiGeometryData* pkData = kCall.pkGeometry ? kCall.pkGeometry->GetModelData() : nullptr;
    // The call's own buffer data is the default. Unpartitioned geometry uses the buffer attached
    // to its model data instead, on pass 0 and, for volatile data, on every later pass too.
    if (pkData && kCall.pkPartition == nullptr &&
        (m_uiCurrentPass == 0 || pkData->GetConsistency() == kShaderConsistencyVolatile))
    {
        auto* pkOwn = static_cast<GeometryBufferData*>(pkData->GetRendererData());
        // Packing happens once per batch: on a later pass the first test fails and the buffer is
        // only fetched again. A failed pack returns null, which tells the caller there is nothing
        // to draw from.
        if (m_uiCurrentPass == 0 && !pkRenderer->PackGeometryBuffer(pkOwn, pkData, kCall.pkSkin, false, m_spDeclaration.get()))
            return nullptr;
        pkBuffer = pkOwn;
    }
    if (pkBuffer == nullptr)
        return nullptr;
    IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    for (uint32_t i = 0; i < pkBuffer->GetStreamCount(); ++i)
    {
        // A stream without a range is unbound by passing a null buffer, so it cannot read what an
        // earlier draw left there.
        VertexBufferRange* pkRange = pkBuffer->GetRange(i);
        pkDevice->SetStreamSource(i, pkRange ? pkRange->pkVertexBuffer : nullptr, 0, pkBuffer->GetStride(i));
    }
    // Without an index buffer the device's current one is left as it is.
    if (pkBuffer->m_kIndexBuffer)
        pkDevice->SetIndices(pkBuffer->m_kIndexBuffer.Get());
    return pkBuffer;
}

uint32_t NiD3DShader::SetupShaderPrograms(const NiD3DDrawCall& kCall)
{
    // Only this result is returned; constants that fail to be set below do not change it.
    const uint32_t uiResult = m_spCurrentPass ? m_spCurrentPass->SetupPrograms(kCall, m_uiCurrentPass) : 0;
    // The declaration is set on pass 0 only and stays on the device for the passes that follow.
    if (m_uiCurrentPass == 0 && m_spDeclaration && m_spDeclaration->GetD3DDeclaration() && GetD3DRenderState())
        GetD3DRenderState()->SetDeclaration(m_spDeclaration->GetD3DDeclaration());
    if (m_spCurrentPass)
    {
        // The maps take cached attributes in sequence, so the cursors must go back to the start
        // before the first map runs. The order below, shader-level map before pass map, has to
        // match the order in which SetupAttributeCache filled the cache.
        if (NiSCMExtraData* pkCache = NiSCMExtraData::FindOn(kCall.pkGeometry))
            pkCache->ResetCursors();
        NiD3DShaderProgram* pkVertex = m_spCurrentPass->GetVertexProgram();
        NiD3DShaderProgram* pkPixel = m_spCurrentPass->GetPixelProgram();
        if (pkVertex && m_spVertexMap)
            m_spVertexMap->SetShaderConstants(pkVertex, kCall, m_uiCurrentPass);
        // The pass's map runs after the shader-level one, so where both write the same register
        // the pass's value stays. The pixel maps below follow the same rule.
        if (pkVertex && m_spCurrentPass->GetVertexConstantMap())
            m_spCurrentPass->GetVertexConstantMap()->SetShaderConstants(pkVertex, kCall, m_uiCurrentPass);
        if (pkPixel && m_spPixelMap)
            m_spPixelMap->SetShaderConstants(pkPixel, kCall, m_uiCurrentPass);
        if (pkPixel && m_spCurrentPass->GetPixelConstantMap())
            m_spCurrentPass->GetPixelConstantMap()->SetShaderConstants(pkPixel, kCall, m_uiCurrentPass);
    }
    return uiResult;
}

bool NiD3DShader::SetupGeometry(NiGeometry* pkGeometry)
{
    // One slot for each pass; a missing pass leaves null in both arrays. The cache reflects the
    // passes and maps as they are now, so passes, pass count and maps should be in place before
    // this call.
    std::vector<const NiD3DShaderConstantMap*> kPassVertexMaps(m_uiPassCount, nullptr);
    std::vector<const NiD3DShaderConstantMap*> kPassPixelMaps(m_uiPassCount, nullptr);
    for (uint32_t j = 0; j < m_uiPassCount; ++j)
    {
        if (const NiD3DRenderPass* pkPass = GetPass(j))
        {
            kPassVertexMaps[j] = pkPass->GetVertexConstantMap();
            kPassPixelMaps[j] = pkPass->GetPixelConstantMap();
        }
    }
    NiD3DShaderConstantMap::SetupAttributeCache(pkGeometry, m_uiPassCount, m_spVertexMap.get(), m_spPixelMap.get(),
                                                kPassVertexMaps.data(), kPassPixelMaps.data());
    return NiD3DShaderInterface::SetupGeometry(pkGeometry);
}

uint32_t NiD3DShader::FinishPipeline(const NiD3DDrawCall&)
{
    // Restore goes by the entries the group holds at this moment, so the group must not change
    // between PreProcessPipeline and this call.
    if (m_pkRenderStateGroup && GetD3DRenderState())
        m_pkRenderStateGroup->Restore(*GetD3DRenderState());
    return 0;
}

uint32_t NiD3DShader::FirstPass()
{
    m_uiCurrentPass = 0;
    m_spCurrentPass = GetPass(0);
    // The count tells the caller how many passes to draw; with an empty array the current pass is
    // null.
    return m_uiPassCount;
}

uint32_t NiD3DShader::AdvancePass()
{
    // States are restored before the index moves, because the pass needs the index it was drawn
    // with. With three passes FirstPass returns 3 and the following calls here return 2, 1 and 0.
    if (m_spCurrentPass)
        m_spCurrentPass->RestoreStates(m_uiCurrentPass);
    if (m_uiCurrentPass + 1 >= m_uiPassCount)
    {
        // After the last pass the index stays one past it and the current pass is kept.
        m_uiCurrentPass = m_uiPassCount;
        return 0;
    }
    ++m_uiCurrentPass;
    NiD3DRenderPass* pkNext = GetPass(m_uiCurrentPass);
    // The same pass object may fill neighbouring slots, and then the counted pointer is left
    // alone.
    if (pkNext != m_spCurrentPass.get())
        m_spCurrentPass = pkNext;
    return m_uiPassCount - m_uiCurrentPass;
}

void NiD3DShader::ReleaseDeviceObjects()
{
    // Each pass's programs give up their device shaders, and the pass its copies of them (a
    // device shader a pass holds without a program is left alone: nothing could rebuild it).
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
    {
        NiD3DRenderPass* pkPass = GetPass(i);
        if (pkPass == nullptr)
            continue;
        if (NiD3DPixelShader* pkProgram = pkPass->GetPixelProgram())
        {
            // The pass lets go of its reference first, so it does not hold on to a device shader
            // its program is about to destroy.
            pkPass->SetPixelShader(nullptr);
            pkProgram->DestroyRendererData();
        }
        if (NiD3DVertexShader* pkProgram = pkPass->GetVertexProgram())
        {
            pkPass->SetVertexShader(nullptr);
            pkProgram->DestroyRendererData();
        }
    }
    m_bInitialized = false;
}

void NiD3DShader::RestoreDeviceObjects()
{
    // Without a renderer nothing is rebuilt and the shader stays uninitialized.
    if (GetD3DRenderer() == nullptr)
        return;
    // The programs rebuild their device shaders from their kept code; the passes take them again.
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
    {
        NiD3DRenderPass* pkPass = GetPass(i);
        if (pkPass == nullptr)
            continue;
        if (NiD3DPixelShader* pkProgram = pkPass->GetPixelProgram())
        {
            pkProgram->RecreateRendererData();
            pkPass->SetPixelShader(pkProgram->GetPixelShader());
        }
        if (NiD3DVertexShader* pkProgram = pkPass->GetVertexProgram())
        {
            pkProgram->RecreateRendererData();
            pkPass->SetVertexShader(pkProgram->GetVertexShader());
        }
    }
    m_bInitialized = true;
}

// Looks at the device shader held by the pass, not at the program object, so the answer changes
// after ReleaseDeviceObjects. With no passes at all it is true, while the matching "any" test is
// false.
bool NiD3DShader::AllPassesHaveVertexProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (!GetPass(i) || !GetPass(i)->GetVertexShader())
            return false;
    return true;
}

bool NiD3DShader::AnyPassHasVertexProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (GetPass(i) && GetPass(i)->GetVertexShader())
            return true;
    return false;
}

// A null pass inside the count makes this false, and zero passes make it true, as for vertex
// programs.
bool NiD3DShader::AllPassesHavePixelProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (!GetPass(i) || !GetPass(i)->GetPixelShader())
            return false;
    return true;
}

bool NiD3DShader::AnyPassHasPixelProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (GetPass(i) && GetPass(i)->GetPixelShader())
            return true;
    return false;
}

void NiD3DShader::ClearPasses()
{
    // The slots are emptied but the array keeps its length, so refilling needs no new storage. The
    // count must be set again through SetPassCount.
    for (auto& spPass : m_kPasses)
        spPass = nullptr;
    m_spCurrentPass = nullptr;
    m_uiCurrentPass = m_uiPassCount = 0;
}

void NiD3DShader::SetPass(uint32_t uiIndex, NiD3DRenderPass* pkPass)
{
    // The pass count is not touched here. Index 4 on an empty array reserves 6 slots and resizes
    // to 5, leaving slots 0 to 3 null; clearing a slot past the end does nothing.
    if (uiIndex >= m_kPasses.size())
    {
        if (pkPass == nullptr)
            return;
        if (m_kPasses.capacity() <= uiIndex)
            m_kPasses.reserve(uiIndex + 2);
        m_kPasses.resize(uiIndex + 1);
    }
    m_kPasses[uiIndex] = pkPass;
}

void NiD3DShader::SetRenderStateGroup(NiD3DRenderStateGroup* pkGroup)
{
    // Setting the group already held must stop here, or it would go back to the pool while still
    // in use. Otherwise this object takes over ownership of the new group.
    if (pkGroup == m_pkRenderStateGroup)
        return;
    NiD3DRenderStateGroup::Release(m_pkRenderStateGroup);
    m_pkRenderStateGroup = pkGroup;
}

void NiD3DShader::SetPixelConstantMap(NiD3DShaderConstantMap* pkMap) { m_spPixelMap = pkMap; }
void NiD3DShader::SetVertexConstantMap(NiD3DShaderConstantMap* pkMap) { m_spVertexMap = pkMap; }
NiD3DShaderConstantMap* NiD3DShader::GetPixelConstantMap() const { return m_spPixelMap.get(); }
NiD3DShaderConstantMap* NiD3DShader::GetVertexConstantMap() const { return m_spVertexMap.get(); }

void NiD3DShader::SetRenderState(D3DRENDERSTATETYPE eState, DWORD uiValue, bool bSave)
{
    // The group is created lazily, so a shader that sets no states of its own costs
    // PreProcessPipeline and FinishPipeline only a null test.
    if (m_pkRenderStateGroup == nullptr)
        m_pkRenderStateGroup = NiD3DRenderStateGroup::Create();
    m_pkRenderStateGroup->SetRenderState(eState, uiValue, bSave);
}
