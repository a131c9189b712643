#pragma once
// NiInterpolator: the abstract base of everything that produces one animated value for a time:
// a transform, colour, point, rotation, float or flag. Controllers ask their interpolator every
// frame; blend interpolators mix several. An evaluation that produces no value answers false
// and, where it writes its output, writes the kind's invalid form (the invalid float
// -3.402823466e38 in every component; 2 for a flag).
//
// m_fCachedTime holds the time of the last evaluation (key-based interpolators: the last
// successful one); it starts invalid and is never streamed. Reference-counted, main thread.
// The record adds nothing to NiObject's.
#include "engine/animation/interpolators/NiQuatTransform.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiObject.h"

#include <cstdint>

class NiAVObjectPalette;
class NiObjectNET;

inline constexpr NiColorRGBA kInvalidColor{kInvalidFloat, kInvalidFloat, kInvalidFloat, kInvalidFloat};
// The invalid flag value.
inline constexpr uint8_t kInvalidBool = 2;

class NiInterpolator : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiInterpolator, NiObject)

public:
    ~NiInterpolator() override;

    // The value at the time for the target the calling controller drives (most ignore it).
    // False in the base.
    virtual bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue);
    virtual bool UpdateColor(float fTime, NiObjectNET* pkTarget, NiColorRGBA& rkValue);
    virtual bool UpdatePoint3(float fTime, NiObjectNET* pkTarget, NiPoint3& rkValue);
    virtual bool UpdateQuaternion(float fTime, NiObjectNET* pkTarget, NiQuaternion& rkValue);
    virtual bool UpdateFloat(float fTime, NiObjectNET* pkTarget, float& rfValue);
    virtual bool UpdateBool(float fTime, NiObjectNET* pkTarget, uint8_t& rucValue);

    // Whether the interpolator produces a value of the kind. False in the base.
    virtual bool SupportsBool() const;
    virtual bool SupportsFloat() const;
    virtual bool SupportsQuaternion() const;
    virtual bool SupportsPoint3() const;
    virtual bool SupportsColor() const;
    virtual bool SupportsTransform() const;

    // Replaces key data that never changes by a constant value. Nothing in the base.
    virtual void CollapseKeys();
    // The first and last key time. 0 and 0 in the base.
    virtual void GetKeyTimeRange(float& rfBegin, float& rfEnd) const;
    // Makes the key data hold keys at start and end. Nothing in the base.
    virtual void EnsureKeysAt(float fStart, float fEnd);
    // A copy restricted to the range: here a deep copy with its targets unbound.
    virtual NiRefPtr<NiInterpolator> CopyForRange(float fStart, float fEnd);
    // Resolves scene objects named by the interpolator through a palette. True in the base.
    virtual bool BindTargets(NiAVObjectPalette* pkPalette);
    // Forgets resolved scene objects, keeping their names. True in the base.
    virtual bool UnbindTargets();
    // Whether a controller must evaluate the interpolator even when its time did not change.
    virtual bool NeedsEveryUpdate() const;

    float GetCachedTime() const { return m_fCachedTime; }

    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiInterpolator();
    // Copies the cached time after the object's clone record.
    void CopyInto(NiInterpolator* pkCopy, NiCloningContext& kContext);

    float m_fCachedTime = kInvalidFloat;
};
