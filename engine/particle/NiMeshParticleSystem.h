#pragma once
// NiMeshParticleSystem: a particle system that draws a mesh at every particle instead of a
// point. Its data is an NiMeshPSysData whose container node holds the meshes; the system carries
// its world transform, rendering state and visibility over to that node, and runs its update
// controller after its other controllers and after the world transform is current, so that the
// mesh update modifier places the meshes in the frame's transform. Main thread only.
#include "engine/particle/NiParticleSystem.h"

class NiMeshPSysData;
class NiNode;

class NiMeshParticleSystem : public NiParticleSystem
{
    NI_DECLARE_TYPE_RECORD(NiMeshParticleSystem, NiParticleSystem)

public:
    NiMeshParticleSystem();
    explicit NiMeshParticleSystem(NiMeshPSysData* pkData);
    ~NiMeshParticleSystem() override;
    static NiObject* CreateObject();

    NiMeshPSysData* GetMeshData() const;
    NiNode* GetContainerNode() const;

    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateWorldTransform() override;
    void UpdateWorldBound() override;
    void ApplyPropertyState(NiInheritedProperties* pkState) override;
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // Only the container node is drawn.
    void OnVisible(NiSceneCuller* pkCuller) override;
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;
    void ReleaseRendererData(NiRenderer* pkRenderer) override;

    // Refuses data of another class than NiMeshPSysData, and a container node that is the
    // system's own ancestor (the system would own itself).
    void PostResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
