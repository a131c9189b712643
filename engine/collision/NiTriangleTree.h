#pragma once
// NiTriangleTree: a hierarchy of oriented boxes over the triangles of one triangle object, for
// triangle-level collision between moving objects and for ray picks.
//
// Inner nodes (branches) have two children or none; leaves hold one triangle as three pointers
// into the collision record's world-vertex array, so refreshing that array moves every leaf.
// World boxes are placed lazily, node by node, against the tree's version counter, which
// SetTransform raises when the object's world transform changes. Not streamed. Game thread only.
#include "engine/collision/NiCollisionDistance.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAVObject;
class NiTriangleTree;
struct NiCollisionReport;

// One triangle a ray crossed.
struct PickHit
{
    NiRefPtr<NiAVObject> spTarget;
    NiPoint3 kPoint;
    float fT = 0.0f;
    NiPoint3 kNormal; // written when the pick asks for normals
};

// A ray pick over triangle trees: options in, hits out (owned).
struct NiTrianglePick
{
    bool bFrontOnly = false; // reject triangles seen from behind
    bool bNormals = false;
    std::vector<std::unique_ptr<PickHit>> kHits;
    PickHit* pkLastHit = nullptr;

    // Orders the hits by ray parameter, nearest first.
    void SortHits();
};

class NiTriangleTreeNode
{
public:
    virtual ~NiTriangleTreeNode() = default;
    virtual bool IsLeaf() const = 0;
    virtual bool TestCollision(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1,
                               int32_t iDepth0, int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1) = 0;
    virtual int32_t FindCollisions(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                   NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0, int32_t iDepth1,
                                   uint32_t uiVersion0, uint32_t uiVersion1, bool& rbCollided) = 0;
    virtual int32_t Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick, bool& rbHit,
                         NiAVObject* pkObject, uint32_t uiVersion) = 0;

    const NiOrientedBox& GetModelBox() const { return m_kModel; }
    const NiOrientedBox& GetWorldBox() const { return m_kWorld; }
    NiTriangleTree* GetTree() const { return m_pkTree; }

protected:
    explicit NiTriangleTreeNode(NiTriangleTree* pkTree) : m_pkTree(pkTree) {}
    // Places the world box from the model box when the version differs from the cached one.
    void UpdateWorldBox(const NiTransform3D& kTransform, uint32_t uiVersion);
    // Common start of a node-pair query: false when there is no other node or the moving boxes
    // do not overlap over the time step.
    bool PairPrelude(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1, uint32_t uiVersion0,
                     uint32_t uiVersion1);
    int32_t BoxContact(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1, NiAVObject* pkObject0,
                       NiAVObject* pkObject1, bool& rbCollided);

    NiOrientedBox m_kModel;
    NiOrientedBox m_kWorld;
    NiTriangleTree* m_pkTree;
    uint32_t m_uiVersion = 0;

    friend class NiTriangleTreeBranch;
    friend class NiTriangleTreeLeaf;
    friend class NiTriangleTree;
};

class NiTriangleTreeLeaf : public NiTriangleTreeNode
{
public:
    NiTriangleTreeLeaf(NiTriangleTree* pkTree, const uint16_t* pusList, const NiPoint3* pkModel, NiPoint3* pkWorld,
                       uint16_t usTriangle);
    bool IsLeaf() const override { return true; }
    bool TestCollision(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0,
                       int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1) override;
    int32_t FindCollisions(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                           NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0, int32_t iDepth1,
                           uint32_t uiVersion0, uint32_t uiVersion1, bool& rbCollided) override;
    int32_t Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick, bool& rbHit,
                 NiAVObject* pkObject, uint32_t uiVersion) override;

    NiPoint3* m_apkVertex[3];
};

class NiTriangleTreeBranch : public NiTriangleTreeNode
{
public:
    // The top branch over all triangles with the whole build below it.
    NiTriangleTreeBranch(NiTriangleTree* pkTree, uint16_t usTriangles, const uint16_t* pusList,
                         const NiPoint3* pkModel, NiPoint3* pkWorld, int32_t iLeafThreshold);
    ~NiTriangleTreeBranch() override;
    bool IsLeaf() const override { return false; }
    bool HasChildren() const { return m_pkFirst != nullptr || m_pkSecond != nullptr; }
    NiTriangleTreeNode* GetFirst() const { return m_pkFirst; }
    NiTriangleTreeNode* GetSecond() const { return m_pkSecond; }
    bool TestCollision(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0,
                       int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1) override;
    int32_t FindCollisions(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                           NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0, int32_t iDepth1,
                           uint32_t uiVersion0, uint32_t uiVersion1, bool& rbCollided) override;
    int32_t Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick, bool& rbHit,
                 NiAVObject* pkObject, uint32_t uiVersion) override;

private:
    struct BuildData;
    explicit NiTriangleTreeBranch(NiTriangleTree* pkTree) : NiTriangleTreeNode(pkTree) {}
    void Build(BuildData& kData, uint32_t uiStart, uint32_t uiEnd, uint32_t* puiInput, uint32_t* puiOutput);
    void Fit(const BuildData& kData, uint32_t uiStart, uint32_t uiEnd, const uint32_t* puiInput);
    uint32_t Partition(const BuildData& kData, uint32_t uiStart, uint32_t uiEnd, const uint32_t* puiInput,
                       uint32_t* puiOutput) const;

    NiTriangleTreeNode* m_pkFirst = nullptr;
    NiTriangleTreeNode* m_pkSecond = nullptr;
};

class NiTriangleTree
{
public:
    // At least one triangle; the root is a leaf of triangle 0 below two triangles.
    NiTriangleTree(uint16_t usTriangles, const uint16_t* pusList, const NiPoint3* pkModel, NiPoint3* pkWorld,
                   int32_t iLeafThreshold);
    virtual ~NiTriangleTree();
    NiTriangleTree(const NiTriangleTree&) = delete;
    NiTriangleTree& operator=(const NiTriangleTree&) = delete;

    virtual bool TestCollision(NiTriangleTree* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0,
                               int32_t iDepth1);
    // 0 go on, 1 end the walk of the present pair of records, 2 stop this pair.
    virtual int32_t FindCollisions(NiTriangleTree* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                   NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0, int32_t iDepth1,
                                   bool& rbCollided);
    virtual int32_t Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick, bool& rbHit,
                         NiAVObject* pkObject);

    void SetTransform(const NiTransform3D& kTransform);
    const NiTransform3D& GetTransform() const { return m_kTransform; }
    uint32_t GetVersion() const { return m_uiVersion; }
    bool IsChanged() const { return m_bChanged; }
    void SetTimeStep(float fTime) { m_fTimeStep = fTime; }
    float GetTimeStep() const { return m_fTimeStep; }
    void SetVelocity(const NiPoint3& kVelocity) { m_kVelocity = kVelocity; }
    const NiPoint3& GetVelocity() const { return m_kVelocity; }
    NiTriangleTreeNode* GetRoot() const { return m_pkRoot; }

    // The combined result of both sides' callbacks for a tree contact: 2 when either returned
    // 2, else 1 when either returned non-zero, else 0. Side B sees roots and normals exchanged.
    static int32_t InvokeCallbacks(NiCollisionReport& kReport);

    // True when every branch has children (a leaf threshold of 1 or less, or one triangle), so
    // the only contacts of a walk without depth limits are those of leaf pairs.
    bool IsFullySplit() const { return m_bFullySplit; }

private:
    // The walk without depth limits of two fully split trees: both sides descend together, the
    // larger box first, down to the leaf pairs whose moving boxes overlap; those pairs are then
    // resolved in the order the node walk would reach them (by the first tree's leaf order, then
    // the second's), so callbacks see the same contacts in the same order and an early stop
    // ends at the same pair. A leaf pair whose triangles meet always has overlapping boxes above
    // it on both sides, whichever way the descent goes.
    int32_t FindLeafPairCollisions(NiTriangleTree* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                   NiAVObject* pkObject0, NiAVObject* pkObject1, bool& rbCollided);

    // Counts the nodes below and at pkNode into ruiCount; false when a branch has no children.
    static bool CountSplitNodes(const NiTriangleTreeNode* pkNode, uint32_t& ruiCount);

    // The walk's view of a node, all nodes in one array in depth-first order (a branch's first
    // child follows it, so leaves come in the order the node walk reaches them): the axis-aligned bounds of its world box for the tree version they were
    // made for, and where its second child is (0 for a leaf). Two to a cache line; the nodes
    // themselves sit in a second array of the same order and are reached only to refresh the
    // bounds and for leaf pairs.
    struct WalkNode
    {
        float afCenter[3];
        float afHalf[3];
        uint32_t uiVersion;
        uint32_t uiSecond;
    };
    // Adds the node and those below it; the model bounds of each come from its triangles' model
    // vertices (a leaf's vertices point into pkWorld; the same index in pkModel is its model
    // point).
    void AddWalkNodes(NiTriangleTreeNode* pkNode, const NiPoint3* pkModel, const NiPoint3* pkWorld);
    // The bounds of the node at uiIndex for the present version (the node's world box is placed
    // first when the version moved on).
    const WalkNode& BoundsOf(uint32_t uiIndex)
    {
        WalkNode& kWalk = m_kWalkNodes[uiIndex];
        if (kWalk.uiVersion != m_uiVersion)
            RefreshBounds(uiIndex);
        return kWalk;
    }
    void RefreshBounds(uint32_t uiIndex);
    // The walk's bounds of a node: the axis-aligned bounds of its world box, cut down to those of
    // its triangles' model bounds placed by the tree's transform. Both hold the node's
    // triangles; the second is far tighter where a box lies tilted to the world's axes (an
    // oriented box over a slope reaches far up and down), so the walk meets fewer node pairs.
    void PlaceBounds(uint32_t uiIndex, const NiOrientedBox& kWorldBox, WalkNode& rkWalk) const;
    // Per node, in the walk's order: the axis-aligned bounds of its triangles in model space.
    struct ModelBounds
    {
        float afLow[3];
        float afHigh[3];
    };
    std::vector<ModelBounds> m_kModelBounds;
    std::vector<WalkNode> m_kWalkNodes;
    std::vector<NiTriangleTreeNode*> m_kWalkObjects;

    struct LeafPair
    {
        uint32_t uiOrder0;
        uint32_t uiOrder1;
        NiTriangleTreeLeaf* pkLeaf0;
        NiTriangleTreeLeaf* pkLeaf1;
    };
    std::vector<LeafPair> m_kPairScratch;

    bool m_bFullySplit = true;
    float m_fTimeStep = 0.0f;
    NiTriangleTreeNode* m_pkRoot = nullptr;
    bool m_bChanged = false;
    NiPoint3 m_kVelocity;
    NiTransform3D m_kTransform;
    uint32_t m_uiVersion = 0;
};
