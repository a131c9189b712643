/*
 * Reads and writes option files in the resource system folder, by file name. The public functions
 * open through OpenOptionFile, whose handle closes the file on early returns. The writers close by
 * hand instead, because a failed close must be reported as a failed write.
 */
#include "client/app/OptionFileIo.h"

#include <cstdio>
#include <memory>

#include "client/app/OptionRecordFields.h"
#include "client/app/ResourcePaths.h"
#include "platform/os/OsServices.h"

namespace
{
struct OptionFileCloser
{
    void operator()(FILE* pkFile) const { std::fclose(pkFile); }
};
using OptionFileHandle = std::unique_ptr<FILE, OptionFileCloser>;

// Gives an empty handle when there is no path or the file does not open.
OptionFileHandle OpenOptionFile(const char* pcFileName, const char* pcMode)
{
    const std::string kPath = OptionFilePath(pcFileName);
    if (kPath.empty())
        return OptionFileHandle();
    return OptionFileHandle(os::FOpen(kPath.c_str(), pcMode));
}
}

std::string OptionFilePath(const char* pcFileName)
{
    return std::string(MakePath(GetResSystemPath(), pcFileName));
}

// Returns the bytes read, which may be fewer than uiSize, or -1 when the file cannot be opened.
// pbExists may be null.
long ReadOptionFile(const char* pcFileName, uint8_t* pucOut, size_t uiSize, bool* pbExists)
{
    OptionFileHandle kFile = OpenOptionFile(pcFileName, "rb");
    if (pbExists)
        *pbExists = kFile != nullptr;
    if (!kFile)
        return -1;
    return static_cast<long>(std::fread(pucOut, 1, uiSize, kFile.get()));
}

bool ReadOptionFilePrefix(const char* pcFileName, size_t uiMaxBytes, std::vector<uint8_t>* pkOut,
                          uint64_t* pullFileSize)
{
    // The outputs are reset first, so a failed call leaves no stale data.
    pkOut->clear();
    *pullFileSize = 0;
    OptionFileHandle kFile = OpenOptionFile(pcFileName, "rb");
    if (!kFile)
        return false;
    if (std::fseek(kFile.get(), 0, SEEK_END) != 0)
        return false;
    const long lSize = std::ftell(kFile.get());
    if (lSize < 0 || std::fseek(kFile.get(), 0, SEEK_SET) != 0)
        return false;
    *pullFileSize = static_cast<uint64_t>(lSize);
    // A 5000-byte file with a limit of 1024 yields 1024 bytes, while the reported file size stays
    // 5000.
    pkOut->resize(static_cast<uint64_t>(lSize) < uiMaxBytes ? static_cast<size_t>(lSize) : uiMaxBytes);
    // Shrinks the buffer to what was really read.
    pkOut->resize(std::fread(pkOut->data(), 1, pkOut->size(), kFile.get()));
    return true;
}

bool WriteOptionFile(const char* pcFileName, const uint8_t* pucBytes, size_t uiSize)
{
    OptionFileHandle kFile = OpenOptionFile(pcFileName, "wb");
    if (!kFile)
        return false;
    const bool bWritten = std::fwrite(pucBytes, 1, uiSize, kFile.get()) == uiSize;
    // Buffered data may fail only at the close. release() prevents a second close, and closing
    // comes first in the condition so that it also happens after a short write.
    return std::fclose(kFile.release()) == 0 && bWritten;
}

bool WriteOptionFileAt(const char* pcFileName, long lOffset, const uint8_t* pucBytes, size_t uiSize)
{
    // This mode keeps the existing contents and fails when the file does not exist.
    OptionFileHandle kFile = OpenOptionFile(pcFileName, "r+b");
    if (!kFile)
        return false;
    // A negative offset means append at the end.
    const int iSeek = lOffset < 0 ? std::fseek(kFile.get(), 0, SEEK_END) : std::fseek(kFile.get(), lOffset, SEEK_SET);
    if (iSeek != 0)
        return false;
    const bool bWritten = std::fwrite(pucBytes, 1, uiSize, kFile.get()) == uiSize;
    return std::fclose(kFile.release()) == 0 && bWritten;
}

void OptionStampFromBytes(const uint8_t* pucBytes, OptionVersionStamp* pkStamp)
{
    ByteReader kIn(pucBytes, kOptionVersionStampBytes);
    GetOptionStamp(kIn, pkStamp);
}
