#pragma once
// The messages of the front-end road after the world choice: the world-manager login (3/15,
// 3/20, 3/21), character selection (4/1 to 4/3, 5/7 to 5/16, 45/9, 45/12), the zone login (6/1,
// 6/2, 6/4), the stored settings asked for after it (department 28, 31/7, 36/16) and the link
// record of a move between zone servers.
//
// As in LoginProtocol: builders write fixed little-endian layouts into caller buffers and answer
// their length; readers take a ByteReader over the payload and answer false for a payload shorter
// than their layout (the message is then dropped); counts are clamped to what the message holds;
// indexes from the server are range-checked; fixed-width texts come out terminated. No state.
#include <cstddef>
#include <cstdint>
#include <array>
#include <vector>

class ByteReader;

enum FrontEndDepartment : int
{
    kDeptCharacter = 4,
    kDeptAvatar = 5,
    kDeptZone = 6,
    kDeptKq = 22,
    kDeptOption = 28,
    kDeptPrison = 31,
    kDeptCharged = 36,
    kDeptRename = 45,
};

enum FrontEndCommand : int
{
    NC_MISC_PING_REQ = 13,                     // 2/13 client: none
    NC_MISC_KQTIME_CMD = 16,                   // 2/16 server: flag, 16-bit seconds
    NC_ACCOUNT_WORLD_LOGIN_REQ = 15,           // 3/15 client: account ID, world key
    NC_ACCOUNT_CHARLIST_ACK = 20,              // 3/20 server: user number, avatar list
    NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK = 21,      // 3/21 server: 16-bit code
    NC_CHARACTER_START_REQ = 1,                // 4/1  client: slot
    NC_CHARACTER_START_FAIL_ACK = 2,           // 4/2  server: 16-bit code
    NC_CHARACTER_ZONE_ADDRESS_ACK = 3,         // 4/3  server: address, port
    NC_CHARACTER_BASE_CMD = 56,                // 4/56 .. 4/74 server: character data blocks
    NC_CHARACTER_SHAPE_CMD = 57,
    NC_CHARACTER_QUEST_LIST_CMD = 58,
    NC_CHARACTER_QUEST_LIST2_CMD = 59,
    NC_CHARACTER_RECORD_LIST_CMD = 60,
    NC_CHARACTER_SKILL_LIST_CMD = 61,
    NC_CHARACTER_PASSIVE_LIST_CMD = 62,
    NC_CHARACTER_INVENTORY_CMD = 71,
    NC_CHARACTER_UNUSED_CMD = 72,
    NC_CHARACTER_TITLE_LIST_CMD = 73,
    NC_CHARACTER_CHARGEDEFFECT_CMD = 74,
    NC_AVATAR_DELETE_REQ = 7,                  // 5/7  client: slot
    NC_AVATAR_DELETE_FAIL_ACK = 10,            // 5/10 server: 16-bit code
    NC_AVATAR_DELETE_ACK = 12,                 // 5/12 server: slot
    NC_AVATAR_RENAME_REQ = 15,                 // 5/15 client: slot, name
    NC_AVATAR_RENAME_ACK = 16,                 // 5/16 server: slot, name, result
    NC_RENAME_FORCED_REQ = 9,                  // 45/9 client: slot, name
    NC_RENAME_RESULT_ACK = 12,                 // 45/12 server: result, slot, name
    NC_ZONE_LOGIN_REQ = 1,                     // 6/1  client: 818 bytes
    NC_ZONE_LOGIN_ACK = 2,                     // 6/2  server: entry record, a further byte
    NC_ZONE_LOGIN_FAIL_ACK = 4,                // 6/4  server: code, data-file index
    NC_KQ_CHAT_OPTIONS_ACK = 11,               // 22/11 server: chat option record
    NC_OPTION_SHORTCUT_REQ = 2,                // 28/2 .. 28/14 client: none
    NC_OPTION_SHORTCUT_ACK = 3,
    NC_OPTION_QUICKSLOT_LAYOUT_REQ = 4,
    NC_OPTION_QUICKSLOT_LAYOUT_ACK = 5,
    NC_OPTION_CHAT_OPTIONS_REQ = 10,
    NC_OPTION_CHAT_OPTIONS_ACK = 11,
    NC_OPTION_WINDOW_LAYOUT_REQ = 12,
    NC_OPTION_WINDOW_LAYOUT_ACK = 13,
    NC_OPTION_KEY_MAPPING_REQ = 14,
    NC_OPTION_KEY_MAPPING_ACK = 15,
    NC_PRISON_STATE_REQ = 6,                   // 31/6 client: none
    NC_PRISON_STATE_ACK = 7,                   // 31/7 server: code, minutes
    NC_CHARGED_STORESLOTS_CMD = 16,            // 36/16 server: slot count
    NC_AVATAR_CREATE_REQ = 1,                  // 5/1  client: slot, name, shape record
    NC_AVATAR_CREATEFAIL_ACK = 4,              // 5/4  server: 16-bit code
    NC_AVATAR_CREATESUCC_ACK = 6,              // 5/6  server: a byte, the new avatar record
};

constexpr size_t kAccountIdSize = 18;
constexpr size_t kWorldLoginReqSize = kAccountIdSize + 64;  // 82
constexpr size_t kAvatarNameSize = 16;
constexpr size_t kRenameReqSize = 1 + kAvatarNameSize;      // 17
constexpr size_t kZoneAddressSize = 16;
constexpr int kDigestCount = 25;
constexpr size_t kDigestTextSize = 32;
constexpr size_t kZoneLoginReqSize = 2 + kAvatarNameSize + kDigestCount * kDigestTextSize;  // 818
constexpr size_t kZoneEntrySize = 236;
constexpr size_t kLinkRecordSize = 30;
constexpr size_t kMapChangeRecordSize = 10;
constexpr int kAvatarSlotCount = 4;

// ---- Requests ------------------------------------------------------------------------------------
// 3/15: the account ID (at most 18 bytes, zero-padded) and the 64-byte world key. Answers 82.
size_t BuildWorldLoginReq(const char* pcAccountId, const uint8_t (&aucKey)[64], uint8_t (&aucOut)[kWorldLoginReqSize]);
// 4/1 and 5/7: one slot byte. Answers 1.
size_t BuildSlotReq(uint8_t ucSlot, uint8_t (&aucOut)[1]);
// 5/15 and 45/9: the slot, then the name's first 16 bytes zero-padded. Answers 17.
size_t BuildRenameReq(uint8_t ucSlot, const char* pcName, uint8_t (&aucOut)[kRenameReqSize]);
// 6/1: the user number, the 16 name bytes as held, the 25 digests of 32 characters. Answers 818.
size_t BuildZoneLoginReq(uint16_t usUserNumber, const uint8_t (&aucName)[kAvatarNameSize],
                         const char* const (&apcDigests)[kDigestCount], uint8_t (&aucOut)[kZoneLoginReqSize]);

// ---- Readers ------------------------------------------------------------------------------------
// 5/6: the leading byte (not read) and the 121-byte avatar record; false when shorter.
bool ReadCreateSuccAck(ByteReader& rkPayload, std::array<uint8_t, 121>& rkRecord);
struct CharListAck
{
    uint16_t usUserNumber = 0;
    // The avatar records kept, in message order: at most 4, only those whose slot byte (22) is
    // 0..3 and whose slot is not taken by an earlier record.
    std::vector<uint8_t> kRecords;
    int iCount = 0;
};
// 3/20: the count is clamped to the records the message holds; records beyond four are dropped.
bool ReadCharListAck(ByteReader& rkPayload, CharListAck& rkOut);

struct ZoneAddressAck
{
    char acAddress[kZoneAddressSize + 1] = {};
    uint16_t usPort = 0;
};
// 4/3: 18 bytes.
bool ReadZoneAddressAck(ByteReader& rkPayload, ZoneAddressAck& rkOut);

struct RenameAck
{
    uint8_t ucSlot = 0;
    uint8_t aucName[kAvatarNameSize] = {};
    uint16_t usResult = 0;
};
// 5/16: slot, name, 16-bit result (19 bytes).
bool ReadAvatarRenameAck(ByteReader& rkPayload, RenameAck& rkOut);
// 45/12: 16-bit result, slot, name (19 bytes).
bool ReadRenameResultAck(ByteReader& rkPayload, RenameAck& rkOut);
// 5/12 (and any one-byte message): the first byte.
bool ReadByte(ByteReader& rkPayload, uint8_t& rucOut);

struct ZoneLoginFail
{
    uint16_t usCode = 0;
    uint8_t ucFileIndex = 0;
};
// 6/4: 3 bytes.
bool ReadZoneLoginFail(ByteReader& rkPayload, ZoneLoginFail& rkOut);

struct PrisonState
{
    uint16_t usCode = 0;
    uint16_t usMinutes = 0;
};
// 31/7: 4 bytes.
bool ReadPrisonState(ByteReader& rkPayload, PrisonState& rkOut);

struct LinkRecord
{
    uint16_t usMapIndex = 0;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    char acAddress[kZoneAddressSize + 1] = {};
    uint16_t usPort = 0;
    uint16_t usUserNumber = 0;
};
// The 30-byte link record (the first 10 bytes are a map-change record).
bool ReadLinkRecord(const uint8_t* pucBytes, size_t uiSize, LinkRecord& rkOut);
// The 10-byte map-change record.
bool ReadMapChangeRecord(const uint8_t* pucBytes, size_t uiSize, LinkRecord& rkOut);
size_t BuildLinkRecord(const LinkRecord& kRecord, uint8_t (&aucOut)[kLinkRecordSize]);

// ---- Readers of the client's requests (the sample server's checks) -------------------------------
struct ZoneLoginReq
{
    uint16_t usUserNumber = 0;
    char acName[kAvatarNameSize + 1] = {};
    char aacDigests[kDigestCount][kDigestTextSize + 1] = {};
};
bool ReadZoneLoginReq(ByteReader& rkPayload, ZoneLoginReq& rkOut);
struct WorldLoginReq
{
    char acAccountId[kAccountIdSize + 1] = {};
    uint8_t aucKey[64] = {};
};
bool ReadWorldLoginReq(ByteReader& rkPayload, WorldLoginReq& rkOut);
