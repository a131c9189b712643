/*
 * Forwards a shadow's placing, collidee and visibility to one ShadowDecal, which the constructor
 * creates and m_spDecal holds for the object's whole life, so the methods use it without a null
 * check. SetCollidee has to come before Update for the decal to have something to lie on.
 */
#include "client/world/scene/GroundShadow.h"

#include "engine/core/scene/nodes/NiNode.h"

GroundShadow::GroundShadow(const NiPoint3& kOffset, const void* pvOwner, int32_t iKind, const char* pcDecalScene)
    : m_kOffset(kOffset), m_pvOwner(pvOwner), m_iKind(iKind),
      m_spDecal(new ShadowDecal(nullptr, nullptr, pcDecalScene != nullptr ? pcDecalScene : ""))
{
}

GroundShadow::~GroundShadow() = default;

void GroundShadow::Update(NiAVObject* pkCaster, const NiPoint3& kPosition)
{
    m_spDecal->Place(pkCaster, kPosition.Add(m_kOffset));
}

void GroundShadow::SetCollidee(NiAVObject* pkCollidee)
{
    m_spDecal->GetProbe().SetCollidee(pkCollidee);
}

void GroundShadow::SetShown(bool bShown)
{
    m_spDecal->GetRoot()->SetAppCulled(!bShown);
}

bool GroundShadow::IsShown() const
{
    return !m_spDecal->GetRoot()->GetAppCulled();
}

NiNode* GroundShadow::GetNode() const
{
    return m_spDecal->GetRoot();
}

CollisionProbe& GroundShadow::GetProbe()
{
    return m_spDecal->GetProbe();
}
