/*
 * Works out the two folders for crash files and joins file names onto them in fixed buffers. The
 * folder step uses std::string, so it belongs before a fault; the join works only on the caller's
 * memory and can run during one. An empty string is the sign of failure throughout, and
 * JoinCrashPath passes it on.
 */
#include "client/app/crash/CrashOutputFolders.h"

#include <cstring>
#include <string>

#include "platform/os/OsServices.h"

namespace
{
void StoreCrashFolder(char* pcOut, std::string kHostPath)
{
    pcOut[0] = '\0';
    // Stops at one character so that the root folder "/" survives.
    while (kHostPath.size() > 1 && kHostPath.back() == '/')
        kHostPath.pop_back();
    if (kHostPath.empty() || kHostPath.size() >= kCrashPathChars)
        return;
    std::memcpy(pcOut, kHostPath.c_str(), kHostPath.size() + 1);
}
}

void ComputeCrashOutputFolders(CrashOutputFolders* pkFolders)
{
    if (!pkFolders)
        return;
    *pkFolders = CrashOutputFolders();
    char acProgram[kCrashPathChars];
    if (os::GetModuleFileNameA(acProgram, sizeof(acProgram)) > 0)
    {
        const std::string kHost = os::ResolvePath(acProgram);
        const size_t uiSlash = kHost.find_last_of('/');
        // For a program at "/game" the slash is at 0, and one character is kept so the folder is
        // "/", not empty.
        if (uiSlash != std::string::npos)
            StoreCrashFolder(pkFolders->acProgramFolder, kHost.substr(0, uiSlash == 0 ? 1 : uiSlash));
    }
    const std::string kUserData = os::GetUserDataDir();
    if (!kUserData.empty())
        StoreCrashFolder(pkFolders->acUserFolder, os::ResolvePath(kUserData.c_str()));
}

bool JoinCrashPath(char* pcOut, size_t uiSize, const char* pcFolder, const char* pcName)
{
    if (!pcOut || uiSize == 0)
        return false;
    pcOut[0] = '\0';
    if (!pcFolder || pcFolder[0] == '\0' || !pcName)
        return false;
    const size_t uiFolder = std::strlen(pcFolder);
    const size_t uiName = std::strlen(pcName);
    const bool bSeparator = pcFolder[uiFolder - 1] != '/';
    // The last 1 is the terminator: "/opt/game" with "a.log" needs 9 + 1 + 5 + 1 = 16 bytes.
    if (uiFolder + (bSeparator ? 1 : 0) + uiName + 1 > uiSize)
        return false;
    std::memcpy(pcOut, pcFolder, uiFolder);
    size_t uiAt = uiFolder;
    if (bSeparator)
        pcOut[uiAt++] = '/';
    std::memcpy(pcOut + uiAt, pcName, uiName + 1);
    return true;
}
