#pragma once
// GeometryGroupRegistry: the process-wide interface through which geometry data is grouped into
// shared renderer buffers. At most one instance is current: constructing one makes it current,
// destroying it clears the global. The engine core defines only this base, whose operations give
// null answers; the renderer's implementation supplies the behaviour (it knows the kinds 0, 1 and
// 2). Game code makes a group of kind 2 for its trail effects and adds and removes their data.
// Main thread only.
#include <cstdint>

class NiGeometryData;
class NiObject;

class GeometryGroupRegistry
{
public:
    // An opaque group handle of the implementation.
    using Group = void*;

    // Becomes the current registry.
    GeometryGroupRegistry();
    // Clears the current-registry global when it names this instance.
    virtual ~GeometryGroupRegistry();
    GeometryGroupRegistry(const GeometryGroupRegistry&) = delete;
    GeometryGroupRegistry& operator=(const GeometryGroupRegistry&) = delete;

    // The current registry, or null.
    static GeometryGroupRegistry* GetCurrent() { return ms_pkCurrent; }

    // A new group of the kind; null here.
    virtual Group CreateGroup(uint32_t uiKind);
    // False here.
    virtual bool DestroyGroup(Group pkGroup);
    // True here.
    virtual bool IsGroupEmpty(Group pkGroup);
    // An operation of the implementation with two arguments; false here.
    virtual bool GroupOperation2(Group pkGroup, NiGeometryData* pkData);
    // Adds the data (and a second object, or null) to the group; false here.
    virtual bool AddToGroup(Group pkGroup, NiGeometryData* pkData, NiObject* pkSecond);
    // An operation of the implementation with one argument; false here.
    virtual bool GroupOperation1(NiGeometryData* pkData);
    // Removes the data (and a second object, or null) from its group; false here.
    virtual bool RemoveFromGroup(NiGeometryData* pkData, NiObject* pkSecond);

private:
    static GeometryGroupRegistry* ms_pkCurrent;
};
