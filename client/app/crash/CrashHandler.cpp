/*
 * Turns an unhandled fault into a log, a record for a listener, a dump file and a message box.
 * InstallCrashHandler must run first: it works out the dump paths and registers the secrets, so
 * that the filter finds both ready when the process is already damaged. The filter then wipes the
 * secrets, describes the fault, walks the stack, and fills one shared record while logging the
 * same facts. The listener gets that finished record before the dump is written, and the user is
 * asked last. The working buffers are shared file-wide storage that each new crash overwrites.
 */
#include "client/app/crash/CrashHandler.h"

#include <cstdio>
#include <cstring>

#include "client/app/crash/CrashListener.h"
#include "client/app/crash/CrashLog.h"
#include "client/app/crash/CrashOutputFolders.h"
#include "client/app/crash/CrashRecord.h"
#include "client/app/crash/CrashSecrets.h"
#include "client/app/helpers/FormatText.h"
#include "client/app/net/LoginServerInfo.h"
#include "platform/crash/DumpWriter.h"
#include "platform/crash/FaultHandler.h"
#include "platform/crash/ModuleList.h"
#include "platform/crash/SafeMemory.h"
#include "platform/crash/StackWalker.h"
#include "platform/os/OsServices.h"

namespace
{
// Message box styles and answer of the platform's message box.
constexpr unsigned kCrashMbYesNo = 0x4;
constexpr unsigned kCrashMbSystemModal = 0x1000;
constexpr int kCrashIdYes = 6;

constexpr char kCrashSeparator[] =
    "=======================================================================\n";

// Not owned here. A listener must be taken out with RemoveCrashListener before it is destroyed, or
// the filter would call a dead object.
CrashListener* g_pkCrashListener = nullptr;
bool g_bShowCrashMessageBox = true;
const bool g_bWriteMiniDump = true;

// Worked out at installation: "<folder>/Dump" and "<folder>/Dump/MiniDump.dmp".
char g_acDumpFolder[kCrashPathChars] = {};
// An empty path marks its place as unusable, and WriteCrashDump then passes it over.
char g_acDumpPath[kCrashPathChars] = {};
char g_acDumpFallbackFolder[kCrashPathChars] = {};
char g_acDumpFallbackPath[kCrashPathChars] = {};

// The filter's working storage: static, so the fault handler needs no heap.
CrashRecord g_kCrashRecord;
// The walker's raw frames land here; WalkCrashStack turns the usable ones into g_akCrashFrames,
// the form the record takes.
crash::StackFrame g_akCrashWalk[kCrashMaxFrames];
CrashStackFrame g_akCrashFrames[kCrashMaxFrames];
char g_acCrashExceptionText[2048];
char g_acCrashModule[crash::kModulePathChars];
// Overwritten for each frame of the walk, and so kept apart from g_acCrashModule, which names the
// module of the fault itself.
char g_acCrashFrameModule[crash::kModulePathChars];

// Works out both places a dump may go. Folder and file path of a place stand or fall together: if
// either join fails, both become empty.
void ComputeDumpPaths()
{
    CrashOutputFolders kFolders;
    ComputeCrashOutputFolders(&kFolders);
    // The file path is built from the folder just joined, so the order of the two calls matters,
    // and a failed first join skips the second.
    if (!JoinCrashPath(g_acDumpFolder, sizeof(g_acDumpFolder), kFolders.acProgramFolder, "Dump") ||
        !JoinCrashPath(g_acDumpPath, sizeof(g_acDumpPath), g_acDumpFolder, "MiniDump.dmp"))
        g_acDumpFolder[0] = g_acDumpPath[0] = '\0';
    if (!JoinCrashPath(g_acDumpFallbackFolder, sizeof(g_acDumpFallbackFolder), kFolders.acUserFolder, "Dump") ||
        !JoinCrashPath(g_acDumpFallbackPath, sizeof(g_acDumpFallbackPath), g_acDumpFallbackFolder, "MiniDump.dmp"))
        g_acDumpFallbackFolder[0] = g_acDumpFallbackPath[0] = '\0';
}

// Keeps the file name without its folders. The field is zeroed first and the loop leaves its last
// byte alone, so a name that is too long is cut but still ends in a zero.
void CopyModuleTitle(char* pcTitle, const char* pcPath)
{
    std::memset(pcTitle, 0, kCrashModuleTitleBytes);
    const char* pcFileTitle = crash::FileTitleOf(pcPath);
    for (size_t i = 0; i + 1 < kCrashModuleTitleBytes && pcFileTitle[i] != '\0'; ++i)
        pcTitle[i] = pcFileTitle[i];
}

// Logs a row of bytes: " " before bytes 0, 4, 8 and 12 of each 16, "%02x " per byte; one call each.
void LogCrashByteRow(const uint8_t* pucBytes)
{
    for (int i = 0; i < 16; ++i)
    {
        if (i % 4 == 0)
            CrashLog(" ");
        CrashLog("%02x ", pucBytes[i]);
    }
}

// Steps 4 and 5: walks the stack into g_akCrashFrames; answers n.
uint32_t WalkCrashStack(const crash::CrashContext& kContext)
{
    const size_t uiWalked = crash::WalkFaultStack(kContext, g_akCrashWalk, kCrashMaxFrames);
    uint32_t uiCount = 0;
    for (size_t i = 0; i < uiWalked && uiCount < kCrashMaxFrames; ++i)
    {
        const crash::StackFrame& kWalked = g_akCrashWalk[i];
        // A frame pointer of zero marks the end of the chain.
        if (kWalked.uiFrame == 0)
            break;
        uint32_t uiSection = 0, uiOffset = 0;
        // An address that lies in no known module section also ends the walk. The count has not
        // grown yet, so the frames kept are always 0 to n - 1 without gaps.
        if (!AddressToSectionOffset(kWalked.uiPc, g_acCrashFrameModule, sizeof(g_acCrashFrameModule), &uiSection,
                                    &uiOffset))
            break;
        CrashStackFrame& kFrame = g_akCrashFrames[uiCount++];
        // The array outlives a crash, so the entry is put back to its defaults before it is
        // filled; frames after the first keep the default parameters.
        kFrame = CrashStackFrame();
        // The record holds 32-bit addresses. On a 64-bit host 0x7FF612345678 is kept as
        // 0x12345678, while the module lookup above used the full address.
        kFrame.uiAddress = static_cast<uint32_t>(kWalked.uiPc);
        kFrame.uiFramePointer = static_cast<uint32_t>(kWalked.uiFrame);
        kFrame.uiSection = uiSection;
        kFrame.uiOffset = uiOffset;
        // The host passes arguments in registers: only the faulting frame's are known.
        if (i == 0)
            for (int iParam = 0; iParam < 4; ++iParam)
                kFrame.auiParams[iParam] = static_cast<uint32_t>(kContext.auiArgs[iParam]);
        CopyModuleTitle(kFrame.acModuleTitle, g_acCrashFrameModule);
        CrashLog("%08x %08x (%02x:%08x) (0x%08x,0x%08x,0x%08x,0x%08x) %s \n", kFrame.uiAddress, kFrame.uiFramePointer,
                 kFrame.uiSection, kFrame.uiOffset, kFrame.auiParams[0], kFrame.auiParams[1], kFrame.auiParams[2],
                 kFrame.auiParams[3], kFrame.acModuleTitle);
    }
    CrashLog("\n");
    return uiCount;
}

// Step 10: the dump beside the program, else in the user's data folder. Answers the path used.
const char* WriteCrashDump(const crash::ExceptionPointers* pkPointers)
{
    if (g_acDumpPath[0] != '\0')
    {
        // The folder call's outcome is not needed: if the folder could not be made, WriteMiniDump
        // fails and the fallback gets its turn.
        crash::CreateDumpFolder(g_acDumpFolder);
        if (WriteMiniDump(g_acDumpPath, pkPointers))
            return g_acDumpPath;
    }
    if (g_acDumpFallbackPath[0] != '\0')
    {
        crash::CreateDumpFolder(g_acDumpFallbackFolder);
        if (WriteMiniDump(g_acDumpFallbackPath, pkPointers))
            return g_acDumpFallbackPath;
    }
    return g_acDumpPath[0] != '\0' ? g_acDumpPath : g_acDumpFallbackPath;
}
}

// A null listener leaves an earlier one in place. The filter is set last, so no fault can reach it
// before the paths and secrets are ready.
crash::TopLevelExceptionFilter InstallCrashHandler(CrashListener* pkListener)
{
    if (pkListener)
        g_pkCrashListener = pkListener;
    ComputeDumpPaths();
    // The launcher token and what is enciphered under it never reach a report or a dump. The
    // record is a process-wide object; only its getter is const.
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    // Each buffer is registered with its full size, not the length of the text it holds at this
    // moment.
    RegisterCrashSecret(const_cast<char*>(kLogin.GetToken()), LoginServerInfo::kTextBufferSize);
    RegisterCrashSecret(kLogin.GetHandoffCipherBuffer(), LoginServerInfo::kTextBufferSize);
    return crash::SetUnhandledExceptionFilter(CrashExceptionFilter);
}

// Removes the listener only if it is the current one. If A was installed and then B, removing A
// leaves B in place.
void RemoveCrashListener(const CrashListener* pkListener)
{
    if (pkListener != nullptr && g_pkCrashListener == pkListener)
        g_pkCrashListener = nullptr;
}

CrashListener* GetCrashListener()
{
    return g_pkCrashListener;
}

void SetCrashMessageBox(bool bShow)
{
    g_bShowCrashMessageBox = bShow;
}

// Gathers everything about the fault before handing anything on. Incomplete pointers are passed to
// the next handler at once, as there is nothing to describe.
int32_t CrashExceptionFilter(crash::ExceptionPointers* pkPointers)
{
    if (!pkPointers || !pkPointers->pkExceptionRecord || !pkPointers->pkContextRecord)
        return crash::kExceptionContinueSearch;
    // This must come before any memory is captured: the stack bytes, the code bytes and the dump
    // are all taken from the process afterwards.
    WipeCrashSecrets();
    const crash::ExceptionRecord& kException = *pkPointers->pkExceptionRecord;
    const crash::CrashContext& kContext = *pkPointers->pkContextRecord;

    // 1-2: where the fault is, and the exception text.
    uint32_t uiSection = 0, uiOffset = 0;
    // The answer can be ignored, because a failed lookup leaves an empty module name and zeros,
    // which still format properly below.
    AddressToSectionOffset(kException.uiExceptionAddress, g_acCrashModule, sizeof(g_acCrashModule), &uiSection,
                           &uiOffset);
    // Built once and used twice, in the log here and at the head of the message box text.
    std::snprintf(g_acCrashExceptionText, sizeof(g_acCrashExceptionText),
                  "!!UNHANDLED EXCEPTION!!\n\nModule: %s\nException: %s(%08X)\nFault Address: %08X %02X:%08X\n\n",
                  g_acCrashModule, ExceptionCodeName(kException.uiExceptionCode), kException.uiExceptionCode,
                  static_cast<uint32_t>(kException.uiExceptionAddress), uiSection, uiOffset);

    // 3-4: the call stack.
    CrashLog("%s", kCrashSeparator);
    CrashLog("%s", g_acCrashExceptionText);
    CrashLog("%s", kCrashSeparator);
    CrashLog("%s", kCrashSeparator);
    CrashLog("CALL STACK DUMP\n");
    CrashLog("%s", kCrashSeparator);
    CrashLog("Address | Frame | (section:offset) | (              parameters             )       | module \n");
    // The walk logs one row per frame itself, so the column heading has to be logged just before
    // it.
    const uint32_t uiFrameCount = WalkCrashStack(kContext);

    // 5: the record.
    CrashRecord& kRecord = g_kCrashRecord;
    // The record is told the number of frames first, then each is set by its index.
    kRecord.Reset(uiFrameCount);
    for (uint32_t i = 0; i < uiFrameCount; ++i)
        kRecord.SetFrame(i, g_akCrashFrames[i]);
    kRecord.SetExceptionCode(kException.uiExceptionCode);

    // 6: registers.
    CrashLog("%s", kCrashSeparator);
    CrashLog("REGISTER DUMP\n");
    CrashLog("%s", kCrashSeparator);
    const crash::X86Registers& kR = kContext.kX86;
    kRecord.SetRegisters(kR);
    CrashLog("EAX : 0x%08x  EBX : 0x%08x  ECX : 0x%08x  EDX : 0x%08x\n", kR.uiEax, kR.uiEbx, kR.uiEcx, kR.uiEdx);
    CrashLog("ESI : 0x%08x  EDI : 0x%08x  EBP : 0x%08x  ESP : 0x%08x\n", kR.uiEsi, kR.uiEdi, kR.uiEbp, kR.uiEsp);
    CrashLog("EIP : 0x%08x  FLG : 0x%08x   CS : 0x%08x   DS : 0x%08x\n", kR.uiEip, kR.uiEflags, kR.uiCs, kR.uiDs);
    CrashLog(" ES : 0x%08x   SS : 0x%08x   FS : 0x%08x   GS : 0x%08x\n", kR.uiEs, kR.uiSs, kR.uiFs, kR.uiGs);
    CrashLog("\n");

    // 7: a kilobyte of stack from the stack pointer rounded down to 32.
    CrashLog("%s", kCrashSeparator);
    CrashLog("STACK DUMP\n");
    CrashLog("%s", kCrashSeparator);
    // Clearing the low five bits starts the rows on an even boundary: 0x0012F7B4 becomes
    // 0x0012F7A0. The dump can therefore begin up to 31 bytes below the stack pointer.
    const uintptr_t uiStackStart = kContext.uiSp & ~static_cast<uintptr_t>(31);
    uint8_t aucStack[kCrashStackBytes];
    // After a fault the stack pointer may itself be bad, so the bytes are not read directly, which
    // could raise a second fault in here.
    crash::ReadMemorySafely(uiStackStart, aucStack, sizeof(aucStack));
    kRecord.SetStackBytes(aucStack);
    for (size_t uiRow = 0; uiRow < kCrashStackBytes / 16; ++uiRow)
    {
        // Each row is labelled with the address of its first byte, so row 3 stands for the start
        // plus 48.
        CrashLog("%08x: ", static_cast<uint32_t>(uiStackStart + uiRow * 16));
        LogCrashByteRow(aucStack + uiRow * 16);
        CrashLog("\n");
    }
    CrashLog("\n");

    // 8: the code at the faulting instruction.
    CrashLog("%s", kCrashSeparator);
    CrashLog("CODE DUMP\n");
    CrashLog("%s", kCrashSeparator);
    uint8_t aucCode[kCrashCodeBytes];
    crash::ReadMemorySafely(kContext.uiPc, aucCode, sizeof(aucCode));
    kRecord.SetCodeBytes(aucCode);
    CrashLog("%08x:", kR.uiEip);
    // The log shows one row of 16 bytes, while the record was given the whole code buffer.
    LogCrashByteRow(aucCode);
    CrashLog("\n");
    CrashLog("\n");

    // 9-11: the listener, then the dump.
    if (g_pkCrashListener)
        g_pkCrashListener->OnCrash(kRecord);
    // The listener has already had the record by now, so its report does not depend on the dump
    // succeeding.
    const char* pcDumpPath = g_bWriteMiniDump ? WriteCrashDump(pkPointers) : "";

    // 12: the message box.
    if (!g_bShowCrashMessageBox)
        return crash::kExceptionExecuteHandler;
    const char* pcText =
        g_bWriteMiniDump
            ? FormatText("%sPlease report the dump file to developer.\nDump file saved to: %s\n\nPress Yes to debug.",
                         g_acCrashExceptionText, pcDumpPath)
            : FormatText("%sPress Yes to debug.", g_acCrashExceptionText);
    const int iAnswer =
        os::MessageBoxA(nullptr, pcText, "Unhandled Exception", kCrashMbYesNo | os::kMbIconError | kCrashMbSystemModal);
    // Yes passes the fault on, which gives a debugger its chance. Every other answer ends as it
    // would with the message box turned off.
    return iAnswer == kCrashIdYes ? crash::kExceptionContinueSearch : crash::kExceptionExecuteHandler;
}

// Names the usual Windows exception codes. The texts are literals, so nothing is allocated during
// a crash; for a code not listed, the number printed beside "Unknown" still identifies it.
const char* ExceptionCodeName(uint32_t uiCode)
{
    switch (uiCode)
    {
    case 0x80000001: return "Guard Page";
    case 0x80000002: return "DataType Misalignment";
    case 0x80000003: return "BreakPoint";
    case 0x80000004: return "Single Step";
    case 0xC0000005: return "Access Violation";
    case 0xC0000006: return "In Page Error";
    case 0xC0000008: return "Invalid Handle";
    case 0xC000001D: return "Illegal Instruction";
    case 0xC0000025: return "Noncontinuable Exception";
    case 0xC0000026: return "Invalid Disposition";
    case 0xC000008C: return "Array Bounds Exceeded";
    case 0xC000008D: return "FLT Denormal Operand";
    case 0xC000008E: return "FLT Divide by Zero";
    case 0xC000008F: return "FLT Inexact Result";
    case 0xC0000090: return "FLT Invalid Operation";
    case 0xC0000091: return "FLT Overflow";
    case 0xC0000092: return "FLT Stack Check";
    case 0xC0000093: return "FLT Underflow";
    case 0xC0000094: return "INT Divide by Zero";
    case 0xC0000095: return "INT Overflow";
    case 0xC0000096: return "PRIV Instruction";
    case 0xC00000FD: return "Stack Overflow";
    default: return "Unknown";
    }
}

// Finds the module section that holds an address. Every output may be null, and those given are
// always written: on failure the name is empty and both numbers are 0, so callers may print them
// unchecked.
bool AddressToSectionOffset(uintptr_t uiAddress, char* pcModule, size_t uiModuleSize, uint32_t* puiSection,
                            uint32_t* puiOffset)
{
    crash::ModuleInfo kModule;
    uint32_t uiSection = 0, uiOffset = 0;
    const bool bFound = crash::FindModuleSection(uiAddress, &kModule, &uiSection, &uiOffset);
    if (pcModule && uiModuleSize > 0)
    {
        pcModule[0] = '\0';
        // The terminator moves along with each character, so the name is valid at every step. A
        // path that is too long is cut, and a buffer of size 1 gets the empty string.
        for (size_t i = 0; bFound && i + 1 < uiModuleSize && kModule.acPath[i] != '\0'; ++i)
        {
            pcModule[i] = kModule.acPath[i];
            pcModule[i + 1] = '\0';
        }
    }
    if (puiSection)
        *puiSection = bFound ? uiSection : 0;
    if (puiOffset)
        *puiOffset = bFound ? uiOffset : 0;
    return bFound;
}

// Writes one dump and logs how it went. True means the file is complete, and WriteCrashDump relies
// on that to decide whether to try the second place.
bool WriteMiniDump(const char* pcDumpPath, const crash::ExceptionPointers* pkPointers)
{
    if (!pcDumpPath || !pkPointers)
        return false;
    int iError = 0;
    switch (crash::WriteDumpFile(pcDumpPath, *pkPointers, &iError))
    {
    case crash::DumpWriteResult::kWritten:
        CrashLog("Saved dump file to '%s'", pcDumpPath);
        return true;
    case crash::DumpWriteResult::kCreateFailed:
        CrashLog("Failed to create dump file '%s' (error %d)", pcDumpPath, iError);
        return false;
    case crash::DumpWriteResult::kWriteFailed:
    // A result not named here counts as a failed write, so it is never reported as a saved dump.
    default:
        CrashLog("Failed to save dump file to '%s' (error %d)", pcDumpPath, iError);
        return false;
    }
}

// The first choice of dump path, whether or not a file exists there. It is empty until
// InstallCrashHandler has run, or if the path could not be built.
const char* GetCrashDumpPath()
{
    return g_acDumpPath;
}

const char* GetCrashDumpFallbackPath()
{
    return g_acDumpFallbackPath;
}

// Puts the listener, the message box switch and the paths back to their starting values. The
// installed filter and the registered secrets stay; a crash after this writes no dump until the
// handler is installed again.
void ResetCrashHandlerForTest()
{
    g_pkCrashListener = nullptr;
    g_bShowCrashMessageBox = true;
    g_acDumpFolder[0] = g_acDumpPath[0] = '\0';
    g_acDumpFallbackFolder[0] = g_acDumpFallbackPath[0] = '\0';
}
