#pragma once
// File access of the option files: every file is a name in the ResSystem folder, opened through
// the OS layer (game paths). Failures are results; nothing is logged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/app/options/OptionVersionStamp.h"

// ResSystem + name, in game form; "" when the name is refused by MakePath.
std::string OptionFilePath(const char* pcFileName);

// Reads up to uiSize bytes from the start of the file; answers the bytes read, or -1 when the
// file cannot be opened (*pbExists false).
long ReadOptionFile(const char* pcFileName, uint8_t* pucOut, size_t uiSize, bool* pbExists);

// Reads the file's size and its first uiMaxBytes bytes; false when it cannot be opened.
bool ReadOptionFilePrefix(const char* pcFileName, size_t uiMaxBytes, std::vector<uint8_t>* pkOut,
                          uint64_t* pullFileSize);

// Replaces the file with the bytes (written to a temporary file, then renamed over it); false when
// it cannot be written, and the old file is then left as it was.
bool WriteOptionFile(const char* pcFileName, const uint8_t* pucBytes, size_t uiSize);

// Overwrites bytes of an existing file at a byte offset (-1: at its end), the file replaced whole
// as above; false when the file cannot be read or written (it is then left as it was).
bool WriteOptionFileAt(const char* pcFileName, long lOffset, const uint8_t* pucBytes, size_t uiSize);

// The version stamp in the first 6 bytes of a record.
void OptionStampFromBytes(const uint8_t* pucBytes, OptionVersionStamp* pkStamp);
