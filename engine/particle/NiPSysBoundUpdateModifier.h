#pragma once
// NiPSysBoundUpdateModifier: keeps the bounding sphere of a particle system current. Each update
// measures every step-th particle from a rotating offset into one slot and publishes the union
// of the slots, so a large system's bound costs a fraction of its particles per update. An update
// skip of -1 is chosen from the capacity on the first update with live particles. For mesh
// particle data the slots hold the meshes' world bounds and the result becomes the container
// node's world bound. Main thread only.
#include "engine/core/math/NiSphereBound.h"
#include "engine/particle/NiPSysModifier.h"

#include <memory>

class NiPSysBoundUpdateModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysBoundUpdateModifier, NiPSysModifier)

public:
    NiPSysBoundUpdateModifier();
    NiPSysBoundUpdateModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysBoundUpdateModifier() override;
    static NiObject* CreateObject();

    int16_t GetUpdateSkip() const { return m_sUpdateSkip; }
    // Replaces the slots by max(n, 1) empty spheres.
    void SetUpdateSkip(int16_t sSkip);
    uint16_t GetCurrentSlot() const { return m_usCurrentSlot; }
    const NiSphereBound& GetSlot(uint32_t uiIndex) const { return m_pkBounds[uiIndex]; }

    void Update(float fTime, NiPSysData* pkData) override;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    uint32_t SlotCount() const { return m_sUpdateSkip > 1 ? uint32_t(m_sUpdateSkip) : 1u; }
    // The step of this update (at least 1, at most the slot count) for the divisor.
    uint32_t StepFor(uint32_t uiActive, uint32_t uiDivisor);
    // Empties the slots from the step on, merges the other non-empty slots below the step into
    // the current one and advances the current slot.
    NiSphereBound PublishSlots(uint32_t uiStep, const NiPSysData* pkData);
    void UpdateMeshBound(NiPSysData* pkData);

    int16_t m_sUpdateSkip = 0;
    uint16_t m_usCurrentSlot = 0;
    std::unique_ptr<NiSphereBound[]> m_pkBounds;
};
