/*
 * Turns the zone server's spawn messages into player, mob and door records, and records back into
 * the same bytes. Each Read cuts one fixed-size slice from the reader and takes the fields in wire
 * order; the list decoders share one template that reads a count byte and then calls Read per
 * record. The writers must keep the order and widths of their Read, because nothing but position
 * identifies a field. Two helpers pick single values out of raw blocks that the records keep
 * undecoded.
 */
#include "client/characters/manager/SpawnRecords.h"

#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
// Record must supply kSize, the byte length of one record on the wire, and a static Read that
// consumes exactly that much.
template <typename Record>
SpawnRecordList<Record> DecodeList(std::span<const uint8_t> kBody)
{
    SpawnRecordList<Record> kList;
    ByteReader kReader(kBody);
    kList.ucClaimedCount = kReader.U8();
    // An empty body lacks even the count byte, so the list goes back without records.
    if (!kReader.Ok())
        return kList;
    // Whole records only: a count beyond what the message holds is cut to the records there.
    const size_t uiCount = kReader.ClampCount(kList.ucClaimedCount, Record::kSize, 255);
    kList.kRecords.resize(uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        Record::Read(kReader, kList.kRecords[i]);
    // If 5 records are claimed and only 3 fit, 3 are kept and the list is marked incomplete.
    // Surplus bytes after the last record do not matter.
    kList.bComplete = kReader.Ok() && uiCount == kList.ucClaimedCount;
    return kList;
}

void PutU8(std::vector<uint8_t>& rkOut, uint8_t uc)
{
    rkOut.push_back(uc);
}

// Low byte first: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& rkOut, uint16_t us)
{
    rkOut.push_back(uint8_t(us));
    rkOut.push_back(uint8_t(us >> 8));
}

void PutU32(std::vector<uint8_t>& rkOut, uint32_t ui)
{
    // Low byte first again: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        rkOut.push_back(uint8_t(ui >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& rkOut, const void* pv, size_t uiCount)
{
    const uint8_t* puc = static_cast<const uint8_t*>(pv);
    rkOut.insert(rkOut.end(), puc, puc + uiCount);
}

// A text into a zero-padded field of uiField bytes.
void PutField(std::vector<uint8_t>& rkOut, const char* pc, size_t uiField)
{
    // strnlen stops at the field size, so a longer text is cut and one that fills the field gets
    // no terminator. "abc" in a field of 16 is 3 bytes and 13 zeros.
    const size_t uiLength = strnlen(pc, uiField);
    PutBytes(rkOut, pc, uiLength);
    rkOut.insert(rkOut.end(), uiField - uiLength, 0);
}
}  // namespace

bool SpawnAbStateBit(const uint8_t (&aucBits)[49], uint32_t uiIndex)
{
    // The bound keeps the byte index inside the 49 bytes. Bits count from the lowest of each byte,
    // as in CharMgr::SetQueuedAbStateBit: index 10 is bit 2 of byte 1.
    if (uiIndex >= PlayerSpawnRecord::kAbStateCount)
        return false;
    return (aucBits[uiIndex / 8] >> (uiIndex % 8)) & 1;
}

uint32_t PlayerSpawnRecord::HouseValue(uint32_t uiIndex) const
{
    if (uiIndex >= 7)
        return 0;
    // Seven 32-bit values lie unaligned from byte 13 of the appearance block: index 2 starts at 13
    // + 8 = 21, and the last, index 6, covers bytes 37 to 40.
    ByteReader kReader(aucAppearance + 13 + 4 * uiIndex, 4);
    return kReader.U32();
}

bool PlayerSpawnRecord::Read(ByteReader& rkReader, PlayerSpawnRecord& rkOut)
{
    // Reading through a slice keeps a record's fields from running into the next record.
    ByteReader kRecord = rkReader.Sub(kSize);
    rkOut.usHandle = kRecord.U16();
    kRecord.FieldText(rkOut.acName, sizeof(rkOut.acName), 16);
    rkOut.uiX = kRecord.U32();
    rkOut.uiY = kRecord.U32();
    rkOut.ucHeading = kRecord.U8();
    rkOut.ucActMode = kRecord.U8();
    rkOut.ucClass = kRecord.U8();
    kRecord.Bytes(rkOut.aucAppearance, sizeof(rkOut.aucAppearance));
    rkOut.usMetamorphMob = kRecord.U16();
    rkOut.ucAction = kRecord.U8();
    rkOut.usActionMs = kRecord.U16();
    rkOut.ucTitle = kRecord.U8();
    rkOut.ucTitleVariant = kRecord.U8();
    rkOut.usWeaponTitleMob = kRecord.U16();
    kRecord.Bytes(rkOut.aucAbStates, sizeof(rkOut.aucAbStates));
    rkOut.uiGuildId = kRecord.U32();
    rkOut.ucKind = kRecord.U8();
    rkOut.ucAcademy = kRecord.U8();
    rkOut.ucWeaponEffect = kRecord.U8();
    rkOut.ucAura = kRecord.U8();
    // The fields are not checked one by one; a short message shows only here. After false rkOut
    // may be partly filled and must not be used.
    return kRecord.Ok() && rkReader.Ok();
}

void MobSpawnRecord::MapName(char (&acOut)[13]) const
{
    // Clearing all 13 bytes first supplies the terminator for a full 12-byte name, and leaves an
    // empty string for any other extra kind.
    std::memset(acOut, 0, sizeof(acOut));
    if (ucExtraKind == 1)
        std::memcpy(acOut, aucExtra, 12);
}

bool MobSpawnRecord::Read(ByteReader& rkReader, MobSpawnRecord& rkOut)
{
    ByteReader kRecord = rkReader.Sub(kSize);
    rkOut.usHandle = kRecord.U16();
    rkOut.ucMode = kRecord.U8();
    rkOut.usMobId = kRecord.U16();
    rkOut.uiX = kRecord.U32();
    rkOut.uiY = kRecord.U32();
    rkOut.ucHeading = kRecord.U8();
    rkOut.ucExtraKind = kRecord.U8();
    // Kept raw, because its meaning depends on ucExtraKind: MapName reads it as text for kind 1.
    kRecord.Bytes(rkOut.aucExtra, sizeof(rkOut.aucExtra));
    return kRecord.Ok() && rkReader.Ok();
}

bool DoorSpawnRecord::Read(ByteReader& rkReader, DoorSpawnRecord& rkOut)
{
    ByteReader kRecord = rkReader.Sub(kSize);
    rkOut.usHandle = kRecord.U16();
    rkOut.usMobId = kRecord.U16();
    rkOut.uiX = kRecord.U32();
    rkOut.uiY = kRecord.U32();
    rkOut.ucHeading = kRecord.U8();
    rkOut.ucState = kRecord.U8();
    // The name takes 32 bytes on the wire however short it is, so the scale after it stays at a
    // fixed offset.
    kRecord.FieldText(rkOut.acName, sizeof(rkOut.acName), 32);
    rkOut.usScaleThousandths = kRecord.U16();
    return kRecord.Ok() && rkReader.Ok();
}

SpawnRecordList<PlayerSpawnRecord> DecodePlayerSpawnList(std::span<const uint8_t> kBody)
{
    return DecodeList<PlayerSpawnRecord>(kBody);
}

SpawnRecordList<MobSpawnRecord> DecodeMobSpawnList(std::span<const uint8_t> kBody)
{
    return DecodeList<MobSpawnRecord>(kBody);
}

SpawnRecordList<DoorSpawnRecord> DecodeDoorSpawnList(std::span<const uint8_t> kBody)
{
    return DecodeList<DoorSpawnRecord>(kBody);
}

// Appends without clearing rkOut, so a list body can be built by pushing the count byte and then
// writing each record.
void WriteSpawnRecord(const PlayerSpawnRecord& k, std::vector<uint8_t>& rkOut)
{
    PutU16(rkOut, k.usHandle);
    PutField(rkOut, k.acName, 16);
    PutU32(rkOut, k.uiX);
    PutU32(rkOut, k.uiY);
    PutU8(rkOut, k.ucHeading);
    PutU8(rkOut, k.ucActMode);
    PutU8(rkOut, k.ucClass);
    PutBytes(rkOut, k.aucAppearance, sizeof(k.aucAppearance));
    PutU16(rkOut, k.usMetamorphMob);
    PutU8(rkOut, k.ucAction);
    PutU16(rkOut, k.usActionMs);
    PutU8(rkOut, k.ucTitle);
    PutU8(rkOut, k.ucTitleVariant);
    PutU16(rkOut, k.usWeaponTitleMob);
    PutBytes(rkOut, k.aucAbStates, sizeof(k.aucAbStates));
    PutU32(rkOut, k.uiGuildId);
    PutU8(rkOut, k.ucKind);
    PutU8(rkOut, k.ucAcademy);
    PutU8(rkOut, k.ucWeaponEffect);
    PutU8(rkOut, k.ucAura);
}

void WriteSpawnRecord(const MobSpawnRecord& k, std::vector<uint8_t>& rkOut)
{
    PutU16(rkOut, k.usHandle);
    PutU8(rkOut, k.ucMode);
    PutU16(rkOut, k.usMobId);
    PutU32(rkOut, k.uiX);
    PutU32(rkOut, k.uiY);
    PutU8(rkOut, k.ucHeading);
    PutU8(rkOut, k.ucExtraKind);
    // The whole block is written whatever the extra kind, since the record size is fixed.
    PutBytes(rkOut, k.aucExtra, sizeof(k.aucExtra));
}

void WriteSpawnRecord(const DoorSpawnRecord& k, std::vector<uint8_t>& rkOut)
{
    PutU16(rkOut, k.usHandle);
    PutU16(rkOut, k.usMobId);
    PutU32(rkOut, k.uiX);
    PutU32(rkOut, k.uiY);
    PutU8(rkOut, k.ucHeading);
    PutU8(rkOut, k.ucState);
    // Padded to the same 32 bytes that DoorSpawnRecord::Read takes; another width would shift the
    // scale.
    PutField(rkOut, k.acName, 32);
    PutU16(rkOut, k.usScaleThousandths);
}
