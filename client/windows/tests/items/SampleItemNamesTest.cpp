// The sample character's items read as a player reads them: the tooltip's heading (ItemInfo byte
// 34) and the line under it (ItemView byte 278) are words, not the index keys other tables look
// up, the line under the heading is not the name again, and a weapon's attack interval is set.
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/windows/items/ItemInfoLines.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace sample_item_names_tests
{
// A text a player reads: letters, spaces and a few marks, no digits, no "_", and no word with a
// capital inside it ("GoddessWing", "MHChair").
bool IsReadable(std::string_view kText)
{
    if (kText.empty() || kText == "-")
        return false;
    for (size_t i = 0; i < kText.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(kText[i]);
        if (std::isdigit(c) != 0 || c == '_')
            return false;
        if (i > 0 && std::isupper(c) != 0 && std::isalpha(static_cast<unsigned char>(kText[i - 1])) != 0)
            return false;
    }
    return true;
}

TEST(SampleItemNamesTest, ReadabilityRuleTellsKeysFromWords)
{
    const struct
    {
        const char* pcText;
        bool bReadable;
    } akCases[] = {{"Goddess Wing", true}, {"Hunter's Bow", true}, {"GoddessWing", false}, {"WTL_Mossling", false},
                   {"ProdReload01", false}, {"MHChair01", false}, {"-", false}, {"", false}};
    for (const auto& kCase : akCases)
        EXPECT_EQ(IsReadable(kCase.pcText), kCase.bReadable) << kCase.pcText;
}

TEST(SampleItemNamesTest, EveryItemShowsAReadableNameAndItsOwnDescription)
{
    const std::string kDir = os::CreateTempDirectory("itemnames");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleCharacterTables(kDir));
    ASSERT_TRUE(ItemInfoTable::Load((os::WithTrailingSeparator(kDir) + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(ItemViewInfoTable::Load((os::WithTrailingSeparator(kDir) + ItemViewInfoTable::kFileName).c_str()));
    const ItemInfoTable* pkInfo = ItemInfoTable::GetInstance();
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_GE(pkInfo->GetRowCount(), 20u);
    uint32_t uiWeapons = 0;
    for (uint32_t i = 0; i < pkInfo->GetRowCount(); ++i)
    {
        ItemInfoDetails kRow;
        ASSERT_TRUE(ItemInfoDetails::Read(pkInfo->GetRowReader(i), kRow)) << i;
        SCOPED_TRACE(kRow.m_kInternalName);
        EXPECT_TRUE(IsReadable(kRow.m_kDisplayName)) << "shown as \"" << kRow.m_kDisplayName << "\"";
        std::string kDescription;
        ASSERT_TRUE(FindItemDescription(kRow.m_usItemId, kDescription));
        EXPECT_TRUE(IsReadable(kDescription)) << "described as \"" << kDescription << "\"";
        EXPECT_NE(kDescription, kRow.m_kDisplayName);
        EXPECT_NE(kDescription, kRow.m_kInternalName);
        if (kRow.m_uiItemClass == 5)
        {
            ++uiWeapons;
            EXPECT_GT(kRow.m_uiAttackIntervalMs, 0u);
        }
    }
    EXPECT_GE(uiWeapons, 2u);
    // The index names the other tables and the server look items up by stay as they were.
    ItemInfoDetails kWing;
    ASSERT_TRUE(ItemInfoDetails::Find(sample_char::kGoddessWingItem, kWing));
    EXPECT_EQ(kWing.m_kInternalName, "GoddessWing");
    EXPECT_EQ(kWing.m_kDisplayName, "Goddess Wing");
    ItemViewInfoTable::Release();
    ItemInfoTable::Release();
    os::RemoveDirectoryTree(kDir.c_str());
}
}  // namespace sample_item_names_tests
