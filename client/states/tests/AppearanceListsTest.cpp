// The appearance option lists over tables made by the project's table writer: class lines, the
// hair gender rules per line, grade limits and ranges, the first row of a shared hair id, item
// rows by name, and rows too short for their columns (never listed, never read past).
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/select/AppearanceLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace appearance_lists_test
{
struct Hair
{
    uint8_t ucId;
    const char* pcName;
    uint8_t ucGrade;
    uint32_t uiLine1, uiLine15, uiLine8, uiLine22;
};

class AppearanceListsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        HairInfoTable::Release();
        HairColorInfoTable::Release();
        FaceInfoTable::Release();
        ItemInfoTable::Release();
        ReleaseItemNameMap();
    }
    void LoadHairs(const std::vector<Hair>& kHairs, bool bShortRow = false)
    {
        DataTableWriter kWriter(HairInfoTable::kLayoutId);
        for (const Hair& k : kHairs)
            kWriter.AddRow(TableRowBuilder()
                               .PutU8(k.ucId)
                               .PutZeros(32)
                               .PutText(k.pcName, 32)
                               .PutU8(k.ucGrade)
                               .PutU32(k.uiLine1)
                               .PutU32(k.uiLine15)
                               .PutU32(k.uiLine8)
                               .PutU32(k.uiLine22)
                               .PutZeros(16));
        if (bShortRow)  // an id and a name, cut before the grade
            kWriter.AddRow(TableRowBuilder().PutU8(9).PutZeros(32).PutText("Cut", 32));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("HairInfo.qzt").c_str()));
        ASSERT_TRUE(HairInfoTable::Load(m_kFolder.Path("HairInfo.qzt").c_str()));
    }
    void LoadGraded(const char* pcFile, uint32_t uiLayout, size_t uiNameAt, size_t uiGradeAt,
                    const std::vector<std::pair<const char*, uint8_t>>& kRows)
    {
        DataTableWriter kWriter(uiLayout);
        for (const auto& [pcName, ucGrade] : kRows)
            kWriter.AddRow(TableRowBuilder().PutZeros(uiNameAt).PutText(pcName, uiGradeAt - uiNameAt).PutU8(ucGrade).PutZeros(4));
        kWriter.AddRow(TableRowBuilder().PutZeros(uiNameAt).PutText("Cut", 4));  // too short for a grade
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path(pcFile).c_str()));
    }
    static std::vector<int32_t> Hairs(uint8_t ucClass, uint8_t ucGender, uint8_t ucMax)
    {
        std::vector<int32_t> kList;
        BuildHairList(ucClass, ucGender, ucMax, kList);
        return kList;
    }

    TableTestFolder m_kFolder;
};
} // namespace appearance_lists_test
using appearance_lists_test::AppearanceListsTest;
using appearance_lists_test::Hair;
using List = std::vector<int32_t>;

TEST(ClassLineTest, LinesOfFiveAndTheGapsBetween)
{
    const std::pair<uint8_t, int> akCases[] = {{0, 0},  {1, 1},   {5, 1},   {6, 0},   {7, 0},  {8, 8},  {12, 8},
                                               {13, 0}, {15, 15}, {19, 15}, {20, 0},  {22, 22}, {26, 22}, {27, 0},
                                               {255, 0}};
    for (const auto& [ucClass, iLine] : akCases)
        EXPECT_EQ(GetClassLine(ucClass), iLine) << int(ucClass);
}

TEST_F(AppearanceListsTest, HairGenderRulesPerClassLineAndGrades)
{
    //                 id  name     grade line1 line15 line8 line22
    LoadHairs({{10, "Both", 0, 3, 3, 3, 3},
               {11, "Men", 0, 1, 0, 1, 2},
               {12, "Women", 0, 2, 2, 2, 1},
               {13, "Shop", 1, 3, 3, 3, 3},
               {14, "Rare", 4, 3, 3, 3, 3},
               {15, "Odd", 0, 7, 7, 7, 7},  // an unknown rule offers the hair to nobody
               {10, "Again", 0, 3, 3, 3, 3}},
              true);
    EXPECT_EQ(Hairs(1, 1, 0), (List{0, 1, 6}));
    EXPECT_EQ(Hairs(1, 0, 0), (List{0, 2, 6}));
    EXPECT_EQ(Hairs(8, 1, 0), (List{0, 1, 6}));   // line 8 reads its own column (74)
    EXPECT_EQ(Hairs(17, 1, 0), (List{0, 6}));     // line 15's column (70) has no male-only hair
    EXPECT_EQ(Hairs(22, 1, 0), (List{0, 2, 6}));  // line 22's column (78): rule 1 at row 2
    EXPECT_EQ(Hairs(22, 0, 0), (List{0, 1, 6}));
    EXPECT_EQ(Hairs(6, 1, 9), List{});            // a class of no line
    EXPECT_EQ(Hairs(1, 1, 1), (List{0, 1, 3, 6}));
    std::vector<int32_t> kRange;
    BuildHairListInRange(1, 1, 1, 4, kRange);
    EXPECT_EQ(kRange, (List{3, 4}));
    // Appending keeps what the list held.
    BuildHairListInRange(1, 1, 4, 4, kRange);
    EXPECT_EQ(kRange, (List{3, 4, 4}));

    // The first row of an id; names through it; an id no row has.
    ASSERT_NE(FindHairInfoRow(10), nullptr);
    EXPECT_EQ(FindHairInfoRow(10), HairInfoTable::GetInstance()->GetRow(0));
    EXPECT_EQ(HairName(10), "Both");
    EXPECT_EQ(HairName(9), "Cut");  // the short row: its name, but never listed (no grade)
    EXPECT_EQ(FindHairInfoRow(99), nullptr);
    EXPECT_EQ(HairName(99), "");
}

TEST_F(AppearanceListsTest, ColourAndFaceGradesAndRanges)
{
    LoadGraded("HairColorInfo.qzt", HairColorInfoTable::kLayoutId, 16, 61,
               {{"Black", 0}, {"Brown", 1}, {"Red", 2}, {"Blue", 3}, {"Gold", 4}, {"Silver", 5}});
    ASSERT_TRUE(HairColorInfoTable::Load(m_kFolder.Path("HairColorInfo.qzt").c_str()));
    LoadGraded("FaceInfo.qzt", FaceInfoTable::kLayoutId, 1, 33, {{"Plain", 0}, {"Smile", 0}, {"Scar", 4}});
    ASSERT_TRUE(FaceInfoTable::Load(m_kFolder.Path("FaceInfo.qzt").c_str()));

    const struct
    {
        uint8_t ucLow, ucHigh;
        List kWant;
    } akColours[] = {{4, 4, {4}}, {0, 1, {0, 1}}, {0, 255, {0, 1, 2, 3, 4, 5}}, {5, 4, {}}};
    for (const auto& k : akColours)
    {
        List kList;
        BuildHairColorListInRange(k.ucLow, k.ucHigh, kList);
        EXPECT_EQ(kList, k.kWant) << int(k.ucLow) << ".." << int(k.ucHigh);
    }
    List kColours;
    BuildHairColorList(0, kColours);
    EXPECT_EQ(kColours, List{0});
    List kFaces;
    BuildFaceList(0, kFaces);
    EXPECT_EQ(kFaces, (List{0, 1}));
    kFaces.clear();
    BuildFaceListInRange(4, 5, kFaces);
    EXPECT_EQ(kFaces, List{2});
    EXPECT_EQ(HairColorName(2), "Red");
    EXPECT_EQ(FaceName(1), "Smile");
    EXPECT_EQ(FaceName(3), "Cut");  // the short row keeps what it has of its name
    EXPECT_EQ(FaceName(40), "");
    EXPECT_TRUE(HasFaceRow(3));
    EXPECT_FALSE(HasFaceRow(4));
}

TEST_F(AppearanceListsTest, UnloadedTablesListNothing)
{
    List kList;
    BuildHairList(1, 1, 255, kList);
    BuildFaceList(255, kList);
    BuildHairColorList(255, kList);
    EXPECT_TRUE(kList.empty());
    EXPECT_EQ(FindHairInfoRow(0), nullptr);
    EXPECT_FALSE(HasHairColorRow(0));
}

TEST_F(AppearanceListsTest, ItemRowsByInternalName)
{
    DataTableWriter kWriter(ItemInfoTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(1001).PutTerminatedText("ShortSword"));
    kWriter.AddRow(TableRowBuilder().PutU16(1002).PutTerminatedText("ShortBow"));
    ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    BuildItemNameIndex();
    const uint8_t* pucRow = GetItemIdByName("ShortBow");
    ASSERT_NE(pucRow, nullptr);
    EXPECT_EQ(pucRow[0] | (pucRow[1] << 8), 1002);
    EXPECT_EQ(GetItemIdByName("ShortStaff"), nullptr);
    EXPECT_EQ(GetItemIdByName(""), nullptr);
    EXPECT_EQ(GetItemIdByName(nullptr), nullptr);
}

TEST(ShapeByteTest, ClassAndGenderBitsKeepTheRest)
{
    EXPECT_EQ(Shape::ClassOf(133), 1);
    EXPECT_EQ(Shape::GenderOf(133), 1);
    EXPECT_EQ(Shape::WithClass(133, 22), 0x80 | (22 << 2) | 1);
    EXPECT_EQ(Shape::WithGender(133, 0), 5);
    EXPECT_EQ(Shape::WithClass(0x03, 31), 0x7F);
}
