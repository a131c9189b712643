#pragma once
// NiPSysFieldModifier: the base of the field modifiers, which push particles with a force field
// centred on a field object (a plain pointer into the same scene): magnitude, attenuation and an
// optional maximum distance (its square kept beside it). Main thread only.
#include "engine/particle/NiPSysModifier.h"

class NiAVObject;

class NiPSysFieldModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysFieldModifier, NiPSysModifier)

public:
    ~NiPSysFieldModifier() override;

    NiAVObject* GetFieldObj() const { return m_pkFieldObj; }
    void SetFieldObj(NiAVObject* pkObject) { m_pkFieldObj = pkObject; }
    void ClearSceneLinks() override { m_pkFieldObj = nullptr; }
    // Also stores the square.
    void SetMaxDistance(float fDistance);

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a field object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void FixupClone(NiCloningContext& kContext) override;

    NiAVObject* m_pkFieldObj = nullptr;
    float m_fMagnitude = 0.0f;
    float m_fAttenuation = 0.0f;
    bool m_bUseMaxDistance = false;
    float m_fMaxDistance = 0.0f;
    float m_fMaxDistanceSqr = 0.0f;

protected:
    NiPSysFieldModifier();
    NiPSysFieldModifier(const char* pcName, uint32_t uiOrder);
    void CopyInto(NiPSysFieldModifier* pkCopy, NiCloningContext& kContext);
};
