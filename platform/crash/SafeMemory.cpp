/*
 * Copies a range of the own process through process_vm_readv in pieces that end at page
 * boundaries, zeroing a piece the kernel refuses and counting the bytes before the first refusal.
 */
#include "platform/crash/SafeMemory.h"

#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace crash
{
size_t ReadMemorySafely(uintptr_t uiAddress, void* pvOut, size_t uiSize)
{
    constexpr uintptr_t kPageBytes = 4096;
    unsigned char* pucOut = static_cast<unsigned char*>(pvOut);
    std::memset(pucOut, 0, uiSize);
    const pid_t iSelf = getpid();
    size_t uiDone = 0;
    size_t uiReadable = 0;
    bool bPrefix = true;
    // Page by page, so one unmapped page costs only its own bytes.
    while (uiDone < uiSize)
    {
        const uintptr_t uiAt = uiAddress + uiDone;
        // The first piece runs up to the page boundary: for 64 bytes from 0x1ff0 the pieces are 16
        // and 48.
        size_t uiChunk = static_cast<size_t>(kPageBytes - (uiAt % kPageBytes));
        if (uiChunk > uiSize - uiDone)
            uiChunk = uiSize - uiDone;
        if (uiAt < uiAddress) // address space wrapped
            break;
        struct iovec kLocal{pucOut + uiDone, uiChunk};
        struct iovec kRemote{reinterpret_cast<void*>(uiAt), uiChunk};
        const ssize_t iRead = process_vm_readv(iSelf, &kLocal, 1, &kRemote, 1, 0);
        if (iRead == static_cast<ssize_t>(uiChunk))
        {
            if (bPrefix)
                uiReadable += uiChunk;
        }
        else
        {
            // A short read lands here too, so whatever it did copy is cleared again.
            std::memset(pucOut + uiDone, 0, uiChunk);
            bPrefix = false;
        }
        uiDone += uiChunk;
    }
    return uiReadable;
}
}
