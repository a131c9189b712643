#pragma once
// NiParticleMeshes: particles drawn as copies of a small scene subtree: its data's container node
// holds one mesh per live particle. Every world-transform update moves the meshes to their
// particles, places the container node at this object's world transform and updates it; states
// handed to this object are passed on to the container node, and the meshes, not this object,
// join the visible set.
//
// The model data is an NiParticleMeshesData; with other data the container steps do nothing.
// Main thread only, except reference counting.
#include "engine/core/geometry/NiParticles.h"

class NiNode;
class NiParticleMeshesData;

class NiParticleMeshes : public NiParticles
{
    NI_DECLARE_TYPE_RECORD(NiParticleMeshes, NiParticles)

public:
    // Holds the data.
    explicit NiParticleMeshes(NiParticleMeshesData* pkData);
    ~NiParticleMeshes() override;

    // Loader of "NiParticleMeshes".
    static NiObject* CreateObject();

    // The time of the last UpdateSubtree / UpdateSelected (0 at construction).
    float GetLastUpdateTime() const { return m_fLastUpdateTime; }

    // ---- Scene-graph operations -----------------------------------------------------------------

    // The geometry computation with transforms forced on, then the container node's with the
    // same outputs; finally this object is not rigid (rigid out false, rigid bits cleared on
    // this object and on the container node).
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;
    // Each remembers the time, then runs the scene-object leaf update.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    void UpdateSelectedSecondary(float fTime) override;
    // The geometry behaviour, then the container node gets this object's merged state.
    void ApplyPropertyState(NiInheritedProperties* pkState) override;
    // The particle behaviour, then the container node gets the state this object now holds.
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The scene-object step; then the data places its meshes, the container node takes this
    // object's world transform (with the scale's absolute value) and is updated at the last
    // update time without controllers; then, when the data's meshes changed, this object's
    // property and effect updates run and the flag is cleared.
    void UpdateWorldTransform() override;
    // The container node joins the culling instead of this object.
    void OnVisible(NiSceneCuller* pkCuller) override;
    // The geometry behaviour, then the container node's.
    void ReleaseRendererData(NiRenderer* pkRenderer) override;

    // An empty NiParticleMeshes sharing this object's data.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiParticleMeshes();

private:
    // The model data when it is mesh-particle data, else null.
    NiParticleMeshesData* GetMeshesData() const;
    // Its container node, or null.
    NiNode* GetContainerNode() const;

    float m_fLastUpdateTime = 0.0f;
};
