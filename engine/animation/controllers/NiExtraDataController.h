#pragma once
// NiExtraDataController: a single-interpolator controller that drives an extra-data object its
// target carries under a name. The extra data is not stored; it is looked up by name after
// loading and whenever the target changes. Record: the NiSingleInterpController record, then the
// name as a counted text.
#include "engine/animation/controllers/NiSingleInterpController.h"
#include "engine/core/extradata/NiExtraData.h"

#include <memory>

class NiExtraDataController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiExtraDataController, NiSingleInterpController)

public:
    ~NiExtraDataController() override;

    // Replaces the name by a copy (null clears it).
    void SetExtraDataName(const char* pcName);
    const char* GetExtraDataName() const { return m_spName.get(); }
    // The name: sequences match controllers by it.
    const char* GetControllerId() const override { return m_spName.get(); }
    NiExtraData* GetExtraData() const { return m_spExtraData.get(); }

    // Releases the extra data, sets the target and, with a target, looks the extra data up.
    void SetTarget(NiObjectNET* pkTarget) override;
    // True only for a target carrying extra data of the controller's name (none without a name).
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;

    void LoadBinary(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiExtraDataController();
    void CopyInto(NiExtraDataController* pkCopy, NiCloningContext& kContext);
    void LookUpExtraData();

    std::unique_ptr<char[]> m_spName;
    NiRefPtr<NiExtraData> m_spExtraData;
};
