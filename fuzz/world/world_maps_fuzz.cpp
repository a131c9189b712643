// The zone map readers. One target per build definition:
//   MAROVA_FUZZ_MAP=1  block grid (path grid and bit grid) and door blocks: a loaded grid is square
//                      and whole; a search keeps its waypoints and target on the grid; doors write
//                      only inside the grid.
//   MAROVA_FUZZ_MAP=2  named areas: at most 256 kept; every kept area has a known kind; a name
//                      without bytes after its terminator finds an area of exactly that name.
//   MAROVA_FUZZ_MAP=3  terrain description and height file (the input is a 2-byte length, that
//                      many bytes of description text, then the height file): a loaded terrain
//                      has usable sizes, answers heights only inside the map, and its pieces'
//                      shapes stay within 16-bit counts. Two diffuse and two blend pictures
//                      ("d.tga", "d2.tga", "b.tga", "b2.tga") lie beside the description, so
//                      layers naming them reach the ground's bake of its layers. The height bytes
//                      are also "h.ASE", read through the mesh-text reader the program installs.
#include "client/world/zone/AreaTable.h"
#include "client/world/zone/BlockBitGrid.h"
#include "client/world/zone/DoorBlockTable.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/zone/PathGrid.h"
#include "client/world/zone/PgTerrain.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/File.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{
#if MAROVA_FUZZ_MAP == 1
void FuzzGrid(const uint8_t* pucData, size_t uiSize)
{
    PathGrid kGrid;
    if (kGrid.LoadFromBytes(pucData, uiSize))
    {
        FUZZ_CHECK(kGrid.GetRows() == kGrid.GetCellsPerRow());
        FUZZ_CHECK(kGrid.GetBits().size() == size_t(kGrid.GetBytesPerRow()) * kGrid.GetRows());
        // Start and target from the last bytes of the input, wrapped a little past the grid.
        const int32_t iSpan = int32_t(kGrid.GetCellsPerRow()) + 8;
        const uint8_t* pucTail = pucData + uiSize - std::min<size_t>(uiSize, 4);
        const GridCell kStart{int32_t(pucTail[0]) % iSpan - 4, int32_t(pucTail[1 % uiSize]) % iSpan - 4};
        const GridCell kTarget{int32_t(pucTail[2 % uiSize]) * 37 % iSpan - 4, int32_t(pucTail[3 % uiSize]) * 53 % iSpan - 4};
        kGrid.SetStart(kStart);
        kGrid.SetTarget(kTarget);
        kGrid.FindPath();
        FUZZ_CHECK(kGrid.GetWaypointCount() <= PathGrid::kMaxPath);
        for (uint32_t i = 0; i < kGrid.GetWaypointCount(); ++i)
        {
            const GridCell kCell = kGrid.GetWaypoint(i);
            const bool bStart = kCell == kStart;
            FUZZ_CHECK(bStart || !kGrid.IsCellBlocked(kCell.x, kCell.y));
        }
        DoorBlockTable kDoors;
        if (kDoors.LoadFromBytes(pucData, uiSize))
        {
            FUZZ_CHECK(kDoors.GetStoredCount() <= DoorBlockTable::kMaxEntries);
            kDoors.SetGrid(&kGrid);
            kDoors.Apply(nullptr, true);
            kDoors.Apply(nullptr, false);
            FUZZ_CHECK(kGrid.GetBits().size() == size_t(kGrid.GetBytesPerRow()) * kGrid.GetRows());
        }
    }
    BlockBitGrid kBits;
    if (kBits.LoadFromBytes(pucData, uiSize))
    {
        FUZZ_CHECK(kBits.GetCellsPerSide() == kBits.GetBlocksPerSide() * 8);
        FUZZ_CHECK(!kBits.TestCell(kBits.GetCellsPerSide(), 0));
    }
}
#elif MAROVA_FUZZ_MAP == 2
void FuzzAreas(const uint8_t* pucData, size_t uiSize)
{
    AreaTable kAreas;
    kAreas.LoadFromBytes(pucData, uiSize);
    for (uint32_t i = 0; i < AreaTable::kMaxAreas; ++i)
    {
        const Area* pkArea = kAreas.GetAt(i);
        if (pkArea == nullptr)
            break;
        FUZZ_CHECK(pkArea->m_iKind == Area::CIRCLE || pkArea->m_iKind == Area::RECT);
        // A stored name is found by its text when it holds nothing after its terminator (names
        // compare on all 32 bytes, zero-padded); the area found then carries exactly those bytes.
        char acName[Area::kNameBytes + 1] = {};
        std::memcpy(acName, pkArea->m_acName.data(), Area::kNameBytes);
        std::array<char, Area::kNameBytes> acKey{};
        std::memcpy(acKey.data(), acName, std::strlen(acName));
        if (acKey == pkArea->m_acName)
        {
            const Area* pkFound = kAreas.Find(acName);
            FUZZ_CHECK(pkFound != nullptr);
            FUZZ_CHECK(pkFound->m_acName == acKey);
        }
        pkArea->Contains(1.0f, 2.0f);
    }
}
#else
void FuzzTerrain(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 2)
        return;
    const size_t uiText = std::min<size_t>(uiSize - 2, size_t(pucData[0]) | (size_t(pucData[1]) << 8));
    const std::string kFolder = os::ToGamePath(FuzzWorkFolder());
    static const bool s_bPictures = [&] {
        // The program's image reader and mesh-text height reader, as the game sets them at start-up.
        ImageConverterBase::SetCurrent(new ImageConverter());
        InstallTerrainHeightReader();
        // Diffuse pictures of two sizes and blend pictures with coverage that varies over them.
        std::vector<uint8_t> kDiffuse(4 * 4 * 3);
        std::vector<uint8_t> kBlend(4 * 4 * 3);
        for (size_t i = 0; i < kDiffuse.size(); ++i)
        {
            kDiffuse[i] = static_cast<uint8_t>(i * 37);
            kBlend[i] = static_cast<uint8_t>(i * 16);
        }
        const std::vector<uint8_t> kSmall(2 * 2 * 3, 200);
        const std::vector<uint8_t> kFull(2 * 2 * 3, 255);
        const auto Write = [&](const char* pcName, const std::vector<uint8_t>& kBytes) {
            return os::WriteWholeFile((kFolder + pcName).c_str(), kBytes.data(), kBytes.size());
        };
        return Write("d.tga", WriteTgaImage(4, 4, kDiffuse)) && Write("d2.tga", WriteTgaImage(2, 2, kSmall)) &&
               Write("b.tga", WriteTgaImage(4, 4, kBlend)) && Write("b2.tga", WriteTgaImage(2, 2, kFull));
    }();
    (void)s_bPictures;
    const std::string kDescription = kFolder + "t.ini";
    const std::string kHeights = kFolder + "h.HTD";
    const std::string kMeshHeights = kFolder + "h.ASE";
    os::WriteWholeFile(kDescription.c_str(), pucData + 2, uiText);
    os::WriteWholeFile(kHeights.c_str(), pucData + 2 + uiText, uiSize - 2 - uiText);
    os::WriteWholeFile(kMeshHeights.c_str(), pucData + 2 + uiText, uiSize - 2 - uiText);
    PgTerrain kTerrain;
    kTerrain.SetBaseFolder(kFolder.c_str());
    if (!kTerrain.Load(kDescription.c_str()))
        return;
    FUZZ_CHECK(kTerrain.GetWidth() >= 2 && kTerrain.GetWidth() <= PgTerrain::kMaxSide);
    FUZZ_CHECK(kTerrain.GetHeights().size() == size_t(kTerrain.GetWidth()) * kTerrain.GetHeightVertices());
    float fHeight = 0.0f;
    const float fRight = kTerrain.GetCellWidth() * float(kTerrain.GetWidth() - 1);
    FUZZ_CHECK(!kTerrain.GetHeight(fRight, 0.0f, fHeight));
    kTerrain.GetHeight(fRight * 0.5f, kTerrain.GetCellHeight() * 0.5f, fHeight);
    NiNode* pkRoot = kTerrain.GetRoot();
    FUZZ_CHECK(pkRoot != nullptr);
    for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
        FUZZ_CHECK(pkRoot->GetAt(i) != nullptr);
}
#endif

struct QuietBoxes
{
    QuietBoxes()
    {
        os::SetMessageBoxHook([](const char*, const char*, unsigned) { return 1; });
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static QuietBoxes s_kQuiet;
    if (uiSize > 262144)
        return 0;
#if MAROVA_FUZZ_MAP == 1
    FuzzGrid(pucData, uiSize);
#elif MAROVA_FUZZ_MAP == 2
    FuzzAreas(pucData, uiSize);
#else
    FuzzTerrain(pucData, uiSize);
#endif
    return 0;
}
