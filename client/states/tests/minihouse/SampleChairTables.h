#pragma once
// Test support: the tables of the sample chair of the mini-house sample set, written by our table
// writer and loaded: its item row, its furniture row (two action positions, action group 1) and
// the emotion rows of actions 1 ("Sit") and 2 ("Rest"). PathOf(name) answers the path a table is
// written to. False when a table cannot be written or loaded.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/minihouse/SampleMiniHouse.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <class PathOf>
bool LoadSampleChairTables(PathOf kPathOf)
{
    using namespace sample_minihouse;
    std::vector<uint8_t> kItem(98, 0);
    kItem[0] = static_cast<uint8_t>(kChairItemId);
    kItem[1] = static_cast<uint8_t>(kChairItemId >> 8);
    std::memcpy(kItem.data() + 2, kChairItemName, std::strlen(kChairItemName));
    std::memcpy(kItem.data() + 34, "Oak Chair", 9);  // the name the player reads
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    const std::string kItemPath = kPathOf("I.qzt");
    if (!kItems.AddRow(kItem.data(), kItem.size()) || !kItems.WriteFile(kItemPath.c_str()) ||
        !ItemInfoTable::Load(kItemPath.c_str()))
        return false;
    std::vector<uint8_t> kChair = FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey);
    kChair[146] = 2;
    kChair[147] = 1;
    DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
    const std::string kRowPath = kPathOf("F.qzt");
    if (!kRows.AddRow(kChair.data(), kChair.size()) || !kRows.WriteFile(kRowPath.c_str()) ||
        !MiniHouseFurnitureTable::Load(kRowPath.c_str()))
        return false;
    DataTableWriter kEmotions(MHEmotionTable::kLayoutId);
    for (uint8_t ucAction : {1, 2})
    {
        std::vector<uint8_t> kRow(80, 0);
        kRow[0] = 1;
        kRow[2] = 0xFF;
        kRow[3] = ucAction;
        if (!kEmotions.AddRow(kRow.data(), kRow.size()))
            return false;
    }
    const std::string kEmotionPath = kPathOf("M.qzt");
    return kEmotions.WriteFile(kEmotionPath.c_str()) && MHEmotionTable::Load(kEmotionPath.c_str());
}
