// The per-character window-layout file "FPLIST.pvk".
#include "client/app/options/OptionFiles.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "client/app/options/OptionFileIo.h"
#include "client/app/options/OptionServices.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr char kCharacterOptionFile[] = "FPLIST.pvk";
constexpr size_t kCharacterOptionFileMaxBytes = kCharacterOptionRecordBytes * kMaxCharacterOptionRecords;

const char* OwnCharacterNameForOptions()
{
    const OptionServices& kServices = GetOptionServices();
    const char* pcName = kServices.getOwnCharacterName ? kServices.getOwnCharacterName() : nullptr;
    return pcName && pcName[0] != '\0' ? pcName : nullptr;
}

// The file as read: whether it exists, whether its size is valid, and its whole records
// (at most the first 100).
struct CharacterOptionFile
{
    bool bExists = false;
    bool bValid = false;
    std::vector<uint8_t> kBytes;

    size_t RecordCount() const { return kBytes.size() / kCharacterOptionRecordBytes; }
    const uint8_t* Record(size_t uiIndex) const { return kBytes.data() + uiIndex * kCharacterOptionRecordBytes; }

    // Index of the record keyed with pcName (its first 64 characters), or -1.
    long Find(const char* pcName) const
    {
        const std::string_view kKey(pcName, strnlen(pcName, kCharacterOptionNameChars));
        for (size_t i = 0; i < RecordCount(); ++i)
            if (ByteReader(Record(i), kCharacterOptionRecordBytes).FieldText(kCharacterOptionNameChars) == kKey)
                return static_cast<long>(i);
        return -1;
    }
};

CharacterOptionFile ReadCharacterOptionFile()
{
    CharacterOptionFile kFile;
    uint64_t ullSize = 0;
    kFile.bExists = ReadOptionFilePrefix(kCharacterOptionFile, kCharacterOptionFileMaxBytes, &kFile.kBytes, &ullSize);
    kFile.bValid = kFile.bExists && ullSize % kCharacterOptionRecordBytes == 0 &&
                   ullSize / kCharacterOptionRecordBytes <= kMaxCharacterOptionRecords &&
                   kFile.kBytes.size() == ullSize;
    kFile.kBytes.resize(kFile.RecordCount() * kCharacterOptionRecordBytes);
    return kFile;
}

// Writes the records with pucRecord in place of record iFound, or appended after dropping the
// first (oldest) record when the file is full.
bool RewriteCharacterOptionFile(const CharacterOptionFile& kFile, long iFound, const uint8_t* pucRecord)
{
    std::vector<uint8_t> kOut = kFile.kBytes;
    if (iFound >= 0)
        std::memcpy(kOut.data() + static_cast<size_t>(iFound) * kCharacterOptionRecordBytes, pucRecord,
                    kCharacterOptionRecordBytes);
    else
    {
        if (kFile.RecordCount() >= kMaxCharacterOptionRecords)
            kOut.erase(kOut.begin(), kOut.begin() + kCharacterOptionRecordBytes);
        kOut.insert(kOut.end(), pucRecord, pucRecord + kCharacterOptionRecordBytes);
    }
    return WriteOptionFile(kCharacterOptionFile, kOut.data(), kOut.size());
}
}

void ResetCharacterOptionRecord(CharacterOptionRecord* pkRecord)
{
    if (!pkRecord)
        return;
    // Every tip becomes pending again; bit 0 (tips switched off) keeps its value.
    const uint32_t uiTipsOff = pkRecord->uiTipBits & 1u;
    *pkRecord = CharacterOptionRecord();
    pkRecord->uiTipBits |= uiTipsOff;
    SetCharacterOptionRecordName(pkRecord, OwnCharacterNameForOptions());
}

bool LoadCharacterOptionRecord()
{
    CharacterOptionRecord& kCurrent = GetCharacterOptionRecord();
    const char* pcName = OwnCharacterNameForOptions();
    const CharacterOptionFile kFile = ReadCharacterOptionFile();
    if (!pcName || !kFile.bValid)
    {
        ResetCharacterOptionRecord(&kCurrent);
        return false;
    }
    const long iFound = kFile.Find(pcName);
    if (iFound < 0)
    {
        ResetCharacterOptionRecord(&kCurrent);
        return true;
    }
    CharacterOptionRecordFromBytes(kFile.Record(static_cast<size_t>(iFound)), &kCurrent);
    SanitizeCharacterOptionRecord(&kCurrent);
    return true;
}

bool SaveCharacterOptionRecord()
{
    const char* pcName = OwnCharacterNameForOptions();
    if (!pcName)
        return false;
    CharacterOptionRecord& kCurrent = GetCharacterOptionRecord();
    SetCharacterOptionRecordName(&kCurrent, pcName); // the record is always filed under the own name
    uint8_t aucRecord[kCharacterOptionRecordBytes];
    CharacterOptionRecordToBytes(kCurrent, aucRecord);

    const CharacterOptionFile kFile = ReadCharacterOptionFile();
    if (!kFile.bExists)
    {
        WriteOptionFile(kCharacterOptionFile, aucRecord, sizeof(aucRecord));
        return false;
    }
    const long iFound = kFile.Find(pcName);
    if (!kFile.bValid)
    {
        // Keep every whole record of a damaged file rather than only the current one.
        RewriteCharacterOptionFile(kFile, iFound, aucRecord);
        return false;
    }
    if (iFound >= 0)
        return WriteOptionFileAt(kCharacterOptionFile, iFound * static_cast<long>(kCharacterOptionRecordBytes),
                                 aucRecord, sizeof(aucRecord));
    if (kFile.RecordCount() < kMaxCharacterOptionRecords)
        return WriteOptionFileAt(kCharacterOptionFile, -1, aucRecord, sizeof(aucRecord));
    return RewriteCharacterOptionFile(kFile, -1, aucRecord);
}
