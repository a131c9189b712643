#pragma once
// NiNode: the grouping object of the scene graph.
//
// A node owns an indexed array of children (any NiAVObject; counted references; holes allowed;
// a child keeps its index while others come and go), keeps a list of the dynamic effects that
// light its subtree (no references either way: node and effect unlink each other when either is
// destroyed, so effects must be owned elsewhere, normally as children), and carries the
// recursion of every scene-graph protocol: updates, selective updates, bound union, property
// and effect propagation, culling, name search, cloning and streaming.
//
// A child has at most one parent: attaching it elsewhere detaches it here first. An object is
// never attached below itself (such an attach is refused), so the graph stays a tree. Main
// thread only.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/containers/NiRefPtrArray.h"
#include "engine/core/math/NiSphereBound.h"

#include <cstdint>
#include <vector>

class NiDynamicEffect;

class NiNode : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiNode, NiAVObject)

public:
    // The deepest nesting of nodes a scene file may hold. Real scenes stay far below it; deeper
    // files are refused, since every traversal of the graph recurses once per level.
    static constexpr uint32_t kMaxLoadedDepth = 512;

    // A child array of the capacity (grow-by 1), no effects.
    explicit NiNode(uint32_t uiInitialCapacity = 0);
    // Removes every effect, detaches and releases every child (a child held elsewhere survives
    // without a parent), then the scene-object part.
    ~NiNode() override;

    // The loader's create function: a node with capacity 0.
    static NiObject* CreateObject();

    // ---- Children (virtual) -------------------------------------------------------------------

    // Null is ignored, and so is this node or one of its ancestors (that would close a loop).
    // Otherwise the child leaves its current parent (this node included) and is stored into
    // the first empty slot (bIntoFirstEmpty) or appended at the used size.
    virtual void AttachChild(NiAVObject* pkChild, bool bIntoFirstEmpty = false);
    // The child's slot is found by pointer; the child loses its parent and leaves its slot; it
    // is handed back with the array's reference. Null when it is not a child.
    virtual NiRefPtr<NiAVObject> DetachChild(NiAVObject* pkChild);
    // The same for the child at an index; null for an index at or beyond the used size or an
    // empty slot.
    virtual NiRefPtr<NiAVObject> DetachChildAt(uint32_t uiIndex);
    // Below the used size the previous occupant loses its parent, the new child (if any) is
    // attached and overwrites the slot, and the previous occupant is handed back. At or beyond
    // it the new child is attached and stored there (the array grows as needed) and null is
    // handed back. A null child clears the slot. A child that is this node or one of its
    // ancestors is refused (nothing changes, null is handed back).
    virtual NiRefPtr<NiAVObject> SetChildAt(uint32_t uiIndex, NiAVObject* pkChild);
    // UpdateWorldBound on this node and on each ancestor up to the root.
    virtual void PropagateBoundUp();

    // The child at an index (no reference); null for an empty slot or an index at or beyond the
    // used size.
    NiAVObject* GetAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kChildren.GetSize() ? m_kChildren.GetAt(uiIndex) : nullptr;
    }
    // One past the highest used index (holes included).
    uint32_t GetArrayCount() const { return m_kChildren.GetSize(); }
    // The number of occupied slots.
    uint32_t GetChildCount() const { return m_kChildren.GetEffectiveSize(); }
    // Slots allocated.
    uint32_t GetChildCapacity() const { return m_kChildren.GetAllocatedSize(); }
    // Moves the children to the lowest slots, keeping their order; holes vanish and indices of
    // children after a hole change.
    void CompactChildArray();
    // Detaches and releases every child (a child held elsewhere survives without a parent); the
    // used size becomes 0. What callers otherwise do with RemoveAll on the child array.
    void RemoveAllChildren();
    // Whether the object is this node or one of its ancestors.
    bool IsSelfOrAncestor(const NiAVObject* pkObject) const;

    // ---- Effects -------------------------------------------------------------------------------

    // Nothing for null or an effect already in the list; otherwise the effect goes to the head of
    // the list and adds this node to its affected nodes. No reference is taken.
    void AddEffect(NiDynamicEffect* pkEffect);
    // The name some callers use for AddEffect.
    void AttachEffect(NiDynamicEffect* pkEffect) { AddEffect(pkEffect); }
    // When the effect is in the list it leaves it and drops this node from its affected nodes.
    void RemoveEffect(NiDynamicEffect* pkEffect);
    // Takes the effects off the head of the list one by one and tells each to drop this node.
    void RemoveAllEffects();
    const NiPtrList<NiDynamicEffect>& GetEffectList() const { return m_kEffectList; }
    bool HasEffect(const NiDynamicEffect* pkEffect) const;

    // ---- State gathering -----------------------------------------------------------------------

    // The property state at this node: the parent's gathered state (a new default state at the
    // root) with this node's properties stored into it in place.
    NiRefPtr<NiInheritedProperties> GatherPropertyState();
    // The effect state at this node: the parent's gathered state (none at the root) merged with
    // this node's exclusions and effects in place.
    NiRefPtr<NiInheritedEffects> GatherEffectState();
    // The effect state this node hands down: the given state without the effects that exclude
    // this node (removed from a private copy), plus this node's effects (added to a new state
    // when there is none, to a copy when bCopy is set, otherwise in place).
    NiRefPtr<NiInheritedEffects> MergeOwnEffects(NiInheritedEffects* pkState, bool bCopy);

    const NiSphereBound& GetModelBound() const { return m_kModelBound; }

    // ---- Scene-graph operations -----------------------------------------------------------------

    void UpdateControllersRecursive(float fTime) override;
    // Every child's model bound first; then this node's: the world bound carried back through
    // the inverse world transform. Valid only after a full update.
    void CacheModelBound() override;
    // Passes the transform to every child, moved into this node's local space when
    // bInParentSpace is set; the node's own transform stays.
    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override;
    // This node when its name matches, else the first hit among the children in index order
    // (depth-first, pre-order).
    NiAVObject* FindObjectByName(const char* pcName) override;
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;
    // Controllers when asked, world transform, every child's update, the union of the children's
    // non-empty bounds.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    // The rigid form: transform and the cached model bound carried by it (bit 2), then the
    // flagged children's rigid updates; children's bounds are not merged.
    void UpdateSelectedSecondary(float fTime) override;
    void ApplyPropertyState(NiInheritedProperties* pkState) override;
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The union of the children's non-empty world bounds, without updating them.
    void UpdateWorldBound() override;
    // Nothing for an empty bound; otherwise Cull on every child in index order.
    void OnVisible(NiSceneCuller* pkCuller) override;
    // The scene-object step, the renderer data of every effect, then every child's.
    void ReleaseRendererData(NiRenderer* pkRenderer) override;

    // ---- NiObject operations ------------------------------------------------------------------

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The scene-object part, the child links, the effect links.
    void LoadBinary(NiObjectStream& kStream) override;
    // The scene-object part; each child stored at its index (links to objects that are not scene
    // objects, or that would put a node below itself, mark the file malformed and are dropped);
    // each effect put at the head of the list and told to light this node. A child that would
    // nest nodes deeper than kMaxLoadedDepth is refused the same way.
    void ResolveLinks(NiObjectStream& kStream) override;
    // At a root: a subtree nested deeper than kMaxLoadedDepth marks the file malformed and is
    // taken apart (every node lets go of its children, which the stream still holds), so that
    // releasing it cannot recurse that deep.
    void PostResolveLinks(NiObjectStream& kStream) override;
    // The scene-object registration; when new, every child and every effect.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The scene-object part, the used size and each slot's link (holes as null links), the effect
    // count and links from the last list element to the first.
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part, the same used size, children pairwise, effects pairwise.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The scene-object part; the copy lights its subtree with the copies of this node's effects
    // (or the same effects when they were not copied); every child's fix-up.
    void FixupClone(NiCloningContext& kContext) override;

protected:
    // The scene-object clone step, then a fresh copy of every child at the same index.
    void CopyInto(NiNode* pkCopy, NiCloningContext& kContext);

    NiRefPtrArray<NiAVObject> m_kChildren;
    NiPtrList<NiDynamicEffect> m_kEffectList;
    NiSphereBound m_kModelBound;
    // The change count of the last change of this node's own lists (properties, effects).
    uint64_t m_uiOwnStateChange = 0;

private:
    friend class NiAVObject; // records and reads the own lists' change
    // Merge-or-copy of a child's bound into this node's (empty bounds add nothing).
    void MergeChildBound(const NiAVObject* pkChild);
};

// While one is open on the thread, NiAVObject::Update hands it the parent whose bound must take
// the new one in, instead of merging the bounds up the ancestors at once; closing it merges each
// noted parent's chain once, in the order noted. For a loop that updates many siblings (the
// world's figures under their layer), where each Update would merge every sibling's bound into
// the parent again. The bounds come out as the last of those Updates would leave them; nothing
// may read an ancestor's bound, or move an updated object to another parent, while it is open.
class NiBoundUpdateBatch
{
public:
    NiBoundUpdateBatch();
    ~NiBoundUpdateBatch();
    NiBoundUpdateBatch(const NiBoundUpdateBatch&) = delete;
    NiBoundUpdateBatch& operator=(const NiBoundUpdateBatch&) = delete;

    // The innermost batch open on the thread; null when none is.
    static NiBoundUpdateBatch* GetOpen();
    // The node's chain is merged when the batch closes (once, however often it is noted).
    void Note(NiNode* pkParent);

private:
    NiBoundUpdateBatch* m_pkOuter = nullptr;
    std::vector<NiRefPtr<NiNode>> m_kNoted;
};

