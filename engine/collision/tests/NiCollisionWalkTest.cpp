/*
 * Runs the collision walk and its parts on small hand-built scenes with contact times and
 * positions that can be worked out by hand: collider groups, collision records, triangle trees,
 * the moving-triangle test and ray picking. The group tests build objects with the helpers, give
 * them records, register them in an NiColliderGroup and call TestCollisions with a time step,
 * where 0 leaves just the overlap at the start. Contacts come back through LogCallback, which
 * writes to the log that the global g_pkLog points at; the fixture sets that pointer for its
 * lifetime. Where both objects of a contact log, it leaves two entries, side A's view and then
 * side B's, so many tests read every second entry. The other tests call records, trees, triangle
 * pairs or picking functions directly, with no group between.
 */
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiCollisionPicking.h"
#include "engine/collision/NiMovingTrianglePair.h"
#include "engine/collision/NiTriangleTree.h"
#include "engine/collision/tests/CollisionTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const NiPoint3 kStill(0, 0, 0);

// A triangle shape from points and index triples, its world data updated at the translation.
NiTriShape* MakeShape(const std::vector<NiPoint3>& kPoints, const std::vector<uint16_t>& kIndices,
                      const NiPoint3& kAt = NiPoint3(0, 0, 0))
{
    // The vertex array and the index list below are handed to the shape's constructor and are not
    // freed here.
    NiPoint3* pkVertex = new NiPoint3[kPoints.size()];
    for (size_t i = 0; i < kPoints.size(); ++i)
        pkVertex[i] = kPoints[i];
    uint16_t* pusList = new uint16_t[kIndices.size()];
    for (size_t i = 0; i < kIndices.size(); ++i)
        pusList[i] = kIndices[i];
    // Both counts are narrowed to 16 bits, so a list of more than 65535 points would wrap. The
    // triangle count is the index count divided by 3, and an incomplete last triple is dropped: 7
    // indices give 2 triangles.
    NiTriShape* pkShape = new NiTriShape(static_cast<uint16_t>(kPoints.size()), pkVertex, nullptr, nullptr, nullptr, 0,
                                         0, static_cast<uint16_t>(kIndices.size() / 3), pusList);
    pkShape->SetTranslate(kAt);
    // The translation has to be set before this call, as the update is what carries it into the
    // world transform that the tests rely on.
    pkShape->Update(0.0f);
    // The shape is returned as a raw pointer, so the caller has to take a reference at once, by
    // putting it in an NiRefPtr or attaching it to a node.
    return pkShape;
}

// A strip of n triangles along x, each 1 wide, in the plane z = 0.
NiTriShape* MakeStrip(uint16_t usTriangles, const NiPoint3& kAt = NiPoint3(0, 0, 0))
{
    std::vector<NiPoint3> kPoints;
    std::vector<uint16_t> kIndices;
    for (uint16_t i = 0; i < usTriangles; ++i)
    {
        // Index of this triangle's first vertex. Triangles share no vertices, so n of them have
        // 3n: for i = 2 the base is 6, the indices are 6, 7, 8 and the apex lies at (2.5, 1, 0).
        // The vertex-count test below depends on this.
        uint16_t b = static_cast<uint16_t>(kPoints.size());
        float x = static_cast<float>(i);
        kPoints.insert(kPoints.end(), {NiPoint3(x, 0, 0), NiPoint3(x + 1, 0, 0), NiPoint3(x + 0.5f, 1, 0)});
        // The corners run counterclockwise seen from +z, so each triangle's normal points up.
        kIndices.insert(kIndices.end(), {b, uint16_t(b + 1), uint16_t(b + 2)});
    }
    return MakeShape(kPoints, kIndices, kAt);
}

// A node with a world bound of the radius at the translation.
NiNode* MakeBall(const char*, const NiPoint3& kAt, float fRadius)
{
    // The unnamed string parameter is ignored. With no children there is nothing to derive a bound
    // from, so it is written by hand, and after the update rather than before it.
    NiNode* pkNode = new NiNode;
    pkNode->SetTranslate(kAt);
    pkNode->Update(0.0f);
    NiSphereBound kBound;
    kBound.m_kCenter = kAt;
    kBound.m_fRadius = fRadius;
    pkNode->SetWorldBound(kBound);
    return pkNode;
}

// An unchecked downcast, valid here because the objects passed in have been given their records as
// NiCollisionData.
NiCollisionData* Data(NiAVObject* pkObject) { return static_cast<NiCollisionData*>(pkObject->GetCollisionObject()); }

// Constructing the record with the object attaches it there, which is why Data() can find it
// later; the returned pointer is borrowed. Propagation defaults to PROPAGATE_NEVER here, unlike a
// bare record, which starts at PROPAGATE_ALWAYS, so a test that wants children walked has to ask
// for it.
NiCollisionData* GiveData(NiAVObject* pkObject, int32_t eMode, int32_t ePropagation = NiCollisionData::PROPAGATE_NEVER)
{
    NiCollisionData* pkData = new NiCollisionData(pkObject);
    pkData->SetCollisionMode(eMode);
    pkData->SetPropagationMode(ePropagation);
    return pkData;
}

// What the callbacks saw: the side-A root of every call, and the result to give.
struct CallLog
{
    // The two roots of each callback call, in call order. A contact between two logging objects
    // adds two entries, the second from side B's point of view.
    std::vector<std::pair<NiAVObject*, NiAVObject*>> kCalls;
    // Copies, not references: the report is exchanged for side B's call, so a kept reference would
    // show different values later.
    std::vector<NiCollisionReport> kReports;
    // Returned to the walk from every logged call. The last test shows the effect for triangle
    // pairs: 0 goes on, 2 skips the rest of that object pair, 1 ends the walk.
    int32_t iResult = 0;
    // Optional step run inside the callback, for tests that change the group while it is being
    // walked.
    std::function<void()> kAction;
};
// The callback is a plain function that receives nothing but the report, so it reaches the current
// test's log through this global. It is null outside a fixture's lifetime, and LogCallback must
// not run then.
CallLog* g_pkLog = nullptr;

int32_t LogCallback(NiCollisionReport& kReport)
{
    // The call is logged before the action runs, so the entry exists whatever the action does to
    // the group.
    g_pkLog->kCalls.emplace_back(kReport.pkRoot0, kReport.pkRoot1);
    g_pkLog->kReports.push_back(kReport);
    // Calling an empty std::function throws, so a log without an action must skip the call.
    if (g_pkLog->kAction)
        g_pkLog->kAction();
    return g_pkLog->iResult;
}

// Fixture that owns the log and keeps the balls alive. GoogleTest builds a new one for each test,
// so each starts with an empty log and no leftover objects.
class NiCollisionWalkTest : public CollisionTest
{
protected:
    // Stores the address of the member, so a test may assign a fresh CallLog to m_kLog between
    // cases without setting the pointer again.
    NiCollisionWalkTest() { g_pkLog = &m_kLog; }
    ~NiCollisionWalkTest() override { g_pkLog = nullptr; }

    // A sphere-volume object taking part on its own, logging its contacts.
    NiNode* Ball(const NiPoint3& kAt)
    {
        NiNode* pkBall = MakeBall("", kAt, 1.0f);
        // Holding a reference for the whole test keeps the raw pointers valid after the object is
        // taken out of a group, and lets tests compare against them.
        m_kKeep.emplace_back(pkBall);
        NiCollisionData* pkData = GiveData(pkBall, NiCollisionData::USE_ABV);
        // A sphere of radius 1 centred on the node, so two balls touch when their centres are at
        // most 2 apart. The distances in the tests are chosen against that number.
        pkData->SetModelABV(new NiSphereVolume(NiPoint3(0, 0, 0), 1.0f));
        pkData->SetCollideCallback(&LogCallback);
        return pkBall;
    }

    // The side-A roots of the first call of each contact.
    std::vector<std::pair<NiAVObject*, NiAVObject*>> Pairs() const
    {
        std::vector<std::pair<NiAVObject*, NiAVObject*>> kPairs;
        // Steps over side B's call of each contact. This holds only while both objects of every
        // contact log: with calls AB, BA, AC, CA it gives AB and AC, but with one-sided logging it
        // would drop every second contact.
        for (size_t i = 0; i < m_kLog.kCalls.size(); i += 2)
            kPairs.push_back(m_kLog.kCalls[i]);
        return kPairs;
    }

    CallLog m_kLog;
    std::vector<NiRefPtr<NiAVObject>> m_kKeep;
};
} // namespace

// A record made without an object starts untested but always propagating, so by itself it reports
// nothing and still lets a walk go on to the children.
TEST_F(NiCollisionWalkTest, RecordDefaultsAndPairClasses)
{
    NiRefPtr<NiCollisionData> spData = new NiCollisionData;
    EXPECT_EQ(spData->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    EXPECT_EQ(spData->GetCollisionMode(), NiCollisionData::NOTEST);
    EXPECT_EQ(spData->GetModelABV(), nullptr);
    EXPECT_TRUE(spData->GetWorldVelocity().Equals(NiPoint3::ZERO));

    using C = NiCollisionData;
    struct Case
    {
        // Modes of the two records and the class expected for them. For the mixed pair listed in
        // both orders, USE_TRI with USE_OBB, the order does not matter: both give 1. NOTEST on
        // either side gives 10. The last row passes the bare numbers 7 and 9 and expects 0, the
        // same class as two USE_OBB records.
        int32_t a, b, iClass;
    } akCases[] = {{C::USE_OBB, C::USE_OBB, 0}, {C::USE_TRI, C::USE_OBB, 1}, {C::USE_OBB, C::USE_TRI, 1},
                   {C::USE_ABV, C::USE_OBB, 2}, {C::USE_NIBOUND, C::USE_OBB, 3}, {C::USE_TRI, C::USE_TRI, 4},
                   {C::USE_ABV, C::USE_TRI, 5}, {C::USE_TRI, C::USE_NIBOUND, 6}, {C::USE_ABV, C::USE_ABV, 7},
                   {C::USE_NIBOUND, C::USE_ABV, 8}, {C::USE_NIBOUND, C::USE_NIBOUND, 9}, {C::NOTEST, C::USE_ABV, 10},
                   {C::USE_OBB, C::NOTEST, 10}, {7, 9, 0}};
    for (const Case& c : akCases)
    {
        NiRefPtr<NiCollisionData> spA = new NiCollisionData, spB = new NiCollisionData;
        spA->SetCollisionMode(c.a);
        spB->SetCollisionMode(c.b);
        EXPECT_EQ(NiCollisionData::GetPairClass(*spA, *spB), c.iClass) << c.a << " " << c.b;
    }
    // The second argument tells whether the contact happened, and the conditional modes compare
    // themselves with it.
    EXPECT_TRUE(NiCollisionData::PropagationAllows(C::PROPAGATE_ON_SUCCESS, true));
    EXPECT_FALSE(NiCollisionData::PropagationAllows(C::PROPAGATE_ON_SUCCESS, false));
    EXPECT_TRUE(NiCollisionData::PropagationAllows(C::PROPAGATE_ON_FAILURE, false));
    EXPECT_FALSE(NiCollisionData::PropagationAllows(C::PROPAGATE_NEVER, true));
    // The bare value 9 allows nothing, even after a contact.
    EXPECT_FALSE(NiCollisionData::PropagationAllows(9, true));
}

TEST_F(NiCollisionWalkTest, KeepGeometryDataOnlyForTriangleModes)
{
    NiRefPtr<NiTriShape> spShape = MakeStrip(2);
    NiGeometryData* pkData = spShape->GetModelData();
    // The flags are cleared first so that a change made by the call can be seen.
    pkData->SetKeepFlags(0);
    // The geometry data is returned in either mode; the mode decides whether its keep flags are
    // touched. USE_ABV leaves them at 0, while USE_TRI below raises them.
    EXPECT_EQ(KeepGeometryDataForCollision(spShape.get(), NiCollisionData::USE_ABV), pkData);
    EXPECT_EQ(pkData->GetKeepFlags(), 0);
    EXPECT_EQ(KeepGeometryDataForCollision(spShape.get(), NiCollisionData::USE_TRI), pkData);
    EXPECT_EQ(pkData->GetKeepFlags(), 0x33);
    NiRefPtr<NiNode> spNode = new NiNode;
    // A plain node has no geometry data to return, and a null object is accepted; both give null.
    EXPECT_EQ(KeepGeometryDataForCollision(spNode.get(), NiCollisionData::USE_OBB), nullptr);
    EXPECT_EQ(KeepGeometryDataForCollision(nullptr, NiCollisionData::USE_OBB), nullptr);
}

// Calls Collide directly with a hand-filled report, to check whose callback runs, what each side
// sees and how two results become one. Side A's tested object has a record without a callback, so
// its root's callback stands in; side B's tested object has its own.
TEST_F(NiCollisionWalkTest, CollideRanksBothSidesAndShowsBItsOwnSide)
{
    NiRefPtr<NiNode> spRootA = new NiNode, spRootB = new NiNode;
    NiRefPtr<NiNode> spA = new NiNode, spB = new NiNode;
    NiCollisionData* pkRootDataA = GiveData(spRootA.get(), NiCollisionData::USE_ABV);
    GiveData(spA.get(), NiCollisionData::USE_ABV); // no callback: the root's runs
    NiCollisionData* pkDataB = GiveData(spB.get(), NiCollisionData::USE_ABV);
    // Static because the callbacks are plain function pointers, and a lambda that captures local
    // variables cannot convert to one.
    static int32_t s_iA, s_iB;
    static std::vector<std::string> s_kSeen;
    pkRootDataA->SetCollideCallback([](NiCollisionReport& r) {
        // Records which callback ran together with the normal it saw in slot 0. std::to_string
        // prints six decimals, which is why the expected text reads 1.000000.
        s_kSeen.push_back("A:" + std::to_string(r.kNormal0.x));
        return s_iA;
    });
    pkDataB->SetCollideCallback([](NiCollisionReport& r) {
        s_kSeen.push_back("B:" + std::to_string(r.kNormal0.x));
        return s_iB;
    });
    struct Case
    {
        // Results of A and B, and the combined result r. A 1 from either side beats a 2, and a 2
        // beats a 0: {2, 1} gives 1 and {0, 2} gives 2. The triangle-tree callbacks rank the other
        // way, see TreeCallbacksRankTwoAboveOne.
        int32_t a, b, r;
    } akCases[] = {{0, 0, 0}, {2, 0, 2}, {2, 1, 1}, {1, 0, 1}, {0, 2, 2}};
    for (const Case& c : akCases)
    {
        s_iA = c.a;
        s_iB = c.b;
        // The list is static and would otherwise carry the previous case's entries along.
        s_kSeen.clear();
        NiCollisionReport kReport;
        kReport.pkRoot0 = spRootA.get();
        kReport.pkRoot1 = spRootB.get();
        kReport.pkObject0 = spA.get();
        kReport.pkObject1 = spB.get();
        kReport.kNormal0 = NiPoint3(1, 0, 0);
        kReport.kNormal1 = NiPoint3(-1, 0, 0);
        // The last two arguments are the propagation modes of the two sides. With these values
        // both callbacks run, while the conditional mode passed further down suppresses them.
        EXPECT_EQ(NiCollisionData::Collide(kReport, 2, 2), c.r);
        EXPECT_EQ(s_kSeen, (std::vector<std::string>{"A:1.000000", "B:-1.000000"})); // B always runs
        EXPECT_EQ(kReport.pkObject0, spA.get()); // restored
        EXPECT_FLOAT_EQ(kReport.kNormal0.x, 1.0f);
    }
    // A conditional propagation runs no callback.
    s_kSeen.clear();
    NiCollisionReport kReport;
    kReport.pkObject0 = spA.get();
    kReport.pkRoot0 = spRootA.get();
    EXPECT_EQ(NiCollisionData::Collide(kReport, NiCollisionData::PROPAGATE_ON_SUCCESS, 2), 0);
    EXPECT_TRUE(s_kSeen.empty());
    // A tested object without a record gets no callback, even when its root has one.
    NiRefPtr<NiNode> spBare = new NiNode;
    // The root's callback stands in only for a tested object that has a record without a callback;
    // with no record at all the lookup stops at the object.
    kReport.pkObject0 = spBare.get();
    EXPECT_EQ(NiCollisionData::Collide(kReport, 2, 2), 0);
    EXPECT_TRUE(s_kSeen.empty());
}

// Fixes the order in which a group tests its pairs. All the balls lie within 2 of one another, so
// every pair the group tries gives a contact and the log shows the order directly.
TEST_F(NiCollisionWalkTest, GroupPairOrder)
{
    NiNode* c0 = Ball(NiPoint3(0, 0, 0));
    NiNode* c1 = Ball(NiPoint3(0.5f, 0, 0));
    NiNode* c2 = Ball(NiPoint3(1, 0, 0));
    NiColliderGroup kGroup;
    kGroup.TestCollisions(1.0f); // empty: nothing
    kGroup.AddCollider(c0);
    kGroup.AddCollider(c1);
    kGroup.AddCollider(c2);
    kGroup.TestCollisions(0.0f);
    using P = std::pair<NiAVObject*, NiAVObject*>;
    // Each collider meets the colliders registered after it, so no pair comes up twice and none
    // meets itself.
    EXPECT_EQ(Pairs(), (std::vector<P>{{c0, c1}, {c0, c2}, {c1, c2}}));

    m_kLog.kCalls.clear();
    NiNode* d0 = Ball(NiPoint3(0, 0.5f, 0));
    NiNode* d1 = Ball(NiPoint3(0, -0.5f, 0));
    // c2 is the last collider, so taking it out leaves the order of c0 and c1 as it was.
    kGroup.RemoveCollider(c2);
    kGroup.AddCollidee(d0);
    kGroup.AddCollidee(d1);
    kGroup.TestCollisions(0.0f);
    // A collider finishes with the later colliders before it turns to the collidees. d0 and d1 lie
    // 1 apart and overlap, yet give no entry, because collidees are not tested against one
    // another.
    EXPECT_EQ(Pairs(), (std::vector<P>{{c0, c1}, {c0, d0}, {c0, d1}, {c1, d0}, {c1, d1}}));

    // NOTEST with PROPAGATE_NEVER takes part in no pair.
    m_kLog.kCalls.clear();
    // Ball() gave c1 PROPAGATE_NEVER, so with NOTEST it has neither a test of its own nor children
    // to offer. It disappears both as the partner of c0 and as a collider against d0 and d1.
    Data(c1)->SetCollisionMode(NiCollisionData::NOTEST);
    kGroup.TestCollisions(0.0f);
    EXPECT_EQ(Pairs(), (std::vector<P>{{c0, d0}, {c0, d1}}));
}

TEST_F(NiCollisionWalkTest, RemovalsMoveTheLastRecordAndRemoveTakesTheColliderFirst)
{
    NiNode* a = Ball(NiPoint3(0, 0, 0));
    NiNode* b = Ball(NiPoint3(5, 0, 0));
    NiNode* c = Ball(NiPoint3(9, 0, 0));
    NiColliderGroup kGroup;
    kGroup.AddCollidee(a);
    kGroup.AddCollidee(b);
    kGroup.AddCollidee(c);
    // The last record fills the gap: a, b, c becomes c, b. Removal therefore does not keep the
    // registration order, and with it the order of the tests changes.
    kGroup.RemoveCollidee(a);
    ASSERT_EQ(kGroup.GetCollideeCount(), 2u);
    EXPECT_EQ(kGroup.GetCollidee(0), c);
    kGroup.RemoveCollidee(a); // not registered: nothing
    EXPECT_EQ(kGroup.GetCollideeCount(), 2u);
    // b is now registered on both sides. Remove takes out its collider record and leaves the
    // collidee one, so the collidee count stays at 2.
    kGroup.AddCollider(b);
    kGroup.Remove(b);
    EXPECT_EQ(kGroup.GetColliderCount(), 0u);
    EXPECT_EQ(kGroup.GetCollideeCount(), 2u);
}

TEST_F(NiCollisionWalkTest, CallbacksMayRemoveRecordsDuringTheTest)
{
    NiNode* c0 = Ball(NiPoint3(0, 0, 0));
    NiNode* d0 = Ball(NiPoint3(0.5f, 0, 0));
    NiNode* d1 = Ball(NiPoint3(-0.5f, 0, 0));
    NiColliderGroup kGroup;
    kGroup.AddCollider(c0);
    kGroup.AddCollidee(d0);
    kGroup.AddCollidee(d1);
    // The lambda captures the local group by reference. The log outlives the group, so no callback
    // may run once this test has returned.
    m_kLog.kAction = [&]() { kGroup.RemoveAll(); };
    kGroup.TestCollisions(0.0f);
    // The first contact's callbacks removed everything: the walk finished that pair and tested
    // no other.
    using P = std::pair<NiAVObject*, NiAVObject*>;
    // Without the removal the pair c0 and d1 would follow, since their centres are only 0.5 apart.
    EXPECT_EQ(Pairs(), (std::vector<P>{{c0, d0}}));
    EXPECT_EQ(kGroup.GetColliderCount(), 0u);
    EXPECT_EQ(kGroup.GetCollideeCount(), 0u);
}

// The registered nodes carry no records, so the walk looks for tested objects among their
// children. One ball against two gives two contacts and four calls, with b0 before b1 in the order
// of attachment.
TEST_F(NiCollisionWalkTest, NodesWithoutRecordsAreDescended)
{
    NiRefPtr<NiNode> spA = new NiNode, spB = new NiNode;
    NiNode* a0 = Ball(NiPoint3(0, 0, 0));
    NiNode* b0 = Ball(NiPoint3(0.5f, 0, 0));
    NiNode* b1 = Ball(NiPoint3(0.4f, 0, 0));
    spA->AttachChild(a0);
    spB->AttachChild(b0);
    spB->AttachChild(b1);
    NiColliderGroup kGroup;
    kGroup.AddCollider(spA.get());
    kGroup.AddCollidee(spB.get());
    kGroup.TestCollisions(0.0f);
    ASSERT_EQ(m_kLog.kReports.size(), 4u);
    EXPECT_EQ(m_kLog.kReports[0].pkObject0, a0);
    EXPECT_EQ(m_kLog.kReports[0].pkObject1, b0);
    // The root stays the object that was registered in the group, while pkObject0 is the child
    // that was actually tested.
    EXPECT_EQ(m_kLog.kReports[0].pkRoot0, spA.get());
    EXPECT_EQ(m_kLog.kReports[2].pkObject1, b1);
}

// The centres are 3 apart and the radii add up to 2, which leaves a gap of 1. At a closing speed
// of 1 the balls touch at time 1, beyond a step of 0.5 but within a step of 2.
TEST_F(NiCollisionWalkTest, ApproachingVolumesReportTimeAndNormals)
{
    NiNode* a = Ball(NiPoint3(0, 0, 0));
    NiNode* b = Ball(NiPoint3(3, 0, 0));
    Data(b)->SetWorldVelocity(NiPoint3(-1, 0, 0));
    NiColliderGroup kGroup;
    kGroup.AddCollider(a);
    kGroup.AddCollidee(b);
    kGroup.TestCollisions(0.5f);
    EXPECT_TRUE(m_kLog.kReports.empty());
    kGroup.TestCollisions(2.0f);
    ASSERT_EQ(m_kLog.kReports.size(), 2u);
    EXPECT_NEAR(m_kLog.kReports[0].fTime, 1.0f, 1e-6f);
    // Slot 0 holds the normal of the side being called, and A's points along +x towards B.
    EXPECT_POINT_NEAR(m_kLog.kReports[0].kNormal0, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(m_kLog.kReports[1].kNormal0, -1.0f, 0.0f, 0.0f, 1e-6f); // B's own normal first
}

// A triangle-mode shape without a volume gets a box during the test once it has enough vertices.
// Strips of 8 and 9 triangles have 24 and 27 vertices, one on each side of the limit.
TEST_F(NiCollisionWalkTest, AnAutomaticBoxFromTwentySixVertices)
{
    for (uint16_t usTriangles : {8, 9}) // 24 and 27 vertices
    {
        NiRefPtr<NiTriShape> spShape = MakeStrip(usTriangles);
        NiCollisionData* pkData = GiveData(spShape.get(), NiCollisionData::USE_TRI);
        NiNode* pkBall = Ball(NiPoint3(2, 0.5f, 0));
        NiColliderGroup kGroup;
        kGroup.AddCollider(spShape.get());
        kGroup.AddCollidee(pkBall);
        pkData->SetCollideCallback(&LogCallback);
        kGroup.TestCollisions(0.0f);
        EXPECT_EQ(pkData->GetModelABV() != nullptr, usTriangles == 9) << usTriangles;
        if (pkData->GetModelABV())
            EXPECT_EQ(pkData->GetModelABV()->GetKind(), NiBoundVolume::BOX_BV);
        EXPECT_FALSE(m_kLog.kReports.empty()); // the triangle loop finds the ball either way
        // Emptied so that the check in the second round depends on that round's own contacts.
        m_kLog.kReports.clear();
    }
}

// A USE_TRI record against a USE_NIBOUND one is pair class 6. The ball starts with a box as its
// model volume, and the test replaces it with a sphere that has the radius of the node's world
// bound.
TEST_F(NiCollisionWalkTest, BoundSphereReplacesAnotherVolumeKindInClassSix)
{
    NiRefPtr<NiTriShape> spShape = MakeStrip(2);
    GiveData(spShape.get(), NiCollisionData::USE_TRI)->SetCollideCallback(&LogCallback);
    NiNode* pkBall = MakeBall("", NiPoint3(1, 0.5f, 0), 1.0f);
    m_kKeep.emplace_back(pkBall);
    NiCollisionData* pkData = GiveData(pkBall, NiCollisionData::USE_NIBOUND);
    pkData->SetModelABV(new NiBoxVolume);
    NiColliderGroup kGroup;
    kGroup.AddCollider(spShape.get());
    kGroup.AddCollidee(pkBall);
    kGroup.TestCollisions(0.0f);
    ASSERT_NE(pkData->GetModelABV(), nullptr);
    // This has to be an ASSERT, since the cast on the next line is only valid for a sphere volume.
    ASSERT_EQ(pkData->GetModelABV()->GetKind(), NiBoundVolume::SPHERE_BV);
    EXPECT_FLOAT_EQ(static_cast<NiSphereVolume*>(pkData->GetModelABV())->m_fRadius, 1.0f);
    EXPECT_FALSE(m_kLog.kReports.empty());
}

// The blade's lower edge starts at z = 2 and falls at speed 4 onto the floor at z = 0, so it lands
// at 0.5. A step of 0.25 covers only 1 unit and finds nothing.
TEST_F(NiCollisionWalkTest, TriangleTreesOfTwoObjects)
{
    NiRefPtr<NiTriShape> spFloor = MakeShape({NiPoint3(-5, -5, 0), NiPoint3(5, -5, 0), NiPoint3(0, 5, 0)}, {0, 1, 2});
    NiRefPtr<NiTriShape> spBlade =
        MakeShape({NiPoint3(0, -1, 2), NiPoint3(0, 1, 2), NiPoint3(0, 0, 4)}, {0, 1, 2});
    NiCollisionData* pkBlade = GiveData(spBlade.get(), NiCollisionData::USE_OBB);
    GiveData(spFloor.get(), NiCollisionData::USE_OBB)->SetCollideCallback(&LogCallback);
    pkBlade->SetWorldVelocity(NiPoint3(0, 0, -4));
    NiColliderGroup kGroup;
    kGroup.AddCollider(spBlade.get());
    kGroup.AddCollidee(spFloor.get());
    kGroup.TestCollisions(0.25f);
    EXPECT_TRUE(m_kLog.kReports.empty());
    kGroup.TestCollisions(1.0f);
    ASSERT_FALSE(m_kLog.kReports.empty());
    EXPECT_NEAR(m_kLog.kReports[0].fTime, 0.5f, 1e-5f);
    // A triangle pointer in the report shows that the contact was found between triangles and not
    // merely between boxes.
    EXPECT_NE(m_kLog.kReports[0].ppkTriangle0, nullptr);
}

TEST_F(NiCollisionWalkTest, AnObjectWithoutTrianglesHasNoTreeAndItsPairIsSkipped)
{
    // Every triangle repeats a vertex index.
    NiRefPtr<NiTriShape> spEmpty = MakeShape({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, {0, 0, 1, 2, 2, 1});
    NiRefPtr<NiTriShape> spOther = MakeStrip(1);
    NiCollisionData* pkEmpty = GiveData(spEmpty.get(), NiCollisionData::USE_OBB);
    GiveData(spOther.get(), NiCollisionData::USE_OBB)->SetCollideCallback(&LogCallback);
    EXPECT_EQ(pkEmpty->CreateTriangleTree(1), nullptr);
    NiColliderGroup kGroup;
    kGroup.AddCollider(spEmpty.get());
    kGroup.AddCollidee(spOther.get());
    kGroup.TestCollisions(1.0f);
    // The pair is passed over without a callback, although the points of the two shapes share the
    // same area of the plane z = 0.
    EXPECT_TRUE(m_kLog.kReports.empty());
}

// The argument of CreateTriangleTree sets how many triangles a node may hold before it is split.
// With 1, two triangles give a branch with two leaves, while a single triangle makes the root
// itself a leaf.
TEST_F(NiCollisionWalkTest, TreePartitionAndLeafThreshold)
{
    NiRefPtr<NiTriShape> spOne = MakeStrip(1);
    NiCollisionData* pkOne = GiveData(spOne.get(), NiCollisionData::USE_OBB);
    ASSERT_NE(pkOne->CreateTriangleTree(1), nullptr);
    EXPECT_TRUE(pkOne->GetTriangleTree()->GetRoot()->IsLeaf());

    NiRefPtr<NiTriShape> spTwo = MakeStrip(2);
    NiTriangleTree* pkTwo = GiveData(spTwo.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(1);
    ASSERT_FALSE(pkTwo->GetRoot()->IsLeaf());
    auto* pkBranch = static_cast<NiTriangleTreeBranch*>(pkTwo->GetRoot());
    EXPECT_TRUE(pkBranch->GetFirst()->IsLeaf());
    EXPECT_TRUE(pkBranch->GetSecond()->IsLeaf());

    for (uint16_t usTriangles : {5, 6})
    {
        NiRefPtr<NiTriShape> spShape = MakeStrip(usTriangles);
        NiTriangleTree* pkTree = GiveData(spShape.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(5);
        ASSERT_NE(pkTree, nullptr);
        // With a limit of 5, five triangles stay together in the root and six are split. The cast
        // relies on such an undivided root still being a branch node, one without children, and
        // not a leaf.
        EXPECT_EQ(static_cast<NiTriangleTreeBranch*>(pkTree->GetRoot())->HasChildren(), usTriangles == 6);
    }

    // Every box of a fully split tree holds its triangles.
    NiRefPtr<NiTriShape> spMany = MakeStrip(40);
    NiTriangleTree* pkMany = GiveData(spMany.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(1);
    // Counts the leaves below a node. The lambda needs a named std::function, captured by
    // reference, to be able to call itself. With a limit of 1 each triangle ends in a leaf of its
    // own, so 40 triangles give 40 leaves.
    std::function<int(NiTriangleTreeNode*)> Count = [&](NiTriangleTreeNode* pkNode) -> int {
        if (pkNode->IsLeaf())
            return 1;
        auto* pkB = static_cast<NiTriangleTreeBranch*>(pkNode);
        return Count(pkB->GetFirst()) + Count(pkB->GetSecond());
    };
    EXPECT_EQ(Count(pkMany->GetRoot()), 40);

    // The version changes with the transform only.
    NiTransform3D kT = pkMany->GetTransform();
    // Setting an equal transform leaves the version at 0; the changed scale then raises it to 1.
    pkMany->SetTransform(kT);
    EXPECT_EQ(pkMany->GetVersion(), 0u);
    kT.m_fScale = 2.0f;
    pkMany->SetTransform(kT);
    EXPECT_EQ(pkMany->GetVersion(), 1u);
}

// Depth limits of 0 on both trees stop the descent at the roots, so the two root boxes stand in
// for the triangles below them.
TEST_F(NiCollisionWalkTest, TreeDepthLimitsGiveBoxLevelContacts)
{
    NiRefPtr<NiTriShape> spA = MakeStrip(4), spB = MakeStrip(4, NiPoint3(0.5f, 0.2f, 0));
    NiCollisionData* pkA = GiveData(spA.get(), NiCollisionData::USE_OBB);
    NiCollisionData* pkB = GiveData(spB.get(), NiCollisionData::USE_OBB);
    pkA->SetCollideCallback(&LogCallback);
    pkA->CreateTriangleTree(1);
    pkB->CreateTriangleTree(1);
    bool bCollided = false;
    // The return value is the callbacks' result, 0 here, and says nothing about a contact; that is
    // reported separately through bCollided.
    EXPECT_EQ(pkA->TestTriangleTrees(1.0f, *pkB, spA.get(), spB.get(), 0, 0, bCollided), 0);
    EXPECT_TRUE(bCollided);
    // Only A has a callback, so one contact gives one report and not two.
    ASSERT_EQ(m_kLog.kReports.size(), 1u); // one contact between the root boxes
    // A box contact has no triangles to point at. Its time is 0, and its point is the middle
    // between the two box centres.
    EXPECT_EQ(m_kLog.kReports[0].ppkTriangle0, nullptr);
    EXPECT_FLOAT_EQ(m_kLog.kReports[0].fTime, 0.0f);
    const NiOrientedBox& kBoxA = pkA->GetTriangleTree()->GetRoot()->GetWorldBox();
    const NiOrientedBox& kBoxB = pkB->GetTriangleTree()->GetRoot()->GetWorldBox();
    NiPoint3 kMid = kBoxA.m_kCenter.Add(kBoxB.m_kCenter).Scale(0.5f);
    EXPECT_POINT_NEAR(m_kLog.kReports[0].kPoint, kMid.x, kMid.y, kMid.z, 1e-6f);
}

// For contacts between trees a 2 beats a 1, the reverse of the ranking in
// NiCollisionData::Collide. Code that handles both kinds of contact must not assume one rule.
TEST_F(NiCollisionWalkTest, TreeCallbacksRankTwoAboveOne)
{
    NiRefPtr<NiNode> spA = new NiNode, spB = new NiNode;
    GiveData(spA.get(), NiCollisionData::USE_OBB)->SetCollideCallback([](NiCollisionReport&) { return int32_t(1); });
    GiveData(spB.get(), NiCollisionData::USE_OBB)->SetCollideCallback([](NiCollisionReport&) { return int32_t(2); });
    NiCollisionReport kReport;
    kReport.pkRoot0 = spA.get();
    kReport.pkRoot1 = spB.get();
    EXPECT_EQ(NiTriangleTree::InvokeCallbacks(kReport), 2);
    // Unlike Collide, this call does not restore the report, so afterwards slot 0 holds side B.
    EXPECT_EQ(kReport.pkRoot0, spB.get()); // left exchanged
}

// A returns 1, B returns 2, and 2 wins, so the result tells who ran: 2 means B's callback did, 1
// means only A's did, and 0 means neither. The checks go through the root first and reach the
// tested object only when the root has no record or, on side B, when there is no root.
TEST_F(NiCollisionWalkTest, TreeCallbacksComeFromTheRootElseTheTestedObject)
{
    // Tested objects A and B carry callbacks returning 1 and 2; the roots vary per case.
    NiRefPtr<NiNode> spA = new NiNode, spB = new NiNode, spBare = new NiNode, spSilent = new NiNode;
    GiveData(spA.get(), NiCollisionData::USE_OBB)->SetCollideCallback([](NiCollisionReport&) { return int32_t(1); });
    GiveData(spB.get(), NiCollisionData::USE_OBB)->SetCollideCallback([](NiCollisionReport&) { return int32_t(2); });
    GiveData(spSilent.get(), NiCollisionData::USE_OBB); // a record without a callback
    const struct
    {
        NiAVObject* pkRoot0;
        NiAVObject* pkRoot1;
        int32_t iResult;
    } akCases[] = {
        {spBare.get(), spBare.get(), 2},     // roots without records: both tested objects' callbacks
        {nullptr, spBare.get(), 2},          // no first root: no first callback
        {spBare.get(), nullptr, 2},          // no second root: the second tested object's callback
        {spBare.get(), spSilent.get(), 1},   // the second root's record rules, though it has no callback
        {nullptr, spSilent.get(), 0},
    };
    for (const auto& kCase : akCases)
    {
        // A new report for each case, because the previous call left its own with the sides
        // exchanged.
        NiCollisionReport kReport;
        kReport.pkRoot0 = kCase.pkRoot0;
        kReport.pkRoot1 = kCase.pkRoot1;
        kReport.pkObject0 = spA.get();
        kReport.pkObject1 = spB.get();
        EXPECT_EQ(NiTriangleTree::InvokeCallbacks(kReport), kCase.iResult)
            << (kCase.pkRoot0 ? "root0 " : "no root0 ") << (kCase.pkRoot1 == spSilent.get() ? "silent root1" : "");
    }
}

// The ray starts at z = 10 and runs straight down with unit length, so the distances are the
// height differences: 8 to the upper triangle and 10 to the lower one.
TEST_F(NiCollisionWalkTest, RayPicksThroughATree)
{
    // Two parallel triangles at z = 0 and z = 2, seen from above.
    NiRefPtr<NiTriShape> spShape = MakeShape({NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 4, 0), NiPoint3(0, 0, 2),
                                              NiPoint3(4, 0, 2), NiPoint3(0, 4, 2)},
                                             {0, 1, 2, 3, 4, 5});
    NiTriangleTree* pkTree = GiveData(spShape.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(1);
    ASSERT_NE(pkTree, nullptr);
    NiTrianglePick kPick;
    // Asks for the normals of the hits, which are checked below.
    kPick.bNormals = true;
    bool bHit = false;
    pkTree->Pick(NiPoint3(1, 1, 10), NiPoint3(0, 0, -1), kPick, bHit, spShape.get());
    ASSERT_TRUE(bHit);
    ASSERT_EQ(kPick.kHits.size(), 2u);
    // The hits are sorted by distance before they are read, so the test does not depend on the
    // order in which the tree visits its nodes.
    kPick.SortHits();
    EXPECT_FLOAT_EQ(kPick.kHits[0]->fT, 8.0f);
    EXPECT_FLOAT_EQ(kPick.kHits[1]->fT, 10.0f);
    EXPECT_POINT_NEAR(kPick.kHits[0]->kPoint, 1.0f, 1.0f, 2.0f, 1e-6f);
    EXPECT_POINT_NEAR(kPick.kHits[0]->kNormal, 0.0f, 0.0f, 1.0f, 1e-6f);
    EXPECT_EQ(kPick.kHits[0]->spTarget.get(), spShape.get());

    // Through the boxes but past every triangle: no hit.
    NiTrianglePick kMiss;
    // Reset by hand, so that a true left from the first pick cannot be taken for a result of this
    // one.
    bHit = false;
    // At (3.5, 3.5) the ray passes inside the 4 by 4 extent of both triangles, but 3.5 + 3.5 = 7
    // lies beyond their slanted edge x + y = 4.
    pkTree->Pick(NiPoint3(3.5f, 3.5f, 10), NiPoint3(0, 0, -1), kMiss, bHit, spShape.get());
    EXPECT_FALSE(bHit);
    EXPECT_TRUE(kMiss.kHits.empty());
}

// The bound is a unit sphere at the origin, and touching it counts as a hit. A start on the
// surface hits even when the ray leads away from the sphere, and the tangent ray at y = 1 hits
// while y = 1.01 misses. The tangent case also uses a direction of length 2, so the function may
// not rely on unit directions.
TEST(NiCollisionPicking, RayAgainstAWorldBound)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(0, 0, 0);
    kBound.m_fRadius = 1.0f;
    spNode->SetWorldBound(kBound);
    EXPECT_TRUE(RayHitsWorldBound(*spNode, NiPoint3(1, 0, 0), NiPoint3(1, 0, 0)));   // origin on the sphere
    EXPECT_TRUE(RayHitsWorldBound(*spNode, NiPoint3(-5, 1, 0), NiPoint3(2, 0, 0)));  // tangent
    EXPECT_FALSE(RayHitsWorldBound(*spNode, NiPoint3(-5, 0, 0), NiPoint3(-1, 0, 0))); // pointing away
    EXPECT_FALSE(RayHitsWorldBound(*spNode, NiPoint3(-5, 1.01f, 0), NiPoint3(1, 0, 0)));
    EXPECT_TRUE(RayHitsWorldBound(*spNode, NiPoint3(-5, 0.5f, 0), NiPoint3(1, 0, 0)));
}

// The triangle's legs have length 2 along x and y. The point (0.5, 0.5) is p0 plus a quarter of
// each leg, hence u = v = 0.25.
TEST(NiCollisionPicking, RayAgainstATriangle)
{
    NiPoint3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0), kPoint;
    // Left unset: they are read only after an ASSERT has confirmed a hit.
    float t, u, v;
    ASSERT_TRUE(IntersectRayTriangle(NiPoint3(0.5f, 0.5f, 3), NiPoint3(0, 0, -1), p0, p1, p2, true, kPoint, t, u, v));
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_POINT_NEAR(kPoint, 0.5f, 0.5f, 0.0f, 1e-6f);
    // Through a vertex.
    EXPECT_TRUE(IntersectRayTriangle(NiPoint3(2, 0, 1), NiPoint3(0, 0, -1), p0, p1, p2, true, kPoint, t, u, v));
    // From behind: missed with the front-only flag, hit without it with positive t.
    EXPECT_FALSE(IntersectRayTriangle(NiPoint3(0.5f, 0.5f, -3), NiPoint3(0, 0, 1), p0, p1, p2, true, kPoint, t, u, v));
    ASSERT_TRUE(IntersectRayTriangle(NiPoint3(0.5f, 0.5f, -3), NiPoint3(0, 0, 1), p0, p1, p2, false, kPoint, t, u, v));
    EXPECT_FLOAT_EQ(t, 3.0f);
    // Parallel and outside.
    EXPECT_FALSE(IntersectRayTriangle(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), p0, p1, p2, false, kPoint, t, u, v));
    EXPECT_FALSE(IntersectRayTriangle(NiPoint3(3, 3, 1), NiPoint3(0, 0, -1), p0, p1, p2, false, kPoint, t, u, v));
}

// Each triangle is passed as three vertices followed by its velocity. Triangle 0 lies still in the
// plane z = 0 in all three cases.
TEST(NiMovingTrianglePair, OverlapAtStartAndAVertexHittingAFace)
{
    NiPoint3 u0(-1, -1, 0), u1(1, -1, 0), u2(0, 1, 0), w0(0, 0, 0);
    NiPoint3 v0(0, 0, -1), v1(0.2f, 0, 1), v2(-0.2f, 0.1f, 1), w1(0, 0, 0);
    // Starts at -1 so that the 0 expected for triangles that already cross must have been written
    // by the call.
    float fTime = -1;
    NiPoint3 kPoint, n0, n1;
    NiMovingTrianglePair kCrossing(&u0, &u1, &u2, &w0, &v0, &v1, &v2, &w1);
    // v0 lies below the plane and v1 above it, and the edge between them passes through (0.1, 0,
    // 0), inside triangle 0. The contact is therefore there at the start.
    ASSERT_TRUE(kCrossing.FindIntersection(1.0f, fTime, kPoint, true, n0, n1));
    EXPECT_FLOAT_EQ(fTime, 0.0f);

    // A downward-pointing triangle falling onto triangle 0's interior.
    NiPoint3 a(0, 0, 2), b(-1, 0, 3), c(1, 0.5f, 3), w(0, 0, -1);
    NiMovingTrianglePair kFalling(&u0, &u1, &u2, &w0, &a, &b, &c, &w);
    ASSERT_TRUE(kFalling.FindIntersection(4.0f, fTime, kPoint, true, n0, n1));
    // Vertex a is the lowest at z = 2 and falls at speed 1, so it reaches the origin at time 2,
    // within the limit of 4.
    EXPECT_NEAR(fTime, 2.0f, 1e-5f);
    EXPECT_POINT_NEAR(kPoint, 0.0f, 0.0f, 0.0f, 1e-5f);
    EXPECT_POINT_NEAR(n0, 0.0f, 0.0f, 1.0f, 1e-6f);
    // Moving parallel to the plane without approaching: no contact.
    NiPoint3 side(1, 0, 0);
    NiMovingTrianglePair kSliding(&u0, &u1, &u2, &w0, &a, &b, &c, &side);
    EXPECT_FALSE(kSliding.FindIntersection(4.0f, fTime, kPoint, true, n0, n1));
}

// Without a record, a switch node offers the walk the child its index selects. The indices -1 and
// 5 match neither of the two children, so nothing is tested.
TEST_F(NiCollisionWalkTest, ASwitchNodeGivesOnlyItsActiveChildUnlessItHasARecord)
{
    NiRefPtr<NiSwitchNode> spSwitch = new NiSwitchNode;
    NiNode* pkFirst = Ball(NiPoint3(0, 0, 0));
    NiNode* pkSecond = Ball(NiPoint3(0.2f, 0, 0));
    spSwitch->AttachChild(pkFirst);
    spSwitch->AttachChild(pkSecond);
    NiNode* pkOther = Ball(NiPoint3(0.1f, 0, 0));
    NiColliderGroup kGroup;
    kGroup.AddCollider(pkOther);
    kGroup.AddCollidee(spSwitch.get());
    struct Case
    {
        int32_t iIndex;
        std::vector<NiAVObject*> kTested;
    } akCases[] = {{1, {pkSecond}}, {0, {pkFirst}}, {-1, {}}, {5, {}}};
    for (const Case& c : akCases)
    {
        m_kLog.kReports.clear();
        spSwitch->SetIndex(c.iIndex);
        kGroup.TestCollisions(0.0f);
        std::vector<NiAVObject*> kTested;
        // The lone ball is the collider, so the switch node's child is always found in slot 1 of
        // side A's report.
        for (size_t i = 0; i < m_kLog.kReports.size(); i += 2)
            kTested.push_back(m_kLog.kReports[i].pkObject1);
        EXPECT_EQ(kTested, c.kTested) << c.iIndex;
    }

    // With a record of its own the switch node is descended through all its children.
    new NiCollisionData(spSwitch.get()); // NOTEST, PROPAGATE_ALWAYS
    spSwitch->SetIndex(0);
    m_kLog.kReports.clear();
    kGroup.TestCollisions(0.0f);
    std::vector<NiAVObject*> kTested;
    for (size_t i = 0; i < m_kLog.kReports.size(); i += 2)
        kTested.push_back(m_kLog.kReports[i].pkObject1);
    EXPECT_EQ(kTested, (std::vector<NiAVObject*>{pkFirst, pkSecond}));
}

// Uses the trees directly, without a group. Strip B lies in the same plane as A and shifted by
// (2.5, 0.5), so the two overlap; the far strip lies 3 above.
TEST_F(NiCollisionWalkTest, TreeOverlapTest)
{
    NiRefPtr<NiTriShape> spA = MakeStrip(6), spB = MakeStrip(6, NiPoint3(2.5f, 0.5f, 0)),
                         spFar = MakeStrip(6, NiPoint3(0, 0, 3));
    NiCollisionData* pkA = GiveData(spA.get(), NiCollisionData::USE_OBB);
    NiTriangleTree* pkTreeA = pkA->CreateTriangleTree(1);
    NiTriangleTree* pkTreeB = GiveData(spB.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(1);
    NiTriangleTree* pkTreeFar = GiveData(spFar.get(), NiCollisionData::USE_OBB)->CreateTriangleTree(1);
    // No walk sets up these trees, so the world transforms of the two moved shapes are handed over
    // by hand. A stands at the origin and needs none.
    pkTreeB->SetTransform(spB->GetWorldTransform());
    pkTreeFar->SetTransform(spFar->GetWorldTransform());
    EXPECT_TRUE(pkTreeA->TestCollision(pkTreeB, spA.get(), spB.get(), -1, -1));
    EXPECT_FALSE(pkTreeA->TestCollision(pkTreeFar, spA.get(), spFar.get(), -1, -1));
    EXPECT_FALSE(pkTreeA->TestCollision(pkTreeA, spA.get(), spA.get(), -1, -1)); // never against itself
    // Moving up by 3 over the step brings the far strip's boxes to it.
    pkTreeA->SetTimeStep(1.0f);
    pkTreeA->SetVelocity(NiPoint3(0, 0, 3));
    EXPECT_TRUE(pkTreeA->TestCollision(pkTreeFar, spA.get(), spFar.get(), 0, 0));
}

// The planes are 2 apart and close at speed 1, so they meet at time 2.
TEST(NiMovingTrianglePair, ParallelTrianglesMeetFaceToFace)
{
    // Triangle 1 above triangle 0, parallel, falling at speed 1: contact when the planes meet,
    // at a point of both triangles.
    NiPoint3 u0(0, 0, 0), u1(4, 0, 0), u2(0, 4, 0), w0(0, 0, 0);
    NiPoint3 v0(1, 1, 2), v1(2, 1, 2), v2(1, 2, 2), w1(0, 0, -1);
    NiMovingTrianglePair kPair(&u0, &u1, &u2, &w0, &v0, &v1, &v2, &w1);
    float fTime = -1;
    NiPoint3 kPoint, n0, n1;
    ASSERT_TRUE(kPair.FindIntersection(3.0f, fTime, kPoint, true, n0, n1));
    EXPECT_NEAR(fTime, 2.0f, 1e-5f);
    EXPECT_NEAR(kPoint.z, 0.0f, 1e-5f);
    EXPECT_GE(kPoint.x, 1.0f - 1e-5f);
    EXPECT_GE(kPoint.y, 1.0f - 1e-5f);
    // Triangle 1 covers x >= 1, y >= 1 and x + y <= 3, wholly inside triangle 0, whose border is x
    // + y = 4. A point within these three limits therefore lies in both, and the test does not fix
    // which one is chosen.
    EXPECT_LE(kPoint.x + kPoint.y, 3.0f + 1e-5f);
    // The same pair can be asked again with another limit; 1.5 ends before the planes meet.
    EXPECT_FALSE(kPair.FindIntersection(1.5f, fTime, kPoint, true, n0, n1));
}

TEST_F(NiCollisionWalkTest, RecordEqualityAndCopy)
{
    // Equality: modes, then the model volumes by presence and kind only.
    auto Record = [](int32_t eMode, NiBoundVolume* pkVolume) {
        NiRefPtr<NiCollisionData> spData = new NiCollisionData;
        spData->SetCollisionMode(eMode);
        spData->SetModelABV(pkVolume);
        return spData;
    };
    NiRefPtr<NiCollisionData> spSmall = Record(NiCollisionData::USE_ABV, new NiSphereVolume(NiPoint3(0, 0, 0), 1.0f));
    // Another centre and another radius still compare equal, because both volumes are spheres.
    // Equal records may therefore collide differently.
    EXPECT_TRUE(spSmall->IsEqual(Record(NiCollisionData::USE_ABV, new NiSphereVolume(NiPoint3(5, 0, 0), 9.0f)).get()));
    EXPECT_FALSE(spSmall->IsEqual(Record(NiCollisionData::USE_ABV, new NiBoxVolume).get()));
    EXPECT_FALSE(spSmall->IsEqual(Record(NiCollisionData::USE_ABV, nullptr).get()));
    EXPECT_FALSE(spSmall->IsEqual(Record(NiCollisionData::USE_OBB, new NiSphereVolume).get()));
    EXPECT_TRUE(Record(NiCollisionData::USE_ABV, nullptr)->IsEqual(Record(NiCollisionData::USE_ABV, nullptr).get()));

    // A cloned shape's record keeps the modes and a copy of the volume, not the velocity or the
    // callback, and builds its own triangle tree over the copy's vertices.
    NiRefPtr<NiTriShape> spShape = MakeStrip(3);
    NiCollisionData* pkData = GiveData(spShape.get(), NiCollisionData::USE_OBB, NiCollisionData::PROPAGATE_ON_SUCCESS);
    pkData->SetModelABV(new NiSphereVolume(NiPoint3(1, 0, 0), 2.0f));
    pkData->SetWorldVelocity(NiPoint3(1, 2, 3));
    pkData->SetCollideCallback(&LogCallback);
    ASSERT_NE(pkData->CreateTriangleTree(1), nullptr);
    NiRefPtr<NiObject> spClone = spShape->Clone();
    NiTriShape* pkCloneShape = static_cast<NiTriShape*>(spClone.get());
    NiCollisionData* pkCopy = Data(pkCloneShape);
    ASSERT_NE(pkCopy, nullptr);
    ASSERT_NE(pkCopy, pkData);
    // The copied record must point at the clone and not at the source, or the walk would test the
    // wrong object.
    EXPECT_EQ(pkCopy->GetSceneObject(), pkCloneShape);
    EXPECT_EQ(pkCopy->GetCollisionMode(), NiCollisionData::USE_OBB);
    EXPECT_EQ(pkCopy->GetPropagationMode(), NiCollisionData::PROPAGATE_ON_SUCCESS);
    ASSERT_NE(pkCopy->GetModelABV(), nullptr);
    EXPECT_NE(pkCopy->GetModelABV(), pkData->GetModelABV());
    EXPECT_TRUE(pkCopy->GetModelABV()->IsEqual(*pkData->GetModelABV()));
    EXPECT_TRUE(pkCopy->GetWorldVelocity().Equals(NiPoint3::ZERO));
    EXPECT_EQ(pkCopy->GetCollideCallback(), nullptr);
    // The clone gets its own update before a tree is built from its world data, just as MakeShape
    // does for a new shape.
    pkCloneShape->Update(0.0f);
    NiTriangleTree* pkCopyTree = pkCopy->CreateTriangleTree(1);
    ASSERT_NE(pkCopyTree, nullptr);
    EXPECT_NE(pkCopyTree, pkData->GetTriangleTree());
    // Separate vertex arrays keep the two records independent of each other.
    EXPECT_NE(pkCopy->GetWorldVertices(), pkData->GetWorldVertices());
}

// Triangle numbers count the repeated-index ones too: the last real triangle keeps number 3
// although it is the second that is usable. Code that loops over the triangles must check the
// result of GetWorldTriangle and not expect an unbroken run.
TEST_F(NiCollisionWalkTest, StripTreesLeaveOutTrianglesWithARepeatedIndex)
{
    // One strip 0 1 2 2 3 4: triangles (0 1 2), (2 1 2), (2 2 3), (3 2 4) with the winding kept;
    // the middle two repeat an index and are neither world triangles nor tree leaves.
    NiRefPtr<NiTriStrips> spStrips = new NiTriStrips(GeomMakeStripsData(
        {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0.5f, 1, 0), NiPoint3(3, 0, 0), NiPoint3(3.5f, 1, 0)},
        {{0, 1, 2, 2, 3, 4}}).get());
    spStrips->Update(0.0f);
    NiCollisionData* pkData = GiveData(spStrips.get(), NiCollisionData::USE_OBB);
    NiTriangleTree* pkTree = pkData->CreateTriangleTree(1);
    ASSERT_NE(pkTree, nullptr);
    NiPoint3* apkP[3];
    EXPECT_TRUE(pkData->GetWorldTriangle(0, apkP[0], apkP[1], apkP[2]));
    EXPECT_FALSE(pkData->GetWorldTriangle(1, apkP[0], apkP[1], apkP[2]));
    // A refused triangle clears the pointer left from the call before, so stale corners cannot be
    // mistaken for new ones.
    EXPECT_EQ(apkP[0], nullptr);
    EXPECT_FALSE(pkData->GetWorldTriangle(2, apkP[0], apkP[1], apkP[2]));
    EXPECT_TRUE(pkData->GetWorldTriangle(3, apkP[0], apkP[1], apkP[2]));

    ASSERT_FALSE(pkTree->GetRoot()->IsLeaf());
    auto* pkRoot = static_cast<NiTriangleTreeBranch*>(pkTree->GetRoot());
    ASSERT_TRUE(pkRoot->GetFirst()->IsLeaf());
    ASSERT_TRUE(pkRoot->GetSecond()->IsLeaf());
    const NiPoint3* pkWorld = pkData->GetWorldVertices();
    std::vector<std::vector<long>> kLeaves;
    for (NiTriangleTreeNode* pkNode : {pkRoot->GetFirst(), pkRoot->GetSecond()})
    {
        auto* pkLeaf = static_cast<NiTriangleTreeLeaf*>(pkNode);
        // The leaves point into the record's own world vertices, so subtracting the start of that
        // array turns each pointer back into a vertex index.
        kLeaves.push_back({pkLeaf->m_apkVertex[0] - pkWorld, pkLeaf->m_apkVertex[1] - pkWorld,
                           pkLeaf->m_apkVertex[2] - pkWorld});
    }
    // Sorted because the order of the two leaves in the tree is not part of what is checked; the
    // order of corners within a leaf is.
    std::sort(kLeaves.begin(), kLeaves.end());
    EXPECT_EQ(kLeaves, (std::vector<std::vector<long>>{{0, 1, 2}, {3, 2, 4}})); // the strip's winding
}

TEST_F(NiCollisionWalkTest, PropagationModesDecideTheDescent)
{
    // Overlapping spheres: A with child a0 against B with child b0, every pair in contact. The
    // objects of each reported contact, in order, per pair of modes of A and B.
    using C = NiCollisionData;
    const struct
    {
        int32_t eModeA, ePropA, eModeB, ePropB;
        // Two letters per contact, first the object on side A, then the one on side B, with
        // capitals for the parents. "AB Ab aB ab" means that A meets B and then b before the walk
        // goes down to a, which meets B and b in turn.
        const char* pcContacts;
    } akCases[] = {
        {C::USE_ABV, C::PROPAGATE_ALWAYS, C::USE_ABV, C::PROPAGATE_ALWAYS, "AB Ab aB ab"}, // B's children first
        {C::USE_ABV, C::PROPAGATE_NEVER, C::USE_ABV, C::PROPAGATE_NEVER, "AB"},
        {C::USE_ABV, C::PROPAGATE_NEVER, C::USE_ABV, C::PROPAGATE_ALWAYS, "AB Ab"},
        {C::USE_ABV, C::PROPAGATE_ALWAYS, C::USE_ABV, C::PROPAGATE_NEVER, "AB aB"},
        // Conditional modes run no callbacks for their own contact; A's children are walked whatever
        // happened, B's only as the mode and the contact allow.
        {C::USE_ABV, C::PROPAGATE_ON_SUCCESS, C::USE_ABV, C::PROPAGATE_NEVER, "aB"},
        {C::USE_ABV, C::PROPAGATE_NEVER, C::USE_ABV, C::PROPAGATE_ON_SUCCESS, "Ab"},
        {C::USE_ABV, C::PROPAGATE_NEVER, C::USE_ABV, C::PROPAGATE_ON_FAILURE, ""},
        // Untested records that always propagate: only their children meet.
        {C::NOTEST, C::PROPAGATE_ALWAYS, C::NOTEST, C::PROPAGATE_ALWAYS, "ab"},
        {C::NOTEST, C::PROPAGATE_NEVER, C::USE_ABV, C::PROPAGATE_ALWAYS, ""},
    };
    for (const auto& kCase : akCases)
    {
        // Clears the entries of the last case; the log keeps its address, so g_pkLog stays valid.
        m_kLog = CallLog();
        // The positions keep every pair in contact. Even with the parent's translation added, b
        // lies at 1.2, still less than 2 from A. An absent pair was therefore not tested or ran no
        // callback, and did not simply miss.
        NiNode* pkA = Ball(NiPoint3(0, 0, 0));
        NiNode* pkChildA = Ball(NiPoint3(0.2f, 0, 0));
        NiNode* pkB = Ball(NiPoint3(0.5f, 0, 0));
        NiNode* pkChildB = Ball(NiPoint3(0.7f, 0, 0));
        pkA->AttachChild(pkChildA);
        pkB->AttachChild(pkChildB);
        Data(pkA)->SetCollisionMode(kCase.eModeA);
        Data(pkA)->SetPropagationMode(kCase.ePropA);
        Data(pkB)->SetCollisionMode(kCase.eModeB);
        Data(pkB)->SetPropagationMode(kCase.ePropB);
        NiColliderGroup kGroup;
        kGroup.AddCollider(pkA);
        kGroup.AddCollidee(pkB);
        kGroup.TestCollisions(0.0f);
        auto Name = [&](NiAVObject* pkObject) {
            return pkObject == pkA ? 'A' : pkObject == pkChildA ? 'a' : pkObject == pkB ? 'B' : pkObject == pkChildB ? 'b' : '?';
        };
        std::string kSeen;
        // Both sides' callbacks run per contact: the first call shows A's side.
        for (size_t i = 0; i < m_kLog.kReports.size(); i += 2)
        {
            if (!kSeen.empty())
                kSeen += ' ';
            kSeen += Name(m_kLog.kReports[i].pkObject0);
            kSeen += Name(m_kLog.kReports[i].pkObject1);
        }
        EXPECT_EQ(kSeen, kCase.pcContacts) << "A " << kCase.eModeA << "/" << kCase.ePropA << ", B " << kCase.eModeB
                                           << "/" << kCase.ePropB;
    }
}

// B starts 0.5 above the plane and falls at speed 1, so each contact comes at time 0.5. The parent
// node has no record, and the callbacks come from the tested shapes themselves.
TEST_F(NiCollisionWalkTest, TriangleByTriangleCallbackResults)
{
    // Two triangle objects A and A2 under one node, and B above them falling onto their plane, all
    // tested triangle by triangle. Contacts of B with A come before those with A2.
    for (int32_t iResult : {0, 2, 1})
    {
        m_kLog = CallLog();
        m_kLog.iResult = iResult;
        NiRefPtr<NiNode> spNode = new NiNode;
        NiTriShape* pkA = MakeStrip(2);
        NiTriShape* pkA2 = MakeStrip(2);
        spNode->AttachChild(pkA);
        spNode->AttachChild(pkA2);
        NiRefPtr<NiTriShape> spB = MakeStrip(2, NiPoint3(0, 0, 0.5f));
        for (NiAVObject* pkObject : {static_cast<NiAVObject*>(pkA), static_cast<NiAVObject*>(pkA2),
                                     static_cast<NiAVObject*>(spB.get())})
            GiveData(pkObject, NiCollisionData::USE_TRI)->SetCollideCallback(&LogCallback);
        Data(spB.get())->SetWorldVelocity(NiPoint3(0, 0, -1));
        NiColliderGroup kGroup;
        kGroup.AddCollider(spNode.get());
        kGroup.AddCollidee(spB.get());
        kGroup.TestCollisions(1.0f);
        std::string kSeen;
        for (size_t i = 0; i < m_kLog.kReports.size(); i += 2)
        {
            kSeen += m_kLog.kReports[i].pkObject0 == pkA ? 'A' : m_kLog.kReports[i].pkObject0 == pkA2 ? '2' : '?';
            EXPECT_NE(m_kLog.kReports[i].ppkTriangle0, nullptr);
            EXPECT_NE(m_kLog.kReports[i].ppkTriangle1, nullptr);
            EXPECT_NEAR(m_kLog.kReports[i].fTime, 0.5f, 1e-4f);
        }
        if (iResult == 0) // every triangle pair of both object pairs: several contacts each, A's first
        {
            EXPECT_GE(std::count(kSeen.begin(), kSeen.end(), 'A'), 2) << kSeen;
            EXPECT_GE(std::count(kSeen.begin(), kSeen.end(), '2'), 2) << kSeen;
            // The first contact with A2 comes after the last one with A, so one object pair is
            // finished before the next begins.
            EXPECT_GT(kSeen.find('2'), kSeen.rfind('A')) << kSeen;
        }
        else // 2: the rest of that object pair is skipped and the walk goes on; 1: the walk ends
        {
            // With 2, each object pair ends after its first contact, one entry for A and one for
            // A2. With 1 the walk stops before A2 is reached.
            EXPECT_EQ(kSeen, iResult == 2 ? "A2" : "A");
        }
    }
}
