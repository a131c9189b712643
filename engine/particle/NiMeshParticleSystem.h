#pragma once
// NiMeshParticleSystem: a particle system that draws a mesh at every particle instead of a
// point. Its data is an NiMeshPSysData, whose container node holds one mesh per live particle;
// the system hands its transform, bounds, property and effect states and visibility on to that
// container. Controllers run before the world transform is made current, the update controller
// (which moves the particles and their meshes) after it. Streams as NiParticleSystem. Main
// thread only, except reference counting.
#include "engine/particle/NiParticleSystem.h"

class NiMeshPSysData;
class NiNode;

class NiMeshParticleSystem : public NiParticleSystem
{
    NI_DECLARE_TYPE_RECORD(NiMeshParticleSystem, NiParticleSystem)

public:
    // No data (the loader's form).
    NiMeshParticleSystem();
    // Over the data (reference taken).
    explicit NiMeshParticleSystem(NiMeshPSysData* pkData);
    ~NiMeshParticleSystem() override;
    static NiObject* CreateObject();

    // The data when it is mesh data, and its container node (null otherwise).
    NiMeshPSysData* GetMeshPSysData() const;
    NiNode* GetContainerNode() const;

    // ---- Scene-graph operations -----------------------------------------------------------------

    // With controllers: property controllers, every controller but the update controllers, the
    // world transform, then the last update controller met; the world bound last.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    // Also the container's state, from this object's own.
    void ApplyPropertyState(NiInheritedProperties* pkState) override;
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The container takes this system's world rotation and translation and the absolute value of
    // its world scale as its local (and, having no parent, world) transform.
    void UpdateWorldTransform() override;
    // The container's world bound.
    void UpdateWorldBound() override;
    // Only the container is culled and drawn: the meshes stand in for the particle geometry.
    void OnVisible(NiSceneCuller* pkCuller) override;
    // The container's answer is reported; neither the system nor the container is rigid.
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;
    // Also the container's, the mesh update modifiers' meshes and the mesh emitters' meshes.
    void ReleaseRendererData(NiRenderer* pkRenderer) override;

    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
