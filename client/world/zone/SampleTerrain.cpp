#include "client/world/zone/SampleTerrain.h"

#include "client/world/zone/MapFileWriter.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sampleterrain
{
constexpr float kGridCell = 6.25f;     // the block grid's cell side
constexpr float kSteepestWalk = 0.9f;  // rise per unit of run beyond which a cell is blocked
constexpr uint32_t kTextureSide = 64;  // the layers' diffuse images

// A repeatable pseudo-random value in 0..1 for integer coordinates and a seed.
float Hash(int32_t iX, int32_t iY, uint32_t uiSeed)
{
    uint32_t h = uint32_t(iX) * 374761393u + uint32_t(iY) * 668265263u + uiSeed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Smooth value noise with a period of uiPeriod texels (tiles seamlessly over uiSide texels when
// uiSide is a multiple of the period).
float TileNoise(uint32_t uiX, uint32_t uiY, uint32_t uiPeriod, uint32_t uiSide, uint32_t uiSeed)
{
    const uint32_t uiCells = uiSide / uiPeriod;
    const float fX = float(uiX) / float(uiPeriod);
    const float fY = float(uiY) / float(uiPeriod);
    const int32_t iX0 = int32_t(fX);
    const int32_t iY0 = int32_t(fY);
    float fTx = fX - float(iX0);
    float fTy = fY - float(iY0);
    fTx = fTx * fTx * (3.0f - 2.0f * fTx);
    fTy = fTy * fTy * (3.0f - 2.0f * fTy);
    auto At = [&](int32_t iX, int32_t iY) { return Hash(iX % int32_t(uiCells), iY % int32_t(uiCells), uiSeed); };
    const float fA = At(iX0, iY0) * (1.0f - fTx) + At(iX0 + 1, iY0) * fTx;
    const float fB = At(iX0, iY0 + 1) * (1.0f - fTx) + At(iX0 + 1, iY0 + 1) * fTx;
    return fA * (1.0f - fTy) + fB * fTy;
}

float Smooth(float fEdge0, float fEdge1, float fValue)
{
    const float t = std::clamp((fValue - fEdge0) / (fEdge1 - fEdge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint8_t Byte(float fValue)
{
    return uint8_t(std::clamp(fValue, 0.0f, 255.0f));
}

enum class Look
{
    Grass,
    Earth,
    Rock
};

// A seamless 64 x 64 ground texture: grass blades over a bright meadow green, trodden earth with
// pebbles, or grey rock with darker cracks. The grass stays a clear, light green in every texel.
std::vector<uint8_t> GroundTexture(Look eLook)
{
    std::vector<uint8_t> kTexels;
    kTexels.reserve(size_t(kTextureSide) * kTextureSide * 3);
    for (uint32_t y = 0; y < kTextureSide; ++y)
        for (uint32_t x = 0; x < kTextureSide; ++x)
        {
            const float fLarge = TileNoise(x, y, 16, kTextureSide, 11);
            const float fSmall = TileNoise(x, y, 4, kTextureSide, 23);
            const float fSpeck = Hash(int32_t(x), int32_t(y), 37);
            float r = 0.0f, g = 0.0f, b = 0.0f;
            switch (eLook)
            {
            case Look::Grass:
            {
                // Blades: short bright and dark strokes on the meadow's green.
                const float fBlade = fSpeck > 0.85f ? 22.0f : (fSpeck < 0.12f ? -18.0f : 0.0f);
                const float fShade = (fLarge - 0.5f) * 30.0f + (fSmall - 0.5f) * 18.0f + fBlade;
                r = 112.0f + fShade * 0.5f;
                g = 222.0f + fShade;
                b = 82.0f + fShade * 0.3f;
                break;
            }
            case Look::Earth:
            {
                const float fPebble = fSpeck > 0.93f ? 40.0f : 0.0f;
                const float fShade = (fLarge - 0.5f) * 40.0f + (fSmall - 0.5f) * 24.0f + fPebble;
                r = 150.0f + fShade;
                g = 112.0f + fShade * 0.9f;
                b = 72.0f + fShade * 0.8f;
                break;
            }
            case Look::Rock:
            {
                // Cracks where the small noise crosses its middle.
                const float fCrack = std::fabs(fSmall - 0.5f) < 0.04f ? -45.0f : 0.0f;
                const float fShade = (fLarge - 0.5f) * 50.0f + (fSpeck - 0.5f) * 16.0f + fCrack;
                r = 132.0f + fShade;
                g = 128.0f + fShade;
                b = 122.0f + fShade;
                break;
            }
            }
            kTexels.insert(kTexels.end(), {Byte(r), Byte(g), Byte(b)});
        }
    return kTexels;
}

float PathCentre(const SampleGroundLayout& kLayout, float fY)
{
    return kLayout.fPathX + kLayout.fPathSwing * std::sin(fY / kLayout.fPathWave);
}

// How much of the point is path or plaza earth (0..1).
float EarthAt(const SampleGroundLayout& kLayout, float fX, float fY)
{
    const float fPath = 1.0f - Smooth(kLayout.fPathHalfWidth, kLayout.fPathHalfWidth + 30.0f,
                                      std::fabs(fX - PathCentre(kLayout, fY)));
    float fPlaza = 0.0f;
    if (kLayout.fPlazaRadius > 0.0f)
    {
        const float fDistance = std::hypot(fX - kLayout.fPlazaX, fY - kLayout.fPlazaY);
        fPlaza = 1.0f - Smooth(kLayout.fPlazaRadius, kLayout.fPlazaRadius + 30.0f, fDistance);
    }
    return std::max(fPath, fPlaza);
}

// The slope (rise per unit) of the vertex-interpolated ground at a point.
float SlopeAt(const SampleGroundLayout& kLayout, float fX, float fY)
{
    const float d = 3.0f;
    const float fDx = (SampleVertexGroundHeight(kLayout, fX + d, fY) - SampleVertexGroundHeight(kLayout, fX - d, fY)) / (2 * d);
    const float fDy = (SampleVertexGroundHeight(kLayout, fX, fY + d) - SampleVertexGroundHeight(kLayout, fX, fY - d)) / (2 * d);
    return std::hypot(fDx, fDy);
}

// A blend image over the whole map, 2 texels a cell, top row at the map's high y (coverage in all
// three channels).
std::vector<uint8_t> CoverageImage(const SampleGroundLayout& kLayout, uint32_t uiSide, float (*pfCoverage)(const SampleGroundLayout&, float, float))
{
    std::vector<uint8_t> kTexels;
    kTexels.reserve(size_t(uiSide) * uiSide * 3);
    const float fSize = kLayout.MapSize();
    for (uint32_t r = 0; r < uiSide; ++r)
        for (uint32_t c = 0; c < uiSide; ++c)
        {
            const float fX = (float(c) + 0.5f) / float(uiSide) * fSize;
            const float fY = (float(uiSide - 1 - r) + 0.5f) / float(uiSide) * fSize;
            const uint8_t ucCover = Byte(pfCoverage(kLayout, fX, fY) * 255.0f);
            kTexels.insert(kTexels.end(), {ucCover, ucCover, ucCover});
        }
    return kTexels;
}

float EarthCoverage(const SampleGroundLayout& kLayout, float fX, float fY)
{
    return EarthAt(kLayout, fX, fY);
}

float RockCoverage(const SampleGroundLayout& kLayout, float fX, float fY)
{
    return Smooth(0.45f, 0.8f, SlopeAt(kLayout, fX, fY));
}

bool WriteGroundFile(const std::string& kPath, const std::vector<uint8_t>& kBytes)
{
    return os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size());
}
} // namespace sampleterrain

float SampleGroundHeight(const SampleGroundLayout& kLayout, float fX, float fY)
{
    using namespace sampleterrain;
    // Low swells over the whole map, the hills, the ridge; the path runs a little sunken.
    float fHeight = kLayout.fSwellHeight * std::sin(fX / 85.0f) * std::cos(fY / 105.0f);
    for (const SampleHill& kHill : kLayout.kHills)
    {
        const float fDx = (fX - kHill.fX) / kHill.fRadius;
        const float fDy = (fY - kHill.fY) / kHill.fRadius;
        fHeight += kHill.fHeight * std::exp(-(fDx * fDx + fDy * fDy));
    }
    if (kLayout.fRidgeHeight > 0.0f)
        fHeight += kLayout.fRidgeHeight * (1.0f - Smooth(0.0f, kLayout.fRidgeDepth, fY)) *
                   (0.8f + 0.2f * std::sin(fX / 60.0f));
    fHeight -= 3.0f * EarthAt(kLayout, fX, fY);
    return fHeight;
}

float SampleVertexGroundHeight(const SampleGroundLayout& kLayout, float fX, float fY)
{
    using namespace sampleterrain;
    const float fLast = float(kLayout.iVertices - 1);
    const float fColumn = std::clamp(fX / kLayout.fCellSize, 0.0f, fLast);
    const float fRow = std::clamp(fY / kLayout.fCellSize, 0.0f, fLast);
    const float fC0 = std::min(std::floor(fColumn), fLast - 1.0f);
    const float fR0 = std::min(std::floor(fRow), fLast - 1.0f);
    const float fU = fColumn - fC0;
    const float fV = fRow - fR0;
    auto H = [&](float fC, float fR) { return SampleGroundHeight(kLayout, fC * kLayout.fCellSize, fR * kLayout.fCellSize); };
    const float fA = H(fC0, fR0) * (1.0f - fU) + H(fC0 + 1.0f, fR0) * fU;
    const float fB = H(fC0, fR0 + 1.0f) * (1.0f - fU) + H(fC0 + 1.0f, fR0 + 1.0f) * fU;
    return fA * (1.0f - fV) + fB * fV;
}

bool WriteSampleGround(const std::string& kFolder, const std::string& kRelative, const std::string& kName,
                       const SampleGroundLayout& kLayout, BlockGridImage& rkGrid)
{
    using namespace sampleterrain;
    const int n = kLayout.iVertices;
    // The heights split between the height file and the offset file (half a unit more a row), the
    // two adding up to the ground.
    std::vector<float> kHeights;
    std::vector<float> kRaw;
    std::vector<float> kOffsets;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            kHeights.push_back(SampleGroundHeight(kLayout, float(x) * kLayout.fCellSize, float(y) * kLayout.fCellSize));
            kOffsets.push_back(float(y) * 0.5f);
            kRaw.push_back(kHeights.back() - kOffsets.back());
        }

    // Vertex colours: near white, a little darker in the hollows and warmer on the heights, so the
    // textures keep their own colours (image rows from the top: y flipped).
    std::vector<uint8_t> kColours;
    for (int r = 0; r < n; ++r)
        for (int x = 0; x < n; ++x)
        {
            const int y = n - 1 - r;
            const float fHeight = kHeights[size_t(y) * n + x];
            const float fLight = 235.0f + std::clamp(fHeight * 0.25f, -10.0f, 20.0f);
            kColours.insert(kColours.end(), {Byte(fLight + 5.0f), Byte(fLight), Byte(fLight - 8.0f)});
        }

    // Blend images of two texels a cell: a quad gets a layer's geometry only where a texel
    // starts inside it, so no blend texel may span more than one cell.
    const uint32_t uiBlendSide = uint32_t(2 * (n - 1));
    TerrainDescriptionText kDescription;
    kDescription.kHeightFileName = kRelative + kName + ".HTD";
    kDescription.kVertexColorName = kRelative + "colour.tga";
    kDescription.iWidth = n;
    kDescription.iHeight = n;
    kDescription.fCellWidth = kLayout.fCellSize;
    kDescription.fCellHeight = kLayout.fCellSize;
    kDescription.iQuadsWide = kLayout.iQuads;
    kDescription.iQuadsHigh = kLayout.iQuads;
    // Grass under everything, then earth on the path and plaza, then rock on the steep slopes.
    const char* const apcLayers[3][2] = {{"grass.tga", "blend0.tga"}, {"earth.tga", "blend1.tga"}, {"rock.tga", "blend2.tga"}};
    for (const auto& acLayer : apcLayers)
    {
        TerrainLayerText kLayer;
        kLayer.kDiffuseFileName = kRelative + acLayer[0];
        kLayer.kBlendFileName = kRelative + acLayer[1];
        kLayer.fWidth = float(n);
        kLayer.fHeight = float(n);
        kLayer.fUVScaleDiffuse = 4.0f;
        kDescription.kLayers.push_back(kLayer);
    }

    // Cells too steep to walk are blocked.
    const uint32_t uiCells = rkGrid.GetCellsPerSide();
    const float fSize = kLayout.MapSize();
    for (uint32_t y = 0; y < uiCells; ++y)
        for (uint32_t x = 0; x < uiCells; ++x)
        {
            const float fX = (float(x) + 0.5f) * kGridCell;
            const float fY = (float(y) + 0.5f) * kGridCell;
            if (fX < fSize && fY < fSize && SlopeAt(kLayout, fX, fY) > kSteepestWalk)
                rkGrid.SetBlocked(x, y);
        }

    return os::WriteWholeFile((kFolder + kName + ".ini").c_str(), WriteTerrainDescription(kDescription).data(),
                              WriteTerrainDescription(kDescription).size()) &&
           WriteGroundFile(kFolder + kName + ".HTD", WriteHeightFile(kRaw)) &&
           WriteGroundFile(kFolder + kName + ".HTDG", WriteHeightFile(kOffsets)) &&
           WriteGroundFile(kFolder + "colour.tga", WriteTgaImage(uint32_t(n), uint32_t(n), kColours)) &&
           WriteGroundFile(kFolder + "grass.tga", WriteTgaImage(kTextureSide, kTextureSide, GroundTexture(Look::Grass))) &&
           WriteGroundFile(kFolder + "earth.tga", WriteTgaImage(kTextureSide, kTextureSide, GroundTexture(Look::Earth))) &&
           WriteGroundFile(kFolder + "rock.tga", WriteTgaImage(kTextureSide, kTextureSide, GroundTexture(Look::Rock))) &&
           WriteGroundFile(kFolder + "blend0.tga", WriteTgaImage(uiBlendSide, uiBlendSide, std::vector<uint8_t>(size_t(uiBlendSide) * uiBlendSide * 3, 255))) &&
           WriteGroundFile(kFolder + "blend1.tga", WriteTgaImage(uiBlendSide, uiBlendSide, CoverageImage(kLayout, uiBlendSide, EarthCoverage))) &&
           WriteGroundFile(kFolder + "blend2.tga", WriteTgaImage(uiBlendSide, uiBlendSide, CoverageImage(kLayout, uiBlendSide, RockCoverage)));
}

float SampleEarthShare(const SampleGroundLayout& kLayout, float fX, float fY)
{
    return sampleterrain::EarthAt(kLayout, fX, fY);
}
