/*
 * Formats crash log lines into one static buffer and appends each to a file opened anew for that
 * line. SetCrashLogFile has to run before a fault: it works out both paths, and CrashLog then only
 * reads them. The path buffers also act as the on/off switch, since the log is off while both are
 * empty. Each call overwrites the shared line buffer, so a listener that needs the text later must
 * copy it.
 */
#include "client/app/crash/CrashLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/app/crash/CrashOutputFolders.h"
#include "platform/os/File.h"

namespace
{
char g_acCrashLogPath[kCrashPathChars] = {};         // beside the program
char g_acCrashLogFallbackPath[kCrashPathChars] = {}; // in the user's data folder
char g_acCrashLogLine[kCrashLogLineChars] = {};
CrashLogListener* g_pkCrashLogListener = nullptr;

bool AppendCrashLogLine(const char* pcPath, const char* pcLine, bool bAddNewline)
{
    if (pcPath[0] == '\0')
        return false;
    // The crash paths are host paths already.
    os::File kFile = os::File::OpenHostPath(pcPath, os::FileMode::Append);
    if (!kFile)
        return false;
    kFile.Write(pcLine, std::strlen(pcLine));
    if (bAddNewline)
        kFile.Write("\n", 1);
    return true;
}
}

void CrashLog(const char* pcFormat, ...)
{
    if (g_acCrashLogPath[0] == '\0' && g_acCrashLogFallbackPath[0] == '\0')
        return;
    va_list kArgs;
    va_start(kArgs, pcFormat);
    if (pcFormat != nullptr)
        std::vsnprintf(g_acCrashLogLine, sizeof(g_acCrashLogLine), pcFormat, kArgs);
    else
        g_acCrashLogLine[0] = '\0';
    va_end(kArgs);
    const size_t uiLength = std::strlen(g_acCrashLogLine);
    // The zero-length test comes first because uiLength - 1 would wrap around; an empty line still
    // gets its newline in the file. The listener receives the line without the added newline.
    const bool bAddNewline = uiLength == 0 || g_acCrashLogLine[uiLength - 1] != '\n';
    // The fallback is tried only when the first path is empty or its file does not open.
    if (!AppendCrashLogLine(g_acCrashLogPath, g_acCrashLogLine, bAddNewline))
        AppendCrashLogLine(g_acCrashLogFallbackPath, g_acCrashLogLine, bAddNewline);
    if (g_pkCrashLogListener)
        g_pkCrashLogListener->OnCrashLogLine(g_acCrashLogLine);
}

bool SetCrashLogFile(const char* pcFileName)
{
    g_acCrashLogPath[0] = '\0';
    g_acCrashLogFallbackPath[0] = '\0';
    if (!pcFileName || pcFileName[0] == '\0')
        return true;
    // Both paths are already cleared here, so a refused name such as "logs/a.txt" also switches
    // off a log that was on.
    if (std::strchr(pcFileName, '/') || std::strchr(pcFileName, '\\') || std::strcmp(pcFileName, ".") == 0 ||
        std::strcmp(pcFileName, "..") == 0)
        return false;
    CrashOutputFolders kFolders;
    ComputeCrashOutputFolders(&kFolders);
    JoinCrashPath(g_acCrashLogPath, sizeof(g_acCrashLogPath), kFolders.acProgramFolder, pcFileName);
    JoinCrashPath(g_acCrashLogFallbackPath, sizeof(g_acCrashLogFallbackPath), kFolders.acUserFolder, pcFileName);
    return g_acCrashLogPath[0] != '\0' || g_acCrashLogFallbackPath[0] != '\0';
}

const char* GetCrashLogPath()
{
    return g_acCrashLogPath[0] != '\0' ? g_acCrashLogPath : g_acCrashLogFallbackPath;
}

void SetCrashLogListener(CrashLogListener* pkListener)
{
    g_pkCrashLogListener = pkListener;
}
