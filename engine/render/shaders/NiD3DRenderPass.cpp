/*
 * Collects what one draw pass needs and plays it onto the device through the renderer's
 * render-state object. Setters fill the pass beforehand: stages go into an indexed list, render
 * states into a group made on first use, and programs leave their device shader in the pass. At
 * draw time SetupPrograms binds the shaders or a vertex format, ApplyStates sends the group and
 * the stages, and RestoreStates undoes the states marked as saved. Passes from Create return to a
 * shared pool when their last reference goes, so they must be emptied before reuse.
 */
#include "engine/render/shaders/NiD3DRenderPass.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DObjectPool.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

namespace
{
NiD3DObjectPool<NiD3DRenderPass>& PassPool()
{
    // Lives for the whole process: pooled items of one kind hold items of another.
    static auto* s_pkPool = new NiD3DObjectPool<NiD3DRenderPass>(8);
    return *s_pkPool;
}

// Null while no renderer is bound; the draw-time methods then do nothing, and those with a result
// return 0.
DX9RenderState* PassRenderState()
{
    NiDX9Renderer* pkRenderer = NiD3DShaderSystem::GetRenderer();
    return pkRenderer ? pkRenderer->GetRenderState() : nullptr;
}
} // namespace

// Room for the usual number of blend stages is reserved up front, so SetStage has to grow the list
// only for higher sampler indexes.
NiD3DRenderPass::NiD3DRenderPass() { m_kStages.reserve(NiD3DShaderSystem::GetMaxTextureBlendStages()); }

NiD3DRenderPass::~NiD3DRenderPass() { NiD3DRenderStateGroup::Release(m_pkGroup); }

// The pooled mark decides how the pass ends: DecRefCount gives a marked pass back to the pool and
// deletes one made directly with new. A reused pass is already empty, because ClearForPool ran
// before its return.
NiD3DRenderPass* NiD3DRenderPass::Create()
{
    NiD3DRenderPass* pkPass = PassPool().Take();
    pkPass->m_bPooled = true;
    return pkPass;
}

uint32_t NiD3DRenderPass::DecRefCount()
{
    if (--m_iRefCount > 0)
        return static_cast<uint32_t>(m_iRefCount);
    // A pooled pass keeps this value until it is taken again, and a new holder must start counting
    // from 0.
    m_iRefCount = 0;
    if (m_bPooled)
    {
        // Clearing comes before the return, since the pass may be handed out again once the pool
        // has it. It also lets go of programs, maps and stages now instead of holding them while
        // idle.
        ClearForPool();
        PassPool().Return(this);
    }
    else
    {
        delete this;
    }
    return 0;
}

void NiD3DRenderPass::ClearForPool()
{
    m_kPixelShader.Reset();
    m_kVertexShader.Reset();
    NiD3DRenderStateGroup::Release(m_pkGroup);
    // The released group may already serve another pass, so the pointer must not survive here; the
    // destructor or the next SetRenderState would otherwise touch it.
    m_pkGroup = nullptr;
    for (std::string* pkText :
         {&m_kPixelFile, &m_kPixelEntry, &m_kPixelTarget, &m_kVertexFile, &m_kVertexEntry, &m_kVertexTarget})
        pkText->clear();
    m_kStages.clear();
    m_uiCursor = m_uiStagesSet = m_uiTexturedStages = 0;
    m_bSoftwareVP = false;
    m_bSkinning = false;
    m_spVertexProgram = nullptr;
    m_spPixelProgram = nullptr;
    m_spPixelMap = nullptr;
    m_spVertexMap = nullptr;
}

uint32_t NiD3DRenderPass::GetFreeCount() { return PassPool().GetFreeCount(); }
uint32_t NiD3DRenderPass::GetNextBlockSize() { return PassPool().GetNextBlockSize(); }

// Stores or clears one slot, filling skipped slots with null. The cursor moves only when the slot
// at the cursor is filled or the one just below it is cleared. Setting 0, 1 and then 3 on an empty
// pass leaves the cursor at 2 and slot 2 null.
uint32_t NiD3DRenderPass::SetStage(uint32_t uiIndex, NiD3DTextureStage* pkStage)
{
    if (uiIndex >= NiD3DShaderSystem::GetMaxShaderStages())
        return 1;
    if (uiIndex >= m_kStages.size())
    {
        if (pkStage == nullptr)
            return 0;
        // Growth leaves spare room: index 8 at capacity 8 reserves 12, so the next three indexes
        // need no new allocation.
        if (uiIndex >= m_kStages.capacity())
            m_kStages.reserve(uiIndex + 4);
        m_kStages.resize(uiIndex + 1);
    }
    m_kStages[uiIndex] = pkStage;
    if (pkStage)
    {
        pkStage->SetStageIndex(uiIndex);
        if (uiIndex == m_uiCursor)
            ++m_uiCursor;
        ++m_uiStagesSet;
        if (pkStage->GetTexture())
            ++m_uiTexturedStages;
    }
    else if (m_uiCursor > 0 && uiIndex == m_uiCursor - 1)
    {
        --m_uiCursor;
    }
    return 0;
}

NiD3DTextureStage* NiD3DRenderPass::GetStage(uint32_t uiIndex) const
{
    return uiIndex < m_kStages.size() ? m_kStages[uiIndex].get() : nullptr;
}

// Checks stages from the cursor and textures both by count and by position. With limits of 8
// stages and 4 textures, a cursor of 3 and one textured stage, asking for 2 stages with 2 textures
// passes the first test (5 and 3) but fails the last, as 3 + 2 exceeds 4.
bool NiD3DRenderPass::CanAddStages(uint32_t uiStages, uint32_t uiTextures) const
{
    if (m_uiCursor + uiStages > NiD3DShaderSystem::GetMaxTextureBlendStages() ||
        m_uiTexturedStages + uiTextures > NiD3DShaderSystem::GetMaxSimultaneousTextures())
        return false;
    return m_uiCursor + uiTextures <= NiD3DShaderSystem::GetMaxSimultaneousTextures();
}

void NiD3DRenderPass::SetRenderState(D3DRENDERSTATETYPE eState, DWORD uiValue, bool bSave)
{
    if (m_pkGroup == nullptr)
        m_pkGroup = NiD3DRenderStateGroup::Create();
    m_pkGroup->SetRenderState(eState, uiValue, bSave);
}

void NiD3DRenderPass::SetRenderStateGroup(NiD3DRenderStateGroup* pkGroup)
{
    // Setting the same group again must stop here, because releasing it would empty and recycle
    // the group the pass goes on using. The pass owns the group it is given, so two passes must
    // not share one.
    if (pkGroup == m_pkGroup)
        return;
    NiD3DRenderStateGroup::Release(m_pkGroup);
    m_pkGroup = pkGroup;
}

// The device shader is fetched once, here, and SetupPrograms binds that held pointer. If the
// program's device shader is replaced later, the program has to be set again for the pass to draw
// with the new one. Null clears both.
void NiD3DRenderPass::SetVertexProgram(NiD3DVertexShader* pkProgram)
{
    m_spVertexProgram = pkProgram;
    m_kVertexShader.Assign(pkProgram ? pkProgram->GetVertexShader() : nullptr);
}

void NiD3DRenderPass::SetPixelProgram(NiD3DPixelShader* pkProgram)
{
    m_spPixelProgram = pkProgram;
    m_kPixelShader.Assign(pkProgram ? pkProgram->GetPixelShader() : nullptr);
}

NiD3DVertexShader* NiD3DRenderPass::GetVertexProgram() const { return m_spVertexProgram.get(); }
NiD3DPixelShader* NiD3DRenderPass::GetPixelProgram() const { return m_spPixelProgram.get(); }
void NiD3DRenderPass::SetPixelConstantMap(NiD3DShaderConstantMap* pkMap) { m_spPixelMap = pkMap; }
void NiD3DRenderPass::SetVertexConstantMap(NiD3DShaderConstantMap* pkMap) { m_spVertexMap = pkMap; }
NiD3DShaderConstantMap* NiD3DRenderPass::GetPixelConstantMap() const { return m_spPixelMap.get(); }
NiD3DShaderConstantMap* NiD3DRenderPass::GetVertexConstantMap() const { return m_spVertexMap.get(); }

bool NiD3DRenderPass::GetRenderState(D3DRENDERSTATETYPE eState, DWORD& ruiValue, bool& rbSaved) const
{
    return m_pkGroup && m_pkGroup->GetRenderState(eState, ruiValue, rbSaved);
}

uint32_t NiD3DRenderPass::SetupPrograms(const NiD3DDrawCall& kCall, uint32_t)
{
    DX9RenderState* pkRenderState = PassRenderState();
    if (pkRenderState == nullptr)
        return 0;
    pkRenderState->SetPixelShader(m_kPixelShader.Get());
    if (m_kVertexShader)
    {
        pkRenderState->SetVertexShader(m_kVertexShader.Get());
        const uint32_t uiStageLimit = NiD3DShaderSystem::GetMaxTextureBlendStages();
        // With a vertex shader each stage reads the coordinate set of its own index, and the
        // transform flags are rewritten for the whole stage range so that nothing from an earlier
        // draw remains.
        for (uint32_t i = 0; i < uiStageLimit; ++i)
        {
            pkRenderState->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, i);
            DWORD uiFlags = 0;
            bool bSaved = false;
            const NiD3DTextureStage* pkStage = GetStage(i);
            // Only the projected bit is passed on; a stage asking for D3DTTFF_COUNT3 |
            // D3DTTFF_PROJECTED (3 + 256) ends up with 256, and one without the bit gets 0.
            const bool bProjected = pkStage && i < m_uiStagesSet && pkStage->GetStageGroup() &&
                                    pkStage->GetStageGroup()->GetState(D3DTSS_TEXTURETRANSFORMFLAGS, uiFlags, bSaved) &&
                                    (uiFlags & D3DTTFF_PROJECTED);
            pkRenderState->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, bProjected ? uint32_t(D3DTTFF_PROJECTED) : 0u);
        }
        return 0;
    }
    pkRenderState->SetVertexShader(nullptr);
    // Without a vertex shader the vertex layout comes from the first buffer data found: the call's
    // own, then the skin partition's, then the geometry's model data. If none exists, the current
    // format stays as it is.
    const GeometryBufferData* pkBuffer = kCall.pkBufferData;
    if (pkBuffer == nullptr && kCall.pkPartition)
        pkBuffer = static_cast<const GeometryBufferData*>(kCall.pkPartition->m_pvRendererData);
    if (pkBuffer == nullptr && kCall.pkGeometry && kCall.pkGeometry->GetModelData())
        pkBuffer = static_cast<const GeometryBufferData*>(kCall.pkGeometry->GetModelData()->GetRendererData());
    // Streams packed in a shader declaration's layout are drawn with it; others by their format.
    if (pkBuffer && pkBuffer->GetDeclaration())
        pkRenderState->SetDeclaration(pkBuffer->GetDeclaration());
    else if (pkBuffer)
        pkRenderState->SetFVF(pkBuffer->m_uiFVF);
    return 0;
}

uint32_t NiD3DRenderPass::ApplyStates(const NiD3DDrawCall&)
{
    DX9RenderState* pkRenderState = PassRenderState();
    if (pkRenderState == nullptr)
        return 0;
    // A vertex program runs with the processing it was made for; the pass's own flag serves
    // passes without one.
    pkRenderState->SetSoftwareVertexProcessing(m_spVertexProgram ? m_spVertexProgram->GetSoftwareVertexProcessing()
                                                                 : m_bSoftwareVP);
    if (m_pkGroup)
        m_pkGroup->Apply(*pkRenderState);
    uint32_t uiResult = 0;
    uint32_t i = 0;
    // Stages are applied from 0 up to the first empty slot, so a stage behind a gap is not
    // applied. With slots 0, 1 and 3 filled the loop ends at 2.
    for (; i < m_uiStagesSet && i < m_kStages.size() && m_kStages[i]; ++i)
        uiResult = m_kStages[i]->ApplyStage(i);
    // Disabling starts where the loop stopped, which keeps stages of a previous, longer pass from
    // leaking into this draw.
    pkRenderState->DisableStages(i, NiD3DShaderSystem::GetMaxShaderStages(), NiD3DShaderSystem::GetMaxTextureBlendStages());
    return uiResult;
}

// Needs the same group that ApplyStates used, since the group itself knows which states to put
// back. Texture stages and shaders are left as they are.
void NiD3DRenderPass::RestoreStates(uint32_t)
{
    if (DX9RenderState* pkRenderState = PassRenderState(); pkRenderState && m_pkGroup)
        m_pkGroup->Restore(*pkRenderState);
}
