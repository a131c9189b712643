#pragma once
// NiSpotLight: a point light that shines in a cone along its world direction, the first column
// of its world rotation (effect type 3). The spot angle is the cone's half-angle in degrees; the
// exponent is its fall-off.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/lights/NiPointLight.h"

class NiSpotLight : public NiPointLight
{
    NI_DECLARE_TYPE_RECORD(NiSpotLight, NiPointLight)

public:
    // The point-light defaults; world direction (1, 0, 0), spot angle 0, exponent 1.0.
    NiSpotLight();
    ~NiSpotLight() override;

    static NiObject* CreateObject();

    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    float GetSpotAngle() const { return m_fSpotAngle; }
    void SetSpotAngle(float fDegrees) { m_fSpotAngle = fDegrees; }
    float GetSpotExponent() const { return m_fSpotExponent; }
    void SetSpotExponent(float fExponent) { m_fSpotExponent = fExponent; }

    uint32_t GetEffectType() const override { return SPOT_LIGHT; }
    // The point-light step (revision + 1); world direction = column 0 of the world rotation;
    // revision + 1 again.
    void UpdateWorldTransform() override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The point-light part, then the spot angle and exponent.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The point-light part, the angle and the exponent.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The point-light clone step, the world direction, the angle and the exponent.
    void CopyInto(NiSpotLight* pkCopy, NiCloningContext& kContext);

    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    float m_fSpotAngle = 0.0f;
    float m_fSpotExponent = 1.0f;
};
