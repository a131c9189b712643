#pragma once
// NiLookAtInterpolator: turns its target so that one axis points at another scene object (the
// look-at object) at every evaluation; it can also take the target's position, a roll about
// the looking direction and a scale from three optional sub-interpolators. It answers a
// transform and needs evaluating every frame (the look-at object moves).
// The look-at object is a plain back link (it must outlive the interpolator or be unbound);
// while unbound the interpolator keeps its name and finds it again through a palette.
// Record: uint16 flags (bit 0 flip, bits 1-2 axis), the look-at object link (read at once), the
// look-at name, the transform value, then the translation, roll and scale links (read at once;
// objects of other classes mark the file malformed).
#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/animation/interpolators/NiQuatTransform.h"
#include "engine/core/math/NiMatrix3x3.h"

#include <memory>

class NiAVObject;

class NiLookAtInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiLookAtInterpolator, NiInterpolator)

public:
    static constexpr uint16_t kFlipMask = 0x0001;
    static constexpr uint16_t kAxisMask = 0x0006;
    static constexpr uint16_t kAxisShift = 1;

    NiLookAtInterpolator();
    NiLookAtInterpolator(NiAVObject* pkLookAt, uint16_t usAxis, bool bFlip);
    ~NiLookAtInterpolator() override;
    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* pkLookAt) { m_pkLookAt = pkLookAt; }
    const char* GetLookAtName() const { return m_spLookAtName.get(); }
    void SetLookAtName(const char* pcName);
    const NiQuatTransform& GetValue() const { return m_kValue; }
    NiInterpolator* GetTranslationChannel() const { return m_spTranslate.get(); }
    NiInterpolator* GetRollChannel() const { return m_spRoll.get(); }
    NiInterpolator* GetScaleChannel() const { return m_spScale.get(); }
    void AttachTranslationChannel(NiInterpolator* pkInterpolator) { m_spTranslate = pkInterpolator; }
    void AttachRollChannel(NiInterpolator* pkInterpolator) { m_spRoll = pkInterpolator; }
    void AttachScaleChannel(NiInterpolator* pkInterpolator) { m_spScale = pkInterpolator; }

    // The orientation that points the flags' axis of the target (at its local translation, or
    // at pkPosition when given, in its parent's space) at the look-at object, in the parent's
    // space; the identity when the two are closer than about 0.03.
    static NiMatrix3x3 ComputeOrientation(const NiAVObject* pkTarget, const NiPoint3* pkPosition,
                                          const NiAVObject* pkLookAt, uint16_t usFlags);

    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
    bool NeedsEveryUpdate() const override;
    bool BindTargets(NiAVObjectPalette* pkPalette) override;
    bool UnbindTargets() override;
    void CollapseKeys() override;
    void EnsureKeysAt(float fStart, float fEnd) override;
    void GetKeyTimeRange(float& rfBegin, float& rfEnd) const override;
    NiRefPtr<NiInterpolator> CopyForRange(float fStart, float fEnd) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    bool Fail(NiQuatTransform& rkValue);

    uint16_t m_usFlags = 0;
    NiAVObject* m_pkLookAt = nullptr;
    std::unique_ptr<char[]> m_spLookAtName;
    NiQuatTransform m_kValue;
    NiRefPtr<NiInterpolator> m_spTranslate;
    NiRefPtr<NiInterpolator> m_spRoll;
    NiRefPtr<NiInterpolator> m_spScale;
};
