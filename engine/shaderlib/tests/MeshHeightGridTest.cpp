// Heights from mesh text: cell numbering, width from the count, records before the count, and
// vertices outside the grid or a count past the file kept from writing out of bounds.
#include "engine/shaderlib/MeshHeightGrid.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace mesh_grid_test
{
// Feeds small mesh texts to MeshHeightGrid and checks the width, the cell numbers and the stored
// heights. TempText writes its text into a temporary folder and removes the whole folder when
// destroyed, so it must outlive the reads from its path. The count has to be read before the
// vertices, because the width that numbers the cells comes from it.
struct TempText
{
    std::string kFolder = os::CreateTempDirectory("meshgrid");
    std::string kPath;
    explicit TempText(const std::string& kText)
    {
        kPath = kFolder + "/mesh.ase";
        os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
    }
    ~TempText() { os::RemoveDirectoryTree(kFolder.c_str()); }
};
} // namespace mesh_grid_test

TEST(MeshHeightGridTest, CellIndexRoundsEachCoordinate)
{
    mesh_grid_test::TempText kFile("MESH_NUMVERTEX 100\n");
    MeshHeightGrid kGrid;
    ASSERT_TRUE(kGrid.ReadMeshText(kFile.kPath.c_str()));
    ASSERT_EQ(kGrid.GetWidth(), 10);
    struct Case
    {
        float fX, fY;
        int32_t iCell;
    };
    // The results fit cells 50 apart: 75 / 50 leaves 25 and stays in column 1, while 76 leaves 26
    // and goes to 2. With width 10, (75, 26) is column 1 + row 1 * 10 = 11. Negative values lean
    // toward zero: -26 gives 0, -76 gives -1.
    const Case akCases[] = {{75, 26, 11}, {76, 0, 2}, {25, 25, 0}, {26.9f, 0, 1}, {0, 50, 10}, {-26, 0, 0}, {-76, 0, -1}};
    for (const Case& k : akCases)
        EXPECT_EQ(kGrid.CellIndex(k.fX, k.fY), k.iCell) << k.fX << "," << k.fY;
}

TEST(MeshHeightGridTest, ReadsHeightsAfterTheCount)
{
    mesh_grid_test::TempText kFile("*MESH_VERTEX 0 0 0 99.0\n"
                                   "// MESH_NUMVERTEX 4 in a comment\n"
                                   "/* *MESH_NUMVERTEX 9 */\n"
                                   "*mesh_numvertex 99\n"
                                   "*MESH_VERTEX 0 0.0 0.0 1.5\n"
                                   "*MESH_VERTEX 1 76.0 0.0 2.5\n"
                                   "*MESH_VERTEX 2 75.0 26.0 -3.0\n"
                                   "*MESH_VERTEX 3 9000.0 9000.0 7.0\n"
                                   "*MESH_VERTEX 4 -900.0 0.0 8.0\n");
    MeshHeightGrid kGrid;
    EXPECT_TRUE(kGrid.ReadMeshText(kFile.kPath.c_str()));
    EXPECT_EQ(kGrid.GetCount(), 99);
    // The square root of 99, about 9.95, is cut to 9, not rounded to 10.
    EXPECT_EQ(kGrid.GetWidth(), 9);
    EXPECT_EQ(kGrid.GetHeight(0), 1.5f);
    // The position picks the cell, not the vertex number: vertex 1 at x = 76 lands in cell 2.
    EXPECT_EQ(kGrid.GetHeight(2), 2.5f);
    EXPECT_EQ(kGrid.GetHeight(1 + 9), -3.0f);
    // The record before the count wrote nothing; the ones outside the grid were dropped.
    for (int32_t i = 0; i < kGrid.GetCount(); ++i)
        if (i != 0 && i != 2 && i != 10)
            EXPECT_EQ(kGrid.GetHeight(i), 0.0f) << i;
}

TEST(MeshHeightGridTest, HugeCountsAndMissingFilesStayBounded)
{
    mesh_grid_test::TempText kFile("MESH_NUMVERTEX 4000000000\nMESH_VERTEX 0 0 0 1\n");
    MeshHeightGrid kGrid;
    EXPECT_TRUE(kGrid.ReadMeshText(kFile.kPath.c_str()));
    EXPECT_EQ(kGrid.GetCount(), MeshHeightGrid::kMaxCells);
    // The width follows the limited count; 4000000000 itself would give 63245.
    EXPECT_EQ(kGrid.GetWidth(), 2048);
    EXPECT_EQ(kGrid.GetHeight(0), 1.0f);
    // A missing file still returns true, but empties the grid left by the previous read.
    EXPECT_TRUE(kGrid.ReadMeshText((kFile.kFolder + "/missing.ase").c_str()));
    EXPECT_EQ(kGrid.GetCount(), 0);
    EXPECT_EQ(kGrid.GetWidth(), 0);

    uint32_t auiRecord[4] = {1, 2, 3, 4};
    ZeroThreeWords(auiRecord);
    EXPECT_EQ(auiRecord[0] + auiRecord[1] + auiRecord[2], 0u);
    // The fourth word is a guard: the clearing must stop after three.
    EXPECT_EQ(auiRecord[3], 4u);
}
