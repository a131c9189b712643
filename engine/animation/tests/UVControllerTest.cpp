#include "engine/animation/legacy/NiUVController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"

#include <gtest/gtest.h>

namespace
{
// A shape of three vertices with one texture set: (0, 0), (1, 0.5), (0.25, 1).
NiRefPtr<NiTriShape> MakeUvShape()
{
    NiPoint3* pkVertices = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiFloatPair* pkCoords = new NiFloatPair[3]{{0.0f, 0.0f}, {1.0f, 0.5f}, {0.25f, 1.0f}};
    uint16_t* pusTriangles = new uint16_t[3]{0, 1, 2};
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(3, pkVertices, nullptr, nullptr, pkCoords, 1, 0, 1, pusTriangles);
    return new NiTriShape(spData.get());
}

TEST(UVControllerTest, TilingScalesAboutTheCentreOncePerDraw)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = MakeUvShape();
    NiRefPtr<NiUVData> spData = new NiUVData;
    spData->ReplaceKeys(NiUVData::U_TILING, MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 1}, {1, 2}}), 2, LINKEY);
    NiRefPtr<NiUVController> spController = new NiUVController;
    spController->SetUVData(spData.get());
    EXPECT_FLOAT_EQ(spController->GetBeginKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(spController->GetEndKeyTime(), 1.0f);
    spController->SetTarget(spShape.get());

    // Two updates before one draw move the coordinates once, to the state at the last update.
    spController->Update(0.5f);
    spController->Update(1.0f);
    const NiFloatPair* pkCoords = spShape->GetModelData()->GetTextureSet(0);
    EXPECT_FLOAT_EQ(pkCoords[1].x, 1.0f); // not yet drawn
    spShape->RenderImmediate(nullptr);
    // u tiling 2 with both offsets 0: u -> 2u - 0.5, v unchanged.
    EXPECT_FLOAT_EQ(pkCoords[0].x, -0.5f);
    EXPECT_FLOAT_EQ(pkCoords[1].x, 1.5f);
    EXPECT_FLOAT_EQ(pkCoords[2].x, 0.0f);
    EXPECT_FLOAT_EQ(pkCoords[1].y, 0.5f);
    EXPECT_FLOAT_EQ(pkCoords[2].y, 1.0f);
    // A second draw without an update changes nothing.
    spShape->RenderImmediate(nullptr);
    EXPECT_FLOAT_EQ(pkCoords[1].x, 1.5f);
    // Back to tiling 1: from the last applied state to the original coordinates.
    spController->Update(0.0f);
    spShape->RenderImmediate(nullptr);
    EXPECT_NEAR(pkCoords[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(pkCoords[2].x, 0.25f, 1e-6f);

    // Offsets: u offset 0.25 moves u by -0.25 (the coordinates scroll the other way), v offset 0.5
    // moves v by +0.5.
    spData->ReplaceKeys(NiUVData::U_TILING, nullptr, 0, 0);
    spData->ReplaceKeys(NiUVData::U_OFFSET, MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0.25f}}), 1, LINKEY);
    spData->ReplaceKeys(NiUVData::V_OFFSET, MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0.5f}}), 1, LINKEY);
    spController->SetUVData(spData.get());
    spController->SetEndKeyTime(1.0f);
    spController->Update(0.25f);
    spShape->RenderImmediate(nullptr);
    EXPECT_NEAR(pkCoords[1].x, 0.75f, 1e-6f);
    EXPECT_NEAR(pkCoords[1].y, 1.0f, 1e-6f);

    // A texture set the geometry does not have: nothing moves.
    spController->SetTextureSet(1);
    spController->Update(0.75f);
    spShape->RenderImmediate(nullptr);
    EXPECT_NEAR(pkCoords[1].x, 0.75f, 1e-6f);
}

TEST(UVControllerTest, RecordRoundTrip)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = MakeUvShape();
    NiRefPtr<NiUVData> spData = new NiUVData;
    spData->ReplaceKeys(NiUVData::V_TILING, MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 1}, {3, 4}}), 2, LINKEY);
    NiRefPtr<NiUVController> spController = new NiUVController;
    spController->SetUVData(spData.get());
    spController->SetTextureSet(0);
    spController->SetTarget(spShape.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spShape.get());
    ASSERT_TRUE(spLoaded);
    auto* pkController = static_cast<NiUVController*>(
        CastIfKindOf(&NiUVController::ms_kTypeRecord, static_cast<NiTriShape*>(spLoaded.get())->GetControllerHead()));
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(pkController->IsEqual(spController.get()));
    EXPECT_FLOAT_EQ(pkController->GetEndKeyTime(), 3.0f);
    ASSERT_NE(pkController->GetUVData(), nullptr);
    EXPECT_EQ(pkController->GetUVData()->GetChannel(NiUVData::V_TILING).uiNumKeys, 2u);
}
} // namespace
