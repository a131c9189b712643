#pragma once
// NiProperty: the base of the rendering properties, the state objects attached to scene objects
// that say how geometry is drawn.
//
// Each concrete property answers its type code, the slot it fills in a property state
// (NiInheritedProperties): one property of each code applies at any place of the scene graph.
// Properties are reference counted and shared between scene objects and property states.
// Scene files up to 10.0.1.1 store every property's flags word in this base part; it is handed
// to the subclass through the stream's property-flags slot. Main thread only.
#include "engine/core/object/NiObjectNET.h"

#include <cstdint>

class NiProperty : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NiProperty, NiObjectNET)

public:
    // Type codes: the slot index of each property class in a property state.
    enum PropertyType : uint32_t
    {
        ALPHA = 0,
        DITHER = 1,
        FOG = 2,
        MATERIAL = 3,
        RENDERER_SPECIFIC = 4,
        SHADE = 5,
        SPECULAR = 6,
        STENCIL = 7,
        TEXTURING = 8,
        VERTEX_COLOR = 9,
        WIREFRAME = 10,
        ZBUFFER = 11,
        MAX_TYPES = 12
    };

    // Files up to this version carry the flags word in the NiProperty part.
    static constexpr uint32_t kLegacyFlagsVersion = 0x0A000101u; // 10.0.1.1

    NiProperty();
    ~NiProperty() override;

    // The class's type code (PropertyType).
    virtual uint32_t Type() const = 0;
    // Runs Update (time) on every controller of the property's chain, first to last.
    virtual void Update(float fTime);

    // The NiObjectNET part; for files up to 10.0.1.1 a 2-byte flags word, kept in the stream's
    // property-flags slot for the subclass.
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET lines and the "NiProperty" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The flags word of a subclass, read after the NiProperty part: a 2-byte word for files after
    // 10.0.1.1; for older files the word the NiProperty part kept, masked with usLegacyMask.
    static uint16_t LoadFlags(NiObjectStream& kStream, uint16_t usLegacyMask);
};
