#pragma once
// NiPSysData: the particle arrays of a particle system: the NiParticlesData arrays (positions,
// colours, radii, sizes, rotation angles and axes; capacity = the vertex count, live particles
// 0 to active - 1) plus one simulation record per slot, optional rotation speeds and the range
// of particles reserved since the last resolve.
//
// Slots cycle: free -> reserved by AddParticle (filled by the caller) -> live after the next
// ResolveAddedParticles -> free again after RemoveParticle (swap with the last live one).
// Counts read from a file are checked against the capacity: a reserved range beyond it refuses
// the file, and resolving never makes the live count exceed the capacity. Nothing allocates
// after creation or loading. Main thread only, except reference counting.
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <memory>

// The simulation record of one particle slot (28 bytes in a current scene file).
struct NiParticleInfo
{
    NiPoint3 m_kVelocity;
    float m_fAge = 0.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLastUpdate = 0.0f;
    uint16_t m_usGeneration = 0;
    uint16_t m_usCode = 0;

    bool Equals(const NiParticleInfo& kOther) const;
};

class NiPSysData : public NiParticlesData
{
    NI_DECLARE_TYPE_RECORD(NiPSysData, NiParticlesData)

public:
    // Answered by AddParticle when the data is full.
    static constexpr uint16_t kNoSlot = 0xFFFF;

    // No arrays, no particles (the loader's form).
    NiPSysData();
    // usCapacity slots with positions, radii (1.0), sizes (1.0) and records; colours (white)
    // and rotation angles, axes and speeds on request.
    NiPSysData(uint16_t usCapacity, bool bColors, bool bRotations);
    ~NiPSysData() override;

    static NiObject* CreateObject();

    NiParticleInfo* GetParticleInfo() const { return m_pkParticleInfo.get(); }
    float* GetRotationSpeeds() const { return m_pfRotationSpeeds.get(); }
    // A new zero-filled rotation-speed array of capacity entries (the old one is freed).
    void CreateRotationSpeeds();
    uint16_t GetNumAddedParticles() const { return m_usNumAddedParticles; }
    uint16_t GetAddedParticlesBase() const { return m_usAddedParticlesBase; }
    void ClearAddedParticles();
    uint16_t GetCapacity() const { return m_usVertices; }

    // Reserves the next slot after the live range and the slots already reserved: its index, or
    // kNoSlot when the data is full.
    uint16_t AddParticle();
    // The NiParticlesData removal; the record (and rotation speed) of the last live particle
    // moves along with it. An index that is not live changes nothing.
    uint16_t RemoveParticle(uint16_t usIndex) override;
    // Makes the reserved particles live, closing the gap of slots that died after the
    // reservation (see the implementation).
    virtual void ResolveAddedParticles();

    // ---- NiObject operations --------------------------------------------------------------------

    // After the NiParticlesData part: every slot's record (old files carry a discarded vector
    // after the velocity), the rotation speeds (from 20.0.0.2), the reserved count and base.
    // Old files' quaternion rotations become angle and axis; rotation angles without speeds get
    // zero speeds; data stored without positions gets zero positions.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    // The clone step: every array, record and count copied into the copy.
    void CopyInto(NiPSysData* pkCopy, NiCloningContext& kContext);
    // Sets the live count directly, never above the capacity.
    void SetActiveCountClamped(uint32_t uiCount);

    std::unique_ptr<NiParticleInfo[]> m_pkParticleInfo;
    std::unique_ptr<float[]> m_pfRotationSpeeds;
    uint16_t m_usNumAddedParticles = 0;
    uint16_t m_usAddedParticlesBase = 0;
};
