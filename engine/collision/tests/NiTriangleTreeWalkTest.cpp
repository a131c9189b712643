// The tree-level find of two fully split trees without depth limits descends both sides at once;
// these cases pin it to the node-by-node walk: the same contacts, in the same order, the same
// result and the same stop when a callback ends the walk.
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiTriangleTree.h"
#include "engine/collision/tests/CollisionTestSupport.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <vector>

namespace
{
struct Contact
{
    NiPoint3* const* ppkTriangle0;
    NiPoint3* const* ppkTriangle1;
    float fTime;
    NiPoint3 kPoint;
    NiPoint3 kNormal0;
};

struct ContactLog
{
    std::vector<Contact> kContacts;
    size_t uiStopAt = 0; // 1-based call that answers 1 (end the walk); 0 never
};
ContactLog* g_pkContacts = nullptr;

int32_t RecordContact(NiCollisionReport& kReport)
{
    g_pkContacts->kContacts.push_back(
        {kReport.ppkTriangle0, kReport.ppkTriangle1, kReport.fTime, kReport.kPoint, kReport.kNormal0});
    return g_pkContacts->kContacts.size() == g_pkContacts->uiStopAt ? 1 : 0;
}

// A wavy ground of w x h quads (two triangles each), model and world vertices shared.
struct Ground
{
    std::vector<NiPoint3> kPoints;
    std::vector<uint16_t> kList;
    std::unique_ptr<NiTriangleTree> spTree;

    Ground(uint16_t usW, uint16_t usH)
    {
        for (uint16_t j = 0; j <= usH; ++j)
            for (uint16_t i = 0; i <= usW; ++i)
                kPoints.emplace_back(float(i), float(j), 0.4f * std::sin(0.7f * i) * std::cos(0.5f * j));
        for (uint16_t j = 0; j < usH; ++j)
            for (uint16_t i = 0; i < usW; ++i)
            {
                const uint16_t a = uint16_t(j * (usW + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + usW + 1),
                               d = uint16_t(c + 1);
                kList.insert(kList.end(), {a, b, d, a, d, c});
            }
        spTree = std::make_unique<NiTriangleTree>(uint16_t(kList.size() / 3), kList.data(), kPoints.data(),
                                                  kPoints.data(), 1);
    }
};

// A closed cube of 12 triangles with half-size e around a centre.
struct Cube
{
    std::vector<NiPoint3> kPoints;
    std::unique_ptr<NiTriangleTree> spTree;

    Cube(const NiPoint3& kCenter, float e)
    {
        static const uint16_t s_ausList[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        for (int c = 0; c < 8; ++c)
            kPoints.push_back(kCenter.Add(NiPoint3((c & 1) ? e : -e, (c & 2) ? e : -e, (c & 4) ? e : -e)));
        spTree = std::make_unique<NiTriangleTree>(12, s_ausList, kPoints.data(), kPoints.data(), 1);
    }
};

class NiTriangleTreeWalkTest : public CollisionTest
{
protected:
    NiTriangleTreeWalkTest()
    {
        g_pkContacts = &m_kLog;
        m_spRoot0 = new NiNode;
        m_spRoot1 = new NiNode;
        NiCollisionData* pkData = new NiCollisionData(m_spRoot0.get());
        pkData->SetCollideCallback(&RecordContact);
    }
    ~NiTriangleTreeWalkTest() override { g_pkContacts = nullptr; }

    struct Outcome
    {
        int32_t iResult;
        bool bCollided;
        std::vector<Contact> kContacts;
    };

    // The walk of the tree-level find.
    Outcome TreeFind(NiTriangleTree& kTree0, NiTriangleTree& kTree1)
    {
        m_kLog.kContacts.clear();
        bool bCollided = false;
        const int32_t iResult = kTree0.FindCollisions(&kTree1, m_spRoot0.get(), m_spRoot1.get(), m_spRoot0.get(),
                                                       m_spRoot1.get(), -1, -1, bCollided);
        return {iResult, bCollided, m_kLog.kContacts};
    }

    // The node-by-node walk from the two roots.
    Outcome NodeFind(NiTriangleTree& kTree0, NiTriangleTree& kTree1)
    {
        m_kLog.kContacts.clear();
        bool bCollided = false;
        const int32_t iResult = kTree0.GetRoot()->FindCollisions(
            kTree1.GetRoot(), m_spRoot0.get(), m_spRoot1.get(), m_spRoot0.get(), m_spRoot1.get(), -1, -1,
            kTree0.GetVersion(), kTree1.GetVersion(), bCollided);
        return {iResult, bCollided, m_kLog.kContacts};
    }

    static void ExpectSame(const Outcome& kTree, const Outcome& kNode)
    {
        EXPECT_EQ(kTree.iResult, kNode.iResult);
        EXPECT_EQ(kTree.bCollided, kNode.bCollided);
        ASSERT_EQ(kTree.kContacts.size(), kNode.kContacts.size());
        for (size_t i = 0; i < kTree.kContacts.size(); ++i)
        {
            const Contact& a = kTree.kContacts[i];
            const Contact& b = kNode.kContacts[i];
            EXPECT_EQ(a.ppkTriangle0, b.ppkTriangle0) << i;
            EXPECT_EQ(a.ppkTriangle1, b.ppkTriangle1) << i;
            EXPECT_EQ(a.fTime, b.fTime) << i;
            EXPECT_TRUE(a.kPoint.Equals(b.kPoint)) << i;
            EXPECT_TRUE(a.kNormal0.Equals(b.kNormal0)) << i;
        }
    }

    ContactLog m_kLog;
    NiRefPtr<NiNode> m_spRoot0;
    NiRefPtr<NiNode> m_spRoot1;
};
} // namespace

TEST_F(NiTriangleTreeWalkTest, CubesFallingOnGroundMeetTheSameTrianglesInTheSameOrder)
{
    Ground kGround(24, 18);
    ASSERT_TRUE(kGround.spTree->IsFullySplit());
    struct Case
    {
        NiPoint3 kCenter;
        float fHalf;
        NiPoint3 kVelocity;
        bool bContact;
    };
    const Case akCases[] = {
        {NiPoint3(5.3f, 4.7f, 0.9f), 0.6f, NiPoint3(0.2f, -0.1f, -6.0f), true},  // lands within the step
        {NiPoint3(12.1f, 9.4f, 0.1f), 0.8f, NiPoint3(0, 0, 0), true},            // resting in the ground
        {NiPoint3(7.5f, 11.2f, 0.3f), 1.7f, NiPoint3(1.0f, 1.0f, -2.0f), true},  // large, many triangles
        {NiPoint3(20.0f, 3.0f, 3.0f), 0.5f, NiPoint3(0, 0, -1.0f), false},       // still above at the end
        {NiPoint3(-4.0f, -4.0f, 0.0f), 0.5f, NiPoint3(0, 0, 0), false},          // beside the ground
    };
    for (const Case& c : akCases)
    {
        Cube kCube(c.kCenter, c.fHalf);
        ASSERT_TRUE(kCube.spTree->IsFullySplit());
        kCube.spTree->SetTimeStep(0.1f);
        kCube.spTree->SetVelocity(c.kVelocity);
        kGround.spTree->SetTimeStep(0.1f);
        const Outcome kTree = TreeFind(*kCube.spTree, *kGround.spTree);
        const Outcome kNode = NodeFind(*kCube.spTree, *kGround.spTree);
        EXPECT_EQ(!kTree.kContacts.empty(), c.bContact) << c.kCenter.x;
        ExpectSame(kTree, kNode);
        // The other way round: the ground's tree first.
        kGround.spTree->SetVelocity(NiPoint3(0, 0, 0).Subtract(c.kVelocity));
        kCube.spTree->SetVelocity(NiPoint3(0, 0, 0));
        ExpectSame(TreeFind(*kGround.spTree, *kCube.spTree), NodeFind(*kGround.spTree, *kCube.spTree));
        kGround.spTree->SetVelocity(NiPoint3(0, 0, 0));
    }
}

TEST_F(NiTriangleTreeWalkTest, ACallbackEndingTheWalkStopsAtTheSameContact)
{
    Ground kGround(16, 16);
    Cube kCube(NiPoint3(8.2f, 7.9f, 0.2f), 1.5f);
    kCube.spTree->SetTimeStep(0.1f);
    kCube.spTree->SetVelocity(NiPoint3(0.5f, 0, -3.0f));
    const Outcome kAll = NodeFind(*kCube.spTree, *kGround.spTree);
    ASSERT_GE(kAll.kContacts.size(), 4u);
    for (size_t uiStop : {size_t(1), size_t(3), kAll.kContacts.size()})
    {
        m_kLog.uiStopAt = uiStop;
        const Outcome kTree = TreeFind(*kCube.spTree, *kGround.spTree);
        const Outcome kNode = NodeFind(*kCube.spTree, *kGround.spTree);
        EXPECT_EQ(kTree.iResult, 1) << uiStop;
        EXPECT_EQ(kTree.kContacts.size(), uiStop);
        ExpectSame(kTree, kNode);
    }
}

TEST_F(NiTriangleTreeWalkTest, PlacedTreesAgreeAfterTransformChanges)
{
    // A cube tree moved, turned and scaled onto the ground; world boxes follow the versions.
    Ground kGround(12, 12);
    Cube kCube(NiPoint3(0, 0, 0), 0.5f);
    std::vector<NiPoint3> kWorld(kCube.kPoints.size());
    kCube.spTree = std::make_unique<NiTriangleTree>(
        12, std::vector<uint16_t>{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3}.data(),
        kCube.kPoints.data(), kWorld.data(), 1);
    kCube.spTree->SetTimeStep(0.1f);
    kCube.spTree->SetVelocity(NiPoint3(0, 0, -2.0f));
    for (int iTurn = 0; iTurn < 3; ++iTurn)
    {
        NiTransform3D kPlace;
        kPlace.m_kRotate.FromAngleAxis(0.4f + 0.3f * iTurn, 0.0f, 0.6f, 0.8f);
        kPlace.m_kTranslate = NiPoint3(3.0f + 2.5f * iTurn, 4.0f + iTurn, 0.35f);
        kPlace.m_fScale = 1.0f + 0.5f * iTurn;
        kCube.spTree->SetTransform(kPlace);
        for (size_t i = 0; i < kWorld.size(); ++i)
            kWorld[i] = kPlace.TransformPoint(kCube.kPoints[i]);
        const Outcome kTree = TreeFind(*kCube.spTree, *kGround.spTree);
        const Outcome kNode = NodeFind(*kCube.spTree, *kGround.spTree);
        EXPECT_FALSE(kTree.kContacts.empty()) << iTurn;
        ExpectSame(kTree, kNode);
    }
}

TEST_F(NiTriangleTreeWalkTest, CubesOnATurnedAndScaledGroundMeetTheSameTriangles)
{
    // The ground's tree placed by a transform of its own (turned about a slanted axis, scaled,
    // moved), its world vertices placed with it: the walk's bounds of its nodes follow the
    // transform, and whatever they cut away holds no contact the node walk finds.
    Ground kGround(20, 16);
    std::vector<NiPoint3> kWorld(kGround.kPoints.size());
    kGround.spTree = std::make_unique<NiTriangleTree>(uint16_t(kGround.kList.size() / 3), kGround.kList.data(),
                                                      kGround.kPoints.data(), kWorld.data(), 1);
    kGround.spTree->SetTimeStep(0.1f);
    size_t uiContacts = 0;
    for (int iTurn = 0; iTurn < 3; ++iTurn)
    {
        NiTransform3D kPlace;
        kPlace.m_kRotate.FromAngleAxis(0.5f + 0.6f * iTurn, 0.3f, 0.2f, 0.93f);
        kPlace.m_kTranslate = NiPoint3(-2.0f * iTurn, 1.5f, 0.2f * iTurn);
        kPlace.m_fScale = 0.8f + 0.4f * iTurn;
        kGround.spTree->SetTransform(kPlace);
        for (size_t i = 0; i < kWorld.size(); ++i)
            kWorld[i] = kPlace.TransformPoint(kGround.kPoints[i]);
        for (const NiPoint3& kSpot : {NiPoint3(4.2f, 5.1f, 0), NiPoint3(9.7f, 3.3f, 0), NiPoint3(6.6f, 10.4f, 0)})
        {
            // Just above the placed ground at that spot, falling onto it within the step.
            const NiPoint3 kOnGround = kPlace.TransformPoint(kSpot);
            Cube kCube(kOnGround.Add(NiPoint3(0, 0, 0.9f)), 0.6f);
            kCube.spTree->SetTimeStep(0.1f);
            kCube.spTree->SetVelocity(NiPoint3(0.3f, -0.2f, -9.0f));
            const Outcome kTree = TreeFind(*kCube.spTree, *kGround.spTree);
            ExpectSame(kTree, NodeFind(*kCube.spTree, *kGround.spTree));
            uiContacts += kTree.kContacts.size();
        }
    }
    // The cases are no empty agreement: the cubes meet the ground.
    EXPECT_GT(uiContacts, 9u);
}
