#pragma once
// The crash log: one line per call, appended to the crash log file and handed to the crash log
// listener. With no file name set (the client's setting) it does nothing at all. Used by the
// crash handler on the faulting thread; takes no lock.
#include <cstddef>

constexpr size_t kCrashLogLineChars = 1024;

// Receives each log line (its first and only operation).
class CrashLogListener
{
public:
    virtual ~CrashLogListener() = default;
    virtual void OnCrashLogLine(const char* pcLine) = 0;
};

// Formats one line into the line buffer (cut to 1023 characters); when a log file is set, appends
// it to the file, adding "\n" when it does not end with one, and hands it to the listener.
void CrashLog(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

// Sets the log file: a bare file name (no folder, no ".."), placed beside the program, or in the
// user's data folder when the program's folder cannot be written. Null or "" switches the log off.
// False (log off) for a name with a folder part.
bool SetCrashLogFile(const char* pcFileName);
// The host path lines go to first; "" while the log is off.
const char* GetCrashLogPath();
void SetCrashLogListener(CrashLogListener* pkListener);
