#include "platform/crash/ImageChecksum.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crash
{
namespace
{
uint64_t LittleAt(const unsigned char* puc, int iBytes)
{
    uint64_t ullValue = 0;
    for (int i = 0; i < iBytes; ++i)
        ullValue |= static_cast<uint64_t>(puc[i]) << (8 * i);
    return ullValue;
}

// The first four bytes of the build id note of a 64-bit little-endian ELF image; 0 when absent.
uint32_t BuildIdWord(const unsigned char* puc, uint64_t ullSize)
{
    constexpr uint64_t kElfHeaderBytes = 64;
    if (ullSize < kElfHeaderBytes || std::memcmp(puc, "\x7f" "ELF", 4) != 0 || puc[4] != 2 /* 64-bit */ ||
        puc[5] != 1 /* little-endian */)
        return 0;
    const uint64_t ullPhOffset = LittleAt(puc + 0x20, 8);
    const uint64_t ullPhEntry = LittleAt(puc + 0x36, 2);
    const uint64_t ullPhCount = LittleAt(puc + 0x38, 2);
    if (ullPhEntry < 56 || ullPhOffset > ullSize || ullPhCount > (ullSize - ullPhOffset) / ullPhEntry)
        return 0;
    for (uint64_t i = 0; i < ullPhCount; ++i)
    {
        const unsigned char* pucPh = puc + ullPhOffset + i * ullPhEntry;
        if (LittleAt(pucPh, 4) != 4 /* PT_NOTE */)
            continue;
        const uint64_t ullNoteOffset = LittleAt(pucPh + 8, 8);
        const uint64_t ullNoteSize = LittleAt(pucPh + 32, 8);
        if (ullNoteOffset > ullSize || ullNoteSize > ullSize - ullNoteOffset)
            continue;
        uint64_t ullAt = 0;
        while (ullNoteSize - ullAt >= 12)
        {
            const unsigned char* pucNote = puc + ullNoteOffset + ullAt;
            const uint64_t ullNameSize = LittleAt(pucNote, 4);
            const uint64_t ullDescSize = LittleAt(pucNote + 4, 4);
            const uint64_t ullType = LittleAt(pucNote + 8, 4);
            const uint64_t ullNamePadded = (ullNameSize + 3) & ~uint64_t(3);
            const uint64_t ullDescPadded = (ullDescSize + 3) & ~uint64_t(3);
            if (ullNamePadded + ullDescPadded > ullNoteSize - ullAt - 12)
                break;
            if (ullType == 3 /* NT_GNU_BUILD_ID */ && ullNameSize == 4 && std::memcmp(pucNote + 12, "GNU", 4) == 0 &&
                ullDescSize >= 4)
                return static_cast<uint32_t>(LittleAt(pucNote + 12 + ullNamePadded, 4));
            ullAt += 12 + ullNamePadded + ullDescPadded;
        }
    }
    return 0;
}
}

uint32_t ComputeImageChecksum(const unsigned char* pucBytes, uint64_t ullSize)
{
    uint32_t uiSum = 0;
    uint64_t i = 0;
    for (; i + 1 < ullSize; i += 2)
    {
        uiSum += static_cast<uint32_t>(pucBytes[i]) | (static_cast<uint32_t>(pucBytes[i + 1]) << 8);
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
    if (puiTimeStamp)
        *puiTimeStamp = static_cast<uint32_t>(kStat.st_mtime);
    if (puiHeaderSum)
        *puiHeaderSum = uiHeaderSum;
    if (puiFileSum)
        *puiFileSum = uiFileSum;
    return true;
}
}
