/*
 * Deforms a geometry by blending the vertex sets of its morph targets, with one float interpolator
 * per target giving the weight. The work is split in two: Update only notes the time and marks a
 * change as pending, and ApplyPendingChange later evaluates the weights and rewrites the vertices.
 * SetMorphData sizes the interpolator list to the target count, so it must run before
 * interpolators are stored. Weights live in the morph data itself, where the pose methods read
 * them. Loading follows the same order: morph data first, then the interpolators.
 */
#include "engine/animation/controllers/NiGeomMorpherController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cstring>

NiGeomMorpherController::NiGeomMorpherController() = default;
NiGeomMorpherController::~NiGeomMorpherController() = default;

NiObject* NiGeomMorpherController::CreateObject()
{
    return new NiGeomMorpherController;
}

void NiGeomMorpherController::SetMorphData(NiMorphData* pkData, bool bUpdateBound)
{
    m_spMorphData = pkData;
    // Clearing before the resize drops the old interpolators; a resize alone would keep those at
    // the front and pair them with the new targets. The new slots are empty until SetInterpolator
    // or ResolveLinks fills them.
    m_kInterpolators.clear();
    if (pkData != nullptr)
        m_kInterpolators.resize(pkData->GetTargetCount());
    if (bUpdateBound)
        UpdateMorphBound();
}

// Gives the model data a sphere merged from the spheres of the separate targets, so it need not be
// recomputed as weights change. Does nothing without a geometry target, model data or morph data.
void NiGeomMorpherController::UpdateMorphBound()
{
    NiGeometry* pkGeometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_kTypeRecord, m_pTarget));
    NiGeometryData* pkData = pkGeometry != nullptr ? pkGeometry->GetModelData() : nullptr;
    if (pkData == nullptr || !m_spMorphData)
        return;
    NiSphereBound kBound;
    for (uint32_t i = 0; i < m_spMorphData->GetTargetCount(); ++i)
    {
        NiSphereBound kTarget;
        kTarget.ComputeFromPoints(int32_t(m_spMorphData->GetVertexCount()),
                                  m_spMorphData->GetTarget(i)->m_spVertices.get());
        // The first target replaces the default sphere, which would otherwise take part in the
        // merge.
        if (i == 0)
            kBound = kTarget;
        else
            kBound.Merge(kTarget);
    }
    pkData->SetBound(kBound);
}

uint16_t NiGeomMorpherController::GetInterpolatorCount() const
{
    // The cap keeps the count within 16 bits: 70000 targets report 65534, where a bare cast would
    // wrap to 4464. It also lets loops with a uint16_t counter reach their end.
    return m_spMorphData ? uint16_t(std::min<uint32_t>(m_spMorphData->GetTargetCount(), 0xFFFE)) : 0;
}

const char* NiGeomMorpherController::GetInterpolatorName(uint16_t usIndex) const
{
    const NiMorphData::MorphTarget* pkTarget = m_spMorphData ? m_spMorphData->GetTarget(usIndex) : nullptr;
    return pkTarget != nullptr ? pkTarget->m_spName.get() : nullptr;
}

// Linear, case-sensitive search. Unnamed targets are skipped, and of several targets with the same
// name the first wins.
uint16_t NiGeomMorpherController::FindInterpolatorIndex(const char* pcName) const
{
    if (pcName == nullptr)
        return kInvalidIndex;
    for (uint16_t i = 0; i < GetInterpolatorCount(); ++i)
    {
        const char* pcTarget = GetInterpolatorName(i);
        if (pcTarget != nullptr && std::strcmp(pcTarget, pcName) == 0)
            return i;
    }
    return kInvalidIndex;
}

NiInterpolator* NiGeomMorpherController::GetInterpolator(uint16_t usIndex) const
{
    return usIndex < m_kInterpolators.size() ? m_kInterpolators[usIndex].get() : nullptr;
}

void NiGeomMorpherController::SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex)
{
    // An index outside the list is ignored; the list grows only through SetMorphData. A null
    // interpolator empties the slot.
    if (usIndex < m_kInterpolators.size())
        m_kInterpolators[usIndex] = pkInterpolator;
}

NiRefPtr<NiInterpolator> NiGeomMorpherController::MakePoseInterpolator(uint16_t usIndex)
{
    const NiMorphData::MorphTarget* pkTarget = m_spMorphData ? m_spMorphData->GetTarget(usIndex) : nullptr;
    // The pose holds the weight last stored in the morph target, or 0 without such a target.
    return new NiFloatInterpolator(pkTarget != nullptr ? pkTarget->m_fWeight : 0.0f);
}

void NiGeomMorpherController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex)
{
    NiFloatInterpolator* pkFloat =
        static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator));
    const NiMorphData::MorphTarget* pkTarget = m_spMorphData ? m_spMorphData->GetTarget(usIndex) : nullptr;
    // Without a matching morph target the interpolator keeps its pose value instead of falling to
    // 0.
    if (pkFloat != nullptr && pkTarget != nullptr)
        pkFloat->SetPoseValue(pkTarget->m_fWeight);
}

NiRefPtr<NiBlendInterpolator> NiGeomMorpherController::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                             float fWeightThreshold,
                                                                             uint8_t ucArraySize)
{
    // Weights are plain floats, so the same kind of blend serves every target and the index is not
    // needed.
    return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiGeomMorpherController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

bool NiGeomMorpherController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiGeometry::ms_kTypeRecord, pkTarget);
}

bool NiGeomMorpherController::ResetTimeRange()
{
    // Under a manager the key times are left as they are, and true tells the caller that this case
    // applied.
    if (GetManagerControlled())
        return true;
    // The limits start reversed so that the first interpolator replaces both. Key ranges 0 to 2
    // and 1 to 5 give 0 to 5.
    float fLow = kTimeUnset;
    float fHigh = -kTimeUnset;
    for (const NiRefPtr<NiInterpolator>& spInterp : m_kInterpolators)
    {
        if (!spInterp)
            continue;
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        spInterp->GetKeyTimeRange(fBegin, fEnd);
        fLow = std::min(fLow, fBegin);
        fHigh = std::max(fHigh, fEnd);
    }
    m_fLoKeyTime = fLow;
    m_fHiKeyTime = fHigh;
    return false;
}

// Passes the range on to the interpolators that exist; empty slots are skipped.
void NiGeomMorpherController::EnsureTimeRange(float fStart, float fEnd)
{
    for (const NiRefPtr<NiInterpolator>& spInterp : m_kInterpolators)
        if (spInterp)
            spInterp->EnsureKeysAt(fStart, fEnd);
}

// True in any state, because ApplyPendingChange overwrites the vertices of the target's model
// data.
bool NiGeomMorpherController::ChangesTargetData() const
{
    return true;
}

void NiGeomMorpherController::Update(float fTime)
{
    if (!m_spMorphData)
        return;
    if (GetManagerControlled())
    {
        // A managed controller has no time of its own to pass on, so the invalid value goes to the
        // interpolators in its place.
        m_fPendingTime = kInvalidFloat;
        m_bUpdatePending = true;
        return;
    }
    // ShouldSkipUpdate stands first so that it runs even when m_bAlwaysUpdate is set; the other
    // order would bypass the call.
    if (!ShouldSkipUpdate(fTime) || m_bAlwaysUpdate)
    {
        m_fPendingTime = GetComputeScaledTime() ? GetLastScaledTime() : fTime;
        m_bUpdatePending = true;
    }
}

void NiGeomMorpherController::ApplyPendingChange()
{
    // The early returns below leave the pending flag set, so the change is tried again on the next
    // call.
    if (!m_bUpdatePending || !m_spMorphData)
        return;
    NiGeometry* pkGeometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_kTypeRecord, m_pTarget));
    NiGeometryData* pkData = pkGeometry != nullptr ? pkGeometry->GetModelData() : nullptr;
    // The morph data must describe exactly the geometry's vertices.
    if (pkData == nullptr || pkData->GetVertices() == nullptr ||
        pkData->GetVertexCount() != m_spMorphData->GetVertexCount())
        return;
    const uint32_t uiTargets = m_spMorphData->GetTargetCount();
    for (uint32_t i = 0; i < uiTargets; ++i)
    {
        NiMorphData::MorphTarget* pkTarget = m_spMorphData->GetTarget(i);
        // With relative targets, target 0 is the base shape and the others are offsets from it.
        // Its weight is fixed at 1 and its interpolator is not evaluated.
        if (i == 0 && m_spMorphData->GetRelativeTargets())
        {
            pkTarget->m_fWeight = 1.0f;
            continue;
        }
        float fWeight = 0.0f;
        // When there is no interpolator or it yields no value, the target keeps its previous
        // weight.
        if (i < m_kInterpolators.size() && m_kInterpolators[i] &&
            m_kInterpolators[i]->UpdateFloat(m_fPendingTime, m_pTarget, fWeight))
            pkTarget->m_fWeight = fWeight;
    }
    NiPoint3* pkVertices = pkData->GetVertices();
    const uint16_t usCount = pkData->GetVertexCount();
    // The vertices are rebuilt from zero on each pass, because the blend below adds to them;
    // otherwise the previous result would accumulate.
    for (uint16_t v = 0; v < usCount; ++v)
        pkVertices[v] = NiPoint3(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < uiTargets; ++i)
    {
        const NiMorphData::MorphTarget* pkTarget = m_spMorphData->GetTarget(i);
        const float w = pkTarget->m_fWeight;
        // Skips targets too weak to matter. Negative weights count, and the negated test also
        // skips a NaN weight, which would spoil the vertices.
        if (!(w >= 0.001f || w <= -0.001f))
            continue;
        // For relative targets, a base vertex of (10, 0, 0) and an offset of (2, 0, 0) at weight
        // 0.5 add up to (11, 0, 0).
        for (uint16_t v = 0; v < usCount; ++v)
            pkVertices[v].AddInPlace(pkTarget->m_spVertices[v].Scale(w));
    }
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    // Normals are derived from the positions, so this must follow the blend. It is done only when
    // the flag asks for it and the geometry has normals.
    if ((m_usMorpherFlags & kUpdateNormalsMask) != 0 && pkData->GetNormals() != nullptr)
        pkData->CalculateNormals();
    m_bUpdatePending = false;
}

// Accepts geometry or null; an object of another class detaches the controller instead.
void NiGeomMorpherController::SetTarget(NiObjectNET* pkTarget)
{
    if (pkTarget != nullptr && !IsKindOf(&NiGeometry::ms_kTypeRecord, pkTarget))
    {
        NiInterpController::SetTarget(nullptr);
        return;
    }
    // The base call sets m_pTarget, which UpdateMorphBound reads, so it has to come first.
    NiInterpController::SetTarget(pkTarget);
    if (m_spMorphData)
        UpdateMorphBound();
}

NiObject* NiGeomMorpherController::NewCopy(NiCloningContext& kContext)
{
    NiGeomMorpherController* pkCopy = new NiGeomMorpherController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usMorpherFlags = m_usMorpherFlags;
    pkCopy->m_bAlwaysUpdate = m_bAlwaysUpdate;
    // The copy shares the morph data, including the weights stored in its targets, while the
    // interpolators are cloned one by one.
    pkCopy->m_spMorphData = m_spMorphData;
    pkCopy->m_kInterpolators.resize(m_kInterpolators.size());
    for (size_t i = 0; i < m_kInterpolators.size(); ++i)
        if (m_kInterpolators[i])
            pkCopy->m_kInterpolators[i] = static_cast<NiInterpolator*>(m_kInterpolators[i]->CloneOnce(kContext));
    return pkCopy;
}

void NiGeomMorpherController::LoadBinary(NiObjectStream& kStream)
{
    NiInterpController::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();
    if (uiVersion >= NiObjectStream::PackVersion(10, 0, 1, 2))
        kStream.ReadUInt16(m_usMorpherFlags);
    else
        m_usMorpherFlags = uint16_t((kStream.GetLegacyControllerFlags() >> 5) & 0x3F);
    // Queues the morph data link, which ResolveLinks must take before the interpolator links.
    kStream.ReadLinkId();
    if (uiVersion > NiObjectStream::PackVersion(4, 0, 0, 1))
        kStream.ReadBool(m_bAlwaysUpdate);
    // Remembers for ResolveLinks whether an interpolator list was queued. Older files have none
    // and get their interpolators from the morph data.
    m_bLinksRead = uiVersion >= NiObjectStream::PackVersion(10, 1, 0, 104);
    m_uiLinkCount = m_bLinksRead ? kStream.ReadLinkIdList() : 0;
}

void NiGeomMorpherController::ResolveLinks(NiObjectStream& kStream)
{
    NiInterpController::ResolveLinks(kStream);
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiMorphData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("morpher data link of another class");
        pkObject = nullptr;
    }
    // Sizes the interpolator list for the code below. The bound is computed here only if the
    // target is already known; otherwise SetTarget does it later.
    SetMorphData(static_cast<NiMorphData*>(pkObject), m_pTarget != nullptr);
    if (m_bLinksRead)
    {
        m_bLinksRead = false;
        const uint32_t uiCount = kStream.GetNextLinkCount();
        if (uiCount != m_kInterpolators.size())
            kStream.SetMalformed("morpher interpolator count differs from its morph targets");
        // Runs over the stored count, not the list size, so that surplus links are still taken
        // from the queue and later readers stay aligned.
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            NiObject* pkInterp = kStream.GetObjectFromLinkId();
            if (pkInterp != nullptr && !IsKindOf(&NiInterpolator::ms_kTypeRecord, pkInterp))
            {
                kStream.SetMalformed("morpher interpolator link of another class");
                continue;
            }
            if (i < m_kInterpolators.size())
                m_kInterpolators[i] = static_cast<NiInterpolator*>(pkInterp);
        }
    }
    else if (m_spMorphData)
    {
        // In older files the weight keys came with the morph targets, whose interpolators are
        // adopted here.
        for (uint32_t i = 0; i < m_kInterpolators.size(); ++i)
            m_kInterpolators[i] = m_spMorphData->GetTarget(i)->m_spLegacyInterpolator.get();
    }
    if (m_spMorphData && kStream.GetFileVersion() <= NiObjectStream::PackVersion(4, 1, 0, 12))
        EnsureTimeRange(m_fLoKeyTime, m_fHiKeyTime);
}

bool NiGeomMorpherController::RegisterForSave(NiObjectStream& kStream)
{
    // A false result from the base class ends the registration here, without visiting the morph
    // data or interpolators.
    if (!NiInterpController::RegisterForSave(kStream))
        return false;
    if (m_spMorphData)
        m_spMorphData->RegisterForSave(kStream);
    for (const NiRefPtr<NiInterpolator>& spInterp : m_kInterpolators)
        if (spInterp)
            spInterp->RegisterForSave(kStream);
    return true;
}

void NiGeomMorpherController::SaveBinary(NiObjectStream& kStream)
{
    // Writes the newest layout that LoadBinary reads: flags, morph data link, update flag, then a
    // counted list of interpolator links. Empty slots are written too, since a link's position
    // decides its target.
    NiInterpController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usMorpherFlags);
    kStream.SaveLinkId(m_spMorphData.get());
    kStream.WriteBool(m_bAlwaysUpdate);
    kStream.WriteUInt32(uint32_t(m_kInterpolators.size()));
    for (const NiRefPtr<NiInterpolator>& spInterp : m_kInterpolators)
        kStream.SaveLinkId(spInterp.get());
}

bool NiGeomMorpherController::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpController::IsEqual(pkOther))
        return false;
    const NiGeomMorpherController* pkController = static_cast<const NiGeomMorpherController*>(pkOther);
    // Two controllers without morph data agree on this point; if just one has it, they differ.
    if (!m_spMorphData || !pkController->m_spMorphData)
    {
        if (m_spMorphData || pkController->m_spMorphData)
            return false;
    }
    else if (!m_spMorphData->IsEqual(pkController->m_spMorphData.get()))
    {
        return false;
    }
    if (m_kInterpolators.size() != pkController->m_kInterpolators.size())
        return false;
    for (size_t i = 0; i < m_kInterpolators.size(); ++i)
    {
        const NiInterpolator* pkA = m_kInterpolators[i].get();
        const NiInterpolator* pkB = pkController->m_kInterpolators[i].get();
        // If either slot is empty, they match only when both are; otherwise the interpolators are
        // compared by content.
        if (pkA == nullptr || pkB == nullptr ? pkA != pkB : !pkA->IsEqual(pkB))
            return false;
    }
    return true;
}

// Passes the second cloning step on to the interpolators, as the base class does not know this
// list.
void NiGeomMorpherController::FixupClone(NiCloningContext& kContext)
{
    NiInterpController::FixupClone(kContext);
    for (const NiRefPtr<NiInterpolator>& spInterp : m_kInterpolators)
        if (spInterp)
            spInterp->FixupClone(kContext);
}
