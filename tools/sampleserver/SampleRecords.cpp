#include "tools/sampleserver/SampleRecords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/zlib/ZStream.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneView.h"

namespace
{
constexpr uint8_t kShortcutStamp[6] = {0xD6, 0x07, 5, 11, 0, 0};   // 2006, 5, 11, 0 and padding
constexpr uint8_t kQuickSlotStamp[6] = {5, 0, 3, 24, 0, 0};        // 5, 3, 24, 0 and padding
constexpr uint32_t kSampleHp = kSampleMaxHp;
constexpr uint32_t kSampleSp = kSampleSpMax;

uint8_t ShapeByte(const ScenarioCharacter& kCharacter)
{
    // The class in bits 2-6, the gender in bit 7; bits 0 and 1 are zero.
    return static_cast<uint8_t>(((kCharacter.ucClass & 0x1F) << 2) | ((kCharacter.ucGender & 1) << 7));
}

void Patch32(std::vector<uint8_t>& rkRecord, size_t uiOffset, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        rkRecord[uiOffset + i] = static_cast<uint8_t>((uiValue >> (8 * i)) & 0xFF);
}

void PatchText(std::vector<uint8_t>& rkRecord, size_t uiOffset, const std::string& kText, size_t uiWidth)
{
    for (size_t i = 0; i < uiWidth; ++i)
        rkRecord[uiOffset + i] = i < kText.size() ? static_cast<uint8_t>(kText[i]) : 0;
}
} // namespace

std::vector<uint8_t> AvatarRecord121(const ScenarioCharacter& kCharacter)
{
    std::vector<uint8_t> kRecord(kSampleAvatarRecordSize, 0);
    Patch32(kRecord, 0, 1000u + kCharacter.ucSlot);
    PatchText(kRecord, 4, kCharacter.kName, 16);
    kRecord[20] = static_cast<uint8_t>(kCharacter.usLevel & 0xFF);
    kRecord[21] = static_cast<uint8_t>(kCharacter.usLevel >> 8);
    kRecord[22] = kCharacter.ucSlot;
    PatchText(kRecord, 23, kCharacter.kMap, 12);
    kRecord[40] = ShapeByte(kCharacter);
    kRecord[41] = kCharacter.ucHair;
    kRecord[42] = kCharacter.ucHairColour;
    kRecord[43] = kCharacter.ucFace;
    kRecord[115] = kCharacter.bMustRename ? 1 : 0;
    return kRecord;
}

std::vector<uint8_t> AvatarListPayload(uint16_t usUserNumber, const std::vector<ScenarioCharacter>& kCharacters)
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usUserNumber);
    PutU8(kPayload, static_cast<uint8_t>(std::min<size_t>(kCharacters.size(), 255)));
    for (size_t i = 0; i < kCharacters.size() && i < 255; ++i)
    {
        const std::vector<uint8_t> kRecord = AvatarRecord121(kCharacters[i]);
        kPayload.insert(kPayload.end(), kRecord.begin(), kRecord.end());
    }
    return kPayload;
}

std::vector<uint8_t> BaseRecordPayload(const ScenarioCharacter& kCharacter, uint32_t uiX, uint32_t uiY,
                                       uint16_t usHpStones, uint16_t usSpStones)
{
    std::vector<uint8_t> kRecord(kSampleBaseRecordSize, 0);
    Patch32(kRecord, 0, 1000u + kCharacter.ucSlot);
    PatchText(kRecord, 4, kCharacter.kName, 16);
    kRecord[21] = static_cast<uint8_t>(std::min<uint16_t>(kCharacter.usLevel, 255));
    kRecord[34] = static_cast<uint8_t>(usHpStones & 0xFF);
    kRecord[35] = static_cast<uint8_t>(usHpStones >> 8);
    kRecord[36] = static_cast<uint8_t>(usSpStones & 0xFF);
    kRecord[37] = static_cast<uint8_t>(usSpStones >> 8);
    Patch32(kRecord, 38, kSampleHp);
    Patch32(kRecord, 42, kSampleSp);
    Patch32(kRecord, 50, static_cast<uint32_t>(kSampleCarriedMoney));
    Patch32(kRecord, 54, static_cast<uint32_t>(kSampleCarriedMoney >> 32));
    PatchText(kRecord, 58, kCharacter.kMap, 12);
    Patch32(kRecord, 70, uiX);
    Patch32(kRecord, 74, uiY);
    return kRecord;
}

std::vector<uint8_t> ShapePayload(const ScenarioCharacter& kCharacter)
{
    return {ShapeByte(kCharacter), kCharacter.ucHair, kCharacter.ucHairColour, kCharacter.ucFace};
}

std::vector<uint8_t> ZoneEntryPayload(const ScenarioCharacter& kCharacter, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint8_t> kRecord(kSampleEntryRecordSize + 1, 0);
    kRecord[0] = static_cast<uint8_t>(kSampleOwnHandle & 0xFF);
    kRecord[1] = static_cast<uint8_t>(kSampleOwnHandle >> 8);
    // The stats block from byte 2: the next level's experience (64-bit at 8), maximum HP and SP
    // (32-bit at 144 and 148).
    Patch32(kRecord, 2 + 8, 100u * kCharacter.usLevel);
    Patch32(kRecord, 2 + 144, kSampleHp);
    Patch32(kRecord, 2 + 148, kSampleSp);
    // The stat pairs from byte 16 of the block (base, bonus; 8 bytes a pair), grown with the
    // level: strength, constitution, dexterity, intelligence, (4 unshown), mental power, weapon
    // class low and high, armour class, to-hit, to-block, magic attack low and high, magic
    // resistance.
    const uint32_t uiLevel = kCharacter.usLevel;
    const uint32_t auiStats[14] = {8 + uiLevel, 7 + uiLevel, 6 + uiLevel, 4 + uiLevel, 0, 4 + uiLevel, 2 * uiLevel,
                                   3 * uiLevel, 2 * uiLevel, 3 * uiLevel, 2 * uiLevel, uiLevel, 2 * uiLevel, uiLevel};
    for (size_t i = 0; i < std::size(auiStats); ++i)
        Patch32(kRecord, 2 + 16 + 8 * i, auiStats[i]);
    Patch32(kRecord, 230, uiX);
    // y is 32-bit at 234: its upper half lies past the 236 bytes (on the byte after the record
    // and beyond the message), so the sample places keep y below 65536 and that half zero.
    static_assert(kSampleStartY < 65536 && kSampleLinkY < 65536);
    uiY = std::min<uint32_t>(uiY, 0xFFFF);
    kRecord[234] = static_cast<uint8_t>(uiY & 0xFF);
    kRecord[235] = static_cast<uint8_t>(uiY >> 8);
    return kRecord;
}

std::vector<uint8_t> ShortcutAnswerPayload()
{
    std::vector<uint8_t> kRecord(kShortcutStamp, kShortcutStamp + sizeof(kShortcutStamp));
    // One entry: quick slot 0 of the main bar (entry 0) holds the item the view drops, by its id
    // (entry count, entry index, kind header length 4, kind 4, data length 2, the item id).
    PutU32LE(kRecord, 1);
    PutU32LE(kRecord, 0);
    PutU32LE(kRecord, 4);
    PutU32LE(kRecord, 4);
    PutU32LE(kRecord, 2);
    PutU16LE(kRecord, kViewDropItem);
    std::vector<uint8_t> kCompressed(static_cast<size_t>(zlib::CompressBound(kRecord.size())));
    uint64_t uiLength = kCompressed.size();
    if (zlib::Compress(kCompressed.data(), &uiLength, kRecord.data(), kRecord.size(), 6) != zlib::kOk ||
        uiLength + 4 > kSampleShortcutBodySize)
        return {};
    std::vector<uint8_t> kPayload{1};
    PutU32LE(kPayload, static_cast<uint32_t>(uiLength));
    kPayload.insert(kPayload.end(), kCompressed.begin(), kCompressed.begin() + static_cast<std::ptrdiff_t>(uiLength));
    kPayload.resize(1 + kSampleShortcutBodySize, 0);
    return kPayload;
}

std::vector<uint8_t> QuickSlotLayoutAnswerPayload()
{
    // Sized, then copied (a range insert after the first byte drew a false bounds warning).
    std::vector<uint8_t> kPayload(1 + sizeof(kQuickSlotStamp), 0);
    kPayload[0] = 1;
    std::memcpy(kPayload.data() + 1, kQuickSlotStamp, sizeof(kQuickSlotStamp));
    PutU8(kPayload, 5);  // bars described
    PutU8(kPayload, 0);  // sub-bars shown: the main bar alone, below the chat window
    for (uint8_t i = 0; i < 5; ++i)
    {
        PutU8(kPayload, 12);  // slots
        PutU8(kPayload, i);   // page
        PutU8(kPayload, 0);   // horizontal
    }
    PutU8(kPayload, 0);  // reserved
    return kPayload;
}

std::vector<uint8_t> NothingStoredPayload()
{
    return {0};
}

namespace
{
constexpr uint8_t kKeyMapHeader[6] = {0xD8, 0x07, 3, 17, 0, 0};
constexpr size_t kKeyMapEntryCount = 116;
} // namespace

std::vector<uint8_t> KeyMapRecordOf(const std::vector<std::pair<uint8_t, uint8_t>>& kEntries)
{
    std::vector<uint8_t> kRecord(kKeyMapHeader, kKeyMapHeader + sizeof(kKeyMapHeader));
    PutU32LE(kRecord, kKeyMapEntryCount);
    for (size_t i = 0; i < kKeyMapEntryCount; ++i)
    {
        PutU8(kRecord, i < kEntries.size() ? kEntries[i].first : 0);
        PutU8(kRecord, i < kEntries.size() ? kEntries[i].second : 0);
    }
    return kRecord;
}

bool HasKeyMapHeader(const uint8_t* pucBytes, size_t uiSize)
{
    return pucBytes != nullptr && uiSize >= kKeyMapRecordBytes && std::memcmp(pucBytes, kKeyMapHeader, 5) == 0;
}

std::vector<uint8_t> KeyMapAnswerPayload(const std::vector<uint8_t>& kRecord)
{
    std::vector<uint8_t> kPayload(1 + kKeyMapStoreBytes, 0);
    kPayload[0] = 1;
    std::memcpy(kPayload.data() + 1, kRecord.data(), std::min(kRecord.size(), kKeyMapStoreBytes));
    return kPayload;
}

std::vector<uint8_t> PrisonStatePayload()
{
    return {0, 0, 0, 0};
}

std::vector<uint8_t> TitleListPayload()
{
    std::vector<uint8_t> kPayload;
    PutU8(kPayload, 0);         // no title worn: kind
    PutU8(kPayload, 0);         // and grade
    PutU16LE(kPayload, 0xFFFF);  // no weapon title
    PutU16LE(kPayload, 2);
    // Title row 1 ("Novice", "Wanderer"): owned (0x80), not worn.
    for (uint8_t ucGrade = 0; ucGrade < 2; ++ucGrade)
    {
        PutU8(kPayload, 1);
        PutU8(kPayload, static_cast<uint8_t>(0x80 | ucGrade));
    }
    return kPayload;
}

std::vector<uint8_t> ItemCellPayload(uint16_t usLocation, uint16_t usItemId)
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usItemId);
    if (usItemId != kSampleNoItem)
        PutU8(kPayload, 1);
    return kPayload;
}

void PutStackEntry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId, uint8_t ucCount)
{
    PutU8(rkOut, 1);
    PutU16LE(rkOut, usLocation);
    PutU16LE(rkOut, usItemId);
    PutU8(rkOut, ucCount);
}

void PutDurableEntry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId, uint32_t uiDurability)
{
    PutU8(rkOut, 4);
    PutU16LE(rkOut, usLocation);
    PutU16LE(rkOut, usItemId);
    PutU32LE(rkOut, uiDurability);
}

std::vector<uint8_t> ItemStackCellPayload(uint16_t usLocation, uint16_t usItemId, uint8_t ucCount)
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usItemId);
    PutU8(kPayload, ucCount);
    return kPayload;
}
