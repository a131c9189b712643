// The sample character's items each show their own drawn icon: every ItemViewInfo row the sample
// character tables write names the drawn item sheet and a cell that lies whole inside it (read as
// the windows read it, 32 x 32 cells by the sheet's width) and that no other item shares; the
// ground shader's 8 x 8 grid over the same sheet finds the same cell.
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/world/ground/DynaminUV.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sample_item_icons_tests
{
// The colours of the 32 x 32 cell at (x, y) of a square sheet.
std::vector<uint32_t> CellPixels(const std::vector<uint32_t>& kSheet, uint32_t uiSide, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint32_t> kOut;
    for (uint32_t y = 0; y < kSampleIconCell; ++y)
        for (uint32_t x = 0; x < kSampleIconCell; ++x)
            kOut.push_back(kSheet[static_cast<size_t>(uiY + y) * uiSide + uiX + x]);
    return kOut;
}

TEST(SampleItemIconsTest, EveryCharacterItemShowsItsOwnDrawnCell)
{
    const std::string kDir = os::CreateTempDirectory("itemicons");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleCharacterTables(kDir));
    ASSERT_TRUE(ItemViewInfoTable::Load((os::WithTrailingSeparator(kDir) + ItemViewInfoTable::kFileName).c_str()));
    const ItemViewInfoTable* pkView = ItemViewInfoTable::GetInstance();
    ASSERT_NE(pkView, nullptr);
    ASSERT_GE(pkView->GetRowCount(), 20u);
    std::map<std::vector<uint32_t>, uint16_t> kSeen;
    std::map<uint16_t, std::vector<uint32_t>> kById;
    for (uint32_t i = 0; i < pkView->GetRowCount(); ++i)
    {
        ByteReader kRow = pkView->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        kRow = pkView->GetRowReader(i);
        ItemViewIcons kIcons;
        ASSERT_TRUE(ItemViewIcons::Read(kRow, kIcons)) << usId;
        const std::vector<uint32_t> kSheet = PaintSampleIconSheet(kIcons.m_kIconFile);
        ASSERT_FALSE(kSheet.empty()) << "item " << usId << " names the sheet \"" << kIcons.m_kIconFile << "\", which is not drawn";
        const uint32_t uiSide = SampleIconSheetSide(kIcons.m_kIconFile);
        ASSERT_EQ(kSheet.size(), size_t(uiSide) * uiSide);
        uint32_t uiX = 0;
        uint32_t uiY = 0;
        ASSERT_TRUE(ItemSlotButton::CellOrigin(uiSide, kIcons.m_iIcon, kSampleIconCell, kSampleIconCell, uiX, uiY)) << usId;
        ASSERT_LE(uiY + kSampleIconCell, uiSide) << "item " << usId << "'s cell " << kIcons.m_iIcon << " lies below the sheet";
        // The ground's grid: cell n at (n mod 8, n div 8) eighths of the sheet.
        float fU = 0.0f;
        float fV = 0.0f;
        DynaminUV::CellOffset(kIcons.m_iIcon, fU, fV);
        EXPECT_EQ(static_cast<uint32_t>(fU * static_cast<float>(uiSide)), uiX) << usId;
        EXPECT_EQ(static_cast<uint32_t>(fV * static_cast<float>(uiSide)), uiY) << usId;
        const std::vector<uint32_t> kCell = CellPixels(kSheet, uiSide, uiX, uiY);
        EXPECT_GE(std::set<uint32_t>(kCell.begin(), kCell.end()).size(), 8u) << "item " << usId << "'s cell is not drawn";
        const auto [it, bNew] = kSeen.emplace(kCell, usId);
        EXPECT_TRUE(bNew) << "items " << it->second << " and " << usId << " show the same picture";
        kById[usId] = kCell;
    }
    // The fault seen in the private store: the Round Shield drawn with the Red Tonic's picture.
    ASSERT_EQ(kById.count(sample_char::kShieldItem), 1u);
    ASSERT_EQ(kById.count(1003), 1u);
    EXPECT_NE(kById[sample_char::kShieldItem], kById[1003]);
    ItemViewInfoTable::Release();
    os::RemoveDirectoryTree(kDir.c_str());
}
}  // namespace sample_item_icons_tests
