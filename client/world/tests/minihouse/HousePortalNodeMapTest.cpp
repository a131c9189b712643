/*
 * Checks the map that turns fixed-size byte records into named, placed scene nodes keyed by a
 * 16-bit handle. Record builds the bytes, the fixture's hook stands in for model loading, and the
 * tests read the results back through FindNode, FindHandleByModel and GetCount. The map and its
 * hooks are reached through static accessors and outlive a test, so the fixture empties the map
 * before and after each one and resets the hooks at the end.
 */
#include "client/world/minihouse/HousePortalNodeMap.h"

#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace houseportalnodetest
{
constexpr uint16_t kKnownModel = 3;

// Numbers go in low byte first: handle at 0, model id at 2, x at 30, y at 34, then one direction
// byte at 38 and the name from 39. An x of 380 (0x017C) becomes 7C 01 00 00.
std::vector<uint8_t> Record(uint16_t usHandle, uint16_t usModel, uint32_t uiX, uint32_t uiY, uint8_t ucDirection,
                            const char* pcName)
{
    std::vector<uint8_t> kRecord(HousePortalNode::kRecordBytes, 0);
    kRecord[0] = static_cast<uint8_t>(usHandle);
    kRecord[1] = static_cast<uint8_t>(usHandle >> 8);
    kRecord[2] = static_cast<uint8_t>(usModel);
    kRecord[3] = static_cast<uint8_t>(usModel >> 8);
    // Each filler byte encodes its own offset, so a test can tell which record byte landed where:
    // offset 4 holds 0x44, offset 29 holds 0x5D.
    for (size_t i = 4; i < 30; ++i)
        kRecord[i] = static_cast<uint8_t>(0x40 + i);
    for (int i = 0; i < 4; ++i)
    {
        kRecord[30 + i] = static_cast<uint8_t>(uiX >> (8 * i));
        kRecord[34 + i] = static_cast<uint8_t>(uiY >> (8 * i));
    }
    kRecord[38] = ucDirection;
    // The name has 21 bytes, offsets 39 to 59. A shorter name is ended by the zeros already there;
    // one of 21 characters has no terminator in the record.
    std::memcpy(kRecord.data() + 39, pcName, std::min<size_t>(std::strlen(pcName), 21));
    return kRecord;
}

class HousePortalNodeMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HousePortalNodeMap::Get().Clear(false);
        // Only kKnownModel yields a node, a new one per call; any other id yields null, which
        // makes AddNode fail. The lambda captures the fixture, so it must not stay installed after
        // the test.
        HousePortalNodeMap::GetHooks().kMakeModel = [this](uint16_t usModel) {
            ++m_iMade;
            return usModel == kKnownModel ? NiRefPtr<NiNode>(new NiNode()) : NiRefPtr<NiNode>();
        };
    }
    void TearDown() override
    {
        HousePortalNodeMap::Get().Clear(true);
        HousePortalNodeMap::GetHooks() = HousePortalNodeHooks();
    }
    HousePortalNodeMap& Nodes() { return HousePortalNodeMap::Get(); }
    int m_iMade = 0;
};

TEST_F(HousePortalNodeMapTest, ARecordBecomesANamedPlacedNodeWithItsCarriedBytes)
{
    ASSERT_TRUE(Nodes().AddNode(Record(0x0107, kKnownModel, 380, 260, 0, "Rose Cottage")));
    const HousePortalNode* pkNode = Nodes().FindNode(0x0107);
    ASSERT_NE(pkNode, nullptr);
    EXPECT_EQ(pkNode->GetModelId(), kKnownModel);
    // Index 2 holds record byte 4, so this array begins at the model id in byte 2.
    EXPECT_EQ(pkNode->aucDataA[2], 0x44);
    EXPECT_EQ(pkNode->aucDataB[15], 0x40 + 29);
    EXPECT_STREQ(pkNode->acName, "Rose Cottage");
    ASSERT_TRUE(pkNode->spModel);
    EXPECT_STREQ(pkNode->spModel->GetName(), "_MiniHouse_Node_");
    EXPECT_FLOAT_EQ(pkNode->spModel->GetTranslate().x, 380.0f);
    EXPECT_FLOAT_EQ(pkNode->spModel->GetTranslate().y, 260.0f);
    EXPECT_EQ(Nodes().FindHandleByModel(pkNode->spModel.get()), 0x0107);
    NiRefPtr<NiNode> spOther(new NiNode());
    // 0xFFFF is the answer for no match, which is why AddNode refuses it as a handle below.
    EXPECT_EQ(Nodes().FindHandleByModel(spOther.get()), 0xFFFF);
    EXPECT_EQ(Nodes().FindHandleByModel(nullptr), 0xFFFF);
}

TEST_F(HousePortalNodeMapTest, NoNodeHandleUnknownModelAndShortRecordChangeNothing)
{
    ASSERT_TRUE(Nodes().AddNode(Record(5, kKnownModel, 10, 10, 0, "First")));
    EXPECT_FALSE(Nodes().AddNode(Record(0xFFFF, kKnownModel, 10, 10, 0, "None")));
    // An unknown model id leaves the node of the same handle as it was.
    EXPECT_FALSE(Nodes().AddNode(Record(5, 99, 10, 10, 0, "Unknown")));
    std::vector<uint8_t> kShort = Record(6, kKnownModel, 10, 10, 0, "Short");
    // One byte short of the name field's end is enough for a refusal.
    kShort.resize(59);
    EXPECT_FALSE(Nodes().AddNode(kShort));
    EXPECT_EQ(Nodes().GetCount(), 1u);
    ASSERT_NE(Nodes().FindNode(5), nullptr);
    EXPECT_STREQ(Nodes().FindNode(5)->acName, "First");
}

TEST_F(HousePortalNodeMapTest, ASecondRecordOfTheSameHandleReplacesTheFirst)
{
    ASSERT_TRUE(Nodes().AddNode(Record(5, kKnownModel, 10, 10, 0, "First")));
    // This raw pointer holds no reference, so after the replacement it serves only as an address
    // to compare.
    const NiNode* pkFirstModel = Nodes().FindNode(5)->spModel.get();
    ASSERT_TRUE(Nodes().AddNode(Record(5, kKnownModel, 40, 50, 0, "Second")));
    EXPECT_EQ(Nodes().GetCount(), 1u);
    EXPECT_STREQ(Nodes().FindNode(5)->acName, "Second");
    EXPECT_NE(Nodes().FindNode(5)->spModel.get(), pkFirstModel);
    EXPECT_EQ(Nodes().FindHandleByModel(pkFirstModel), 0xFFFF);
}

TEST_F(HousePortalNodeMapTest, DirectionTurnsTheNodeInStepsOfTwoDegreesAQuarterOn)
{
    EXPECT_FLOAT_EQ(HousePortalNodeMap::DirectionDegrees(0), 180.0f);
    EXPECT_FLOAT_EQ(HousePortalNodeMap::DirectionDegrees(45), 270.0f);
    EXPECT_FLOAT_EQ(HousePortalNodeMap::DirectionDegrees(90), 0.0f);
    // The angle is 180 plus twice the direction, wrapped at 360: 180 + 510 = 690, less 360 is 330.
    EXPECT_FLOAT_EQ(HousePortalNodeMap::DirectionDegrees(255), 330.0f);

    ASSERT_TRUE(Nodes().AddNode(Record(1, kKnownModel, 0, 0, 0, "A")));
    ASSERT_TRUE(Nodes().AddNode(Record(2, kKnownModel, 0, 0, 45, "B")));
    const NiMatrix3x3& kHalf = Nodes().FindNode(1)->spModel->GetRotate();
    EXPECT_NEAR(kHalf.m_afEntry[0][0], -1.0f, 1e-5f);
    EXPECT_NEAR(kHalf.m_afEntry[1][1], -1.0f, 1e-5f);
    EXPECT_NEAR(kHalf.m_afEntry[2][2], 1.0f, 1e-5f);
    NiMatrix3x3 kExpected;
    kExpected.FromZAngle(1.5f * 3.14159265f);
    NiMatrix3x3 kQuarter;
    kQuarter.FromZAngle(0.5f * 3.14159265f);
    const NiMatrix3x3& kThreeQuarters = Nodes().FindNode(2)->spModel->GetRotate();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(kThreeQuarters.m_afEntry[r][c], kExpected.m_afEntry[r][c], 1e-5f) << r << "," << c;
    // Cosine is 0 at both 90 and 270 degrees, so only the sine entries, 2 apart, reveal the
    // direction of the turn.
    EXPECT_GT(std::fabs(kThreeQuarters.m_afEntry[0][1] - kQuarter.m_afEntry[0][1]), 1.0f) << "270, not 90 degrees";
}

TEST_F(HousePortalNodeMapTest, ANameFillingItsWholeFieldStaysTerminated)
{
    // These 21 letters fill the field to its last byte, so the terminator has to come from the
    // node's own storage.
    ASSERT_TRUE(Nodes().AddNode(Record(9, kKnownModel, 0, 0, 0, "ABCDEFGHIJKLMNOPQRSTU")));
    EXPECT_STREQ(Nodes().FindNode(9)->acName, "ABCDEFGHIJKLMNOPQRSTU");
}

TEST_F(HousePortalNodeMapTest, RemoveAndClearEraseNodes)
{
    ASSERT_TRUE(Nodes().AddNode(Record(1, kKnownModel, 0, 0, 0, "A")));
    ASSERT_TRUE(Nodes().AddNode(Record(2, kKnownModel, 0, 0, 0, "B")));
    EXPECT_TRUE(Nodes().RemoveNode(1));
    EXPECT_FALSE(Nodes().RemoveNode(1));
    EXPECT_EQ(Nodes().FindNode(1), nullptr);
    EXPECT_NE(Nodes().FindNode(2), nullptr);
    Nodes().Clear(true);
    EXPECT_EQ(Nodes().GetCount(), 0u);
    EXPECT_EQ(Nodes().FindNode(2), nullptr);
}
}  // namespace houseportalnodetest
