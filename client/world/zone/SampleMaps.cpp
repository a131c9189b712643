#include "client/world/zone/SampleMaps.h"

#include "client/world/zone/MapFileWriter.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstdio>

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

// A stone block: a box of 40 x 40 x 60 units standing on its base, grey vertex colours.
bool WriteStoneScene(const std::string& kPath)
{
    const float fHalf = 20.0f;
    const float fTop = 60.0f;
    const NiPoint3 akCorner[8] = {{-fHalf, -fHalf, 0}, {fHalf, -fHalf, 0}, {fHalf, fHalf, 0}, {-fHalf, fHalf, 0},
                                  {-fHalf, -fHalf, fTop}, {fHalf, -fHalf, fTop}, {fHalf, fHalf, fTop}, {-fHalf, fHalf, fTop}};
    const uint16_t ausFaces[12][3] = {{4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4},
                                      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    NiPoint3* pkVertices = new NiPoint3[8];
    NiColorRGBA* pkColors = new NiColorRGBA[8];
    for (int i = 0; i < 8; ++i)
    {
        pkVertices[i] = akCorner[i];
        pkColors[i] = NiColorRGBA(0.55f, 0.55f, 0.6f, 1.0f);
    }
    uint16_t* pusList = new uint16_t[36];
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 3; ++j)
            pusList[i * 3 + j] = ausFaces[i][j];
    NiRefPtr<NiTriShape> spBox(new NiTriShape(8, pkVertices, nullptr, pkColors, nullptr, 0, 0, 12, pusList));
    spBox->SetName("StoneMesh");
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Stone");
    spRoot->AttachChild(spBox.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}
}

std::vector<SampleMapSpec> GetSampleMapSpecs()
{
    SampleMapSpec kFirst;
    kFirst.kFileName = "Hollowmere";
    SampleMapSpec kSecond;
    kSecond.kFileName = "Ashgate";
    kSecond.iVertices = 9;
    kSecond.iHillX0 = 2, kSecond.iHillY0 = 2, kSecond.iHillX1 = 3, kSecond.iHillY1 = 3;
    kSecond.fHillHeight = 60.0f;
    kSecond.fFogDepth = 0.5f;
    return {kFirst, kSecond};
}

bool WriteSampleMap(const std::string& kProgramFolder, const SampleMapSpec& kSpec)
{
    const std::string kRelative = "ResMap\\field\\" + kSpec.kFileName + "\\";
    const std::string kFolder = kProgramFolder + kRelative;
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    const std::string& kName = kSpec.kFileName;
    const int n = kSpec.iVertices;
    auto InHill = [&](int x, int y) {
        return x >= kSpec.iHillX0 && x <= kSpec.iHillX1 && y >= kSpec.iHillY0 && y <= kSpec.iHillY1;
    };

    // Heights (a flat plain with a plateau) and offsets (a gentle rise along y).
    std::vector<float> kHeights;
    std::vector<float> kOffsets;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            kHeights.push_back(InHill(x, y) ? kSpec.fHillHeight : 0.0f);
            kOffsets.push_back(float(y) * 0.5f);
        }
    // Vertex colours: grass, the plateau in brown (image rows run from the top, y upwards flipped).
    std::vector<uint8_t> kColours;
    for (int r = 0; r < n; ++r)
        for (int x = 0; x < n; ++x)
        {
            const int y = n - 1 - r;
            const bool bHill = InHill(x, y);
            kColours.insert(kColours.end(), {uint8_t(bHill ? 150 : 60), uint8_t(bHill ? 110 : 150), uint8_t(bHill ? 60 : 60)});
        }

    TerrainDescriptionText kDescription;
    kDescription.kHeightFileName = kRelative + kName + ".HTD";
    kDescription.kVertexColorName = kRelative + "colour.tga";
    kDescription.iWidth = n;
    kDescription.iHeight = n;
    kDescription.fCellWidth = kSpec.fCellSize;
    kDescription.fCellHeight = kSpec.fCellSize;
    kDescription.iQuadsWide = kSpec.iQuads;
    kDescription.iQuadsHigh = kSpec.iQuads;
    TerrainLayerText kLayer;
    kLayer.kDiffuseFileName = kRelative + "grass.tga";
    kLayer.kBlendFileName = kRelative + "blend0.tga";
    kLayer.fWidth = float(n);
    kLayer.fHeight = float(n);
    kLayer.fUVScaleDiffuse = 4.0f;
    kDescription.kLayers.push_back(kLayer);

    // The block grid: 6.25-unit cells over the whole map, the plateau's cliff blocked.
    const float fMapSize = kSpec.fCellSize * float(n - 1);
    const uint32_t uiBlocks = uint32_t((fMapSize + 49.0f) / 50.0f);
    BlockGridImage kGrid(uiBlocks * 8);
    const float fCell = 6.25f;
    kGrid.BlockRect(uint32_t(kSpec.iHillX0 * kSpec.fCellSize / fCell), uint32_t(kSpec.iHillY0 * kSpec.fCellSize / fCell),
                    uint32_t(kSpec.iHillX1 * kSpec.fCellSize / fCell), uint32_t(kSpec.iHillY1 * kSpec.fCellSize / fCell));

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
    std::snprintf(acStones, sizeof(acStones), "%g %g 0 0 0 0 1 1\n%g %g 0 0 0 0.7071068 0.7071068 1.5\n",
                  double(fStoneX), double(fStoneY), double(fStoneX + 80.0f), double(fStoneY));
    const std::string kMapDescription = std::string("qzmd0_5\n") + "Sky 0\n" + "Water 0\n" + "GroundObject 0\n" +
                                        "GlobalLight 1 1 1\n" + acFog + "BackGroundColor 0.3 0.4 0.5\n" +
                                        "Frustum 5000\n" + kRelative + "stone.nif 2\n" + acStones +
                                        "DataObjectLoadingEnd\n" + "DirectionLightAmbient 0.2 0.2 0.2\n" +
                                        "DirectionLightDiffuse 0.8 0.8 0.7\n";

    return WriteText(kFolder + kName + ".ini", WriteTerrainDescription(kDescription)) &&
           WriteBytes(kFolder + kName + ".HTD", WriteHeightFile(kHeights)) &&
           WriteBytes(kFolder + kName + ".HTDG", WriteHeightFile(kOffsets)) &&
           WriteBytes(kFolder + "colour.tga", WriteTgaImage(uint32_t(n), uint32_t(n), kColours)) &&
           WriteBytes(kFolder + "grass.tga", WriteTgaImage(2, 2, {70, 160, 70, 80, 170, 80, 80, 170, 80, 70, 160, 70})) &&
           WriteBytes(kFolder + "blend0.tga", WriteTgaImage(16, 16, std::vector<uint8_t>(16 * 16 * 3, 255))) &&
           WriteText(kFolder + kName + ".qzmd", kMapDescription) && WriteStoneScene(kFolder + "stone.nif") &&
           WriteBytes(kFolder + kName + ".qzbd", kGrid.Write()) &&
           WriteBytes(kFolder + kName + ".sbi", WriteDoorBlockFile({kDoor})) &&
           WriteBytes(kFolder + kName + ".aid", WriteAreaFile({kWell, kMarket}));
}

bool WriteSampleMaps(const char* pcProgramFolder)
{
    const std::string kFolder = os::WithTrailingSeparator(pcProgramFolder ? pcProgramFolder : "");
    for (const SampleMapSpec& kSpec : GetSampleMapSpecs())
        if (!WriteSampleMap(kFolder, kSpec))
            return false;
    return true;
}
