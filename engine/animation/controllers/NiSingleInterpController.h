#pragma once
// NiSingleInterpController: an interpolator-driven controller with one counted interpolator.
// Record: the time-controller record (and the flag byte of NiInterpController), then from
// 10.1.0.104 on the interpolator link (an object of another class marks the file malformed).
// Copies clone the interpolator; equality, fix-up and registration include it.
#include "engine/animation/controllers/NiInterpController.h"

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

    // Files older than 10.1.0.104 link old-style key data (instead of an interpolator) after a
    // controller's own fields: reads that link when the file is that old.
    void LoadLegacyDataLink(NiObjectStream& kStream);
    // Resolves the link read by LoadLegacyDataLink (nothing without one): key data of class Data
    // is wrapped in an Interp made from it (its keys collapsed where constant), which becomes the
    // interpolator; data of another class marks the file malformed with pcMalformed.
    template <class Interp, class Data>
    void AdoptLegacyData(NiObjectStream& kStream, const char* pcMalformed)
    {
        NiObject* pkObject = TakeLegacyDataLink(kStream, Data::ms_kTypeRecord, pcMalformed);
        if (pkObject == nullptr)
            return;
        NiRefPtr<Interp> spInterp = new Interp(static_cast<Data*>(pkObject));
        SetInterpolator(spInterp.get());
        spInterp->CollapseKeys();
    }

    NiRefPtr<NiInterpolator> m_spInterpolator;

private:
    // The object of the pending old-style data link when it is of kDataType (see AdoptLegacyData).
    NiObject* TakeLegacyDataLink(NiObjectStream& kStream, const NiTypeRecord& kDataType, const char* pcMalformed);

    bool m_bLinkRead = false;
    bool m_bLegacyLinkRead = false;
};
