#pragma once
// NiSingleInterpController: an interpolator-driven controller with one counted interpolator.
// Record: the time-controller record (and the flag byte of NiInterpController), then from
// 10.1.0.104 on the interpolator link (an object of another class marks the file malformed).
// Copies clone the interpolator; equality, fix-up and registration include it.
#include "engine/animation/NiInterpController.h"

class NiSingleInterpController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD(NiSingleInterpController, NiInterpController)

public:
    ~NiSingleInterpController() override;

    uint16_t GetInterpolatorCount() const override;
    const char* GetInterpolatorName(uint16_t usIndex = 0) const override;
    uint16_t FindInterpolatorIndex(const char* pcName) const override;
    // The base reset, then (not manager-controlled) the interpolator's key range.
    bool ResetTimeRange() override;
    void EnsureTimeRange(float fStart, float fEnd) override;
    NiInterpolator* GetInterpolator(uint16_t usIndex = 0) const override;
    void SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiSingleInterpController();
    void CopyInto(NiSingleInterpController* pkCopy, NiCloningContext& kContext);

    NiRefPtr<NiInterpolator> m_spInterpolator;

private:
    bool m_bLinkRead = false;
};
