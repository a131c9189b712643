#pragma once
// Reads a dump file (format in DumpFile.h) back. Every count and length is checked against the
// format's limits and the file's size; a short, long or malformed file is refused.
#include <cstdint>
#include <string>
#include <vector>

namespace crash
{
struct DumpModule
{
    uint64_t ullLoadBias = 0;
    uint64_t ullStart = 0;
    uint64_t ullEnd = 0;
    std::string kPath;
};

struct DumpContents
{
    uint32_t uiFormatVersion = 0;
    uint32_t uiArch = 0;
    uint32_t uiExceptionCode = 0;
    uint32_t uiSignal = 0;
    uint32_t uiSignalCode = 0;
    uint64_t ullExceptionAddress = 0;
    uint64_t ullFaultAddress = 0;
    uint64_t ullProcessId = 0;
    uint64_t ullThreadId = 0;
    uint64_t ullTime = 0;
    std::vector<uint64_t> kRegisters;
    uint64_t ullStackAddress = 0;
    std::vector<uint8_t> kStack;
    std::vector<DumpModule> kModules;
};

// Parses a whole dump held in memory; false (and *pkOut cleared) when it is not a valid dump.
bool ParseDump(const std::vector<uint8_t>& kBytes, DumpContents* pkOut);

// Reads and parses the dump file at a host path.
bool ReadDumpFile(const std::string& kHostPath, DumpContents* pkOut);
}
