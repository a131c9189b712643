/*
 * Reads and writes option files by bare name, resolving the name to a path on each call and
 * keeping no state between calls. Reads open the file just for the call, while both write
 * functions finish in os::ReplaceWholeFile. WriteOptionFileAt first loads the old content and
 * patches it in memory.
 */
#include "client/app/options/OptionFileIo.h"

#include "client/app/options/OptionRecordFields.h"
#include "client/app/helpers/ResourcePaths.h"
#include "platform/os/File.h"

#include <cstring>
#include <optional>
#include <vector>

namespace
{
// The largest option file rewritten in place (the option files are a few kilobytes).
constexpr size_t kMaxOptionFileBytes = 16u << 20;

os::File OpenOptionFile(const char* pcFileName, os::FileMode eMode)
{
    const std::string kPath = OptionFilePath(pcFileName);
    if (kPath.empty())
        return os::File();
    return os::File::Open(kPath.c_str(), eMode);
}
}

std::string OptionFilePath(const char* pcFileName)
{
    return std::string(MakePath(GetResSystemPath(), pcFileName));
}

long ReadOptionFile(const char* pcFileName, uint8_t* pucOut, size_t uiSize, bool* pbExists)
{
    os::File kFile = OpenOptionFile(pcFileName, os::FileMode::Read);
    // Set before the early return, so a caller can tell a missing file from a short one.
    if (pbExists)
        *pbExists = kFile.IsOpen();
    if (!kFile)
        return -1;
    return static_cast<long>(kFile.Read(pucOut, uiSize));
}

bool ReadOptionFilePrefix(const char* pcFileName, size_t uiMaxBytes, std::vector<uint8_t>* pkOut,
                          uint64_t* pullFileSize)
{
    pkOut->clear();
    *pullFileSize = 0;
    os::File kFile = OpenOptionFile(pcFileName, os::FileMode::Read);
    if (!kFile)
        return false;
    const int64_t iSize = kFile.Size();
    if (iSize < 0)
        return false;
    *pullFileSize = static_cast<uint64_t>(iSize);
    // Capped at uiMaxBytes while *pullFileSize keeps the real size: a 10000-byte file with a cap
    // of 9300 gives 9300 bytes and size 10000, which lets the caller notice the excess.
    pkOut->resize(static_cast<uint64_t>(iSize) < uiMaxBytes ? static_cast<size_t>(iSize) : uiMaxBytes);
    // Trims the buffer to what was actually read, in case that is less than the reported size.
    pkOut->resize(kFile.Read(pkOut->data(), pkOut->size()));
    return true;
}

bool WriteOptionFile(const char* pcFileName, const uint8_t* pucBytes, size_t uiSize)
{
    const std::string kPath = OptionFilePath(pcFileName);
    return !kPath.empty() && os::ReplaceWholeFile(kPath.c_str(), pucBytes, uiSize);
}

bool WriteOptionFileAt(const char* pcFileName, long lOffset, const uint8_t* pucBytes, size_t uiSize)
{
    // The file is rewritten whole through a temporary file, so an interrupted save never leaves
    // other records (other characters' options) cut or half written.
    const std::string kPath = OptionFilePath(pcFileName);
    if (kPath.empty())
        return false;
    std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(kPath.c_str(), kMaxOptionFileBytes);
    if (!kBytes)
        return false;
    // Any negative offset means the end, not just -1.
    const size_t uiAt = lOffset < 0 ? kBytes->size() : static_cast<size_t>(lOffset);
    // Testing uiAt first keeps the subtraction from wrapping, and the sum uiAt + uiSize below then
    // cannot overflow.
    if (uiAt > kMaxOptionFileBytes || uiSize > kMaxOptionFileBytes - uiAt)
        return false;
    // A gap past the old end is filled with zeros: 93 bytes written at offset 186 of a 93-byte
    // file give 279 bytes, with 93 to 185 zero.
    if (kBytes->size() < uiAt + uiSize)
        kBytes->resize(uiAt + uiSize, 0);
    if (uiSize != 0)
        std::memcpy(kBytes->data() + uiAt, pucBytes, uiSize);
    return os::ReplaceWholeFile(kPath.c_str(), kBytes->data(), kBytes->size());
}

void OptionStampFromBytes(const uint8_t* pucBytes, OptionVersionStamp* pkStamp)
{
    ByteReader kIn(pucBytes, kOptionVersionStampBytes);
    GetOptionStamp(kIn, pkStamp);
}
