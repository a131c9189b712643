#include "client/app/options/OptionFileIo.h"

#include "client/app/options/OptionRecordFields.h"
#include "client/app/helpers/ResourcePaths.h"
#include "platform/os/File.h"

namespace
{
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
    pkOut->resize(static_cast<uint64_t>(iSize) < uiMaxBytes ? static_cast<size_t>(iSize) : uiMaxBytes);
    pkOut->resize(kFile.Read(pkOut->data(), pkOut->size()));
    return true;
}

bool WriteOptionFile(const char* pcFileName, const uint8_t* pucBytes, size_t uiSize)
{
    os::File kFile = OpenOptionFile(pcFileName, os::FileMode::Write);
    if (!kFile)
        return false;
    const bool bWritten = kFile.Write(pucBytes, uiSize) == uiSize;
    return kFile.Close() && bWritten;
}

bool WriteOptionFileAt(const char* pcFileName, long lOffset, const uint8_t* pucBytes, size_t uiSize)
{
    os::File kFile = OpenOptionFile(pcFileName, os::FileMode::Update);
    if (!kFile)
        return false;
    const bool bPlaced =
        lOffset < 0 ? kFile.Seek(0, os::FileOrigin::End) : kFile.Seek(lOffset, os::FileOrigin::Begin);
    if (!bPlaced)
        return false;
    const bool bWritten = kFile.Write(pucBytes, uiSize) == uiSize;
    return kFile.Close() && bWritten;
}

void OptionStampFromBytes(const uint8_t* pucBytes, OptionVersionStamp* pkStamp)
{
    ByteReader kIn(pucBytes, kOptionVersionStampBytes);
    GetOptionStamp(kIn, pkStamp);
}
