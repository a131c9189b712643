#pragma once
// CWorldConfig: the world's settings that the screen-effect settings files reach, listed as the
// holder "WorldSetting": "Ground_DL_Enable" switches the ground's directional light. The world
// map hands it the static world node and that light when it makes its lights. Main thread only.
#include "client/world/screen/ScreenEffectProperties.h"
#include "engine/core/object/NiRefPtr.h"

class NiDirectionalLight;
class NiNode;

class CWorldConfig final : public CBaseObject
{
public:
    static constexpr const char* kHolderName = "WorldSetting";

    CWorldConfig();
    ~CWorldConfig() override;

    // Keeps both. A node the light already affects: the flag is set and the light on. Otherwise
    // the light goes under the node as a child, affects it, and stays off with the flag clear.
    void Attach(NiNode* pkNode, NiDirectionalLight* pkLight);
    // The flag and the light's switch; the node's effects are brought up to date.
    void SetGroundLightEnabled(bool bEnabled);
    bool IsGroundLightEnabled() const { return m_bEnabled; }

    PropertySet& GetPropertySet() override;
    static PropertySet& WorldSet();

private:
    NiRefPtr<NiNode> m_spNode;
    NiRefPtr<NiDirectionalLight> m_spLight;
    bool m_bEnabled = false;
};
