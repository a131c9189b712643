#include "platform/crash/DumpReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/crash/DumpFile.h"

namespace crash
{
namespace
{
// Bounds-checked little-endian cursor over the dump bytes.
class DumpCursor
{
public:
    explicit DumpCursor(const std::vector<uint8_t>& kBytes) : m_kBytes(kBytes) {}

    bool Take(void* pvOut, size_t uiSize)
    {
        if (uiSize > m_kBytes.size() - m_uiAt)
            return false;
        if (uiSize > 0)
            std::memcpy(pvOut, m_kBytes.data() + m_uiAt, uiSize);
        m_uiAt += uiSize;
        return true;
    }
    template <typename T>
    bool Little(T* pOut)
    {
        unsigned char aucBytes[sizeof(T)];
        if (!Take(aucBytes, sizeof(T)))
            return false;
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<T>(value | (static_cast<T>(aucBytes[i]) << (8 * i)));
        *pOut = value;
        return true;
    }
    size_t Remaining() const { return m_kBytes.size() - m_uiAt; }

private:
    const std::vector<uint8_t>& m_kBytes;
    size_t m_uiAt = 0;
};

bool ParseDumpFields(DumpCursor& kIn, DumpContents& kOut)
{
    char acMagic[sizeof(kDumpMagic)];
    if (!kIn.Take(acMagic, sizeof(acMagic)) || std::memcmp(acMagic, kDumpMagic, sizeof(acMagic)) != 0)
        return false;
    if (!kIn.Little(&kOut.uiFormatVersion) || kOut.uiFormatVersion != kDumpFormatVersion)
        return false;
    if (!kIn.Little(&kOut.uiArch) || !kIn.Little(&kOut.uiExceptionCode) || !kIn.Little(&kOut.uiSignal) ||
        !kIn.Little(&kOut.uiSignalCode) || !kIn.Little(&kOut.ullExceptionAddress) ||
        !kIn.Little(&kOut.ullFaultAddress) || !kIn.Little(&kOut.ullProcessId) || !kIn.Little(&kOut.ullThreadId) ||
        !kIn.Little(&kOut.ullTime))
        return false;

    uint32_t uiRegisters = 0;
    if (!kIn.Little(&uiRegisters) || uiRegisters > kDumpMaxRegisters)
        return false;
    kOut.kRegisters.resize(uiRegisters);
    for (uint64_t& ullRegister : kOut.kRegisters)
        if (!kIn.Little(&ullRegister))
            return false;

    uint32_t uiStackBytes = 0;
    if (!kIn.Little(&kOut.ullStackAddress) || !kIn.Little(&uiStackBytes) || uiStackBytes > kDumpStackBytes ||
        uiStackBytes > kIn.Remaining())
        return false;
    kOut.kStack.resize(uiStackBytes);
    if (!kIn.Take(kOut.kStack.data(), uiStackBytes))
        return false;

    uint32_t uiModules = 0;
    if (!kIn.Little(&uiModules) || uiModules > kDumpMaxModules)
        return false;
    kOut.kModules.resize(uiModules);
    for (DumpModule& kModule : kOut.kModules)
    {
        uint16_t usLength = 0;
        if (!kIn.Little(&kModule.ullLoadBias) || !kIn.Little(&kModule.ullStart) || !kIn.Little(&kModule.ullEnd) ||
            !kIn.Little(&usLength) || usLength > kDumpMaxPathChars)
            return false;
        kModule.kPath.resize(usLength);
        if (!kIn.Take(kModule.kPath.data(), usLength))
            return false;
    }
    return kIn.Remaining() == 0;
}
}

bool ParseDump(const std::vector<uint8_t>& kBytes, DumpContents* pkOut)
{
    if (!pkOut)
        return false;
    DumpContents kContents;
    DumpCursor kIn(kBytes);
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
