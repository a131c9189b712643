/*
 * Implements the file handle over a C stream and builds the whole-file helpers on it. Both ways of
 * opening end in OpenResolved, which makes a descriptor with open, so that flags and permissions
 * can be set exactly, and then wraps it in a buffered stream. The handle owns that stream until
 * Close, a move or the destructor takes it away. Because writes are buffered, a full count from
 * Write is not yet success; the helpers that write also require Close to succeed.
 */
#include "platform/os/File.h"

#include "platform/os/OsServices.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace os
{
namespace
{
// The open flags and the stream mode describe the same access twice and must agree, because fdopen
// may refuse a mode the descriptor does not allow.
struct ModeFlags
{
    int iOpenFlags;
    const char* pcStreamMode;
    bool bWritable;
};

ModeFlags FlagsOf(FileMode eMode)
{
    switch (eMode)
    {
    case FileMode::Read:
        return {O_RDONLY, "rb", false};
    case FileMode::Write:
        return {O_WRONLY | O_CREAT | O_TRUNC, "wb", true};
    case FileMode::Append:
        return {O_WRONLY | O_CREAT | O_APPEND, "ab", true};
    case FileMode::CreateExclusive:
        return {O_WRONLY | O_CREAT | O_EXCL, "wb", true};
    case FileMode::Update:
        return {O_RDWR, "r+b", true};
    }
    // Reached for a value outside the enumeration. OpenResolved takes the null stream mode as the
    // sign to fail with EINVAL.
    return {-1, nullptr, false};
}

int WhenceOf(FileOrigin eOrigin)
{
    switch (eOrigin)
    {
    case FileOrigin::Begin:
        return SEEK_SET;
    case FileOrigin::Current:
        return SEEK_CUR;
    case FileOrigin::End:
        return SEEK_END;
    }
    return -1;
}
}

File::~File()
{
    Close();
}

// The source is left without a stream, so its destructor cannot close the one that moved here.
File::File(File&& kOther) noexcept
    : m_pFile(std::exchange(kOther.m_pFile, nullptr)), m_bWritable(std::exchange(kOther.m_bWritable, false))
{
}

File& File::operator=(File&& kOther) noexcept
{
    if (this != &kOther)
    {
        // The stream held so far is closed first, or it would leak. The result of that close is
        // dropped here, so a caller who needs it must call Close before assigning.
        Close();
        m_pFile = std::exchange(kOther.m_pFile, nullptr);
        m_bWritable = std::exchange(kOther.m_bWritable, false);
    }
    return *this;
}

File File::Open(const char* pcGamePath, FileMode eMode, uint32_t uiCreatePermissions)
{
    if (pcGamePath == nullptr || pcGamePath[0] == '\0')
    {
        errno = ENOENT;
        return File();
    }
    const std::string kHostPath = ResolvePath(pcGamePath);
    return OpenResolved(kHostPath.c_str(), eMode, uiCreatePermissions);
}

File File::OpenHostPath(const char* pcHostPath, FileMode eMode, uint32_t uiCreatePermissions)
{
    if (pcHostPath == nullptr || pcHostPath[0] == '\0')
    {
        errno = ENOENT;
        return File();
    }
    return OpenResolved(pcHostPath, eMode, uiCreatePermissions);
}

File File::OpenResolved(const char* pcHostPath, FileMode eMode, uint32_t uiCreatePermissions)
{
    const ModeFlags kFlags = FlagsOf(eMode);
    if (kFlags.pcStreamMode == nullptr)
    {
        errno = EINVAL;
        return File();
    }
    // As on the original file system, a folder cannot be opened as a file.
    struct stat kInfo;
    // Opening a folder with O_RDONLY would succeed on POSIX and fail only on reading, so it is
    // refused beforehand. stat follows links, so a link to a folder is refused too.
    if (stat(pcHostPath, &kInfo) == 0 && S_ISDIR(kInfo.st_mode))
    {
        errno = EISDIR;
        return File();
    }
    // The permissions take effect only when O_CREAT makes a new file. O_CLOEXEC keeps the
    // descriptor from passing to programs started with exec.
    const int iFd = ::open(pcHostPath, kFlags.iOpenFlags | O_CLOEXEC, static_cast<mode_t>(uiCreatePermissions & 07777));
    if (iFd < 0)
        return File();
    FILE* pFile = fdopen(iFd, kFlags.pcStreamMode);
    if (pFile == nullptr)
    {
        // close may overwrite errno, so the reason fdopen failed is saved around it. The
        // descriptor still belongs to this function here, since no stream has taken it over.
        const int iError = errno;
        ::close(iFd);
        errno = iError;
        return File();
    }
    File kFile;
    kFile.m_pFile = pFile;
    kFile.m_bWritable = kFlags.bWritable;
    return kFile;
}

// In Update mode the C stream rules apply: a Seek is needed when changing between reading and
// writing.
size_t File::Read(void* pvDest, size_t uiByteCount)
{
    if (m_pFile == nullptr || pvDest == nullptr || uiByteCount == 0)
        return 0;
    // With an item size of 1, the item count that fread answers is the byte count.
    return std::fread(pvDest, 1, uiByteCount, m_pFile);
}

size_t File::Write(const void* pvSource, size_t uiByteCount)
{
    if (m_pFile == nullptr || pvSource == nullptr || uiByteCount == 0)
        return 0;
    return std::fwrite(pvSource, 1, uiByteCount, m_pFile);
}

bool File::HasError() const
{
    return m_pFile != nullptr && std::ferror(m_pFile) != 0;
}

bool File::Seek(int64_t iOffset, FileOrigin eOrigin)
{
    const int iWhence = WhenceOf(eOrigin);
    if (m_pFile == nullptr || iWhence < 0)
        return false;
    return fseeko(m_pFile, static_cast<off_t>(iOffset), iWhence) == 0;
}

int64_t File::Tell() const
{
    if (m_pFile == nullptr)
        return -1;
    return static_cast<int64_t>(ftello(m_pFile));
}

int64_t File::Size()
{
    if (m_pFile == nullptr)
        return -1;
    // Buffered writes count; handing them over keeps the position.
    if (m_bWritable && std::fflush(m_pFile) != 0)
        return -1;
    // fstat sees the file and not the stream's buffer, which is why a writable stream is flushed
    // first.
    struct stat kInfo;
    if (fstat(fileno(m_pFile), &kInfo) != 0)
        return -1;
    return static_cast<int64_t>(kInfo.st_size);
}

bool File::Flush()
{
    return m_pFile != nullptr && std::fflush(m_pFile) == 0;
}

bool File::SetPermissions(uint32_t uiPermissions)
{
    return m_pFile != nullptr && fchmod(fileno(m_pFile), static_cast<mode_t>(uiPermissions & 07777)) == 0;
}

bool File::Close()
{
    if (m_pFile == nullptr)
        return false;
    // The member is cleared before closing, so the handle counts as not open even when fclose
    // fails, and a second Close cannot reach the same stream.
    FILE* pFile = std::exchange(m_pFile, nullptr);
    m_bWritable = false;
    // The error flag must be read before fclose destroys the stream. It catches an earlier failed
    // write that a successful fclose would not report.
    const bool bClean = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bClean;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const char* pcGamePath, uint64_t uiMaxBytes)
{
    File kFile = File::Open(pcGamePath, FileMode::Read);
    if (!kFile)
        return std::nullopt;
    const int64_t iSize = kFile.Size();
    // The negative case is tested first, so the casts to unsigned see real sizes only. The
    // SIZE_MAX test matters where size_t is narrower than 64 bits.
    if (iSize < 0 || static_cast<uint64_t>(iSize) > uiMaxBytes || static_cast<uint64_t>(iSize) > SIZE_MAX)
        return std::nullopt;
    std::vector<uint8_t> kBytes;
    try
    {
        kBytes.resize(static_cast<size_t>(iSize));
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
    // An empty file gives 0 == 0 and so an empty vector, which differs from the nullopt of a
    // failure. A file that shrank after it was measured fails here.
    if (kFile.Read(kBytes.data(), kBytes.size()) != kBytes.size())
        return std::nullopt;
    return kBytes;
}

bool WriteWholeFile(const char* pcGamePath, const void* pvBytes, size_t uiByteCount, uint32_t uiCreatePermissions)
{
    if (pvBytes == nullptr && uiByteCount != 0)
        return false;
    File kFile = File::Open(pcGamePath, FileMode::Write, uiCreatePermissions);
    if (!kFile)
        return false;
    const bool bWritten = kFile.Write(pvBytes, uiByteCount) == uiByteCount;
    // Close stands first so that it runs, and its result counts, whatever Write answered. For zero
    // bytes Write answers 0, which matches the count, and the emptied file is a success.
    return kFile.Close() && bWritten;
}

bool ReplaceWholeFile(const char* pcGamePath, const void* pvBytes, size_t uiByteCount, uint32_t uiCreatePermissions)
{
    if (pcGamePath == nullptr || pcGamePath[0] == '\0' || (pvBytes == nullptr && uiByteCount != 0))
        return false;
    const std::string kHostPath = ResolvePath(pcGamePath);
    // The temporary name lies in the same folder, and so normally on the same file system, as
    // rename requires. It is built from the resolved path and opened as a host path, so its case
    // is not matched again.
    const std::string kTempPath = kHostPath + ".tmp";
    File kFile = File::OpenHostPath(kTempPath.c_str(), FileMode::Write, uiCreatePermissions);
    if (!kFile)
        return false;
    const bool bWritten = kFile.Write(pvBytes, uiByteCount) == uiByteCount;
    // The order matters: the rename happens only after Close has handed over the last buffered
    // bytes. On any failure the temporary file is removed and the target keeps its old content.
    if (!kFile.Close() || !bWritten || ::rename(kTempPath.c_str(), kHostPath.c_str()) != 0)
    {
        ::unlink(kTempPath.c_str());
        return false;
    }
    return true;
}
}
