#pragma once
// Bounded readers of the zone server's MISC, CHARACTER and ZONE messages the in-game state
// answers itself (ping report, timestamp echo, money, stats, zone link). Each reader takes the
// payload without its opcode and answers false for a payload shorter than its layout (the message
// is then dropped); counts are clamped to the records the payload holds. No state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
enum class RequestRoute : uint8_t;

constexpr size_t kPingRecordSize = 76;
constexpr size_t kTimestampSize = 112;
constexpr size_t kTimestampFirst = 40;
constexpr size_t kTimestampSecond = 44;
constexpr size_t kZoneLinkSize = 10;

// 2/18: the ping record the server returns, with the client's receive time written at offset 8.
struct PingReport
{
    int32_t iId = 0;
    int32_t iClientTime = 0;    // receive (offset 8) - send (offset 4)
    int32_t iZoneWorkTime = 0;  // offset 18 - offset 14
    int32_t iZoneTime = 0;      // offset 22 - offset 26
    int32_t iDbWorkTime = 0;    // offset 42 - offset 38
};
bool ReadPingReport(ByteReader& rkPayload, uint32_t uiNow, PingReport& rkOut);
// The report's seven lines as the console shows them.
std::string FormatPingReport(const PingReport& kReport);

// 2/19: the 112-byte record with the current time stamped into the first free stamp. The record
// goes back on the zone session when the first stamp was 0, else on the world session.
bool StampTimestamp(ByteReader& rkPayload, uint32_t uiNow, uint8_t (&aucOut)[kTimestampSize], RequestRoute& reRoute);

// 4/51: the 64-bit money value.
bool ReadMoney(ByteReader& rkPayload, int64_t& riMoney);

// 4/52 and 4/53: n records {8-bit stat kind, 32-bit value}; n is clamped to the whole records the
// payload holds.
struct StatRecord
{
    uint8_t ucKind = 0;
    int32_t iValue = 0;
};
bool ReadStatRecords(ByteReader& rkPayload, std::vector<StatRecord>& rkOut);

// 4/79 and 6/9: the 10-byte map-change record (16-bit map index, 32-bit x, 32-bit y).
bool ReadZoneLink(ByteReader& rkPayload, uint8_t (&aucOut)[kZoneLinkSize]);

// A 16-bit result code (2/96, 6/27).
bool ReadResult16(ByteReader& rkPayload, uint16_t& rusCode);

// 2/16: the kind byte and the 16-bit value.
bool ReadKqTime(ByteReader& rkPayload, uint8_t& rucKind, uint16_t& rusValue);
// 4/110, 4/150: a character's handle and a 32-bit value.
bool ReadHandleValue(ByteReader& rkPayload, uint16_t& rusHandle, uint32_t& ruiValue);
// 4/190: a character's handle and a flag byte.
bool ReadHandleFlag(ByteReader& rkPayload, uint16_t& rusHandle, uint8_t& rucFlag);
// 4/175: handle, monster id (0xFFFF ends the shape) and the second 16-bit value.
bool ReadMetamorphosis(ByteReader& rkPayload, uint16_t& rusHandle, uint16_t& rusMobId, uint16_t& rusSecond);
// 4/74: a 16-bit count and 14-byte records; the count is clamped to the whole records present.
constexpr size_t kChargedEffectSize = 14;
bool ReadChargedEffects(ByteReader& rkPayload, std::vector<uint8_t>& rkRecords, uint16_t& rusCount);
// 2/98: the 16-byte name (terminated in 17 bytes) and the 16-bit code.
bool ReadNamedResult(ByteReader& rkPayload, char (&acName)[17], uint16_t& rusCode);
// A 32-bit value (2/72 seconds, 3/36 mall value, 4/111 base value).
bool ReadValue32(ByteReader& rkPayload, uint32_t& ruiValue);

// 7/17 and 7/18: a zone effect record of 47 bytes (id, eight placement words, x, y, a one-byte
// heading, the effect kind id, the life time in milliseconds).
constexpr size_t kZoneEffectSize = 47;
struct ZoneEffectRecord
{
    uint16_t usId = 0;
    uint32_t auiPlacement[8] = {};
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint8_t ucHeading = 0;
    uint16_t usKind = 0;
    uint16_t usLifeMs = 0;
};
bool ReadZoneEffect(ByteReader& rkPayload, ZoneEffectRecord& rkOut);
// 7/18: an 8-bit count and records back to back; the count is clamped to the whole records present.
bool ReadZoneEffectList(ByteReader& rkPayload, std::vector<ZoneEffectRecord>& rkOut);
