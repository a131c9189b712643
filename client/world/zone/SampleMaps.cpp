#include "client/world/zone/SampleMaps.h"

#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/screen/SampleScreenSettings.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/zone/SampleTerrain.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
bool WriteBytes(const std::string& kPath, const std::vector<uint8_t>& kBytes)
{
    return os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size());
}

bool WriteText(const std::string& kPath, const std::string& kText)
{
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}

// The mini-map picture's side in texels: 512. The mini map finds the picture's rows from its
// height in texels, which agrees with the map units' "512 - y * 0.02 / scale" (the full map's
// and the bounds' rows) only for a picture 512 texels high.
constexpr uint32_t kMiniMapSide = 512;

bool WriteMiniMapPicture(const std::string& kPath, const SampleMapSpec& kSpec)
{
    return WriteDds32(kPath.c_str(), kMiniMapSide, kMiniMapSide, PaintSampleMiniMap(kSpec, kMiniMapSide));
}

// The sample house's room shell with its centre at (fCentre, fCentre), without its roof (the game's
// camera looks in from above), turned half round so that its walls stand at the low-y and high-x
// sides, away from the game's camera (which looks from the high-y side), and its floor a little
// above the flat ground.
bool WriteOpenRoomShell(const std::string& kPath, float fCentre)
{
    NiRefPtr<NiNode> spShell(sample_minihouse::BuildRoomShell());
    if (NiAVObject* pkRoof = spShell->FindObjectByName("RootRoofT000"))
        spShell->DetachChild(pkRoof);
    spShell->SetTranslate(fCentre, fCentre, 0.5f);
    NiMatrix3x3 kHalfTurn;
    kHalfTurn.FromZAngle(3.14159265f);
    spShell->SetRotate(kHalfTurn);
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spShell.get());
    return kStream.SaveFile(kPath.c_str());
}
}  // namespace

std::vector<uint32_t> PaintSampleMiniMap(const SampleMapSpec& kSpec, uint32_t uiSide)
{
    const SampleGroundLayout& kGround = kSpec.kGround;
    const float fSize = kGround.MapSize();
    // The darkening of a spot over a prop: its radius in units and its shade.
    auto PropSpot = [](SamplePropKind eKind, float& rfRadius) {
        switch (eKind)
        {
        case SamplePropKind::Tree: rfRadius = 14.0f; return 26;
        case SamplePropKind::House: rfRadius = 30.0f; return 24;
        case SamplePropKind::Well: rfRadius = 12.0f; return 20;
        case SamplePropKind::Rock: rfRadius = 12.0f; return 16;
        default: rfRadius = 8.0f; return 12;
        }
    };
    std::vector<uint32_t> kPixels(static_cast<size_t>(uiSide) * uiSide, 0);
    for (uint32_t uiRow = 0; uiRow < uiSide; ++uiRow)
        for (uint32_t uiColumn = 0; uiColumn < uiSide; ++uiColumn)
        {
            const float fX = (static_cast<float>(uiColumn) + 0.5f) / static_cast<float>(uiSide) * fSize;
            const float fY = (1.0f - (static_cast<float>(uiRow) + 0.5f) / static_cast<float>(uiSide)) * fSize;
            const float fHeight = std::max(0.0f, SampleGroundHeight(kGround, fX, fY));
            float fShade = std::min(20.0f, fHeight * 0.15f) - 22.0f * SampleEarthShare(kGround, fX, fY);
            // A room filling the map: its walls a dark band round a floor of boards.
            if (kSpec.bRoomShell)
            {
                const float fEdge = std::min(std::min(fX, fY), std::min(fSize - fX, fSize - fY));
                fShade = fEdge < fSize * 0.06f ? -24.0f : (static_cast<int>(fY / 25.0f) % 2 == 0 ? 6.0f : -6.0f);
            }
            for (const SamplePropPlacement& kProp : kSpec.kProps)
            {
                float fRadius = 0.0f;
                const int iDark = PropSpot(kProp.eKind, fRadius);
                if (std::hypot(fX - kProp.fX, fY - kProp.fY) < fRadius * kProp.fScale)
                    fShade = std::min(fShade, -static_cast<float>(iDark));
            }
            const int iShade = std::clamp(static_cast<int>(std::lround(fShade)), -kSampleMiniMapShade,
                                          kSampleMiniMapShade);
            uint32_t uiArgb = 0xFF000000u;
            for (uint32_t uiShift : {16u, 8u, 0u})
            {
                const int iChannel = static_cast<int>((kSpec.uiMiniMapRgb >> uiShift) & 0xFF);
                uiArgb |= static_cast<uint32_t>(std::clamp(iChannel + iShade, 0, 255)) << uiShift;
            }
            kPixels[static_cast<size_t>(uiRow) * uiSide + uiColumn] = uiArgb;
        }
    return kPixels;
}

std::vector<SampleMapSpec> GetSampleMapSpecs()
{
    using K = SamplePropKind;
    // Hollowmere, 800 x 800: the characters gather about (380, 200) and are seen from the high-y
    // side, so the props stand off that stretch and off the camera's side of it; a low ridge
    // closes the view at the map's low-y edge, steep hills rise in the corners.
    SampleMapSpec kFirst;
    kFirst.kFileName = "Hollowmere";
    kFirst.uiMiniMapRgb = 0xE69628;  // amber
    kFirst.kGround.iVertices = 33;
    kFirst.kGround.fCellSize = 25.0f;
    kFirst.kGround.kHills = {{740.0f, 720.0f, 110.0f, 170.0f}, {90.0f, 660.0f, 110.0f, 140.0f},
                             {760.0f, 330.0f, 70.0f, 90.0f}, {40.0f, 360.0f, 70.0f, 80.0f},
                             {430.0f, 820.0f, 110.0f, 110.0f}};
    kFirst.kGround.fRidgeHeight = 45.0f;
    kFirst.kGround.fRidgeDepth = 130.0f;
    kFirst.kGround.fPathX = 380.0f;
    kFirst.kGround.fPathSwing = 60.0f;
    kFirst.kGround.fPathWave = 140.0f;
    kFirst.kGround.fPlazaX = 650.0f, kFirst.kGround.fPlazaY = 440.0f, kFirst.kGround.fPlazaRadius = 60.0f;
    kFirst.kProps = {{K::Tree, 120.0f, 90.0f, 0.0f, 0.0f, 1.0f},    {K::Tree, 660.0f, 150.0f, 0.0f, 40.0f, 1.2f},
                     {K::Tree, 720.0f, 40.0f, 0.0f, 80.0f, 1.1f},   {K::Tree, 40.0f, 230.0f, 0.0f, 10.0f, 0.9f},
                     {K::Tree, 170.0f, 15.0f, 0.0f, 120.0f, 1.0f},  {K::Tree, 620.0f, 10.0f, 0.0f, 200.0f, 0.95f},
                     {K::Tree, 560.0f, 720.0f, 0.0f, 30.0f, 1.2f},  {K::Tree, 200.0f, 560.0f, 0.0f, 60.0f, 1.1f},
                     {K::Rock, 90.0f, 185.0f, 0.0f, 30.0f, 1.0f},   {K::Rock, 455.0f, 12.0f, 0.0f, 100.0f, 0.8f},
                     {K::Rock, 720.0f, 230.0f, 0.0f, 200.0f, 1.3f}, {K::Fence, 150.0f, 120.0f, 0.0f, 0.0f, 1.0f},
                     {K::Fence, 212.0f, 120.0f, 0.0f, 0.0f, 1.0f},  {K::Fence, 600.0f, 360.0f, 0.0f, 0.0f, 1.0f},
                     {K::Fence, 662.0f, 360.0f, 0.0f, 0.0f, 1.0f},  {K::Well, 660.0f, 430.0f, 0.0f, 0.0f, 1.0f},
                     {K::House, 540.0f, 520.0f, 0.0f, 0.0f, 1.0f},  {K::Gate, 325.0f, 600.0f, 0.0f, 0.0f, 1.0f}};

    // Ashgate, 600 x 600: the link's place is (300, 300), seen from the high-y side; the view's
    // characters stand up to 150 units either side of it.
    SampleMapSpec kSecond;
    kSecond.kFileName = "Ashgate";
    kSecond.uiMiniMapRgb = 0x3C96C8;  // sea blue
    kSecond.kGround.iVertices = 25;
    kSecond.kGround.fCellSize = 25.0f;
    kSecond.kGround.kHills = {{60.0f, 420.0f, 70.0f, 110.0f}, {110.0f, 110.0f, 45.0f, 70.0f},
                              {560.0f, 520.0f, 90.0f, 130.0f}};
    kSecond.kGround.fRidgeHeight = 30.0f;
    kSecond.kGround.fRidgeDepth = 140.0f;
    kSecond.kGround.fPathX = 230.0f;
    kSecond.kGround.fPathSwing = 30.0f;
    kSecond.kGround.fPathWave = 100.0f;
    kSecond.kProps = {{K::Tree, 40.0f, 40.0f, 0.0f, 0.0f, 1.0f},  {K::Tree, 370.0f, 40.0f, 0.0f, 70.0f, 1.1f},
                      {K::Tree, 30.0f, 230.0f, 0.0f, 20.0f, 0.9f}, {K::Rock, 350.0f, 100.0f, 0.0f, 60.0f, 1.0f},
                      {K::Fence, 330.0f, 20.0f, 0.0f, 0.0f, 1.0f}, {K::Tree, 560.0f, 60.0f, 0.0f, 150.0f, 1.2f},
                      {K::Tree, 520.0f, 250.0f, 0.0f, 40.0f, 1.0f}, {K::Rock, 470.0f, 420.0f, 0.0f, 10.0f, 1.2f}};
    kSecond.fFogDepth = 0.5f;

    // MHSample, 400 x 400 and flat: the sample mini-house, its room shell over the whole map.
    SampleMapSpec kHouse;
    kHouse.kFileName = "MHSample";
    kHouse.kKindFolder = "MHfield";
    kHouse.bRoomShell = true;
    kHouse.uiMiniMapRgb = 0x806050;  // wood brown
    kHouse.kGround.iVertices = 17;
    kHouse.kGround.fCellSize = 25.0f;
    kHouse.kGround.fPathX = -1000.0f;
    kHouse.kGround.fPathSwing = 0.0f;
    kHouse.kGround.fSwellHeight = 0.0f;
    kHouse.fFogDepth = 0.1f;
    return {kFirst, kSecond, kHouse};
}

bool WriteSampleMap(const std::string& kProgramFolder, const SampleMapSpec& kSpec)
{
    const std::string kRelative = "ResMap\\" + kSpec.kKindFolder + "\\" + kSpec.kFileName + "\\";
    const std::string kFolder = kProgramFolder + kRelative;
    const std::string kMiniMaps = kProgramFolder + "ResMenu\\minimap\\";
    if (!os::CreateDirectories(kFolder.c_str()) || !os::CreateDirectories(kMiniMaps.c_str()) ||
        !WriteMiniMapPicture(kMiniMaps + kSpec.kFileName + ".dds", kSpec))
        return false;
    const std::string& kName = kSpec.kFileName;
    const SampleGroundLayout& kGround = kSpec.kGround;

    // The block grid: 6.25-unit cells over the whole map; steep ground and the props blocked.
    const float fMapSize = kGround.MapSize();
    const uint32_t uiBlocks = uint32_t((fMapSize + 49.0f) / 50.0f);
    BlockGridImage kGrid(uiBlocks * 8);
    if (!WriteSampleGround(kFolder, kRelative, kName, kGround, kGrid))
        return false;
    std::vector<SamplePropPlacement> kProps = kSpec.kProps;
    for (SamplePropPlacement& rkProp : kProps)
        rkProp.fZ = SampleVertexGroundHeight(kGround, rkProp.fX, rkProp.fY);
    BlockSamplePropCells(kGrid, kProps);

    DoorFileEntry kDoor;
    kDoor.kName = "Gate";
    kDoor.iX0 = 8, kDoor.iY0 = 16, kDoor.iX1 = 15, kDoor.iY1 = 23;
    kDoor.kClosedMask.assign(8, 0xFF);
    kDoor.kOpenMask.assign(8, 0x00);

    AreaFileEntry kWell;
    kWell.kName = "Well";
    kWell.iKind = 0;
    kWell.fCenterX = fMapSize * 0.25f, kWell.fCenterY = fMapSize * 0.25f, kWell.fRadius = 50.0f;
    AreaFileEntry kMarket;
    kMarket.kName = "Market";
    kMarket.iKind = 1;
    kMarket.fCenterX = fMapSize * 0.5f, kMarket.fCenterY = fMapSize * 0.75f;
    kMarket.fHalfExtentX = 100.0f, kMarket.fHalfExtentY = 50.0f, kMarket.fRotationDegrees = 30.0f;

    char acFog[160];
    std::snprintf(acFog, sizeof(acFog), "Fog %g 0.6 0.7 0.8\n", double(kSpec.fFogDepth));
    const float fStoneX = fMapSize * 0.25f;
    const float fStoneY = fMapSize * 0.6f;
    char acStones[256];
    std::snprintf(acStones, sizeof(acStones), "%g %g %g 0 0 0 1 1\n%g %g %g 0 0 0.7071068 0.7071068 1.5\n",
                  double(fStoneX), double(fStoneY), double(SampleVertexGroundHeight(kGround, fStoneX, fStoneY) - 2.0f),
                  double(fStoneX + 80.0f), double(fStoneY),
                  double(SampleVertexGroundHeight(kGround, fStoneX + 80.0f, fStoneY) - 2.0f));
    // Walkers go round the stones (40 units square, the second one half as large again).
    if (!kSpec.bRoomShell)
        for (const auto& [fX, fHalf] : {std::pair{fStoneX, 20.0f}, std::pair{fStoneX + 80.0f, 30.0f}})
            kGrid.BlockRect(uint32_t((fX - fHalf) / 6.25f), uint32_t((fStoneY - fHalf) / 6.25f),
                            uint32_t((fX + fHalf) / 6.25f), uint32_t((fStoneY + fHalf) / 6.25f));
    // A mini-house's room shell is its one ground object; a field has its two stones.
    const std::string kGroundObjects =
        kSpec.bRoomShell ? "GroundObject 1\n" + kRelative + "RoomShell.nif\n" : std::string("GroundObject 0\n");
    const std::string kStoneLines = kSpec.bRoomShell ? std::string() : kRelative + kSampleStoneBlockScene + " 2\n" + acStones;
    const std::string kMapDescription = std::string("qzmd0_5\n") + "Sky 1\n" + kRelative + "sky.nif\n" + "Water 0\n" +
                                        kGroundObjects + "GlobalLight 1 1 1\n" + acFog +
                                        "BackGroundColor 0.3 0.4 0.5\n" + "Frustum 5000\n" + kStoneLines +
                                        SamplePlacementLines(kRelative, kProps) + "DataObjectLoadingEnd\n" +
                                        "DirectionLightAmbient 0.2 0.2 0.2\n" + "DirectionLightDiffuse 0.8 0.8 0.7\n";
    if (kSpec.bRoomShell && !WriteOpenRoomShell(kFolder + "RoomShell.nif", fMapSize * 0.5f))
        return false;

    return WriteText(kFolder + kName + ".qzmd", kMapDescription) &&
           WriteSampleSceneryFiles(kFolder) && WriteBytes(kFolder + kName + ".qzbd", kGrid.Write()) &&
           WriteBytes(kFolder + kName + ".sbi", WriteDoorBlockFile({kDoor})) &&
           WriteBytes(kFolder + kName + ".aid", WriteAreaFile({kWell, kMarket})) &&
           // The map's own screen-effect settings (the world reads them before "Default.conf").
           WriteText(kFolder + kName + ".conf", SampleScreenSettingsText());
}

bool WriteSampleMaps(const char* pcProgramFolder)
{
    const std::string kFolder = os::WithTrailingSeparator(pcProgramFolder ? pcProgramFolder : "");
    for (const SampleMapSpec& kSpec : GetSampleMapSpecs())
        if (!WriteSampleMap(kFolder, kSpec))
            return false;
    return true;
}
