#pragma once
// The sample zone's guild tournament storage and tournament skill points, as a zone server keeps
// them for the sample guild. The storage's items sit in the zone's inventory under the tournament
// storage's locations (type 4, slots 0-35): at first Moonleaf x3 in slot 0 and an Oak Staff in
// slot 1, with 2 gold 50 silver of money. The zone answers
//   29/145 (no body, the tournament menu's storage button): 29/146 {4672, money low, high, the
//          storage count, 4 zero bytes, the entry count, the entries}; the storage is open;
//   while it is open:
//   12/11 {from, to}: a move between a storage slot and a bag cell (type 9) or between two storage
//         slots; 12/1 for both cells (the destination first); a stack of the same item joins;
//   12/13 {from, to, count}: a split of count items of a storage stack (or a bag stack) onto an
//         empty cell of the other or the same inventory; 12/1 for both cells;
//   12/3 {bag location, count}: count items of the bag cell into the first storage slot that holds
//         the same item or, else, the first empty one; 12/1 for both cells;
//   12/38 {amount low, high}: money drawn out: 12/39 {storage money low, high, 5248}, or 5249 and
//         the money unchanged when the amount is 0 or above the stored money;
//   29/160 (no body): the storage is closed (no answer).
//   29/207 {skill id, 2 bytes}: a tournament skill used: 29/208 {6976, skill id} and the points
//         left (29/206 {points}), each sample skill costing kTournamentSkillCost; fewer points
//         than that answer 29/208 {6977, skill id}.
// The chat line "tournament skills" gives the guild its points (29/206), as a match would. Every
// request's bytes are checked (size, locations, a source that holds an item); one that does not
// fit is a mismatch and left unanswered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ZoneInventory;

constexpr uint16_t kTournamentStorageTaken = 4672;
constexpr uint16_t kTournamentMoneyDrawn = 5248;
constexpr uint16_t kTournamentMoneyRefused = 5249;
constexpr uint16_t kTournamentSkillUsed = 6976;
constexpr uint16_t kTournamentSkillRefused = 6977;
constexpr uint32_t kTournamentStorageSlots = 36;
constexpr uint64_t kTournamentStorageMoney = 2050000;
constexpr uint16_t kTournamentSkillPoints = 30;
constexpr uint16_t kTournamentSkillCost = 10;

class ZoneTournamentStorage
{
public:
    explicit ZoneTournamentStorage(ZoneInventory& rkInventory);

    // The requests and chat lines above; bKnown false for other messages (a chat line is never
    // claimed: the chat goes on).
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);

    bool IsOpen() const { return m_bOpen; }
    uint64_t GetMoney() const { return m_ulMoney; }
    uint16_t GetPoints() const { return m_usPoints; }
    // 29/146 as the zone sends it.
    std::vector<uint8_t> ContentsMessage() const;

private:
    ZoneGatherAnswer OnMove(int iCommand, ByteReader& rkPayload);
    ZoneGatherAnswer OnStore(ByteReader& rkPayload);

    ZoneInventory& m_rkInventory;
    bool m_bOpen = false;
    uint64_t m_ulMoney = kTournamentStorageMoney;
    uint16_t m_usPoints = 0;
};
