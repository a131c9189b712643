/*
 * Converts the key map record to and from a fixed-size byte block: stamp, entry count, then the
 * 16-bit entries.
 */
#include "client/app/KeyMapRecord.h"

#include "client/app/OptionRecordStream.h"

void KeyMapRecordToBytes(const KeyMapRecord& kRecord, uint8_t* pucBytes)
{
    EngineMemoryStream kStream;
    PutOptionStamp(kStream, kRecord.kStamp);
    PutOptionField(kStream, kRecord.iEntryCount);
    // Writes the whole array whatever iEntryCount says, which keeps the record size constant.
    for (uint16_t usEntry : kRecord.ausEntries)
        PutOptionField(kStream, usEntry);
    CopyOptionBytes(kStream, pucBytes, kKeyMapRecordBytes);
}

void KeyMapRecordFromBytes(const uint8_t* pucBytes, KeyMapRecord* pkRecord)
{
    EngineMemoryStream kStream(pucBytes, kKeyMapRecordBytes);
    GetOptionStamp(kStream, &pkRecord->kStamp);
    // The count is stored as read, without a range check, and does not limit the loop below.
    GetOptionField(kStream, &pkRecord->iEntryCount);
    for (uint16_t& usEntry : pkRecord->ausEntries)
        GetOptionField(kStream, &usEntry);
}
