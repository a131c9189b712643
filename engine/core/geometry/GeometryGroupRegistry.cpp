/*
 * Tracks the current registry in a static pointer and supplies neutral answers for the group
 * operations. Construction and destruction maintain that pointer, and a derived class overrides
 * the virtual operations to do real work.
 */
#include "engine/core/geometry/GeometryGroupRegistry.h"

GeometryGroupRegistry* GeometryGroupRegistry::ms_pkCurrent = nullptr;

GeometryGroupRegistry::GeometryGroupRegistry()
{
    // A later instance replaces an earlier one without remembering it.
    ms_pkCurrent = this;
}

GeometryGroupRegistry::~GeometryGroupRegistry()
{
    // If B was constructed after A, destroying A leaves B current; destroying B gives null, not A.
    if (ms_pkCurrent == this)
        ms_pkCurrent = nullptr;
}

GeometryGroupRegistry::Group GeometryGroupRegistry::CreateGroup(uint32_t /*uiKind*/)
{
    return nullptr;
}

bool GeometryGroupRegistry::DestroyGroup(Group /*pkGroup*/)
{
    return false;
}

bool GeometryGroupRegistry::IsGroupEmpty(Group /*pkGroup*/)
{
    // CreateGroup makes no groups here, so "empty" is the consistent answer.
    return true;
}

bool GeometryGroupRegistry::GroupOperation2(Group /*pkGroup*/, NiGeometryData* /*pkData*/)
{
    return false;
}

bool GeometryGroupRegistry::AddToGroup(Group /*pkGroup*/, NiGeometryData* /*pkData*/, NiObject* /*pkSecond*/)
{
    return false;
}

bool GeometryGroupRegistry::GroupOperation1(NiGeometryData* /*pkData*/)
{
    return false;
}

bool GeometryGroupRegistry::RemoveFromGroup(NiGeometryData* /*pkData*/, NiObject* /*pkSecond*/)
{
    return false;
}
