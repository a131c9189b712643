// The sample maps' mini-map pictures: the map seen from above in shades of its colour (the roads
// find a map by its colour), with the path, the hills and the props where they lie on the map.
#include "client/world/zone/SampleMaps.h"
#include "client/world/zone/SampleTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
constexpr uint32_t kSide = 128;

int Channel(uint32_t uiArgb, uint32_t uiShift) { return static_cast<int>((uiArgb >> uiShift) & 0xFF); }

// The picture's texel over a world point (the top row is the map's high-y edge).
uint32_t At(const std::vector<uint32_t>& kPixels, const SampleMapSpec& kSpec, float fX, float fY)
{
    const float fSize = kSpec.kGround.MapSize();
    const auto uiColumn = static_cast<uint32_t>(fX / fSize * kSide);
    const auto uiRow = static_cast<uint32_t>((1.0f - fY / fSize) * kSide);
    return kPixels[std::min(uiRow, kSide - 1) * kSide + std::min(uiColumn, kSide - 1)];
}

// How much lighter (positive) or darker the texel is than the map's colour, by its green.
int ShadeOf(uint32_t uiArgb, const SampleMapSpec& kSpec)
{
    return Channel(uiArgb, 8) - Channel(kSpec.uiMiniMapRgb, 8);
}
}  // namespace

TEST(SampleMiniMapTest, EveryMapIsDrawnInShadesOfItsOwnColourNotOneFlatColour)
{
    for (const SampleMapSpec& kSpec : GetSampleMapSpecs())
    {
        const std::vector<uint32_t> kPixels = PaintSampleMiniMap(kSpec, kSide);
        ASSERT_EQ(kPixels.size(), size_t(kSide) * kSide);
        std::set<uint32_t> kShades;
        for (uint32_t uiPixel : kPixels)
        {
            kShades.insert(uiPixel);
            for (uint32_t uiShift : {16u, 8u, 0u})
                ASSERT_LE(std::abs(Channel(uiPixel, uiShift) - Channel(kSpec.uiMiniMapRgb, uiShift)), kSampleMiniMapShade)
                    << kSpec.kFileName;
            ASSERT_EQ(uiPixel >> 24, 0xFFu);
        }
        // A field in many shades; the house's room in its walls' and two boards' shades.
        EXPECT_GE(kShades.size(), kSpec.bRoomShell ? 3u : 10u) << kSpec.kFileName << " is not one flat colour";
        EXPECT_EQ(kPixels, PaintSampleMiniMap(kSpec, kSide)) << "the same picture each time";
    }
}

TEST(SampleMiniMapTest, ThePathIsDarkerThanTheMeadowAndAHillLighterWhereTheyLie)
{
    const SampleMapSpec kMeadow = GetSampleMapSpecs().front();
    ASSERT_EQ(kMeadow.kFileName, "Hollowmere");
    const SampleGroundLayout& kGround = kMeadow.kGround;
    const std::vector<uint32_t> kPixels = PaintSampleMiniMap(kMeadow, kSide);
    // The path's centre where the characters gather, and open grass 150 units beside it.
    const float fY = 300.0f;
    const float fPathX = kGround.fPathX + kGround.fPathSwing * std::sin(fY / kGround.fPathWave);
    ASSERT_GT(SampleEarthShare(kGround, fPathX, fY), 0.9f);
    ASSERT_LT(SampleEarthShare(kGround, fPathX + 150.0f, fY), 0.1f);
    EXPECT_LE(ShadeOf(At(kPixels, kMeadow, fPathX, fY), kMeadow), -15) << "the path";
    EXPECT_GE(ShadeOf(At(kPixels, kMeadow, fPathX + 150.0f, fY), kMeadow), -3) << "the grass beside it";
    // The highest hill's top is lighter than the map's colour.
    const SampleHill& kHill = kGround.kHills.front();
    EXPECT_GE(ShadeOf(At(kPixels, kMeadow, kHill.fX, kHill.fY), kMeadow), 10) << "the hill at its place";
    // The upside-down picture would put the hill where the map has none: the top row is high y.
    EXPECT_LT(ShadeOf(At(kPixels, kMeadow, kHill.fX, kGround.MapSize() - kHill.fY), kMeadow),
              ShadeOf(At(kPixels, kMeadow, kHill.fX, kHill.fY), kMeadow));
}
