/*
 * Tests crash reporting in two ways: real faults in a child process, whose listener and log leave
 * files for the parent to read, and made-up faults passed straight to CrashExceptionFilter in this
 * process. The fixture points the program path and the user data folder into a temporary folder,
 * so logs, dumps and records land where a test can look for them. Handler, log and secrets are
 * process-wide state, so they are reset both before and after a test. The direct tests call
 * MakeFault, install the handler for its listener, take the exception filter out again and then
 * call the filter themselves.
 */
#include "client/app/crash/CrashHandler.h"
#include "platform/os/File.h"
#include "client/app/crash/CrashListener.h"
#include "client/app/crash/CrashLog.h"
#include "client/app/crash/CrashRecord.h"
#include "client/app/crash/CrashSecrets.h"
#include "client/app/net/LoginServerInfo.h"
#include "platform/crash/ChildProcess.h"
#include "platform/crash/DumpReader.h"
#include "platform/crash/FaultHandler.h"
#include "platform/crash/ModuleList.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// create_directory answers false when the folder already exists, so a name clash draws another
// number instead of sharing a folder. Other failures throw and therefore cannot loop forever.
fs::path MakeCrashTestFolder()
{
    std::random_device kRandom;
    for (;;)
    {
        const fs::path kPath = fs::temp_directory_path() / ("marova_crash_" + std::to_string(kRandom()));
        if (fs::create_directory(kPath))
            return kPath;
    }
}

// A file that cannot be opened gives an empty vector. A missing record or log is therefore noticed
// by the caller's checks, not here.
std::vector<uint8_t> ReadCrashTestFile(const fs::path& kPath)
{
    std::ifstream kFile(kPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
}

std::string ReadCrashTestText(const fs::path& kPath)
{
    const std::vector<uint8_t> kBytes = ReadCrashTestFile(kPath);
    return std::string(kBytes.begin(), kBytes.end());
}

// A store to an unmapped low address, past the sanitizers, so the crash handler sees it.
volatile uintptr_t g_uiCrashTestStoreToUnmappedAddress = 16;
// Kept out of line so that the fault has a function of its own, whose address MakeFault and the
// address lookup test also use.
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestStoreToUnmapped()
{
    *reinterpret_cast<volatile int*>(g_uiCrashTestStoreToUnmappedAddress) = 1;
}

// Puts a known number of frames under the fault: a depth of 150 makes 151 calls of this function,
// counting the one at 0 that does the store.
[[gnu::noinline]] int CrashTestRecurse(int iDepth)
{
    volatile int iLeft = iDepth;
    if (iLeft == 0)
    {
        CrashTestStoreToUnmapped();
        return 0;
    }
    volatile int iResult = CrashTestRecurse(iDepth - 1); // keeps every frame on the stack
    return iResult + 1;
}

// Recurses until the stack runs out, each frame holding a page of stack.
volatile int g_iCrashTestDepthLimit = -1;
[[gnu::noinline]] int CrashTestOverflow(int iDepth)
{
    // The depth counts up from 0 and the limit is -1, so this does not stop the recursion. Because
    // the limit is volatile, the compiler cannot conclude that the recursion is endless.
    if (iDepth == g_iCrashTestDepthLimit)
        return 0;
    volatile char acPage[4096];
    acPage[0] = static_cast<char>(iDepth);
    acPage[4095] = acPage[0];
    // Reading the page after the call keeps the frame alive. Otherwise the call could become a
    // jump that reuses the same stack, and the stack would not run out.
    return CrashTestOverflow(iDepth + 1) + acPage[4095];
}
}

// Writes the record it receives to a file for the parent process to read.
class FileCrashListener : public CrashListener
{
public:
    std::string m_kRecordPath;
    int m_iCalls = 0;
    CrashRecord m_kLast;

    void OnCrash(const CrashRecord& kRecord) override
    {
        // The count and the copy serve tests that call the filter in this process. What a child
        // writes to them does not reach the parent, so the bytes also go to a file.
        ++m_iCalls;
        m_kLast = kRecord;
        if (m_kRecordPath.empty())
            return;
        os::WriteWholeFile(m_kRecordPath.c_str(), kRecord.GetBytes(), kRecord.GetSize());
    }
};

// Keeps each text as the log hands it over, before a missing line break is added for the file:
// "first 1" arrives without one.
class CollectingCrashLogListener : public CrashLogListener
{
public:
    std::vector<std::string> m_kLines;
    void OnCrashLogLine(const char* pcLine) override { m_kLines.emplace_back(pcLine); }
};

// The program file "Marova" sits in a fresh temporary folder; the user's data folder is another
// folder inside it. Every test starts with the handler, the log and the secrets reset.
class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot = MakeCrashTestFolder();
        m_kDataHome = m_kRoot / "datahome";
        fs::create_directory(m_kDataHome);
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // Whether it existed is kept apart, so TearDown can tell an unset variable from an empty
        // one.
        const char* pcOld = std::getenv("XDG_DATA_HOME");
        m_bHadDataHome = pcOld != nullptr;
        m_kOldDataHome = pcOld ? pcOld : "";
        setenv("XDG_DATA_HOME", m_kDataHome.c_str(), 1);
        SetProgramFolder(m_kRoot);
        ResetCrashHandlerForTest();
        ClearCrashSecretsForTest();
        SetCrashLogFile(nullptr);
        SetCrashLogListener(nullptr);
        m_kListener.m_kRecordPath = (m_kRoot / "record.bin").string();
    }

    void TearDown() override
    {
        // The hook may hold references to locals of the test body, which are gone by now, so it is
        // removed first.
        os::SetMessageBoxHook(nullptr);
        os::SetModuleFileNameOverride("");
        ResetCrashHandlerForTest();
        ClearCrashSecretsForTest();
        SetCrashLogFile(nullptr);
        SetCrashLogListener(nullptr);
        LoginServerInfo::Instance().Reset();
        if (m_bHadDataHome)
            setenv("XDG_DATA_HOME", m_kOldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // With an error code, a failed clean-up is ignored instead of throwing out of TearDown.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    void SetProgramFolder(const fs::path& kFolder)
    {
        // Only the path is set; no file "Marova" is made. The folder need not exist either, which
        // the fallback tests use.
        os::SetModuleFileNameOverride(os::ToGamePath((kFolder / "Marova").string()));
    }

    // Runs the body in a child process with the crash handler installed and the box off.
    crash::ChildOutcome CrashInChild(void (*pfnBody)())
    {
        FileCrashListener* pkListener = &m_kListener;
        return crash::RunInChildProcess([pkListener, pfnBody] {
            InstallCrashHandler(pkListener);
            // With the box on, the filter would ask a question in the child. With it off, the
            // process ends by itself and gives an exit code.
            SetCrashMessageBox(false);
            pfnBody();
        });
    }

    // A made-up fault for calling the filter directly: the stack pointer at pvStack.
    void MakeFault(void* pvStack)
    {
        m_kContext = crash::CrashContext();
        // The program counter points at a real function because the filter copies code bytes from
        // there. A made-up number could not be read.
        m_kContext.uiPc = reinterpret_cast<uintptr_t>(&CrashTestStoreToUnmapped);
        m_kContext.uiSp = reinterpret_cast<uintptr_t>(pvStack);
        m_kContext.uiFp = m_kContext.uiSp;
        m_kContext.kX86.uiEip = static_cast<uint32_t>(m_kContext.uiPc);
        m_kException = crash::ExceptionRecord();
        m_kException.uiExceptionCode = 0xC0000005;
        m_kException.uiExceptionAddress = m_kContext.uiPc;
        // The pointers lead to the fixture's own members, so a test can still change registers in
        // m_kContext after this call and the filter sees them.
        m_kPointers = crash::ExceptionPointers{&m_kException, &m_kContext};
    }

    fs::path m_kRoot;
    fs::path m_kDataHome;
    bool m_bHadDataHome = false;
    std::string m_kOldDataHome;
    FileCrashListener m_kListener;
    crash::CrashContext m_kContext;
    crash::ExceptionRecord m_kException;
    crash::ExceptionPointers m_kPointers;
};

TEST_F(CrashHandlerTest, ExceptionCodesHaveTheirNames)
{
    // The last two codes have no name in the table and check the "Unknown" fallback.
    const std::pair<uint32_t, const char*> akNames[] = {
        {0x80000001, "Guard Page"},          {0x80000002, "DataType Misalignment"},
        {0x80000003, "BreakPoint"},          {0x80000004, "Single Step"},
        {0xC0000005, "Access Violation"},    {0xC0000006, "In Page Error"},
        {0xC0000008, "Invalid Handle"},      {0xC000001D, "Illegal Instruction"},
        {0xC0000025, "Noncontinuable Exception"}, {0xC0000026, "Invalid Disposition"},
        {0xC000008C, "Array Bounds Exceeded"}, {0xC000008D, "FLT Denormal Operand"},
        {0xC000008E, "FLT Divide by Zero"},  {0xC000008F, "FLT Inexact Result"},
        {0xC0000090, "FLT Invalid Operation"}, {0xC0000091, "FLT Overflow"},
        {0xC0000092, "FLT Stack Check"},     {0xC0000093, "FLT Underflow"},
        {0xC0000094, "INT Divide by Zero"},  {0xC0000095, "INT Overflow"},
        {0xC0000096, "PRIV Instruction"},    {0xC00000FD, "Stack Overflow"},
        {0x40000015, "Unknown"},             {0, "Unknown"},
    };
    for (const auto& [uiCode, pcName] : akNames)
        EXPECT_STREQ(ExceptionCodeName(uiCode), pcName) << std::hex << uiCode;
}

TEST_F(CrashHandlerTest, CrashLogWithoutFileDoesNothing)
{
    CollectingCrashLogListener kLogListener;
    // The listener is set on purpose: it shows that without a file a line is dropped before it
    // gets this far.
    SetCrashLogListener(&kLogListener);
    CrashLog("line %d", 1);
    EXPECT_TRUE(kLogListener.m_kLines.empty());
    EXPECT_STREQ(GetCrashLogPath(), "");
    EXPECT_TRUE(fs::is_empty(m_kRoot / "datahome"));
}

TEST_F(CrashHandlerTest, CrashLogWritesOneLinePerCallBesideTheProgram)
{
    CollectingCrashLogListener kLogListener;
    SetCrashLogListener(&kLogListener);
    ASSERT_TRUE(SetCrashLogFile("crash.log"));
    EXPECT_EQ(fs::path(GetCrashLogPath()), m_kRoot / "crash.log");
    CrashLog("first %d", 1);
    CrashLog("second\n");
    CrashLog("%02x ", 0xAB);
    // A line break is added only where the text does not end in one, so "second\n" does not gain
    // an empty line and "ab " keeps its blank.
    EXPECT_EQ(ReadCrashTestText(m_kRoot / "crash.log"), "first 1\nsecond\nab \n");
    ASSERT_EQ(kLogListener.m_kLines.size(), 3u);
    EXPECT_EQ(kLogListener.m_kLines[0], "first 1");

    // Names with folders are refused and switch the log off.
    for (const char* pcBad : {"../crash.log", "sub/crash.log", "..\\crash.log", ".."})
    {
        EXPECT_FALSE(SetCrashLogFile(pcBad)) << pcBad;
        EXPECT_STREQ(GetCrashLogPath(), "") << pcBad;
    }
}

TEST_F(CrashHandlerTest, CrashLogFallsBackToTheUserDataFolder)
{
    // This folder is never created, so the log cannot be opened beside the program and has to go
    // to the data folder.
    SetProgramFolder(m_kRoot / "missing-folder");
    ASSERT_TRUE(SetCrashLogFile("crash.log"));
    CrashLog("into the data folder");
    EXPECT_EQ(ReadCrashTestText(m_kDataHome / "MarovaDovera" / "crash.log"), "into the data folder\n");
}

TEST_F(CrashHandlerTest, AddressesResolveToModuleSectionAndOffset)
{
    char acModule[260];
    uint32_t uiSection = 99, uiOffset = 99;
    ASSERT_TRUE(AddressToSectionOffset(reinterpret_cast<uintptr_t>(&CrashTestStoreToUnmapped), acModule,
                                       sizeof(acModule), &uiSection, &uiOffset));
    char acProgram[260];
    ASSERT_TRUE(crash::GetProgramFilePath(acProgram, sizeof(acProgram)));
    EXPECT_STREQ(acModule, acProgram);
    EXPECT_GE(uiSection, 1u);

    // Address 16 lies in no module. The outputs still hold the results of the first lookup, so
    // these checks show that a failed one clears all three.
    EXPECT_FALSE(AddressToSectionOffset(16, acModule, sizeof(acModule), &uiSection, &uiOffset));
    EXPECT_STREQ(acModule, "");
    EXPECT_EQ(uiSection, 0u);
    EXPECT_EQ(uiOffset, 0u);
}

TEST_F(CrashHandlerTest, FaultInChildWritesDumpRecordAndLog)
{
    // CrashInChild takes a plain function pointer, so the body cannot capture anything. The bare
    // log name is enough, as it is placed in the program folder set by the fixture.
    const crash::ChildOutcome kOutcome = CrashInChild([] {
        SetCrashLogFile("crash.log");
        CrashTestStoreToUnmapped();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    ASSERT_TRUE(kOutcome.bExited); // the box is off: the filter ends the process without asking
    // 128 plus 11, the number of SIGSEGV, as a shell reports a process ended by that signal. Here
    // it is an ordinary exit code, since the filter itself ends the process.
    EXPECT_EQ(kOutcome.iExitCode, 128 + 11);

    const std::vector<uint8_t> kBytes = ReadCrashTestFile(m_kRoot / "record.bin");
    CrashRecord kRecord;
    ASSERT_TRUE(kRecord.Parse(kBytes.data(), kBytes.size())) << kBytes.size();
    EXPECT_EQ(kRecord.GetKind(), 1u);
    EXPECT_EQ(kRecord.GetExceptionCode(), 0xC0000005u);
    ASSERT_GE(kRecord.GetFrameCount(), 2u); // the faulting function and the test body at least
    EXPECT_EQ(kBytes.size(), kCrashRecordHeaderBytes + kCrashFrameEntryBytes * kRecord.GetFrameCount());
    const CrashStackFrame kFrame0 = kRecord.GetFrame(0);
    // An index equal to the maximum is one past the last possible frame. It answers frame 0
    // instead of reading beyond the table.
    const CrashStackFrame kCopy = kRecord.GetFrame(kCrashMaxFrames);
    EXPECT_EQ(0, std::memcmp(&kFrame0, &kCopy, sizeof(kFrame0)));
    // Frame 0 is the faulting instruction itself, not a return address, so it equals the recorded
    // EIP.
    EXPECT_EQ(kFrame0.uiAddress, kRecord.GetRegisters().uiEip);
    EXPECT_GE(kFrame0.uiSection, 1u);
    EXPECT_NE(kFrame0.uiFramePointer, 0u);
    char acProgram[260];
    ASSERT_TRUE(crash::GetProgramFilePath(acProgram, sizeof(acProgram)));
    // The record keeps at most 15 characters of the module title, so the expected name is cut in
    // the same way.
    EXPECT_EQ(std::string(kFrame0.acModuleTitle), std::string(crash::FileTitleOf(acProgram)).substr(0, 15));

    // The dump beside the program (not beside the test binary that faulted).
    const fs::path kDump = m_kRoot / "Dump" / "MiniDump.dmp";
    crash::DumpContents kContents;
    ASSERT_TRUE(crash::ReadDumpFile(kDump.string(), &kContents));
    EXPECT_EQ(kContents.uiExceptionCode, 0xC0000005u);
    // The dump's address is wider than the record's 32 bits, so only the low 32 bits can be
    // compared.
    EXPECT_EQ(static_cast<uint32_t>(kContents.ullExceptionAddress), kFrame0.uiAddress);

    const std::string kLog = ReadCrashTestText(m_kRoot / "crash.log");
    // The match stops at the label because the address after it can differ from run to run.
    EXPECT_NE(kLog.find("!!UNHANDLED EXCEPTION!!\n\nModule: " + std::string(acProgram) +
                        "\nException: Access Violation(C0000005)\nFault Address: "),
              std::string::npos);
    EXPECT_NE(kLog.find("CALL STACK DUMP\n"), std::string::npos);
    EXPECT_NE(kLog.find("REGISTER DUMP\n"), std::string::npos);
    EXPECT_NE(kLog.find("STACK DUMP\n"), std::string::npos);
    EXPECT_NE(kLog.find("CODE DUMP\n"), std::string::npos);
    EXPECT_NE(kLog.find("Saved dump file to '" + kDump.string() + "'"), std::string::npos);
}

TEST_F(CrashHandlerTest, FaultInSystemLibraryDumpsBesideTheProgram)
{
    const crash::ChildOutcome kOutcome = CrashInChild([] {
        SetCrashLogFile("crash.log");
        // Calling through a volatile pointer stops the compiler from replacing strlen with code of
        // its own, and printing the result keeps the call from being dropped. The fault then
        // happens inside the C library.
        size_t (*volatile pfnLength)(const char*) = &std::strlen;
        std::printf("%zu", pfnLength(reinterpret_cast<const char*>(uintptr_t{16})));
    });
    ASSERT_TRUE(kOutcome.bExited);
    const std::string kLog = ReadCrashTestText(m_kRoot / "crash.log");
    const size_t uiModule = kLog.find("Module: ");
    ASSERT_NE(uiModule, std::string::npos);
    // The module name starts after the 8 characters of "Module: " and runs to the end of that
    // line.
    const std::string kModule = kLog.substr(uiModule + 8, kLog.find('\n', uiModule) - uiModule - 8);
    char acProgram[260];
    ASSERT_TRUE(crash::GetProgramFilePath(acProgram, sizeof(acProgram)));
    EXPECT_NE(kModule, acProgram); // the fault is in a library
    EXPECT_NE(kModule.find(".so"), std::string::npos) << kModule;
    EXPECT_TRUE(fs::exists(m_kRoot / "Dump" / "MiniDump.dmp"));
    // The dump folder follows the program, not the faulting module, so nothing may appear beside
    // the library.
    EXPECT_FALSE(fs::exists(fs::path(kModule).parent_path() / "Dump"));
}

TEST_F(CrashHandlerTest, DumpFallsBackToTheUserDataFolder)
{
    SetProgramFolder(m_kRoot / "missing-folder");
    const crash::ChildOutcome kOutcome = CrashInChild([] { CrashTestStoreToUnmapped(); });
    ASSERT_TRUE(kOutcome.bExited);
    EXPECT_TRUE(fs::exists(m_kDataHome / "MarovaDovera" / "Dump" / "MiniDump.dmp"));
    // The fallback must not create the missing program folder on its way to the data folder.
    EXPECT_FALSE(fs::exists(m_kRoot / "missing-folder"));
}

TEST_F(CrashHandlerTest, DeepStackGivesExactlyOneHundredFrames)
{
    const crash::ChildOutcome kOutcome = CrashInChild([] { CrashTestRecurse(150); });
    ASSERT_TRUE(kOutcome.bExited);
    const std::vector<uint8_t> kBytes = ReadCrashTestFile(m_kRoot / "record.bin");
    CrashRecord kRecord;
    ASSERT_TRUE(kRecord.Parse(kBytes.data(), kBytes.size()));
    // The 151 recursion frames alone exceed the record's table, so the walk stops at 100.
    EXPECT_EQ(kRecord.GetFrameCount(), 100u);
    // A header of 1164 bytes and 48 for each frame give 5964. The sizes are written as numbers so
    // that a changed layout constant fails here.
    EXPECT_EQ(kBytes.size(), 1164u + 48u * 100u);
}

TEST_F(CrashHandlerTest, StackOverflowIsReportedFromTheSignalStack)
{
    const crash::ChildOutcome kOutcome = CrashInChild([] {
        SetCrashLogFile("crash.log");
        // Once the stack is used up, a handler can run only on a separate signal stack. Without
        // one, neither the record nor the dump would be written.
        CrashTestOverflow(0);
    });
    ASSERT_TRUE(kOutcome.bExited);
    const std::vector<uint8_t> kBytes = ReadCrashTestFile(m_kRoot / "record.bin");
    CrashRecord kRecord;
    ASSERT_TRUE(kRecord.Parse(kBytes.data(), kBytes.size()));
    // A stack overflow raises the same signal as a bad store, so this code shows that the handler
    // tells the two apart.
    EXPECT_EQ(kRecord.GetExceptionCode(), 0xC00000FDu);
    EXPECT_EQ(kRecord.GetFrameCount(), 100u);
    EXPECT_NE(ReadCrashTestText(m_kRoot / "crash.log").find("Exception: Stack Overflow(C00000FD)"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_kRoot / "Dump" / "MiniDump.dmp"));
}

TEST_F(CrashHandlerTest, MessageBoxDecidesWhetherToHandTheFaultOn)
{
    // The filter reads a kilobyte upwards from the stack pointer rounded down to 32. The alignment
    // keeps that start inside the buffer, and 2048 bytes leave room for the read.
    alignas(32) uint8_t aucStack[2048] = {};
    MakeFault(aucStack);
    InstallCrashHandler(&m_kListener);
    crash::SetUnhandledExceptionFilter(nullptr); // only the paths and the listener are wanted here

    std::string kText, kCaption;
    unsigned uiType = 0;
    int iAnswer = 6; // Yes
    int iCalls = 0;
    // The hook captures by reference, so assigning iAnswer later changes the reply without a new
    // hook.
    os::SetMessageBoxHook([&](const char* pcText, const char* pcCaption, unsigned uiBoxType) {
        ++iCalls;
        kText = pcText;
        kCaption = pcCaption;
        uiType = uiBoxType;
        return iAnswer;
    });
    // Yes asks for a debugger, so the filter passes the fault on to the next handler. No, or a box
    // that is off, makes it keep the fault for itself.
    EXPECT_EQ(CrashExceptionFilter(&m_kPointers), crash::kExceptionContinueSearch);
    EXPECT_EQ(iCalls, 1);
    EXPECT_EQ(kCaption, "Unhandled Exception");
    EXPECT_EQ(uiType, 0x4u | 0x10u | 0x1000u);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(kText.rfind("!!UNHANDLED EXCEPTION!!\n\nModule: ", 0), 0u);
    EXPECT_NE(kText.find("Please report the dump file to developer.\nDump file saved to: " +
                         (m_kRoot / "Dump" / "MiniDump.dmp").string() + "\n\nPress Yes to debug."),
              std::string::npos)
        << kText;
    EXPECT_EQ(m_kListener.m_iCalls, 1);

    iAnswer = 7; // No
    EXPECT_EQ(CrashExceptionFilter(&m_kPointers), crash::kExceptionExecuteHandler);
    SetCrashMessageBox(false);
    EXPECT_EQ(CrashExceptionFilter(&m_kPointers), crash::kExceptionExecuteHandler);
    EXPECT_EQ(iCalls, 2); // not asked with the box off
}

// The log's layout from the register dump on, and the record's bytes that go with it: registers
// in their order, a kilobyte of stack from the stack pointer rounded down to 32, the code bytes.
TEST_F(CrashHandlerTest, FilterLogsAndRecordsRegistersStackAndCode)
{
    alignas(32) uint8_t aucStack[2048];
    // As 7 is odd, the bytes run through all 256 values before they repeat. A dump that starts at
    // a wrong offset, such as 16, therefore does not match.
    for (size_t i = 0; i < sizeof(aucStack); ++i)
        aucStack[i] = static_cast<uint8_t>(i * 7 + 3);
    MakeFault(aucStack + 21); // rounded down to the buffer's start (to 32, not 16)
    // The values differ from one another, so two swapped registers show up. EIP alone keeps what
    // MakeFault gave it, because it has to agree with the code address.
    const uint32_t auiValues[16] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666,
                                    0x77777777, 0x88888888, m_kContext.kX86.uiEip, 0x00000246, 0x23, 0x2B,
                                    0x2C, 0x2D, 0x53, 0x2E};
    crash::X86Registers& kR = m_kContext.kX86;
    // Same order as the values above and as the stored record: index i means the same register in
    // all three.
    uint32_t* apuiFields[16] = {&kR.uiEax, &kR.uiEbx, &kR.uiEcx, &kR.uiEdx, &kR.uiEsi, &kR.uiEdi,
                                &kR.uiEbp, &kR.uiEsp, &kR.uiEip, &kR.uiEflags, &kR.uiCs, &kR.uiDs,
                                &kR.uiEs,  &kR.uiSs,  &kR.uiFs,  &kR.uiGs};
    for (int i = 0; i < 16; ++i)
        *apuiFields[i] = auiValues[i];
    InstallCrashHandler(&m_kListener);
    crash::SetUnhandledExceptionFilter(nullptr);
    SetCrashMessageBox(false);
    CollectingCrashLogListener kLogListener;
    SetCrashLogListener(&kLogListener);
    ASSERT_TRUE(SetCrashLogFile("crash.log"));

    EXPECT_EQ(CrashExceptionFilter(&m_kPointers), crash::kExceptionExecuteHandler);
    ASSERT_EQ(m_kListener.m_iCalls, 1);
    const CrashRecord& kRecord = m_kListener.m_kLast;
    const uint8_t* pucBytes = kRecord.GetBytes();
    uint32_t auiStored[16];
    // The registers follow the stack bytes: 16 code bytes start at 4, 1024 stack bytes at 20, and
    // 20 + 1024 = 1044.
    std::memcpy(auiStored, pucBytes + 1044, sizeof(auiStored));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(auiStored[i], auiValues[i]) << "register " << i;
    EXPECT_EQ(0, std::memcmp(pucBytes + 20, aucStack, 1024));
    EXPECT_EQ(0, std::memcmp(pucBytes + 4, reinterpret_cast<const void*>(m_kContext.uiPc), 16));

    const std::string kSeparator(71, '=');
    // The second entry is a placeholder. That line holds a module path and an address, so the loop
    // below skips index 1 and only its beginning is checked afterwards.
    const std::vector<std::string> kHead = {kSeparator + "\n", "", kSeparator + "\n", kSeparator + "\n",
                                            "CALL STACK DUMP\n", kSeparator + "\n",
                                            "Address | Frame | (section:offset) | (              parameters             "
                                            ")       | module \n"};
    const std::vector<std::string>& kLines = kLogListener.m_kLines;
    ASSERT_GT(kLines.size(), kHead.size());
    for (size_t i = 0; i < kHead.size(); ++i)
        if (i != 1)
            EXPECT_EQ(kLines[i], kHead[i]) << i;
    EXPECT_EQ(kLines[1].rfind("!!UNHANDLED EXCEPTION!!\n\nModule: ", 0), 0u);

    char acLine[128];
    std::vector<std::string> kTail = {kSeparator + "\n", "REGISTER DUMP\n", kSeparator + "\n",
                                      "EAX : 0x11111111  EBX : 0x22222222  ECX : 0x33333333  EDX : 0x44444444\n",
                                      "ESI : 0x55555555  EDI : 0x66666666  EBP : 0x77777777  ESP : 0x88888888\n"};
    std::snprintf(acLine, sizeof(acLine), "EIP : 0x%08x  FLG : 0x00000246   CS : 0x00000023   DS : 0x0000002b\n",
                  auiValues[8]);
    kTail.emplace_back(acLine);
    kTail.emplace_back(" ES : 0x0000002c   SS : 0x0000002d   FS : 0x00000053   GS : 0x0000002e\n");
    kTail.emplace_back("\n");
    // Each byte is a log call of its own, and a lone blank goes before each group of four. A row
    // of 16 bytes therefore adds 4 + 16 = 20 entries.
    const auto AddRow = [&](const uint8_t* pucRow) {
        for (int i = 0; i < 16; ++i)
        {
            if (i % 4 == 0)
                kTail.emplace_back(" ");
            std::snprintf(acLine, sizeof(acLine), "%02x ", pucRow[i]);
            kTail.emplace_back(acLine);
        }
    };
    for (const char* pcTitle : {"STACK DUMP\n"})
    {
        kTail.push_back(kSeparator + "\n");
        kTail.emplace_back(pcTitle);
        kTail.push_back(kSeparator + "\n");
    }
    // 64 rows of 16 bytes cover the 1024 bytes of stack. With its address and its line end, a row
    // makes 22 entries.
    for (size_t uiRow = 0; uiRow < 64; ++uiRow)
    {
        std::snprintf(acLine, sizeof(acLine), "%08x: ",
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aucStack) + uiRow * 16));
        kTail.emplace_back(acLine);
        AddRow(aucStack + uiRow * 16);
        kTail.emplace_back("\n");
    }
    kTail.emplace_back("\n");
    kTail.push_back(kSeparator + "\n");
    kTail.emplace_back("CODE DUMP\n");
    kTail.push_back(kSeparator + "\n");
    // Unlike the stack rows, this label has no blank after the colon; the blank comes from the
    // first group of the row.
    std::snprintf(acLine, sizeof(acLine), "%08x:", auiValues[8]);
    kTail.emplace_back(acLine);
    AddRow(reinterpret_cast<const uint8_t*>(m_kContext.uiPc));
    kTail.emplace_back("\n");
    kTail.emplace_back("\n");

    const auto kRegisters = std::find(kLines.begin(), kLines.end(), "REGISTER DUMP\n");
    ASSERT_NE(kRegisters, kLines.end());
    // The frame lines and the blank line that ends them sit between the heading and the registers.
    EXPECT_EQ(*(kRegisters - 2), "\n");
    // The tail begins at the separator just before the title. Taking the smaller length keeps the
    // range inside the log, so a log that is too short fails the comparison instead of being read
    // past its end.
    const std::vector<std::string> kActualTail(kRegisters - 1, kRegisters - 1 + std::min<ptrdiff_t>(
                                                                                   kLines.end() - (kRegisters - 1),
                                                                                   static_cast<ptrdiff_t>(kTail.size())));
    EXPECT_EQ(kActualTail, kTail);
    // The dump outcome follows the code dump; nothing else is logged.
    ASSERT_EQ(kLines.end() - (kRegisters - 1), static_cast<ptrdiff_t>(kTail.size()) + 1);
    EXPECT_EQ(kLines.back().rfind("Saved dump file to '", 0), 0u) << kLines.back();
    // One call, one line of the file.
    const std::string kFile = ReadCrashTestText(m_kRoot / "crash.log");
    std::string kExpectedFile;
    for (const std::string& kLine : kLines)
        kExpectedFile += kLine.empty() || kLine.back() != '\n' ? kLine + "\n" : kLine;
    EXPECT_EQ(kFile, kExpectedFile);
}

TEST_F(CrashHandlerTest, SecretsAreWipedBeforeTheRecordIsBuilt)
{
    alignas(32) char acStack[2048] = {};
    // Offset 64 lies within the kilobyte that the record copies from the start of this buffer, so
    // the text would show up there if it were wiped too late.
    std::strcpy(acStack + 64, "hunter2-password");
    ASSERT_TRUE(RegisterCrashSecret(acStack + 64, 32));
    // The test itself registers neither the token nor the cipher text, yet the crash path has to
    // clear both.
    ASSERT_TRUE(LoginServerInfo::Instance().SetToken("launcher-token-123"));
    std::strcpy(LoginServerInfo::Instance().GetHandoffCipherBuffer(), "0a1b2c");
    MakeFault(acStack);
    InstallCrashHandler(&m_kListener);
    crash::SetUnhandledExceptionFilter(nullptr);
    SetCrashMessageBox(false);

    EXPECT_EQ(CrashExceptionFilter(&m_kPointers), crash::kExceptionExecuteHandler);
    EXPECT_EQ(acStack[64], '\0');
    EXPECT_STREQ(LoginServerInfo::Instance().GetToken(), "");
    EXPECT_STREQ(LoginServerInfo::Instance().GetHandoffCipher(), "");
    ASSERT_EQ(m_kListener.m_iCalls, 1);
    const uint8_t* pucStack = m_kListener.m_kLast.GetStackBytes();
    // The explicit length keeps the zero bytes, which would end a C string early, so the search
    // covers the whole stack copy.
    const std::string kRecordStack(reinterpret_cast<const char*>(pucStack), kCrashStackBytes);
    EXPECT_EQ(kRecordStack.find("hunter2"), std::string::npos);
}

TEST_F(CrashHandlerTest, SecretTableIsBounded)
{
    // One buffer more than the table can hold. The outer vector never grows afterwards, so the
    // registered addresses stay valid during the test.
    std::vector<std::vector<char>> kBuffers(kMaxCrashSecrets + 1, std::vector<char>(8, 'x'));
    for (size_t i = 0; i < kMaxCrashSecrets; ++i)
        EXPECT_TRUE(RegisterCrashSecret(kBuffers[i].data(), 8));
    // A known address succeeds even while the table is full, as it takes no new entry. Its size
    // drops from 8 to 4, so the wipe clears bytes 0 to 3 and leaves byte 4 as 'x'.
    EXPECT_TRUE(RegisterCrashSecret(kBuffers[0].data(), 4)); // already there: size updated
    EXPECT_FALSE(RegisterCrashSecret(kBuffers[kMaxCrashSecrets].data(), 8));
    EXPECT_FALSE(RegisterCrashSecret(nullptr, 8));
    // Buffer 1 is taken out before the wipe and must keep its contents, while buffer 2, still
    // registered with 8 bytes, is cleared up to its last one.
    UnregisterCrashSecret(kBuffers[1].data());
    WipeCrashSecrets();
    EXPECT_EQ(kBuffers[0][3], '\0');
    EXPECT_EQ(kBuffers[0][4], 'x');
    EXPECT_EQ(kBuffers[1][0], 'x');
    EXPECT_EQ(kBuffers[2][7], '\0');
}
