#pragma once
// The image-help service of the crash report: identifies the program file by three 32-bit
// values. An executable here carries no link time stamp or header checksum, so:
//   time stamp      <- the file's modification time (seconds since 1970, low 32 bits);
//   header checksum <- the first four bytes (little-endian) of the file's GNU build id note, or 0
//                      when the file is not a 64-bit little-endian ELF file or has no build id;
//   file checksum   <- the image checksum over the whole file: 16-bit little-endian words (an odd
//                      last byte counts as a word) added with the carry folded back into 16 bits,
//                      plus the file length.
#include <cstdint>

namespace crash
{
// Maps the file at pcHostPath read-only and computes the three values; false when the file
// cannot be opened, examined or mapped (the outputs are then left unchanged).
bool MapFileAndCheckSum(const char* pcHostPath, uint32_t* puiTimeStamp, uint32_t* puiHeaderSum,
                        uint32_t* puiFileSum);

// The image checksum (above) of a byte range.
uint32_t ComputeImageChecksum(const unsigned char* pucBytes, uint64_t ullSize);
}
