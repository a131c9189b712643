#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/RadialGauge.h"

#include <cmath>

namespace
{
// A 32 x 32 pie of eight triangles {centre, edge point, next edge point}, clockwise from twelve
// o'clock (screen y down). With bOddReversed the odd sectors list their far point first, so that
// every sector's sliding vertex is followed by the sector's start point. With bMirrored the pie
// runs counter-clockwise (x mirrored), the shape a direction-1 gauge is made for.
NiRefPtr<NiTriShape> MakePie(bool bOddReversed = false, bool bMirrored = false)
{
    const float afRing[9][2] = {{16, 0}, {32, 0}, {32, 16}, {32, 32}, {16, 32}, {0, 32}, {0, 16}, {0, 0}, {16, 0}};
    auto* pkVertices = new NiPoint3[10];
    auto* pkUV = new NiFloatPair[10];
    pkVertices[0] = NiPoint3(16, 16, 0);
    pkUV[0] = NiFloatPair(0.5f, 0.5f);
    for (int i = 0; i < 9; ++i)
    {
        const float fX = bMirrored ? 32.0f - afRing[i][0] : afRing[i][0];
        pkVertices[i + 1] = NiPoint3(fX, afRing[i][1], 0);
        pkUV[i + 1] = NiFloatPair(fX / 32.0f, afRing[i][1] / 32.0f);
    }
    auto* pusList = new uint16_t[24];
    for (uint16_t t = 0; t < 8; ++t)
    {
        pusList[3 * t] = 0;
        const bool bReverse = bOddReversed && (t % 2) == 1;
        pusList[3 * t + 1] = static_cast<uint16_t>(bReverse ? t + 2 : t + 1);
        pusList[3 * t + 2] = static_cast<uint16_t>(bReverse ? t + 1 : t + 2);
    }
    return NiRefPtr<NiTriShape>(new NiTriShape(10, pkVertices, nullptr, nullptr, pkUV, 1, 0, 8, pusList));
}
} // namespace

TEST_F(UiCompositeTest, RadialGaugeShowsTheSectorsUpToItsFillAngle)
{
    NiRefPtr<NiTriShape> spPie = MakePie();
    EXPECT_EQ(CreateRadialGauge(0, 0, spPie.get(), 0, 90.0f, 360.0f, nullptr), nullptr);
    RadialGauge* pkGauge = CreateRadialGauge(5, 6, spPie.get(), 0, 0.0f, 360.0f, nullptr);
    ASSERT_NE(pkGauge, nullptr);
    EXPECT_EQ(pkGauge->GetWidth(), 32);
    EXPECT_EQ(pkGauge->GetTriangleCount(), 8u);

    // Half full: sectors 0 to 3 shown, 4 to 7 collapsed.
    pkGauge->SetValue(2.0f, 1.0f);
    EXPECT_EQ(pkGauge->GetCurrentSector(), 4);
    for (uint16_t t = 0; t < 8; ++t)
        EXPECT_EQ(pkGauge->IsCollapsed(t), t >= 5) << t;

    // 22.5 degrees into sector 0: the sector's far corner slides along the top edge to the
    // point at tan(22.5 degrees) of the way from the sector's start.
    pkGauge->SetValue(16.0f, 1.0f);
    EXPECT_EQ(pkGauge->GetCurrentSector(), 0);
    const NiPoint3* pkV = pkGauge->GetShape()->GetModelData()->GetVertices();
    EXPECT_NEAR(pkV[2].x, 16.0f + 16.0f * std::tan(22.5f * 1.57f / 90.0f), 1e-3f);
    EXPECT_EQ(pkV[2].y, 0.0f);
    for (uint16_t t = 1; t < 8; ++t)
        EXPECT_TRUE(pkGauge->IsCollapsed(t)) << t;

    // Values below 0 become 0; the current value is lowered to the maximum.
    pkGauge->SetValue(-1.0f, -5.0f);
    EXPECT_EQ(pkGauge->GetCurrentSector(), 0);
    pkGauge->SetValue(1.0f, 5.0f);
    EXPECT_EQ(pkGauge->GetCurrentSector(), 7);
    for (uint16_t t = 0; t < 8; ++t)
        EXPECT_FALSE(pkGauge->IsCollapsed(t)) << t;
}

TEST_F(UiCompositeTest, RadialGaugeSlidesTheSweepEdgeInEveryQuarterOfItsSectors)
{
    // Direction 0 on the clockwise pie, direction 1 on the counter-clockwise one: the same sweep,
    // mirrored.
    NiRefPtr<NiTriShape> spClockwise = MakePie(true, false);
    NiRefPtr<NiTriShape> spCounter = MakePie(false, true);
    RadialGauge* apkGauges[2] = {CreateRadialGauge(0, 0, spClockwise.get(), 0, 0.0f, 360.0f, nullptr),
                                 CreateRadialGauge(0, 0, spCounter.get(), 1, 0.0f, 360.0f, nullptr)};
    ASSERT_NE(apkGauges[0], nullptr);
    ASSERT_NE(apkGauges[1], nullptr);
    // The sliding vertex lands where the sweep line from the centre at the fill angle (clockwise
    // from twelve o'clock) meets the square's border: each quarter of a sector kind slides along
    // its own axis and keeps the other coordinate.
    const float kT10 = 16.0f * std::tan(10.0f * 3.14159265f / 180.0f);
    const float kT30 = 16.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case
    {
        float fAngle;
        int32_t iSector;
        int32_t iVertex;  // corner of the sector's triangle that slides (clockwise pie)
        float fX, fY;     // where it lands (clockwise pie)
        float fU, fV;     // its texture coordinates
    };
    const Case kCases[] = {
        {30.0f, 0, 2, 16.0f + kT30, 0.0f, (16.0f + kT30) / 32.0f, 0.0f},
        {60.0f, 1, 1, 32.0f, 16.0f - kT30, 1.0f, (16.0f - kT30) / 32.0f},
        {100.0f, 2, 2, 32.0f, 16.0f + kT10, 1.0f, (16.0f + kT10) / 32.0f},
        {170.0f, 3, 1, 16.0f + kT10, 32.0f, (16.0f + kT10) / 32.0f, 1.0f},
    };
    for (uint32_t uiDirection = 0; uiDirection < 2; ++uiDirection)
        for (const Case& k : kCases)
        {
            RadialGauge* pkGauge = apkGauges[uiDirection];
            const bool bMirror = uiDirection == 1;
            // The counter-clockwise pie lists every sector as {centre, start, far point}.
            const int32_t iVertex = bMirror ? 2 : k.iVertex;
            pkGauge->SetValue(360.0f, k.fAngle);
            ASSERT_EQ(pkGauge->GetCurrentSector(), k.iSector) << k.fAngle;
            const NiGeometryData* pkData = pkGauge->GetShape()->GetModelData();
            const NiPoint3& kP = pkData->GetVertices()[3 * k.iSector + iVertex];
            const NiFloatPair& kUV = pkData->GetTextures()[3 * k.iSector + iVertex];
            EXPECT_NEAR(kP.x, bMirror ? 32.0f - k.fX : k.fX, 0.05f) << k.fAngle << " direction " << uiDirection;
            EXPECT_NEAR(kP.y, k.fY, 0.05f) << k.fAngle << " direction " << uiDirection;
            EXPECT_NEAR(kUV.x, bMirror ? 1.0f - k.fU : k.fU, 0.002f) << k.fAngle << " direction " << uiDirection;
            EXPECT_NEAR(kUV.y, k.fV, 0.002f) << k.fAngle << " direction " << uiDirection;
            EXPECT_FALSE(pkGauge->IsCollapsed(static_cast<uint16_t>(k.iSector))) << k.fAngle;
            EXPECT_TRUE(pkGauge->IsCollapsed(static_cast<uint16_t>(k.iSector + 1))) << k.fAngle;
        }
}
