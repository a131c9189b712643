#pragma once
// NiObject: the root of every engine object that can be streamed to and from scene files,
// compared, cloned and described in debug lines.
//
// Every streamable class implements the same fixed set of virtual operations and calls its base
// class's operation first. Objects are reference-counted (NiRefObject) and held by NiRefPtr;
// owning links are NiRefPtr, back links plain pointers. Main thread, except reference counting.
//
// Cloning protocol (Clone): a fresh NiCloningContext; NewCopy on the object, whose clone step
// first runs the base classes' clone steps (ending in RecordClone) and then copies the class's
// own members (owned objects with their own NewCopy, shared ones with CloneOnce; links elsewhere
// in the graph are looked up in the clone map and left unset when not yet copied); then
// FixupClone on the source so that those links are completed; the context is then dropped.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>

class DebugLineArray;
class NiCloningContext;
class NiObjectStream;
class StreamGroup;

class NiObject : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiObject)

public:
    NiObject() = default;
    ~NiObject() override;

    // A new object of the same class with its members copied (the clone step). Classes without
    // a copy of their own, NiObject among them, answer the object itself and copy nothing.
    virtual NiObject* NewCopy(NiCloningContext& kContext);
    // Reads the object's members from a scene-file stream, base class first. NiObject reads the
    // 4-byte group index for file versions 5.0.0.6 to 10.1.0.113 and attaches the group.
    virtual void LoadBinary(NiObjectStream& kStream);
    // Turns the link ids read by LoadBinary into pointers, in reading order. Empty here.
    virtual void ResolveLinks(NiObjectStream& kStream);
    // Registers the object with a stream about to save; true when it was not yet registered.
    // Owning classes call the base first and register their owned objects only on true.
    virtual bool RegisterForSave(NiObjectStream& kStream);
    // Writes the members in the order LoadBinary of the current version reads them. Empty here.
    virtual void SaveBinary(NiObjectStream& kStream);
    // Member-wise comparison. Here: false for null, else whether both class names are equal.
    virtual bool IsEqual(const NiObject* pkOther) const;
    // Appends the object's debug lines: base first, then a header with the class name and one
    // line per member. Here: the "NiObject" header, "this" and "m_uiRefCount".
    virtual void GetDebugLines(DebugLineArray& kLines) const;
    // Appends class-specific lines only. Empty here.
    virtual void AddDebugLines(DebugLineArray& kLines) const;
    // The second pass of cloning. Here: enters the object in the context's processed map.
    virtual void FixupClone(NiCloningContext& kContext);
    // Runs after every object of a file has resolved its links. Empty here.
    virtual void PostResolveLinks(NiObjectStream& kStream);
    // Bytes the object needs from its stream group; 0 here.
    virtual uint32_t GetGroupSize() const;
    // The stream group the object's data lives in; null here.
    virtual StreamGroup* GetGroup() const;
    // Attaches the object to a stream group; ignored here.
    virtual void SetGroup(StreamGroup* pkGroup);

    // Deep copy of the object and everything it owns through a fresh cloning context. The copy
    // comes with count 0; the caller takes its reference.
    NiObject* Clone();
    // The copy already made for this object in the context, or a new one through NewCopy.
    NiObject* CloneOnce(NiCloningContext& kContext);
    // Enters this object and its copy in the context's clone map.
    void RecordClone(NiObject* pkCopy, NiCloningContext& kContext);
    // A copy made by saving the object into an in-memory scene stream and loading it back;
    // null when the save or the load fails.
    void CopyThroughStream(NiRefPtr<NiObject>& rspCopy);

protected:
    NiObject(const NiObject&) = default;
    NiObject& operator=(const NiObject&) = default;
};
