#pragma once
// The dump file written when the process faults, in place of the platform's mini-dump. All
// integers little-endian, no padding:
//
//   offset  size  content
//   0       8     magic "MRVDUMP" followed by a NUL
//   8       4     format version (1)
//   12      4     host architecture (kArchX86_64, kArchAarch64, kArchUnknown)
//   16      4     exception code
//   20      4     signal number
//   24      4     signal code
//   28      8     exception address (the faulting instruction)
//   36      8     fault address (the data address of the fault)
//   44      8     process id
//   52      8     thread id of the faulting thread
//   60      8     time of the fault, seconds since 1 January 1970 UTC
//   68      4     host register count r (at most kDumpMaxRegisters)
//   72      8 r   host registers in the kernel's order (HostRegisterName)
//   +0      8     stack area address: the stack pointer rounded down to a multiple of 32
//   +8      4     stack area length s: the readable bytes from there, at most kDumpStackBytes
//   +12     s     the stack bytes
//   +0      4     module count m (at most kDumpMaxModules)
//   then m times: 8 load bias, 8 start address, 8 end address, 2 path length p (at most 259),
//                 p path bytes (no NUL)
#include <cstddef>
#include <cstdint>

namespace crash
{
constexpr char kDumpMagic[8] = {'M', 'R', 'V', 'D', 'U', 'M', 'P', '\0'};
constexpr uint32_t kDumpFormatVersion = 1;
constexpr uint32_t kDumpMaxRegisters = 64;
constexpr uint32_t kDumpStackBytes = 16 * 1024;
constexpr uint32_t kDumpMaxModules = 4096;
constexpr uint32_t kDumpMaxPathChars = 259;
}
