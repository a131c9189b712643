/*
 * Writes the dump of one fault in a single forward pass. WriteDumpFile sends the fixed fields, the
 * registers, a copy of the stack and the module list through a DumpFileSink, which collects them
 * in a buffer on the stack. The sink keeps the first write error and ignores later data, so
 * WriteDumpFile asks for the error once, at the end, and then removes an incomplete file. Modules
 * are walked twice because their count precedes the entries.
 */
#include "platform/crash/DumpWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/crash/DumpFile.h"
#include "platform/crash/ModuleList.h"
#include "platform/crash/SafeMemory.h"

namespace crash
{
namespace
{
// Buffered little-endian writer over a file descriptor; remembers the first error.
class DumpFileSink
{
public:
    explicit DumpFileSink(int iFd) : m_iFd(iFd) {}

    // Splits data at the buffer's end: with 4090 bytes used, an 8-byte value puts 6 bytes in,
    // flushes, then stores the other 2.
    void Bytes(const void* pvData, size_t uiSize)
    {
        const unsigned char* puc = static_cast<const unsigned char*>(pvData);
        while (uiSize > 0 && m_iError == 0)
        {
            size_t uiChunk = sizeof(m_aucBuffer) - m_uiUsed;
            if (uiChunk > uiSize)
                uiChunk = uiSize;
            std::memcpy(m_aucBuffer + m_uiUsed, puc, uiChunk);
            m_uiUsed += uiChunk;
            puc += uiChunk;
            uiSize -= uiChunk;
            // Flushing as soon as the buffer is full leaves room for the next round; a chunk of 0
            // would loop forever.
            if (m_uiUsed == sizeof(m_aucBuffer))
                Flush();
        }
    }
    void U16(uint16_t usValue) { Little(usValue, 2); }
    void U32(uint32_t uiValue) { Little(uiValue, 4); }
    void U64(uint64_t ullValue) { Little(ullValue, 8); }

    void Flush()
    {
        size_t uiDone = 0;
        while (uiDone < m_uiUsed && m_iError == 0)
        {
            // write may take fewer bytes than offered, so the loop continues from uiDone.
            const ssize_t iWritten = write(m_iFd, m_aucBuffer + uiDone, m_uiUsed - uiDone);
            if (iWritten < 0)
            {
                // An interrupted write is tried again; another error is kept and ends the loop.
                if (errno != EINTR)
                    m_iError = errno;
                continue;
            }
            uiDone += static_cast<size_t>(iWritten);
        }
        m_uiUsed = 0;
    }
    int GetError() const { return m_iError; }

private:
    // Shifting puts the lowest byte first whatever the host's byte order: 0x1234 as two bytes
    // becomes 34 12.
    void Little(uint64_t ullValue, int iBytes)
    {
        unsigned char aucBytes[8];
        for (int i = 0; i < iBytes; ++i)
            aucBytes[i] = static_cast<unsigned char>(ullValue >> (8 * i));
        Bytes(aucBytes, static_cast<size_t>(iBytes));
    }

    int m_iFd;
    int m_iError = 0;
    size_t m_uiUsed = 0;
    unsigned char m_aucBuffer[4096];
};

struct ModuleCount
{
    uint32_t uiCount = 0;
};

bool CountModule(const ModuleInfo&, void* pvUser)
{
    ModuleCount& kCount = *static_cast<ModuleCount*>(pvUser);
    // Turns false when the count reaches kDumpMaxModules, the most the reader accepts.
    return ++kCount.uiCount < kDumpMaxModules;
}

struct ModuleWrite
{
    DumpFileSink* pkSink;
    uint32_t uiLeft;
};

// uiLeft starts at the count already written to the file, so modules that appeared since the first
// pass are left out and the entries still match that count.
bool WriteModule(const ModuleInfo& kModule, void* pvUser)
{
    ModuleWrite& kWrite = *static_cast<ModuleWrite*>(pvUser);
    if (kWrite.uiLeft == 0)
        return false;
    --kWrite.uiLeft;
    size_t uiLength = std::strlen(kModule.acPath);
    if (uiLength > kDumpMaxPathChars)
        uiLength = kDumpMaxPathChars;
    kWrite.pkSink->U64(kModule.uiLoadBias);
    kWrite.pkSink->U64(kModule.uiStart);
    kWrite.pkSink->U64(kModule.uiEnd);
    kWrite.pkSink->U16(static_cast<uint16_t>(uiLength));
    kWrite.pkSink->Bytes(kModule.acPath, uiLength);
    return kWrite.uiLeft > 0;
}
}

bool CreateDumpFolder(const char* pcHostFolder)
{
    if (!pcHostFolder || pcHostFolder[0] == '\0')
        return false;
    if (mkdir(pcHostFolder, 0755) == 0)
        return true;
    struct stat kStat;
    // An existing path is accepted only if it is a folder. errno is tested before stat can change
    // it.
    return errno == EEXIST && stat(pcHostFolder, &kStat) == 0 && S_ISDIR(kStat.st_mode);
}

DumpWriteResult WriteDumpFile(const char* pcHostPath, const ExceptionPointers& kPointers, int* piError)
{
    int iIgnored = 0;
    // With a local as fallback, the code below can set iError without testing piError again.
    int& iError = piError ? *piError : iIgnored;
    iError = 0;
    if (!pcHostPath || !kPointers.pkExceptionRecord || !kPointers.pkContextRecord)
    {
        iError = EINVAL;
        return DumpWriteResult::kCreateFailed;
    }
    const int iFd = open(pcHostPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (iFd < 0)
    {
        iError = errno;
        return DumpWriteResult::kCreateFailed;
    }
    const ExceptionRecord& kRecord = *kPointers.pkExceptionRecord;
    const CrashContext& kContext = *kPointers.pkContextRecord;
    DumpFileSink kSink(iFd);

    kSink.Bytes(kDumpMagic, sizeof(kDumpMagic));
    kSink.U32(kDumpFormatVersion);
    kSink.U32(kContext.uiArch);
    kSink.U32(kRecord.uiExceptionCode);
    kSink.U32(static_cast<uint32_t>(kRecord.iSignal));
    kSink.U32(static_cast<uint32_t>(kRecord.iSignalCode));
    kSink.U64(kRecord.uiExceptionAddress);
    kSink.U64(kRecord.uiFaultAddress);
    kSink.U64(static_cast<uint64_t>(getpid()));
    kSink.U64(static_cast<uint64_t>(syscall(SYS_gettid)));
    kSink.U64(static_cast<uint64_t>(time(nullptr)));

    uint32_t uiRegisters = kContext.uiHostRegisterCount;
    // The count must not exceed the context's array of 40; that also stays within the format's
    // limit of 64.
    if (uiRegisters > kMaxHostRegisters)
        uiRegisters = static_cast<uint32_t>(kMaxHostRegisters);
    kSink.U32(uiRegisters);
    for (uint32_t i = 0; i < uiRegisters; ++i)
        kSink.U64(kContext.aullHostRegisters[i]);

    // The stack area: readable bytes from the stack pointer rounded down to 32 upward.
    const uintptr_t uiStackStart = kContext.uiSp & ~static_cast<uintptr_t>(31);
    // Takes 16 KiB of the running stack, besides the sink's 4 KiB buffer, because the heap may not
    // be used here.
    unsigned char aucStack[kDumpStackBytes];
    const size_t uiStackBytes = uiStackStart ? ReadMemorySafely(uiStackStart, aucStack, sizeof(aucStack)) : 0;
    kSink.U64(uiStackStart);
    kSink.U32(static_cast<uint32_t>(uiStackBytes));
    kSink.Bytes(aucStack, uiStackBytes);

    ModuleCount kCount;
    ForEachModule(CountModule, &kCount);
    kSink.U32(kCount.uiCount);
    ModuleWrite kWrite{&kSink, kCount.uiCount};
    ForEachModule(WriteModule, &kWrite);
    // A module list that shrank between the passes: pad with empty entries to keep the count.
    while (kWrite.uiLeft > 0)
    {
        --kWrite.uiLeft;
        kSink.U64(0);
        kSink.U64(0);
        kSink.U64(0);
        kSink.U16(0);
    }
    kSink.Flush();

    iError = kSink.GetError();
    // close can report a write error that came late; it counts only if no earlier error is held.
    if (close(iFd) != 0 && iError == 0)
        iError = errno;
    if (iError != 0)
    {
        // iError was stored before this call, so a failing unlink does not change what the caller
        // sees.
        unlink(pcHostPath);
        return DumpWriteResult::kWriteFailed;
    }
    return DumpWriteResult::kWritten;
}
}
