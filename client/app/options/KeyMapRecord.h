#pragma once
// The key map record: stamp {2008, 3, 17, 0}, a 32-bit entry count (116) and one two-byte entry
// per bindable command (242 bytes, little-endian). Only its defaults are set here; its file and
// its exchange with the server belong to the key-map reader.
#include <cstdint>

#include "client/app/options/OptionVersionStamp.h"

constexpr int kKeyMapEntryCount = 116;
constexpr uint32_t kKeyMapRecordBytes = 6 + 4 + 2 * kKeyMapEntryCount;
constexpr OptionVersionStamp kKeyMapRecordStamp{2008, 3, 17, 0, 0};

struct KeyMapRecord
{
    OptionVersionStamp kStamp = kKeyMapRecordStamp;
    int32_t iEntryCount = kKeyMapEntryCount;
    uint16_t ausEntries[kKeyMapEntryCount] = {};
};

void KeyMapRecordToBytes(const KeyMapRecord& kRecord, uint8_t* pucBytes);
void KeyMapRecordFromBytes(const uint8_t* pucBytes, KeyMapRecord* pkRecord);
