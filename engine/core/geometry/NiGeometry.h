#pragma once
// NiGeometry: the base of everything the engine draws: a leaf of the scene graph that points to
// shared vertex arrays (NiGeometryData), with the skin instance of skinned meshes, the shader
// declaration or shader, and the property and effect states handed down by the scene graph.
//
// Clones share their source's data. The model data, once set, is never null again. The states
// are replaced by every UpdateProperties / UpdateEffects that reaches the geometry; a geometry
// that never received them draws with null states. Abstract: the concrete shapes add their
// drawing call. Main thread only, except reference counting.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/object/NiRefPtr.h"

class NiInheritedEffects;
class NiInheritedProperties;
class NiRenderer;
class NiShader;
class NiSkinInstance;

class NiGeometry : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiGeometry, NiAVObject)

public:
    // The shader factory forgets the geometry first; then the model data, the shader, the skin
    // instance and the two states are released.
    ~NiGeometry() override;

    NiGeometryData* GetModelData() const { return m_spModelData.get(); }
    NiSkinInstance* GetSkinInstance() const { return m_spSkinInstance.get(); }
    void SetSkinInstance(NiSkinInstance* pkSkinInstance);
    NiShader* GetShader() const { return m_spShader.get(); }
    void SetShader(NiShader* pkShader);
    NiInheritedProperties* GetPropertyState() const { return m_spPropertyState.get(); }
    NiInheritedEffects* GetEffectState() const { return m_spEffectState.get(); }

    // ---- Virtual operations after those of NiAVObject -------------------------------------------

    // The base step of drawing: runs each controller's ApplyPendingChange (head first), so that
    // deferred array changes reach the shared data. Draws nothing here; the concrete shapes then
    // hand themselves and their states to the renderer, which draws only while drawing is allowed.
    virtual void RenderImmediate(NiRenderer* pkRenderer);
    // Null is ignored. Otherwise a collision object first gets its model-changed hook and its
    // world-data update; then, unless it is already held, the data replaces the old one.
    virtual void SetModelData(NiGeometryData* pkData);
    // The model data's CalculateNormals.
    virtual void CalculateNormals();
    // STATIC, or VOLATILE when a controller changes the target's data, or when the geometry is
    // skinned without a partition, or (unless hardware skinning is assumed) a current renderer
    // lacks the hardware-skinning capability; written into the model data's consistency.
    virtual void SetDefaultConsistency(bool bAssumeHardwareSkinning);

    // ---- Scene-graph operations -----------------------------------------------------------------

    // Moves the active vertices and normals (first section) by the transform (given in this
    // object's parent space when bInParentSpace is set) and recomputes the model bound.
    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override;
    // The leaf computation; skinned geometry is always selective with transforms and not rigid.
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;
    // Keeps its own merge of the state (a copy when it has properties).
    void ApplyPropertyState(NiInheritedProperties* pkState) override;
    // Keeps the state (null allowed).
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The model bound (the skin's bound when skinned) carried by the world transform.
    void UpdateWorldBound() override;
    // Joins the culler's visible set, or goes to its AppendVisible when its hook switch is set.
    void OnVisible(NiSceneCuller* pkCuller) override;
    // The scene-object step, then the renderer's data of the model data and, when skinned, of the
    // skin instance and its partition.
    void ReleaseRendererData(NiRenderer* pkRenderer) override;

    // ---- NiObject operations --------------------------------------------------------------------

    // After the scene-object part: the model data and skin instance links and (from 5.0.0.21) the
    // shader declaration.
    void LoadBinary(NiObjectStream& kStream) override;
    // The model data, then the skin instance; links to other classes refuse the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The named-object step, then the factory binds the shader declaration by name.
    void PostResolveLinks(NiObjectStream& kStream) override;
    // The scene-object registration; when new, the model data and the skin instance.
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part, skin instances both absent or equal, equal model data.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The scene-object step; the copy's skin instance (the copy already made, or a new copy) and
    // shader (a new declaration, or the factory's shader bound by name).
    void FixupClone(NiCloningContext& kContext) override;

protected:
    // No model data, states, skin instance or shader (the loaders' form).
    NiGeometry();
    // Holds the data (a reference taken when non-null).
    explicit NiGeometry(NiGeometryData* pkData);
    // The clone step of every concrete shape: the copy shares the model data, then the
    // scene-object part. The states stay empty; FixupClone sets the skin instance and shader.
    void CopyInto(NiGeometry* pkCopy, NiCloningContext& kContext);

    NiRefPtr<NiInheritedProperties> m_spPropertyState;
    NiRefPtr<NiInheritedEffects> m_spEffectState;
    NiRefPtr<NiGeometryData> m_spModelData;
    NiRefPtr<NiSkinInstance> m_spSkinInstance;
    NiRefPtr<NiShader> m_spShader;
};
