#include "platform/window/SingleInstance.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wnd
{
std::string SingleInstanceLock::GetLockPath(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0' || std::strlen(pcName) > 64)
        return {};
    for (const char* pc = pcName; *pc != '\0'; ++pc)
    {
        const char c = *pc;
        const bool bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '_';
        if (!bAllowed)
            return {};
    }
    const char* pcRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pcRuntime != nullptr && pcRuntime[0] == '/')
        return std::string(pcRuntime) + "/" + pcName + ".lock";
    const char* pcTemp = std::getenv("TMPDIR");
    std::string kFolder = (pcTemp != nullptr && pcTemp[0] == '/') ? pcTemp : "/tmp";
    return kFolder + "/" + pcName + "-" + std::to_string(static_cast<unsigned long>(getuid())) + ".lock";
}

bool SingleInstanceLock::Acquire(const char* pcName)
{
    Release();
    const std::string kPath = GetLockPath(pcName);
    if (kPath.empty())
        return false;
    const int iFile = open(kPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (iFile < 0)
        return false;
    if (flock(iFile, LOCK_EX | LOCK_NB) != 0)
    {
        close(iFile);
        return false;
    }
    m_iFile = iFile;
    return true;
}

void SingleInstanceLock::Release()
{
    if (m_iFile < 0)
        return;
    flock(m_iFile, LOCK_UN);
    close(m_iFile);
    m_iFile = -1;
}
}  // namespace wnd
