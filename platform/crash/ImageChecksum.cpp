/*
 * Gives a file three identifying numbers: its modification time, the first word of its ELF build
 * id and a checksum over its bytes. MapFileAndCheckSum maps the file read-only, runs
 * ComputeImageChecksum and BuildIdWord over the mapping and stores the results only after
 * everything succeeded. A file that is not a 64-bit little-endian ELF image still succeeds, with 0
 * as the build id word.
 */
#include "platform/crash/ImageChecksum.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/ByteReader.h"

namespace crash
{
namespace
{
constexpr uint32_t kElfNoteSegment = 4;    // PT_NOTE
constexpr uint32_t kElfBuildIdNote = 3;    // NT_GNU_BUILD_ID
// Size of a 64-bit program header. Larger entries are accepted, and the table is walked by the
// size the file states.
constexpr uint16_t kElfProgramHeaderMin = 56;

// The first four bytes of the build id note of a 64-bit little-endian ELF image; 0 when absent.
uint32_t BuildIdWord(const unsigned char* puc, uint64_t ullSize)
{
    ByteReader kHeader(puc, ullSize);
    const std::span<const uint8_t> kIdent = kHeader.Span(16);
    kHeader.Seek(0x20);
    const uint64_t ullPhOffset = kHeader.U64();
    kHeader.Seek(0x36);
    const uint16_t usPhEntry = kHeader.U16();
    const uint16_t usPhCount = kHeader.U16();
    kHeader.Seek(64); // the whole header must be there
    // The literal is split after \x7f because the E would otherwise be read as another hex digit.
    if (!kHeader.Ok() || std::memcmp(kIdent.data(), "\x7f" "ELF", 4) != 0 || kIdent[4] != 2 /* 64-bit */ ||
        kIdent[5] != 1 /* little-endian */ || usPhEntry < kElfProgramHeaderMin)
        return 0;
    // The whole program header table must lie inside the image.
    ByteReader kTable(puc, ullSize);
    // The offset is compared with the image size before the cast, so a narrower size_t cannot cut
    // it to a value that seems valid.
    if (ullPhOffset > ullSize || !kTable.Seek(static_cast<size_t>(ullPhOffset)) ||
        kTable.ClampCount(usPhCount, usPhEntry, usPhCount) < usPhCount)
        return 0;
    for (uint32_t i = 0; i < usPhCount; ++i)
    {
        ByteReader kSegment = kTable.Sub(usPhEntry);
        if (kSegment.U32() != kElfNoteSegment)
            continue;
        // Offset 8 holds the segment's file offset and offset 32 its size in the file.
        kSegment.Seek(8);
        const uint64_t ullNoteOffset = kSegment.U64();
        kSegment.Seek(32);
        const uint64_t ullNoteSize = kSegment.U64();
        ByteReader kImage(puc, ullSize);
        // A note segment outside the image is skipped, and the search goes on with the next
        // header.
        if (!kSegment.Ok() || ullNoteOffset > ullSize || !kImage.Seek(static_cast<size_t>(ullNoteOffset)) ||
            ullNoteSize > kImage.Remaining())
            continue;
        ByteReader kNotes = kImage.Sub(static_cast<size_t>(ullNoteSize));
        // Notes: name size, description size, type, then name and description, each padded to 4.
        while (kNotes.Remaining() >= 12)
        {
            const uint32_t uiNameSize = kNotes.U32();
            const uint32_t uiDescSize = kNotes.U32();
            const uint32_t uiType = kNotes.U32();
            // Rounds up to a multiple of 4, so 5 becomes 8. In 32 bits, a size of 0xFFFFFFFF would
            // wrap to 0 and pass the test below.
            const uint64_t ullNamePadded = (uint64_t(uiNameSize) + 3) & ~uint64_t(3);
            const uint64_t ullDescPadded = (uint64_t(uiDescSize) + 3) & ~uint64_t(3);
            // Ends only this segment's notes; later segments are still searched.
            if (ullNamePadded + ullDescPadded > kNotes.Remaining())
                break;
            const std::span<const uint8_t> kName = kNotes.Span(static_cast<size_t>(ullNamePadded));
            ByteReader kDesc = kNotes.Sub(static_cast<size_t>(ullDescPadded));
            // The name size of 4 includes the terminating NUL. The description needs at least 4
            // bytes for the word read from it; bytes 01 02 03 04 give 0x04030201.
            if (uiType == kElfBuildIdNote && uiNameSize == 4 && std::memcmp(kName.data(), "GNU", 4) == 0 &&
                uiDescSize >= 4)
                return kDesc.U32();
        }
    }
    return 0;
}
}

// Adds the bytes as little-endian 16-bit words, folds each carry back in, then adds the size.
// Bytes 01 02 03 give 0x0201 + 0x03 = 0x0204, plus size 3 = 0x0207. With size 0 the pointer is not
// read, so it may be null.
uint32_t ComputeImageChecksum(const unsigned char* pucBytes, uint64_t ullSize)
{
    uint32_t uiSum = 0;
    uint64_t i = 0;
    for (; i + 1 < ullSize; i += 2)
    {
        uiSum += static_cast<uint32_t>(pucBytes[i]) | (static_cast<uint32_t>(pucBytes[i + 1]) << 8);
        // Folding keeps the sum within 16 bits: 0xFFFF + 2 = 0x10001 becomes 2.
        uiSum = (uiSum & 0xFFFF) + (uiSum >> 16);
    }
    if (i < ullSize)
    {
        uiSum += pucBytes[i];
        uiSum = (uiSum & 0xFFFF) + (uiSum >> 16);
    }
    uiSum = (uiSum & 0xFFFF) + (uiSum >> 16);
    return uiSum + static_cast<uint32_t>(ullSize);
}

bool MapFileAndCheckSum(const char* pcHostPath, uint32_t* puiTimeStamp, uint32_t* puiHeaderSum, uint32_t* puiFileSum)
{
    if (!pcHostPath)
        return false;
    const int iFd = open(pcHostPath, O_RDONLY | O_CLOEXEC);
    if (iFd < 0)
        return false;
    struct stat kStat;
    if (fstat(iFd, &kStat) != 0 || !S_ISREG(kStat.st_mode))
    {
        close(iFd);
        return false;
    }
    const uint64_t ullSize = static_cast<uint64_t>(kStat.st_size);
    const unsigned char* puc = nullptr;
    void* pvMap = nullptr;
    // mmap refuses a length of 0, so an empty file stays unmapped and gets 0 for both sums.
    if (ullSize > 0)
    {
        pvMap = mmap(nullptr, ullSize, PROT_READ, MAP_PRIVATE, iFd, 0);
        if (pvMap == MAP_FAILED)
        {
            close(iFd);
            return false;
        }
        puc = static_cast<const unsigned char*>(pvMap);
    }
    const uint32_t uiFileSum = ComputeImageChecksum(puc, ullSize);
    const uint32_t uiHeaderSum = puc ? BuildIdWord(puc, ullSize) : 0;
    if (pvMap)
        munmap(pvMap, ullSize);
    close(iFd);
    // Reached only on success, so a failed call leaves the caller's values as they were. Each
    // output may be null.
    if (puiTimeStamp)
        *puiTimeStamp = static_cast<uint32_t>(kStat.st_mtime);
    if (puiHeaderSum)
        *puiHeaderSum = uiHeaderSum;
    if (puiFileSum)
        *puiFileSum = uiFileSum;
    return true;
}
}
