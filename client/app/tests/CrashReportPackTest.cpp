/*
 * Checks the packed crash report: a header that holds the length, the program file's checksums, a
 * character name and the time, followed by the zlib-deflated crash record. Two tests call
 * CrashReportPack directly on hand-made records. The third crashes a child process, whose listener
 * packs the report and leaves it with the raw record in files, since the parent can't see the
 * child's memory. The parent then inflates the report and compares. The fixture must lay down the
 * program file first, because its checksums go into the header.
 */
#include "client/app/crash/CrashHandler.h"
#include "platform/os/File.h"
#include "client/app/crash/CrashListener.h"
#include "client/app/crash/CrashRecord.h"
#include "client/app/crash/CrashReportPack.h"
#include "client/app/helpers/ZlibBuffer.h"
#include "platform/crash/ChildProcess.h"
#include "platform/crash/ImageChecksum.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
fs::path MakeReportTestFolder()
{
    // create_directory returns false when the name is already taken, which leads to another random
    // number. Other errors throw, so a temp folder that can't be written ends the loop.
    std::random_device kRandom;
    for (;;)
    {
        const fs::path kPath = fs::temp_directory_path() / ("marova_report_" + std::to_string(kRandom()));
        if (fs::create_directory(kPath))
            return kPath;
    }
}

// A file that can't be opened reads as an empty vector, so callers must check the size before they
// index.
std::vector<uint8_t> ReadReportTestFile(const fs::path& kPath)
{
    std::ifstream kFile(kPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
}

uint32_t ReportU32(const std::vector<uint8_t>& kBytes, size_t uiAt)
{
    // Least significant byte first. The casts come before the shifts because a byte of 0x80 or
    // more, promoted to int and shifted by 24, would run into the sign bit.
    return static_cast<uint32_t>(kBytes[uiAt]) | (static_cast<uint32_t>(kBytes[uiAt + 1]) << 8) |
           (static_cast<uint32_t>(kBytes[uiAt + 2]) << 16) | (static_cast<uint32_t>(kBytes[uiAt + 3]) << 24);
}

// Inflates the report's payload (bytes 37 on).
std::vector<uint8_t> InflateReport(const std::vector<uint8_t>& kReport)
{
    // The report must be at least a header long, or the payload length wraps around; the tests
    // assert this before calling. The bytes are copied out while kZlib is still alive, as the
    // output pointer isn't owned here.
    ZlibBuffer kZlib;
    const uint8_t* pucOut = nullptr;
    uint32_t uiOut = 0;
    const int iStatus = kZlib.Uncompress(kReport.data() + kCrashReportHeaderBytes,
                                         static_cast<uint32_t>(kReport.size() - kCrashReportHeaderBytes), &pucOut, &uiOut);
    EXPECT_EQ(iStatus, 0);
    return pucOut ? std::vector<uint8_t>(pucOut, pucOut + uiOut) : std::vector<uint8_t>();
}

// Volatile keeps the compiler from seeing the bad address as a constant and reshaping the store.
// The attributes on the function below keep sanitizer checks away from it, so the fault itself
// reaches the crash handler.
volatile uintptr_t g_uiReportTestStoreToUnmappedAddress = 16;
__attribute__((noinline, no_sanitize("address", "undefined"))) void ReportTestStoreToUnmapped()
{
    *reinterpret_cast<volatile int*>(g_uiReportTestStoreToUnmappedAddress) = 1;
}

// The application's way of listening: packs the report with the program path and the
// character name, and (here) writes it and the record to files.
class PackingCrashListener : public CrashListener
{
public:
    std::string m_kFolder;
    void OnCrash(const CrashRecord& kRecord) override
    {
        char acProgram[260];
        os::GetModuleFileNameA(acProgram, sizeof(acProgram));
        std::unique_ptr<uint8_t[]> pucReport;
        const uint32_t uiLength = CrashReportPack(&pucReport, kRecord, acProgram, "Hero");
        WriteBytes(m_kFolder + "/report.bin", pucReport.get(), uiLength);
        WriteBytes(m_kFolder + "/record.bin", kRecord.GetBytes(), kRecord.GetSize());
    }

private:
    static void WriteBytes(const std::string& kPath, const uint8_t* puc, size_t uiSize)
    {
        // A null block gets length 0, so a failed pack leaves no report content, and the parent's
        // size check fails.
        os::WriteWholeFile(kPath.c_str(), puc, puc ? uiSize : 0);
    }
};
}

class CrashReportPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot = MakeReportTestFolder();
        m_kProgram = m_kRoot / "Marova";
        // The program file needn't be a real executable; its bytes just have to be there for the
        // checksum. Closing flushes them before anything reads the file.
        std::ofstream kProgram(m_kProgram, std::ios::binary);
        kProgram << "a program file of our own making";
        kProgram.close();
        os::SetModuleFileNameOverride(os::ToGamePath(m_kProgram.string()));
    }

    void TearDown() override
    {
        // The override and the handler are process-wide and would otherwise carry over into the
        // next test. Removal takes an error_code so that a failure here doesn't throw.
        os::SetModuleFileNameOverride("");
        ResetCrashHandlerForTest();
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    fs::path m_kRoot;
    fs::path m_kProgram;
};

TEST_F(CrashReportPackTest, ReportHeaderAndPayload)
{
    // No frames, a few and many: the record grows by 48 bytes a frame, so the inflated sizes are
    // 1164, 1308 and 5964.
    for (uint32_t uiFrames : {0u, 3u, 100u})
    {
        CrashRecord kRecord;
        kRecord.Reset(uiFrames);
        kRecord.SetExceptionCode(0xC0000094);
        for (uint32_t i = 0; i < uiFrames; ++i)
        {
            CrashStackFrame kFrame;
            kFrame.uiAddress = 0x1000 + i;
            std::strcpy(kFrame.acModuleTitle, "Marova");
            kRecord.SetFrame(i, kFrame);
        }
        // Clock readings on both sides of the call bracket the time stamp, which can't be
        // predicted exactly.
        const uint32_t uiBefore = static_cast<uint32_t>(std::time(nullptr));
        std::unique_ptr<uint8_t[]> pucReport;
        const uint32_t uiLength =
            CrashReportPack(&pucReport, kRecord, os::ToGamePath(m_kProgram.string()).c_str(), "A-very-long-name-beyond-16");
        const uint32_t uiAfter = static_cast<uint32_t>(std::time(nullptr));
        ASSERT_GT(uiLength, kCrashReportHeaderBytes);
        ASSERT_TRUE(pucReport);
        const std::vector<uint8_t> kReport(pucReport.get(), pucReport.get() + uiLength);
        EXPECT_EQ(ReportU32(kReport, 0), uiLength);

        uint32_t uiTime = 0, uiHeader = 0, uiSum = 0;
        // The checksums are worked out again straight from the file, and must match the three
        // values at offsets 4, 8 and 12.
        ASSERT_TRUE(crash::MapFileAndCheckSum(m_kProgram.c_str(), &uiTime, &uiHeader, &uiSum));
        EXPECT_EQ(ReportU32(kReport, 4), uiTime);
        EXPECT_EQ(ReportU32(kReport, 8), uiHeader);
        EXPECT_EQ(ReportU32(kReport, 12), uiSum);
        // The name field takes 17 bytes, 16 characters and a closing zero, so this 26-character
        // name is cut after "A-very-long-name". The explicit length brings the zero into the
        // comparison.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kReport.data() + 16), 17),
                  std::string("A-very-long-name") + '\0');
        // The time follows the name directly at 16 + 17 = 33, an unaligned offset, hence the read
        // byte by byte.
        EXPECT_GE(ReportU32(kReport, 33), uiBefore);
        EXPECT_LE(ReportU32(kReport, 33), uiAfter);

        const std::vector<uint8_t> kInflated = InflateReport(kReport);
        // The size must be settled first, since memcmp reads that many bytes from the record too.
        ASSERT_EQ(kInflated.size(), 1164u + 48u * uiFrames);
        EXPECT_EQ(0, std::memcmp(kInflated.data(), kRecord.GetBytes(), kInflated.size()));
    }
}

TEST_F(CrashReportPackTest, ShortNameIsPaddedAndMissingProgramGivesNothing)
{
    CrashRecord kRecord;
    std::unique_ptr<uint8_t[]> pucReport;
    const uint32_t uiLength = CrashReportPack(&pucReport, kRecord, os::ToGamePath(m_kProgram.string()).c_str(), "Bo");
    ASSERT_GT(uiLength, 0u);
    const std::vector<uint8_t> kReport(pucReport.get(), pucReport.get() + uiLength);
    // "Bo" is followed by 15 zeros, so the field keeps its 17 bytes and the offsets after it don't
    // move.
    EXPECT_EQ(std::vector<uint8_t>(kReport.begin() + 16, kReport.begin() + 33),
              (std::vector<uint8_t>{'B', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Starts with a non-null pointer to show that a failed pack clears it as well as returning 0.
    pucReport.reset(new uint8_t[1]);
    EXPECT_EQ(CrashReportPack(&pucReport, kRecord, os::ToGamePath((m_kRoot / "missing").string()).c_str(), "Bo"), 0u);
    EXPECT_FALSE(pucReport);
    // A failed checksum read must leave the output variable alone, so the 9 survives.
    uint32_t uiUntouched = 9;
    EXPECT_FALSE(ReadImageChecksum("", &uiUntouched, nullptr, nullptr));
    EXPECT_EQ(uiUntouched, 9u);
}

TEST_F(CrashReportPackTest, CrashInChildSendsAReportThatInflatesToTheRecord)
{
    PackingCrashListener kListener;
    kListener.m_kFolder = m_kRoot.string();
    PackingCrashListener* pkListener = &kListener;
    // The handler is installed inside the child, so the deliberate fault doesn't end the test
    // program.
    const crash::ChildOutcome kOutcome = crash::RunInChildProcess([pkListener] {
        InstallCrashHandler(pkListener);
        SetCrashMessageBox(false);
        ReportTestStoreToUnmapped();
    });
    ASSERT_TRUE(kOutcome.bExited);
    const std::vector<uint8_t> kReport = ReadReportTestFile(m_kRoot / "report.bin");
    const std::vector<uint8_t> kRecordBytes = ReadReportTestFile(m_kRoot / "record.bin");
    ASSERT_GT(kReport.size(), kCrashReportHeaderBytes);
    EXPECT_EQ(ReportU32(kReport, 0), kReport.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kReport.data() + 16)), "Hero");

    CrashRecord kRecord;
    // Parsing the raw record gives the frame count that the expected inflated size depends on.
    ASSERT_TRUE(kRecord.Parse(kRecordBytes.data(), kRecordBytes.size()));
    EXPECT_EQ(kRecord.GetExceptionCode(), 0xC0000005u);
    const std::vector<uint8_t> kInflated = InflateReport(kReport);
    EXPECT_EQ(kInflated.size(), 1164u + 48u * kRecord.GetFrameCount());
    EXPECT_EQ(kInflated, kRecordBytes);
    // The listener doesn't write this dump; it comes from the crash handling itself, in a folder
    // beside the program file.
    EXPECT_TRUE(fs::exists(m_kRoot / "Dump" / "MiniDump.dmp"));
}
