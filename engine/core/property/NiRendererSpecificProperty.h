#pragma once
// NiRendererSpecificProperty (type code 4): a property slot reserved for renderer-specific
// state; it carries no fields of its own.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiRendererSpecificProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiRendererSpecificProperty, NiProperty)

public:
    NiRendererSpecificProperty();
    ~NiRendererSpecificProperty() override;

    static NiObject* CreateObject();

    uint32_t Type() const override { return RENDERER_SPECIFIC; }

    // A new property with the NiObjectNET members copied.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The NiProperty lines and the header.
    void GetDebugLines(DebugLineArray& kLines) const override;
};
