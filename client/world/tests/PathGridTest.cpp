#include "client/world/zone/BlockBitGrid.h"
#include "client/world/zone/DoorBlockTable.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/zone/PathGrid.h"
#include "client/world/tests/WorldTestSupport.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pathgridtest
{
void LoadGrid(PathGrid& rkGrid, const BlockGridImage& kImage)
{
    const std::vector<uint8_t> kBytes = kImage.Write();
    ASSERT_TRUE(rkGrid.LoadFromBytes(kBytes.data(), kBytes.size()));
}

std::vector<GridCell> Waypoints(const PathGrid& kGrid)
{
    std::vector<GridCell> kCells;
    for (uint32_t i = 0; i < kGrid.GetWaypointCount(); ++i)
        kCells.push_back(kGrid.GetWaypoint(i));
    return kCells;
}

// Every leg from the start through the waypoints is a clear straight walk.
void ExpectWalkable(const PathGrid& kGrid, GridCell kStart)
{
    GridCell kFrom = kStart;
    for (const GridCell& kCell : Waypoints(kGrid))
    {
        EXPECT_FALSE(kGrid.IsLineBlocked(kFrom, kCell)) << kFrom.x << "," << kFrom.y << " -> " << kCell.x << "," << kCell.y;
        kFrom = kCell;
    }
}

TEST(PathGridTest, FileIsReadAndMalformedGridsAreRefused)
{
    BlockGridImage kImage(16);
    kImage.SetBlocked(3, 2);
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    EXPECT_EQ(kGrid.GetCellsPerRow(), 16u);
    EXPECT_EQ(kGrid.GetRows(), 16u);
    EXPECT_TRUE(kGrid.IsCellBlocked(3, 2));
    EXPECT_FALSE(kGrid.IsCellBlocked(2, 3));
    // Outside cells are blocked: the cell past the last column, negative cells, negative world points.
    EXPECT_TRUE(kGrid.IsCellBlocked(16, 0));
    EXPECT_TRUE(kGrid.IsCellBlocked(-1, 0));
    EXPECT_TRUE(kGrid.IsBlockedAt(-0.1f * 0.0f - 7.0f, 1.0f));
    EXPECT_TRUE(kGrid.IsBlockedAt(3 * 6.25f + 1.0f, 2 * 6.25f + 1.0f));
    EXPECT_FALSE(kGrid.IsBlockedAt(1.0f, 1.0f));

    struct Case
    {
        const char* pcWhat;
        int32_t iBytesPerRow, iRows;
        size_t uiBits;
    } const akCases[] = {
        {"not square", 2, 8, 16},
        {"no columns", 0, 0, 0},
        {"negative rows", 2, -16, 32},
        {"short bits", 2, 16, 31},
        {"too wide", int32_t(PathGrid::kMaxBytesPerRow + 1), int32_t(PathGrid::kMaxBytesPerRow + 1) * 8, 0},
        {"row size overflows", 0x20000000, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        ByteWriter kWriter;
        kWriter.I32(kCase.iBytesPerRow);
        kWriter.I32(kCase.iRows);
        kWriter.Fill(0, kCase.uiBits);
        const std::vector<uint8_t> kBytes = kWriter.Release();
        PathGrid kBad;
        LoadGrid(kBad, kImage);
        EXPECT_FALSE(kBad.LoadFromBytes(kBytes.data(), kBytes.size())) << kCase.pcWhat;
        EXPECT_FALSE(kBad.HasGrid()) << kCase.pcWhat;
        EXPECT_TRUE(kBad.IsCellBlocked(0, 0)) << kCase.pcWhat;
    }
    EXPECT_FALSE(kGrid.Load("/nonexistent/grid.qzbd"));
}

TEST(PathGridTest, StraightLineSameCellAndBend)
{
    BlockGridImage kImage(32);
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    kGrid.SetStart({4, 4});
    kGrid.SetTarget({4, 4});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasFound());
    EXPECT_EQ(Waypoints(kGrid), (std::vector<GridCell>{{4, 4}}));

    kGrid.SetTarget({20, 9});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasFound());
    EXPECT_FALSE(kGrid.WasTargetChanged());
    EXPECT_EQ(Waypoints(kGrid), (std::vector<GridCell>{{20, 9}}));

    // An L-shaped corridor: walls everywhere but row 2 (x 2..20) and column 20 (y 2..20).
    BlockGridImage kCorridor(32);
    kCorridor.BlockRect(0, 0, 31, 31);
    for (uint32_t x = 2; x <= 20; ++x)
        kCorridor.SetBlocked(x, 2, false);
    for (uint32_t y = 2; y <= 20; ++y)
        kCorridor.SetBlocked(20, y, false);
    LoadGrid(kGrid, kCorridor);
    kGrid.SetStart({2, 2});
    kGrid.SetTarget({20, 20});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasFound());
    // Two legs. The first ends at (20, 3): the walk from (2, 2) to it keeps to row 2 (its error
    // term, 1 + 1 per step, passes 18 only on the last step), so it is the cell of the raw path
    // nearest the target that a clear leg reaches.
    EXPECT_EQ(Waypoints(kGrid), (std::vector<GridCell>{{20, 3}, {20, 20}}));
}

TEST(PathGridTest, DetourAroundAWallIsSmoothedIntoClearLegs)
{
    // A wall across x = 10 from y = 0 to y = 20; the way round passes y = 21.
    BlockGridImage kImage(32);
    kImage.BlockRect(10, 0, 10, 20);
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    const GridCell kStart{5, 5};
    kGrid.SetStart(kStart);
    kGrid.SetTarget({15, 5});
    kGrid.FindPath();
    ASSERT_TRUE(kGrid.WasFound());
    const std::vector<GridCell> kPath = Waypoints(kGrid);
    ASSERT_GE(kPath.size(), 2u);
    EXPECT_EQ(kPath.back(), (GridCell{15, 5}));
    ExpectWalkable(kGrid, kStart);
    // The legs go round the wall's end.
    bool bRounded = false;
    for (const GridCell& kCell : kPath)
        bRounded = bRounded || kCell.y >= 21;
    EXPECT_TRUE(bRounded);
}

TEST(PathGridTest, BlockedTargetMovesToTheNearestFreeCell)
{
    BlockGridImage kImage(32);
    kImage.BlockRect(10, 10, 12, 12);
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    // From the left: of the free ring cells around (11, 11) the one nearest (Manhattan) the start.
    kGrid.SetStart({2, 11});
    kGrid.SetTarget({11, 11});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasTargetChanged());
    EXPECT_EQ(kGrid.GetTarget(), (GridCell{9, 11}));
    EXPECT_EQ(Waypoints(kGrid), (std::vector<GridCell>{{9, 11}}));

    // A target far outside the grid comes back to its nearest edge cell.
    kGrid.SetStart({2, 2});
    kGrid.SetTarget({5000, 2});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasTargetChanged());
    EXPECT_EQ(kGrid.GetTarget(), (GridCell{31, 2}));
}

TEST(PathGridTest, EnclosedTargetEndsAtTheNearestReachedCell)
{
    // A closed box (walls at 14 and 22) with a free target inside.
    BlockGridImage kImage(64);
    for (uint32_t i = 14; i <= 22; ++i)
    {
        kImage.SetBlocked(i, 14);
        kImage.SetBlocked(i, 22);
        kImage.SetBlocked(14, i);
        kImage.SetBlocked(22, i);
    }
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    kGrid.SetStart({2, 18});
    kGrid.SetTarget({18, 18});
    kGrid.FindPath();
    EXPECT_FALSE(kGrid.WasFound());
    EXPECT_TRUE(kGrid.WasTargetChanged());
    EXPECT_EQ(kGrid.GetTarget(), (GridCell{13, 18}));
    EXPECT_EQ(Waypoints(kGrid).back(), (GridCell{13, 18}));
    ExpectWalkable(kGrid, {2, 18});

    // A start walled in on every side with a blocked target: nothing free reachable.
    BlockGridImage kFull(16);
    kFull.BlockRect(0, 0, 15, 15);
    kFull.SetBlocked(3, 3, false);
    LoadGrid(kGrid, kFull);
    kGrid.SetStart({3, 3});
    kGrid.SetTarget({9, 9});
    kGrid.FindPath();
    EXPECT_FALSE(kGrid.WasFound());
    EXPECT_EQ(Waypoints(kGrid), (std::vector<GridCell>{{3, 3}}));
}

TEST(PathGridTest, AWayBackLongerThanTheRawPathIsCutAtItsLastCell)
{
    // A serpentine: full walls on the odd rows up to 19, each open at one end, the ends alternating.
    // The way from (0, 0) down to (0, 20) runs the length of ten rows: far more than 512 cells.
    BlockGridImage kImage(64);
    for (uint32_t y = 1; y <= 19; y += 2)
    {
        kImage.BlockRect(0, y, 63, y);
        kImage.SetBlocked((y / 2) % 2 == 0 ? 63 : 0, y, false);
    }
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    kGrid.SetStart({0, 0});
    kGrid.SetTarget({0, 20});
    kGrid.FindPath();
    // The search reached the target, but the way back fills the raw path's 512 cells first.
    EXPECT_EQ(kGrid.GetRawPathCount(), PathGrid::kMaxPath);
    EXPECT_FALSE(kGrid.WasFound());
    EXPECT_FALSE(kGrid.WasTargetChanged());

    // A way back that fits is kept whole, ending at the start: one wall fewer to pass.
    kGrid.SetStart({0, 2});
    kGrid.SetTarget({0, 10});
    kGrid.FindPath();
    EXPECT_TRUE(kGrid.WasFound());
    EXPECT_LT(kGrid.GetRawPathCount(), PathGrid::kMaxPath);
    EXPECT_EQ(Waypoints(kGrid).back(), (GridCell{0, 10}));
    ExpectWalkable(kGrid, {0, 2});
}

TEST(PathGridTest, LineWalkTestsTheEndButNotTheStart)
{
    BlockGridImage kImage(16);
    kImage.SetBlocked(0, 0);
    kImage.SetBlocked(8, 4);
    PathGrid kGrid;
    LoadGrid(kGrid, kImage);
    EXPECT_FALSE(kGrid.IsLineBlocked({0, 0}, {5, 0}));
    EXPECT_TRUE(kGrid.IsLineBlocked({5, 0}, {0, 0}));
    EXPECT_TRUE(kGrid.IsLineBlocked({4, 2}, {12, 6})); // passes (8, 4)
    EXPECT_FALSE(kGrid.IsLineBlocked({4, 3}, {12, 3}));
    EXPECT_TRUE(kGrid.IsLineBlocked({4, 3}, {16, 3})); // ends outside
}

TEST(PathGridTest, DiceTripleIndex)
{
    struct Case
    {
        uint8_t aucDice[3];
        bool bOk;
        int32_t iIndex;
    } const akCases[] = {{{1, 1, 1}, true, 0}, {{6, 6, 6}, true, 215}, {{2, 3, 4}, true, 36 + 12 + 3},
                         {{0, 1, 1}, false, 0}, {{1, 7, 1}, false, 0}};
    for (const Case& kCase : akCases)
    {
        int32_t iIndex = -1;
        EXPECT_EQ(DiceTripleIndex(kCase.aucDice, &iIndex), kCase.bOk);
        if (kCase.bOk)
            EXPECT_EQ(iIndex, kCase.iIndex);
    }
    EXPECT_FALSE(DiceTripleIndex(nullptr, nullptr));
}

TEST(BlockBitGridTest, ReadSaveAndRefusals)
{
    BlockGridImage kImage(16); // 2 blocks a side
    kImage.SetBlocked(9, 3);
    const std::vector<uint8_t> kBytes = kImage.Write();
    BlockBitGrid kGrid;
    ASSERT_TRUE(kGrid.LoadFromBytes(kBytes.data(), kBytes.size()));
    EXPECT_EQ(kGrid.GetCellsPerSide(), 16u);
    EXPECT_FLOAT_EQ(kGrid.GetCellSize(), 6.25f);
    EXPECT_TRUE(kGrid.TestCell(9, 3));
    EXPECT_FALSE(kGrid.TestCell(3, 9));
    EXPECT_FALSE(kGrid.TestCell(16, 3));
    kGrid.SetSubCell(1, 2, 0, 5, true);
    EXPECT_TRUE(kGrid.TestCell(10, 5));
    kGrid.SetBit(16 * 2 * 8 - 1, true); // last bit: cell (15, 15)
    EXPECT_TRUE(kGrid.TestCell(15, 15));
    kGrid.SetBit(16 * 2 * 8, true); // past the array: ignored

    worldtest::TempFolder kFolder;
    ASSERT_TRUE(kGrid.Save(kFolder.Path("g.qzbd").c_str()));
    BlockBitGrid kCopy;
    ASSERT_TRUE(kCopy.Load(kFolder.Path("g.qzbd").c_str()));
    EXPECT_TRUE(kCopy.TestCell(10, 5));
    EXPECT_TRUE(kCopy.TestCell(15, 15));

    std::vector<uint8_t> kShort = kBytes;
    kShort.pop_back();
    EXPECT_FALSE(kCopy.LoadFromBytes(kShort.data(), kShort.size()));
    ByteWriter kOdd; // 2 blocks but 12 cells a side: not whole bytes per row
    kOdd.I32(2);
    kOdd.I32(12);
    kOdd.Fill(0, 64);
    EXPECT_FALSE(kCopy.LoadFromBytes(kOdd.Bytes().data(), kOdd.Size()));
    EXPECT_FALSE(BlockBitGrid().Save(kFolder.Path("none.qzbd").c_str()));

    GridSearch kSearch;
    kSearch.SetWindow(256, 256);
    kSearch.SetWindow(600, 10);
    EXPECT_EQ(kSearch.GetWindowWidth(), 256u);
}

// A 16-cell door at (8..15, 4..11): two mask bytes a row is 1 byte (width 8), 8 rows.
DoorFileEntry Door(const std::string& kName)
{
    DoorFileEntry kDoor;
    kDoor.kName = kName;
    kDoor.iX0 = 8, kDoor.iY0 = 4, kDoor.iX1 = 15, kDoor.iY1 = 11;
    kDoor.kClosedMask = {0xFF, 0xFF, 0x0F, 0x0F, 0xF0, 0xF0, 0x81, 0x81};
    kDoor.kOpenMask = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x81};
    return kDoor;
}

TEST(DoorBlockTableTest, ClosedTwiceThenOpenGivesTheOpenPattern)
{
    PathGrid kGrid;
    LoadGrid(kGrid, BlockGridImage(32));
    DoorBlockTable kDoors;
    const std::vector<uint8_t> kBytes = WriteDoorBlockFile({Door("Other"), Door("Gate")});
    ASSERT_TRUE(kDoors.LoadFromBytes(kBytes.data(), kBytes.size()));
    kDoors.SetGrid(&kGrid);
    EXPECT_EQ(kDoors.Apply("gATE", true), 1);
    EXPECT_EQ(kDoors.Apply("Gate", true), 1);
    // Row 2 of the closed mask is 0x0F: the low four cells of the row.
    EXPECT_TRUE(kGrid.IsCellBlocked(8, 6));
    EXPECT_TRUE(kGrid.IsCellBlocked(11, 6));
    EXPECT_FALSE(kGrid.IsCellBlocked(12, 6));
    EXPECT_FALSE(kGrid.IsCellBlocked(7, 4)); // outside the rectangle untouched
    EXPECT_EQ(kDoors.Apply("Gate", false), 1);
    for (int32_t y = 4; y <= 11; ++y)
        for (int32_t x = 8; x <= 15; ++x)
            EXPECT_EQ(kGrid.IsCellBlocked(x, y), y >= 10 && (x == 8 || x == 15)) << x << "," << y;
    EXPECT_EQ(kDoors.Apply("Missing", true), 0);
    EXPECT_EQ(kDoors.Apply(nullptr, true), 1); // first entry
}

TEST(DoorBlockTableTest, RefusedEntriesAndClippedCells)
{
    PathGrid kGrid;
    LoadGrid(kGrid, BlockGridImage(16));
    worldtest::MessageBoxRecorder kBoxes;

    DoorFileEntry kShortRows = Door("Rows");
    kShortRows.iY1 = 8; // 5 rows: not a multiple of 8
    DoorFileEntry kNarrow = Door("Narrow");
    kNarrow.iX1 = 11; // 4 columns: no whole byte a row
    DoorFileEntry kEdge = Door("Edge");
    kEdge.iX0 = 12, kEdge.iX1 = 19; // half the rectangle lies past the grid
    const std::vector<uint8_t> kBytes = WriteDoorBlockFile({kShortRows, kNarrow, kEdge});
    DoorBlockTable kDoors;
    ASSERT_TRUE(kDoors.LoadFromBytes(kBytes.data(), kBytes.size()));
    kDoors.SetGrid(&kGrid);
    EXPECT_EQ(kDoors.Apply("Rows", true), 0);
    EXPECT_EQ(kDoors.Apply("Narrow", true), 0);
    ASSERT_EQ(kBoxes.Boxes().size(), 2u);
    EXPECT_EQ(kBoxes.Boxes()[0], std::make_pair(std::string("Error Door Block Data"), std::string("Error")));
    EXPECT_EQ(kDoors.Apply("Edge", true), 1);
    EXPECT_TRUE(kGrid.IsCellBlocked(15, 4));
    EXPECT_FALSE(kGrid.IsCellBlocked(0, 5)); // cells past the edge did not wrap into the next row

    // A mask offset pointing past the blob writes nothing.
    std::vector<uint8_t> kBad = WriteDoorBlockFile({Door("Far")});
    kBad[4 + 32 + 20] = 0x40; // mask offset 64 in a 16-byte blob
    ASSERT_TRUE(kDoors.LoadFromBytes(kBad.data(), kBad.size()));
    LoadGrid(kGrid, BlockGridImage(16));
    kDoors.SetGrid(&kGrid);
    EXPECT_EQ(kDoors.Apply("Far", true), 0);
    EXPECT_FALSE(kGrid.IsCellBlocked(8, 4));
}

TEST(DoorBlockTableTest, CountsEveryEntryKeeps256AndRefusesShortFiles)
{
    std::vector<DoorFileEntry> kEntries(300, Door("D"));
    const std::vector<uint8_t> kBytes = WriteDoorBlockFile(kEntries);
    DoorBlockTable kDoors;
    ASSERT_TRUE(kDoors.LoadFromBytes(kBytes.data(), kBytes.size()));
    EXPECT_EQ(kDoors.GetCount(), 300u);
    EXPECT_EQ(kDoors.GetStoredCount(), 256u);
    EXPECT_EQ(kDoors.GetBlobSize(), 300u * 16u);

    const std::vector<uint8_t> kShort(kBytes.begin(), kBytes.end() - 1);
    EXPECT_FALSE(kDoors.LoadFromBytes(kShort.data(), kShort.size()));
    EXPECT_EQ(kDoors.GetStoredCount(), 0u);
    // A count that the file cannot hold, and mask lengths whose sum would wrap 32 bits.
    ByteWriter kHuge;
    kHuge.U32(0xFFFFFFFFu);
    EXPECT_FALSE(kDoors.LoadFromBytes(kHuge.Bytes().data(), kHuge.Size()));
    std::vector<uint8_t> kWrap = WriteDoorBlockFile({Door("A"), Door("B")});
    for (int i = 0; i < 2; ++i)
    {
        uint8_t* pucLength = kWrap.data() + 4 + i * 56 + 32 + 16;
        pucLength[0] = 0, pucLength[1] = 0, pucLength[2] = 0, pucLength[3] = 0x80; // 2^31 each
    }
    EXPECT_FALSE(kDoors.LoadFromBytes(kWrap.data(), kWrap.size()));
    EXPECT_FALSE(kDoors.Load("/nonexistent/doors.sbi"));
}
}
