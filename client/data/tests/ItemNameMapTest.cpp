// The item name index over a written item table: the first row of a repeated name stays, an
// empty name is indexed under the empty text, and the index is rebuilt from the table loaded.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(ItemInfoTable::kMinRowLength > 120 ? ItemInfoTable::kMinRowLength : 120, 0);
    kRow[0] = uint8_t(usId);
    kRow[1] = uint8_t(usId >> 8);
    std::memcpy(&kRow[2], pcName, std::strlen(pcName));
    return kRow;
}

uint16_t IdOf(const uint8_t* pucRow)
{
    return pucRow != nullptr ? uint16_t(pucRow[0] | (pucRow[1] << 8)) : 0;
}
}  // namespace

TEST(ItemNameMapTest, TheFirstRowOfANameStaysAndEmptyNamesAreIndexed)
{
    TableTestFolder kFolder;
    DataTableWriter kWriter(ItemInfoTable::kLayoutId);
    for (const auto& [usId, pcName] : std::vector<std::pair<uint16_t, const char*>>{
             {10, "Red Tonic"}, {11, "Blue Tonic"}, {12, "Red Tonic"}, {13, ""}, {14, ""}})
    {
        const std::vector<uint8_t> kRow = ItemRow(usId, pcName);
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
    }
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(kFolder.Path("ItemInfo.qzt").c_str()));
    BuildItemNameIndex();
    EXPECT_EQ(IdOf(FindItemRowByName("Red Tonic")), 10);
    EXPECT_EQ(IdOf(FindItemRowByName("Blue Tonic")), 11);
    EXPECT_EQ(IdOf(FindItemRowByName("")), 13);
    EXPECT_EQ(FindItemRowByName("Green Tonic"), nullptr);
    EXPECT_EQ(FindItemRowByName("red tonic"), nullptr); // names are compared as they stand
    EXPECT_EQ(FindItemRowByName(nullptr), nullptr);
    // The row pointer is the table's own row.
    EXPECT_EQ(FindItemRowByName("Blue Tonic"), ItemInfoTable::GetInstance()->GetById(11));

    // Without a table the rebuilt index is empty.
    ItemInfoTable::Release();
    BuildItemNameIndex();
    EXPECT_EQ(FindItemRowByName("Red Tonic"), nullptr);
    ReleaseItemNameMap();
}
