/*
 * Collects state and value pairs in engine numbering and later replays them into the renderer's
 * state objects. SetState fills the list or LoadBinary reads it from a stream; the three Setup
 * methods then walk it in order, convert each entry through NSBStateTables and pass on those that
 * have a Direct3D 9 form. The group does not record which kind of state it holds, so the caller
 * must pick the matching Setup method. The walk with GetFirstState and GetNextState uses one
 * cursor kept in the group, so two walks cannot be nested.
 */
#include "engine/shaderlib/NSBStateGroup.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/shaderlib/NSBBinaryIO.h"
#include "engine/shaderlib/NSBStateTables.h"

void NSBStateGroup::SetState(uint32_t uiState, uint32_t uiValue, bool bSave, bool bUseMapValue)
{
    if (Entry* pkEntry = FindState(uiState))
    {
        EngineDebugOutput("Warning: NSBStateGroup::SetState> Overwriting  State 0x%08x - original value 0x%08x - "
                          "new value 0x%08x\n",
                          uiState, pkEntry->uiValue, uiValue);
        ShaderFactory::ReportError(1, true,
                                   "* WARNING: NSBStateGroup::SetState\n    Overwriting State 0x%08x\n"
                                   "    Original Value = 0x%08x\n    New Value      = 0x%08x\n",
                                   uiState, pkEntry->uiValue, uiValue);
        pkEntry->uiValue = uiValue;
        // Clears save and skip, then sets save again if asked. Flags 0x7 become 0x4 with bSave
        // false and 0x5 with bSave true.
        pkEntry->uiFlags = (pkEntry->uiFlags & ~(kFlagSave | kFlagSkip)) | (bSave ? kFlagSave : 0);
        return;
    }
    Entry kEntry;
    kEntry.uiState = uiState;
    kEntry.uiValue = uiValue;
    kEntry.uiFlags = (bSave ? kFlagSave : 0) | (bUseMapValue ? kFlagUseMapValue : 0);
    m_kEntries.push_back(std::move(kEntry));
}

// A linear search that returns the first match. The pointer leads into the vector, so it must not
// be kept across a SetState or LoadBinary that may append.
NSBStateGroup::Entry* NSBStateGroup::FindState(uint32_t uiState)
{
    for (Entry& kEntry : m_kEntries)
        if (kEntry.uiState == uiState)
            return &kEntry;
    return nullptr;
}

NSBStateGroup::Entry* NSBStateGroup::GetFirstState()
{
    m_uiCursor = 0;
    return GetNextState();
}

NSBStateGroup::Entry* NSBStateGroup::GetNextState()
{
    // The cursor stops at the end, so further calls keep returning null until GetFirstState resets
    // it.
    return m_uiCursor < m_kEntries.size() ? &m_kEntries[m_uiCursor++] : nullptr;
}

bool NSBStateGroup::SetupRenderStateGroup(NiD3DRenderStateGroup& kGroup) const
{
    if (m_kEntries.empty())
        return false;
    for (const Entry& kEntry : m_kEntries)
    {
        uint32_t uiD3DState = 0, uiD3DValue = 0;
        // The tests run left to right: the value is converted only when the state itself has a
        // Direct3D number. Both lookups take the engine number, not the converted one.
        if (kEntry.IsSkipped() || !NSBStateTables::ConvertRenderState(kEntry.uiState, uiD3DState) ||
            !NSBStateTables::ConvertRenderStateValue(kEntry.uiState, kEntry.uiValue, uiD3DValue))
            continue;
        kGroup.SetRenderState(static_cast<d3d9::D3DRENDERSTATETYPE>(uiD3DState), uiD3DValue, kEntry.IsSaved());
    }
    return true;
}

bool NSBStateGroup::SetupTextureStageStates(NiD3DTextureStageGroup& kStateSet) const
{
    if (m_kEntries.empty())
        return false;
    for (const Entry& kEntry : m_kEntries)
    {
        uint32_t uiD3DState = 0, uiD3DValue = 0;
        if (kEntry.IsSkipped() || !NSBStateTables::ConvertStageState(kEntry.uiState, uiD3DState) ||
            !NSBStateTables::ConvertStageStateValue(kEntry.uiState, kEntry.uiValue, uiD3DValue))
            continue;
        kStateSet.SetState(uiD3DState, uiD3DValue, kEntry.IsSaved());
    }
    return true;
}

bool NSBStateGroup::SetupSamplerStates(NiD3DTextureStageGroup& kStateSet) const
{
    if (m_kEntries.empty())
        return false;
    for (const Entry& kEntry : m_kEntries)
    {
        // The engine's sampler number is passed on unchanged; just the value is converted, so the
        // bound is the one check on the number.
        if (kEntry.IsSkipped() || kEntry.uiState >= NSBStateTables::kSamplerStateCount)
            continue;
        // This comes before the conversion because the entry's own value is not used here; the
        // marker goes out in its place.
        if (kEntry.UsesMapValue())
        {
            // Filled from the texture map at draw time.
            kStateSet.SetSamplerState(kEntry.uiState, kMapValueMarker, kEntry.IsSaved(), true);
            continue;
        }
        uint32_t uiD3DValue = 0;
        if (!NSBStateTables::ConvertSamplerStateValue(kEntry.uiState, kEntry.uiValue, uiD3DValue))
            continue;
        kStateSet.SetSamplerState(kEntry.uiState, uiD3DValue, kEntry.IsSaved(), false);
    }
    return true;
}

bool NSBStateGroup::SaveBinary(EngineStreamBase& kStream) const
{
    // The count and the field order below must match what LoadBinary reads.
    if (!NSBBinaryIO::WriteU32(kStream, static_cast<uint32_t>(m_kEntries.size())))
        return false;
    for (const Entry& kEntry : m_kEntries)
    {
        if (!NSBBinaryIO::WriteU32(kStream, kEntry.uiFlags) || !NSBBinaryIO::WriteU32(kStream, kEntry.uiState) ||
            !NSBBinaryIO::WriteU32(kStream, kEntry.uiValue) || !NSBBinaryIO::WriteString(kStream, kEntry.kText))
            return false;
    }
    return true;
}

bool NSBStateGroup::LoadBinary(EngineStreamBase& kStream)
{
    uint32_t uiCount = 0;
    if (!NSBBinaryIO::ReadCount(kStream, uiCount, 16))
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        Entry kEntry;
        // On a failed read the entries loaded so far stay in the group, so a caller that gets
        // false should discard it.
        if (!NSBBinaryIO::ReadU32(kStream, kEntry.uiFlags) || !NSBBinaryIO::ReadU32(kStream, kEntry.uiState) ||
            !NSBBinaryIO::ReadU32(kStream, kEntry.uiValue) || !NSBBinaryIO::ReadString(kStream, kEntry.kText))
            return false;
        m_kEntries.push_back(std::move(kEntry));
    }
    return true;
}
