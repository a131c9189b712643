#pragma once
// The single-instance lock: a named lock that one process of the user holds at a time, as a lock
// file in the user's runtime folder (XDG_RUNTIME_DIR, else the temporary folder with the user's
// id in the name). The lock is an advisory file lock, so the system drops it when the holder
// ends, however it ends: a file left behind by a crashed run does not block the next start. The
// holder removes the file when it lets the lock go (at a normal end of the program).
#include <string>

namespace wnd
{
class SingleInstanceLock
{
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of the name (letters, digits, '-' and '_' only). False when another process
    // holds it, the name is not allowed or the lock file cannot be opened.
    bool Acquire(const char* pcName);
    // Lets the lock go and removes its file (nothing when not held).
    void Release();
    bool IsHeld() const { return m_iFile >= 0; }

    // The lock file's path for a name; empty for a name that is not allowed.
    static std::string GetLockPath(const char* pcName);

private:
    int m_iFile = -1;
    std::string m_kPath;
};
}  // namespace wnd
