/*
 * Builds the crash report in memory: it reads the program file's identifying values, deflates the
 * record, then writes the header and the deflated bytes into one array of exactly the right size.
 * The steps that can fail run before that array is allocated, and each failure answers 0. The
 * caller's pointer is emptied at the start and filled only at the end, so it never holds a partial
 * report.
 */
#include "client/app/crash/CrashReportPack.h"

#include <cstring>
#include <ctime>
#include <string>

#include "client/app/crash/CrashRecord.h"
#include "client/app/helpers/ZlibBuffer.h"
#include "platform/crash/ImageChecksum.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/OsServices.h"

namespace
{
constexpr int kCrashReportDeflateLevel = 6;

}

bool ReadImageChecksum(const char* pcProgramPath, uint32_t* puiTimeStamp, uint32_t* puiHeaderSum, uint32_t* puiFileSum)
{
    if (!pcProgramPath || pcProgramPath[0] == '\0')
        return false;
    const std::string kHostPath = os::ResolvePath(pcProgramPath);
    return crash::MapFileAndCheckSum(kHostPath.c_str(), puiTimeStamp, puiHeaderSum, puiFileSum);
}

uint32_t CrashReportPack(std::unique_ptr<uint8_t[]>* ppucReport, const CrashRecord& kRecord, const char* pcProgramPath,
                         const char* pcName)
{
    if (!ppucReport)
        return 0;
    ppucReport->reset();
    uint32_t uiTimeStamp = 0, uiHeaderSum = 0, uiFileSum = 0;
    if (!ReadImageChecksum(pcProgramPath, &uiTimeStamp, &uiHeaderSum, &uiFileSum))
        return 0;

    // The length is bounded at 16, so a longer name is cut and a null one becomes empty.
    const std::string_view kName(pcName ? pcName : "", pcName ? strnlen(pcName, kCrashReportNameChars) : 0);
    const uint32_t uiNow = static_cast<uint32_t>(std::time(nullptr));

    ZlibBuffer kZlib;
    const uint8_t* pucDeflated = nullptr;
    uint32_t uiDeflated = 0;
    // A failed deflate would send a report that cannot be read: none is built.
    if (kZlib.Compress(kRecord.GetBytes(), static_cast<uint32_t>(kRecord.GetSize()), &pucDeflated, &uiDeflated,
                       kCrashReportDeflateLevel) < 0 ||
        !pucDeflated)
        return 0;

    // A record deflated to 500 bytes gives a total of 537, and the total written first in the
    // header counts the header itself.
    const uint32_t uiTotal = kCrashReportHeaderBytes + uiDeflated;
    std::unique_ptr<uint8_t[]> pucReport(new uint8_t[uiTotal]);
    ByteWriter kOut(std::span<uint8_t>(pucReport.get(), uiTotal));
    kOut.U32(uiTotal);
    kOut.U32(uiTimeStamp);
    kOut.U32(uiHeaderSum);
    kOut.U32(uiFileSum);
    // The extra byte keeps a terminating zero even after a full 16-character name; "Abc" is
    // followed by 14 zeros.
    kOut.FieldText(kName, kCrashReportNameChars + 1); // at most 16 characters, then zeros
    kOut.U32(uiNow);
    kOut.Bytes(pucDeflated, uiDeflated);
    *ppucReport = std::move(pucReport);
    return uiTotal;
}
