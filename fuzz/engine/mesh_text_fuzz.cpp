// Exported mesh text through the height grid: the grid never holds more cells than its cap, its
// width is the square root of its count, and every cell index a position gives is answered (a
// height inside the grid, 0 outside).
#include "engine/shaderlib/MeshHeightGrid.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    MeshHeightGrid kGrid;
    kGrid.ReadMeshTextBytes(pucData, uiSize);
    FUZZ_CHECK(kGrid.GetCount() >= 0 && kGrid.GetCount() <= MeshHeightGrid::kMaxCells);
    FUZZ_CHECK(kGrid.GetWidth() == static_cast<int32_t>(std::sqrt(static_cast<double>(kGrid.GetCount()))));
    float afProbe[2] = {0.0f, 0.0f};
    if (uiSize >= sizeof(afProbe))
        std::memcpy(afProbe, pucData, sizeof(afProbe));
    const int32_t iCell = kGrid.CellIndex(afProbe[0], afProbe[1]);
    const float fHeight = kGrid.GetHeight(iCell);
    FUZZ_CHECK(iCell >= 0 && iCell < kGrid.GetCount() ? true : fHeight == 0.0f);
    return 0;
}
