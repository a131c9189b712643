/*
 * Rebuilds a DumpContents from the bytes of a dump. ReadDumpFile loads the file and hands its
 * bytes to ParseDump, which has ParseDumpFields fill a local result and moves it to the caller
 * only once the whole input was accepted. A single ByteReader carries the position through the
 * fields, so the order of the reads must match the order in which the dump is written.
 */
#include "platform/crash/DumpReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/crash/DumpFile.h"
#include "platform/os/ByteReader.h"

namespace crash
{
namespace
{
bool ParseDumpFields(ByteReader& kIn, DumpContents& kOut)
{
    const std::span<const uint8_t> kMagic = kIn.Span(sizeof(kDumpMagic));
    // Ok is tested first, so memcmp does not run on a span that a short input could not fill.
    if (!kIn.Ok() || std::memcmp(kMagic.data(), kDumpMagic, sizeof(kDumpMagic)) != 0)
        return false;
    kOut.uiFormatVersion = kIn.U32();
    if (!kIn.Ok() || kOut.uiFormatVersion != kDumpFormatVersion)
        return false;
    kOut.uiArch = kIn.U32();
    kOut.uiExceptionCode = kIn.U32();
    kOut.uiSignal = kIn.U32();
    kOut.uiSignalCode = kIn.U32();
    kOut.ullExceptionAddress = kIn.U64();
    kOut.ullFaultAddress = kIn.U64();
    kOut.ullProcessId = kIn.U64();
    kOut.ullThreadId = kIn.U64();
    kOut.ullTime = kIn.U64();

    const uint32_t uiRegisters = kIn.U32();
    // The limit is tested before the resize, so a corrupt count cannot request a huge allocation.
    if (!kIn.Ok() || uiRegisters > kDumpMaxRegisters)
        return false;
    kOut.kRegisters.resize(uiRegisters);
    for (uint64_t& ullRegister : kOut.kRegisters)
        ullRegister = kIn.U64();

    kOut.ullStackAddress = kIn.U64();
    const uint32_t uiStackBytes = kIn.U32();
    // The length must fit both the format's limit and the bytes left, which keeps the resize and
    // the copy below within the input.
    if (!kIn.Ok() || uiStackBytes > kDumpStackBytes || uiStackBytes > kIn.Remaining())
        return false;
    kOut.kStack.resize(uiStackBytes);
    kIn.Bytes(kOut.kStack.data(), uiStackBytes);

    const uint32_t uiModules = kIn.U32();
    if (!kIn.Ok() || uiModules > kDumpMaxModules)
        return false;
    kOut.kModules.resize(uiModules);
    for (DumpModule& kModule : kOut.kModules)
    {
        kModule.ullLoadBias = kIn.U64();
        kModule.ullStart = kIn.U64();
        kModule.ullEnd = kIn.U64();
        kModule.kPath = kIn.CountedText16(kDumpMaxPathChars);
        if (!kIn.Ok())
            return false;
    }
    // Bytes left after the last module make the dump invalid.
    return kIn.Ok() && kIn.AtEnd();
}
}

bool ParseDump(const std::vector<uint8_t>& kBytes, DumpContents* pkOut)
{
    if (!pkOut)
        return false;
    DumpContents kContents;
    ByteReader kIn(kBytes.data(), kBytes.size());
    if (!ParseDumpFields(kIn, kContents))
    {
        *pkOut = DumpContents();
        return false;
    }
    *pkOut = std::move(kContents);
    return true;
}

bool ReadDumpFile(const std::string& kHostPath, DumpContents* pkOut)
{
    // Larger than the largest valid dump: refused without reading it.
    constexpr std::streamoff kMaxDumpBytes = 2 * 1024 * 1024;
    std::ifstream kFile(kHostPath, std::ios::binary | std::ios::ate);
    const std::streamoff iSize = kFile ? static_cast<std::streamoff>(kFile.tellg()) : -1;
    // The largest valid dump is 72 + 512 + 12 + 16384 + 4 + 4096 * 285 = 1184344 bytes, well below
    // the limit.
    if (!kFile || iSize < 0 || iSize > kMaxDumpBytes || !kFile.seekg(0))
    {
        if (pkOut)
            *pkOut = DumpContents();
        return false;
    }
    const std::vector<uint8_t> kBytes((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
    return ParseDump(kBytes, pkOut);
}
}
