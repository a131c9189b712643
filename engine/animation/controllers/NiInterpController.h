#pragma once
// NiInterpController: base of the time controllers that take their values from interpolators.
// Flag bit 5 (kManagerControlledMask) marks a controller that a controller sequence drives:
// its update passes the invalid time, so a blend interpolator uses its own item times.
// Files of 10.1.0.104 to 10.1.0.108 store that flag as a byte after the time-controller record.
// The target test of the time controller asks AcceptsTarget with the current target.
#include "engine/animation/interpolators/NiBlendInterpolator.h"
#include "engine/core/object/NiTimeController.h"

class NiInterpController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiInterpController, NiTimeController)

public:
    ~NiInterpController() override;

    bool GetManagerControlled() const { return (m_usFlags & kManagerControlledMask) != 0; }
    void SetManagerControlled(bool bOn);

    virtual uint16_t GetInterpolatorCount() const = 0;
    // The name of a slot's interpolator (null when the slots carry no names).
    virtual const char* GetInterpolatorName(uint16_t usIndex = 0) const = 0;
    // The slot of a name (kInvalidIndex when there is none).
    virtual uint16_t FindInterpolatorIndex(const char* pcName) const = 0;
    // The interpolator of a slot (null beyond the slots).
    virtual NiInterpolator* GetInterpolator(uint16_t usIndex = 0) const = 0;
    // Installs an interpolator in a slot (reference taken; nothing beyond the slots).
    virtual void SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) = 0;
    // A new interpolator holding the target's current value as a constant.
    virtual NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) = 0;
    // Sets a pose interpolator of the controller's own kind to the target's current value.
    virtual void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) = 0;
    // A new blend interpolator of the slot's value kind.
    virtual NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled,
                                                                bool bAccumulate, float fWeightThreshold,
                                                                uint8_t ucArraySize) = 0;
    virtual bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const = 0;
    virtual bool AcceptsTarget(NiObjectNET* pkTarget) const = 0;
    // Manager-controlled: true, nothing changed. Otherwise the key range becomes 0 to 0 and the
    // answer is false (subclasses then read their interpolators' range).
    virtual bool ResetTimeRange();
    // Makes the interpolators hold keys at both ends of the range.
    virtual void EnsureTimeRange(float fStart, float fEnd) = 0;
    // The text sequences match the controller by (null here).
    virtual const char* GetControllerId() const;
    void GetDebugLines(DebugLineArray& kLines) const override;

    static constexpr uint16_t kInvalidIndex = 0xFFFF;

    bool IsTargetKindValid() const override;
    void LoadBinary(NiObjectStream& kStream) override;

protected:
    NiInterpController();
    // The time to ask the interpolators for, or false when the update is to be skipped (an
    // interpolator that needs every update is still evaluated).
    bool UpdateTime(float fTime, const NiInterpolator* pkInterpolator, float& rfInterpTime);
};
