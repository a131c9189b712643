#pragma once
// The operating-system services the game and the engine use, in the shape the game expects
// of them (counter, tick clock, debugger output, message boxes, program file, paths and folders), over
// POSIX and std::filesystem.
//
// Game paths use backslashes and were resolved without regard to letter case on the original
// file system. ResolvePath maps such a path onto the host: separators become '/', and each
// component that does not exist with its exact spelling is matched against the entries of its
// folder without regard to ASCII case; when several entries match that way, the first in byte
// order is taken. A path that begins with a backslash (or slash) is absolute (the program
// directory is reported in that form by GetModuleFileName); a drive prefix ("c:") names the host's
// root. Other paths are relative to the current directory. Empty components and "." are dropped;
// ".." is kept. Components below the first missing one are kept as given, so that a file or folder
// created through the result gets the caller's spelling. Thread-safe unless noted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace os
{
// High-resolution counter: ticks since an arbitrary start, and ticks per second. Both always succeed.
bool QueryPerformanceCounter(int64_t* pTicks);
bool QueryPerformanceFrequency(int64_t* pTicksPerSecond);
// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount();
void Sleep(uint32_t uiMilliseconds);
uint32_t GetCurrentThreadId();

// Debugger output: written to the debug log file when one is open, else to stderr, and handed
// to the installed hook (the engine's log).
void OutputDebugStringA(const char* pcText);
// Opens (emptied) the debug log file at a host path and sends debugger output there from now
// on; null or an empty path closes it and sends the output to stderr again. False when the
// file cannot be opened (the output keeps its previous place).
bool SetDebugOutputFile(const char* pcHostPath);
using DebugOutputHook = std::function<void(const char*)>;
// Replaces the hook (an empty function removes it); returns the previous one.
DebugOutputHook SetDebugOutputHook(DebugOutputHook hook);

// Message box: written to stderr as "caption: text" until a window layer takes over through
// the hook; answers the hook's result, or kIdOk.
constexpr int kIdOk = 1;
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbIconError = 0x10;
int MessageBoxA(void* pOwnerWindow, const char* pcText, const char* pcCaption, unsigned uiType);
using MessageBoxHook = std::function<int(const char* pcText, const char* pcCaption, unsigned uiType)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The running program file's full path in game form (backslash separators, e.g.
// "\\opt\\marova\\Marova"), cut to uiSize - 1 characters; answers the characters written
// (0 when uiSize is 0). SetModuleFileNameOverride replaces the reported path (tests; an empty
// text restores the real one).
uint32_t GetModuleFileNameA(char* pcBuffer, uint32_t uiSize);
void SetModuleFileNameOverride(const std::string& kGamePath);

// Game path (backslashes or slashes, any letter case) to host path (see above); a trailing
// separator is kept. Empty (or null) gives an empty text.
std::string ResolvePath(const char* pcGamePath);
// Host path to game form: '/' becomes '\\'.
std::string ToGamePath(const std::string& kHostPath);
// The folder with a separator at its end ('\\' added unless it ends in one of either kind), so a
// file name can follow it; an empty folder stays empty.
std::string WithTrailingSeparator(std::string kFolder);
// The host folder's absolute path, lexically normalised ("." and ".." parts resolved), without a
// separator at its end; empty when it cannot be made.
std::string AbsoluteHostFolder(const std::string& kHostFolder);

// Files are opened through os::File (platform/os/File.h).
bool FileExists(const char* pcGamePath);
bool DirectoryExists(const char* pcGamePath);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const char* pcGamePath);
bool DeleteFileA(const char* pcGamePath);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const char* pcGamePath);
// Size of the file in bytes; -1 when it is missing or a folder.
int64_t GetFileSize(const char* pcGamePath);
// Creates a new, empty folder with a unique name that starts with the prefix, in the host's
// temporary folder, readable by the user only; answers its path in game form with a trailing
// backslash, or "" when it cannot be made. The prefix may not hold separators.
std::string CreateTempDirectory(const char* pcPrefix);
// Deletes the folder with everything in it (links are removed, not followed); true when nothing
// is left of it afterwards.
bool RemoveDirectoryTree(const char* pcGamePath);

// The user's data folder for the program's files (XDG data home + "/MarovaDovera"), in game form
// with a trailing backslash; created on first use.
std::string GetUserDataDir();
// The user's documents folder in game form with a trailing backslash: the override when one is
// set, else an absolute XDG_DOCUMENTS_DIR, else "Documents" in the home folder. Not created here.
std::string GetUserDocumentsDir();
// Replaces the documents folder (a host path; tests); an empty text restores the real one.
void SetUserDocumentsDirOverride(const std::string& kHostPath);

// Keeps memory the program frees for its own reuse: the renderer allocates and frees several
// megabytes every frame in small blocks, which the C library would otherwise hand back to the
// system and fault in again on the next frame. Blocks of kOwnMappingBytes and more are mapped on
// their own and go back to the system as soon as they are freed, so they leave no holes in the
// heap. Called once at start-up; false when the allocator took no setting (a sanitizer's allocator
// has its own policy).
inline constexpr size_t kOwnMappingBytes = size_t(1) << 20;
bool KeepFreedMemoryForReuse();
}
