#pragma once
// The crash report the application's crash listener sends to the server: a 37-byte header
// and the crash record deflated as one zlib stream at level 6. Little-endian:
//   0   4   total length, 37 + d
//   4   4   the program file's time stamp      } as ReadImageChecksum gives them
//   8   4   the program file's header checksum }
//   12  4   the program file's computed checksum }
//   16  17  the character name (at most 16 characters) and its NUL; the bytes after it are zero
//   33  4   current time, seconds since 1 January 1970 UTC
//   37  d   the deflated crash record
// Runs inside the crash listener on the faulting thread.
#include <cstdint>
#include <memory>

class CrashRecord;

constexpr uint32_t kCrashReportHeaderBytes = 37;
constexpr uint32_t kCrashReportNameChars = 16;

// The three identifying values of the program file (a game or host path); false when the file
// cannot be opened or read (the outputs are then left unchanged).
bool ReadImageChecksum(const char* pcProgramPath, uint32_t* puiTimeStamp, uint32_t* puiHeaderSum,
                       uint32_t* puiFileSum);

// Builds the report into a new array that the caller owns; answers its length, or 0 (and no
// array) when the program file cannot be read or the record cannot be deflated.
uint32_t CrashReportPack(std::unique_ptr<uint8_t[]>* ppucReport, const CrashRecord& kRecord, const char* pcProgramPath,
                         const char* pcName);
