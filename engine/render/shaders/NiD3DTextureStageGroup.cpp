/*
 * Stores a sparse set of texture stage and sampler states and replays it onto a render-state
 * object. Each kind of state has a saved and an unsaved list, made of a flag array, a value array
 * and a count. The setters keep a state in at most one of the two lists and the counts equal to
 * the flags set, and Apply relies on those counts to stop early. Groups are pooled and have no
 * reference count, so each has one owner that hands it to Release.
 */
#include "engine/render/shaders/NiD3DTextureStageGroup.h"

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DObjectPool.h"

using namespace d3d9;

namespace
{
NiD3DObjectPool<NiD3DTextureStageGroup>& StageGroupPool()
{
    // Lives for the whole process: pooled items of one kind hold items of another.
    static auto* s_pkPool = new NiD3DObjectPool<NiD3DTextureStageGroup>(8);
    return *s_pkPool;
}

// Moves a state into the asked list (bFlags/auiValues/uiCount) out of the other one.
void Place(uint32_t uiState, DWORD uiValue, bool* abInto, DWORD* auiInto, uint32_t& ruiIntoCount, bool* abOther,
           uint32_t& ruiOtherCount)
{
    // Setting a state again in the same list only replaces its value. Moving it shifts both
    // counts: with one unsaved state, setting that state as saved takes unsaved from 1 to 0 and
    // saved from 0 to 1.
    if (!abInto[uiState])
    {
        if (abOther[uiState])
        {
            abOther[uiState] = false;
            --ruiOtherCount;
        }
        abInto[uiState] = true;
        ++ruiIntoCount;
    }
    auiInto[uiState] = uiValue;
}
} // namespace

NiD3DTextureStageGroup* NiD3DTextureStageGroup::Create()
{
    NiD3DTextureStageGroup* pkGroup = StageGroupPool().Take();
    pkGroup->m_bPooled = true;
    return pkGroup;
}

void NiD3DTextureStageGroup::Release(NiD3DTextureStageGroup* pkGroup)
{
    if (pkGroup == nullptr)
        return;
    // A group not made by Create was never the pool's, so it is deleted instead of returned.
    if (!pkGroup->m_bPooled)
    {
        delete pkGroup;
        return;
    }
    pkGroup->Clear();
    StageGroupPool().Return(pkGroup);
}

void NiD3DTextureStageGroup::Clear()
{
    // The value arrays keep their old contents, which is harmless because a value is read only
    // where its flag is set.
    for (bool* abFlags : {m_abSaved, m_abUnsaved})
        std::fill(abFlags, abFlags + kStateCount, false);
    for (bool* abFlags : {m_abSavedSampler, m_abUnsavedSampler, m_abMapValue})
        std::fill(abFlags, abFlags + kSamplerCount, false);
    m_uiSavedCount = m_uiUnsavedCount = m_uiSavedSamplerCount = m_uiUnsavedSamplerCount = m_uiMapValueCount = 0;
}

uint32_t NiD3DTextureStageGroup::GetFreeCount() { return StageGroupPool().GetFreeCount(); }

void NiD3DTextureStageGroup::SetState(uint32_t uiState, DWORD uiValue, bool bSave)
{
    // The state indexes fixed arrays, so one out of range is ignored without a report.
    if (uiState >= kStateCount)
        return;
    if (bSave)
        Place(uiState, uiValue, m_abSaved, m_auiSaved, m_uiSavedCount, m_abUnsaved, m_uiUnsavedCount);
    else
        Place(uiState, uiValue, m_abUnsaved, m_auiUnsaved, m_uiUnsavedCount, m_abSaved, m_uiSavedCount);
}

void NiD3DTextureStageGroup::SetSamplerState(uint32_t uiState, DWORD uiValue, bool bSave, bool bMapValue)
{
    if (uiState >= kSamplerCount)
        return;
    if (bSave)
        Place(uiState, uiValue, m_abSavedSampler, m_auiSavedSampler, m_uiSavedSamplerCount, m_abUnsavedSampler,
              m_uiUnsavedSamplerCount);
    else
        Place(uiState, uiValue, m_abUnsavedSampler, m_auiUnsavedSampler, m_uiUnsavedSamplerCount, m_abSavedSampler,
              m_uiSavedSamplerCount);
    // The count moves only when the flag changes, so repeating a call does not count a state
    // twice.
    if (m_abMapValue[uiState] != bMapValue)
    {
        m_abMapValue[uiState] = bMapValue;
        bMapValue ? ++m_uiMapValueCount : --m_uiMapValueCount;
    }
}

bool NiD3DTextureStageGroup::GetState(uint32_t uiState, DWORD& ruiValue, bool& rbSaved) const
{
    if (uiState >= kStateCount)
        return false;
    // A state sits in at most one list, so the unsaved flag alone tells which array holds the
    // value. When neither flag is set the output arguments are left untouched.
    if (m_abUnsaved[uiState] || m_abSaved[uiState])
    {
        rbSaved = !m_abUnsaved[uiState];
        ruiValue = rbSaved ? m_auiSaved[uiState] : m_auiUnsaved[uiState];
        return true;
    }
    return false;
}

bool NiD3DTextureStageGroup::GetSamplerState(uint32_t uiState, DWORD& ruiValue, bool& rbSaved,
                                             bool& rbMapValue) const
{
    if (uiState >= kSamplerCount)
        return false;
    if (m_abUnsavedSampler[uiState] || m_abSavedSampler[uiState])
    {
        rbSaved = !m_abUnsavedSampler[uiState];
        ruiValue = rbSaved ? m_auiSavedSampler[uiState] : m_auiUnsavedSampler[uiState];
        rbMapValue = m_abMapValue[uiState];
        return true;
    }
    return false;
}

void NiD3DTextureStageGroup::Apply(DX9RenderState& kRenderState, uint32_t uiStage, uint32_t uiStageLimit) const
{
    // Each list is walked in state order only as far as its last set state (its count says how
    // many are set): a stage group sets a few of its 47 states, and every draw applies its groups.
    const auto ApplyList = [](const bool* abSet, const DWORD* auiValues, uint32_t uiSetCount, uint32_t uiCount,
                              const auto& kSet) {
        // With states 0 and 4 set, the walk ends after index 4. A count lower than the number of
        // flags would silently drop the last states.
        for (uint32_t i = 0, uiSeen = 0; i < uiCount && uiSeen < uiSetCount; ++i)
        {
            if (!abSet[i])
                continue;
            ++uiSeen;
            kSet(i, auiValues[i]);
        }
    };
    const auto SetStage = [&](uint32_t i, DWORD uiValue) {
        kRenderState.SetTextureStageState(uiStage, D3DTEXTURESTAGESTATETYPE(i), uiValue);
    };
    const auto SetSampler = [&](uint32_t i, DWORD uiValue) {
        // Sampler states are stored from index 0 while Direct3D numbers them from 1, so
        // D3DSAMP_MIPFILTER, which is 7, sits at index 6. Stage states above are stored under
        // their own numbers.
        kRenderState.SetSamplerState(uiStage, D3DSAMPLERSTATETYPE(i + 1), uiValue);
    };
    // Blend stage states exist only below the limit, but samplers are written for higher stages
    // too, since pixel shaders can read more samplers than there are blend stages.
    if (uiStage < uiStageLimit)
    {
        ApplyList(m_abUnsaved, m_auiUnsaved, m_uiUnsavedCount, kStateCount, SetStage);
        ApplyList(m_abSaved, m_auiSaved, m_uiSavedCount, kStateCount, SetStage);
    }
    ApplyList(m_abUnsavedSampler, m_auiUnsavedSampler, m_uiUnsavedSamplerCount, kSamplerCount, SetSampler);
    ApplyList(m_abSavedSampler, m_auiSavedSampler, m_uiSavedSamplerCount, kSamplerCount, SetSampler);
}
