/*
 * Animates texture coordinates by rewriting them in place. Update only records a time;
 * ApplyPendingChange evaluates the four channels at that time and moves the coordinates from the
 * state last applied to the new one. That last state sits in the NiUVData object, not in the
 * controller, and has to match what the coordinates hold. Loading takes two steps: LoadBinary
 * reads the link and ResolveLinks turns it into data.
 */
#include "engine/animation/legacy/NiUVController.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>

NiUVController::NiUVController() = default;
NiUVController::~NiUVController() = default;

NiObject* NiUVController::CreateObject()
{
    return new NiUVController;
}

void NiUVController::SetUVData(NiUVData* pkData)
{
    m_spUVData = pkData;
    // The indices belong to searches in the previous key arrays, so they start over with the new
    // data.
    for (uint32_t& ruiLast : m_auiLastIdx)
        ruiLast = 0;
    // The bounds start inverted so that the first range found replaces both: channels keyed over 0
    // to 2 and 1 to 5 give 0 to 5. With null data, or when no channel reports a range, they stay
    // inverted.
    float fLow = kTimeUnset;
    float fHigh = -kTimeUnset;
    for (uint32_t i = 0; pkData != nullptr && i < NiUVData::CHANNEL_COUNT; ++i)
    {
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        if (pkData->GetChannel(NiUVData::Channel(i)).GetTimeRange(KEYCONTENT_FLOAT, fBegin, fEnd))
        {
            fLow = std::min(fLow, fBegin);
            fHigh = std::max(fHigh, fEnd);
        }
    }
    m_fLoKeyTime = fLow;
    m_fHiKeyTime = fHigh;
}

// Needs m_spUVData to be set, which ApplyPendingChange checks before calling. Each channel has its
// own search index, since their key arrays differ.
float NiUVController::Evaluate(NiUVData::Channel eChannel, float fTime, float fDefault)
{
    const KeyChannel& kChannel = m_spUVData->GetChannel(eChannel);
    if (!kChannel.HasKeys())
        return fDefault;
    return InterpFloatKeys(fTime, kChannel.pvKeys, kChannel.eType, kChannel.uiNumKeys, m_auiLastIdx[eChannel],
                           kChannel.ucStride);
}

void NiUVController::Update(float fTime)
{
    if (ShouldSkipUpdate(fTime))
        return;
    // A later update overwrites this time, so only the last one before the change is applied
    // counts.
    m_fPendingTime = GetComputeScaledTime() ? GetLastScaledTime() : fTime;
    m_bUpdatePending = true;
}

void NiUVController::ApplyPendingChange()
{
    if (!m_bUpdatePending || !m_spUVData)
        return;
    // The early returns here leave m_bUpdatePending set, so the change is tried again at the next
    // call.
    NiGeometry* pkGeometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_kTypeRecord, m_pTarget));
    NiGeometryData* pkData = pkGeometry != nullptr ? pkGeometry->GetModelData() : nullptr;
    if (pkData == nullptr || m_usTextureSet >= pkData->GetTextureSets())
        return;
    NiFloatPair* pkCoords = pkData->GetTextureSet(m_usTextureSet);
    if (pkCoords == nullptr)
        return;
    const float fTime = m_fPendingTime;
    // The defaults for channels without keys are the neutral values: offset 0 and tiling 1 leave a
    // coordinate where it is.
    const float u = Evaluate(NiUVData::U_OFFSET, fTime, 0.0f);
    const float v = Evaluate(NiUVData::V_OFFSET, fTime, 0.0f);
    const float su = Evaluate(NiUVData::U_TILING, fTime, 1.0f);
    const float sv = Evaluate(NiUVData::V_TILING, fTime, 1.0f);
    float* afApplied = m_spUVData->m_afApplied;
    // With tiling s and offset u, an original x becomes s * x + (1 - s) / 2 - u, so tiling is
    // centred on 0.5; V adds its offset instead. The ratio and shift below go from the applied
    // state straight to the new one. From (0, 0, 1, 1) to U tiling 2 and offset 0.25, ru is 2 and
    // du is -0.75, so x = 0.5 moves to 0.25.
    const float ru = su / afApplied[NiUVData::U_TILING];
    const float rv = sv / afApplied[NiUVData::V_TILING];
    const float du = (1.0f - ru) * 0.5f - (u - ru * afApplied[NiUVData::U_OFFSET]);
    const float dv = v - rv * afApplied[NiUVData::V_OFFSET] + (1.0f - rv) * 0.5f;
    const uint16_t usCount = pkData->GetVertexCount();
    for (uint16_t i = 0; i < usCount; ++i)
    {
        pkCoords[i].x = ru * pkCoords[i].x + du;
        pkCoords[i].y = rv * pkCoords[i].y + dv;
    }
    // The next call computes its ratio and shift from these, so they are stored only once the
    // coordinates have moved.
    afApplied[NiUVData::U_OFFSET] = u;
    afApplied[NiUVData::V_OFFSET] = v;
    afApplied[NiUVData::U_TILING] = su;
    afApplied[NiUVData::V_TILING] = sv;
    pkData->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
    m_bUpdatePending = false;
}

void NiUVController::SetTarget(NiObjectNET* pkTarget)
{
    if (m_spUVData)
        m_spUVData->ResetApplied();
    NiTimeController::SetTarget(pkTarget);
}

bool NiUVController::ChangesTargetData() const
{
    return true;
}

bool NiUVController::IsTargetKindValid() const
{
    return IsKindOf(&NiGeometry::ms_kTypeRecord, m_pTarget);
}

NiObject* NiUVController::NewCopy(NiCloningContext& kContext)
{
    NiUVController* pkCopy = new NiUVController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usTextureSet = m_usTextureSet;
    // Assigned directly, not through SetUVData, so the key range is not recalculated here. The
    // copy's key searches start at index 0.
    pkCopy->m_spUVData = m_spUVData;
    return pkCopy;
}

void NiUVController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    kStream.ReadUInt16(m_usTextureSet);
    kStream.ReadLinkId();
}

void NiUVController::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // The class check has to come before the cast below; on a mismatch the data stays as it was.
    if (pkObject != nullptr && !IsKindOf(&NiUVData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("texture-coordinate controller data link of another class");
        return;
    }
    // The file's key range stands; only the data and the key searches are taken over.
    const float fLow = m_fLoKeyTime;
    const float fHigh = m_fHiKeyTime;
    SetUVData(static_cast<NiUVData*>(pkObject));
    // SetUVData(nullptr) leaves the range inverted, so the loaded one is put back. With data, the
    // range taken from its keys stays.
    if (pkObject == nullptr)
    {
        m_fLoKeyTime = fLow;
        m_fHiKeyTime = fHigh;
    }
}

bool NiUVController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    // SaveBinary writes a link to the data, so the data has to be registered with the stream as
    // well.
    if (m_spUVData)
        m_spUVData->RegisterForSave(kStream);
    return true;
}

void NiUVController::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usTextureSet);
    kStream.SaveLinkId(m_spUVData.get());
}

bool NiUVController::IsEqual(const NiObject* pkOther) const
{
    if (!NiTimeController::IsEqual(pkOther))
        return false;
    const NiUVController* pkController = static_cast<const NiUVController*>(pkOther);
    if (pkController->m_usTextureSet != m_usTextureSet)
        return false;
    // Two controllers without data are equal here; one with data and one without are not.
    if (!m_spUVData || !pkController->m_spUVData)
        return !m_spUVData && !pkController->m_spUVData;
    return m_spUVData->IsEqual(pkController->m_spUVData.get());
}

void NiUVController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiUVController::ms_kTypeRecord.GetName()));
}
