#pragma once
// NiPSysModifierCtlr: the base of the time controllers that animate one value of one named
// modifier of their target particle system; NiPSysModifierBoolCtlr and NiPSysModifierFloatCtlr
// add the value kind. The modifier is found by name in the target's modifier map whenever the
// target changes and after loading; a controller whose target lacks the modifier holds null and
// never reads or writes a value. Main thread only, except reference counting.
#include "engine/animation/controllers/NiSingleInterpController.h"

#include <memory>

class NiPSysModifier;

class NiPSysModifierCtlr : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiPSysModifierCtlr, NiSingleInterpController)

public:
    ~NiPSysModifierCtlr() override;

    const char* GetModifierName() const { return m_spModifierName.get(); }
    void SetModifierName(const char* pcName);
    // The modifier, while the controller has a target (a target being destroyed clears the
    // controller's target, and the modifier went with it).
    NiPSysModifier* GetModifierPointer() const { return m_pTarget != nullptr ? m_pkModifier : nullptr; }

    // Forgets the modifier, moves the controller to the target, then looks the modifier up.
    void SetTarget(NiObjectNET* pkTarget) override;
    // The target is a particle system holding a modifier under the controller's name.
    virtual bool TargetHasModifier(NiObjectNET* pkTarget) const;
    // Called when the target system resets (empty here).
    virtual void ResetHook();
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;

    void LoadBinary(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiPSysModifierCtlr();
    explicit NiPSysModifierCtlr(const char* pcModifierName);
    void CopyInto(NiPSysModifierCtlr* pkCopy, NiCloningContext& kContext);
    // The modifier of the target's map under the name (null without target or entry).
    void FindModifier();
    // The base test and the named modifier of the class.
    bool TargetHasModifierOfKind(NiObjectNET* pkTarget, const NiTypeRecord& kType) const;

    std::unique_ptr<char[]> m_spModifierName;
    NiPSysModifier* m_pkModifier = nullptr;
};

class NiPSysModifierBoolCtlr : public NiPSysModifierCtlr
{
    NI_DECLARE_TYPE_RECORD(NiPSysModifierBoolCtlr, NiPSysModifierCtlr)

public:
    ~NiPSysModifierBoolCtlr() override;

    virtual void GetTargetValue(bool& rbValue) const = 0;
    virtual void SetTargetValue(bool bValue) = 0;

    // Evaluates the bool interpolator at the controller's time and sets the value (only while
    // the controller has a modifier).
    void Update(float fTime) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    // Files before 10.1.0.104: a link to old key data, which becomes a timeline interpolator.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;

protected:
    NiPSysModifierBoolCtlr();
    explicit NiPSysModifierBoolCtlr(const char* pcModifierName);
};

class NiPSysModifierFloatCtlr : public NiPSysModifierCtlr
{
    NI_DECLARE_TYPE_RECORD(NiPSysModifierFloatCtlr, NiPSysModifierCtlr)

public:
    ~NiPSysModifierFloatCtlr() override;

    virtual void GetTargetValue(float& rfValue) const = 0;
    virtual void SetTargetValue(float fValue) = 0;

    void Update(float fTime) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    // Files before 10.1.0.104: a link to old key data, which becomes a float interpolator.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;

protected:
    NiPSysModifierFloatCtlr();
    explicit NiPSysModifierFloatCtlr(const char* pcModifierName);
};
