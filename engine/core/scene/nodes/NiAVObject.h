#pragma once
// NiAVObject: the base of everything that sits in the scene graph (nodes, geometry, cameras,
// lights, texture effects, audio sources and listeners).
//
// To the named object it adds a parent back link (set only by the node that holds the object
// as a child), a local and a world transform, a world bounding sphere, a 16-bit flags word, a
// list of rendering properties (counted references; null entries may come from files) and an
// optional collision object (a counted reference, bound back to this object).
//
// Scene protocol: game code changes local transforms, children, properties and effects, then
// calls Update (or SelectiveUpdate after ComputeSelectiveUpdateFlags) on the root of what it
// changed; the update runs controllers, composes world transforms down the subtree and unites
// bounds up to the root. After attaching or removing properties it calls UpdateProperties, after
// effects UpdateEffects, on the root of the changed subtree. All of this runs on the thread that
// owns the scene; only reference counts are atomic.
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/containers/NiRefPtrList.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"

#include <cstdint>
#include <vector>

class NiCollisionObject;
class NiInheritedEffects;
class NiInheritedProperties;
class NiNode;
class NiProperty;
class NiRenderer;
class NiSceneCuller;

class NiAVObject : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NiAVObject, NiObjectNET)

public:
    // Bits of the flags word.
    enum FlagBits : uint16_t
    {
        APP_CULLED_MASK = 0x0001,                 // culling skips the object and its subtree
        SELECTIVE_UPDATE_MASK = 0x0002,           // the object or something below needs a selective update
        SELECTIVE_XFORMS_MASK = 0x0004,           // the world transform is recomputed selectively
        SELECTIVE_PROP_CONTROLLER_MASK = 0x0008,  // property controllers run in a selective update
        SELECTIVE_RIGID_MASK = 0x0010,            // nothing below moves relative to this object
        NO_SORT_MASK = 0x0040,                    // the alpha sorter draws this geometry at once
    };

    // Frees the property list and the collision object (whose back link is cleared when it
    // names this object), then the named-object part.
    ~NiAVObject() override;
    NiAVObject(const NiAVObject&) = delete;
    NiAVObject& operator=(const NiAVObject&) = delete;

    // ---- Scene-graph virtual operations -------------------------------------------------------

    // UpdateObjectControllers (time, with properties); nodes also every child.
    virtual void UpdateControllersRecursive(float fTime);
    // Nothing here; nodes cache their model-space bound for the rigid selective update.
    virtual void CacheModelBound();
    // Nothing here; nodes pass the transform on, geometry applies it to its vertices.
    virtual void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace);
    // This object when its name equals the text exactly (byte comparison); null for a null text
    // or an unnamed object. Nodes search their children depth-first.
    virtual NiAVObject* FindObjectByName(const char* pcName);
    // Sets the selective-update bits 1 to 4 of this object (and of its subtree, for nodes) and
    // answers whether it needs a selective update and whether it is rigid. bTransformsIn is set
    // when something above has a transform controller.
    virtual void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid);
    // The downward update: controllers when asked, world transform, (children,) world bound.
    virtual void UpdateSubtree(float fTime, bool bUpdateControllers);
    // The selective update: own controllers (with the properties' when bit 3 is set); world
    // transform and bound only when bit 2 is set.
    virtual void UpdateSelected(float fTime);
    // The selective update of a rigid subtree; the same as UpdateSelected here.
    virtual void UpdateSelectedSecondary(float fTime);
    // Hands down the property state; nothing here (nodes pass it on, geometry keeps its own).
    virtual void ApplyPropertyState(NiInheritedProperties* pkState);
    // Hands down the effect state (null allowed); nothing here (nodes pass it on, geometry keeps it).
    virtual void ApplyEffectState(NiInheritedEffects* pkState);
    // World = parent world composed with local (local alone at a root); then the collision
    // object's world data.
    virtual void UpdateWorldTransform();
    // Recomputes the world bound without updating anything below; nothing here.
    virtual void UpdateWorldBound();
    // Runs when the object's bound passed the culler's test; nothing here (nodes cull their
    // children, geometry joins the visible set).
    virtual void OnVisible(NiSceneCuller* pkCuller);
    // When the object has a material property, the current renderer drops its data for it.
    virtual void ReleaseRendererData(NiRenderer* pkRenderer);

    // ---- Updates ----------------------------------------------------------------------------

    // UpdateSubtree on this object, then the parent's PropagateBoundUp, so that every ancestor's
    // bound includes the new one (with a NiBoundUpdateBatch open, when it closes). The per-frame
    // call for a root or a moved subtree.
    void Update(float fTime, bool bUpdateControllers = true);
    // UpdateSelected on this object, then the parent's PropagateBoundUp.
    void SelectiveUpdate(float fTime);
    // Builds the property state that applies here (the ancestors' properties over the engine's
    // defaults) and hands it down the subtree.
    void UpdateProperties();
    // Builds the effect state that applies here (null without a parent) and hands it down.
    void UpdateEffects();
    // When withProperties is set, Update (time) on every property of the list that has a
    // controller, in list order; then Update (time) on every controller of this object's chain.
    void UpdateObjectControllers(float fTime, bool bWithProperties);

    // ---- Change count of the handed-down states -------------------------------------------------
    //
    // The scene graph counts every change that can alter what UpdateProperties and UpdateEffects
    // hand down. Each change takes the next count. At the object whose own lists changed (a
    // property attached or removed; for nodes an effect added or removed, or an effect's
    // unaffected nodes or texture mode changed while the node lists it) the count is its own
    // change; it and every ancestor take it as a change in their subtree. A change of a node's
    // children (attached, detached, replaced) is a change in the subtree of the node and its
    // ancestors only: what an object is handed depends on its ancestors' own lists and on which
    // objects are its ancestors, which a walk records. A new object counts as changed when it is
    // built. The default properties made or released count for every subtree. The states hold
    // the properties and effects themselves, so a change of their own fields needs no new walk.

    // What a walk through UpdateStatesIfChanged read.
    struct StateWalkRecord
    {
        // The change count when the walk began; 0: no walk to rely on.
        uint64_t uiCount = 0;
        // The ancestors at that walk, parent first.
        std::vector<const NiNode*> kAncestors;
    };

    // The count of the last change anywhere (at least 1).
    static uint64_t GetStateChangeCount();
    // Whether a walk from this object may now hand down other states than the recorded walk
    // did: no walk recorded, a change in the subtree, other ancestors, a change of an ancestor's
    // own lists or of the default properties since. Objects keep the low 32 bits of the count of
    // the last change in their subtree (in the flags word's padding): a record from before the
    // count last passed a multiple of 2^32 is taken as changed.
    bool StatesChangedSince(const StateWalkRecord& kWalk) const;
    // UpdateProperties and UpdateEffects, unless StatesChangedSince(rkWalk) is false; a walk is
    // recorded in rkWalk. A walk that met an object handing the states on outside its children
    // (a particle system's mesh container), whose changes the count does not follow, records
    // none: such a subtree is walked every time. Answers whether it walked.
    bool UpdateStatesIfChanged(StateWalkRecord& rkWalk);
    // Records a change of this object's own lists (see above). The scene graph's own operations
    // call it.
    void MarkStateChanged();
    // Records a change in the subtree (a node's children): this object and every ancestor.
    void MarkSubtreeChanged();
    // Records a change that reaches every subtree (the default properties).
    static void MarkAllStatesChanged();

    // ---- Culling ----------------------------------------------------------------------------

    // Nothing when the application-culled bit is set; otherwise the culler's object test, which
    // calls OnVisible when the bound passes.
    void Cull(NiSceneCuller* pkCuller);
    // The culler's object test, installed by the culler: it tests the object's world bound and
    // calls OnVisible when it passes. Until one is installed Cull hands every object that is not
    // application-culled straight to OnVisible.
    using CullTestHook = void (*)(NiSceneCuller* pkCuller, NiAVObject* pkObject);
    static void SetCullTestHook(CullTestHook pfnHook);

    // ---- Properties -------------------------------------------------------------------------

    // Takes a reference and puts the property at the head of the list (null is ignored). A
    // second property of a type already present is allowed; the newer one is found first.
    void AttachProperty(NiProperty* pkProperty);
    // The first non-null property of the type code in list order; null if none.
    NiProperty* GetProperty(uint32_t uiType) const;
    // Removes the first property of the type from the list and hands it to the caller with the
    // list's reference; null if none.
    NiRefPtr<NiProperty> RemoveProperty(uint32_t uiType);
    // Removes that very property (found by pointer) and releases the list's reference; nothing
    // when it is not in the list.
    void RemovePropertyObject(NiProperty* pkProperty);
    const NiRefPtrList<NiProperty>& GetPropertyList() const { return m_kPropertyList; }
    // The state this object hands down: the state itself when the list is empty; otherwise a
    // copy (bCopy set) or the state itself (bCopy clear, for a state private to the caller), into
    // which every non-null property is stored in list order, so the one nearer the tail wins.
    NiRefPtr<NiInheritedProperties> MergeOwnProperties(NiInheritedProperties* pkState, bool bCopy);

    // ---- Collision object -------------------------------------------------------------------

    // Replaces the collision object (references adjusted; the same object changes nothing); the
    // back link of the old one is cleared when it named this object. A new one that is not yet
    // bound to this object is bound with its SetSceneObject (this).
    void SetCollisionObject(NiCollisionObject* pkCollision);
    NiCollisionObject* GetCollisionObject() const { return m_spCollisionObject.get(); }

    // ---- Parent, transforms, bound, flags -----------------------------------------------------

    NiNode* GetParent() const { return m_pkParent; }
    // Used by nodes only: a current parent first detaches this object (its reference is
    // released), then the parent becomes the node.
    void SetParentNode(NiNode* pkNode);

    const NiTransform3D& GetLocalTransform() const { return m_kLocal; }
    void SetLocalTransform(const NiTransform3D& kTransform) { m_kLocal = kTransform; }
    const NiPoint3& GetTranslate() const { return m_kLocal.m_kTranslate; }
    void SetTranslate(const NiPoint3& kTranslate) { m_kLocal.m_kTranslate = kTranslate; }
    void SetTranslate(float fX, float fY, float fZ) { m_kLocal.m_kTranslate = NiPoint3(fX, fY, fZ); }
    const NiMatrix3x3& GetRotate() const { return m_kLocal.m_kRotate; }
    void SetRotate(const NiMatrix3x3& kRotate) { m_kLocal.m_kRotate = kRotate; }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float fScale) { m_kLocal.m_fScale = fScale; }

    const NiTransform3D& GetWorldTransform() const { return m_kWorld; }
    const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_kTranslate; }
    const NiMatrix3x3& GetWorldRotate() const { return m_kWorld.m_kRotate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    // Column 0 of the world rotation: the object's direction axis.
    NiPoint3 GetWorldXAxis() const { return m_kWorld.m_kRotate.GetColumn(0); }

    const NiSphereBound& GetWorldBound() const { return m_kWorldBound; }
    void SetWorldBound(const NiSphereBound& kBound) { m_kWorldBound = kBound; }

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetAppCulled() const { return (m_usFlags & APP_CULLED_MASK) != 0; }
    void SetAppCulled(bool bCulled) { SetFlagBit(APP_CULLED_MASK, bCulled); }
    bool GetSelectiveUpdate() const { return (m_usFlags & SELECTIVE_UPDATE_MASK) != 0; }
    void SetSelectiveUpdate(bool bSet) { SetFlagBit(SELECTIVE_UPDATE_MASK, bSet); }
    bool GetSelectiveUpdateTransforms() const { return (m_usFlags & SELECTIVE_XFORMS_MASK) != 0; }
    void SetSelectiveUpdateTransforms(bool bSet) { SetFlagBit(SELECTIVE_XFORMS_MASK, bSet); }
    bool GetSelectiveUpdatePropertyControllers() const { return (m_usFlags & SELECTIVE_PROP_CONTROLLER_MASK) != 0; }
    void SetSelectiveUpdatePropertyControllers(bool bSet) { SetFlagBit(SELECTIVE_PROP_CONTROLLER_MASK, bSet); }
    bool GetSelectiveUpdateRigid() const { return (m_usFlags & SELECTIVE_RIGID_MASK) != 0; }
    void SetSelectiveUpdateRigid(bool bSet) { SetFlagBit(SELECTIVE_RIGID_MASK, bSet); }
    bool GetNoSort() const { return (m_usFlags & NO_SORT_MASK) != 0; }
    void SetNoSort(bool bSet) { SetFlagBit(NO_SORT_MASK, bSet); }

    // ---- NiObject operations ------------------------------------------------------------------

    // The named-object part; flags, translation, rotation, scale; from 5.0.0.19 the property
    // links and the collision-object link. Older files: legacy collision settings (velocity,
    // has-bound flag, collision type in the flags) become an "NiCollisionData" object when they
    // ask for one; flags are converted to the current bit layout.
    void LoadBinary(NiObjectStream& kStream) override;
    // The named-object part; the properties (each put at the head, so the saved order comes
    // back); from 5.0.0.19 the collision object. Links to objects of the wrong class mark the
    // file malformed and are dropped.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The named-object registration; when new, every property and the collision object.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The named-object part, flags, translation, rotation (tiny elements snapped to 0), scale,
    // property links from the last list element to the first, the collision-object link.
    void SaveBinary(NiObjectStream& kStream) override;
    // The named-object part, the application-culled bit, the local transform, the properties
    // pairwise and the collision objects.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The named-object part; every property the context has not processed yet; the collision
    // object.
    void FixupClone(NiCloningContext& kContext) override;

    // NiAVObject's own registration, for classes that register a part of themselves first.
    bool RegisterForSaveForwarder(NiObjectStream& kStream) { return NiAVObject::RegisterForSave(kStream); }

protected:
    // Flags 0x0010 (not selective, rigid), identity transforms, an empty bound, no parent, no
    // properties, no collision object.
    NiAVObject();

    // The clone step: the named-object part, flags, the local transform, every property's clone
    // made once per context (in list order) and a copy of the collision object bound to the copy.
    // World transform and bound are left for the copy's first update.
    void CopyInto(NiAVObject* pkCopy, NiCloningContext& kContext);

    void SetFlagBit(uint16_t usMask, bool bSet)
    {
        m_usFlags = static_cast<uint16_t>(bSet ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }

    // Whether some controller of this object drives its transform.
    bool HasTransformController() const;
    // Whether some property of the list has a controller.
    bool HasPropertyController() const;
    // Called by ApplyPropertyState / ApplyEffectState of objects that hand the states on to
    // objects outside their children: the walk under way cannot be skipped later.
    static void NoteStatesHandedOutside();

    uint16_t m_usFlags;
    // The low 32 bits of the count of the last change in the subtree (see the change count
    // above), in the space before the parent link. Nodes keep the count of their own lists' last
    // change too: only nodes are ancestors.
    uint32_t m_uiSubtreeStateChange = 0;
    NiNode* m_pkParent = nullptr;
    NiSphereBound m_kWorldBound;
    NiTransform3D m_kLocal;
    NiTransform3D m_kWorld;
    NiRefPtrList<NiProperty> m_kPropertyList;
    NiRefPtr<NiCollisionObject> m_spCollisionObject;

private:
    friend class NiNode; // sets and clears the parent link of its children
};
