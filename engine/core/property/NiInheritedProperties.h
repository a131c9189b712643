#pragma once
// NiInheritedProperties: the property state that applies at one place of the scene graph: one
// property per type code (NiProperty::PropertyType, 0 to 11), each slot holding a counted
// reference.
//
// Built by NiAVObject::UpdateProperties and kept by geometry, which the renderer draws with it.
// Places without properties of their own share their parent's state. Main thread only, except
// reference counting.
#include "engine/core/property/NiProperty.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiInheritedProperties : public NiRefObject
{
public:
    static constexpr uint32_t kSlotCount = NiProperty::MAX_TYPES;

    // Every slot holds the engine's default property of its type (null while the defaults do
    // not exist).
    NiInheritedProperties();
    // The twelve references of the other state.
    NiInheritedProperties(const NiInheritedProperties& kOther);
    NiInheritedProperties& operator=(const NiInheritedProperties& kOther);
    ~NiInheritedProperties() override;

    // Stores the property in the slot of its type: null is ignored, the property already there
    // is left alone, otherwise the old one is released and the new one referenced.
    void Store(NiProperty* pkProperty);

    // The property of a type code; null beyond the codes.
    NiProperty* GetAt(uint32_t uiType) const { return uiType < kSlotCount ? m_aspProperties[uiType].get() : nullptr; }

private:
    NiRefPtr<NiProperty> m_aspProperties[kSlotCount];
};
