#include "client/world/map/FarCellSet.h"
#include "client/world/map/FarCellVisitor.h"
#include "client/app/helpers/NodeVisitor.h"
#include "client/world/map/WorldQuadtree.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// A scene object with a fixed world bound, as a map object the quadtree sorts.
class QuadtreeTestObject : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(QuadtreeTestObject, NiAVObject)
public:
    QuadtreeTestObject(float fX, float fY, float fRadius)
    {
        NiSphereBound kBound;
        kBound.m_kCenter = NiPoint3(fX, fY, 0.0f);
        kBound.m_fRadius = fRadius;
        SetWorldBound(kBound);
    }
};

namespace
{
NiRefPtr<QuadtreeTestObject> MakeQuadObject(float fX, float fY, float fRadius)
{
    return NiRefPtr<QuadtreeTestObject>(new QuadtreeTestObject(fX, fY, fRadius));
}

bool IsQuadCellName(const NiAVObject* pkObject)
{
    return pkObject != nullptr && pkObject->GetName() != nullptr && std::strcmp(pkObject->GetName(), ">") == 0;
}

// Levels between the node and the root (0 for the root).
int QuadDepthBelow(const NiAVObject* pkObject, const NiNode* pkRoot)
{
    int iDepth = 0;
    for (const NiAVObject* pk = pkObject; pk != nullptr && pk != pkRoot; pk = pk->GetParent())
        ++iDepth;
    return iDepth;
}

// Whether the node's first four slots hold new, empty-flagged cells.
void ExpectQuadrants(const NiNode* pkCell)
{
    ASSERT_GE(pkCell->GetArrayCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const NiAVObject* pkQuadrant = pkCell->GetAt(i);
        ASSERT_TRUE(IsKindOf(&NiNode::ms_kTypeRecord, pkQuadrant)) << i;
        EXPECT_TRUE(IsQuadCellName(pkQuadrant)) << i;
        EXPECT_EQ(pkQuadrant->GetFlags() & 0x001E, 0x0012) << i;
    }
}

NiNode* QuadChild(NiNode* pkNode, uint32_t uiIndex)
{
    NiAVObject* pkChild = pkNode != nullptr ? pkNode->GetAt(uiIndex) : nullptr;
    return IsKindOf(&NiNode::ms_kTypeRecord, pkChild) ? static_cast<NiNode*>(pkChild) : nullptr;
}

bool BoundCovers(const NiSphereBound& kOuter, const NiSphereBound& kInner)
{
    const float fDx = kOuter.m_kCenter.x - kInner.m_kCenter.x;
    const float fDy = kOuter.m_kCenter.y - kInner.m_kCenter.y;
    const float fDz = kOuter.m_kCenter.z - kInner.m_kCenter.z;
    return std::sqrt(fDx * fDx + fDy * fDy + fDz * fDz) + kInner.m_fRadius <= kOuter.m_fRadius * 1.0001f + 0.01f;
}

// The world map's far-cell pass around a point.
void RunFarCellPass(NiNode* pkRoot, FarCellSet& kSet, const NiPoint3& kCentre, float fRadius)
{
    for (uint32_t i = 0; i < kSet.m_kCells.GetSize(); ++i)
    {
        if (NiNode* pkCell = kSet.m_kCells.GetAt(i))
            pkCell->SetSelectiveUpdate(true);
    }
    kSet.m_kCells.RemoveAll();
    kSet.m_kCentre = kCentre;
    kSet.m_fRadius = fRadius;
    FarCellVisitor kVisitor;
    kVisitor.Traverse(pkRoot, &NiNode::ms_kTypeRecord, &kSet);
}

}

class WorldQuadtreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spRoot = new NiNode();
        m_spRoot->SetName("WorldRoot");
        m_kTree.Init(5, 512, 50.0f, m_spRoot.get());
    }
    EngineStartupScope m_kEngine;
    NiRefPtr<NiNode> m_spRoot;
    WorldQuadtree m_kTree;
};

TEST_F(WorldQuadtreeTest, InitCountsTheBinaryDigitsOfTheGridSize)
{
    EXPECT_EQ(m_kTree.GetLevelCount(), 10);
    EXPECT_EQ(m_kTree.GetMaxDepth(), 5);
    EXPECT_EQ(m_kTree.GetGridSize(), 512);
    EXPECT_FLOAT_EQ(m_kTree.GetCellSize(), 50.0f);
    EXPECT_EQ(m_kTree.GetRoot(), m_spRoot.get());

    const std::pair<int32_t, int32_t> akCases[] = {{1, 1}, {2, 2}, {3, 2}, {256, 9}, {513, 10}, {1024, 11}, {0, 1}};
    for (const auto& [iGrid, iLevels] : akCases)
    {
        WorldQuadtree kTree;
        kTree.Init(5, iGrid, 50.0f, nullptr);
        EXPECT_EQ(kTree.GetLevelCount(), iLevels) << iGrid;
    }
}

TEST_F(WorldQuadtreeTest, LevelForIsTheDeepestCommonCellCappedAtTheMaximumDepth)
{
    struct Case
    {
        int32_t x0, x1, y0, y1;
        bool bRefuse;
        int32_t iLevel;
    };
    const Case akCases[] = {
        {19, 20, 19, 20, false, 5},  // 19 ^ 20 = 7: level 7, capped at 5
        {0, 511, 0, 0, false, 1},    // 9 digits differ
        {0, 512, 0, 0, false, 0},    // 10 digits differ
        {255, 256, 10, 10, false, 1},
        {300, 300, 300, 300, false, 5},
        {-5, 3, 0, 0, false, 5},     // -5 taken as 0
        {-5, 3, 0, 0, true, -1},
        {600, 700, 10, 10, false, 5}, // both taken as 512
        {600, 700, 10, 10, true, -1},
        {0, 512, 0, 0, true, 0},     // 512 itself is inside
        {10, 10, 0, 513, true, -1},
    };
    for (const Case& k : akCases)
    {
        EXPECT_EQ(m_kTree.LevelFor(k.x0, k.x1, k.y0, k.y1, k.bRefuse), k.iLevel)
            << k.x0 << ".." << k.x1 << ", " << k.y0 << ".." << k.y1 << " refuse " << k.bRefuse;
    }
    WorldQuadtree kDeep;
    kDeep.Init(20, 512, 50.0f, nullptr);
    EXPECT_EQ(kDeep.LevelFor(19, 20, 19, 20, false), 7);
    EXPECT_EQ(kDeep.LevelFor(7, 7, 7, 7, false), 10);
}

TEST_F(WorldQuadtreeTest, GetCellDescendsByQuadrantAndCreatesTheQuadrantsOnTheWay)
{
    EXPECT_EQ(m_kTree.GetCell(-1, 0, 0), nullptr);
    // Level 0 is the root as it is: no quadrants are made.
    EXPECT_EQ(m_kTree.GetCell(0, 300, 300), m_spRoot.get());
    EXPECT_EQ(m_spRoot->GetArrayCount(), 0u);

    // Level 1 is the root too, now with its quadrants.
    EXPECT_EQ(m_kTree.GetCell(1, 300, 300), m_spRoot.get());
    ExpectQuadrants(m_spRoot.get());
    EXPECT_EQ(m_spRoot->GetArrayCount(), 4u);

    // Level 2: the quadrant of the point, in the order (low, low), (high, low), (low, high), (high, high).
    struct Case
    {
        int32_t x, y;
        uint32_t uiSlot;
    };
    for (const Case& k : {Case{10, 10, 0}, Case{300, 10, 1}, Case{10, 300, 2}, Case{300, 300, 3}})
    {
        NiNode* pkCell = m_kTree.GetCell(2, k.x, k.y);
        EXPECT_EQ(pkCell, m_spRoot->GetAt(k.uiSlot)) << k.x << "," << k.y;
        ExpectQuadrants(pkCell);
    }

    // Level 5 of (300, 10): slots 1, 0 (44 of 256), 0 (44 of 128), 1 (44 of 64: 44 / 32).
    NiNode* pkDeep = m_kTree.GetCell(5, 300, 10);
    ASSERT_NE(pkDeep, nullptr);
    EXPECT_EQ(pkDeep, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 1), 0), 0), 1));
    EXPECT_EQ(QuadDepthBelow(pkDeep, m_spRoot.get()), 4);
    ExpectQuadrants(pkDeep);
    // The same call again finds the same cell without making new ones.
    EXPECT_EQ(m_kTree.GetCell(5, 300, 10), pkDeep);
    EXPECT_EQ(pkDeep->GetArrayCount(), 4u);

    WorldQuadtree kNoRoot;
    kNoRoot.Init(5, 512, 50.0f, nullptr);
    EXPECT_EQ(kNoRoot.GetCell(3, 1, 1), nullptr);
}

TEST_F(WorldQuadtreeTest, ASmallObjectHangsFourLevelsDownAndItsEmptyQuadrantsArePruned)
{
    NiRefPtr<QuadtreeTestObject> spObject = MakeQuadObject(1000.0f, 1000.0f, 10.0f);
    NiNode* pkCell = m_kTree.Insert(spObject.get());
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(spObject->GetParent(), pkCell);
    EXPECT_EQ(QuadDepthBelow(pkCell, m_spRoot.get()), 4);
    // Grid 20 lies in the lowest quadrant down to the span of 32.
    EXPECT_EQ(pkCell, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 0), 0), 0), 0));
    ExpectQuadrants(pkCell);
    EXPECT_EQ(pkCell->GetAt(4), spObject.get());

    m_kTree.PruneEmptyCells();
    // The object's cell keeps only the object; each cell on the way keeps only the way down.
    EXPECT_EQ(pkCell->GetChildCount(), 1u);
    EXPECT_EQ(spObject->GetParent(), pkCell);
    for (NiNode* pkWalk = pkCell->GetParent(); pkWalk != nullptr; pkWalk = pkWalk->GetParent())
        EXPECT_EQ(pkWalk->GetChildCount(), 1u);

    m_spRoot->Update(0.0f);
    EXPECT_TRUE(BoundCovers(m_spRoot->GetWorldBound(), spObject->GetWorldBound()));
    EXPECT_TRUE(BoundCovers(pkCell->GetWorldBound(), spObject->GetWorldBound()));
}

TEST_F(WorldQuadtreeTest, AnObjectAcrossAHighGridLineHangsNearTheRoot)
{
    // Radius 200 centred on the middle line x = 12800: grid 252..260 differs in 9 digits: level 1.
    NiRefPtr<QuadtreeTestObject> spWide = MakeQuadObject(12800.0f, 5025.0f, 200.0f);
    EXPECT_EQ(m_kTree.Insert(spWide.get()), m_spRoot.get());
    ExpectQuadrants(m_spRoot.get());
    EXPECT_EQ(m_spRoot->GetAt(4), spWide.get());

    // Radius 200 on a lower line (x = 1600, grid 28..36): one level deeper than 5 allows? 28 ^ 36 = 56,
    // 6 digits: level 4, three levels below the root.
    NiRefPtr<QuadtreeTestObject> spLower = MakeQuadObject(1600.0f, 1625.0f, 200.0f);
    NiNode* pkCell = m_kTree.Insert(spLower.get());
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(QuadDepthBelow(pkCell, m_spRoot.get()), 3);
}

TEST_F(WorldQuadtreeTest, ARootLevelObjectMakesWayForTheQuadrants)
{
    // The whole map: level 0, into the root's first slot before any quadrant exists.
    NiRefPtr<QuadtreeTestObject> spHuge = MakeQuadObject(12800.0f, 12800.0f, 13000.0f);
    EXPECT_EQ(m_kTree.Insert(spHuge.get()), m_spRoot.get());
    EXPECT_EQ(m_spRoot->GetAt(0), spHuge.get());

    // A later object still reaches its deep cell; the first stays in the root.
    NiRefPtr<QuadtreeTestObject> spSmall = MakeQuadObject(1000.0f, 1000.0f, 10.0f);
    NiNode* pkCell = m_kTree.Insert(spSmall.get());
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(QuadDepthBelow(pkCell, m_spRoot.get()), 4);
    ExpectQuadrants(m_spRoot.get());
    EXPECT_EQ(spHuge->GetParent(), m_spRoot.get());
    EXPECT_EQ(m_spRoot->GetChildCount(), 5u);
}

TEST_F(WorldQuadtreeTest, PrunedQuadrantsComeBackWhenAnObjectNeedsThem)
{
    NiRefPtr<QuadtreeTestObject> spFirst = MakeQuadObject(1000.0f, 1000.0f, 10.0f);
    NiRefPtr<QuadtreeTestObject> spWide = MakeQuadObject(12800.0f, 5025.0f, 200.0f);
    m_kTree.Insert(spFirst.get());
    m_kTree.Insert(spWide.get());
    m_kTree.PruneEmptyCells();
    EXPECT_EQ(m_spRoot->GetAt(1), nullptr); // pruned

    // An object in the pruned quadrant (high x, low y) gets a new cell there, not the root:
    // grid 400 goes to slots 1, 1 (144 of 256), 0 (16 of 128), 0 (16 of 64).
    NiRefPtr<QuadtreeTestObject> spLate = MakeQuadObject(20000.0f, 1000.0f, 10.0f);
    NiNode* pkCell = m_kTree.Insert(spLate.get());
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(QuadDepthBelow(pkCell, m_spRoot.get()), 4);
    EXPECT_EQ(QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 1), 1), 0), 0), pkCell);
    EXPECT_EQ(spWide->GetParent(), m_spRoot.get());
    EXPECT_EQ(spFirst->GetParent(), QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 0), 0), 0), 0));
}

TEST_F(WorldQuadtreeTest, AnObjectBeyondTheMapHangsInTheCellOfItsWrappedPosition)
{
    // x = 30000 is grid 600, wrapped to 88: slots 0, 0, 1 (88 of 128 is high), 0 (24 of 64).
    NiRefPtr<QuadtreeTestObject> spFar = MakeQuadObject(30000.0f, 100.0f, 10.0f);
    NiNode* pkCell = m_kTree.Insert(spFar.get());
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(pkCell, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 0), 0), 1), 0));
    EXPECT_EQ(pkCell, m_kTree.GetCell(5, 88, 2));

    m_kTree.PruneEmptyCells();
    m_spRoot->Update(0.0f);
    EXPECT_TRUE(BoundCovers(pkCell->GetWorldBound(), spFar->GetWorldBound()));
    EXPECT_TRUE(BoundCovers(m_spRoot->GetWorldBound(), spFar->GetWorldBound()));
}

TEST_F(WorldQuadtreeTest, NegativeGridCoordinatesFollowTruncatedDivision)
{
    // -2 truncates to quadrant 0 at every level.
    NiNode* pkLow = m_kTree.GetCell(5, -2, 2);
    EXPECT_EQ(pkLow, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 0), 0), 0), 0));
    // -300 / 256 is -1: with a low y the index is negative and the descent ends at the root.
    EXPECT_EQ(m_kTree.GetCell(5, -300, 2), m_spRoot.get());
    // With y = 300 the index is -1 + 2 = 1; further down -300 % 256 = -44 and 300 % 256 = 44
    // stay in quadrant 0 until the span of 64, where -44 / 32 = -1 and 44 / 32 = 1 give 1 again.
    NiNode* pkMixed = m_kTree.GetCell(5, -300, 300);
    EXPECT_EQ(pkMixed, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 1), 0), 0), 1));
    // Further down still, -44 % 64 = -44 and -44 / 32 = -1 with y 44 / 32 = 1: index 1.
    NiNode* pkDeeper = m_kTree.GetCell(5, -44, 44);
    EXPECT_EQ(pkDeeper, QuadChild(QuadChild(QuadChild(QuadChild(m_spRoot.get(), 0), 0), 0), 1));

    // Through Insert: x = -15000 is grid -300.
    NiRefPtr<QuadtreeTestObject> spWest = MakeQuadObject(-15000.0f, 100.0f, 10.0f);
    EXPECT_EQ(m_kTree.Insert(spWest.get()), m_spRoot.get());
    m_spRoot->Update(0.0f);
    EXPECT_TRUE(BoundCovers(m_spRoot->GetWorldBound(), spWest->GetWorldBound()));
}

TEST_F(WorldQuadtreeTest, InsertRefusesWhatCannotHangInTheTree)
{
    EXPECT_EQ(m_kTree.Insert(nullptr), nullptr);

    // The root itself, and an ancestor of the root, cannot go below it.
    NiRefPtr<NiNode> spAbove = new NiNode();
    spAbove->AttachChild(m_spRoot.get());
    EXPECT_EQ(m_kTree.Insert(m_spRoot.get()), nullptr);
    EXPECT_EQ(m_kTree.Insert(spAbove.get()), nullptr);
    EXPECT_EQ(m_spRoot->GetParent(), spAbove.get());

    NiRefPtr<QuadtreeTestObject> spObject = MakeQuadObject(1000.0f, 1000.0f, 10.0f);
    for (float fCell : {0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        WorldQuadtree kBad;
        kBad.Init(5, 512, fCell, m_spRoot.get());
        EXPECT_EQ(kBad.Insert(spObject.get()), nullptr) << fCell;
    }
    WorldQuadtree kNoGrid;
    kNoGrid.Init(5, 0, 50.0f, m_spRoot.get());
    EXPECT_EQ(kNoGrid.Insert(spObject.get()), nullptr);
    WorldQuadtree kNoRoot;
    kNoRoot.Init(5, 512, 50.0f, nullptr);
    EXPECT_EQ(kNoRoot.Insert(spObject.get()), nullptr);
    EXPECT_EQ(spObject->GetParent(), nullptr);
}

TEST_F(WorldQuadtreeTest, OutlandishBoundsAndDepthsStayInsideTheTree)
{
    const float fInf = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y, r;
    };
    for (const Case& k : {Case{1e30f, -1e30f, 1.0f}, Case{fNaN, 100.0f, 1.0f}, Case{100.0f, 100.0f, fInf},
                          Case{-fInf, fInf, 5.0f}, Case{100.0f, 100.0f, fNaN}})
    {
        NiRefPtr<QuadtreeTestObject> spObject = MakeQuadObject(k.x, k.y, k.r);
        NiNode* pkCell = m_kTree.Insert(spObject.get());
        ASSERT_NE(pkCell, nullptr) << k.x << "," << k.y << "," << k.r;
        EXPECT_EQ(spObject->GetParent(), pkCell);
        EXPECT_LE(QuadDepthBelow(pkCell, m_spRoot.get()), 4);
    }

    // A maximum depth beyond the grid's digits ends where the grid has no finer cells.
    WorldQuadtree kDeep;
    NiRefPtr<NiNode> spDeepRoot = new NiNode();
    kDeep.Init(40, 512, 50.0f, spDeepRoot.get());
    NiNode* pkCell = kDeep.GetCell(40, 511, 511);
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(QuadDepthBelow(pkCell, spDeepRoot.get()), 9);
    NiNode* pkOther = kDeep.GetCell(1000, 3, 3);
    ASSERT_NE(pkOther, nullptr);
    EXPECT_EQ(QuadDepthBelow(pkOther, spDeepRoot.get()), 9);
}

TEST_F(WorldQuadtreeTest, PruningIsOnePassThatTestsEachCellBeforeDescending)
{
    // The root's quadrants and the quadrants of its first quadrant, all empty.
    NiNode* pkFirst = m_kTree.GetCell(2, 0, 0);
    ASSERT_EQ(pkFirst, m_spRoot->GetAt(0));
    ExpectQuadrants(pkFirst);
    // A node of the map that is not a cell is left alone, empty or not.
    NiRefPtr<NiNode> spPlain = new NiNode();
    spPlain->SetName(">tree");
    m_spRoot->AttachChild(spPlain.get());

    m_kTree.PruneEmptyCells();
    EXPECT_EQ(m_spRoot->GetAt(0), pkFirst); // lost its children, stays, now empty
    EXPECT_EQ(pkFirst->GetChildCount(), 0u);
    EXPECT_EQ(m_spRoot->GetChildCount(), 2u);
    EXPECT_EQ(spPlain->GetParent(), m_spRoot.get());

    // A second pass removes the cell emptied by the first.
    m_kTree.PruneEmptyCells();
    EXPECT_EQ(m_spRoot->GetChildCount(), 1u);
    EXPECT_EQ(m_spRoot->GetAt(0), nullptr);
    EXPECT_EQ(m_spRoot->GetName(), std::string("WorldRoot"));
}

namespace
{
NiRefPtr<NiNode> MakeBoundCell(float fX, float fY, float fRadius, const char* pcName = ">")
{
    NiRefPtr<NiNode> spCell = WorldQuadtree::CreateCell();
    spCell->SetName(pcName);
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(fX, fY, 0.0f);
    kBound.m_fRadius = fRadius;
    spCell->SetWorldBound(kBound);
    return spCell;
}
}

TEST(FarCellVisitorTest, ClearsAndListsCellsWhollyOutsideTheSquare)
{
    EngineStartupScope kEngine;
    FarCellSet kSet;
    kSet.m_kCentre = NiPoint3(10000.0f, 10000.0f, 0.0f);
    kSet.m_fRadius = 2000.0f;
    struct Case
    {
        float x, y, r;
        int32_t iResult;
    };
    const Case akCases[] = {
        {13000.0f, 10000.0f, 500.0f, -1},  // begins at 12500, beyond 12000
        {13000.0f, 10000.0f, 1000.0f, 1},  // begins at 12000: touches
        {7000.0f, 10000.0f, 999.0f, -1},   // ends at 7999, below 8000
        {7000.0f, 10000.0f, 1000.0f, 1},   // ends at 8000: touches
        {10000.0f, 12600.0f, 500.0f, -1},  // far on y only
        {10000.0f, 7400.0f, 500.0f, -1},
        {10000.0f, 10000.0f, 10.0f, 1},    // inside
        {13000.0f, 13000.0f, 4000.0f, 1},  // overlaps
        {-50000.0f, 10000.0f, 0.0f, -1},
    };
    for (const Case& k : akCases)
    {
        NiRefPtr<NiNode> spCell = MakeBoundCell(k.x, k.y, k.r);
        const uint32_t uiListedBefore = kSet.m_kCells.GetEffectiveSize();
        FarCellVisitor kVisitor;
        EXPECT_EQ(kVisitor.Visit(spCell.get(), &kSet), k.iResult) << k.x << "," << k.y << " r " << k.r;
        const bool bFar = k.iResult == -1;
        EXPECT_EQ(spCell->GetSelectiveUpdate(), !bFar);
        EXPECT_EQ(kSet.m_kCells.GetEffectiveSize(), uiListedBefore + (bFar ? 1u : 0u));
        if (bFar)
        {
            EXPECT_EQ(kSet.m_kCells.GetAt(kSet.m_kCells.GetSize() - 1), spCell.get());
        }
    }

    // A far cell already cleared is skipped again but not listed twice.
    FarCellVisitor kVisitor;
    NiRefPtr<NiNode> spCleared = MakeBoundCell(20000.0f, 0.0f, 1.0f);
    spCleared->SetSelectiveUpdate(false);
    const uint32_t uiListed = kSet.m_kCells.GetEffectiveSize();
    EXPECT_EQ(kVisitor.Visit(spCleared.get(), &kSet), -1);
    EXPECT_EQ(kSet.m_kCells.GetEffectiveSize(), uiListed);

    // Nodes that are not cells are passed through, far or not.
    for (const char* pcName : {">tree", "cell", ">>"})
    {
        NiRefPtr<NiNode> spPlain = MakeBoundCell(20000.0f, 0.0f, 1.0f, pcName);
        EXPECT_EQ(kVisitor.Visit(spPlain.get(), &kSet), 1) << pcName;
        EXPECT_TRUE(spPlain->GetSelectiveUpdate());
    }
    NiRefPtr<NiNode> spUnnamed = new NiNode();
    EXPECT_EQ(kVisitor.Visit(spUnnamed.get(), &kSet), 1);

    NiRefPtr<NiNode> spCell = MakeBoundCell(20000.0f, 0.0f, 1.0f);
    EXPECT_EQ(kVisitor.Visit(nullptr, &kSet), 0);
    EXPECT_EQ(kVisitor.Visit(spCell.get(), nullptr), 0);
    EXPECT_TRUE(spCell->GetSelectiveUpdate());
}

TEST_F(WorldQuadtreeTest, FarCellPassSwitchesRegionsOffAndBackOn)
{
    // Objects in four corners of the map and one near (10000, 10000).
    std::vector<NiRefPtr<QuadtreeTestObject>> kObjects;
    for (const auto& [fX, fY] : {std::pair{1000.0f, 1000.0f}, std::pair{24000.0f, 1000.0f},
                                 std::pair{1000.0f, 24000.0f}, std::pair{24000.0f, 24000.0f},
                                 std::pair{10000.0f, 10000.0f}})
    {
        kObjects.push_back(MakeQuadObject(fX, fY, 10.0f));
        ASSERT_NE(m_kTree.Insert(kObjects.back().get()), nullptr);
    }
    m_kTree.PruneEmptyCells();
    m_spRoot->Update(0.0f);

    NiNode* pkNearCell = kObjects[4]->GetParent();
    NiNode* pkCornerCell = kObjects[3]->GetParent();
    // The far corner's highest cell below the root: the root's quadrant (high, high).
    NiNode* pkCornerTop = QuadChild(m_spRoot.get(), 3);
    ASSERT_NE(pkCornerTop, nullptr);

    FarCellSet kSet;
    RunFarCellPass(m_spRoot.get(), kSet, NiPoint3(10000.0f, 10000.0f, 0.0f), 2000.0f);
    EXPECT_GT(kSet.m_kCells.GetEffectiveSize(), 0u);
    for (uint32_t i = 0; i < kSet.m_kCells.GetSize(); ++i)
    {
        NiNode* pkListed = kSet.m_kCells.GetAt(i);
        ASSERT_NE(pkListed, nullptr);
        EXPECT_FALSE(pkListed->GetSelectiveUpdate());
        // Nothing below a listed cell was visited: no listed cell has a listed ancestor.
        for (NiNode* pkUp = pkListed->GetParent(); pkUp != nullptr && pkUp != m_spRoot.get(); pkUp = pkUp->GetParent())
            EXPECT_TRUE(pkUp->GetSelectiveUpdate());
    }
    EXPECT_TRUE(pkNearCell->GetSelectiveUpdate());
    EXPECT_FALSE(pkCornerTop->GetSelectiveUpdate());
    EXPECT_TRUE(pkCornerCell->GetSelectiveUpdate()); // below a far cell: not visited

    // The next pass around the far corner: its cells get their bit back; the near cell's region
    // is now far.
    RunFarCellPass(m_spRoot.get(), kSet, NiPoint3(24000.0f, 24000.0f, 0.0f), 2000.0f);
    EXPECT_TRUE(pkCornerTop->GetSelectiveUpdate());
    EXPECT_TRUE(pkCornerCell->GetSelectiveUpdate());
    bool bNearRegionOff = false;
    for (NiNode* pkUp = pkNearCell; pkUp != nullptr && pkUp != m_spRoot.get(); pkUp = pkUp->GetParent())
        bNearRegionOff = bNearRegionOff || !pkUp->GetSelectiveUpdate();
    EXPECT_TRUE(bNearRegionOff);

    // A cell still far in the next pass loses its bit again.
    NiNode* pkOrigin = QuadChild(m_spRoot.get(), 0);
    RunFarCellPass(m_spRoot.get(), kSet, NiPoint3(24000.0f, 24000.0f, 0.0f), 2000.0f);
    ASSERT_NE(pkOrigin, nullptr);
    EXPECT_FALSE(pkOrigin->GetSelectiveUpdate());
    bool bListed = false;
    for (uint32_t i = 0; i < kSet.m_kCells.GetSize(); ++i)
        bListed = bListed || kSet.m_kCells.GetAt(i) == pkOrigin;
    EXPECT_TRUE(bListed);
}
