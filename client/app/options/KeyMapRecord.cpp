/*
 * Converts the key map record to and from its little-endian bytes one field at a time, so the
 * struct's memory layout doesn't matter. Both directions must visit the fields in the same order.
 */
#include "client/app/options/KeyMapRecord.h"

#include "client/app/options/OptionRecordFields.h"

void KeyMapRecordToBytes(const KeyMapRecord& kRecord, uint8_t* pucBytes)
{
    ByteWriter kOut(std::span<uint8_t>(pucBytes, kKeyMapRecordBytes));
    PutOptionStamp(kOut, kRecord.kStamp);
    PutOptionField(kOut, kRecord.iEntryCount);
    for (uint16_t usEntry : kRecord.ausEntries)
        PutOptionField(kOut, usEntry);
    PadOptionRecord(kOut, kKeyMapRecordBytes);
}

void KeyMapRecordFromBytes(const uint8_t* pucBytes, KeyMapRecord* pkRecord)
{
    ByteReader kIn(pucBytes, kKeyMapRecordBytes);
    GetOptionStamp(kIn, &pkRecord->kStamp);
    GetOptionField(kIn, &pkRecord->iEntryCount);
    // Runs over the fixed array, not iEntryCount, so a wrong count in the bytes cannot overrun it.
    for (uint16_t& usEntry : pkRecord->ausEntries)
        GetOptionField(kIn, &usEntry);
}
