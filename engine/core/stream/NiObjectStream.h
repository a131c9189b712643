#pragma once
// NiObjectStream: reads and writes scene files (".nif") and copies objects through memory.
//
// A file holds a header, a table of class names, the objects of a graph of NiObjects in link-id
// order and the list of top-level objects. Objects are created by class name through the
// process-wide loader registry (RegisterLoader), read with their LoadBinary, and their links,
// stored as link ids, are turned back into pointers (ResolveLinks) once every object exists.
// After a load the top-level objects are taken with GetObjectCount / GetObjectAt.
//
// Error policy: a scene file is outside input. Every count, length, index and link id read from
// it is checked against the bytes left in the file and against the stream's tables before use; a
// bad file fails the load with an error code and text (GetLastErrorCode / GetLastErrorText),
// never reads or writes outside a buffer, and every object created for it is released.
//
// For the LoadBinary of object classes:
// - Read everything through the stream's typed reads below (ReadUInt32, ReadFloat, ReadArray,
//   LoadCString, ReadLinkId ...), never through the input file directly: the stream counts the
//   bytes left and swaps byte order per element.
// - A short read (the file ends early) marks the stream malformed by itself; the typed read
//   answers false and its out value is zeroed. Once malformed, later reads move nothing.
// - Before allocating or looping over a count read from the file, check it with
//   CheckReadCount (count, bytes per element): it answers false, and marks the stream
//   malformed, when that many elements cannot be in what is left of the file.
// - Any other inconsistency a class finds in its body (an index beyond its own arrays, a value
//   out of range that would corrupt memory) is reported with SetMalformed; the class then
//   returns from LoadBinary leaving its members in a state its destructor can free.
// - The stream checks IsMalformed after each object's LoadBinary, and after the link passes
//   (ResolveLinks and PostResolveLinks run over every object first), and fails the load (error
//   kMalformedFile, "Malformed NIF file."), releasing every object it created.
// - Links from a file can form any graph. A class whose links own objects (NiRefPtr) must not
//   let a file make an object own itself, directly or through others: such a cycle is never
//   freed. Check it in ResolveLinks or PostResolveLinks, drop the offending links and report
//   SetMalformed.
// Link ids read with ReadLinkId are checked against the object count: an id beyond the objects
// marks the file malformed, so GetObjectFromLinkId only ever answers a loaded object or null.
//
// Threading: one stream is used by one thread at a time. The loader registry and the callback
// array are filled at start-up on the main thread and only read afterwards. The process-wide
// stream lock (GetStreamLock) guards the top-level list while it is emptied, the object table
// while it is emptied at the end of a load and the replacement of the load helper.
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/containers/NiPtrArray.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/containers/NiRefPtrArray.h"
#include "engine/core/containers/NiSimpleArray.h"
#include "engine/core/stream/StreamGroup.h"
#include "engine/core/stream/TextureLookup.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>

class EngineStreamBase;
class NiCriticalSection;
class NiTexture;
class SearchPath;

class NiObjectStream
{
public:
    // Link id of no object.
    static constexpr uint32_t kNullLinkId = 0xFFFFFFFFu;

    // Last error codes; the texts are those the load sequence stores with them.
    enum ErrorCode : uint32_t
    {
        kNoError = 0,
        kCannotOpenFile = 1,     // "Cannot open file."
        kVersionNotNif = 2,      // "Not a NIF file"
        kVersionTooOld = 3,      // "NIF version is too old." / "NIF user defined version is too old."
        kVersionUnknown = 4,     // "Unknown NIF version." / "Unknown NIF user defined version."
        kNoCreateFunction = 5,   // "<class name>: cannot find create function."
        kEndianMismatch = 6,     // "Endian mismatch."
        kMalformedFile = 7,      // "Malformed NIF file." (counts, lengths, ids or indices out of range)
    };

    // Capacity of the file name and of the error text (259 characters and the terminator).
    static constexpr uint32_t kNameSize = 260;
    // Class names longer than this are malformed (255 characters and the terminator).
    static constexpr uint32_t kClassNameSize = 256;
    // Buffer size of the files opened by LoadFile and SaveFile.
    static constexpr uint32_t kFileBufferSize = 32768;

    // The file versions and user versions read (writes are always at the highest).
    static constexpr uint32_t kLowestVersion = 0x04020100u;  // 4.2.1.0
    static constexpr uint32_t kHighestVersion = 0x14000004u; // 20.0.0.4
    static constexpr uint32_t kLowestUserVersion = 0;
    static constexpr uint32_t kHighestUserVersion = 0;

    // Creates a new, default-constructed object of one class.
    using CreateFunction = NiObject* (*)();
    // Called after a load with the stream and each non-null top-level object.
    using PostLoadCallback = void (*)(NiObjectStream& kStream, NiObject* pkTopLevelObject);

    // All tables empty, version fields 0, byte orders 1 (little endian), no files, a load helper
    // (TextureLookup) with searching off, error code 0 and an empty text.
    NiObjectStream();
    // Empties the top-level list under the stream lock, releases the load helper and the objects
    // still registered, and lets go of the groups of the last load.
    virtual ~NiObjectStream();
    NiObjectStream(const NiObjectStream&) = delete;
    NiObjectStream& operator=(const NiObjectStream&) = delete;

    // A version A.B.C.D packed one byte per part, most significant first (20.0.0.4 is 0x14000004).
    static constexpr uint32_t PackVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    }

    // ---- Loading and saving -------------------------------------------------------------------

    // Loads from an open file object (the caller keeps it): when it is readable it becomes the
    // input file for LoadAllObjects and is forgotten afterwards; false otherwise.
    virtual bool Load(EngineStreamBase* pkFile);
    // Loads the scene file held in uiSize bytes at pvBuffer (read in place, not copied).
    virtual bool Load(const void* pvBuffer, uint32_t uiSize);
    // Copies the name (at most 259 characters) into the file name, hands it to the path helper,
    // opens the file for reading with a 32768-byte buffer and loads it; the file is closed after
    // the load. When it cannot be opened: error 1, "Cannot open file.", false.
    virtual bool LoadFile(const char* pcName);
    // Saves the top-level objects into an open file object (the caller keeps it).
    virtual bool Save(EngineStreamBase* pkFile);
    // Saves the top-level objects into a new memory block handed to the caller with its byte
    // size; true on success.
    virtual bool Save(std::unique_ptr<unsigned char[]>& rpucBuffer, uint32_t& ruiSize);
    // Like LoadFile for writing; false, without an error code, when the file cannot be opened.
    virtual bool SaveFile(const char* pcName);

    // ---- Link ids while saving ----------------------------------------------------------------

    // False when the object is null or already has a link id; otherwise the object gets the next
    // link id (the object table's used size), is appended to the object table with a reference
    // and is entered in the object-to-link-id map; true.
    virtual bool RegisterSaveObject(NiObject* pkObject);
    // During a load: stores the object at the position of the object being loaded (reference
    // taken, the previous entry released), for a class whose LoadBinary stands in another
    // object for itself.
    virtual void ReplaceCurrentObject(NiObject* pkObject);
    // kNullLinkId for null or an object that was not registered, else its link id.
    virtual uint32_t GetLinkId(const NiObject* pkObject) const;
    // Writes GetLinkId of the object as a uint32.
    virtual void SaveLinkId(const NiObject* pkObject);

    // ---- Link ids while loading (LoadBinary, then ResolveLinks in the same order) ----------------

    // Reads a uint32 link id and queues it for ResolveLinks. An id at or beyond the file's object
    // count (other than kNullLinkId) marks the file malformed and is queued as null. Answers the
    // id queued.
    uint32_t ReadLinkId();
    // Reads a uint32 count and queues it for GetNextLinkCount, then reads that many link ids as by
    // ReadLinkId; answers the count. A count that cannot be in what is left of the file marks it
    // malformed; 0 is queued and answered.
    uint32_t ReadLinkIdList();
    // Queues a count the caller read by itself (for its own list of ReadLinkId calls); answers
    // the count's index in the queue.
    uint32_t AppendLinkCount(uint32_t uiCount);
    // Reads a uint32 link id and answers the object with that id at once (null for kNullLinkId,
    // and for an id of an object not yet created, which only files before 5.0.0.1 have). An id
    // beyond the object count marks the file malformed and answers null.
    NiObject* ReadObjectByLinkId();
    // During ResolveLinks: the object of the next queued link id (advancing the queue); null for
    // kNullLinkId and once the queue is exhausted.
    NiObject* GetObjectFromLinkId();
    // During ResolveLinks: the next queued count; 0 once the queue is exhausted.
    uint32_t GetNextLinkCount();

    // ---- Counted texts --------------------------------------------------------------------------

    // Reads a counted text (int32 length, then that many bytes) into a new terminated heap text
    // held by rspText (the text held before is freed); a length below 1, or a text whose first
    // byte is zero (it would save as no text), gives null. A length
    // beyond what is left of the file marks it malformed and gives null. True when nothing was
    // wrong.
    bool LoadCString(std::unique_ptr<char[]>& rspText);
    // Writes a counted text: its length as a uint32 and its bytes (length 0 for null).
    void SaveCString(const char* pcText);
    // Reads a counted text into the caller's buffer of uiBufferSize bytes and terminates it (a
    // length below 1 gives an empty text). A text that does not fit the buffer, or is longer than
    // what is left of the file, marks the file malformed and leaves the buffer empty.
    bool LoadFixedString(char* pcBuffer, uint32_t uiBufferSize);

    // ---- Typed reads and writes ---------------------------------------------------------------
    // Reads answer true when every byte was read. A short read marks the stream malformed and
    // zeroes the rest of the value; once malformed, reads move nothing and answer false.
    // Multi-byte values are swapped to this machine's order when the file's byte order differs.

    // uiByteCount bytes whose layout is the list of component sizes (each component swapped by
    // its size; the list repeats until the bytes are covered; null list: single bytes).
    bool Read(void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes = nullptr,
              uint32_t uiComponentCount = 0);
    // The matching write; answers true when every byte was written.
    bool Write(const void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes = nullptr,
               uint32_t uiComponentCount = 0);
    // uiElementCount elements of uiElementSize bytes each (swapped per element). The count is
    // checked first as by CheckReadCount; nothing is read when it fails.
    bool ReadArray(void* pvBuffer, uint32_t uiElementCount, uint32_t uiElementSize);
    bool WriteArray(const void* pvBuffer, uint32_t uiElementCount, uint32_t uiElementSize);
    // Arrays of plain numbers (floats, 8/16/32-bit integers), the element size from the type.
    template <class T>
    bool ReadArray(T* pBuffer, uint32_t uiElementCount)
    {
        static_assert(std::is_arithmetic_v<T>, "ReadArray<T> reads plain numbers");
        return ReadArray(static_cast<void*>(pBuffer), uiElementCount, sizeof(T));
    }
    template <class T>
    bool WriteArray(const T* pBuffer, uint32_t uiElementCount)
    {
        static_assert(std::is_arithmetic_v<T>, "WriteArray<T> writes plain numbers");
        return WriteArray(static_cast<const void*>(pBuffer), uiElementCount, sizeof(T));
    }

    bool ReadUInt8(uint8_t& rucValue);
    bool ReadInt8(int8_t& rcValue);
    bool ReadUInt16(uint16_t& rusValue);
    bool ReadInt16(int16_t& rsValue);
    bool ReadUInt32(uint32_t& ruiValue);
    bool ReadInt32(int32_t& riValue);
    bool ReadFloat(float& rfValue);
    // A boolean: one byte from 4.1.0.0 on, a 4-byte value before; non-zero is true.
    bool ReadBool(bool& rbValue);
    void WriteUInt8(uint8_t ucValue);
    void WriteInt8(int8_t cValue);
    void WriteUInt16(uint16_t usValue);
    void WriteInt16(int16_t sValue);
    void WriteUInt32(uint32_t uiValue);
    void WriteInt32(int32_t iValue);
    void WriteFloat(float fValue);
    // One byte, 1 or 0 (the current file version).
    void WriteBool(bool bValue);

    // True when uiElementCount elements of uiElementSize bytes can be in what is left of the file
    // being loaded; otherwise marks the file malformed and answers false. Use it before
    // allocating or looping over any count read from the file.
    bool CheckReadCount(uint32_t uiElementCount, uint32_t uiElementSize);
    // Bytes not yet read from the file being loaded (0 outside a load).
    uint64_t GetBytesLeft() const { return m_ulBytesLeft; }

    // ---- Malformed files ----------------------------------------------------------------------

    // Marks the file being loaded malformed: the load fails with kMalformedFile once the current
    // object's LoadBinary (or ResolveLinks) returns. The error text is "Malformed NIF file."
    // followed, when given, by a space and the detail (cut to 259 characters). Only the first
    // report of a load is kept.
    void SetMalformed(const char* pcDetail = nullptr);
    bool IsMalformed() const { return m_bMalformed; }

    // ---- Header values, tables and helpers ------------------------------------------------------

    // The header values of the current (or last) load; 0 before any.
    uint32_t GetFileVersion() const { return m_uiFileVersion; }
    // The class name the file stores for the object being loaded (an old name may be read as a
    // newer class); empty outside an object's LoadBinary.
    const char* GetLoadingClassName() const { return m_acLoadingClassName; }
    uint32_t GetUserVersion() const { return m_uiUserVersion; }
    // The byte-order byte read from the file (1 little endian, 0 big endian; 1 when it has none).
    uint8_t GetFileEndian() const { return m_ucFileEndian; }
    // The name last given to LoadFile or SaveFile.
    const char* GetFileName() const { return m_acFileName; }
    // The path helper, whose reference path is the file last given to LoadFile or SaveFile.
    SearchPath* GetSearchPath() const { return m_spSearchPath.get(); }

    // The group-table entry of an index; null for entry 0 (no group) and for an index beyond the
    // table (which a caller reading it from a file should report with SetMalformed).
    StreamGroup* GetGroupFromIndex(uint32_t uiIndex) const { return m_kGroups.GetAt(uiIndex); }
    // The index of a group in the group table; 0 when absent.
    uint32_t GetGroupIndex(const StreamGroup* pkGroup) const;
    // Entries of the group table, entry 0 (no group) included.
    uint32_t GetGroupTableSize() const { return m_kGroups.GetSize(); }

    // Appends to the top-level list (reference taken); used before saving.
    void InsertTopLevelObject(NiObject* pkObject);
    // Empties the top-level list under the stream lock.
    void RemoveAllTopLevelObjects();
    // Top-level access after a load: the count (used size of the list) and the object at an
    // index (null beyond it; entries of link -1 are null).
    uint32_t GetObjectCount() const { return m_kTopObjects.GetSize(); }
    NiObject* GetObjectAt(uint32_t uiIndex) const { return m_kTopObjects.GetAt(uiIndex); }

    // Legacy flag slots: a base class's LoadBinary of an old file hands its converted flags word
    // to its subclasses' LoadBinary here. Scene-object flags (NiAVObject, files before 10.0.1.2),
    // controller flags (NiTimeController, before 10.1.0.2), property flags (NiProperty, up to
    // 10.0.1.1). Reset to 0 at the start of each load.
    void SetLegacyObjectFlags(uint16_t usFlags) { m_ausLegacyFlags[0] = usFlags; }
    uint16_t GetLegacyObjectFlags() const { return m_ausLegacyFlags[0]; }
    void SetLegacyControllerFlags(uint16_t usFlags) { m_ausLegacyFlags[1] = usFlags; }
    uint16_t GetLegacyControllerFlags() const { return m_ausLegacyFlags[1]; }
    void SetLegacyPropertyFlags(uint16_t usFlags) { m_ausLegacyFlags[2] = usFlags; }
    uint16_t GetLegacyPropertyFlags() const { return m_ausLegacyFlags[2]; }

    // Under the stream lock, replaces the load helper (references adjusted; null allowed).
    void SetLoadHelper(TextureLookup* pkHelper);
    TextureLookup* GetLoadHelper() const { return m_spLoadHelper.get(); }
    // The helper's GetTexture (name, existing); null without a helper. No reference passes.
    NiTexture* GetTextureFromHelper(const char* pcName, NiTexture* pkExisting) const;
    // The helper's SetTexture (name, texture); nothing without a helper.
    void SetTextureInHelper(const char* pcName, NiTexture* pkTexture);

    // The last failure: code (0 when none since construction; never reset by later operations)
    // and text (terminated, at most 259 characters; also holds the byte-swap warning).
    uint32_t GetLastErrorCode() const { return m_uiLastError; }
    const char* GetLastErrorText() const { return m_acLastErrorText; }

    // Load progress of the current (or last) load: objects loaded, linked and post-linked.
    uint32_t GetObjectsLoaded() const { return m_auiProgress[0]; }
    uint32_t GetObjectsLinked() const { return m_auiProgress[1]; }
    uint32_t GetObjectsPostLinked() const { return m_auiProgress[2]; }

    // The open input file during a load (null otherwise). Class loaders read through the typed
    // reads above, not through this file.
    EngineStreamBase* GetInputFile() const { return m_pkInputFile; }
    EngineStreamBase* GetOutputFile() const { return m_pkOutputFile; }

    // ---- Process-wide registry --------------------------------------------------------------

    // Adds or replaces the create function of a class name (the name text must outlive the
    // entry). Nothing before StreamStaticInit or after StreamStaticShutdown.
    static void RegisterLoader(const char* pcClassName, CreateFunction pfnCreate);
    // Removes the class name's entry.
    static void UnregisterLoader(const char* pcClassName);
    // The registered create function of the name, or null.
    static CreateFunction GetLoader(const char* pcClassName);
    // A new object of the named class (count 0, the caller takes its reference); null when the
    // name is unknown (no error is recorded).
    static NiObject* CreateObjectByClassName(const char* pcClassName);

    // Stores the callback in the first free slot of the callback array (appended when none).
    static void AddPostLoadCallback(PostLoadCallback pfnCallback);
    // The name the animation library uses for the same registration.
    static void AddPostProcessCallback(PostLoadCallback pfnCallback) { AddPostLoadCallback(pfnCallback); }
    // Clears the first slot holding the callback (the used size shrinks by one when it was the
    // last slot); answers that slot's index, or the used size when absent.
    static uint32_t RemovePostLoadCallback(PostLoadCallback pfnCallback);
    // Slots of the callback array (empty slots included) and the callback of a slot (null
    // beyond them).
    static uint32_t GetPostLoadCallbackCount();
    static PostLoadCallback GetPostLoadCallback(uint32_t uiIndex);

    // Packs a version text of four dot-separated decimal parts ("20.0.0.4") into the 32-bit form:
    // at most 15 characters are taken, each part is converted like atoi and placed at bits 24,
    // 16, 8 and 0 in order; missing parts add nothing. Null gives 0.
    static uint32_t ParseVersionString(const char* pcVersion);

    // Creates the loader registry (59 buckets) and the callback array; nothing when they exist.
    static void StreamStaticInit();
    // Deletes both; nothing when they do not exist.
    static void StreamStaticShutdown();
    // Whether the registry exists (between StreamStaticInit and StreamStaticShutdown).
    static bool IsStreamStaticInitialized();

    // The process-wide stream lock (re-entrant; records its owner and depth).
    static NiCriticalSection& GetStreamLock();

protected:
    // ---- The load and save sequences -----------------------------------------------------------

    // Header items 1 to 5: line, version, byte order, user version, object count.
    virtual bool ReadHeader();
    virtual void WriteHeader();
    virtual bool LoadAllObjects();
    virtual bool SaveAllObjects();
    // RegisterForSave of each top-level object in order.
    virtual void RegisterTopLevelObjects();
    virtual bool LoadTopLevelObjects();
    virtual void SaveTopLevelObjects();
    // Files before 5.0.0.1: reads one object preceded by its class name and appends it.
    virtual bool LoadObjectByName();

    // Records an error code and text (cut to 259 characters).
    void SetLastError(uint32_t uiCode, const char* pcText);
    // The byte-order query of the file layer (IsBigEndianPlatform); a file whose byte order is
    // not little endian is refused with kEndianMismatch when it answers true.
    virtual bool IsBigEndianHost() const;

    NiPtrArray<StreamGroup> m_kGroups{0, 1};
    uint32_t m_uiFileVersion = 0;
    uint32_t m_uiUserVersion = 0;
    char m_acFileName[kNameSize] = {};
    uint8_t m_ucOwnEndian = 1;
    uint8_t m_ucFileEndian = 1;
    std::unique_ptr<SearchPath> m_spSearchPath;
    NiRefPtrArray<NiObject> m_kObjects{0, 1024};
    NiRefPtrArray<NiObject> m_kTopObjects{0, 1};
    EngineStreamBase* m_pkInputFile = nullptr;
    EngineStreamBase* m_pkOutputFile = nullptr;
    NiSimpleArray<uint32_t> m_kLinkIds;
    uint32_t m_uiLinkIdPos = 0;
    NiSimpleArray<uint32_t> m_kLinkCounts;
    uint32_t m_uiLinkCountPos = 0;
    // Object to link id while saving. A hash map that grows, rather than a fixed 37-bucket
    // array: a scene of 100,000 objects would otherwise make saving quadratic.
    std::unordered_map<const NiObject*, uint32_t> m_kLinkIdMap;
    NiRefPtr<TextureLookup> m_spLoadHelper;
    uint16_t m_ausLegacyFlags[3] = {};
    uint32_t m_auiProgress[3] = {};
    uint32_t m_uiLastError = kNoError;
    char m_acLastErrorText[kNameSize] = {};

    // Checks of the file being loaded: the object count of its header, the bytes not yet read
    // and whether a check failed.
    uint32_t m_uiFileObjectCount = 0;
    uint64_t m_ulBytesLeft = 0;
    bool m_bMalformed = false;
    char m_acLoadingClassName[kClassNameSize] = {};

private:
    // Lets go of the groups created by the last load.
    void ReleaseLoadGroups();
    // Ends a load: empties the object table under the stream lock and the link queues.
    void ClearLoadState();
    // Ends a failed load after the header: the objects and the top-level list are released.
    bool FailLoad();
    bool ReadCountedLength(int32_t& riLength);

    // The groups this stream created (held until the next load or destruction).
    NiPtrArray<StreamGroup> m_kLoadGroups{0, 1};
};

// Reads one 4-byte value through the stream with element size 4 (byte order handled per
// element); answers the bytes read. The value is left unchanged when fewer than 4 bytes were
// read (the stream is then malformed).
uint32_t StreamReadUInt32(NiObjectStream& kStream, uint32_t& ruiValue);
