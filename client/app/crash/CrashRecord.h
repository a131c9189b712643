#pragma once
// The binary crash record the crash handler builds for one fault and hands to the crash
// listener, and that the crash report deflates. Little-endian, 1164 + 48 x n bytes:
//   0     4     record kind, always 1
//   4     16    the code bytes at the faulting instruction pointer
//   20    1024  stack memory from the stack pointer rounded down to a multiple of 32
//   1044  64    registers EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP, EIP, EFLAGS, CS, DS, ES, SS, FS, GS
//   1108  4     exception code
//   1112  48    a copy of stack-frame entry 0 (zero when n is 0)
//   1160  4     n, the number of stack-frame entries (at most 100)
//   1164  48 n  stack-frame entries, innermost first
// A stack-frame entry: instruction address, frame pointer, section number (from 1), offset in
// the section, four parameters (4 bytes each), then the module's file title, NUL-padded, at most
// 15 characters. Addresses of this 64-bit client keep their low 32 bits.
//
// The storage is fixed (the largest record), so the fault handler builds it without the heap.
#include <cstddef>
#include <cstdint>

#include "platform/crash/ExceptionRecord.h"

constexpr size_t kCrashRecordHeaderBytes = 1164;
constexpr size_t kCrashFrameEntryBytes = 48;
constexpr uint32_t kCrashMaxFrames = 100;
constexpr size_t kCrashCodeBytes = 16;
constexpr size_t kCrashStackBytes = 1024;
constexpr size_t kCrashModuleTitleBytes = 16;

struct CrashStackFrame
{
    uint32_t uiAddress = 0;
    uint32_t uiFramePointer = 0;
    uint32_t uiSection = 0;
    uint32_t uiOffset = 0;
    uint32_t auiParams[4] = {};
    char acModuleTitle[kCrashModuleTitleBytes] = {};
};

class CrashRecord
{
public:
    CrashRecord();

    // Empties the record for n frames (n cut to 100): kind 1, everything else zero.
    void Reset(uint32_t uiFrameCount);

    void SetCodeBytes(const uint8_t* pucBytes);  // 16 bytes
    void SetStackBytes(const uint8_t* pucBytes); // 1024 bytes
    void SetRegisters(const crash::X86Registers& kRegisters);
    void SetExceptionCode(uint32_t uiCode);
    // Stores entry i (< n); entry 0 is also copied into its slot at offset 1112.
    void SetFrame(uint32_t uiIndex, const CrashStackFrame& kFrame);

    uint32_t GetKind() const;
    uint32_t GetFrameCount() const { return m_uiFrameCount; }
    uint32_t GetExceptionCode() const;
    crash::X86Registers GetRegisters() const;
    // Entry i (< n); index kCrashMaxFrames reads the frame-0 copy slot.
    CrashStackFrame GetFrame(uint32_t uiIndex) const;
    const uint8_t* GetCodeBytes() const { return m_aucBytes + 4; }
    const uint8_t* GetStackBytes() const { return m_aucBytes + 20; }

    // The record's bytes and their count, 1164 + 48 n.
    const uint8_t* GetBytes() const { return m_aucBytes; }
    size_t GetSize() const { return kCrashRecordHeaderBytes + kCrashFrameEntryBytes * m_uiFrameCount; }

    // Reads a record from its bytes: false when the size does not match its frame count, the
    // count is above 100 or the kind is not 1.
    bool Parse(const uint8_t* pucBytes, size_t uiSize);

private:
    void PutFrame(size_t uiOffset, const CrashStackFrame& kFrame);
    CrashStackFrame GetFrameAt(size_t uiOffset) const;

    uint32_t m_uiFrameCount = 0;
    uint8_t m_aucBytes[kCrashRecordHeaderBytes + kCrashFrameEntryBytes * kCrashMaxFrames];
};
