#pragma once
// Three modifiers of a particle system:
// - NiPSysAgeDeathModifier ages every particle and removes those past their life span,
//   optionally spawning children at the moment of death (the only modifier that ends particles
//   by age). It walks from the last particle down so that a particle moved into a freed slot
//   has already been aged.
// - NiPSysColorModifier sets each colour from colour keys at the particle's normalised age
//   (clamped to the key range); the key data is shared between copies.
// - NiPSysBombModifier pushes particles away from a bomb object, spherically, away from an axis
//   or away from a plane, with optional decay over distance.
// Main thread only.
#include "engine/animation/keys/NiColorData.h"
#include "engine/particle/NiPSysModifier.h"

class NiAVObject;
class NiPSysSpawnModifier;

class NiPSysAgeDeathModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysAgeDeathModifier, NiPSysModifier)

public:
    NiPSysAgeDeathModifier();
    NiPSysAgeDeathModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysAgeDeathModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;
    void ClearSceneLinks() override { m_pkSpawnModifier = nullptr; }

    bool m_bSpawnOnDeath = false;
    NiPSysSpawnModifier* m_pkSpawnModifier = nullptr;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a spawn modifier that no system of the same scene holds.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
};

class NiPSysColorModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysColorModifier, NiPSysModifier)

public:
    NiPSysColorModifier();
    NiPSysColorModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysColorModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    NiColorData* GetColorData() const { return m_spColorData.get(); }
    // Holds the data and caches the first and last key times (0 without keys).
    void SetColorData(NiColorData* pkData);
    float GetFirstKeyTime() const { return m_fFirstKeyTime; }
    float GetLastKeyTime() const { return m_fLastKeyTime; }

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    NiRefPtr<NiColorData> m_spColorData;
    float m_fFirstKeyTime = 0.0f;
    float m_fLastKeyTime = 0.0f;
};

class NiPSysBombModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysBombModifier, NiPSysModifier)

public:
    enum DecayType : uint32_t
    {
        NONE = 0,
        LINEAR = 1,
        EXPONENTIAL = 2
    };
    enum SymmType : uint32_t
    {
        SPHERICAL = 0,
        CYLINDRICAL = 1,
        PLANAR = 2
    };

    NiPSysBombModifier();
    NiPSysBombModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysBombModifier() override;
    static NiObject* CreateObject();

    // Particles whose last update is not before the time are not pushed. A particle at the
    // centre of a spherical bomb, decay types or symmetries outside the enumerations and a decay
    // distance of 0 with decay push nothing.
    void Update(float fTime, NiPSysData* pkData) override;
    void ClearSceneLinks() override { m_pkBombObj = nullptr; }

    NiAVObject* m_pkBombObj = nullptr;
    NiPoint3 m_kBombAxis{1.0f, 0.0f, 0.0f};
    float m_fDecay = 0.0f;
    float m_fDeltaV = 0.0f;
    uint32_t m_eDecayType = NONE;
    uint32_t m_eSymmType = SPHERICAL;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a bomb object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
};
