/*
 * Produces a transform whose rotation keeps a chosen axis of the target in line with another scene
 * object, with optional channels for translation, roll and scale. UpdateTransform samples the
 * translation first, because the direction depends on it, then computes the orientation, applies
 * the roll and takes the scale. The look-at object is held as a pointer while bound and as a name
 * while unbound; BindTargets and UnbindTargets move between the two. Cloning, range copies and
 * streaming carry the channels along.
 */
#include "engine/animation/interpolators/NiLookAtInterpolator.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObjectPalette.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <cstring>

NiLookAtInterpolator::NiLookAtInterpolator() = default;

// Axis and flip are packed into one flag word; axis bits outside the mask are dropped.
NiLookAtInterpolator::NiLookAtInterpolator(NiAVObject* pkLookAt, uint16_t usAxis, bool bFlip)
    : m_usFlags(uint16_t(((usAxis << kAxisShift) & kAxisMask) | (bFlip ? kFlipMask : 0))), m_pkLookAt(pkLookAt)
{
}

NiLookAtInterpolator::~NiLookAtInterpolator() = default;

NiObject* NiLookAtInterpolator::CreateObject()
{
    return new NiLookAtInterpolator;
}

void NiLookAtInterpolator::SetLookAtName(const char* pcName)
{
    // Clearing first means that a null name simply removes the old one.
    m_spLookAtName.reset();
    if (pcName == nullptr)
        return;
    const size_t uiLength = std::strlen(pcName);
    m_spLookAtName.reset(new char[uiLength + 1]);
    std::memcpy(m_spLookAtName.get(), pcName, uiLength + 1);
}

// Builds an orthonormal basis in world space from the direction to the look-at object, then
// expresses it relative to the target's parent.
NiMatrix3x3 NiLookAtInterpolator::ComputeOrientation(const NiAVObject* pkTarget, const NiPoint3* pkPosition,
                                                     const NiAVObject* pkLookAt, uint16_t usFlags)
{
    NiMatrix3x3 kResult;
    kResult.MakeIdentity();
    const NiPoint3 kLookAt = pkLookAt->GetWorldTranslate();
    NiPoint3 kPosition = pkPosition != nullptr ? *pkPosition : pkTarget->GetTranslate();
    NiMatrix3x3 kParentRotate;
    kParentRotate.MakeIdentity();
    if (const NiNode* pkParent = pkTarget->GetParent())
    {
        kParentRotate = pkParent->GetWorldRotate();
        // Takes the local position to world space as rotation, scale, then translation: with an
        // unrotated parent at (5, 0, 0) and scale 2, (1, 0, 0) becomes (7, 0, 0).
        kPosition = kParentRotate.TimesPoint(kPosition).Scale(pkParent->GetWorldScale());
        kPosition.AddInPlace(pkParent->GetWorldTranslate());
    }
    NiPoint3 d(kLookAt.x - kPosition.x, kLookAt.y - kPosition.y, kLookAt.z - kPosition.z);
    // Closer than about 0.032 units there is no usable direction, and dividing by the length could
    // blow up, so the local rotation is the identity.
    if (d.SqrLength() < 0.001f)
        return kResult;
    d = d.Scale(1.0f / d.Length());
    // The up vector is z unless the direction runs almost along z; removing the direction from it
    // would then leave next to nothing to normalise, so y is used.
    NiPoint3 u = ((d.z > 0.999f && d.z < 1.001f) || (d.z > -1.001f && d.z < -0.999f)) ? NiPoint3(0, 1, 0)
                                                                                         : NiPoint3(0, 0, 1);
    // Removes the part of u along d to make them perpendicular: d = (0.6, 0, 0.8) gives fDot 0.8
    // and u = (-0.48, 0, 0.36), which normalises to (-0.8, 0, 0.6).
    const float fDot = u.Dot(d);
    u = NiPoint3(u.x - fDot * d.x, u.y - fDot * d.y, u.z - fDot * d.z);
    u.Unitize();
    // Without the flip flag the axis points away from the look-at object; with it, towards the
    // object. Negating d keeps it perpendicular to u.
    if ((usFlags & kFlipMask) == 0)
        d = d.Scale(-1.0f);
    const NiPoint3 s = u.Cross(d);
    const NiPoint3 kMinusS = s.Scale(-1.0f);
    const NiPoint3 kMinusU = u.Scale(-1.0f);
    // The signs keep each basis right-handed, as a rotation needs: s is u cross d, so d cross u is
    // -s and s cross d is -u.
    switch ((usFlags & kAxisMask) >> kAxisShift)
    {
    case 0: kResult.FromColumns(d, u, kMinusS); break;
    case 1: kResult.FromColumns(s, d, kMinusU); break;
    default: kResult.FromColumns(s, u, d); break;
    }
    // The transpose of a rotation is its inverse, so this cancels the parent's world rotation and
    // leaves a local one.
    return kParentRotate.TransposeTimesMatrix(kResult);
}

bool NiLookAtInterpolator::Fail(NiQuatTransform& rkValue)
{
    // The stored value is invalidated along with the output, while the cached time keeps the last
    // success.
    m_kValue.MakeInvalid();
    rkValue.MakeInvalid();
    return false;
}

bool NiLookAtInterpolator::UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue)
{
    const NiAVObject* pkObject =
        static_cast<const NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, static_cast<const NiObjectNET*>(pkTarget)));
    // The target must be a scene object, since its translation and parent enter the calculation.
    if (m_pkLookAt == nullptr || pkObject == nullptr)
        return Fail(rkValue);
    // Left null without a translation channel, so that ComputeOrientation falls back on the
    // target's current translation.
    const NiPoint3* pkPosition = nullptr;
    if (m_spTranslate)
    {
        NiPoint3 kPoint;
        if (!m_spTranslate->UpdatePoint3(fTime, pkTarget, kPoint))
            return Fail(rkValue);
        m_kValue.m_kTranslate = kPoint;
        // Points at the member because kPoint ends with this block.
        pkPosition = &m_kValue.m_kTranslate;
    }
    NiMatrix3x3 kOrientation = ComputeOrientation(pkObject, pkPosition, m_pkLookAt, m_usFlags);
    if (m_spRoll)
    {
        float fRoll = 0.0f;
        if (!m_spRoll->UpdateFloat(fTime, pkTarget, fRoll))
            return Fail(rkValue);
        NiMatrix3x3 kRoll;
        // The negated angle gives the rows noted here; a quarter turn takes x to y. Multiplied on
        // the right, the roll turns about the object's own z axis, whichever axis is aimed.
        kRoll.FromZAngle(-fRoll); // rows (cos r, -sin r, 0), (sin r, cos r, 0), (0, 0, 1)
        kOrientation = kOrientation.TimesMatrix(kRoll);
    }
    m_kValue.m_kRotate.FromRotation(kOrientation);
    if (m_spScale)
    {
        float fScale = 0.0f;
        if (!m_spScale->UpdateFloat(fTime, pkTarget, fScale))
            return Fail(rkValue);
        m_kValue.m_fScale = fScale;
    }
    if (m_kValue.IsInvalid())
        return Fail(rkValue);
    rkValue = m_kValue;
    m_fCachedTime = fTime;
    return true;
}

bool NiLookAtInterpolator::SupportsTransform() const
{
    return true;
}

bool NiLookAtInterpolator::NeedsEveryUpdate() const
{
    // The look-at object or the target's parent can move while the time stands still, so an
    // unchanged time does not mean an unchanged rotation.
    return true;
}

bool NiLookAtInterpolator::BindTargets(NiAVObjectPalette* pkPalette)
{
    // An existing binding is kept without consulting the palette; binding to another object needs
    // UnbindTargets first.
    if (m_pkLookAt != nullptr)
        return true;
    if (pkPalette == nullptr || !m_spLookAtName)
        return false;
    m_pkLookAt = pkPalette->GetAVObject(m_spLookAtName.get());
    return m_pkLookAt != nullptr;
}

bool NiLookAtInterpolator::UnbindTargets()
{
    // Already unbound counts as success if a name is there for a later BindTargets.
    if (m_pkLookAt == nullptr)
        return m_spLookAtName != nullptr;
    if (m_pkLookAt->GetName() != nullptr)
    {
        // The name is taken afresh from the object, so a rename since binding is respected.
        SetLookAtName(m_pkLookAt->GetName());
        m_pkLookAt = nullptr;
        return true;
    }
    // A nameless object could not be found again, so the pointer stays bound and just the old name
    // is dropped.
    m_spLookAtName.reset();
    return false;
}

void NiLookAtInterpolator::CollapseKeys()
{
    // The channels themselves stay in place, so UpdateTransform goes on asking them after their
    // keys are gone.
    for (NiInterpolator* pkChannel : {m_spTranslate.get(), m_spRoll.get(), m_spScale.get()})
        if (pkChannel != nullptr)
            pkChannel->CollapseKeys();
}

void NiLookAtInterpolator::EnsureKeysAt(float fStart, float fEnd)
{
    for (NiInterpolator* pkChannel : {m_spTranslate.get(), m_spRoll.get(), m_spScale.get()})
        if (pkChannel != nullptr)
            pkChannel->EnsureKeysAt(fStart, fEnd);
}

void NiLookAtInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    float fLow = 3.402823466e38f;
    float fHigh = -3.402823466e38f;
    bool bAny = false;
    for (const NiInterpolator* pkChannel : {m_spTranslate.get(), m_spRoll.get(), m_spScale.get()})
    {
        if (pkChannel == nullptr)
            continue;
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        pkChannel->GetKeyTimeRange(fBegin, fEnd);
        // Skips channels without a real span, including those reporting 0 to 0 for no keys: with
        // roll at 1 to 2 and translation at 0 to 0, the result is 1 to 2, not 0 to 2.
        if (fBegin == fEnd)
            continue;
        fLow = std::min(fLow, fBegin);
        fHigh = std::max(fHigh, fEnd);
        bAny = true;
    }
    rfBegin = bAny ? fLow : 0.0f;
    rfEnd = bAny ? fHigh : 0.0f;
}

NiRefPtr<NiInterpolator> NiLookAtInterpolator::CopyForRange(float fStart, float fEnd)
{
    NiRefPtr<NiInterpolator> spCopy = NiInterpolator::CopyForRange(fStart, fEnd);
    NiLookAtInterpolator* pkCopy =
        static_cast<NiLookAtInterpolator*>(CastIfKindOf(&NiLookAtInterpolator::ms_kTypeRecord, spCopy.get()));
    if (pkCopy == nullptr)
        return spCopy;
    // The clone arrived with full-length channels; these replace them with versions cut to the
    // range.
    pkCopy->m_spTranslate = m_spTranslate ? m_spTranslate->CopyForRange(fStart, fEnd) : nullptr;
    pkCopy->m_spRoll = m_spRoll ? m_spRoll->CopyForRange(fStart, fEnd) : nullptr;
    pkCopy->m_spScale = m_spScale ? m_spScale->CopyForRange(fStart, fEnd) : nullptr;
    return spCopy;
}

NiObject* NiLookAtInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiLookAtInterpolator* pkCopy = new NiLookAtInterpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    // Still the source's look-at object; FixupClone redirects it if that object was cloned too.
    pkCopy->m_pkLookAt = m_pkLookAt;
    pkCopy->m_kValue = m_kValue;
    // Each channel gets its own clone, so evaluating the copy does not disturb the source's cached
    // values and key indices.
    pkCopy->m_spTranslate = m_spTranslate ? static_cast<NiInterpolator*>(m_spTranslate->Clone()) : nullptr;
    pkCopy->m_spRoll = m_spRoll ? static_cast<NiInterpolator*>(m_spRoll->Clone()) : nullptr;
    pkCopy->m_spScale = m_spScale ? static_cast<NiInterpolator*>(m_spScale->Clone()) : nullptr;
    return pkCopy;
}

void NiLookAtInterpolator::FixupClone(NiCloningContext& kContext)
{
    NiInterpolator::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    // This runs on the source object, which looks up its own copy in the clone map.
    if (!kContext.m_kCloneMap.GetAt(this, pkCopyObject) || pkCopyObject == nullptr || m_pkLookAt == nullptr)
        return;
    NiObject* pkLookAtCopy = nullptr;
    // If the look-at object was not cloned in the same operation, the copy goes on aiming at the
    // original.
    if (kContext.m_kCloneMap.GetAt(m_pkLookAt, pkLookAtCopy) && pkLookAtCopy != nullptr &&
        IsKindOf(&NiAVObject::ms_kTypeRecord, pkLookAtCopy))
        static_cast<NiLookAtInterpolator*>(pkCopyObject)->m_pkLookAt = static_cast<NiAVObject*>(pkLookAtCopy);
}

void NiLookAtInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiInterpolator::LoadBinary(kStream);
    // The read order must match SaveBinary: flags, look-at link, name, value, then the
    // translation, roll and scale links.
    kStream.ReadUInt16(m_usFlags);
    NiObject* pkLookAt = kStream.ReadObjectByLinkId();
    if (pkLookAt != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkLookAt))
    {
        kStream.SetMalformed("look-at object of another class");
        return;
    }
    m_pkLookAt = static_cast<NiAVObject*>(pkLookAt);
    kStream.LoadCString(m_spLookAtName);
    m_kValue.LoadBinary(kStream);
    NiRefPtr<NiInterpolator>* apspChannels[3] = {&m_spTranslate, &m_spRoll, &m_spScale};
    for (NiRefPtr<NiInterpolator>* pspChannel : apspChannels)
    {
        NiObject* pkObject = kStream.ReadObjectByLinkId();
        // A null link is valid and leaves that channel empty.
        if (pkObject != nullptr && !IsKindOf(&NiInterpolator::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("look-at channel of another class");
            return;
        }
        *pspChannel = static_cast<NiInterpolator*>(pkObject);
    }
}

bool NiLookAtInterpolator::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiInterpolator::RegisterForSave(kStream))
        return false;
    // Just the channels are registered here, not the look-at object, although SaveBinary writes a
    // link to it.
    for (NiInterpolator* pkChannel : {m_spTranslate.get(), m_spRoll.get(), m_spScale.get()})
        if (pkChannel != nullptr)
            pkChannel->RegisterForSave(kStream);
    return true;
}

void NiLookAtInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiInterpolator::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    kStream.SaveLinkId(m_pkLookAt);
    kStream.SaveCString(m_spLookAtName.get());
    m_kValue.SaveBinary(kStream);
    kStream.SaveLinkId(m_spTranslate.get());
    kStream.SaveLinkId(m_spRoll.get());
    kStream.SaveLinkId(m_spScale.get());
}

bool NiLookAtInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpolator::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having turned away objects of another class.
    const NiLookAtInterpolator* pkLookAt = static_cast<const NiLookAtInterpolator*>(pkOther);
    if (pkLookAt->m_usFlags != m_usFlags || !pkLookAt->m_kValue.Equals(m_kValue))
        return false;
    auto kBothEqual = [](const NiObject* pkA, const NiObject* pkB) {
        // Two nulls match, one null does not, and two objects are compared by content rather than
        // by address.
        return pkA == nullptr || pkB == nullptr ? pkA == pkB : pkA->IsEqual(pkB);
    };
    return kBothEqual(m_pkLookAt, pkLookAt->m_pkLookAt) && kBothEqual(m_spTranslate.get(), pkLookAt->m_spTranslate.get()) &&
           kBothEqual(m_spRoll.get(), pkLookAt->m_spRoll.get()) && kBothEqual(m_spScale.get(), pkLookAt->m_spScale.get());
}

void NiLookAtInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLookAtInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("m_pkLookAt", m_pkLookAt));
    m_kValue.GetDebugLines(kLines);
    // Absent channels add no lines and present ones carry no role label, so their order is the
    // guide.
    for (const NiInterpolator* pkChannel : {m_spTranslate.get(), m_spRoll.get(), m_spScale.get()})
        if (pkChannel != nullptr)
            pkChannel->GetDebugLines(kLines);
}
