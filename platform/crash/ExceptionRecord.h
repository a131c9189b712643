#pragma once
// The fault description that the fault handler hands to the unhandled-exception filter: the
// exception record (code in the platform's structured-exception numbering, addresses, the
// signal it came from) and the faulting thread's context (host registers plus the 32-bit x86
// register record the crash report carries). Plain data; built on the faulting thread's
// signal stack and valid only while the filter runs.
#include <cstddef>
#include <cstdint>

namespace crash
{
// Structured-exception codes the fault handler produces (and the crash report names).
constexpr uint32_t kExceptionGuardPage = 0x80000001;
constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002;
constexpr uint32_t kExceptionBreakpoint = 0x80000003;
constexpr uint32_t kExceptionSingleStep = 0x80000004;
constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
constexpr uint32_t kExceptionInPageError = 0xC0000006;
constexpr uint32_t kExceptionInvalidHandle = 0xC0000008;
constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
constexpr uint32_t kExceptionNoncontinuable = 0xC0000025;
constexpr uint32_t kExceptionInvalidDisposition = 0xC0000026;
constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kExceptionFltDenormalOperand = 0xC000008D;
constexpr uint32_t kExceptionFltDivideByZero = 0xC000008E;
constexpr uint32_t kExceptionFltInexactResult = 0xC000008F;
constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090;
constexpr uint32_t kExceptionFltOverflow = 0xC0000091;
constexpr uint32_t kExceptionFltStackCheck = 0xC0000092;
constexpr uint32_t kExceptionFltUnderflow = 0xC0000093;
constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094;
constexpr uint32_t kExceptionIntOverflow = 0xC0000095;
constexpr uint32_t kExceptionPrivInstruction = 0xC0000096;
constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
// abort(): the platform's "fatal application exit" code (not one the crash report names).
constexpr uint32_t kExceptionFatalAppExit = 0x40000015;

// Host architectures whose registers the context carries.
constexpr uint32_t kArchUnknown = 0;
constexpr uint32_t kArchX86_64 = 1;
constexpr uint32_t kArchAarch64 = 2;

// The 32-bit x86 register record, in the crash record's order. Filled from the host's registers:
//   x86-64:  EAX..EDI, EBP, ESP, EIP <- low 32 bits of RAX, RBX, RCX, RDX, RSI, RDI, RBP, RSP, RIP;
//            EFLAGS <- low 32 bits of RFLAGS; CS, FS, GS <- the kernel's saved CS, FS, GS selectors;
//            SS <- the saved SS selector where the kernel stores it (0 otherwise); DS, ES <- 0
//            (not saved in 64-bit mode).
//   AArch64: EAX, EBX, ECX, EDX, ESI, EDI <- low 32 bits of X0..X5; EBP <- X29 (frame pointer);
//            ESP <- SP; EIP <- PC; EFLAGS <- PSTATE; the six selectors <- 0.
//   other:   EIP <- the fault instruction address when known; everything else 0.
struct X86Registers
{
    uint32_t uiEax = 0, uiEbx = 0, uiEcx = 0, uiEdx = 0;
    uint32_t uiEsi = 0, uiEdi = 0, uiEbp = 0, uiEsp = 0;
    uint32_t uiEip = 0, uiEflags = 0, uiCs = 0, uiDs = 0;
    uint32_t uiEs = 0, uiSs = 0, uiFs = 0, uiGs = 0;
};

constexpr size_t kMaxHostRegisters = 40;

// The faulting thread's context.
struct CrashContext
{
    uintptr_t uiPc = 0;       // instruction pointer at the fault
    uintptr_t uiSp = 0;       // stack pointer
    uintptr_t uiFp = 0;       // frame pointer register (RBP, X29)
    uintptr_t auiArgs[4] = {}; // the first four integer argument registers (RDI, RSI, RDX, RCX; X0..X3)
    X86Registers kX86;
    uint32_t uiArch = kArchUnknown;
    uint32_t uiHostRegisterCount = 0;
    // The host's general registers in the kernel's order (see HostRegisterName).
    uint64_t aullHostRegisters[kMaxHostRegisters] = {};
    const void* pvHostContext = nullptr; // the signal's ucontext_t
};

struct ExceptionRecord
{
    uint32_t uiExceptionCode = 0;
    uintptr_t uiExceptionAddress = 0; // the faulting instruction
    uintptr_t uiFaultAddress = 0;     // the data address the fault concerns (si_addr)
    int iSignal = 0;
    int iSignalCode = 0;
};

struct ExceptionPointers
{
    ExceptionRecord* pkExceptionRecord = nullptr;
    CrashContext* pkContextRecord = nullptr;
};

// Filter decisions.
constexpr int32_t kExceptionContinueSearch = 0; // hand the fault to the system (default action)
constexpr int32_t kExceptionExecuteHandler = 1; // end the process

using TopLevelExceptionFilter = int32_t (*)(ExceptionPointers* pkPointers);

// Name of host register i of an architecture in the context's order; "" when out of range.
const char* HostRegisterName(uint32_t uiArch, uint32_t uiIndex);
}
