/*
 * Answers the running program's path in game form, cut to the caller's buffer. An override, when
 * set and not empty, wins over the path read from /proc/self/exe; setting an empty one brings the
 * real path back. The override and its mutex are built on first use.
 */
#include "platform/os/OsServices.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace os
{
namespace
{
std::mutex& ModuleOverrideMutex()
{
    static std::mutex s_kMutex;
    return s_kMutex;
}

std::string& ModuleOverrideSlot()
{
    static std::string s_kOverride;
    return s_kOverride;
}

std::string ReadOwnExecutablePath()
{
    std::string kPath(PATH_MAX, '\0');
    const ssize_t iLength = readlink("/proc/self/exe", kPath.data(), kPath.size());
    // readlink writes no terminator and cuts silently, so a result that fills the whole buffer may
    // be incomplete and counts as a failure.
    if (iLength <= 0 || static_cast<size_t>(iLength) >= kPath.size())
        return std::string();
    kPath.resize(static_cast<size_t>(iLength));
    return kPath;
}
}

uint32_t GetModuleFileNameA(char* pcBuffer, uint32_t uiSize)
{
    if (pcBuffer == nullptr || uiSize == 0)
        return 0;
    std::string kGamePath;
    {
        std::lock_guard<std::mutex> kLock(ModuleOverrideMutex());
        kGamePath = ModuleOverrideSlot();
    }
    if (kGamePath.empty())
        kGamePath = ToGamePath(ReadOwnExecutablePath());
    // One byte stays for the terminator: a size of 4 takes at most 3 path bytes.
    const size_t uiCopy = kGamePath.size() < uiSize - 1 ? kGamePath.size() : uiSize - 1;
    std::memcpy(pcBuffer, kGamePath.data(), uiCopy);
    pcBuffer[uiCopy] = '\0';
    return static_cast<uint32_t>(uiCopy);
}

void SetModuleFileNameOverride(const std::string& kGamePath)
{
    std::lock_guard<std::mutex> kLock(ModuleOverrideMutex());
    ModuleOverrideSlot() = kGamePath;
}
}
