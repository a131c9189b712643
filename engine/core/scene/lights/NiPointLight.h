#pragma once
// NiPointLight: a light at its world translation whose strength falls off with distance by the
// constant, linear and quadratic attenuation terms (effect type 2).
#include "engine/core/scene/lights/NiLight.h"

class NiPointLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD(NiPointLight, NiLight)

public:
    // The light defaults; attenuation 0, 1.0, 0.
    NiPointLight();
    ~NiPointLight() override;

    static NiObject* CreateObject();

    float GetConstantAttenuation() const { return m_fAtten0; }
    void SetConstantAttenuation(float fValue) { m_fAtten0 = fValue; }
    float GetLinearAttenuation() const { return m_fAtten1; }
    void SetLinearAttenuation(float fValue) { m_fAtten1 = fValue; }
    float GetQuadraticAttenuation() const { return m_fAtten2; }
    void SetQuadraticAttenuation(float fValue) { m_fAtten2 = fValue; }
    // The light's position: its world translation.
    const NiPoint3& GetWorldLocation() const { return m_kWorld.m_kTranslate; }

    uint32_t GetEffectType() const override { return POINT_LIGHT; }
    // The scene-object step; revision + 1.
    void UpdateWorldTransform() override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The light part, then the three attenuation terms.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The light part and the three attenuation terms.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The light clone step and the attenuation terms.
    void CopyInto(NiPointLight* pkCopy, NiCloningContext& kContext);

    float m_fAtten0 = 0.0f;
    float m_fAtten1 = 1.0f;
    float m_fAtten2 = 0.0f;
};
