#pragma once
// The messages of the login road between the client and the login server: opcode names, the
// request builders the account state sends, and the bounded readers of the server's answers
// (the world list itself is read by LoginServerInfo::SetWorldList).
//
// Every builder writes a fixed little-endian layout into a caller's buffer and answers its
// length; every reader takes a ByteReader over the payload (without the opcode), answers false
// for a payload shorter than its layout (the message is then dropped) and leaves texts terminated.
// The same readers serve the sample server, which checks what the client sends. No state.
#include <cstddef>
#include <cstdint>

class ByteReader;

// Departments of the opcodes (opcode = department x 1024 + command).
enum ProtocolDepartment : int
{
    kDeptMisc = 2,
    kDeptAccount = 3,
    kDeptAct = 8,
};

// Commands of the login road.
enum LoginCommand : int
{
    NC_MISC_SEED_ACK = 7,                 // 2/7  server: 16-bit scramble seed
    NC_ACCOUNT_VERSION_REQ = 1,           // 3/1  client: version stamp
    NC_ACCOUNT_VERSION_FAIL_ACK = 2,      // 3/2  server: its version stamp
    NC_ACCOUNT_VERSION_OK_ACK = 3,        // 3/3  server: none
    NC_ACCOUNT_BUILD_TEXT_REQ = 4,        // 3/4  client: counted build text
    NC_ACCOUNT_LOGIN_OK_CMD = 5,          // 3/5  server: accepted and ignored
    NC_ACCOUNT_LOGIN_FAIL_ACK = 9,        // 3/9  server: 16-bit result code
    NC_ACCOUNT_WORLD_LIST_ACK = 10,       // 3/10 server: world list
    NC_ACCOUNT_WORLD_SELECT_REQ = 11,     // 3/11 client: world number
    NC_ACCOUNT_WORLD_SELECT_ACK = 12,     // 3/12 server: result, address, port, world key
    NC_ACCOUNT_RESULT_CMD = 23,           // 3/23 server: 16-bit code
    NC_ACCOUNT_WORLD_STATUS_REQ = 27,     // 3/27 client: none
    NC_ACCOUNT_WORLD_STATUS_ACK = 28,     // 3/28 server: world list
    NC_ACCOUNT_TOKEN_LOGIN_REQ = 32,      // 3/32 client: 65-byte launcher token
    NC_ACT_NOTICE_CMD = 17,               // 8/17 server: accepted and ignored on the login road
};

// The client's version stamp: 16-bit 2006, then 4, 27, 0.
constexpr uint16_t kClientVersionYear = 2006;
constexpr uint8_t kClientVersionBytes[3] = {4, 27, 0};
constexpr size_t kVersionReqSize = 5;
// The fixed build text of this release: 28 upper-case hexadecimal digits. Both ends must agree on
// it; a deployment replaces it here (and nowhere else).
constexpr char kClientBuildText[] = "4D41524F5641444F564552413031";
constexpr size_t kBuildTextLength = sizeof(kClientBuildText) - 1;
constexpr size_t kBuildTextReqSize = 1 + kBuildTextLength + 1;
constexpr size_t kTokenLoginSize = 65;
constexpr size_t kWorldKeySize = 64;
constexpr size_t kWorldAddressSize = 16;
constexpr size_t kWorldSelectAckSize = 1 + kWorldAddressSize + 2 + kWorldKeySize;  // 83
// Result code meaning "already logged in" in the 3/23 command (selects the disconnect text).
constexpr uint16_t kResultDuplicateLogin = 1667;
// World choice answer results: 0..5 refusals with their own texts, 6..10 success.
constexpr uint8_t kWorldSelectFirstSuccess = 6;
constexpr uint8_t kWorldSelectLastSuccess = 10;

// ---- Client requests (payload only; the opcode is written by the session) ----------------------
// 3/1: 2006 (16-bit), 4, 27, 0. Answers 5.
size_t BuildVersionReq(uint8_t (&aucOut)[kVersionReqSize]);
// 3/4: N = length + 1, the text, its terminating zero. Answers 30.
size_t BuildBuildTextReq(uint8_t (&aucOut)[kBuildTextReqSize]);
// 3/32: the first 65 bytes of the token, zero-padded (null or empty token: 65 zeros). Answers 65.
size_t BuildTokenLoginReq(const char* pcToken, uint8_t (&aucOut)[kTokenLoginSize]);
// 3/11: the world number. Answers 1.
size_t BuildWorldSelectReq(uint8_t ucWorld, uint8_t (&aucOut)[1]);

// ---- Readers of the server's answers -----------------------------------------------------------
struct VersionStamp
{
    uint16_t usYear = 0;
    uint8_t aucBytes[3] = {};
};
// 3/2 (and the sample server's check of 3/1): 16-bit, three bytes.
bool ReadVersionStamp(ByteReader& rkPayload, VersionStamp& rkOut);
// 2/7: the 16-bit seed.
bool ReadSeedAck(ByteReader& rkPayload, uint16_t& rusSeed);
// 3/9 and 3/23: a 16-bit code.
bool ReadResultCode(ByteReader& rkPayload, uint16_t& rusCode);

struct WorldSelectAck
{
    uint8_t ucResult = 0;
    // The world manager's address: 16 bytes as sent, always terminated here.
    char acAddress[kWorldAddressSize + 1] = {};
    uint16_t usPort = 0;
    uint8_t aucWorldKey[kWorldKeySize] = {};
};
// 3/12: 83 bytes.
bool ReadWorldSelectAck(ByteReader& rkPayload, WorldSelectAck& rkOut);

// ---- Readers of the client's requests (the sample server's checks) -----------------------------
// 3/4: the counted text; false when the count is not the text's length + 1, the bytes are short,
// or the last byte is not zero. The text (without its zero) goes to pcOut (uiOutSize bytes,
// terminated, cut to fit).
bool ReadBuildTextReq(ByteReader& rkPayload, char* pcOut, size_t uiOutSize);
// True when the text is exactly 28 upper-case hexadecimal digits.
bool IsValidBuildText(const char* pcText);
