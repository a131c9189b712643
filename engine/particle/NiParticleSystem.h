#pragma once
// NiParticleSystem: a drawable leaf of the scene graph whose particles are simulated by an
// ordered list of modifiers over an NiPSysData (its model data).
//
// Each UpdateSystem makes last update's new particles live, resets the system when time ran
// backwards or a reset was requested, and runs the active modifiers in ascending order. The
// emitter controller creates particles; the update controller calls UpdateSystem. In world-space
// mode the system's world rotation and translation are the identity, so particles live in world
// coordinates divided by the world scale. The list holds the modifiers; the name map does not.
// Main thread only, except reference counting.
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/particle/NiPSysModifier.h"

#include <string>
#include <unordered_map>
#include <vector>

class NiPSysData;

class NiParticleSystem : public NiParticles
{
    NI_DECLARE_TYPE_RECORD(NiParticleSystem, NiParticles)

public:
    // The unset time (never updated).
    static constexpr float kNeverUpdated = -3.4028235e38f;

    // World space on, no modifiers, never updated, no reset request, no data (the loader's form).
    NiParticleSystem();
    // The same over the data (reference taken).
    explicit NiParticleSystem(NiPSysData* pkData);
    ~NiParticleSystem() override;

    static NiObject* CreateObject();

    // The model data when it is an NiPSysData, else null.
    NiPSysData* GetPSysData() const;

    bool GetWorldSpace() const { return m_bWorldSpace; }
    void SetWorldSpace(bool bWorldSpace) { m_bWorldSpace = bWorldSpace; }
    float GetLastTime() const { return m_fLastTime; }
    bool GetResetRequested() const { return m_bResetSystem; }
    void RequestReset() { m_bResetSystem = true; }

    // The per-update step (called by the update controller with its scaled time).
    virtual void UpdateSystem(float fTime);
    // Empties the data, forgets the last time, resets every modifier and every modifier
    // controller of the system's chain.
    void ResetSystem();
    // Inserts by order (after the modifiers of equal order), enters the name in the map and
    // makes this system the modifier's target. Null is ignored.
    void AddModifier(NiPSysModifier* pkModifier);
    // Takes the modifier out of the list and the map; true when it was there.
    bool RemoveModifier(NiPSysModifier* pkModifier);
    // Every modifier's InitializeParticle for a new particle, in list order.
    void InitializeNewParticle(uint16_t usIndex);

    uint32_t GetModifierCount() const { return uint32_t(m_kModifiers.size()); }
    NiPSysModifier* GetModifierAt(uint32_t uiIndex) const;
    // The map entry of the name (null when absent or for a null name).
    NiPSysModifier* GetModifierByName(const char* pcName) const;

    // ---- Scene-graph operations -----------------------------------------------------------------

    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    void UpdateWorldTransform() override;
    void UpdateWorldBound() override;
    void ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid) override;

    // ---- NiObject operations --------------------------------------------------------------------

    // After the NiParticles part: world-space byte, modifier count and links.
    void LoadBinary(NiObjectStream& kStream) override;
    // Each modifier link through AddModifier in file order (a link to another class refuses
    // the file).
    void ResolveLinks(NiObjectStream& kStream) override;
    // Refuses data of another class than NiPSysData, and cuts (refusing the file) every owning
    // link of its modifiers and data that leads back to the system: mesh-update meshes, emitter
    // meshes and mesh containers that hold it, directly or through other systems (a cycle of
    // counted links that would never be freed).
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    void CopyInto(NiParticleSystem* pkCopy, NiCloningContext& kContext);

    bool m_bWorldSpace = true;
    std::vector<NiRefPtr<NiPSysModifier>> m_kModifiers;
    std::unordered_map<std::string, NiPSysModifier*> m_kModifierMap;
    float m_fLastTime = kNeverUpdated;
    bool m_bResetSystem = false;
};
