#pragma once
// The sample zone's furniture repair with a house repair kit, as a zone server answers it:
//   12/51 {8-bit bag slot of the kit, 16-bit handle of a placed piece}: in the own house, with a
//        house repair kit in that bag cell and a piece placed under that handle, the piece's
//        endurance date moves on by the kit's hours (kSampleHouseKitHours) and the zone answers
//        12/52 {32-bit new date, 16-bit 6768}, then the kit's cell with one kit fewer (12/1,
//        emptied with the last one). A slot without a house kit or a handle of no placed piece is
//        refused (12/52 {0, 6769}) and is a mismatch, as is a request outside the house or of
//        another length (unanswered).
// The pieces' endurance dates are packed dates (bits 0-7 year - 2000, 8-12 month, 13-18 day,
// 19-24 hour, 25-31 minute); each piece starts at kSampleFurnitureEndurance. The kits lie in bag
// cell kSampleHouseKitCell (ZoneInventory). Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/house/ZoneHouse.h"

#include <cstdint>
#include <map>

class ByteReader;
class ZoneInventory;

constexpr uint16_t kSampleHouseKitCell = 18;
constexpr uint8_t kSampleHouseKits = 3;
constexpr uint16_t kHouseRepairDone = 6768;
constexpr uint16_t kHouseRepairRefused = 6769;
// 2027-01-10 12:00, packed.
constexpr uint32_t kSampleFurnitureEndurance = 27u | 1u << 8 | 10u << 13 | 12u << 19;

// The packed date moved on by whole hours (calendar arithmetic in UTC); 0 for a date that is not
// one (year byte 0 or 0xFF, a month or day out of range).
uint32_t AddHoursToPackedDate(uint32_t uiDate, uint32_t uiHours);

class HouseRepair
{
public:
    // 12/51 answered; bKnown false for other messages. bInHouse: the character stands in its own
    // house; kPieces: the house's placed pieces by handle.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkBag, bool bInHouse,
                               const std::map<uint16_t, HousePiece>& kPieces);
    // The endurance date of the piece (its starting one until repaired).
    uint32_t DateOf(uint16_t usHandle) const;

private:
    std::map<uint16_t, uint32_t> m_kDates;  // by piece handle, once repaired
};
