#pragma once
// NPTR_ISShader_v2: the marker extra data every toon geometry carries (named "NPTR_IS"); only its
// name matters.
#include "engine/core/extradata/NiExtraData.h"

class NPTR_ISShader_v2 : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NPTR_ISShader_v2, NiExtraData)

public:
    NPTR_ISShader_v2();
    ~NPTR_ISShader_v2() override;

    static NiObject* CreateObject();

    // A marker with the same name.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // Any other object of this class counts as equal.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
