/*
 * Exercises the crash layer from its plain helpers up to real faults. The first tests feed made-up
 * signals, contexts, bytes and files to the mapping, checksum, module and dump functions and
 * compare the results. The later ones run children that install a filter and then fault or abort;
 * the parent judges them by their exit state, the dump file and a text log. Paths and the filter's
 * decision pass through globals, which must be set before RunInChildProcess so that the child
 * inherits them. Tests that need files work in a scratch folder and delete it at their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <gnu/libc-version.h>

#include "platform/crash/ChildProcess.h"
#include "platform/crash/DumpFile.h"
#include "platform/crash/DumpReader.h"
#include "platform/crash/DumpWriter.h"
#include "platform/crash/FaultHandler.h"
#include "platform/crash/ImageChecksum.h"
#include "platform/crash/ModuleList.h"
#include "platform/crash/SafeMemory.h"
#include "platform/crash/StackWalker.h"
#include "platform/os/ByteWriter.h"

namespace
{
namespace fs = std::filesystem;

// The process id keeps parallel runs apart and pcName keeps the tests of one run apart. Removing
// the folder first clears what an interrupted run with the same id may have left.
fs::path MakeScratchFolder(const char* pcName)
{
    const fs::path kPath = fs::temp_directory_path() / ("crash_layer_" + std::to_string(getpid()) + "_" + pcName);
    fs::remove_all(kPath);
    fs::create_directories(kPath);
    return kPath;
}

// A store to an unmapped low address, past the sanitizers, so the signal handler sees it.
volatile uintptr_t g_uiStoreToUnmappedAddressAddress = 16;
// The volatile address and target keep the compiler from reasoning about the store or dropping it.
// Other tests also use this function's own address as a code address that lies in the program
// file.
__attribute__((noinline, no_sanitize("address", "undefined"))) void StoreToUnmappedAddress()
{
    *reinterpret_cast<volatile int*>(g_uiStoreToUnmappedAddressAddress) = 1;
}

// Children that end by a signal leave no core file behind.
void NoCoreFiles()
{
    struct rlimit kNone{0, 0};
    setrlimit(RLIMIT_CORE, &kNone);
}

std::string ProgramPath()
{
    char acPath[crash::kModulePathChars];
    return crash::GetProgramFilePath(acPath, sizeof(acPath)) ? acPath : "";
}

// Text appended by a filter in a child process and read by the parent.
std::string g_kChildLogPath;
// Opens and closes the file for each call, so the text has left the stdio buffer before the
// process ends by a signal or _exit, neither of which would flush it.
void AppendChildLog(const std::string& kLine)
{
    FILE* pkFile = std::fopen(g_kChildLogPath.c_str(), "a");
    if (pkFile)
    {
        std::fputs(kLine.c_str(), pkFile);
        std::fclose(pkFile);
    }
}
// A file that cannot be opened reads as an empty string, so a child that logged nothing fails the
// text comparison instead of raising an error here.
std::string ReadText(const fs::path& kPath)
{
    std::ifstream kFile(kPath);
    return std::string((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
}

TEST(CrashLayer, SignalsMapToExceptionCodes)
{
    // For SIGSEGV the fault address is weighed against the stack pointer: 0x7ffeffff8 lies 8 bytes
    // below 0x7fff00000 and 0x7fff00010 lies 16 above it, and both count as stack overflow, while
    // address 16 is far away and counts as an access violation. The SI_USER row repeats the near
    // address to show that the signal code takes precedence over the distance.
    struct Case
    {
        int iSignal;
        int iCode;
        uintptr_t uiFault;
        uintptr_t uiSp;
        uint32_t uiExpected;
    } const akCases[] = {
        {SIGSEGV, SEGV_MAPERR, 16, 0x7fff0000, crash::kExceptionAccessViolation},
        {SIGSEGV, SEGV_ACCERR, 0x7ffeffff8, 0x7fff00000, crash::kExceptionStackOverflow},
        {SIGSEGV, SEGV_MAPERR, 0x7fff00010, 0x7fff00000, crash::kExceptionStackOverflow},
        {SIGSEGV, SI_USER, 0x7fff00010, 0x7fff00000, crash::kExceptionAccessViolation}, // sent, not a fault
        {SIGBUS, BUS_ADRALN, 1, 0, crash::kExceptionDatatypeMisalignment},
        {SIGBUS, BUS_ADRERR, 1, 0, crash::kExceptionInPageError},
        {SIGFPE, FPE_INTDIV, 0, 0, crash::kExceptionIntDivideByZero},
        {SIGFPE, FPE_INTOVF, 0, 0, crash::kExceptionIntOverflow},
        {SIGFPE, FPE_FLTDIV, 0, 0, crash::kExceptionFltDivideByZero},
        {SIGFPE, FPE_FLTOVF, 0, 0, crash::kExceptionFltOverflow},
        {SIGFPE, FPE_FLTUND, 0, 0, crash::kExceptionFltUnderflow},
        {SIGFPE, FPE_FLTRES, 0, 0, crash::kExceptionFltInexactResult},
        {SIGFPE, FPE_FLTINV, 0, 0, crash::kExceptionFltInvalidOperation},
        {SIGFPE, FPE_FLTSUB, 0, 0, crash::kExceptionArrayBoundsExceeded},
        {SIGILL, ILL_ILLOPC, 0, 0, crash::kExceptionIllegalInstruction},
        {SIGILL, ILL_PRVOPC, 0, 0, crash::kExceptionPrivInstruction},
        {SIGABRT, SI_TKILL, 0, 0, crash::kExceptionFatalAppExit},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(crash::ExceptionCodeFromSignal(kCase.iSignal, kCase.iCode, kCase.uiFault, kCase.uiSp),
                  kCase.uiExpected)
            << "signal " << kCase.iSignal << " code " << kCase.iCode;
}

#if defined(__x86_64__)
// The source registers hold distinct values, so a swapped pair shows up. Those wider than 32 bits
// check that the x86 record keeps the low half, as 0x11111111AAAAAAAA gives 0xAAAAAAAA, while uiPc
// and uiSp keep the full width.
TEST(CrashLayer, HostRegistersFillTheX86Record)
{
    ucontext_t kUc;
    std::memset(&kUc, 0, sizeof(kUc));
    greg_t* pkRegs = kUc.uc_mcontext.gregs;
    pkRegs[REG_RAX] = 0x11111111AAAAAAAAll;
    pkRegs[REG_RBX] = 0xBBBB0001;
    pkRegs[REG_RCX] = 0xCCCC0002;
    pkRegs[REG_RDX] = 0xDDDD0003;
    pkRegs[REG_RSI] = 0x51510004;
    pkRegs[REG_RDI] = 0xD1D10005;
    pkRegs[REG_RBP] = 0x7ffd0000B0B0ll;
    pkRegs[REG_RSP] = 0x7ffd00005050ll;
    pkRegs[REG_RIP] = 0x5555DEADBEEFll;
    pkRegs[REG_EFL] = 0x246;
    // This slot packs four 16-bit selectors: CS in the lowest bits, then GS, FS and SS. The value
    // is 0x002B000900070033, which gives CS 0x33, GS 7, FS 9 and SS 0x2B.
    pkRegs[REG_CSGSFS] = static_cast<greg_t>(0x002B000000000033ull | (0x0007ull << 16) | (0x0009ull << 32));

    crash::CrashContext kContext;
    crash::FillCrashContext(&kUc, &kContext);
    const crash::X86Registers& kX = kContext.kX86;
    EXPECT_EQ(kX.uiEax, 0xAAAAAAAAu);
    EXPECT_EQ(kX.uiEbx, 0xBBBB0001u);
    EXPECT_EQ(kX.uiEcx, 0xCCCC0002u);
    EXPECT_EQ(kX.uiEdx, 0xDDDD0003u);
    EXPECT_EQ(kX.uiEsi, 0x51510004u);
    EXPECT_EQ(kX.uiEdi, 0xD1D10005u);
    EXPECT_EQ(kX.uiEbp, 0x0000B0B0u);
    EXPECT_EQ(kX.uiEsp, 0x00005050u);
    EXPECT_EQ(kX.uiEip, 0xDEADBEEFu);
    EXPECT_EQ(kX.uiEflags, 0x246u);
    EXPECT_EQ(kX.uiCs, 0x33u);
    EXPECT_EQ(kX.uiGs, 0x7u);
    EXPECT_EQ(kX.uiFs, 0x9u);
    EXPECT_EQ(kX.uiSs, 0x2Bu);
    // The x86-64 signal context has no DS or ES slot, so the record is expected to hold 0 for
    // both.
    EXPECT_EQ(kX.uiDs, 0u);
    EXPECT_EQ(kX.uiEs, 0u);
    EXPECT_EQ(kContext.uiPc, 0x5555DEADBEEFu);
    EXPECT_EQ(kContext.uiSp, 0x7ffd00005050u);
    // The argument slots follow the System V calling order RDI, RSI, RDX, RCX, which puts RCX at
    // index 3.
    EXPECT_EQ(kContext.auiArgs[0], 0xD1D10005u); // RDI
    EXPECT_EQ(kContext.auiArgs[3], 0xCCCC0002u); // RCX
    EXPECT_EQ(kContext.uiHostRegisterCount, static_cast<uint32_t>(NGREG));
    EXPECT_EQ(kContext.aullHostRegisters[REG_RIP], 0x5555DEADBEEFu);
    EXPECT_STREQ(crash::HostRegisterName(crash::kArchX86_64, REG_RIP), "rip");
    EXPECT_STREQ(crash::HostRegisterName(crash::kArchX86_64, NGREG), "");
}
#endif

TEST(CrashLayer, NullContextGivesZeros)
{
    crash::CrashContext kContext;
    // A nonzero start value lets the test tell a cleared context from one that was left alone.
    kContext.uiPc = 5;
    crash::FillCrashContext(nullptr, &kContext);
    EXPECT_EQ(kContext.uiPc, 0u);
    EXPECT_EQ(kContext.uiHostRegisterCount, 0u);
}

TEST(CrashLayer, SafeReadStopsAtUnmappedPage)
{
    const long lPage = sysconf(_SC_PAGESIZE);
    ASSERT_GT(lPage, 0);
    const size_t uiPage = static_cast<size_t>(lPage);
    // Both pages come from one mapping, so the page protected below is sure to follow directly on
    // the readable one.
    void* pvMap = mmap(nullptr, uiPage * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pvMap, MAP_FAILED);
    unsigned char* puc = static_cast<unsigned char*>(pvMap);
    std::memset(puc, 0x5A, uiPage * 2);
    ASSERT_EQ(mprotect(puc + uiPage, uiPage, PROT_NONE), 0);

    // 0xEE differs from the 0x5A in the pages and from the zero fill, so a byte the function
    // failed to write would stand out.
    std::vector<unsigned char> kOut(64, 0xEE);
    // Fully readable range.
    EXPECT_EQ(crash::ReadMemorySafely(reinterpret_cast<uintptr_t>(puc), kOut.data(), 64), 64u);
    EXPECT_EQ(kOut[63], 0x5A);
    // Straddling into the protected page: the readable prefix, zeros after.
    const uintptr_t uiStart = reinterpret_cast<uintptr_t>(puc + uiPage - 16);
    // The range starts 16 bytes before the page boundary: output bytes 0 to 15 come from the first
    // page and the remaining 48 must be zeroed.
    EXPECT_EQ(crash::ReadMemorySafely(uiStart, kOut.data(), 64), 16u);
    EXPECT_EQ(kOut[15], 0x5A);
    EXPECT_EQ(kOut[16], 0);
    EXPECT_EQ(kOut[63], 0);
    // Nothing readable at all.
    EXPECT_EQ(crash::ReadMemorySafely(16, kOut.data(), 64), 0u);
    EXPECT_EQ(kOut[0], 0);
    munmap(pvMap, uiPage * 2);
}

TEST(CrashLayer, AddressesResolveToModuleAndSegment)
{
    crash::ModuleInfo kModule;
    uint32_t uiSection = 0, uiOffset = 0;
    const uintptr_t uiOwn = reinterpret_cast<uintptr_t>(&StoreToUnmappedAddress);
    ASSERT_TRUE(crash::FindModuleSection(uiOwn, &kModule, &uiSection, &uiOffset));
    // The loader lists the program without a name, so DescribeModule falls back to
    // GetProgramFilePath, the same source ProgramPath uses.
    EXPECT_EQ(std::string(kModule.acPath), ProgramPath());
    // Segments are numbered from 1, so a 0 would mean the output had not been set.
    EXPECT_GE(uiSection, 1u);
    EXPECT_LE(kModule.uiStart, uiOwn);
    EXPECT_GT(kModule.uiEnd, uiOwn);

    const uintptr_t uiLibc = reinterpret_cast<uintptr_t>(&gnu_get_libc_version);
    ASSERT_TRUE(crash::FindModuleSection(uiLibc, &kModule, &uiSection, &uiOffset));
    // A substring match, because the file name usually carries a version suffix, as in libc.so.6.
    EXPECT_NE(std::string(kModule.acPath).find("libc.so"), std::string::npos) << kModule.acPath;
    EXPECT_STREQ(crash::FileTitleOf(kModule.acPath), fs::path(kModule.acPath).filename().c_str());

    // The same low address that StoreToUnmappedAddress writes to; no module has a segment there.
    EXPECT_FALSE(crash::FindModuleSection(16, &kModule, &uiSection, &uiOffset));
}

// The expected values are spelled as word sum plus length to keep the two parts apart. Bytes 01 02
// form the word 0x0201, and the length 2 makes it 0x0203; bytes 10 00 22 give 0x10 + 0x22 + 3 =
// 0x35.
TEST(CrashLayer, ImageChecksumFoldsWordsAndAddsLength)
{
    struct Case
    {
        std::vector<unsigned char> kBytes;
        uint32_t uiExpected;
    } const akCases[] = {
        {{}, 0},
        {{0x01, 0x02}, 0x0201 + 2},
        {{0xFF, 0xFF, 0x01, 0x00}, 1 + 4}, // 0xFFFF + 1 carries into 1
        {{0x10, 0x00, 0x22}, 0x10 + 0x22 + 3}, // odd last byte counts as a word
    };
    // The empty row passes size 0 and possibly a null pointer, since data() of an empty vector may
    // be null.
    for (const Case& kCase : akCases)
        EXPECT_EQ(crash::ComputeImageChecksum(kCase.kBytes.data(), kCase.kBytes.size()), kCase.uiExpected);
}

TEST(CrashLayer, MapFileAndCheckSumReadsTheFile)
{
    const fs::path kFolder = MakeScratchFolder("checksum");
    const fs::path kFile = kFolder / "plain.bin";
    {
        // The inner scope closes the stream, so the three bytes are in the file before it is
        // mapped.
        std::ofstream kOut(kFile, std::ios::binary);
        kOut.write("\x01\x02\x03", 3);
    }
    // uiHeader starts at 7 so that the 0 expected below shows a real write and not a leftover.
    uint32_t uiTime = 0, uiHeader = 7, uiSum = 0;
    ASSERT_TRUE(crash::MapFileAndCheckSum(kFile.c_str(), &uiTime, &uiHeader, &uiSum));
    EXPECT_EQ(uiHeader, 0u); // not an executable image
    // The words are 0x0201 and the odd last byte 0x03; with the length 3 the sum is 0x0207.
    EXPECT_EQ(uiSum, 0x0201u + 0x03u + 3u);
    EXPECT_NE(uiTime, 0u);

    // The program itself: its build id gives the header word.
    ASSERT_TRUE(crash::MapFileAndCheckSum(ProgramPath().c_str(), &uiTime, &uiHeader, &uiSum));
    EXPECT_NE(uiSum, 0u);

    // The marker 99 must survive the call, because a failure leaves the outputs unchanged.
    uint32_t uiUntouched = 99;
    EXPECT_FALSE(crash::MapFileAndCheckSum((kFolder / "missing").c_str(), &uiUntouched, nullptr, nullptr));
    EXPECT_EQ(uiUntouched, 99u);
    // Linux lets a folder be opened for reading, so a successful open alone does not make the path
    // a usable file.
    EXPECT_FALSE(crash::MapFileAndCheckSum(kFolder.c_str(), nullptr, nullptr, nullptr)); // a folder
    fs::remove_all(kFolder);
}

// A minimal 64-bit little-endian ELF image: the header, a load segment and a note segment whose
// notes are an unrelated one and the build id (first word 0x12345678).
struct ElfFixture
{
    // Class 2 marks a 64-bit image and 56 is the size of a 64-bit program header. A test changes
    // one of these fields before Build to spoil a single property of an otherwise good image.
    uint8_t ucClass = 2;
    uint16_t usPhEntry = 56;
    uint16_t usPhCount = 2;
    uint64_t ullNoteSizeExtra = 0; // added to the note segment's size

    std::vector<uint8_t> Build() const
    {
        // The notes follow the 64-byte header and two 56-byte entries, at 64 + 112 = 176. This
        // holds even with a changed usPhEntry or usPhCount, since those alter the header's claims
        // and not the layout.
        constexpr uint64_t kNotesAt = 64 + 2 * 56;
        ByteWriter kNotes;
        // A note is its name size, descriptor size and type, followed by the name and the
        // descriptor. Type 3 under the name GNU is the build id, so a reader has to step over the
        // type 1 note first. The two take 20 and 24 bytes, 44 together.
        kNotes.U32(4); kNotes.U32(4); kNotes.U32(1); kNotes.Bytes("GNU", 4); kNotes.U32(0xAAAAAAAA);
        kNotes.U32(4); kNotes.U32(8); kNotes.U32(3); kNotes.Bytes("GNU", 4); kNotes.U32(0x12345678); kNotes.U32(9);
        ByteWriter kOut;
        // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
        // escape.
        kOut.Bytes("\x7f" "ELF", 4);
        kOut.U8(ucClass);
        // Data encoding 1 stands for little-endian.
        kOut.U8(1);
        // The fills jump between the fields that matter: from byte 6 to the program header offset
        // at 0x20, from 0x28 to the entry size and count at 0x36, and from 0x3A to the end of the
        // header at 64. What they skip stays 0.
        kOut.Fill(0, 0x20 - 6);
        kOut.U64(64);         // program headers
        kOut.Fill(0, 0x36 - 0x28);
        kOut.U16(usPhEntry);
        kOut.U16(usPhCount);
        kOut.Fill(0, 64 - 0x3A);
        // Type 1 is a load segment and 4 a note segment. The load entry is zero apart from its
        // type, so the note entry alone points at data.
        for (uint32_t uiType : {1u, 4u})
        {
            // An entry adds up to 56 bytes: type and flags 4 each, file offset 8, the two
            // addresses 16, file size 8, and memory size with alignment 16.
            kOut.U32(uiType);
            kOut.U32(0);
            kOut.U64(uiType == 4 ? kNotesAt : 0);
            kOut.Fill(0, 16);
            kOut.U64(uiType == 4 ? kNotes.Size() + ullNoteSizeExtra : 0);
            kOut.Fill(0, 16);
        }
        kOut.Bytes(kNotes.Bytes().data(), kNotes.Size());
        return kOut.Release();
    }
};

TEST(CrashLayer, TheHeaderWordIsTheBuildIdOfAnElfImage)
{
    const fs::path kFolder = MakeScratchFolder("buildid");
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
        uint32_t uiExpected;
    };
    std::vector<Case> akCases;
    // Starts from a fresh good fixture for each row and applies one change, so a failing row
    // points straight at the property it spoils.
    auto Add = [&](const char* pcName, auto fnChange, uint32_t uiExpected) {
        ElfFixture kElf;
        fnChange(kElf);
        akCases.push_back({pcName, kElf.Build(), uiExpected});
    };
    Add("whole", [](ElfFixture&) {}, 0x12345678u);
    Add("32-bit class", [](ElfFixture& k) { k.ucClass = 1; }, 0u);
    Add("program header entries too small", [](ElfFixture& k) { k.usPhEntry = 40; }, 0u);
    // 60 entries of 56 bytes would end at 64 + 3360 = 3424, far past the 220 bytes the image has.
    Add("program header table beyond the image", [](ElfFixture& k) { k.usPhCount = 60; }, 0u);
    // One byte is enough: the notes would end at 176 + 45 = 221 in an image of 220 bytes.
    Add("note segment beyond the image", [](ElfFixture& k) { k.ullNoteSizeExtra = 1; }, 0u);
    const std::vector<uint8_t> kWhole = ElfFixture().Build();
    // 63 bytes is one short of a complete ELF header.
    akCases.push_back({"header cut", std::vector<uint8_t>(kWhole.begin(), kWhole.begin() + 63), 0u});
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const fs::path kFile = kFolder / "image";
        {
            // The rows share one file name; trunc drops the previous image, so the 63-byte row is
            // not followed by remains of a longer one.
            std::ofstream kOut(kFile, std::ios::binary | std::ios::trunc);
            kOut.write(reinterpret_cast<const char*>(kCase.kBytes.data()), std::streamsize(kCase.kBytes.size()));
        }
        uint32_t uiTime = 0, uiHeader = 7, uiSum = 0;
        // The call succeeds for the spoiled images too. An unusable ELF structure shows up as
        // header word 0 and not as a failure, and the start value 7 proves that the 0 was written.
        ASSERT_TRUE(crash::MapFileAndCheckSum(kFile.c_str(), &uiTime, &uiHeader, &uiSum));
        EXPECT_EQ(uiHeader, kCase.uiExpected);
    }
    fs::remove_all(kFolder);
}

// A dump written from a made-up context (no fault) for the format tests.
std::vector<uint8_t> WriteSyntheticDump(const fs::path& kPath)
{
    unsigned char aucStack[256];
    for (size_t i = 0; i < sizeof(aucStack); ++i)
        aucStack[i] = static_cast<unsigned char>(i);
    crash::CrashContext kContext;
    // Rounds up to a multiple of 32, so an address ending in 0x09 moves on to 0x20. The dump's
    // stack copy starts at the stack pointer rounded down to 32; an aligned value stays as it is
    // and cannot slip below the array.
    kContext.uiSp = (reinterpret_cast<uintptr_t>(aucStack) + 31) & ~uintptr_t{31};
    kContext.uiPc = reinterpret_cast<uintptr_t>(&StoreToUnmappedAddress);
    kContext.uiArch = crash::kArchX86_64;
    // Three registers make a table of 24 bytes. The offsets computed in MalformedDumpsAreRefused
    // rely on this count, so change both together.
    kContext.uiHostRegisterCount = 3;
    kContext.aullHostRegisters[0] = 0x0102030405060708ull;
    kContext.aullHostRegisters[2] = 42;
    crash::ExceptionRecord kRecord;
    kRecord.uiExceptionCode = crash::kExceptionAccessViolation;
    kRecord.uiExceptionAddress = kContext.uiPc;
    kRecord.uiFaultAddress = 16;
    kRecord.iSignal = SIGSEGV;
    kRecord.iSignalCode = SEGV_MAPERR;
    crash::ExceptionPointers kPointers{&kRecord, &kContext};
    // Starts at -1 so that the 0 expected after a successful write shows the output was really
    // set.
    int iError = -1;
    EXPECT_EQ(crash::WriteDumpFile(kPath.c_str(), kPointers, &iError), crash::DumpWriteResult::kWritten);
    EXPECT_EQ(iError, 0);
    std::ifstream kFile(kPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
}

TEST(CrashLayer, DumpRoundTrips)
{
    const fs::path kFolder = MakeScratchFolder("roundtrip");
    const fs::path kDump = kFolder / "MiniDump.dmp";
    WriteSyntheticDump(kDump);
    crash::DumpContents kDumpRead;
    ASSERT_TRUE(crash::ReadDumpFile(kDump.string(), &kDumpRead));
    EXPECT_EQ(kDumpRead.uiExceptionCode, crash::kExceptionAccessViolation);
    EXPECT_EQ(kDumpRead.uiSignal, static_cast<uint32_t>(SIGSEGV));
    EXPECT_EQ(kDumpRead.uiSignalCode, static_cast<uint32_t>(SEGV_MAPERR));
    EXPECT_EQ(kDumpRead.ullFaultAddress, 16u);
    EXPECT_EQ(kDumpRead.ullProcessId, static_cast<uint64_t>(getpid()));
    ASSERT_EQ(kDumpRead.kRegisters.size(), 3u);
    EXPECT_EQ(kDumpRead.kRegisters[0], 0x0102030405060708ull);
    EXPECT_EQ(kDumpRead.kRegisters[2], 42u);
    // Rounding the stack pointer up costs at most 31 of the 256 bytes, which leaves 225 or more in
    // the array, so 200 is reached whatever its alignment.
    ASSERT_GE(kDumpRead.kStack.size(), 200u);
    EXPECT_EQ(kDumpRead.ullStackAddress % 32, 0u);
    // The made-up instruction address lies in the program, so a module with the program's path
    // must also span that address. The range is half-open because ullEnd is one past the last
    // byte.
    bool bHasProgram = false;
    for (const crash::DumpModule& kModule : kDumpRead.kModules)
        bHasProgram = bHasProgram || (kModule.kPath == ProgramPath() && kModule.ullStart <= kDumpRead.ullExceptionAddress &&
                                      kDumpRead.ullExceptionAddress < kModule.ullEnd);
    EXPECT_TRUE(bHasProgram);
    fs::remove_all(kFolder);
}

TEST(CrashLayer, MalformedDumpsAreRefused)
{
    const fs::path kFolder = MakeScratchFolder("malformed");
    const std::vector<uint8_t> kGood = WriteSyntheticDump(kFolder / "good.dmp");
    crash::DumpContents kOut;
    // The unspoiled bytes must parse first: this ties the refusals below to their single change,
    // and it fills kOut with the stack size needed for the offsets.
    ASSERT_TRUE(crash::ParseDump(kGood, &kOut));

    // Patches a copy of the good dump, low byte first, so the value 2 becomes the bytes 02 00 00
    // 00 and kGood stays intact for the next row.
    auto WithU32At = [&](size_t uiAt, uint32_t uiValue) {
        std::vector<uint8_t> kBytes = kGood;
        for (int i = 0; i < 4; ++i)
            kBytes[uiAt + i] = static_cast<uint8_t>(uiValue >> (8 * i));
        return kBytes;
    };
    // The fixed part ends at 72 with the register count in its last four bytes, at 68. Three
    // registers of 8 bytes and 8 more bytes follow, which puts the stack length at 104; the module
    // count comes after that length and the stack bytes themselves.
    const size_t uiStackLengthAt = 72 + 8 * 3 + 8;
    const size_t uiModuleCountAt = uiStackLengthAt + 4 + kOut.kStack.size();
    // Without a first module the path length patched below would not exist, and the write could
    // land outside the buffer.
    ASSERT_FALSE(kOut.kModules.empty());
    // The 16-bit path length sits 24 bytes into the first module record, which itself begins after
    // the 4-byte module count.
    auto WithPathLength = [&](uint16_t usLength) {
        std::vector<uint8_t> kBytes = kGood;
        kBytes[uiModuleCountAt + 4 + 24] = static_cast<uint8_t>(usLength);
        kBytes[uiModuleCountAt + 4 + 25] = static_cast<uint8_t>(usLength >> 8);
        return kBytes;
    };
    // The rows with a named limit exceed it by exactly one, and the last two drop or add a single
    // byte, so a bound that is off by one is caught.
    struct Case
    {
        const char* pcWhat;
        std::vector<uint8_t> kBytes;
    } akCases[] = {
        {"empty", {}},
        {"bad magic", WithU32At(0, 0x41414141)},
        {"other version", WithU32At(8, 2)},
        {"too many registers", WithU32At(68, crash::kDumpMaxRegisters + 1)},
        {"register count past the end", WithU32At(68, 60)},
        {"stack longer than allowed", WithU32At(uiStackLengthAt, crash::kDumpStackBytes + 1)},
        {"too many modules", WithU32At(uiModuleCountAt, crash::kDumpMaxModules + 1)},
        {"module path longer than allowed", WithPathLength(crash::kDumpMaxPathChars + 1)},
        {"truncated", std::vector<uint8_t>(kGood.begin(), kGood.end() - 1)},
        {"trailing bytes", [&] { auto k = kGood; k.push_back(0); return k; }()},
    };
    for (const Case& kCase : akCases)
    {
        // 77 stands for contents of an earlier parse. The 0 expected afterwards shows that a
        // refusal clears the output, so callers do not meet stale fields.
        kOut.uiSignal = 77;
        EXPECT_FALSE(crash::ParseDump(kCase.kBytes, &kOut)) << kCase.pcWhat;
        EXPECT_EQ(kOut.uiSignal, 0u) << kCase.pcWhat;
    }
    EXPECT_FALSE(crash::ReadDumpFile((kFolder / "missing.dmp").string(), &kOut));
    fs::remove_all(kFolder);
}

TEST(CrashLayer, DumpFileThatCannotBeCreatedReportsTheError)
{
    crash::CrashContext kContext;
    crash::ExceptionRecord kRecord;
    crash::ExceptionPointers kPointers{&kRecord, &kContext};
    int iError = 0;
    // The folder does not exist, so creating the file fails even for a user with full rights, and
    // the empty record and context do not matter.
    EXPECT_EQ(crash::WriteDumpFile("/nonexistent-folder/x/MiniDump.dmp", kPointers, &iError),
              crash::DumpWriteResult::kCreateFailed);
    EXPECT_NE(iError, 0);
    EXPECT_FALSE(crash::CreateDumpFolder("/nonexistent-folder/x"));
}

// ---- faults in child processes ----

fs::path g_kDumpPath;
// What DumpingFilter answers. With kExceptionExecuteHandler the child exits with 128 plus the
// signal number; with kExceptionContinueSearch the signal itself ends it.
std::atomic<int> g_iFilterDecision{crash::kExceptionExecuteHandler};

// Runs in the child while the fault is being handled. It logs its entry before anything else, so
// the parent can tell a filter that was not reached from one that broke off, then writes the dump
// and walks the stack.
int32_t DumpingFilter(crash::ExceptionPointers* pkPointers)
{
    AppendChildLog("enter\n");
    int iError = 0;
    crash::WriteDumpFile(g_kDumpPath.c_str(), *pkPointers, &iError);
    crash::StackFrame akFrames[8];
    const size_t uiFrames = crash::WalkFaultStack(*pkPointers->pkContextRecord, akFrames, 8);
    char acLine[128];
    // "first 1" says that the innermost frame is the recorded exception address. If WalkFaultStack
    // falls back to its single frame, that address comes from the context, so the logged count is
    // worth reading along with it.
    std::snprintf(acLine, sizeof(acLine), "frames %zu first %d\n", uiFrames,
                  uiFrames > 0 && akFrames[0].uiPc == pkPointers->pkExceptionRecord->uiExceptionAddress ? 1 : 0);
    AppendChildLog(acLine);
    return g_iFilterDecision.load();
}

TEST(CrashLayer, FaultInChildWritesTheDump)
{
    const fs::path kFolder = MakeScratchFolder("fault");
    g_kDumpPath = kFolder / "MiniDump.dmp";
    g_kChildLogPath = (kFolder / "log.txt").string();
    g_iFilterDecision = crash::kExceptionExecuteHandler;
    const crash::ChildOutcome kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        crash::SetUnhandledExceptionFilter(DumpingFilter);
        StoreToUnmappedAddress();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    EXPECT_TRUE(kOutcome.bExited);
    // The exit code follows the shell convention of 128 plus the signal number, here 128 + 11 =
    // 139.
    EXPECT_EQ(kOutcome.iExitCode, 128 + SIGSEGV);
    EXPECT_EQ(ReadText(g_kChildLogPath).substr(0, 6), "enter\n");
    EXPECT_NE(ReadText(g_kChildLogPath).find("first 1"), std::string::npos) << ReadText(g_kChildLogPath);

    crash::DumpContents kDump;
    ASSERT_TRUE(crash::ReadDumpFile(g_kDumpPath.string(), &kDump));
    EXPECT_EQ(kDump.uiExceptionCode, crash::kExceptionAccessViolation);
    EXPECT_EQ(kDump.uiSignal, static_cast<uint32_t>(SIGSEGV));
    EXPECT_EQ(kDump.ullFaultAddress, 16u);
    // The filter ran in the child, so the dump must carry the child's process id and not the
    // parent's.
    EXPECT_NE(kDump.ullProcessId, static_cast<uint64_t>(getpid()));
    EXPECT_FALSE(kDump.kStack.empty());
    crash::ModuleInfo kModule;
    ASSERT_TRUE(crash::FindModuleSection(static_cast<uintptr_t>(kDump.ullExceptionAddress), &kModule, nullptr, nullptr));
    EXPECT_EQ(std::string(kModule.acPath), ProgramPath()); // same layout in the forked child
#if defined(__x86_64__)
    // A real signal context delivers the full register set, unlike the three registers of the
    // synthetic dump.
    ASSERT_EQ(kDump.kRegisters.size(), static_cast<size_t>(NGREG));
    EXPECT_EQ(kDump.kRegisters[REG_RIP], kDump.ullExceptionAddress);
    // The stack copy begins at the stack pointer rounded down to 32, so a pointer ending in 0x58
    // gives a start ending in 0x40.
    EXPECT_EQ(kDump.ullStackAddress, kDump.kRegisters[REG_RSP] & ~uint64_t{31});
#endif
    fs::remove_all(kFolder);
}

TEST(CrashLayer, ContinueSearchLetsTheSignalEndTheProcess)
{
    const fs::path kFolder = MakeScratchFolder("continue");
    g_kDumpPath = kFolder / "MiniDump.dmp";
    g_kChildLogPath = (kFolder / "log.txt").string();
    g_iFilterDecision = crash::kExceptionContinueSearch;
    const crash::ChildOutcome kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        // Must come before the filter is installed, because the action in place at that moment is
        // the one that gets the fault back. A handler inherited from the parent would otherwise
        // receive it.
        std::signal(SIGSEGV, SIG_DFL); // the action the filter hands the fault back to
        crash::SetUnhandledExceptionFilter(DumpingFilter);
        StoreToUnmappedAddress();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    // Ending by the signal, and not by an exit code, is what separates this decision from
    // kExceptionExecuteHandler.
    EXPECT_TRUE(kOutcome.bSignaled);
    EXPECT_EQ(kOutcome.iSignal, SIGSEGV);
    // The filter has done its work before the signal ends the process, so the dump exists here as
    // well.
    EXPECT_TRUE(fs::exists(g_kDumpPath));
    fs::remove_all(kFolder);
}

TEST(CrashLayer, AbortReachesTheFilter)
{
    const fs::path kFolder = MakeScratchFolder("abort");
    g_kDumpPath = kFolder / "MiniDump.dmp";
    g_kChildLogPath = (kFolder / "log.txt").string();
    g_iFilterDecision = crash::kExceptionExecuteHandler;
    const crash::ChildOutcome kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        crash::SetUnhandledExceptionFilter(DumpingFilter);
        // abort raises SIGABRT without any bad memory access; with signal number 6 the expected
        // exit code is 134.
        std::abort();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    EXPECT_TRUE(kOutcome.bExited);
    EXPECT_EQ(kOutcome.iExitCode, 128 + SIGABRT);
    crash::DumpContents kDump;
    ASSERT_TRUE(crash::ReadDumpFile(g_kDumpPath.string(), &kDump));
    EXPECT_EQ(kDump.uiExceptionCode, crash::kExceptionFatalAppExit);
    fs::remove_all(kFolder);
}

// The handler runs once: a fault inside the filter ends the process, a fault of a second thread
// while the first reports waits.
int32_t FaultingFilter(crash::ExceptionPointers*)
{
    AppendChildLog("enter\n");
    // Faults again while the first fault is still being handled. The next line could be logged
    // only if this store returned, so its absence from the log shows that the process ended here.
    StoreToUnmappedAddress();
    AppendChildLog("survived\n");
    return crash::kExceptionExecuteHandler;
}

// A handshake between the two faulting threads: the filter of the first sets Go, and the second
// sets Faulting just before its own store.
std::atomic<bool> g_bSecondThreadGo{false};
std::atomic<bool> g_bSecondThreadFaulting{false};

// Keeps the first report open while the second thread faults. If that thread got in as well, a
// second "enter" would appear in the log.
int32_t SecondThreadFilter(crash::ExceptionPointers*)
{
    AppendChildLog("enter\n");
    g_bSecondThreadGo = true;
    // The flag is raised before the second store, not after it, so this loop can end slightly
    // early; the longer pause below covers the gap.
    while (!g_bSecondThreadFaulting)
        usleep(1000);
    usleep(100 * 1000); // the second thread has faulted meanwhile and must not enter
    AppendChildLog("done\n");
    return crash::kExceptionExecuteHandler;
}

TEST(CrashLayer, HandlerRunsOnlyOnce)
{
    const fs::path kFolder = MakeScratchFolder("once");
    g_kChildLogPath = (kFolder / "nested.txt").string();
    crash::ChildOutcome kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        crash::SetUnhandledExceptionFilter(FaultingFilter);
        StoreToUnmappedAddress();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    // Two endings are accepted for the nested fault, by the signal or by the matching exit code.
    // The log decides whether the filter ran once.
    EXPECT_TRUE(kOutcome.bSignaled || (kOutcome.bExited && kOutcome.iExitCode == 128 + SIGSEGV));
    EXPECT_EQ(ReadText(g_kChildLogPath), "enter\n");

    // A separate log file, because AppendChildLog adds to what is there and the first child's
    // "enter" would spoil the comparison.
    g_kChildLogPath = (kFolder / "threads.txt").string();
    kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        crash::SetUnhandledExceptionFilter(SecondThreadFilter);
        std::thread kSecond([] {
            // Waiting for the filter makes sure that the main thread's fault comes first, which
            // fixes who reports and who must wait.
            while (!g_bSecondThreadGo)
                usleep(1000);
            g_bSecondThreadFaulting = true;
            StoreToUnmappedAddress();
        });
        // Destroying a joinable std::thread calls std::terminate; detaching rules out that other
        // way for the child to end.
        kSecond.detach();
        StoreToUnmappedAddress();
    });
    ASSERT_TRUE(kOutcome.bStarted);
    EXPECT_TRUE(kOutcome.bExited);
    EXPECT_EQ(kOutcome.iExitCode, 128 + SIGSEGV);
    // The exact text shows both halves of the rule: the second thread did not enter, and its fault
    // did not cut the first report short.
    EXPECT_EQ(ReadText(g_kChildLogPath), "enter\ndone\n");
    fs::remove_all(kFolder);
}

TEST(CrashLayer, FilterIsReplacedAndReturned)
{
    // Runs in a child so that the filters set here do not stay installed in the test process.
    const crash::ChildOutcome kOutcome = crash::RunInChildProcess([] {
        NoCoreFiles();
        const bool bFirst = crash::SetUnhandledExceptionFilter(DumpingFilter) == nullptr;
        const bool bSecond = crash::SetUnhandledExceptionFilter(FaultingFilter) == DumpingFilter;
        const bool bThird = crash::SetUnhandledExceptionFilter(nullptr) == FaultingFilter;
        // The three results travel in the exit code, since a failed expectation inside the child
        // would not reach the parent's test result. Code 0 means the calls returned null,
        // DumpingFilter and FaultingFilter in turn. _exit also skips the exit handlers inherited
        // from the parent.
        _exit(bFirst && bSecond && bThird ? 0 : 1);
    });
    ASSERT_TRUE(kOutcome.bStarted);
    EXPECT_TRUE(kOutcome.bExited);
    EXPECT_EQ(kOutcome.iExitCode, 0);
}
}
