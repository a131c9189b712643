/*
 * Decodes message payloads into plain values, and for the timestamp message also prepares the
 * bytes of the answer and the route it takes. The fixed-layout readers pull fields in wire order
 * into locals, ask the reader once whether all of them were there, and only then write the
 * caller's outputs, so a false result leaves those outputs as they were. The list readers differ,
 * because they clear or resize the caller's vector along the way. The ping and timestamp records
 * are instead copied whole into a local array and addressed by byte offset.
 */
#include "client/protocol/GameMessages.h"

#include "client/protocol/GameRequests.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <cstring>

namespace
{
// Builds the value byte by byte, lowest byte first, so offsets such as 14 or 18 need no alignment
// and the host's byte order does not matter: bytes 01 02 00 00 give 513. There is no bounds check;
// uiOffset + 4 must lie within the array.
int32_t I32At(const uint8_t* pucData, size_t uiOffset)
{
    uint32_t uiValue = 0;
    for (int i = 0; i < 4; ++i)
        uiValue |= static_cast<uint32_t>(pucData[uiOffset + i]) << (8 * i);
    return static_cast<int32_t>(uiValue);
}

void PutU32At(uint8_t* pucData, size_t uiOffset, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        pucData[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

// Ok is asked once, after the loop, so pucOut is overwritten even when the payload is short.
// Callers therefore pass a local buffer and copy it out only on success.
bool ReadBlock(ByteReader& rkPayload, uint8_t* pucOut, size_t uiSize)
{
    for (size_t i = 0; i < uiSize; ++i)
        pucOut[i] = rkPayload.U8();
    return rkPayload.Ok();
}
} // namespace

bool ReadPingReport(ByteReader& rkPayload, uint32_t uiNow, PingReport& rkOut)
{
    uint8_t aucRecord[kPingRecordSize];
    if (!ReadBlock(rkPayload, aucRecord, sizeof(aucRecord)))
        return false;
    // The receive time must be in place before the differences are taken, because iClientTime
    // reads it back from offset 8.
    PutU32At(aucRecord, 8, uiNow);
    rkOut.iId = I32At(aucRecord, 0);
    // Subtracting as unsigned keeps the result right when the clock wraps: sent at 0xFFFFFFF0 and
    // received at 0x10 gives 32. A signed subtraction could overflow.
    rkOut.iClientTime = static_cast<int32_t>(static_cast<uint32_t>(I32At(aucRecord, 8)) - static_cast<uint32_t>(I32At(aucRecord, 4)));
    rkOut.iZoneWorkTime = static_cast<int32_t>(static_cast<uint32_t>(I32At(aucRecord, 18)) - static_cast<uint32_t>(I32At(aucRecord, 14)));
    rkOut.iZoneTime = static_cast<int32_t>(static_cast<uint32_t>(I32At(aucRecord, 22)) - static_cast<uint32_t>(I32At(aucRecord, 26)));
    rkOut.iDbWorkTime = static_cast<int32_t>(static_cast<uint32_t>(I32At(aucRecord, 42)) - static_cast<uint32_t>(I32At(aucRecord, 38)));
    return true;
}

std::string FormatPingReport(const PingReport& kReport)
{
    // Five numbers of at most 11 characters plus the fixed text stay well below 512 bytes, so
    // nothing is cut.
    char acText[512];
    std::snprintf(acText, sizeof(acText),
                  "--- NC_MISC_PINGTEST_CLIENT_ZONE_DB --- \n"
                  "ID           :   %d\n"
                  "ClientTime   :   %d\n"
                  "ZoneWorkTime :   %d\n"
                  "ZoneTime     :   %d\n"
                  "DBWorkTime   :   %d\n"
                  "---------------- END ------------------ \n",
                  kReport.iId, kReport.iClientTime, kReport.iZoneWorkTime, kReport.iZoneTime, kReport.iDbWorkTime);
    return acText;
}

bool StampTimestamp(ByteReader& rkPayload, uint32_t uiNow, uint8_t (&aucOut)[kTimestampSize], RequestRoute& reRoute)
{
    uint8_t aucRecord[kTimestampSize];
    if (!ReadBlock(rkPayload, aucRecord, sizeof(aucRecord)))
        return false;
    // A record with 0 at offset 40 gets uiNow there and goes to Zone. When it holds, say, 5000,
    // that stamp is kept, offset 44 is overwritten whatever it held, and the route is World.
    if (I32At(aucRecord, kTimestampFirst) == 0)
    {
        PutU32At(aucRecord, kTimestampFirst, uiNow);
        reRoute = RequestRoute::Zone;
    }
    else
    {
        PutU32At(aucRecord, kTimestampSecond, uiNow);
        reRoute = RequestRoute::World;
    }
    std::memcpy(aucOut, aucRecord, sizeof(aucRecord));
    return true;
}

bool ReadMoney(ByteReader& rkPayload, int64_t& riMoney)
{
    const uint32_t uiLow = rkPayload.U32();
    const uint32_t uiHigh = rkPayload.U32();
    if (!rkPayload.Ok())
        return false;
    // The low word comes first on the wire. The high word is widened before the shift, since
    // shifting a 32-bit value by 32 is undefined; low 1 and high 2 give 8589934593.
    riMoney = static_cast<int64_t>((static_cast<uint64_t>(uiHigh) << 32) | uiLow);
    return true;
}

bool ReadStatRecords(ByteReader& rkPayload, std::vector<StatRecord>& rkOut)
{
    // Cleared before the first read, so a payload without even a count leaves an empty list, not
    // the previous one.
    rkOut.clear();
    const size_t uiCount = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    for (size_t i = 0; i < uiCount; ++i)
    {
        StatRecord kRecord;
        kRecord.ucKind = rkPayload.U8();
        kRecord.iValue = static_cast<int32_t>(rkPayload.U32());
        // A cut-off record ends the list but is not a failure: a count of 10 followed by 23 bytes
        // gives four 5-byte records and true.
        if (!rkPayload.Ok())
            break;
        rkOut.push_back(kRecord);
    }
    return true;
}

bool ReadZoneLink(ByteReader& rkPayload, uint8_t (&aucOut)[kZoneLinkSize])
{
    uint8_t aucRecord[kZoneLinkSize];
    if (!ReadBlock(rkPayload, aucRecord, sizeof(aucRecord)))
        return false;
    std::memcpy(aucOut, aucRecord, sizeof(aucRecord));
    return true;
}

bool ReadResult16(ByteReader& rkPayload, uint16_t& rusCode)
{
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rusCode = usCode;
    return true;
}

bool ReadKqTime(ByteReader& rkPayload, uint8_t& rucKind, uint16_t& rusValue)
{
    const uint8_t ucKind = rkPayload.U8();
    const uint16_t usValue = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rucKind = ucKind;
    rusValue = usValue;
    return true;
}

bool ReadHandleValue(ByteReader& rkPayload, uint16_t& rusHandle, uint32_t& ruiValue)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint32_t uiValue = rkPayload.U32();
    if (!rkPayload.Ok())
        return false;
    rusHandle = usHandle;
    ruiValue = uiValue;
    return true;
}

bool ReadHandleFlag(ByteReader& rkPayload, uint16_t& rusHandle, uint8_t& rucFlag)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucFlag = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    rusHandle = usHandle;
    rucFlag = ucFlag;
    return true;
}

bool ReadMetamorphosis(ByteReader& rkPayload, uint16_t& rusHandle, uint16_t& rusMobId, uint16_t& rusSecond)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usMobId = rkPayload.U16();
    const uint16_t usSecond = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rusHandle = usHandle;
    rusMobId = usMobId;
    rusSecond = usSecond;
    return true;
}

bool ReadChargedEffects(ByteReader& rkPayload, std::vector<uint8_t>& rkRecords, uint16_t& rusCount)
{
    const uint16_t usClaimed = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    // A claimed count of 10 with 30 bytes left becomes 2, so the vector is sized by what is
    // present and not by the sender's claim.
    const size_t uiCount = rkPayload.ClampCount(usClaimed, kChargedEffectSize, usClaimed);
    rkRecords.resize(uiCount * kChargedEffectSize);
    // On failure here rkRecords already has its new size while rusCount keeps its old value, so
    // neither may be used after false.
    if (uiCount > 0 && !rkPayload.Bytes(rkRecords.data(), rkRecords.size()))
        return false;
    rusCount = static_cast<uint16_t>(uiCount);
    return true;
}

bool ReadNamedResult(ByteReader& rkPayload, char (&acName)[17], uint16_t& rusCode)
{
    // The extra zeroed byte keeps a name that fills all 16 bytes terminated.
    char acField[17] = {};
    if (!rkPayload.FieldText(acField, sizeof(acField), 16))
        return false;
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    std::memcpy(acName, acField, sizeof(acName));
    rusCode = usCode;
    return true;
}

bool ReadValue32(ByteReader& rkPayload, uint32_t& ruiValue)
{
    const uint32_t uiValue = rkPayload.U32();
    if (!rkPayload.Ok())
        return false;
    ruiValue = uiValue;
    return true;
}

bool ReadZoneEffect(ByteReader& rkPayload, ZoneEffectRecord& rkOut)
{
    // Read field by field because the wire record is packed (2 + 32 + 4 + 4 + 1 + 2 + 2 = 47
    // bytes) while the struct has padding. A new field must change kZoneEffectSize too, or the
    // list's clamp goes wrong.
    ZoneEffectRecord kRecord;
    kRecord.usId = rkPayload.U16();
    for (uint32_t& ruiWord : kRecord.auiPlacement)
        ruiWord = rkPayload.U32();
    kRecord.uiX = rkPayload.U32();
    kRecord.uiY = rkPayload.U32();
    kRecord.ucHeading = rkPayload.U8();
    kRecord.usKind = rkPayload.U16();
    kRecord.usLifeMs = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rkOut = kRecord;
    return true;
}

bool ReadZoneEffectList(ByteReader& rkPayload, std::vector<ZoneEffectRecord>& rkOut)
{
    const uint8_t ucClaimed = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    const size_t uiCount = rkPayload.ClampCount(ucClaimed, kZoneEffectSize, ucClaimed);
    // The old list survives a missing count byte, unlike in ReadStatRecords, because clearing
    // waits until the count is read.
    rkOut.clear();
    for (size_t i = 0; i < uiCount; ++i)
    {
        ZoneEffectRecord kRecord;
        if (!ReadZoneEffect(rkPayload, kRecord))
            return false;
        rkOut.push_back(kRecord);
    }
    return true;
}
