#pragma once
// StreamGroup: one block of bytes that the objects loaded from a scene file share; the objects
// attached to it carve their arrays out of the block in load order, so that many objects cost
// one allocation.
//
// Lifetime: one count. A group is made only by Create, with count 1: the reference of the stream
// that loads the file. Each carve adds 1 and each Release of a carve takes 1 away; the stream's
// ReleaseFromStream takes its own reference away. The group (block and record) frees itself when
// the count reaches 0, whichever of the stream and the carving objects lets go last. Releasing a
// carve that was never taken is a programming error (an assertion in the test build; ignored
// otherwise). Threading: like the objects that carve from it, one thread at a time.
#include <cstdint>
#include <memory>

class StreamGroup
{
public:
    // Carves are aligned to this many bytes so that arrays of floats and 32-bit values carved
    // after 2-byte arrays stay aligned.
    static constexpr uint32_t kCarveAlignment = 4;

    StreamGroup(const StreamGroup&) = delete;
    StreamGroup& operator=(const StreamGroup&) = delete;

    // A new heap group of uiSize bytes held by the stream (count 1; no block for 0). Room for
    // the alignment padding of the carves is added beyond uiSize. Null when the memory cannot be
    // had.
    static StreamGroup* Create(uint32_t uiSize);

    // The current position, which then advances past uiBytes bytes (after aligning it to
    // kCarveAlignment); the count goes up by one. Null, with nothing changed, when the carves
    // would together exceed the group's size (a malformed file) or uiBytes is 0.
    void* Carve(uint32_t uiBytes);
    // Takes one carve back: the count goes down by one, and the group is freed when that was
    // the last reference.
    void Release();
    // The stream lets go of its reference (once; later calls do nothing); the group is freed at
    // once when nothing is carved from it, else by the Release of its last carve.
    void ReleaseFromStream();

    uint32_t GetSize() const { return m_uiSize; }
    // Carves not yet released (the stream's own reference not counted).
    uint32_t GetObjectCount() const { return m_uiRefCount - (m_bHeldByStream ? 1 : 0); }
    // The block (null for size 0).
    const unsigned char* GetBlock() const { return m_spBlock.get(); }
    // Bytes still free in the block (alignment padding included).
    uint32_t GetBytesLeft() const;

    // Byte size as given by the file (the sum of the attached objects' group sizes); the saving
    // stream recomputes it from the objects.
    uint32_t m_uiSize = 0;

private:
    StreamGroup() = default;
    ~StreamGroup();
    // Takes one reference away; frees the group at 0.
    void DropReference();

    std::unique_ptr<unsigned char[]> m_spBlock;
    // Bytes allocated for the block: m_uiSize plus the alignment padding allowance.
    uint64_t m_ulCapacity = 0;
    // Offset of the current position in the block.
    uint64_t m_ulUsed = 0;
    // Bytes handed out by Carve, padding not counted.
    uint64_t m_ulCarvedBytes = 0;
    // The carves not yet released, plus one while the stream holds the group.
    uint32_t m_uiRefCount = 0;
    bool m_bHeldByStream = false;
};
