#pragma once
// NiMultiTargetTransformController: drives the local transforms of many scene objects (the bones
// of a character) from one controller. Slot i holds a fixed transform blend interpolator (owned
// by the controller; sequences add their sources to it) and its target object i. Every update
// writes each blend's valid parts into its target, at the time given (not scaled, no skip test),
// for the targets whose selective-update flag is set.
// Targets are plain back links: the scene objects must outlive the controller or be detached
// (SetTarget with null) before they go.
// Record: the NiInterpController record, the uint16 slot count and one target link per slot
// (read at once; a link to an object that is not a scene object marks the file malformed).
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/controllers/NiInterpController.h"

#include <memory>

class NiAVObject;

class NiMultiTargetTransformController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD(NiMultiTargetTransformController, NiInterpController)

public:
    NiMultiTargetTransformController();
    ~NiMultiTargetTransformController() override;
    static NiObject* CreateObject();

    // n slots of fresh blends and null targets (none for 0).
    void SetSlotCount(uint16_t usCount);
    NiAVObject* GetSlotTarget(uint16_t usIndex) const;
    // Sets the target of a slot (nothing beyond the slots).
    void SetSlotTarget(uint16_t usIndex, NiAVObject* pkTarget);
    // Stores the object in the first slot without target and answers that slot; kInvalidIndex
    // for a null object, no slots or no free slot.
    uint16_t AddNewTarget(NiAVObject* pkTarget);

    uint16_t GetInterpolatorCount() const override;
    // The name of slot i's target (null without one).
    const char* GetInterpolatorName(uint16_t usIndex = 0) const override;
    // The first slot whose target bears the name; kInvalidIndex for none or a null name.
    uint16_t FindInterpolatorIndex(const char* pcName) const override;
    NiInterpolator* GetInterpolator(uint16_t usIndex = 0) const override;
    // The blends are fixed: nothing happens.
    void SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    // Slot i's own blend (no new object; null beyond the slots).
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    // Manager-controlled: nothing. Otherwise the union of the blends' key ranges (0 to 0 when
    // none reports one).
    bool ResetTimeRange() override;
    void EnsureTimeRange(float fStart, float fEnd) override;
    bool TargetsTransform() const override;

    void Update(float fTime) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The interpolator-controller test, equal slot counts and per slot both targets null or equal;
    // a slot holding the controller's own target (whose comparison would compare this controller
    // again) must hold the other controller's own target.
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usNumInterps = 0;
    std::unique_ptr<NiRefPtr<NiBlendTransformInterpolator>[]> m_pkBlends;
    std::unique_ptr<NiAVObject*[]> m_ppkTargets;
};
