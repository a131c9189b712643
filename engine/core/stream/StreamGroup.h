#pragma once
// StreamGroup: one block of bytes that the objects loaded from a scene file share; the objects
// attached to it carve their arrays out of the block in load order, so that many objects cost
// one allocation.
//
// Lifetime: the stream creates the groups of a file and holds them while it loads. Each carve
// adds 1 to the object count and each Release takes 1 away; the group (block and record) is
// freed once its count is 0 and the stream has let go of it (ReleaseFromStream), whichever comes
// last. A group on the stack or owned by a caller is never freed by Release unless it came from
// Create. Threading: like the objects that carve from it, one thread at a time.
#include <cstdint>

class StreamGroup
{
public:
    // Carves are aligned to this many bytes so that arrays of floats and 32-bit values carved
    // after 2-byte arrays stay aligned.
    static constexpr uint32_t kCarveAlignment = 4;

    // An empty record: size 0, no block, count 0 (not freed by Release).
    StreamGroup() = default;
    // Frees the block.
    ~StreamGroup();
    StreamGroup(const StreamGroup&) = delete;
    StreamGroup& operator=(const StreamGroup&) = delete;

    // A new heap group of uiSize bytes held by the stream (none for 0). Room for the alignment
    // padding of the carves is added beyond uiSize. Null when the memory cannot be had.
    static StreamGroup* Create(uint32_t uiSize);

    // The current position, which then advances past uiBytes bytes (after aligning it to
    // kCarveAlignment); the object count goes up by one. Null, with nothing changed, when the
    // carves would together exceed the group's size (a malformed file) or uiBytes is 0.
    void* Carve(uint32_t uiBytes);
    // Takes one carve back: the count goes down by one; a heap group whose count reaches 0 while
    // the stream no longer holds it is freed (block and record). Nothing at count 0.
    void Release();
    // The stream lets go of a group it created; the group is freed at once when nothing is
    // carved from it, else by the Release that takes the count to 0.
    void ReleaseFromStream();

    uint32_t GetSize() const { return m_uiSize; }
    uint32_t GetObjectCount() const { return m_uiObjectCount; }
    // Bytes still free in the block (alignment padding included).
    uint32_t GetBytesLeft() const;

    // Byte size as given by the file (the sum of the attached objects' group sizes).
    uint32_t m_uiSize = 0;
    // The block (null for size 0) and the current position in it.
    unsigned char* m_pucBlock = nullptr;
    unsigned char* m_pucCurrent = nullptr;
    // Number of carves not yet released.
    uint32_t m_uiObjectCount = 0;

private:
    // Bytes allocated for the block: m_uiSize plus the alignment padding allowance.
    uint64_t m_ulCapacity = 0;
    // Bytes handed out by Carve, padding not counted.
    uint64_t m_ulCarvedBytes = 0;
    bool m_bOnHeap = false;
    bool m_bHeldByStream = false;
};
