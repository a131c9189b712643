#pragma once
// The item tables of the item tests and the item fuzz target, written by the project's table
// writer into a scratch folder and loaded for the scope: "ItemInfo.qzt" rows with the columns the
// item code reads, "ItemViewInfo.qzt" rows for some ids and "ChargedEffect.qzt" rows. The tables
// are released, the item lists emptied and the folder removed at the end of the scope.
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

struct TestItemRow
{
    uint16_t usId;
    uint32_t uiClass;
    uint32_t uiMaxStack = 1;
    const char* pcName = "item";
    uint8_t ucHandFlag = 0;
    uint32_t uiWeaponKind = 0;
    uint32_t uiUseKind = 0;
    bool bView = true;
    uint32_t uiUsableClasses = 0;  // bit n: base class n may use it
    uint8_t ucNoTrade = 0;         // row byte 269
    uint8_t ucBarred = 0;          // row byte 273
    uint8_t ucNoStorage = 0;       // row byte 272
};

struct TestChargedEffectRow
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiKind;
    uint16_t usValue;
};

// Item ids of the default rows: one per class (id 1000 + class), plus a few named items.
inline std::vector<TestItemRow> DefaultTestItemRows()
{
    std::vector<TestItemRow> kRows;
    for (uint32_t uiClass = 0; uiClass <= 27; ++uiClass)
        kRows.push_back({static_cast<uint16_t>(1000 + uiClass), uiClass, uiClass == 0 || uiClass == 1 || uiClass == 2 ? 50u : 1u});
    kRows.push_back({1100, 30});                             // a class this client does not know
    kRows.push_back({1101, 5, 1, "sword2h", 1, 7});          // two-handed weapon of kind 7
    kRows.push_back({1102, 26, 1, "ChargedBow", 1, 7});      // class 26 with a charged-effect row
    kRows.push_back({1103, 0, 20, "FreeStatusReloadOne"});
    kRows.push_back({1104, 0, 20, "MVaultBig"});
    kRows.push_back({1105, 0, 20, "LicenseClear"});
    kRows.push_back({1106, 24, 1, "soulstone", 0, 0, 0, false});  // no view row
    kRows.push_back({1107, 0, 50, "potion2", 0, 0, 3});
    return kRows;
}

inline std::vector<TestChargedEffectRow> DefaultTestChargedEffectRows()
{
    return {{1, "ChargedBow", 28, 40}, {2, "BagPage", 2, 1}, {3, "StoragePage", 3, 1}, {4, "BagPages2", 2, 2}};
}

class ItemTableScope
{
public:
    explicit ItemTableScope(const std::vector<TestItemRow>& kItems = DefaultTestItemRows(),
                            const std::vector<TestChargedEffectRow>& kEffects = DefaultTestChargedEffectRows())
    {
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_items_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::create_directories(m_kRoot);
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const TestItemRow& kRow : kItems)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU16(kRow.usId).PutText(kRow.pcName, 32).PutText(kRow.pcName, 64);
            kBuilder.PutU32(kRow.uiUseKind).PutU32(kRow.uiClass).PutU32(kRow.uiMaxStack).PutU32(0);
            kBuilder.PutU8(kRow.ucHandFlag).PutZeros(199 - 115).PutU32(kRow.uiUsableClasses).PutZeros(219 - 203).PutU32(kRow.uiWeaponKind).PutZeros(269 - 223).PutU8(kRow.ucNoTrade).PutZeros(2).PutU8(kRow.ucNoStorage).PutU8(kRow.ucBarred).PutZeros(400 - 274);
            kInfo.AddRow(kBuilder);
            if (kRow.bView)
                kView.AddRow(TableRowBuilder().PutU16(kRow.usId).PutText(kRow.pcName, 32).PutZeros(1600));
        }
        DataTableWriter kCharged(ChargedEffectTable::kLayoutId);
        for (const TestChargedEffectRow& kRow : kEffects)
            kCharged.AddRow(TableRowBuilder().PutU16(kRow.usId).PutText(kRow.pcName, 34).PutU32(kRow.uiKind).PutU16(kRow.usValue).PutZeros(120));
        m_bReady = kInfo.WriteFile(Path("ItemInfo.qzt").c_str()) && kView.WriteFile(Path("ItemViewInfo.qzt").c_str()) &&
                   kCharged.WriteFile(Path("ChargedEffect.qzt").c_str()) && ItemInfoTable::Load(Path("ItemInfo.qzt").c_str()) &&
                   ItemViewInfoTable::Load(Path("ItemViewInfo.qzt").c_str()) &&
                   ChargedEffectTable::Load(Path("ChargedEffect.qzt").c_str());
        ClearChargedEffects();
        Inventory::Reset();
    }
    ~ItemTableScope()
    {
        Inventory::Reset();
        ClearChargedEffects();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ChargedEffectTable::Release();
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }
    ItemTableScope(const ItemTableScope&) = delete;
    ItemTableScope& operator=(const ItemTableScope&) = delete;

    bool Ready() const { return m_bReady; }

private:
    std::string Path(const char* pcName) const { return (m_kRoot / pcName).string(); }

    std::filesystem::path m_kRoot;
    bool m_bReady = false;
};

// Byte builder of item messages: entries as the server writes them.
class ItemMessageBuilder
{
public:
    ItemMessageBuilder& U8(uint8_t ucValue) { m_kBytes.push_back(ucValue); return *this; }
    ItemMessageBuilder& U16(uint16_t usValue) { return U8(static_cast<uint8_t>(usValue)).U8(static_cast<uint8_t>(usValue >> 8)); }
    ItemMessageBuilder& U32(uint32_t uiValue) { return U16(static_cast<uint16_t>(uiValue)).U16(static_cast<uint16_t>(uiValue >> 16)); }
    ItemMessageBuilder& Fill(size_t uiCount, uint8_t ucValue) { m_kBytes.insert(m_kBytes.end(), uiCount, ucValue); return *this; }
    ItemMessageBuilder& Bytes(const std::vector<uint8_t>& kData) { m_kBytes.insert(m_kBytes.end(), kData.begin(), kData.end()); return *this; }
    // A message entry: length byte (the data's size), location, id, data.
    ItemMessageBuilder& Entry(uint16_t usLocation, uint16_t usId, const std::vector<uint8_t>& kData)
    {
        return U8(static_cast<uint8_t>(kData.size())).U16(usLocation).U16(usId).Bytes(kData);
    }
    const std::vector<uint8_t>& Data() const { return m_kBytes; }

private:
    std::vector<uint8_t> m_kBytes;
};
