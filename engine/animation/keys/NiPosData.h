#pragma once
// NiPosData: the shared, streamable holder of one array of position keys (point interpolators, paths).
#include "engine/animation/keys/NiKeyArrayData.h"

class NiPosData : public NiKeyArrayData<KEYCONTENT_POS>
{
    NI_DECLARE_TYPE_RECORD(NiPosData, NiObject)

public:
    NiPosData() = default;
    static NiObject* CreateObject() { return new NiPosData; }
    // A copy holding the keys of [start, end] shifted by -start (null when the copy fails).
    NiRefPtr<NiPosData> CopyForRange(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy = CopyRangeObject(fStart, fEnd);
        return static_cast<NiPosData*>(spCopy.get());
    }
};
