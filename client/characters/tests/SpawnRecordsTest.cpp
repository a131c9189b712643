// The spawn records of department 7 through the bounded reader: the fields at their offsets, the
// terminated names, short records, and record lists whose count claims more than they hold.
#include "client/characters/manager/SpawnRecords.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace spawnrecords
{
PlayerSpawnRecord SamplePlayer(uint16_t usHandle)
{
    PlayerSpawnRecord k;
    k.usHandle = usHandle;
    // Sixteen characters fill the sent name with no terminator, so reading it back tests that the
    // reader adds one.
    std::memcpy(k.acName, "SixteenCharsLong", 16);
    k.uiX = 1000;
    k.uiY = 2000;
    k.ucHeading = 45;
    k.ucActMode = 1;
    k.ucClass = 1;
    k.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
    k.aucAppearance[47] = 9;
    k.usMetamorphMob = 0xFFFF;
    k.ucAction = 0xFF;
    k.usActionMs = 1500;
    k.ucTitle = 10;
    k.ucTitleVariant = 2;
    k.usWeaponTitleMob = 77;
    // State n is bit n % 8 of byte n / 8: 391 is bit 7 (0x80) of byte 48 and 390 is bit 6 (0x40).
    // The last byte has one bit more than the states need, and HasAbState must refuse that bit
    // even when it is set.
    k.aucAbStates[48] = 0x80;   // state 391 is outside the 391 states
    k.aucAbStates[0] = 0x05;    // states 0 and 2
    k.aucAbStates[48] |= 0x40;  // state 390
    k.uiGuildId = 0x01020304;
    k.ucKind = 4;
    k.ucAcademy = 1;
    k.ucWeaponEffect = 1;
    k.ucAura = 130;
    return k;
}

TEST(SpawnRecordsTest, APlayerRecordIsReadAtItsOffsets)
{
    std::vector<uint8_t> kBytes;
    // Writing and reading back would agree even if both used the same wrong offset, so some bytes
    // are also checked by position.
    WriteSpawnRecord(SamplePlayer(0x1234), kBytes);
    ASSERT_EQ(kBytes.size(), PlayerSpawnRecord::kSize);
    // Hand-placed checks of the layout the server sends.
    EXPECT_EQ(kBytes[0], 0x34);
    // Two handle bytes, 16 name bytes, two four-byte coordinates and the heading make 27.
    EXPECT_EQ(kBytes[27], 1);   // act mode
    EXPECT_EQ(kBytes[28], 1);   // class
    EXPECT_EQ(kBytes[80], 0xFF);
    // Low byte first: guild id 0x01020304 starts with 0x04 and takes bytes 136 to 139, so the kind
    // follows at 140.
    EXPECT_EQ(kBytes[136], 0x04);
    EXPECT_EQ(kBytes[140], 4);
    EXPECT_EQ(kBytes[143], 130);
    ByteReader kReader(kBytes.data(), kBytes.size());
    PlayerSpawnRecord kRead;
    ASSERT_TRUE(PlayerSpawnRecord::Read(kReader, kRead));
    EXPECT_EQ(kRead.usHandle, 0x1234);
    EXPECT_STREQ(kRead.acName, "SixteenCharsLong") << "a full name is terminated by the reader";
    EXPECT_EQ(kRead.uiX, 1000u);
    EXPECT_EQ(kRead.uiY, 2000u);
    EXPECT_EQ(kRead.ucHeading, 45);
    EXPECT_EQ(kRead.SpecialAppearance(), 9);
    EXPECT_EQ(kRead.usActionMs, 1500);
    EXPECT_EQ(kRead.usWeaponTitleMob, 77);
    EXPECT_EQ(kRead.uiGuildId, 0x01020304u);
    EXPECT_TRUE(kRead.HasAbState(0));
    EXPECT_FALSE(kRead.HasAbState(1));
    EXPECT_TRUE(kRead.HasAbState(2));
    EXPECT_TRUE(kRead.HasAbState(390));
    EXPECT_FALSE(kRead.HasAbState(391)) << "no state past the set's 391 bits";
    // Reading must take exactly kSize bytes, because in a list the next record starts where this
    // one ends.
    EXPECT_TRUE(kReader.AtEnd());
}

TEST(SpawnRecordsTest, MobAndDoorRecordsAreReadAtTheirOffsets)
{
    MobSpawnRecord kMob;
    kMob.usHandle = 7;
    kMob.ucMode = 3;
    kMob.usMobId = 1;
    kMob.uiX = 10;
    kMob.uiY = 20;
    kMob.ucHeading = 90;
    // Kind 1 makes the extra bytes a map name instead of state bits.
    kMob.ucExtraKind = 1;
    std::memcpy(kMob.aucExtra, "TwelveChars!", 12);
    // Stands right behind the 12 name bytes and would show up in acMap if MapName() read on.
    kMob.aucExtra[12] = 'X';
    std::vector<uint8_t> kBytes;
    WriteSpawnRecord(kMob, kBytes);
    ASSERT_EQ(kBytes.size(), MobSpawnRecord::kSize);
    EXPECT_EQ(kBytes[3], 1);
    EXPECT_EQ(kBytes[14], 1);
    ByteReader kReader(kBytes.data(), kBytes.size());
    MobSpawnRecord kRead;
    ASSERT_TRUE(MobSpawnRecord::Read(kReader, kRead));
    char acMap[13];
    kRead.MapName(acMap);
    EXPECT_STREQ(acMap, "TwelveChars!") << "12 bytes, terminated, nothing of the unused bytes";
    EXPECT_FALSE(kRead.HasAbState(0)) << "kind 1 carries no states";

    DoorSpawnRecord kDoor;
    kDoor.usHandle = 9;
    kDoor.usMobId = 1;
    kDoor.ucState = 3;
    std::memset(kDoor.acName, 'D', 32);
    kDoor.usScaleThousandths = 1500;
    // WriteSpawnRecord appends, so without this the door would sit behind the mob record and the
    // size check would fail.
    kBytes.clear();
    WriteSpawnRecord(kDoor, kBytes);
    ASSERT_EQ(kBytes.size(), DoorSpawnRecord::kSize);
    EXPECT_EQ(kBytes[46], 1500 & 0xFF);
    ByteReader kDoorReader(kBytes.data(), kBytes.size());
    DoorSpawnRecord kDoorRead;
    ASSERT_TRUE(DoorSpawnRecord::Read(kDoorReader, kDoorRead));
    EXPECT_EQ(std::strlen(kDoorRead.acName), 32u);
    EXPECT_EQ(kDoorRead.usScaleThousandths, 1500);
}

TEST(SpawnRecordsTest, AShortRecordIsRefusedAndNothingPastTheMessageIsRead)
{
    std::vector<uint8_t> kBytes;
    WriteSpawnRecord(SamplePlayer(5), kBytes);
    // One missing byte is enough: Read returns false and the reader is left in its failed state.
    kBytes.pop_back();
    ByteReader kReader(kBytes.data(), kBytes.size());
    PlayerSpawnRecord kRead;
    EXPECT_FALSE(PlayerSpawnRecord::Read(kReader, kRead));
    EXPECT_FALSE(kReader.Ok());
}

// A list body: the count byte, then uiWhole whole records and uiExtra further bytes.
template <typename Record>
std::vector<uint8_t> ListBody(uint8_t ucCount, size_t uiWhole, size_t uiExtra)
{
    std::vector<uint8_t> kBody{ucCount};
    for (size_t i = 0; i < uiWhole; ++i)
    {
        Record kRecord;
        // Handles run 100, 101 and so on, so a test can tell that records come back in order.
        kRecord.usHandle = uint16_t(100 + i);
        WriteSpawnRecord(kRecord, kBody);
    }
    // The ten bytes used below are fewer than one record of any of the three types, so they form a
    // part record.
    kBody.insert(kBody.end(), uiExtra, 0xEE);
    return kBody;
}

TEST(SpawnRecordsTest, ListsDecodeOnlyTheWholeRecordsTheMessageHolds)
{
    // uiDecoded is the smaller of ucCount and uiWhole. bComplete tells whether the claimed count
    // was reached, not whether the body was used up: one claimed and three held gives one record
    // and true, while three claimed with two whole ones and 10 bytes gives two records and false.
    struct Case
    {
        const char* pcName;
        uint8_t ucCount;
        size_t uiWhole;
        size_t uiExtra;
        size_t uiDecoded;
        bool bComplete;
    } akCases[] = {
        {"exact", 3, 3, 0, 3, true},
        {"empty list", 0, 0, 0, 0, true},
        {"over-counted", 5, 2, 0, 2, false},
        {"over-counted with a part record", 3, 2, 10, 2, false},
        {"count 255 and one record", 255, 1, 0, 1, false},
        {"fewer claimed than held", 1, 3, 0, 1, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        const auto kPlayers = DecodePlayerSpawnList(ListBody<PlayerSpawnRecord>(k.ucCount, k.uiWhole, k.uiExtra));
        EXPECT_EQ(kPlayers.kRecords.size(), k.uiDecoded);
        EXPECT_EQ(kPlayers.bComplete, k.bComplete);
        const auto kMobs = DecodeMobSpawnList(ListBody<MobSpawnRecord>(k.ucCount, k.uiWhole, k.uiExtra));
        EXPECT_EQ(kMobs.kRecords.size(), k.uiDecoded);
        EXPECT_EQ(kMobs.bComplete, k.bComplete);
        const auto kDoors = DecodeDoorSpawnList(ListBody<DoorSpawnRecord>(k.ucCount, k.uiWhole, k.uiExtra));
        EXPECT_EQ(kDoors.kRecords.size(), k.uiDecoded);
        EXPECT_EQ(kDoors.bComplete, k.bComplete);
        for (size_t i = 0; i < kMobs.kRecords.size(); ++i)
            EXPECT_EQ(kMobs.kRecords[i].usHandle, 100 + i);
    }
    // An empty body differs from an empty list: a lone count byte of 0 is complete.
    EXPECT_FALSE(DecodePlayerSpawnList({}).bComplete) << "no count byte";
}
}  // namespace spawnrecords
