/*
 * Prolongs a placed furniture piece's endurance date by spending one repair kit from the bag.
 * OnRequest checks the message's length, the place, the kit and the piece in that order, and only
 * then stores a new date and takes the kit, so a rejected request changes nothing. Dates are
 * packed into 32 bits; adding hours unpacks them, counts through days since 1970 and packs the
 * result again. The object stores dates for repaired pieces, and DateOf supplies the starting date
 * for the rest.
 */
#include "tools/sampleserver/house/HouseRepair.h"

#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <ctime>
#include <string>

namespace
{
constexpr int kHouseRepairRequest = 51;
constexpr int kHouseRepairAnswer = 52;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, uint32_t m, uint32_t d)
{
    // Counts years from 1 March, so a leap day falls at the end of the counted year and needs no
    // special case.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const uint32_t yoe = static_cast<uint32_t>(y - era * 400);
    // For 2027-01-10 the counted year is 2026 and January is month 10: 1532 / 5 + 10 - 1 = day
    // 315, and the function returns 20828.
    const uint32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: 20828 gives day 315 of counted year 2026, then month index 10, and so
// 2027-01-10.
void CivilFromDays(int64_t z, int64_t& ry, uint32_t& rm, uint32_t& rd)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const uint32_t doe = static_cast<uint32_t>(z - era * 146097);
    // Takes the leap days out before dividing by 365; without this the cycle's last day, 146096,
    // would give year 400 instead of 399.
    const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint32_t mp = (5 * doy + 2) / 153;
    rd = doy - (153 * mp + 2) / 5 + 1;
    rm = mp < 10 ? mp + 3 : mp - 9;
    ry = static_cast<int64_t>(yoe) + era * 400 + (rm <= 2 ? 1 : 0);
}

ZoneViewMessage Answer52(uint32_t uiDate, uint16_t usCode, const std::string& kWhat)
{
    std::vector<uint8_t> kPayload;
    PutU32LE(kPayload, uiDate);
    PutU16LE(kPayload, usCode);
    return {kDeptItem, kHouseRepairAnswer, kPayload, kWhat};
}
}  // namespace

uint32_t AddHoursToPackedDate(uint32_t uiDate, uint32_t uiHours)
{
    const uint32_t uiYear = uiDate & 0xFF;
    const uint32_t uiMonth = (uiDate >> 8) & 0x1F;
    const uint32_t uiDay = (uiDate >> 13) & 0x3F;
    const uint32_t uiHour = (uiDate >> 19) & 0x3F;
    const uint32_t uiMinute = (uiDate >> 25) & 0x7F;
    // The bit fields are wider than their values (the hour's 6 bits reach 63), so each is checked
    // before the arithmetic.
    if (uiYear == 0 || uiYear == 0xFF || uiMonth < 1 || uiMonth > 12 || uiDay < 1 || uiDay > 31 || uiHour > 23 ||
        uiMinute > 59)
        return 0;
    // One running hour count carries over days, months and years: 12:00 plus 13 hours is hour 25,
    // which becomes 01:00 on the next day.
    const int64_t iHours = DaysFromCivil(2000 + uiYear, uiMonth, uiDay) * 24 + uiHour + uiHours;
    int64_t iYear = 0;
    uint32_t uiNewMonth = 0;
    uint32_t uiNewDay = 0;
    CivilFromDays(iHours / 24, iYear, uiNewMonth, uiNewDay);
    // Keeps the result's year byte within 1 to 254, the range this function accepts as input.
    if (iYear - 2000 < 1 || iYear - 2000 > 254)
        return 0;
    // Whole hours leave the minutes as they were, so they are copied back unchanged.
    return static_cast<uint32_t>(iYear - 2000) | uiNewMonth << 8 | uiNewDay << 13 | static_cast<uint32_t>(iHours % 24) << 19 |
           uiMinute << 25;
}

uint32_t HouseRepair::DateOf(uint16_t usHandle) const
{
    const auto it = m_kDates.find(usHandle);
    return it != m_kDates.end() ? it->second : kSampleFurnitureEndurance;
}

ZoneGatherAnswer HouseRepair::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkBag,
                                        bool bInHouse, const std::map<uint16_t, HousePiece>& kPieces)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kDeptItem || iCommand != kHouseRepairRequest)
        return kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucSlot = rkPayload.U8();
    const uint16_t usHandle = rkPayload.U16();
    // Both conditions together demand exactly three bytes: a short body fails Ok, a longer one
    // fails AtEnd.
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "house repair of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "12/51 of " + std::to_string(uiSize) + " bytes (3 expected)";
        return kOut;
    }
    kOut.kLine = "house repair with the kit in bag slot " + std::to_string(ucSlot) + " on piece " + std::to_string(usHandle);
    if (!bInHouse)
    {
        kOut.kMismatch = "12/51 outside the own house";
        return kOut;
    }
    // Location type 9 sits above a 10-bit slot, so slot 18 becomes 9234.
    const uint16_t usKit = static_cast<uint16_t>(9 << 10 | ucSlot);
    const SampleHeldItem* pkKit = ucSlot < 96 ? rkBag.Find(usKit) : nullptr;
    if (pkKit == nullptr || pkKit->usItemId != kSampleHouseKitItem || pkKit->ucCount == 0)
    {
        kOut.kMismatch = "12/51 names bag slot " + std::to_string(ucSlot) + ", which holds no house repair kit";
        kOut.kAnswers.push_back(Answer52(0, kHouseRepairRefused, "house repair refused: no house repair kit"));
        return kOut;
    }
    if (kPieces.count(usHandle) == 0)
    {
        kOut.kMismatch = "12/51 names piece " + std::to_string(usHandle) + ", which the house does not hold";
        kOut.kAnswers.push_back(Answer52(0, kHouseRepairRefused, "house repair refused: no such piece"));
        return kOut;
    }
    // Counts from the piece's current end date, so repeated repairs add up.
    const uint32_t uiDate = AddHoursToPackedDate(DateOf(usHandle), kSampleHouseKitHours);
    m_kDates[usHandle] = uiDate;
    // Taken before Put changes the cell pkKit was found in; the check above ensures a count of at
    // least 1, so this cannot wrap.
    const uint8_t ucLeft = static_cast<uint8_t>(pkKit->ucCount - 1);
    rkBag.Put(usKit, ucLeft > 0 ? kSampleHouseKitItem : 0xFFFF, ucLeft);
    kOut.kAnswers.push_back(Answer52(uiDate, kHouseRepairDone,
                                     "piece " + std::to_string(usHandle) + " repaired by " +
                                         std::to_string(kSampleHouseKitHours) + " hours"));
    kOut.kAnswers.push_back({kDeptItem, kItemCellChange,
                             ucLeft > 0 ? ItemStackCellPayload(usKit, kSampleHouseKitItem, ucLeft)
                                        : ItemCellPayload(usKit, kSampleNoItem),
                             ucLeft > 0 ? "house repair kits left " + std::to_string(ucLeft) : "last house repair kit used up"});
    return kOut;
}
