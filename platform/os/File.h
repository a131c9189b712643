#pragma once
// The one file handle of the program: opens a file by game path (resolved as ResolvePath does,
// without regard to letter case) or by host path, reads, writes, positions, measures, flushes and
// closes it. Move-only; the destructor closes an open file. Failures are results: an Open that
// fails gives a handle that is not open (errno tells why), and every operation on a handle that is
// not open does nothing and fails. Writes are buffered: Flush or Close reports whether they reached
// the file. One thread at a time per handle.
//
// ReadWholeFile and WriteWholeFile are the one whole-file read and write.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace os
{
enum class FileMode
{
    Read,            // existing file, reading from its start
    Write,           // created or emptied, writing
    Append,          // created when missing, every write at its end
    CreateExclusive, // created new for writing; fails (EEXIST) when the name exists
    Update,          // existing file, reading and writing from its start, nothing emptied
};

enum class FileOrigin
{
    Begin,
    Current,
    End,
};

// Permission bits a file gets when an Open creates it (less the process umask).
constexpr uint32_t kFilePermissionsDefault = 0666;
constexpr uint32_t kFilePermissionsOwnerOnly = 0600;

class File
{
public:
    File() = default;
    ~File();
    File(File&& kOther) noexcept;
    File& operator=(File&& kOther) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a game path. A folder is not opened (errno EISDIR); an empty or null path gives ENOENT.
    static File Open(const char* pcGamePath, FileMode eMode, uint32_t uiCreatePermissions = kFilePermissionsDefault);
    // Opens a host path as it stands (no case matching), e.g. one already resolved.
    static File OpenHostPath(const char* pcHostPath, FileMode eMode,
                             uint32_t uiCreatePermissions = kFilePermissionsDefault);

    bool IsOpen() const { return m_pFile != nullptr; }
    explicit operator bool() const { return IsOpen(); }

    // Reads up to uiByteCount bytes; answers the bytes read (fewer at the end or on an error).
    size_t Read(void* pvDest, size_t uiByteCount);
    // Writes the bytes; answers the bytes accepted (fewer on an error).
    size_t Write(const void* pvSource, size_t uiByteCount);
    // Whether a read or write has failed (the end of the file is no error).
    bool HasError() const;
    // Positions the file; false when not open or the position is refused.
    bool Seek(int64_t iOffset, FileOrigin eOrigin);
    // The position, or -1.
    int64_t Tell() const;
    // The file's size in bytes, buffered writes included; -1 when not open or unknown. The
    // position is kept.
    int64_t Size();
    // Hands buffered writes to the file; false when not open or they could not be written.
    bool Flush();
    // Replaces the file's permission bits (e.g. kFilePermissionsOwnerOnly); false when not open
    // or refused.
    bool SetPermissions(uint32_t uiPermissions);
    // Closes the file; true when it was open and every write reached it. Not open afterwards.
    bool Close();

private:
    static File OpenResolved(const char* pcHostPath, FileMode eMode, uint32_t uiCreatePermissions);

    FILE* m_pFile = nullptr;
    bool m_bWritable = false;
};

// The whole file at the game path; nothing when it cannot be opened or read whole, is larger than
// uiMaxBytes, or its bytes cannot be had in memory.
std::optional<std::vector<uint8_t>> ReadWholeFile(const char* pcGamePath, uint64_t uiMaxBytes);
// Creates or empties the file at the game path and writes the bytes; true when all reached it.
bool WriteWholeFile(const char* pcGamePath, const void* pvBytes, size_t uiByteCount,
                    uint32_t uiCreatePermissions = kFilePermissionsDefault);
// The same through a temporary file beside it ("<name>.tmp") renamed over the file once every
// byte reached it: a failed or cut write leaves the old file whole (no half-written file).
bool ReplaceWholeFile(const char* pcGamePath, const void* pvBytes, size_t uiByteCount,
                      uint32_t uiCreatePermissions = kFilePermissionsDefault);
}
