/*
 * Exposes one on/off setting for a directional light as a named property, so that code holding
 * only the property set can read and switch it. Attach supplies the node and the light and decides
 * the starting state; later changes go through SetGroundLightEnabled. The destructor takes the
 * object out of the shared ScreenEffectProperties instance.
 */
#include "client/world/screen/WorldConfig.h"

#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"

CWorldConfig::CWorldConfig()
{
    SetHolderName(kHolderName);
}

CWorldConfig::~CWorldConfig()
{
    ScreenEffectProperties::GetInstance().Remove(this);
}

PropertySet& CWorldConfig::WorldSet()
{
    // Built on the first call and shared by all instances, so the lambdas receive the object
    // instead of capturing it.
    static PropertySet s_kSet("class CWorldConfig", &CBaseObject::BaseSet(), [](PropertySet& rkSet) {
        rkSet.AddProperty<CWorldConfig, bool>(
            "Ground_DL_Enable", [](CWorldConfig& rkConfig) { return rkConfig.IsGroundLightEnabled(); },
            [](CWorldConfig& rkConfig, bool b) { rkConfig.SetGroundLightEnabled(b); });
    });
    return s_kSet;
}

PropertySet& CWorldConfig::GetPropertySet()
{
    return WorldSet();
}

void CWorldConfig::Attach(NiNode* pkNode, NiDirectionalLight* pkLight)
{
    m_spNode = pkNode;
    m_spLight = pkLight;
    m_bEnabled = false;
    if (pkNode == nullptr || pkLight == nullptr)
        return;
    pkLight->SetSwitch(false);
    const NiPtrList<NiNode>& kAffected = pkLight->GetAffectedNodeList();
    for (NiPosition kPos = kAffected.GetHeadPos(); kPos != nullptr;)
    {
        // GetNext returns the current entry and advances kPos, hence no step in the loop header.
        if (kAffected.GetNext(kPos) == pkNode)
        {
            m_bEnabled = true;
            pkLight->SetSwitch(true);
            return;
        }
    }
    pkNode->AttachChild(pkLight);
    pkLight->AttachAffectedNode(pkNode);
    pkNode->UpdateEffects();
}

void CWorldConfig::SetGroundLightEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    if (m_spLight)
        m_spLight->SetSwitch(bEnabled);
    if (m_spNode)
        m_spNode->UpdateEffects();
}
