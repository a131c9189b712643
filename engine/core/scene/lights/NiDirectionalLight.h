#pragma once
// NiDirectionalLight: a light shining along its world direction, the first column of its world
// rotation (effect type 1). Files store no direction: it comes from the first update.
#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/math/NiPoint3.h"

class NiDirectionalLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD(NiDirectionalLight, NiLight)

public:
    // The light defaults; world direction (1, 0, 0).
    NiDirectionalLight();
    ~NiDirectionalLight() override;

    static NiObject* CreateObject();

    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }

    uint32_t GetEffectType() const override { return DIR_LIGHT; }
    // The scene-object step; world direction = column 0 of the world rotation; revision + 1.
    void UpdateWorldTransform() override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The light lines and the class header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The light clone step and the world direction.
    void CopyInto(NiDirectionalLight* pkCopy, NiCloningContext& kContext);

    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
};
