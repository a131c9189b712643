#pragma once
// NiSequenceStreamHelper: the top object of animation files before 4.1.0.3. Its extra data (the
// text keys and one string per animated object) and its controller chain describe a sequence;
// ConvertStreamHelper (NiSequence.h) reads them. Record, links, copy and equality are those of
// NiObjectNET.
#include "engine/core/object/NiObjectNET.h"

class NiSequenceStreamHelper : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NiSequenceStreamHelper, NiObjectNET)

public:
    NiSequenceStreamHelper() = default;
    ~NiSequenceStreamHelper() override;
    static NiObject* CreateObject();

    NiObject* NewCopy(NiCloningContext& kContext) override;
};
