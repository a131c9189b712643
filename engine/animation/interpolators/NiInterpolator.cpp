/*
 * Supplies neutral defaults, so a derived interpolator overrides just the value kinds and key
 * operations it has. The default updates answer false without touching the output. CopyForRange
 * clones through the derived NewCopy, which in turn calls back into CopyInto here for the shared
 * state.
 */
#include "engine/animation/interpolators/NiInterpolator.h"

#include "engine/core/system/DebugLineArray.h"

NiInterpolator::NiInterpolator() = default;
NiInterpolator::~NiInterpolator() = default;

bool NiInterpolator::UpdateTransform(float, NiObjectNET*, NiQuatTransform&) { return false; }
bool NiInterpolator::UpdateColor(float, NiObjectNET*, NiColorRGBA&) { return false; }
bool NiInterpolator::UpdatePoint3(float, NiObjectNET*, NiPoint3&) { return false; }
bool NiInterpolator::UpdateQuaternion(float, NiObjectNET*, NiQuaternion&) { return false; }
bool NiInterpolator::UpdateFloat(float, NiObjectNET*, float&) { return false; }
bool NiInterpolator::UpdateBool(float, NiObjectNET*, uint8_t&) { return false; }

bool NiInterpolator::SupportsBool() const { return false; }
bool NiInterpolator::SupportsFloat() const { return false; }
bool NiInterpolator::SupportsQuaternion() const { return false; }
bool NiInterpolator::SupportsPoint3() const { return false; }
bool NiInterpolator::SupportsColor() const { return false; }
bool NiInterpolator::SupportsTransform() const { return false; }

void NiInterpolator::CollapseKeys() {}

void NiInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    // Equal times also tell a caller that there is no range: NiLookAtInterpolator skips a channel
    // whose begin and end match.
    rfBegin = 0.0f;
    rfEnd = 0.0f;
}

void NiInterpolator::EnsureKeysAt(float, float) {}

NiRefPtr<NiInterpolator> NiInterpolator::CopyForRange(float, float)
{
    // The range is ignored here; overrides call this first and then replace the key data or
    // channels of the copy by trimmed ones.
    NiRefPtr<NiInterpolator> spCopy = static_cast<NiInterpolator*>(Clone());
    if (spCopy)
        spCopy->UnbindTargets();
    return spCopy;
}

bool NiInterpolator::BindTargets(NiAVObjectPalette*) { return true; }
bool NiInterpolator::UnbindTargets() { return true; }
bool NiInterpolator::NeedsEveryUpdate() const { return false; }

void NiInterpolator::CopyInto(NiInterpolator* pkCopy, NiCloningContext& kContext)
{
    RecordClone(pkCopy, kContext);
    // The cached time is valid just for the value it was computed with, so derived copies must
    // bring their value along.
    pkCopy->m_fCachedTime = m_fCachedTime;
}

void NiInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiInterpolator::ms_kTypeRecord.GetName()));
}
