#pragma once
// NiLightColorController: writes a light's colour from a point interpolator, each component
// clamped to [0, 1]. Ambient mode (flag bit 0 set): ambient = the colour, diffuse and specular
// black. Diffuse mode: ambient black, diffuse and specular = the colour. Each written value
// counts three light revisions.
// Record: the NiSingleInterpController record, then the 2-byte flags (files before 10.0.1.2
// take bits 5 to 10 of the old controller flags) and, before 10.1.0.104, an old NiPosData link
// wrapped in a point interpolator.
#include "engine/animation/controllers/NiPoint3InterpController.h"

class NiLightColorController : public NiPoint3InterpController
{
    NI_DECLARE_TYPE_RECORD(NiLightColorController, NiPoint3InterpController)

public:
    static constexpr uint16_t kAmbientMask = 0x0001;

    NiLightColorController();
    ~NiLightColorController() override;
    static NiObject* CreateObject();

    bool GetAmbient() const { return (m_usLightFlags & kAmbientMask) != 0; }
    void SetAmbient(bool bAmbient);

    void Update(float fTime) override;
    // "Ambient" or "Diffuse".
    const char* GetControllerId() const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    void GetTargetPoint3Value(NiPoint3& rkValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usLightFlags = 0;
};
