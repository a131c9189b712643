// The renderer's time-sync controller: the shared time value on its geometry, inactive and
// repeated updates, copies, and scene files that leave it out.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
NiRefPtr<NiTriShape> MakeTimedShape()
{
    return NiRefPtr<NiTriShape>(new NiTriShape(
        3, new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, nullptr, nullptr, nullptr, 0, 0, 1,
        new uint16_t[3]{0, 1, 2}));
}

// Returns -1 when the shape has no time value, which keeps an absent value apart from the initial
// 0. The cast is unchecked and relies on kTimeName being used for float extra data.
float TimeOf(const NiTriShape& kShape)
{
    auto* pkTime = static_cast<NiFloatExtraData*>(kShape.GetExtraData(NiD3DTimeSyncController::kTimeName));
    return pkTime ? pkTime->GetValue() : -1.0f;
}
} // namespace

TEST(D3DTimeSyncControllerTest, TwoControllersOnOneGeometryShareOneTimeValue)
{
    NiRefPtr<NiTriShape> spShape = MakeTimedShape();
    NiRefPtr<NiD3DTimeSyncController> spFirst = new NiD3DTimeSyncController();
    NiRefPtr<NiD3DTimeSyncController> spSecond = new NiD3DTimeSyncController();
    spFirst->SetTarget(spShape.get());
    spSecond->SetTarget(spShape.get());
    EXPECT_TRUE(spFirst->IsTargetKindValid());
    ASSERT_NE(spFirst->GetTimeData(), nullptr);
    // The second SetTarget finds the data the first one attached and uses it too, so the shape
    // ends up with one extra data entry instead of two.
    EXPECT_EQ(spFirst->GetTimeData(), spSecond->GetTimeData());
    EXPECT_EQ(spShape->GetExtraDataSize(), 1u);
    EXPECT_FLOAT_EQ(TimeOf(*spShape), 0.0f);

    spFirst->Update(2.5f);
    EXPECT_FLOAT_EQ(TimeOf(*spShape), 2.5f);
    // Both controllers write to the same value, so the last update wins.
    spSecond->Update(3.0f);
    EXPECT_FLOAT_EQ(TimeOf(*spShape), 3.0f);
    // The key range spans every float: times far out are not clamped.
    spFirst->Update(1.0e6f);
    EXPECT_FLOAT_EQ(TimeOf(*spShape), 1.0e6f);
    // lowest() is the most negative float, whereas min() would be the smallest positive normal one
    // and would shut out zero and negative times.
    EXPECT_EQ(spFirst->GetBeginKeyTime(), std::numeric_limits<float>::lowest());
}

TEST(D3DTimeSyncControllerTest, AnInactiveControllerLeavesTheValueAlone)
{
    NiRefPtr<NiTriShape> spShape = MakeTimedShape();
    NiRefPtr<NiD3DTimeSyncController> spController = new NiD3DTimeSyncController();
    spController->SetTarget(spShape.get());
    spController->Update(1.0f);
    // The update to 4 that follows must leave the 1 written before in place.
    spController->SetActive(false);
    spController->Update(4.0f);
    EXPECT_FLOAT_EQ(TimeOf(*spShape), 1.0f);

    // Only geometry is a valid target; without a target nothing happens.
    NiRefPtr<NiNode> spNode = new NiNode();
    NiRefPtr<NiD3DTimeSyncController> spOnNode = new NiD3DTimeSyncController();
    spOnNode->SetTarget(spNode.get());
    EXPECT_FALSE(spOnNode->IsTargetKindValid());
    NiRefPtr<NiD3DTimeSyncController> spLoose = new NiD3DTimeSyncController();
    // An update without a target must neither crash nor create time data.
    spLoose->Update(1.0f);
    EXPECT_EQ(spLoose->GetTimeData(), nullptr);
}

TEST(D3DTimeSyncControllerTest, ACopyIsATimeSyncControllerAndScenesAreSavedWithoutIt)
{
    // Declared first and therefore destroyed last, after the shape, the controller, the copy and
    // both streams.
    EngineStartupScope kEngine;
    NiRefPtr<NiTriShape> spShape = MakeTimedShape();
    NiRefPtr<NiD3DTimeSyncController> spController = new NiD3DTimeSyncController();
    spController->SetTarget(spShape.get());
    // The controller is attached to the shape but reports itself as not streamable, and Save has
    // to leave it out on that account.
    EXPECT_FALSE(spController->IsStreamable());
    NiCloningContext kContext;
    NiRefPtr<NiObject> spCopy = spController->NewCopy(kContext);
    // Checks the type record of the copy, since NewCopy hands back only an NiObject.
    EXPECT_TRUE(IsKindOf(&NiD3DTimeSyncController::ms_kTypeRecord, spCopy.get()));

    NiObjectStream kOut;
    kOut.InsertTopLevelObject(spShape.get());
    std::unique_ptr<unsigned char[]> spBytes;
    uint32_t uiSize = 0;
    ASSERT_TRUE(kOut.Save(spBytes, uiSize));
    NiObjectStream kIn;
    ASSERT_TRUE(kIn.Load(spBytes.get(), uiSize));
    ASSERT_EQ(kIn.GetObjectCount(), 1u);
    auto* pkLoaded = dynamic_cast<NiTriShape*>(kIn.GetObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    // The saved shape did have a controller, so an empty controller list after loading shows that
    // it was skipped in the stream and that the shape still loads without it.
    EXPECT_EQ(pkLoaded->GetControllerHead(), nullptr);
}
