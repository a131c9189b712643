#pragma once
// The per-character window layout, one 93-byte little-endian record of "FPLIST.pvk" (a file of
// at most 100 records keyed by character name):
//   0 name key (64 characters, NUL-padded)    64 friend-list toggle    65 / 69 first chat window's
//   left / top as fractions of the screen    73 / 75 its width / height in pixels    77 / 81 / 85 /
//   87 the same for the second chat window    89 beginner-tip bits (bit tip id mod 32 set when shown)
#include <cstdint>

constexpr uint32_t kCharacterOptionRecordBytes = 93;
constexpr uint32_t kCharacterOptionNameChars = 64;
constexpr uint32_t kMaxCharacterOptionRecords = 100;

struct ChatWindowLayout
{
    float fLeftFraction = 0.126f;
    float fTopFraction = 0.125f;
    uint16_t usWidth = 200;
    uint16_t usHeight = 20;
};

struct CharacterOptionRecord
{
    char acName[kCharacterOptionNameChars] = {};
    uint8_t ucFriendListToggle = 1;
    ChatWindowLayout kChat1{0.126f, 0.125f, 200, 20};
    ChatWindowLayout kChat2{0.126f, 0.1536f, 200, 20};
    uint32_t uiTipBits = 0xFFFFFFFEu;
};

void CharacterOptionRecordToBytes(const CharacterOptionRecord& kRecord, uint8_t* pucBytes);
void CharacterOptionRecordFromBytes(const uint8_t* pucBytes, CharacterOptionRecord* pkRecord);

// Chat window sizes read from a file must lie within these (pixels).
constexpr uint16_t kMinChatWindowSide = 20;
constexpr uint16_t kMaxChatWindowSide = 4096;

// Replaces a chat window layout whose fractions are not numbers within [0, 1] or whose size is
// outside the limits by that window's defaults; answers the number of windows replaced.
int SanitizeCharacterOptionRecord(CharacterOptionRecord* pkRecord);

// True when the record's name key equals the first 64 characters of pcName.
bool CharacterOptionRecordHasName(const CharacterOptionRecord& kRecord, const char* pcName);
// Stores the first 64 characters of pcName (null: empty), NUL-padded.
void SetCharacterOptionRecordName(CharacterOptionRecord* pkRecord, const char* pcName);
