/*
 * Builds the 21/7 payload from a fixed table, packing the presence or last logout of a friend into
 * one 32-bit word. The order of the writes is the wire layout: a record adds up to 4 + 16 + 1 + 1
 * + 1 + 1 + 12 + 32 = 68 bytes, so three friends make 1 + 3 * 68 = 205.
 */
#include "tools/sampleserver/friends/ZoneFriends.h"

#include "tools/sampleserver/RoadConnection.h"

#include <string>

namespace
{
constexpr int kDeptFriend = 21;
constexpr int kFriendList = 7;

struct SampleFriend
{
    const char* pcName;
    bool bInGame;
    uint8_t ucClass;
    uint8_t ucLevel;
    uint8_t ucFlag;
    const char* pcMap;
    const char* pcNote;
};

// Fewer rows than the count would still compile and leave entries with null text pointers.
constexpr SampleFriend kFriends[kSampleFriendCount] = {
    {"Brenna", true, 1, 14, 1, "Hollowmere", "Met at the mill"},
    {"Corwin", true, 8, 11, 0, "Ashgate", "Owes me a shield"},
    {"Edda", false, 3, 9, 1, "Hollowmere", "Herb gatherer"},
};

// The status word: bit 0 in the game; else the last logout's year (bits 1-11), month (12-15),
// day (16-20) and hour (21-25).
uint32_t StatusWord(const SampleFriend& kFriend)
{
    if (kFriend.bInGame)
        return 1;
    // Packs to 4052 + 49152 + 917504 + 41943040 = 42913748; shifting the year by one keeps bit 0
    // clear, the mark of a friend out of the game.
    constexpr uint32_t uiYear = 2026, uiMonth = 12, uiDay = 14, uiHour = 20;
    return uiYear << 1 | uiMonth << 12 | uiDay << 16 | uiHour << 21;
}
}  // namespace

ZoneViewMessage SampleFriendList()
{
    std::vector<uint8_t> kPayload;
    PutU8(kPayload, static_cast<uint8_t>(kSampleFriendCount));
    std::string kNames;
    for (const SampleFriend& kFriend : kFriends)
    {
        PutU32LE(kPayload, StatusWord(kFriend));
        PutFixedText(kPayload, kFriend.pcName, 16);
        PutU8(kPayload, kFriend.ucClass);
        PutU8(kPayload, kFriend.ucLevel);
        PutU8(kPayload, kFriend.ucFlag);
        PutU8(kPayload, 0);
        PutFixedText(kPayload, kFriend.pcMap, 12);
        PutFixedText(kPayload, kFriend.pcNote, 32);
        kNames += std::string(kNames.empty() ? "" : ", ") + kFriend.pcName;
    }
    return {kDeptFriend, kFriendList, kPayload, "friend list " + kNames};
}
