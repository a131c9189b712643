#pragma once
// The spawn records of the zone server's department 7 (players 144 bytes, monsters and NPCs 64,
// doors 48; packed, little-endian) decoded field by field through the bounded reader, and the
// record lists (a count byte, then the records). Decoding never reads outside the message: a
// record shorter than its size is refused, and a list's count is clamped to the whole records
// the message holds. Fixed-width names are copied terminated. Pure functions; no state.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteReader;

// Whether bit i (0 to 390) of a 49-byte abnormal-state set is set.
bool SpawnAbStateBit(const uint8_t (&aucBits)[49], uint32_t uiIndex);

struct PlayerSpawnRecord
{
    static constexpr size_t kSize = 144;
    static constexpr uint32_t kAbStateCount = 391;

    uint16_t usHandle = 0xFFFF;
    char acName[17] = {};       // 16 name bytes, terminated here
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint8_t ucHeading = 0;
    uint8_t ucActMode = 0;
    uint8_t ucClass = 0;
    uint8_t aucAppearance[49] = {}; // record bytes 29 to 77
    uint16_t usMetamorphMob = 0xFFFF;
    uint8_t ucAction = 0xFF;
    uint16_t usActionMs = 0;
    uint8_t ucTitle = 0;
    uint8_t ucTitleVariant = 0;
    uint16_t usWeaponTitleMob = 0;
    uint8_t aucAbStates[49] = {};
    uint32_t uiGuildId = 0;
    uint8_t ucKind = 0;
    uint8_t ucAcademy = 0;
    uint8_t ucWeaponEffect = 0;
    uint8_t ucAura = 0;

    // The four shape bytes (record byte 29) and the 43-byte equipment part list (byte 33).
    const uint8_t* Shape() const { return aucAppearance; }
    const uint8_t* Parts() const { return aucAppearance + 4; }
    // House mode 5: the flag (byte 41), seven values (42 to 69) and the low byte of the last
    // 16-bit value (70).
    bool HouseFlag() const { return aucAppearance[12] != 0; }
    uint32_t HouseValue(uint32_t uiIndex) const;
    uint8_t HouseLastValue() const { return aucAppearance[41]; }
    // Act mode 6: the appearance value (byte 76).
    uint8_t SpecialAppearance() const { return aucAppearance[47]; }
    bool HasAbState(uint32_t uiIndex) const { return SpawnAbStateBit(aucAbStates, uiIndex); }

    // Reads one record; false (the reader failed) when fewer than kSize bytes are left.
    static bool Read(ByteReader& rkReader, PlayerSpawnRecord& rkOut);
};

struct MobSpawnRecord
{
    static constexpr size_t kSize = 64;

    uint16_t usHandle = 0xFFFF;
    uint8_t ucMode = 0;
    uint16_t usMobId = 0xFFFF;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint8_t ucHeading = 0;
    uint8_t ucExtraKind = 0xFF;
    uint8_t aucExtra[49] = {};  // kind 0: abnormal-state set; kind 1: 12-byte map name first

    bool HasAbState(uint32_t uiIndex) const { return ucExtraKind == 0 && SpawnAbStateBit(aucExtra, uiIndex); }
    // Kind 1: the portal's map name, terminated (12 bytes at most).
    void MapName(char (&acOut)[13]) const;

    static bool Read(ByteReader& rkReader, MobSpawnRecord& rkOut);
};

struct DoorSpawnRecord
{
    static constexpr size_t kSize = 48;

    uint16_t usHandle = 0xFFFF;
    uint16_t usMobId = 0xFFFF;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint8_t ucHeading = 0;
    uint8_t ucState = 0;
    char acName[33] = {};       // 32 name bytes, terminated here
    uint16_t usScaleThousandths = 0;

    static bool Read(ByteReader& rkReader, DoorSpawnRecord& rkOut);
};

// A list message: the count byte and the whole records that follow. bComplete is false when the
// count claimed more records than the message holds (the records held are still decoded) or when
// the message has no count byte.
template <typename Record>
struct SpawnRecordList
{
    std::vector<Record> kRecords;
    uint8_t ucClaimedCount = 0;
    bool bComplete = false;
};

SpawnRecordList<PlayerSpawnRecord> DecodePlayerSpawnList(std::span<const uint8_t> kBody);
SpawnRecordList<MobSpawnRecord> DecodeMobSpawnList(std::span<const uint8_t> kBody);
SpawnRecordList<DoorSpawnRecord> DecodeDoorSpawnList(std::span<const uint8_t> kBody);

// Encoders, the inverse of Read (the sample server and the tests build messages with them).
void WriteSpawnRecord(const PlayerSpawnRecord& kRecord, std::vector<uint8_t>& rkOut);
void WriteSpawnRecord(const MobSpawnRecord& kRecord, std::vector<uint8_t>& rkOut);
void WriteSpawnRecord(const DoorSpawnRecord& kRecord, std::vector<uint8_t>& rkOut);
