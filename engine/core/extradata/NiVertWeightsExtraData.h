#pragma once
// NiVertWeightsExtraData: an obsolete kind of extra data. Files from 5.0.0.16 on carry no body
// for it and older bodies are skipped; owners drop it from their extra data after a load, and
// saving lists its class and link but writes no body.
#include "engine/core/extradata/NiExtraData.h"

class NiVertWeightsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiVertWeightsExtraData, NiExtraData)

public:
    NiVertWeightsExtraData();
    ~NiVertWeightsExtraData() override;

    static NiObject* CreateObject();

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // From 5.0.0.16: nothing at all. Before: the NiExtraData part, then a uint32 count and
    // count x 4 bytes that are read and discarded (a count beyond the file is refused).
    void LoadBinary(NiObjectStream& kStream) override;
    // Writes nothing.
    void SaveBinary(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step.
    void CopyInto(NiVertWeightsExtraData* pkCopy, NiCloningContext& kContext);
};
