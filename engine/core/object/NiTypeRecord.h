#pragma once
// Run-time type records and kind tests.
//
// Every engine class carries one static NiTypeRecord: its own class name and its base class's
// record (null at a root). Records are constant-initialised, exist before any object is created,
// are never freed, and are compared by identity, never by text. A class declares its record and
// its GetTypeRecord override with one line in its body:
//
//     class NiNode : public NiAVObject
//     {
//         NI_DECLARE_TYPE_RECORD(NiNode, NiAVObject)
//     public:
//         ...
//
// A root class (NiObject, or a reference-counted class outside the NiObject tree such as the
// shader base) uses NI_DECLARE_ROOT_TYPE_RECORD, which makes GetTypeRecord virtual.
// The record is then reachable as NiNode::ms_kTypeRecord.

class NiTypeRecord
{
public:
    constexpr NiTypeRecord(const char* pcName, const NiTypeRecord* pkBaseRecord)
        : m_pcName(pcName), m_pkBaseRecord(pkBaseRecord)
    {
    }
    NiTypeRecord(const NiTypeRecord&) = delete;
    NiTypeRecord& operator=(const NiTypeRecord&) = delete;

    // The class's own name, for example "NiNode".
    constexpr const char* GetName() const { return m_pcName; }
    // The base class's record; null for a root class.
    constexpr const NiTypeRecord* GetBaseRecord() const { return m_pkBaseRecord; }

private:
    const char* m_pcName;
    const NiTypeRecord* m_pkBaseRecord;
};

#define NI_DECLARE_TYPE_RECORD(classname, basename)                                                \
public:                                                                                            \
    static constexpr NiTypeRecord ms_kTypeRecord{#classname, &basename::ms_kTypeRecord};           \
    const NiTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }                 \
                                                                                                   \
private:

#define NI_DECLARE_ROOT_TYPE_RECORD(classname)                                                     \
public:                                                                                            \
    static constexpr NiTypeRecord ms_kTypeRecord{#classname, nullptr};                             \
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_kTypeRecord; }                  \
                                                                                                   \
private:

// True when the record is the object's own record or one reached through its base links
// (pointer identity); false for a null object. T is any class that answers GetTypeRecord.
template <class T>
bool IsKindOf(const NiTypeRecord* pkRecord, const T* pkObject)
{
    if (pkObject == nullptr)
        return false;
    for (const NiTypeRecord* pkWalk = pkObject->GetTypeRecord(); pkWalk != nullptr;
         pkWalk = pkWalk->GetBaseRecord())
    {
        if (pkWalk == pkRecord)
            return true;
    }
    return false;
}

// The same test under the name some callers use.
template <class T>
bool NiIsKindOf(const NiTypeRecord* pkRecord, const T* pkObject)
{
    return IsKindOf(pkRecord, pkObject);
}

// The object when IsKindOf holds, else null.
template <class T>
T* CastIfKindOf(const NiTypeRecord* pkRecord, T* pkObject)
{
    return IsKindOf(pkRecord, pkObject) ? pkObject : nullptr;
}

// Exact-class test: the object's own record is the given record (false for a null object).
template <class T>
bool IsExactKindOf(const NiTypeRecord* pkRecord, const T* pkObject)
{
    return pkObject != nullptr && pkObject->GetTypeRecord() == pkRecord;
}
