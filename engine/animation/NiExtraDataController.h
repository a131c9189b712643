#pragma once
// NiExtraDataController: a single-interpolator controller that drives an extra-data object its
// target carries under a name. The extra data is not stored; it is looked up by name after
// loading and whenever the target changes. Record: the NiSingleInterpController record, then the
// name as a counted text.
#include "engine/animation/NiSingleInterpController.h"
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

    // Files older than 10.1.0.104 link old-style key data after a subclass's own fields: reads
    // that link when the file is that old.
    void ReadOldDataLink(NiObjectStream& kStream);
    // Resolves the link read by ReadOldDataLink (nothing without one): old-style key data of class
    // Data is wrapped in an Interp made from it (its keys collapsed where constant) and driven;
    // data of another class marks the stream malformed with pcMalformed.
    template <class Interp, class Data>
    void AdoptOldData(NiObjectStream& kStream, const char* pcMalformed)
    {
        NiObject* pkObject = TakeOldDataLink(kStream, Data::ms_kTypeRecord, pcMalformed);
        if (pkObject == nullptr)
            return;
        NiRefPtr<Interp> spInterp = new Interp(static_cast<Data*>(pkObject));
        SetInterpolator(spInterp.get());
        spInterp->CollapseKeys();
    }

    std::unique_ptr<char[]> m_spName;
    NiRefPtr<NiExtraData> m_spExtraData;

private:
    // The object of the pending old-style data link when it is of kDataType (see AdoptOldData).
    NiObject* TakeOldDataLink(NiObjectStream& kStream, const NiTypeRecord& kDataType, const char* pcMalformed);

    bool m_bOldDataLinkRead = false;
};
