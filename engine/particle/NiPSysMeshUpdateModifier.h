#pragma once
// NiPSysMeshUpdateModifier: keeps the per-particle mesh instances of a mesh particle system in
// step with the particles. A new particle gets an instance of the mesh of its generation (the
// last mesh for later generations), taken from that generation's pool or cloned, hidden until
// the particle goes live; every update places, turns, scales and colours each instance and
// updates it at the particle's age. The modifier always runs at order 6500 once loaded. Systems
// whose data is not mesh data, and modifiers without meshes, are left alone. Main thread only.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/particle/NiPSysModifier.h"

#include <vector>

class NiPSysMeshUpdateModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysMeshUpdateModifier, NiPSysModifier)

public:
    static constexpr uint32_t kLoadedOrder = 6500;

    NiPSysMeshUpdateModifier();
    NiPSysMeshUpdateModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysMeshUpdateModifier() override;
    static NiObject* CreateObject();

    uint32_t GetMeshCount() const { return uint32_t(m_kMeshes.size()); }
    NiAVObject* GetMeshAt(uint32_t uiIndex) const;
    // Stores the mesh in the slot (the array grows as needed; null clears the slot).
    void SetMeshAt(uint32_t uiIndex, NiAVObject* pkMesh);

    void Update(float fTime, NiPSysData* pkData) override;
    void InitializeParticle(NiPSysData* pkData, uint16_t usIndex) override;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // A mesh that holds the modifier's own system (so the system would own itself) refuses the
    // file. Then files up to 10.1.0.0 get one pool per mesh; newer files fill the pools when
    // asked to.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    std::vector<NiRefPtr<NiAVObject>> m_kMeshes;
};

// Whether the object is the system or one of its ancestors (holding it would make the system
// own itself).
bool ParticleObjectHoldsSystem(const NiAVObject* pkObject, const NiAVObject* pkSystem);
