/*
 * Feeds small area lists through WriteAreaFile and loads the resulting bytes into an AreaTable, so
 * the checks cover the file layout as well as the lookup. Circle and Rect build entries of kind 0
 * and 1, LoadInto does the round trip in memory, and the last test goes through a real file.
 * Questions are asked by area name plus a point, and a name the table does not hold answers false.
 * Two tests change the bytes between writing and loading to get padded or cut input.
 */
#include "client/world/zone/AreaTable.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace areatest
{
AreaFileEntry Circle(const std::string& kName, float fX, float fY, float fRadius)
{
    AreaFileEntry kEntry;
    kEntry.kName = kName;
    kEntry.iKind = 0;
    kEntry.fCenterX = fX;
    kEntry.fCenterY = fY;
    kEntry.fRadius = fRadius;
    return kEntry;
}

AreaFileEntry Rect(const std::string& kName, float fX, float fY, float fHalfX, float fHalfY, float fDegrees)
{
    AreaFileEntry kEntry;
    kEntry.kName = kName;
    kEntry.iKind = 1;
    kEntry.fCenterX = fX;
    kEntry.fCenterY = fY;
    kEntry.fHalfExtentX = fHalfX;
    kEntry.fHalfExtentY = fHalfY;
    kEntry.fRotationDegrees = fDegrees;
    return kEntry;
}

void LoadInto(AreaTable& rkTable, const std::vector<AreaFileEntry>& kEntries)
{
    // This buffer dies when the function returns and the tests query afterwards, so the table must
    // not keep pointers into it.
    const std::vector<uint8_t> kBytes = WriteAreaFile(kEntries);
    rkTable.LoadFromBytes(kBytes.data(), kBytes.size());
}

TEST(AreaTableTest, EdgesOfCirclesAndRectangles)
{
    AreaTable kTable;
    LoadInto(kTable, {Circle("Well", 100.0f, 100.0f, 10.0f), Rect("Yard", 0.0f, 0.0f, 20.0f, 5.0f, 0.0f),
                      Rect("Turned", 0.0f, 0.0f, 20.0f, 5.0f, 90.0f)});
    struct Case
    {
        const char* pcName;
        float fX, fY;
        bool bInside;
    } const akCases[] = {
        {"Well", 100.0f, 100.0f, true},  {"Well", 110.0f, 100.0f, false}, // on the edge: outside
        {"Well", 109.9f, 100.0f, true},  {"Yard", 20.0f, 5.0f, true},     // corner: inside
        {"Yard", 20.01f, 0.0f, false},   {"Yard", 0.0f, 5.01f, false},    {"Yard", -20.0f, -5.0f, true},
        {"Turned", 0.0f, 19.0f, true},   {"Turned", 19.0f, 0.0f, false}, // 90 degrees swaps the extents
        {"Turned", 4.9f, 0.0f, true},    {"Nowhere", 0.0f, 0.0f, false},
    };
    // The circle test is strict: (110, 100) lies exactly 10 from Well's centre and is outside,
    // while 109.9 gives 9.9 and is inside. Rectangles include their border.
    for (const Case& kCase : akCases)
        EXPECT_EQ(kTable.IsInArea(kCase.pcName, kCase.fX, kCase.fY), kCase.bInside)
            << kCase.pcName << " at " << kCase.fX << ", " << kCase.fY;
}

TEST(AreaTableTest, FirstOfTwoNamesAndFullWidthNames)
{
    // 32 characters fill the whole name field and leave no room for a closing zero.
    const std::string kLong(32, 'N');
    AreaTable kTable;
    LoadInto(kTable, {Circle("Twin", 0.0f, 0.0f, 1.0f), Circle("Twin", 50.0f, 0.0f, 1.0f), Circle(kLong, 9.0f, 9.0f, 1.0f)});
    EXPECT_TRUE(kTable.IsInArea("Twin", 0.0f, 0.0f));
    // The second Twin is centred on this very point, but the lookup by name settles on the first
    // entry in file order.
    EXPECT_FALSE(kTable.IsInArea("Twin", 50.0f, 0.0f));
    EXPECT_TRUE(kTable.IsInArea(kLong.c_str(), 9.0f, 9.0f));
    // A longer name is compared on its first 32 bytes.
    EXPECT_TRUE(kTable.IsInArea((kLong + "tail").c_str(), 9.0f, 9.0f));
    EXPECT_EQ(kTable.Find(nullptr), nullptr);
}

// A name field with bytes after the name's end (a writer's leftover buffer) still names the area.
TEST(AreaTableTest, BytesAfterTheNamesEndAreNotPartOfIt)
{
    std::vector<uint8_t> kBytes = WriteAreaFile({Circle("Town", 0.0f, 0.0f, 5.0f)});
    // The count (4 bytes), then "Town", its zero, and leftovers up to the 32nd byte.
    ASSERT_GE(kBytes.size(), 4u + 32u);
    // Town takes offsets 4 to 7 and its zero offset 8, so the fill covers offsets 9 to 35.
    for (size_t i = 4 + 5; i < 4 + 32; ++i)
        kBytes[i] = 0xCD;
    AreaTable kTable;
    kTable.LoadFromBytes(kBytes.data(), kBytes.size());
    EXPECT_TRUE(kTable.IsInArea("Town", 1.0f, 1.0f));
}

TEST(AreaTableTest, OnlyTheFirst256AreKept)
{
    std::vector<AreaFileEntry> kEntries;
    for (int i = 0; i < 300; ++i)
        kEntries.push_back(Circle("A" + std::to_string(i), float(i), 0.0f, 0.5f));
    AreaTable kTable;
    LoadInto(kTable, kEntries);
    // The count is the file's own 300, not the number kept. Indexes 0 to 255 are stored, so A256
    // is the first name lost.
    EXPECT_EQ(kTable.GetCount(), 300u);
    EXPECT_TRUE(kTable.IsInArea("A255", 255.0f, 0.0f));
    EXPECT_FALSE(kTable.IsInArea("A256", 256.0f, 0.0f));
}

TEST(AreaTableTest, UnknownKindStopsTheReadAndShortEntriesAreDropped)
{
    AreaFileEntry kOdd = Circle("Odd", 0.0f, 0.0f, 1.0f);
    // After is well formed, yet it is not found: reading ends at the unknown kind instead of
    // skipping it.
    kOdd.iKind = 7;
    AreaTable kTable;
    LoadInto(kTable, {Circle("Before", 0.0f, 0.0f, 1.0f), kOdd, Circle("After", 0.0f, 0.0f, 1.0f)});
    EXPECT_NE(kTable.Find("Before"), nullptr);
    EXPECT_EQ(kTable.Find("After"), nullptr);
    EXPECT_EQ(kTable.GetAt(1), nullptr);

    std::vector<uint8_t> kBytes = WriteAreaFile({Circle("Whole", 0.0f, 0.0f, 1.0f), Circle("Cut", 0.0f, 0.0f, 1.0f)});
    // Two missing bytes leave Cut incomplete, so it is dropped while the entry before it survives.
    kBytes.resize(kBytes.size() - 2);
    kTable.LoadFromBytes(kBytes.data(), kBytes.size());
    EXPECT_NE(kTable.Find("Whole"), nullptr);
    EXPECT_EQ(kTable.Find("Cut"), nullptr);
}

TEST(AreaTableTest, LoadFromAFileAndAMissingFile)
{
    worldtest::TempFolder kFolder;
    kFolder.Write("map.aid", WriteAreaFile({Circle("Gate", 5.0f, 5.0f, 2.0f)}));
    AreaTable kTable;
    ASSERT_TRUE(kTable.Load(kFolder.Path("map.aid").c_str()));
    EXPECT_TRUE(kTable.IsInArea("Gate", 5.0f, 6.0f));
    EXPECT_FALSE(kTable.Load(kFolder.Path("none.aid").c_str()));
    // A failed load also empties the table, so Gate is gone.
    EXPECT_EQ(kTable.Find("Gate"), nullptr);
}
}
