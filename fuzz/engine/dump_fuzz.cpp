// The crash-dump reader over a dump in memory: a refused dump leaves the contents cleared; a read
// one holds no more stack bytes or modules than its file could carry.
#include "fuzz/FuzzSupport.h"
#include "platform/crash/DumpReader.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const std::vector<uint8_t> kBytes(pucData, pucData + uiSize);
    crash::DumpContents kContents;
    kContents.kStack.push_back(1);
    if (!crash::ParseDump(kBytes, &kContents))
    {
        FUZZ_CHECK(kContents.kStack.empty() && kContents.kModules.empty() && kContents.kRegisters.empty());
        return 0;
    }
    FUZZ_CHECK(kContents.kStack.size() <= uiSize);
    FUZZ_CHECK(kContents.kRegisters.size() * 8 <= uiSize);
    FUZZ_CHECK(kContents.kModules.size() <= uiSize);
    return 0;
}
