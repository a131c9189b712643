#include "platform/window/SingleInstance.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // A holder removes the file while it still holds the lock: a file opened before that removal
    // and locked after it is no longer the name's, and the lock is taken again on the file the
    // path names now.
    for (int iTry = 0; iTry < 8; ++iTry)
    {
        const int iFile = open(kPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (iFile < 0)
            return false;
        if (flock(iFile, LOCK_EX | LOCK_NB) != 0)
        {
            close(iFile);
            return false;
        }
        struct stat kOpened = {};
        struct stat kNamed = {};
        if (fstat(iFile, &kOpened) == 0 && lstat(kPath.c_str(), &kNamed) == 0 && kOpened.st_dev == kNamed.st_dev &&
            kOpened.st_ino == kNamed.st_ino)
        {
            m_iFile = iFile;
            m_kPath = kPath;
            return true;
        }
        close(iFile);
    }
    return false;
}

void SingleInstanceLock::Release()
{
    if (m_iFile < 0)
        return;
    // Removed before the lock is let go: no other process holds the file then.
    unlink(m_kPath.c_str());
    flock(m_iFile, LOCK_UN);
    close(m_iFile);
    m_iFile = -1;
    m_kPath.clear();
}
}  // namespace wnd
