/*
 * Turns fault signals into calls of one process-wide filter. SetUnhandledExceptionFilter stores
 * the filter and, the first time, installs OnFaultSignal for the signals in kFaultSignals, saving
 * the earlier actions. When a signal arrives, the handler claims the process through
 * g_lHandlerOwner, starts the watchdog, has FillCrashContext copy the registers and
 * ExceptionCodeFromSignal choose the code, then calls the filter. Its decision either ends the
 * process or restores the saved action and lets that take the fault.
 */
#include "platform/crash/FaultHandler.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>
#include <new>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace crash
{
namespace
{
// g_akPreviousActions is indexed in step with this table, so entry i there belongs to signal i
// here.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Filters run on this stack; one that calls WriteDumpFile needs more than 20 KiB for its buffers
// alone.
constexpr size_t kAltStackBytes = 256 * 1024;
constexpr uintptr_t kStackOverflowWindow = 64 * 1024;

std::atomic<TopLevelExceptionFilter> g_pfnFilter{nullptr};
std::atomic<bool> g_bHandlersInstalled{false};
// Thread id of the thread running the handler; 0 while none does.
std::atomic<long> g_lHandlerOwner{0};

// Asks the kernel directly, which is possible inside a signal handler. A thread id is never 0, so
// 0 can stand for no owner.
long CurrentThreadIdForFault()
{
    return static_cast<long>(syscall(SYS_gettid));
}

// The actions that were in place before ours (the default, or a runtime's own handler).
struct sigaction g_akPreviousActions[std::size(kFaultSignals)];

// Puts back the action that was there before ours and lets it take the fault: a fault the
// instruction raised happens again when the handler returns; a sent signal is sent again.
void HandFaultToPreviousAction(int iSignal, const siginfo_t* pkInfo)
{
    // Only the action of this signal is put back; the other fault signals keep our handler.
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        if (kFaultSignals[i] == iSignal)
            sigaction(iSignal, &g_akPreviousActions[i], nullptr);
    // A positive si_code means the kernel raised the signal; kill and raise give 0 or less.
    // SIGABRT is excluded because returning from the handler would not make it happen again.
    const bool bRaisedByInstruction = pkInfo && pkInfo->si_code > 0 && iSignal != SIGABRT;
    if (!bRaisedByInstruction)
        raise(iSignal); // pending until the handler returns
}

void OnFaultSignal(int iSignal, siginfo_t* pkInfo, void* pvUcontext)
{
    const long lSelf = CurrentThreadIdForFault();
    long lExpected = 0;
    // On failure the exchange puts the current owner into lExpected, which tells a second fault on
    // this thread from one on another thread. The owner is not reset, so only the first fault is
    // reported.
    if (!g_lHandlerOwner.compare_exchange_strong(lExpected, lSelf))
    {
        if (lExpected == lSelf)
            _exit(128 + iSignal); // a fault while this thread reports one: stop here
        // pause returns after a handled signal, hence the loop.
        for (;;)
            pause(); // another thread reports its fault and then ends the process
    }
    // SIGALRM is not in the handler's mask, so its default action can end the process while the
    // filter hangs.
    alarm(kCrashWatchdogSeconds);

    CrashContext kContext;
    // Must come before the record is filled, which takes uiPc and uiSp from the context.
    FillCrashContext(pvUcontext, &kContext);
    ExceptionRecord kRecord;
    kRecord.iSignal = iSignal;
    kRecord.iSignalCode = pkInfo ? pkInfo->si_code : 0;
    kRecord.uiFaultAddress = pkInfo ? reinterpret_cast<uintptr_t>(pkInfo->si_addr) : 0;
    kRecord.uiExceptionAddress = kContext.uiPc;
    kRecord.uiExceptionCode =
        ExceptionCodeFromSignal(iSignal, kRecord.iSignalCode, kRecord.uiFaultAddress, kContext.uiSp);
    ExceptionPointers kPointers{&kRecord, &kContext};

    const TopLevelExceptionFilter pfnFilter = g_pfnFilter.load();
    const int32_t iDecision = pfnFilter ? pfnFilter(&kPointers) : kExceptionContinueSearch;
    if (iDecision == kExceptionContinueSearch)
    {
        // Stops the watchdog so that it does not end the process while the earlier action deals
        // with the fault.
        alarm(0);
        HandFaultToPreviousAction(iSignal, pkInfo);
        return;
    }
    // _exit skips exit handlers and static destructors, which might touch state the fault has
    // damaged. SIGSEGV, number 11 on Linux, gives status 139.
    _exit(128 + iSignal);
}

void InstallSignalHandlers()
{
    struct sigaction kAction;
    std::memset(&kAction, 0, sizeof(kAction));
    kAction.sa_sigaction = OnFaultSignal;
    // SA_ONSTACK moves the handler to the alternate stack; after a stack overflow the normal one
    // has no room for it.
    kAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&kAction.sa_mask);
    // Blocks all the fault signals while the handler runs, so one sent meanwhile stays pending.
    for (int iSignal : kFaultSignals)
        sigaddset(&kAction.sa_mask, iSignal);
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        sigaction(kFaultSignals[i], &kAction, &g_akPreviousActions[i]);
}
}

bool InstallAlternateSignalStack()
{
    // One stack per thread, deliberately never freed: a handler may run on it as late as the
    // last instruction of the thread or process.
    thread_local char* tl_pcStack = nullptr;
    if (tl_pcStack)
        return true;
    char* pcStack = new (std::nothrow) char[kAltStackBytes];
    if (!pcStack)
        return false;
    stack_t kStack;
    std::memset(&kStack, 0, sizeof(kStack));
    kStack.ss_sp = pcStack;
    kStack.ss_size = kAltStackBytes;
    if (sigaltstack(&kStack, nullptr) != 0)
    {
        // The kernel did not accept the stack, so it can be freed here.
        delete[] pcStack;
        return false;
    }
    // Set only after success, so a failed call can be repeated on the same thread.
    tl_pcStack = pcStack;
    return true;
}

TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter pfnFilter)
{
    const TopLevelExceptionFilter pfnPrevious = g_pfnFilter.exchange(pfnFilter);
    // Only the first caller sees false. Installing twice would save our own handler as the
    // previous action, and a fault handed on would come straight back to it. The filter is stored
    // before this, so the first signal already finds it.
    if (!g_bHandlersInstalled.exchange(true))
    {
        InstallAlternateSignalStack();
        InstallSignalHandlers();
    }
    return pfnPrevious;
}

uint32_t ExceptionCodeFromSignal(int iSignal, int iSignalCode, uintptr_t uiFaultAddress, uintptr_t uiSp)
{
    switch (iSignal)
    {
    case SIGSEGV:
    {
        // A fault 8 bytes below the stack pointer counts as near. One at address 0x10 does not
        // when the stack lies high in memory, since 0x10 + 0x10000 is still below uiSp. Adding the
        // window instead of subtracting it avoids wrapping below zero for small addresses.
        const bool bNearStack = uiSp != 0 && uiFaultAddress + kStackOverflowWindow >= uiSp &&
                                uiFaultAddress <= uiSp + kStackOverflowWindow;
        // The test for a positive code keeps a SIGSEGV sent by a process from counting as an
        // overflow.
        return bNearStack && iSignalCode > 0 ? kExceptionStackOverflow : kExceptionAccessViolation;
    }
    case SIGBUS:
        // Other bus errors, such as touching a mapped page beyond the end of its file, become
        // in-page errors.
        return iSignalCode == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionInPageError;
    case SIGFPE:
        switch (iSignalCode)
        {
        case FPE_INTDIV: return kExceptionIntDivideByZero;
        case FPE_INTOVF: return kExceptionIntOverflow;
        case FPE_FLTDIV: return kExceptionFltDivideByZero;
        case FPE_FLTOVF: return kExceptionFltOverflow;
        case FPE_FLTUND: return kExceptionFltUnderflow;
        case FPE_FLTRES: return kExceptionFltInexactResult;
        case FPE_FLTSUB: return kExceptionArrayBoundsExceeded;
        // Also takes a SIGFPE that was sent and so carries no arithmetic code.
        default: return kExceptionFltInvalidOperation;
        }
    case SIGILL:
        return iSignalCode == ILL_PRVOPC || iSignalCode == ILL_PRVREG ? kExceptionPrivInstruction
                                                                      : kExceptionIllegalInstruction;
    case SIGABRT:
        return kExceptionFatalAppExit;
    default:
        return 0;
    }
}

void FillCrashContext(const void* pvUcontext, CrashContext* pkContext)
{
    *pkContext = CrashContext();
    if (!pvUcontext)
        return;
    pkContext->pvHostContext = pvUcontext;
    const ucontext_t* pkUc = static_cast<const ucontext_t*>(pvUcontext);
#if defined(__x86_64__)
    const greg_t* pkRegs = pkUc->uc_mcontext.gregs;
    pkContext->uiArch = kArchX86_64;
    pkContext->uiHostRegisterCount = NGREG;
    for (int i = 0; i < NGREG && i < static_cast<int>(kMaxHostRegisters); ++i)
        pkContext->aullHostRegisters[i] = static_cast<uint64_t>(pkRegs[i]);
    pkContext->uiPc = static_cast<uintptr_t>(pkRegs[REG_RIP]);
    pkContext->uiSp = static_cast<uintptr_t>(pkRegs[REG_RSP]);
    pkContext->uiFp = static_cast<uintptr_t>(pkRegs[REG_RBP]);
    pkContext->auiArgs[0] = static_cast<uintptr_t>(pkRegs[REG_RDI]);
    pkContext->auiArgs[1] = static_cast<uintptr_t>(pkRegs[REG_RSI]);
    pkContext->auiArgs[2] = static_cast<uintptr_t>(pkRegs[REG_RDX]);
    pkContext->auiArgs[3] = static_cast<uintptr_t>(pkRegs[REG_RCX]);
    X86Registers& kX = pkContext->kX86;
    // The casts keep the low half: 0x7ffd12345678 becomes 0x12345678.
    kX.uiEax = static_cast<uint32_t>(pkRegs[REG_RAX]);
    kX.uiEbx = static_cast<uint32_t>(pkRegs[REG_RBX]);
    kX.uiEcx = static_cast<uint32_t>(pkRegs[REG_RCX]);
    kX.uiEdx = static_cast<uint32_t>(pkRegs[REG_RDX]);
    kX.uiEsi = static_cast<uint32_t>(pkRegs[REG_RSI]);
    kX.uiEdi = static_cast<uint32_t>(pkRegs[REG_RDI]);
    kX.uiEbp = static_cast<uint32_t>(pkRegs[REG_RBP]);
    kX.uiEsp = static_cast<uint32_t>(pkRegs[REG_RSP]);
    kX.uiEip = static_cast<uint32_t>(pkRegs[REG_RIP]);
    kX.uiEflags = static_cast<uint32_t>(pkRegs[REG_EFL]);
    // REG_CSGSFS packs CS, GS, FS and (in newer kernels) SS as four 16-bit fields.
    const uint64_t ullSelectors = static_cast<uint64_t>(pkRegs[REG_CSGSFS]);
    // For example, 0x002b000000000033 gives CS 0x33, GS 0, FS 0 and SS 0x2b.
    kX.uiCs = static_cast<uint32_t>(ullSelectors & 0xFFFF);
    kX.uiGs = static_cast<uint32_t>((ullSelectors >> 16) & 0xFFFF);
    kX.uiFs = static_cast<uint32_t>((ullSelectors >> 32) & 0xFFFF);
    kX.uiSs = static_cast<uint32_t>((ullSelectors >> 48) & 0xFFFF);
#elif defined(__aarch64__)
    const auto& kMc = pkUc->uc_mcontext;
    pkContext->uiArch = kArchAarch64;
    // 31 general registers, then sp, pc and pstate; HostRegisterName lists them in the same order.
    pkContext->uiHostRegisterCount = 34;
    for (int i = 0; i < 31; ++i)
        pkContext->aullHostRegisters[i] = kMc.regs[i];
    pkContext->aullHostRegisters[31] = kMc.sp;
    pkContext->aullHostRegisters[32] = kMc.pc;
    pkContext->aullHostRegisters[33] = kMc.pstate;
    pkContext->uiPc = kMc.pc;
    pkContext->uiSp = kMc.sp;
    pkContext->uiFp = kMc.regs[29];
    for (int i = 0; i < 4; ++i)
        pkContext->auiArgs[i] = kMc.regs[i];
    X86Registers& kX = pkContext->kX86;
    kX.uiEax = static_cast<uint32_t>(kMc.regs[0]);
    kX.uiEbx = static_cast<uint32_t>(kMc.regs[1]);
    kX.uiEcx = static_cast<uint32_t>(kMc.regs[2]);
    kX.uiEdx = static_cast<uint32_t>(kMc.regs[3]);
    kX.uiEsi = static_cast<uint32_t>(kMc.regs[4]);
    kX.uiEdi = static_cast<uint32_t>(kMc.regs[5]);
    kX.uiEbp = static_cast<uint32_t>(kMc.regs[29]);
    kX.uiEsp = static_cast<uint32_t>(kMc.sp);
    kX.uiEip = static_cast<uint32_t>(kMc.pc);
    kX.uiEflags = static_cast<uint32_t>(kMc.pstate);
#else
    (void)pkUc;
#endif
}

// Each table must follow the order in which FillCrashContext stores the registers: index 16 is rip
// on x86-64 and x16 on AArch64.
const char* HostRegisterName(uint32_t uiArch, uint32_t uiIndex)
{
    static const char* const s_apcX86_64[] = {"r8",  "r9",  "r10", "r11",    "r12", "r13",    "r14",     "r15",
                                              "rdi", "rsi", "rbp", "rbx",    "rdx", "rax",    "rcx",     "rsp",
                                              "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    static const char* const s_apcAarch64[] = {
        "x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",  "x8",  "x9",  "x10", "x11",
        "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
        "x24", "x25", "x26", "x27", "x28", "x29", "x30", "sp",  "pc",  "pstate"};
    if (uiArch == kArchX86_64 && uiIndex < std::size(s_apcX86_64))
        return s_apcX86_64[uiIndex];
    if (uiArch == kArchAarch64 && uiIndex < std::size(s_apcAarch64))
        return s_apcAarch64[uiIndex];
    return "";
}
}
