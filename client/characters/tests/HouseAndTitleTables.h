#pragma once
// Test tables of the inventory's house and weapon-title look-ups, written by the table writer into
// a temporary folder and loaded for the scope's life (released at its end).
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"

#include <cstdint>
#include <tuple>

// MiniHouse rows (id, item name, sound) and weapon-title levels (monster, level, threshold),
// written by the table writer and loaded for the scope.
class HouseAndTitleTables
{
public:
    HouseAndTitleTables()
    {
        DataTableWriter kHouses(MiniHouseTable::kLayoutId);
        kHouses.AddRow(TableRowBuilder().PutU16(0x0208).PutText("Other", 32).PutText("SFX_Other", 32).PutZeros(422));
        kHouses.AddRow(TableRowBuilder().PutU16(0x0107).PutText("MVaultBig", 32).PutText("SFX_House7", 32).PutZeros(422));
        DataTableWriter kLevels(1728);
        kLevels.SetHeaderRowLength(66);
        for (const auto& [usMonster, ucLevel, uiThreshold] :
             {std::tuple<uint16_t, uint8_t, uint32_t>{300, 0, 100}, {300, 1, 200}})
            kLevels.AddRow(TableRowBuilder().PutU16(usMonster).PutU8(ucLevel).PutZeros(32).PutU32(uiThreshold).PutZeros(25));
        m_bReady = kHouses.WriteFile(m_kFolder.Path("MiniHouse.qzt").c_str()) &&
                   kLevels.WriteFile(m_kFolder.Path("WeaponTitleData.qzt").c_str()) &&
                   MiniHouseTable::Load(m_kFolder.Path("MiniHouse.qzt").c_str()) &&
                   WeaponTitleData.Load(m_kFolder.Path("WeaponTitleData.qzt").c_str(), 1728, 64);
    }
    ~HouseAndTitleTables()
    {
        MiniHouseTable::Release();
        WeaponTitleData.Release();
    }
    bool Ready() const { return m_bReady; }

private:
    TableTestFolder m_kFolder;
    bool m_bReady = false;
};
