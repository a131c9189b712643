#pragma once
// The two kingdom-quest ranking messages as the in-game state hands them to the ranking windows,
// read with the bounded reader: the final ranking (department 22, command 20: count byte, 32-bit
// mode, 34-byte entries) and the live score update (department 22, command 33: count byte,
// 28-byte entries from byte 18). Counts are held to the entries the message holds; a message too
// short for its head gives false. Names are the 16 name bytes up to the first zero, never more.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct KqRankingEntry
{
    std::string kName;
    uint8_t ucFlag = 0;   // byte 16: low 7 bits and the high bit, passed on, not shown
    uint8_t ucExtra = 0;  // byte 17, passed on, not shown
    uint32_t auiValues[4] = {};  // bytes 18, 22, 26, 30
};

struct KqRankingMessage
{
    uint32_t uiMode = 0;
    std::vector<KqRankingEntry> kEntries;
};

struct KqScoreUpdateEntry
{
    std::string kName;
    uint32_t uiFirst = 0;   // the value at 24: the score the board ranks by
    uint32_t uiSecond = 0;  // the value at 16
    uint32_t uiThird = 0;   // the value at 20
};

inline constexpr size_t kKqRankingHeadBytes = 5;
inline constexpr size_t kKqRankingEntryBytes = 34;
inline constexpr size_t kKqScoreUpdateFirstEntry = 18;
inline constexpr size_t kKqScoreUpdateEntryBytes = 28;
inline constexpr size_t kKqRankNameBytes = 16;

bool ReadKqRankingMessage(std::span<const uint8_t> kPayload, KqRankingMessage& rkOut);
bool ReadKqScoreUpdateMessage(std::span<const uint8_t> kPayload, std::vector<KqScoreUpdateEntry>& rkOut);
