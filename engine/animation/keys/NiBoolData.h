#pragma once
// NiBoolData: the shared, streamable holder of one array of flag keys (flag interpolators; "NiVisData" loads as this class).
#include "engine/animation/keys/NiKeyArrayData.h"

class NiBoolData : public NiKeyArrayData<KEYCONTENT_BOOL>
{
    NI_DECLARE_TYPE_RECORD(NiBoolData, NiObject)

public:
    NiBoolData() = default;
    static NiObject* CreateObject() { return new NiBoolData; }
    // A copy holding the keys of [start, end] shifted by -start (null when the copy fails).
    NiRefPtr<NiBoolData> CopyForRange(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy = CopyRangeObject(fStart, fEnd);
        return static_cast<NiBoolData*>(spCopy.get());
    }
};
