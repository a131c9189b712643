/*
 * Gives LOD data classes a default lifetime and an NiObject-only comparison.
 */
#include "engine/core/scene/nodes/NiLODData.h"

NiLODData::NiLODData() = default;

NiLODData::~NiLODData() = default;

bool NiLODData::IsEqual(const NiObject* pkOther) const
{
    return NiObject::IsEqual(pkOther);
}
