#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/RadialGauge.h"

#include <cmath>

namespace
{
// A 32 x 32 pie of eight triangles {centre, edge point, next edge point}, clockwise from twelve
// o'clock (screen y down).
NiRefPtr<NiTriShape> MakePie()
{
    const float afRing[9][2] = {{16, 0}, {32, 0}, {32, 16}, {32, 32}, {16, 32}, {0, 32}, {0, 16}, {0, 0}, {16, 0}};
    auto* pkVertices = new NiPoint3[10];
    auto* pkUV = new NiFloatPair[10];
    pkVertices[0] = NiPoint3(16, 16, 0);
    pkUV[0] = NiFloatPair(0.5f, 0.5f);
    for (int i = 0; i < 9; ++i)
    {
        pkVertices[i + 1] = NiPoint3(afRing[i][0], afRing[i][1], 0);
        pkUV[i + 1] = NiFloatPair(afRing[i][0] / 32.0f, afRing[i][1] / 32.0f);
    }
    auto* pusList = new uint16_t[24];
    for (uint16_t t = 0; t < 8; ++t)
    {
        pusList[3 * t] = 0;
        pusList[3 * t + 1] = static_cast<uint16_t>(t + 1);
        pusList[3 * t + 2] = static_cast<uint16_t>(t + 2);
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
