#pragma once
// NiAmbientLight: a light without position or direction (effect type 0).
#include "engine/core/scene/lights/NiLight.h"

class NiAmbientLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD(NiAmbientLight, NiLight)

public:
    // The light defaults.
    NiAmbientLight();
    ~NiAmbientLight() override;

    static NiObject* CreateObject();

    uint32_t GetEffectType() const override { return AMBIENT_LIGHT; }
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The light lines and the class header.
    void GetDebugLines(DebugLineArray& kLines) const override;
};
