#pragma once
// NiObjectStream: reads and writes scene files (".nif") and copies objects through memory.
//
// The object model's part of the stream: the file version of the current load and the packed
// version helper, the group table, registration of objects for saving with the
// object-to-link-id map, the top-level object list, and the memory save/load pair that
// NiObject::CopyThroughStream uses. The file layout, the loader registry and the load and save
// sequences complete this class.
// Threading: one stream is used by one thread at a time.
#include "engine/core/NiHashMap.h"
#include "engine/core/NiObject.h"
#include "engine/core/NiPtrArray.h"
#include "engine/core/NiRefPtrArray.h"

#include <cstdint>
#include <memory>

class EngineStreamBase;

// A block of bytes that objects loaded from one file share (created by the stream, never freed
// by it): byte size, the block (none for 0), the current position in it, and the object count.
struct StreamGroup
{
    uint32_t m_uiSize = 0;
    unsigned char* m_pucBlock = nullptr;
    unsigned char* m_pucCurrent = nullptr;
    uint32_t m_uiObjectCount = 0;
};

class NiObjectStream
{
public:
    // Link id of no object.
    static constexpr uint32_t kNullLinkId = 0xFFFFFFFFu;

    // All tables empty, version fields 0, no files.
    NiObjectStream();
    // Releases the top-level list and the registered objects; the group records are not freed.
    virtual ~NiObjectStream();
    NiObjectStream(const NiObjectStream&) = delete;
    NiObjectStream& operator=(const NiObjectStream&) = delete;

    // A version A.B.C.D packed one byte per part, most significant first (20.0.0.4 is 0x14000004).
    static constexpr uint32_t PackVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    }

    // The header values of the current load (0 before any).
    uint32_t GetFileVersion() const { return m_uiFileVersion; }
    uint32_t GetUserVersion() const { return m_uiUserVersion; }

    // The group-table entry of an index; null for entry 0 (no group) and for an index beyond the
    // table (a malformed file).
    StreamGroup* GetGroupFromIndex(uint32_t uiIndex) const { return m_kGroups.GetAt(uiIndex); }
    // The index of a group in the group table; 0 when absent.
    uint32_t GetGroupIndex(const StreamGroup* pkGroup) const;

    // False when the object already has a link id (or is null); otherwise the object gets the
    // next link id (the object table's used size), is appended to the object table with a
    // reference and is entered in the object-to-link-id map; true.
    virtual bool RegisterSaveObject(NiObject* pkObject);
    // kNullLinkId for null or an object that was not registered, else its link id.
    virtual uint32_t GetLinkId(const NiObject* pkObject) const;

    // Appends to the top-level list (reference taken); used before saving.
    void InsertTopLevelObject(NiObject* pkObject);
    // Empties the top-level list.
    void RemoveAllTopLevelObjects();
    // Top-level access after a load: the count (used size of the list) and the object at an
    // index (null beyond it).
    uint32_t GetObjectCount() const { return m_kTopObjects.GetSize(); }
    NiObject* GetObjectAt(uint32_t uiIndex) const { return m_kTopObjects.GetAt(uiIndex); }

    // Loads the scene file held in uiSize bytes at pvBuffer; true on success.
    virtual bool Load(const void* pvBuffer, uint32_t uiSize);
    // Saves the top-level objects into a new memory block handed to the caller with its byte
    // size; true on success.
    virtual bool Save(std::unique_ptr<unsigned char[]>& rpucBuffer, uint32_t& ruiSize);

    // The open input file during a load (null otherwise).
    EngineStreamBase* GetInputFile() const { return m_pkInputFile; }

protected:
    NiPtrArray<StreamGroup> m_kGroups{0, 1};
    uint32_t m_uiFileVersion = 0;
    uint32_t m_uiUserVersion = 0;
    NiRefPtrArray<NiObject> m_kObjects{0, 1024};
    NiRefPtrArray<NiObject> m_kTopObjects{0, 1};
    EngineStreamBase* m_pkInputFile = nullptr;
    EngineStreamBase* m_pkOutputFile = nullptr;
    NiHashMap<const NiObject*, uint32_t> m_kLinkIdMap{37};
};

// Reads one 4-byte value through the stream's input file with element size 4 (the file layer
// handles byte order); answers the bytes read (0 without an input file). The value is left
// unchanged when fewer than 4 bytes were read.
uint32_t StreamReadUInt32(NiObjectStream& kStream, uint32_t& ruiValue);
