/*
 * Exercises the scene graph node: child slots, world updates and bounds, culling, name search,
 * light propagation, renderer data release and cloning. Trees are built from nodes and from test
 * leaves, nodes and controllers that append lines such as "xf:a" or "bound:root" to a shared log,
 * so a test can check the order of a traversal as well as its result. The log is global state,
 * hence it is cleared after the set-up of a tree whenever that set-up has already logged.
 * Ownership runs from a node to its children by reference count, while the parent pointer and the
 * links between lights and nodes are uncounted and have to be undone by hand.
 */
#include "NiSceneTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

class NiNodeTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this scope is constructed before the test body
    // runs and destroyed after it. The body's own smart pointers are gone by then, and with them
    // the scenes they held.
    SceneLoaderScope m_kScope;
};

namespace
{
// Returns a node that nobody references yet. The caller has to put it into a smart pointer or
// attach it to a parent, which takes the first reference; otherwise it leaks.
NiNode* NamedNode(const char* pcName)
{
    NiNode* pkNode = new NiNode;
    pkNode->SetName(pcName);
    return pkNode;
}

// Compares axis by axis with a strict less-than, so a difference equal to the tolerance already
// fails, and so does a NaN in either point.
bool NodePointNear(const NiPoint3& kA, const NiPoint3& kB, float fTolerance = 1e-4f)
{
    return std::abs(kA.x - kB.x) < fTolerance && std::abs(kA.y - kB.y) < fTolerance &&
           std::abs(kA.z - kB.z) < fTolerance;
}
} // namespace

// ---- Children -----------------------------------------------------------------------------------

TEST_F(NiNodeTest, ChildrenFillHolesOnlyWhenAskedAndKeepTheirIndices)
{
    // Three children are attached to a node built with 2, so the constructor argument is no upper
    // limit on the number of children.
    NiRefPtr<NiNode> spNode = new NiNode(2);
    NiRefPtr<SceneTestLeaf> spA = new SceneTestLeaf("a");
    NiRefPtr<SceneTestLeaf> spB = new SceneTestLeaf("b");
    NiRefPtr<SceneTestLeaf> spC = new SceneTestLeaf("c");
    NiRefPtr<SceneTestLeaf> spD = new SceneTestLeaf("d");
    spNode->AttachChild(spA.get());
    spNode->AttachChild(spB.get());
    spNode->AttachChild(spC.get());
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(spB->GetParent(), spNode.get());
    // One reference is spB, the other is the node's slot. The parent pointer that goes from child
    // to node is not counted.
    EXPECT_EQ(spB->GetRefCount(), 2u);

    // A hole in the middle stays; the used size only shrinks when the last slot empties.
    NiRefPtr<NiAVObject> spDetached = spNode->DetachChild(spB.get());
    EXPECT_EQ(spDetached.get(), spB.get());
    EXPECT_EQ(spB->GetParent(), nullptr);
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"a", "-", "c"}));
    EXPECT_EQ(spNode->GetChildCount(), 2u);
    // DetachChild hands the slot's reference over to the caller instead of dropping it. Only when
    // this pointer lets go does the count fall from 2 to 1.
    spDetached = nullptr;
    EXPECT_EQ(spB->GetRefCount(), 1u);

    spNode->AttachChild(spD.get()); // appended, hole kept
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"a", "-", "c", "d"}));
    // With true the child goes into the free slot 1 instead of slot 4. The neighbours keep their
    // indices either way.
    spNode->AttachChild(spB.get(), true); // into the hole
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Emptying the last slot lowers the used size from 4 to 3. Index 3 is then outside the array,
    // so detaching it a second time returns an empty pointer just as index 99 does.
    EXPECT_EQ(spNode->DetachChildAt(3).get(), spD.get());
    EXPECT_EQ(spNode->GetArrayCount(), 3u);
    EXPECT_FALSE(spNode->DetachChildAt(3));
    EXPECT_FALSE(spNode->DetachChildAt(99));
    EXPECT_FALSE(spNode->DetachChild(spD.get()));
    EXPECT_FALSE(spNode->DetachChild(nullptr));
    // Attaching null must not use up a slot: the used size stays at 3.
    spNode->AttachChild(nullptr);
    EXPECT_EQ(spNode->GetArrayCount(), 3u);
}

TEST_F(NiNodeTest, AttachingAChildAgainMovesItAndAttachingElsewhereDetachesItHere)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<NiNode> spOther = new NiNode;
    NiRefPtr<SceneTestLeaf> spA = new SceneTestLeaf("a");
    NiRefPtr<SceneTestLeaf> spB = new SceneTestLeaf("b");
    spNode->AttachChild(spA.get());
    spNode->AttachChild(spB.get());
    // The child already sits in slot 0 of the same node. It is taken out there, which leaves a
    // hole, and is appended as slot 2, so it is never held by two slots at once.
    spNode->AttachChild(spA.get());
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"-", "b", "a"}));
    // spA and one slot. A count of 3 would mean that the old slot had kept its reference after the
    // move.
    EXPECT_EQ(spA->GetRefCount(), 2u);

    // Attaching elsewhere removes the child from its old parent without an explicit detach. It was
    // in the last slot there, so the used size of spNode shrinks from 3 to 2, while the older hole
    // at index 0 stays.
    spOther->AttachChild(spA.get());
    EXPECT_EQ(spA->GetParent(), spOther.get());
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"-", "b"}));
    EXPECT_EQ(spA->GetRefCount(), 2u);
}

TEST_F(NiNodeTest, AChildHeldOnlyByItsOldParentSurvivesTheMove)
{
    NiRefPtr<NiNode> spOld = new NiNode;
    NiRefPtr<NiNode> spNew = new NiNode;
    // Kept as a raw pointer so that the old parent's slot holds the sole reference. During the
    // second AttachChild something has to hold the leaf before the old slot lets go, or the count
    // would reach zero and the leaf would be destroyed in the middle of the move.
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    spOld->AttachChild(pkLeaf);
    spNew->AttachChild(pkLeaf);
    EXPECT_EQ(spNew->GetAt(0), pkLeaf);
    // The one reference is now the slot in spNew.
    EXPECT_EQ(pkLeaf->GetRefCount(), 1u);
    EXPECT_EQ(pkLeaf->GetParent(), spNew.get());
}

TEST_F(NiNodeTest, SetChildAtReplacesGrowsAndClears)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<SceneTestLeaf> spA = new SceneTestLeaf("a");
    NiRefPtr<SceneTestLeaf> spB = new SceneTestLeaf("b");
    // The return value is the former occupant of the slot, empty here because slot 3 did not
    // exist. The array grows to reach it and slots 0 to 2 become holes, so the capacity is index
    // plus one, 3 + 1 = 4.
    EXPECT_FALSE(spNode->SetChildAt(3, spA.get()));
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"-", "-", "-", "a"}));
    EXPECT_EQ(spNode->GetChildCapacity(), 4u);
    EXPECT_EQ(spA->GetParent(), spNode.get());

    // The displaced child comes back with a reference, so a caller can keep it alive. Its parent
    // pointer is cleared, since it no longer belongs to the node.
    NiRefPtr<NiAVObject> spPrevious = spNode->SetChildAt(3, spB.get());
    EXPECT_EQ(spPrevious.get(), spA.get());
    EXPECT_EQ(spA->GetParent(), nullptr);
    EXPECT_EQ(spB->GetParent(), spNode.get());

    // Storing null clears the slot. The removed child is returned and loses its parent just as
    // with a replacement.
    spPrevious = spNode->SetChildAt(3, nullptr);
    EXPECT_EQ(spPrevious.get(), spB.get());
    EXPECT_EQ(spNode->GetChildCount(), 0u);
    EXPECT_EQ(spB->GetParent(), nullptr);
}

TEST_F(NiNodeTest, ANodeIsNeverAttachedBelowItself)
{
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiRefPtr<NiNode> spMiddle = NamedNode("middle");
    NiRefPtr<NiNode> spBottom = NamedNode("bottom");
    spRoot->AttachChild(spMiddle.get());
    spMiddle->AttachChild(spBottom.get());

    // The tree is root, middle, bottom. Attaching the root below the bottom, the bottom to itself
    // or the middle below its own child would each close a ring: walks over children or parents
    // would not end, and the references in the ring would keep it alive for good. The calls have
    // to leave both the array and the parent pointers as they were.
    spBottom->AttachChild(spRoot.get());
    spBottom->AttachChild(spBottom.get());
    EXPECT_FALSE(spBottom->SetChildAt(0, spMiddle.get()));
    EXPECT_EQ(spBottom->GetArrayCount(), 0u);
    EXPECT_EQ(spRoot->GetParent(), nullptr);
    EXPECT_EQ(spMiddle->GetParent(), spRoot.get());
}

TEST_F(NiNodeTest, DestroyingANodeReleasesItsChildrenAndLeavesSurvivorsWithoutParent)
{
    // Taken before spKept is created, so the leaf that survives the block accounts for the + 1 at
    // the end.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    NiRefPtr<SceneTestLeaf> spKept = new SceneTestLeaf("kept");
    {
        // This pointer holds the sole reference to the node, so the end of the block destroys it.
        // The node, "dropped", the inner node and the inner leaf go together, four objects in all,
        // while spKept is still referenced from outside.
        NiRefPtr<NiNode> spNode = new NiNode;
        spNode->AttachChild(spKept.get());
        spNode->AttachChild(new SceneTestLeaf("dropped"));
        NiNode* pkInner = new NiNode;
        spNode->AttachChild(pkInner);
        pkInner->AttachChild(new SceneTestLeaf("inner"));
    }
    // The parent pointer is uncounted, so the dying node has to clear it in children that outlive
    // it; otherwise spKept would point at freed memory.
    EXPECT_EQ(spKept->GetParent(), nullptr);
    EXPECT_EQ(spKept->GetRefCount(), 1u);
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore + 1);
}

TEST_F(NiNodeTest, RemoveAllChildrenReleasesEveryChildAndClearsItsParent)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<SceneTestLeaf> spKept = new SceneTestLeaf("kept");
    // Filling slots 1 and 3 leaves holes at 0 and 2, so removing everything has to step over empty
    // slots. Afterwards the used size is 0 as well, not just the number of children.
    spNode->SetChildAt(1, spKept.get());
    spNode->SetChildAt(3, new SceneTestLeaf("dropped"));
    spNode->RemoveAllChildren();
    EXPECT_EQ(spNode->GetArrayCount(), 0u);
    EXPECT_EQ(spNode->GetChildCount(), 0u);
    EXPECT_EQ(spKept->GetParent(), nullptr);
    EXPECT_EQ(spKept->GetRefCount(), 1u);
}

TEST_F(NiNodeTest, CompactingMovesChildrenDownInOrder)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    // The array becomes hole, a, hole, b, c. Compacting moves slots 1, 3 and 4 down to 0, 1 and 2
    // without changing their order.
    spNode->SetChildAt(1, new SceneTestLeaf("a"));
    spNode->SetChildAt(3, new SceneTestLeaf("b"));
    spNode->SetChildAt(4, new SceneTestLeaf("c"));
    spNode->CompactChildArray();
    EXPECT_EQ(SceneChildNames(*spNode), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(spNode->GetChildCount(), 3u);
    // Moving a child to another slot of the same node must leave its parent pointer set.
    EXPECT_EQ(spNode->GetAt(0)->GetParent(), spNode.get());
}

// ---- Updates ------------------------------------------------------------------------------------

TEST_F(NiNodeTest, UpdateRunsControllersTransformsChildrenBoundsThenAncestors)
{
    NiRefPtr<SceneTestNode> spRoot = new SceneTestNode("root");
    SceneTestNode* pkMiddle = new SceneTestNode("middle");
    SceneTestLeaf* pkA = new SceneTestLeaf("a");
    SceneTestLeaf* pkB = new SceneTestLeaf("b");
    spRoot->AttachChild(pkMiddle);
    pkMiddle->AttachChild(pkA);
    pkMiddle->AttachChild(pkB);
    (new SceneTestController(true))->SetTarget(pkMiddle);

    // The controller runs before the transforms are computed, so the position it sets for time 2
    // reaches the children in the same pass: leaf a has no offset of its own and ends up at x = 2.
    pkMiddle->Update(2.0f);
    // The node unites its children's bounds as it goes; only the ancestors recompute theirs.
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:middle", "xf:middle", "xf:a", "bound:a", "xf:b", "bound:b",
                                                    "bound:root"}));
    EXPECT_FLOAT_EQ(pkA->GetWorldTranslate().x, 2.0f);
    EXPECT_TRUE(NodePointNear(pkMiddle->GetWorldBound().m_kCenter, NiPoint3(2.0f, 0.0f, 0.0f)));
    // The middle node is the root's single child, so the union consists of that one bound.
    EXPECT_TRUE(spRoot->GetWorldBound().Equals(pkMiddle->GetWorldBound()));
}

TEST_F(NiNodeTest, BoundsUniteTheChildrenAndIgnoreEmptyOnes)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    SceneTestLeaf* pkA = new SceneTestLeaf("a", 1.0f);
    SceneTestLeaf* pkB = new SceneTestLeaf("b", 1.0f);
    SceneTestLeaf* pkEmpty = new SceneTestLeaf("empty", 0.0f);
    // With radius 1 the two leaves span x from -5 to -3 and from 3 to 5. The smallest sphere
    // around both has its centre at 0 and radius 5.
    pkA->SetTranslate(-4.0f, 0.0f, 0.0f);
    pkB->SetTranslate(4.0f, 0.0f, 0.0f);
    pkEmpty->SetTranslate(100.0f, 0.0f, 0.0f);
    // The empty leaf comes first, so the union also has to cope with an empty bound as its
    // starting point. If the position 100 counted, centre and radius would both be far off.
    spRoot->AttachChild(pkEmpty);
    spRoot->AttachChild(pkA);
    spRoot->AttachChild(pkB);
    spRoot->Update(0.0f);
    EXPECT_TRUE(NodePointNear(spRoot->GetWorldBound().m_kCenter, NiPoint3(0.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(spRoot->GetWorldBound().m_fRadius, 5.0f);

    // Moving one child and updating only it carries the change up to the root.
    pkB->SetTranslate(10.0f, 0.0f, 0.0f);
    // Leaf b now reaches x = 11 and leaf a still starts at -5, so the span is 16 and the radius 8.
    // The root was not updated itself; the leaf's update recomputes the bounds of its ancestors on
    // the way up.
    pkB->Update(0.0f);
    EXPECT_FLOAT_EQ(spRoot->GetWorldBound().m_fRadius, 8.0f);
}

TEST_F(NiNodeTest, UpdatesInABoundBatchMergeEachAncestorOnceAtTheCloseToTheSameBounds)
{
    // Two copies of one tree: a root over two layers of leaves. Every leaf is moved and updated
    // on its own, in the first copy at once and in the second inside a batch.
    struct Tree
    {
        // The sole counted pointer of the tree. The layers and leaves below are raw pointers that
        // stay valid because the root holds the layers and the layers hold the leaves.
        NiRefPtr<SceneTestNode> spRoot = new SceneTestNode("root");
        SceneTestNode* pkLayerA = new SceneTestNode("layerA");
        SceneTestNode* pkLayerB = new SceneTestNode("layerB");
        std::vector<SceneTestLeaf*> kLeaves;
        Tree()
        {
            spRoot->AttachChild(pkLayerA);
            spRoot->AttachChild(pkLayerB);
            for (int i = 0; i < 8; ++i)
            {
                // Radii run from 0.5 to 2.25, so the leaves differ in size and not just in place.
                // The first six go below layerA and the last two below layerB, which gives the
                // counts checked further down.
                kLeaves.push_back(new SceneTestLeaf("leaf", 0.5f + 0.25f * float(i)));
                (i < 6 ? pkLayerA : pkLayerB)->AttachChild(kLeaves.back());
            }
            spRoot->Update(0.0f);
        }
        void MoveAndUpdateEachLeaf()
        {
            for (size_t i = 0; i < kLeaves.size(); ++i)
            {
                // Spreads the leaves along x, from -7 for leaf 0 to 14.7 for leaf 7, with smaller
                // offsets in y and z. Both trees get the same values from the same formula, so
                // their bounds can be compared exactly.
                kLeaves[i]->SetTranslate(3.1f * float(i) - 7.0f, 1.7f * float(i % 3), -0.3f * float(i));
                // Updating a leaf alone is what triggers the merge in its ancestors: at once
                // without a batch, at the close of the batch with one.
                kLeaves[i]->Update(1.0f);
            }
        }
    };
    // Counts whole log lines. Both trees use the same node names, so the log has to be cleared
    // between the two runs to tell them apart.
    const auto Count = [](const std::string& kLine) {
        return std::count(SceneLog().begin(), SceneLog().end(), kLine);
    };
    // Exact comparison on purpose of the check: merging spheres in floating point depends on the
    // order, so a batch that merged the children in another order could differ in the last bits.
    const auto Same = [](const NiSphereBound& kA, const NiSphereBound& kB) {
        return kA.m_kCenter.x == kB.m_kCenter.x && kA.m_kCenter.y == kB.m_kCenter.y &&
               kA.m_kCenter.z == kB.m_kCenter.z && kA.m_fRadius == kB.m_fRadius;
    };
    Tree kAtOnce;
    Tree kBatched;
    // The constructor of each tree runs a full update that may log, so the log is cleared after
    // both are built.
    SceneLog().clear();
    kAtOnce.MoveAndUpdateEachLeaf();
    // Without a batch each leaf update merges its layer and then the root: six leaves below layerA
    // give 6 merges there, and all eight leaves give 8 at the root.
    EXPECT_EQ(Count("bound:layerA"), 6);
    EXPECT_EQ(Count("bound:root"), 8);

    SceneLog().clear();
    // Declared as a value, so it keeps the old bound even though the root's own bound changes
    // later.
    const NiSphereBound kRootBefore = kBatched.spRoot->GetWorldBound();
    {
        // The batch is open from its construction to the end of this block, and its destructor
        // does the postponed merging. While it is open, the bounds of the ancestors are out of
        // date.
        NiBoundUpdateBatch kBatch;
        EXPECT_EQ(NiBoundUpdateBatch::GetOpen(), &kBatch);
        kBatched.MoveAndUpdateEachLeaf();
        // Nothing merged up yet.
        EXPECT_EQ(Count("bound:root"), 0);
        EXPECT_TRUE(Same(kBatched.spRoot->GetWorldBound(), kRootBefore));
    }
    EXPECT_EQ(NiBoundUpdateBatch::GetOpen(), nullptr);
    EXPECT_EQ(Count("bound:layerA"), 1);
    EXPECT_EQ(Count("bound:layerB"), 1);
    // The layers have to be merged before the root. A root merged first would unite the old layer
    // bounds and fail the comparison below.
    EXPECT_TRUE(Same(kBatched.pkLayerA->GetWorldBound(), kAtOnce.pkLayerA->GetWorldBound()));
    EXPECT_TRUE(Same(kBatched.pkLayerB->GetWorldBound(), kAtOnce.pkLayerB->GetWorldBound()));
    EXPECT_TRUE(Same(kBatched.spRoot->GetWorldBound(), kAtOnce.spRoot->GetWorldBound()));

    // Closed, an update merges up at once again.
    kBatched.kLeaves[0]->SetTranslate(50.0f, 0.0f, 0.0f);
    // Leaf 0 jumps from x = -7 to x = 50, far beyond leaf 7 at 14.7, so the root's sphere has to
    // grow as soon as this update returns.
    kBatched.kLeaves[0]->Update(2.0f);
    EXPECT_GT(kBatched.spRoot->GetWorldBound().m_fRadius, kAtOnce.spRoot->GetWorldBound().m_fRadius);
}

TEST_F(NiNodeTest, ANodeWhoseChildrenAreAllEmptyStaysEmptyAndIsNotCulledInto)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->AttachChild(new SceneTestLeaf("a", 0.0f));
    spRoot->AttachChild(new SceneTestLeaf("b", 0.0f));
    spRoot->Update(0.0f);
    EXPECT_EQ(spRoot->GetWorldBound().m_fRadius, 0.0f);
    // The update above may log too, so the log is emptied to leave just what culling writes.
    SceneLog().clear();
    // A radius of 0 marks the bound as empty. Culling stops at the node, so neither leaf logs a
    // "visible" line.
    spRoot->Cull(nullptr);
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(NiNodeTest, CullVisitsChildrenInIndexOrderAndSkipsCulledSubtrees)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiNode* pkHidden = new NiNode;
    spRoot->AttachChild(new SceneTestLeaf("a"));
    spRoot->AttachChild(pkHidden);
    pkHidden->AttachChild(new SceneTestLeaf("hidden"));
    spRoot->AttachChild(new SceneTestLeaf("b"));
    // The hidden leaf has a bound like its siblings, so the flag on its parent is what keeps it
    // out. Its parent sits in slot 1, between the two visible leaves, which shows that the walk
    // goes on after a skipped child.
    pkHidden->SetAppCulled(true);
    spRoot->Update(0.0f);
    SceneLog().clear();
    spRoot->Cull(nullptr);
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"visible:a", "visible:b"}));
}

TEST_F(NiNodeTest, SelectiveFlagsMarkThePathToAnimatedObjectsAndRigidity)
{
    // root - mover (transform controller) - leaf
    //      - still - stillLeaf
    //      - spinner node - spunLeaf (transform controller on the leaf)
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiNode* pkMover = NamedNode("mover");
    NiNode* pkStill = NamedNode("still");
    NiNode* pkSpinner = NamedNode("spinner");
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    SceneTestLeaf* pkStillLeaf = new SceneTestLeaf("stillLeaf");
    SceneTestLeaf* pkSpunLeaf = new SceneTestLeaf("spunLeaf");
    spRoot->AttachChild(pkMover);
    spRoot->AttachChild(pkStill);
    spRoot->AttachChild(pkSpinner);
    pkMover->AttachChild(pkLeaf);
    pkStill->AttachChild(pkStillLeaf);
    pkSpinner->AttachChild(pkSpunLeaf);
    (new SceneTestController(true))->SetTarget(pkMover);
    (new SceneTestController(true))->SetTarget(pkSpunLeaf);

    // Both variables carry results upward: the first becomes true when something below needs
    // updating, the second becomes false when something below moves relative to the node. They
    // therefore start at false and true. The false passed between them says that no transform
    // above the root is animated.
    bool bSelective = false;
    bool bRigid = true;
    spRoot->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_TRUE(bSelective);
    EXPECT_FALSE(bRigid);

    // The mask 0x1E looks at bits 1 to 4. Here 0x02 is selective, 0x04 is transforms and 0x10 is
    // rigid, so 0x16 is all three together. The mover itself moves, but its leaf stays put
    // relative to it.
    EXPECT_EQ(pkMover->GetFlags() & 0x1E, 0x16);    // selective, transforms, rigid below itself
    EXPECT_EQ(pkLeaf->GetFlags() & 0x1E, 0x16);     // transforms inherited from above
    EXPECT_EQ(pkStill->GetFlags() & 0x1E, 0x10);    // nothing to do
    EXPECT_EQ(pkStillLeaf->GetFlags() & 0x1E, 0x10);
    EXPECT_EQ(pkSpinner->GetFlags() & 0x1E, 0x02);  // selective, not rigid: its child moves
    EXPECT_EQ(pkSpunLeaf->GetFlags() & 0x1E, 0x16);
    // The root has no moving transform of its own, so 0x04 stays clear, but the path to the
    // animated objects leads through it. Since its children move relative to it, it is not rigid
    // either.
    EXPECT_EQ(spRoot->GetFlags() & 0x1E, 0x02);
}

TEST_F(NiNodeTest, SelectiveUpdateVisitsOnlyFlaggedSubtreesButUnitesEveryBound)
{
    NiRefPtr<SceneTestNode> spRoot = new SceneTestNode("root");
    SceneTestNode* pkMover = new SceneTestNode("mover");
    SceneTestNode* pkStill = new SceneTestNode("still");
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    SceneTestLeaf* pkStillLeaf = new SceneTestLeaf("stillLeaf");
    spRoot->AttachChild(pkMover);
    spRoot->AttachChild(pkStill);
    pkMover->AttachChild(pkLeaf);
    pkStill->AttachChild(pkStillLeaf);
    // Keeps the still branch well away from the mover, so a root bound that left it out would
    // differ clearly from the expected one.
    pkStill->SetTranslate(0.0f, 20.0f, 0.0f);
    SceneTestController* pkController = new SceneTestController(true);
    pkController->SetTarget(pkMover);

    // The order matters: the update produces world bounds, CacheModelBound converts them to model
    // space, and the flags then mark the mover as rigid. A rigid node relies on the cached bound,
    // so the cache has to be filled before the selective update.
    spRoot->Update(0.0f);
    spRoot->CacheModelBound();
    bool bSelective = false;
    bool bRigid = true;
    spRoot->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    ASSERT_TRUE(pkMover->GetSelectiveUpdateRigid());

    SceneLog().clear();
    spRoot->SelectiveUpdate(3.0f);
    // The mover is rigid: its cached model bound is carried by its new transform, its leaf gets
    // its transform and bound without the mover uniting them; the still branch is left alone.
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:mover", "xf:mover", "xf:leaf", "bound:leaf"}));
    EXPECT_FLOAT_EQ(pkMover->GetWorldTranslate().x, 3.0f);
    EXPECT_TRUE(NodePointNear(pkMover->GetWorldBound().m_kCenter, NiPoint3(3.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(NodePointNear(pkLeaf->GetWorldBound().m_kCenter, NiPoint3(3.0f, 0.0f, 0.0f)));
    // The root united both branches, the still one with the bound it already had.
    NiSphereBound kExpected = pkMover->GetWorldBound();
    // Merged in slot order, mover first and then still, as the root meets them.
    kExpected.Merge(pkStill->GetWorldBound());
    EXPECT_TRUE(spRoot->GetWorldBound().Equals(kExpected));
}

TEST_F(NiNodeTest, TheRigidUpdateBeforeAnyCachedBoundLeavesTheNodeEmpty)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->AttachChild(new SceneTestLeaf("leaf"));
    spNode->Update(0.0f);
    // Makes sure that the bound was not empty to begin with; otherwise the check for 0 at the end
    // would prove nothing.
    ASSERT_GT(spNode->GetWorldBound().m_fRadius, 0.0f);
    // Sets selective, transforms and rigid by hand, without a call to CacheModelBound. The rigid
    // path then carries a model bound that is still empty, and the node's world bound becomes
    // empty although its leaf has a size.
    spNode->SetFlags(0x0016);
    spNode->UpdateSelectedSecondary(0.0f);
    EXPECT_EQ(spNode->GetWorldBound().m_fRadius, 0.0f);
}

TEST_F(NiNodeTest, CachedModelBoundIsTheWorldBoundInModelSpace)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf", 2.0f);
    pkLeaf->SetTranslate(1.0f, 0.0f, 0.0f);
    spNode->AttachChild(pkLeaf);
    // Translation, scale and rotation are all in use, so the conversion to model space has to undo
    // all three. The leaf's sphere with centre (1, 0, 0) and radius 2 has radius 4 in the world
    // because of the scale 2, and dividing by it again gives 2.
    NiTransform3D kTransform;
    kTransform.m_kTranslate = NiPoint3(5.0f, 6.0f, 7.0f);
    kTransform.m_fScale = 2.0f;
    kTransform.m_kRotate.FromZAngle(0.7f);
    spNode->SetLocalTransform(kTransform);
    spNode->Update(0.0f);
    // Works from the world bound, so it has to follow the update.
    spNode->CacheModelBound();
    EXPECT_TRUE(NodePointNear(spNode->GetModelBound().m_kCenter, NiPoint3(1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(spNode->GetModelBound().m_fRadius, 2.0f, 1e-5f);
}

TEST_F(NiNodeTest, ApplyTransformMovesTheTransformIntoTheNodesSpace)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    spNode->AttachChild(pkLeaf);
    NiTransform3D kLocal;
    kLocal.m_kRotate.FromZAngle(0.5f);
    kLocal.m_kTranslate = NiPoint3(1.0f, 2.0f, 3.0f);
    kLocal.m_fScale = 2.0f;
    spNode->SetLocalTransform(kLocal);

    NiMatrix3x3 kM;
    kM.FromZAngle(0.25f);
    const NiPoint3 kT(4.0f, -1.0f, 0.5f);
    // The node passes the transform on and leaves its own local transform alone. For the child it
    // has to be expressed in the node's space, so that moving the child there has the same effect
    // as applying kM and kT in the parent's space.
    spNode->ApplyTransform(kM, kT, true);
    EXPECT_FALSE(spNode->GetLocalTransform().Differs(kLocal));
    ASSERT_EQ(pkLeaf->m_iApplyCount, 1);
    EXPECT_TRUE(pkLeaf->m_bAppliedInParentSpace);

    const NiMatrix3x3& kL = kLocal.m_kRotate;
    // A child point x lies at s·L·x + t in the parent's space. Applying kM and kT there and
    // solving for the new x gives the rotation L^T·M·L. Both turns are about z and commute, so the
    // product equals kM here apart from rounding.
    const NiMatrix3x3 kExpectedRotate = kL.Transpose().TimesMatrix(kM).TimesMatrix(kL);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pkLeaf->m_kAppliedRotate.m_afEntry[r][c], kExpectedRotate.m_afEntry[r][c], 1e-5f);
    // The rest of the same equation: M·t + T - t is how far the node's origin would move. It is
    // turned back by the transposed rotation and divided by the scale 2, hence the factor 0.5.
    const NiPoint3 kMoved = kM.TimesPoint(kLocal.m_kTranslate).Add(kT).Subtract(kLocal.m_kTranslate);
    EXPECT_TRUE(NodePointNear(pkLeaf->m_kAppliedTranslate, kL.TransposeTimesPoint(kMoved).Scale(0.5f)));

    // Outside parent space the transform is passed on unchanged.
    spNode->ApplyTransform(kM, kT, false);
    EXPECT_TRUE(pkLeaf->m_kAppliedRotate.Equals(kM));
    EXPECT_TRUE(pkLeaf->m_kAppliedTranslate.Equals(kT));
}

TEST_F(NiNodeTest, UpdateControllersRecursiveReachesEveryDescendant)
{
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiNode* pkChild = NamedNode("child");
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    spRoot->AttachChild(pkChild);
    pkChild->AttachChild(pkLeaf);
    (new SceneTestController)->SetTarget(spRoot.get());
    (new SceneTestController)->SetTarget(pkLeaf);
    // The middle node has no controller and adds no line, but the walk has to pass through it to
    // reach the leaf. A node's controllers run before those of its descendants.
    spRoot->UpdateControllersRecursive(1.0f);
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:root", "ctl:leaf"}));
}

// ---- Search -------------------------------------------------------------------------------------

TEST_F(NiNodeTest, FindObjectByNameSearchesDepthFirstInIndexOrder)
{
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiNode* pkFirst = NamedNode("first");
    spRoot->AttachChild(pkFirst);
    // This twin is two levels down but in slot 0; the other one is a direct child in slot 1. A
    // breadth-first search would return the second, a depth-first search finds this one.
    SceneTestLeaf* pkDeep = new SceneTestLeaf("twin");
    pkFirst->AttachChild(pkDeep);
    spRoot->AttachChild(new SceneTestLeaf("twin"));
    // The search starts with the object it is called on, not with its children.
    EXPECT_EQ(spRoot->FindObjectByName("root"), spRoot.get());
    EXPECT_EQ(spRoot->FindObjectByName("twin"), pkDeep);
    EXPECT_EQ(spRoot->FindObjectByName("missing"), nullptr);
    EXPECT_EQ(spRoot->FindObjectByName(nullptr), nullptr);
}

TEST_F(NiNodeTest, ObjectsOfAClassAreFoundByWalkingTheChildren)
{
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiNode* pkInner = NamedNode("inner");
    spRoot->AttachChild(pkInner);
    spRoot->AttachChild(new NiAmbientLight);
    pkInner->AttachChild(new NiPointLight);
    pkInner->AttachChild(new SceneTestLeaf("leaf"));

    std::vector<NiAVObject*> kLights;
    // An explicit stack instead of recursion. The last child pushed is visited first, so the order
    // is not the index order, which does not matter for a count.
    std::vector<NiAVObject*> kStack{spRoot.get()};
    while (!kStack.empty())
    {
        NiAVObject* pkObject = kStack.back();
        kStack.pop_back();
        // Matches derived classes as well, so the ambient light and the point light both count as
        // NiLight.
        if (IsKindOf(&NiLight::ms_kTypeRecord, pkObject))
            kLights.push_back(pkObject);
        if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        {
            NiNode* pkNode = static_cast<NiNode*>(pkObject);
            // GetArrayCount covers the used slots including holes, which is why a slot has to be
            // checked for null before it is pushed.
            for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                if (pkNode->GetAt(i))
                    kStack.push_back(pkNode->GetAt(i));
        }
    }
    EXPECT_EQ(kLights.size(), 2u);
}

// ---- Effects ------------------------------------------------------------------------------------

TEST_F(NiNodeTest, ALightReachesOnlyTheSubtreesOfItsAffectedNodes)
{
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    NiNode* pkLit = NamedNode("lit");
    NiNode* pkDark = NamedNode("dark");
    SceneTestLeaf* pkLitLeaf = new SceneTestLeaf("litLeaf");
    SceneTestLeaf* pkDarkLeaf = new SceneTestLeaf("darkLeaf");
    spRoot->AttachChild(pkLit);
    spRoot->AttachChild(pkDark);
    pkLit->AttachChild(pkLitLeaf);
    pkDark->AttachChild(pkDarkLeaf);
    NiPointLight* pkLight = new NiPointLight;
    spRoot->AttachChild(pkLight); // owned by the scene
    // Where a light hangs in the tree and what it lights are separate things: it is a child of the
    // root, but only the subtree of pkLit is affected.
    pkLight->AttachAffectedNode(pkLit);

    spRoot->UpdateEffects();
    ASSERT_TRUE(pkLitLeaf->m_spEffectState);
    EXPECT_EQ(pkLitLeaf->m_spEffectState->GetLights(), (NiInheritedEffects::EffectList{pkLight}));
    // A leaf that no effect reaches gets no state object at all, not an empty one.
    EXPECT_FALSE(pkDarkLeaf->m_spEffectState);

    // Updating from inside the lit subtree gathers the light from above.
    pkLitLeaf->m_spEffectState = nullptr;
    // Called on the leaf alone, so the light has to be collected from the parents' effect lists on
    // the way up.
    pkLitLeaf->UpdateEffects();
    ASSERT_TRUE(pkLitLeaf->m_spEffectState);
    EXPECT_EQ(pkLitLeaf->m_spEffectState->GetLights().size(), 1u);

    pkLight->RemoveAffectedNode(pkLit);
    // Removing the link does not by itself refresh the leaves; the state changes with the next
    // UpdateEffects, which resets it to null.
    spRoot->UpdateEffects();
    EXPECT_FALSE(pkLitLeaf->m_spEffectState);
}

TEST_F(NiNodeTest, NodesAndEffectsKeepEachOtherInTheirListsOnce)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
    // Three calls ask for the same link, two from the node's side and one from the light's. Each
    // list must still hold one entry, so an existing link is recognised from both sides.
    spNode->AddEffect(spLight.get());
    spNode->AttachEffect(spLight.get());
    spLight->AttachAffectedNode(spNode.get());
    EXPECT_EQ(spNode->GetEffectList().GetCount(), 1u);
    EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 1u);
    EXPECT_EQ(spLight->GetRefCount(), 1u); // the node takes no reference

    spLight->DetachAffectedNode(spNode.get());
    EXPECT_EQ(spNode->GetEffectList().GetCount(), 0u);
    EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 0u);
    spNode->RemoveEffect(spLight.get()); // absent: nothing

    spNode->AddEffect(spLight.get());
    // Clearing the node's list also has to take the node out of the light's list, as the links
    // exist in pairs.
    spNode->RemoveAllEffects();
    EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 0u);
}

TEST_F(NiNodeTest, DestroyingALightOrANodeUnlinksTheOther)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<NiNode> spOther = new NiNode;
    {
        // The nodes take no reference to the light, so it dies at the end of this block. It has to
        // remove itself from both effect lists, which would otherwise keep pointers to freed
        // memory.
        NiRefPtr<NiDirectionalLight> spLight = new NiDirectionalLight;
        spLight->AttachAffectedNode(spNode.get());
        spLight->AttachAffectedNode(spOther.get());
    }
    EXPECT_TRUE(spNode->GetEffectList().IsEmpty());
    EXPECT_TRUE(spOther->GetEffectList().IsEmpty());

    NiRefPtr<NiDirectionalLight> spLight = new NiDirectionalLight;
    spLight->AttachAffectedNode(spNode.get());
    spLight->AttachAffectedNode(spOther.get());
    // The opposite direction: the last reference to the node goes, and its entry disappears from
    // the light's list while the other node stays listed.
    spNode = nullptr;
    EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 1u);
    EXPECT_EQ(spLight->GetAffectedNodeList().GetHead(), spOther.get());
}

TEST_F(NiNodeTest, ReleaseRendererDataReachesEffectsAndChildren)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiNode* pkChild = new NiNode;
    spRoot->AttachChild(pkChild);
    SceneTestLeaf* pkLeaf = new SceneTestLeaf("leaf");
    pkChild->AttachChild(pkLeaf);
    pkLeaf->AttachProperty(new NiMaterialProperty);
    // The light is both a child of the root and in the root's effect list, yet exactly one
    // PurgeEffect call is expected. The material on the grandchild shows that the walk goes down
    // more than one level.
    NiAmbientLight* pkLight = new NiAmbientLight;
    spRoot->AttachChild(pkLight);
    pkLight->AttachAffectedNode(spRoot.get());
    kRenderer.ClearCalls();

    spRoot->ReleaseRendererData(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("PurgeEffect"), 1u);
    EXPECT_EQ(kRenderer.CountCalls("PurgeMaterial"), 1u);
    // Destroys the scene while the renderer still exists.
    spRoot = nullptr;
}

// ---- Cloning ------------------------------------------------------------------------------------

TEST_F(NiNodeTest, ACloneCopiesChildrenSharesPropertiesOnceAndRelightsItsSubtree)
{
    // The name mode is static and other tests change it. An exact copy of the names is also needed
    // for the equality check with the original.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiNode> spRoot = NamedNode("root");
    SceneTestLeaf* pkA = new SceneTestLeaf("a", 2.0f);
    SceneTestLeaf* pkB = new SceneTestLeaf("b");
    spRoot->SetChildAt(0, pkA);
    spRoot->SetChildAt(2, pkB); // hole at 1
    NiMaterialProperty* pkShared = new NiMaterialProperty;
    pkA->AttachProperty(pkShared);
    pkB->AttachProperty(pkShared);
    pkB->AttachProperty(new NiAlphaProperty);
    // The constructor binds the collision object to pkA, so the pointer is not kept here.
    new SceneTestCollision(pkA);
    NiPointLight* pkLight = new NiPointLight;
    pkLight->SetName("light");
    spRoot->AttachChild(pkLight);
    NiAmbientLight* pkOutside = new NiAmbientLight; // not in the cloned subtree
    NiRefPtr<NiAmbientLight> spOutside = pkOutside;
    pkLight->AttachAffectedNode(spRoot.get());
    // Attached after pkLight and therefore at the head of the root's effect list, since new
    // effects go in front. The clone has to end up with the same order, not the reverse.
    pkOutside->AttachAffectedNode(spRoot.get());
    spRoot->SetTranslate(1.0f, 2.0f, 3.0f);

    NiRefPtr<NiObject> spCloneObject = spRoot->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiNode::ms_kTypeRecord, spCloneObject.get()));
    NiNode* pkClone = static_cast<NiNode*>(spCloneObject.get());

    EXPECT_TRUE(spRoot->IsEqual(pkClone));
    EXPECT_EQ(SceneChildNames(*pkClone), (std::vector<std::string>{"a", "-", "b", "light"}));
    NiAVObject* pkCloneA = pkClone->GetAt(0);
    NiAVObject* pkCloneB = pkClone->GetAt(2);
    EXPECT_NE(pkCloneA, pkA);
    EXPECT_EQ(pkCloneA->GetParent(), pkClone);
    EXPECT_EQ(pkA->GetParent(), spRoot.get());

    // One copy of the shared material, used by both copies; the originals keep theirs.
    NiProperty* pkCloneShared = pkCloneA->GetProperty(NiProperty::MATERIAL);
    EXPECT_NE(pkCloneShared, pkShared);
    EXPECT_EQ(pkCloneB->GetProperty(NiProperty::MATERIAL), pkCloneShared);
    EXPECT_EQ(pkCloneB->GetProperty(NiProperty::ALPHA)->GetTypeRecord(), &NiAlphaProperty::ms_kTypeRecord);
    // Attaching puts a property at the head, so alpha comes before the material on the original.
    // Copying by attaching from head to tail would turn that order round.
    EXPECT_EQ(pkCloneB->GetPropertyList().GetHead(), pkCloneB->GetProperty(NiProperty::ALPHA));

    // The collision object is copied and bound to the copy.
    ASSERT_NE(pkCloneA->GetCollisionObject(), nullptr);
    EXPECT_NE(pkCloneA->GetCollisionObject(), pkA->GetCollisionObject());
    EXPECT_EQ(pkCloneA->GetCollisionObject()->GetSceneObject(), pkCloneA);
    EXPECT_EQ(pkA->GetCollisionObject()->GetSceneObject(), pkA);

    // The copied light lights the copy; the light from outside lights both.
    NiAVObject* pkCloneLight = pkClone->GetAt(3);
    // One effect is the copied light and the other is the light from outside. The latter is not
    // cloned, so it now lists two affected nodes: the original root and the copy.
    ASSERT_EQ(pkClone->GetEffectList().GetCount(), 2u);
    EXPECT_TRUE(pkClone->HasEffect(static_cast<NiDynamicEffect*>(pkCloneLight)));
    EXPECT_TRUE(pkClone->HasEffect(pkOutside));
    EXPECT_FALSE(pkClone->HasEffect(pkLight));
    EXPECT_EQ(pkOutside->GetAffectedNodeList().GetCount(), 2u);
    // The effect order comes out the same.
    EXPECT_EQ(spRoot->GetEffectList().GetHead(), pkOutside);
    EXPECT_EQ(pkClone->GetEffectList().GetHead(), pkOutside);

    // World data wait for the copy's first update.
    EXPECT_EQ(pkClone->GetWorldBound().m_fRadius, 0.0f);
    pkClone->Update(0.0f);
    // Both trees are updated to the same time, so that their world bounds are comparable.
    spRoot->Update(0.0f);
    EXPECT_TRUE(pkClone->GetWorldBound().Equals(spRoot->GetWorldBound()));
}

TEST_F(NiNodeTest, CloneNamesFollowTheCloningMode)
{
    struct Case
    {
        int32_t iMode;
        const char* pcExpected; // null: unnamed
    };
    const Case akCases[] = {
        {CloneSettings::COPY_NONE, nullptr},
        {CloneSettings::COPY_EXACT, "leaf"},
        {CloneSettings::COPY_UNIQUE, "leaf#"},
    };
    for (const Case& kCase : akCases)
    {
        // Both settings are static, so they are made again for each case before cloning. The name
        // checked is that of a child, which shows that the mode applies to the whole subtree.
        CloneSettings::SetNameMode(kCase.iMode);
        CloneSettings::SetAppendChar('#');
        NiRefPtr<NiNode> spRoot = NamedNode("root");
        spRoot->AttachChild(new SceneTestLeaf("leaf"));
        NiRefPtr<NiObject> spClone = spRoot->Clone();
        const char* pcName = static_cast<NiNode*>(spClone.get())->GetAt(0)->GetName();
        if (kCase.pcExpected == nullptr)
        {
            EXPECT_EQ(pcName, nullptr);
        }
        else
        {
            EXPECT_STREQ(pcName, kCase.pcExpected);
        }
    }
}

TEST_F(NiNodeTest, EqualityComparesChildrenSlotBySlotAndEffects)
{
    // Builds a, hole, b anew on each call, so the nodes compared share no objects.
    auto kMake = []() {
        NiRefPtr<NiNode> spNode = NamedNode("n");
        spNode->SetChildAt(0, new SceneTestLeaf("a"));
        spNode->SetChildAt(2, new SceneTestLeaf("b"));
        return spNode;
    };
    NiRefPtr<NiNode> spA = kMake();
    NiRefPtr<NiNode> spB = kMake();
    EXPECT_TRUE(spA->IsEqual(spB.get()));

    // Moves b from slot 2 to slot 1. Children and order stay the same and just the hole is gone,
    // which is enough to make the nodes unequal.
    NiRefPtr<NiAVObject> spMoved = spB->DetachChildAt(2);
    spB->SetChildAt(1, spMoved.get());
    EXPECT_FALSE(spA->IsEqual(spB.get()));

    NiRefPtr<NiNode> spC = kMake();
    NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
    spC->AddEffect(spLight.get());
    EXPECT_FALSE(spA->IsEqual(spC.get()));
    NiRefPtr<NiAmbientLight> spLight2 = new NiAmbientLight;
    // The two lights are separate objects in the same state, so effects are compared by content
    // and not by address.
    spA->AddEffect(spLight2.get());
    EXPECT_TRUE(spA->IsEqual(spC.get()));
}

TEST_F(NiNodeTest, DebugLinesAddVisibilityAndEffects)
{
    NiRefPtr<NiNode> spNode = NamedNode("n");
    NiRefPtr<NiAmbientLight> spA = new NiAmbientLight;
    NiRefPtr<NiAmbientLight> spB = new NiAmbientLight;
    spNode->AddEffect(spA.get());
    spNode->AddEffect(spB.get());
    const std::vector<std::string> kLines = NetDebugLines(*spNode);
    const int iHeader = NetFindLine(kLines, "--- NiNode ---");
    // The lines below are read relative to the header, so the test has to stop here if the header
    // was not found.
    ASSERT_GE(iHeader, 0);
    EXPECT_EQ(kLines[iHeader + 1], "m_bVisual = false");
    // rfind with position 0 tests whether the line starts with the text. What follows the equals
    // sign is left open.
    EXPECT_EQ(kLines[iHeader + 2].rfind("effect[0] = ", 0), 0u);
    EXPECT_EQ(kLines[iHeader + 3].rfind("effect[1] = ", 0), 0u);
}
