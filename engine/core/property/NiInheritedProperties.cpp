/*
 * Fills, copies and updates a table of counted property references indexed by type code.
 * Construction puts the defaults in, and Store then replaces single slots, so a slot never stored
 * into keeps its default.
 */
#include "engine/core/property/NiInheritedProperties.h"

#include "engine/core/property/NiDefaultProperties.h"

NiInheritedProperties::NiInheritedProperties()
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
        m_aspProperties[i] = NiDefaultProperties::GetDefault(i);
}

// The base is default-constructed, so nothing of the other state's reference count is taken over.
NiInheritedProperties::NiInheritedProperties(const NiInheritedProperties& kOther) : NiRefObject()
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
        m_aspProperties[i] = kOther.m_aspProperties[i];
}

NiInheritedProperties& NiInheritedProperties::operator=(const NiInheritedProperties& kOther)
{
    // Only references are copied; both states then share the same property objects.
    for (uint32_t i = 0; i < kSlotCount; ++i)
        m_aspProperties[i] = kOther.m_aspProperties[i];
    return *this;
}

NiInheritedProperties::~NiInheritedProperties() = default;

void NiInheritedProperties::Store(NiProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    const uint32_t uiType = pkProperty->Type();
    // A type code outside the table would write beyond it.
    if (uiType >= kSlotCount)
        return;
    m_aspProperties[uiType] = pkProperty;
}
