#pragma once
// Small item tables for the charged item window's tests: dated items (grade 4, class 10 whose
// expiry lies at record byte 2), an item of another grade, and charged effects named like an
// item look.
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/windows/tests/HudTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace malltest
{
constexpr uint16_t kMallRing = 500;      // dated (grade 4)
constexpr uint16_t kMallCharm = 501;     // dated (grade 4)
constexpr uint16_t kMallPlainId = 502;   // grade 1: never listed
constexpr uint16_t kMallWide = 503;      // dated (grade 4), a display name wider than its row box
constexpr uint16_t kMallBoostEffect = 77;
constexpr uint16_t kMallBoostLook = 600;  // the look the effect is named after

// 2026.03.04 05:06: year 26, month 3, day 4, hour 5, minute 6.
constexpr uint32_t PackDate(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute)
{
    return (uiYear - 2000) | (uiMonth << 8) | (uiDay << 13) | (uiHour << 19) | (uiMinute << 25);
}

inline void WriteItemTables(const std::filesystem::path& kRoot)
{
    DataFileChecksums::GetInstance().Reset();
    struct Item
    {
        uint16_t usId;
        const char* pcName;
        uint8_t ucGrade;
    };
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    for (const Item& kItem : {Item{kMallRing, "Ring", 4}, Item{kMallCharm, "Charm", 4}, Item{kMallPlainId, "Stone", 1},
                              Item{kMallBoostLook, "Boost", 4}, Item{kMallWide, "WWWWWWWWWWWWWWWWWWWWWWWWW", 4}})
    {
        TableRowBuilder kRow;
        kRow.PutU16(kItem.usId).PutText(kItem.pcName, 32).PutText(kItem.pcName, 64).PutU32(0).PutU32(10);
        kRow.PutU32(1).PutZeros(307 - 110).PutU8(kItem.ucGrade).PutZeros(400 - 308);
        kInfo.AddRow(kRow);
        TableRowBuilder kLook;
        const std::string kShown = std::string(kItem.pcName) + " shown";
        kLook.PutU16(kItem.usId).PutText(kItem.pcName, 32).PutZeros(278 - 34).PutText(kShown, 32).PutZeros(632 - 310);
        kView.AddRow(kLook);
    }
    DataTableWriter kEffects(ChargedEffectTable::kLayoutId);
    kEffects.AddRow(TableRowBuilder().PutU16(kMallBoostEffect).PutText("Boost", 34).PutU32(3).PutU32(1));
    const std::string kInfoPath = (kRoot / "ItemInfo.qzt").string();
    const std::string kViewPath = (kRoot / "ItemViewInfo.qzt").string();
    const std::string kEffectPath = (kRoot / "ChargedEffect.qzt").string();
    ASSERT_TRUE(kInfo.WriteFile(kInfoPath.c_str()) && kView.WriteFile(kViewPath.c_str()) &&
                kEffects.WriteFile(kEffectPath.c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(kInfoPath.c_str()));
    ASSERT_TRUE(ItemViewInfoTable::Load(kViewPath.c_str()));
    ASSERT_TRUE(ChargedEffectTable::Load(kEffectPath.c_str()));
}

inline void ReleaseItemTables()
{
    Inventory::Reset();
    ClearChargedEffects();
    ItemInfoTable::Release();
    ItemViewInfoTable::Release();
    ChargedEffectTable::Release();
}

// Places an item of the id with the expiry date at the type and slot.
inline void PlaceDated(uint32_t uiType, uint32_t uiSlot, uint16_t usId, uint32_t uiDate)
{
    ItemRecord kRecord{};
    SetRecordU16(kRecord, 0, usId);
    SetRecordU32(kRecord, 2, uiDate);
    ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
    ASSERT_TRUE(spItem);
    ASSERT_TRUE(Inventory::Get().PlaceItem(uiType, spItem.get(), uiSlot));
}

inline void AddEffect(uint32_t uiKey, uint16_t usId, uint32_t uiStart, uint32_t uiEnd)
{
    ChargedEffectRecord kRecord;
    kRecord.uiKey = uiKey;
    kRecord.usEffectId = usId;
    kRecord.uiStart = uiStart;
    kRecord.uiEnd = uiEnd;
    AddChargedEffect(kRecord);
}
}  // namespace malltest
