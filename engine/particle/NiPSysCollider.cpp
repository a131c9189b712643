/*
 * Implements the chain walk shared by colliders and the modifier that drives it. Each update the
 * manager prepares the chain, asks its head for the earliest hit of each particle and lets the
 * answering collider respond with the point and time it stored. Ownership runs one way, from
 * manager to first collider to next collider, while the pointers back to the manager and to the
 * spawn modifier are plain and must be cleared or checked when either side goes away. SetNext does
 * not pass the manager on, so a chain is linked first and then given to SetColliders.
 */
#include "engine/particle/NiPSysCollider.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysSpawnModifier.h"
#include "engine/particle/NiParticleSystem.h"

NiPSysCollider::NiPSysCollider(float fBounce, bool bSpawnOnCollide, bool bDieOnCollide,
                               NiPSysSpawnModifier* pkSpawnModifier)
    : m_fBounce(fBounce), m_bSpawnOnCollide(bSpawnOnCollide), m_bDieOnCollide(bDieOnCollide),
      m_pkSpawnModifier(pkSpawnModifier)
{
}

NiPSysCollider::~NiPSysCollider() = default;

NiParticleSystem* NiPSysCollider::GetSystem() const
{
    // The system is reached only through the manager, so a collider without one has no system and
    // Respond spawns nothing.
    return m_pkManager != nullptr ? m_pkManager->GetSystemPointer() : nullptr;
}

NiPSysCollider* NiPSysCollider::FindCollisionInNext(float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                                    uint16_t usIndex)
{
    if (!m_spNext)
        return nullptr;
    return m_spNext->FindCollision(fLastTime, rfCollisionTime, pkData, usIndex);
}

NiPSysCollider* NiPSysCollider::ChainAnswer(bool bHit, float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                            uint16_t usIndex)
{
    // On a hit the caller has already lowered rfCollisionTime to its own time, so an answer from
    // further down is an earlier hit and wins. With an own hit at 0.5, a later collider hit at 0.3
    // is returned, while one at 0.7 is not and this collider answers.
    NiPSysCollider* pkNext = FindCollisionInNext(fLastTime, rfCollisionTime, pkData, usIndex);
    if (pkNext != nullptr)
        return pkNext;
    return bHit ? this : nullptr;
}

void NiPSysCollider::Respond(float fTime, NiPSysData* pkData, uint16_t usIndex)
{
    pkData->GetVertices()[usIndex] = m_kCollisionPoint;
    // Spawning comes before removal because the children are spawned from the particle at usIndex,
    // and after RemoveParticle that slot may belong to another particle.
    if (m_bSpawnOnCollide && m_pkSpawnModifier != nullptr && GetSystem() != nullptr)
        m_pkSpawnModifier->SpawnParticles(fTime, m_fCollisionTime, usIndex, GetSystem());
    if (m_bDieOnCollide)
        pkData->RemoveParticle(usIndex);
}

void NiPSysCollider::ClearSceneLinks()
{
    m_pkManager = nullptr;
    m_pkSpawnModifier = nullptr;
    if (m_spNext)
        m_spNext->ClearSceneLinks();
}

bool NiPSysCollider::SetNext(NiPSysCollider* pkNext)
{
    // Counts this collider plus the new tail: 511 colliders in pkNext make 512 and are accepted,
    // 512 are refused. The limit also ends the walk if pkNext's chain loops without containing
    // this collider. On refusal the old next collider stays.
    uint32_t uiLength = 1;
    for (NiPSysCollider* pkWalk = pkNext; pkWalk != nullptr; pkWalk = pkWalk->m_spNext.get())
    {
        if (pkWalk == this || ++uiLength > kMaxChainLength)
            return false;
    }
    m_spNext = pkNext;
    return true;
}

void NiPSysCollider::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.ReadFloat(m_fBounce);
    kStream.ReadBool(m_bSpawnOnCollide);
    kStream.ReadBool(m_bDieOnCollide);
    // The three links are read in the order spawn modifier, manager, next collider; ResolveLinks
    // and SaveBinary must keep the same order.
    kStream.ReadLinkId();
    kStream.ReadLinkId();
    kStream.ReadLinkId();
}

void NiPSysCollider::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    m_pkSpawnModifier =
        ParticleResolveLinkAs<NiPSysSpawnModifier>(kStream, "(collider spawn modifier link of another class)");
    m_pkManager = ParticleResolveLinkAs<NiPSysColliderManager>(kStream, "(collider manager link of another class)");
    NiPSysCollider* pkNext = ParticleResolveLinkAs<NiPSysCollider>(kStream, "(next collider link of another class)");
    if (!SetNext(pkNext))
        kStream.SetMalformed("(collider chain loops back on itself or is too long)");
}

void NiPSysCollider::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);
    uint32_t uiLength = 1;
    for (NiPSysCollider* pkWalk = m_spNext.get(); pkWalk != nullptr && uiLength <= kMaxChainLength;
         pkWalk = pkWalk->GetNext())
        ++uiLength;
    if (uiLength > kMaxChainLength)
    {
        // The links were made before the rest of the chain was: cut here, so that no walk down
        // a chain of this file goes deeper than the limit.
        kStream.SetMalformed("(collider chain is too long)");
        m_spNext = nullptr;
    }
    // The manager clears back pointers only along its own chain, so a collider outside that chain
    // could be left pointing at a destroyed manager. The step limit keeps the search finite even
    // if the manager's chain has not been cut yet.
    bool bHeld = false;
    if (m_pkManager != nullptr)
    {
        uint32_t uiSteps = 0;
        for (NiPSysCollider* pkWalk = m_pkManager->GetColliders();
             pkWalk != nullptr && !bHeld && uiSteps < kMaxChainLength; pkWalk = pkWalk->GetNext(), ++uiSteps)
            bHeld = pkWalk == this;
    }
    if (!bHeld)
        m_pkManager = nullptr;
    // Must follow the manager check, because GetSystem goes through m_pkManager.
    if (m_pkSpawnModifier != nullptr && !ParticleInSameScene(m_pkSpawnModifier->GetSystemPointer(), GetSystem()))
        m_pkSpawnModifier = nullptr;
}

bool NiPSysCollider::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiObject::RegisterForSave(kStream))
        return false;
    // Only the owned next collider is registered; the spawn modifier and the manager are merely
    // written as links.
    if (m_spNext)
        m_spNext->RegisterForSave(kStream);
    return true;
}

void NiPSysCollider::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteFloat(m_fBounce);
    kStream.WriteBool(m_bSpawnOnCollide);
    kStream.WriteBool(m_bDieOnCollide);
    kStream.SaveLinkId(m_pkSpawnModifier);
    kStream.SaveLinkId(m_pkManager);
    kStream.SaveLinkId(m_spNext.get());
}

bool NiPSysCollider::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiPSysCollider* c = static_cast<const NiPSysCollider*>(pkOther);
    // Managers are compared only for presence: a manager's own comparison covers its colliders and
    // would lead straight back here.
    return m_fBounce == c->m_fBounce && m_bSpawnOnCollide == c->m_bSpawnOnCollide &&
           m_bDieOnCollide == c->m_bDieOnCollide && ParticleObjectsEqual(m_pkSpawnModifier, c->m_pkSpawnModifier) &&
           (m_pkManager == nullptr) == (c->m_pkManager == nullptr) && ParticleObjectsEqual(m_spNext.get(), c->m_spNext.get());
}

void NiPSysCollider::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysCollider::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Bounce", m_fBounce));
    kLines.Add(ViewerStringBool("Spawn on Collide", m_bSpawnOnCollide));
    kLines.Add(ViewerStringBool("Die on Collide", m_bDieOnCollide));
    kLines.Add(ViewerStringText("Spawn Modifier",
                                m_pkSpawnModifier && m_pkSpawnModifier->GetName() ? m_pkSpawnModifier->GetName() : "None"));
    kLines.Add(ViewerStringPointer("Manager", m_pkManager));
    if (m_spNext)
        m_spNext->GetDebugLines(kLines);
}

void NiPSysCollider::FixupClone(NiCloningContext& kContext)
{
    NiObject::FixupClone(kContext);
    NiObject* pkObject = nullptr;
    // The plain links are set in this later pass because the spawn modifier or manager may be
    // copied after the collider. The chain is followed even when this collider has no recorded
    // copy.
    if (kContext.m_kCloneMap.GetAt(this, pkObject) && pkObject != nullptr)
    {
        NiPSysCollider* pkCopy = static_cast<NiPSysCollider*>(pkObject);
        pkCopy->m_pkSpawnModifier = ParticleCloneOrSelf(kContext, m_pkSpawnModifier);
        pkCopy->m_pkManager = ParticleCloneOrSelf(kContext, m_pkManager);
    }
    if (m_spNext)
        m_spNext->FixupClone(kContext);
}

void NiPSysCollider::CopyInto(NiPSysCollider* pkCopy, NiCloningContext& kContext)
{
    // Records the pair that FixupClone looks up. The spawn modifier and manager are not copied
    // here, nor are the collision point and time, which belong to the last hit.
    RecordClone(pkCopy, kContext);
    pkCopy->m_fBounce = m_fBounce;
    pkCopy->m_bSpawnOnCollide = m_bSpawnOnCollide;
    pkCopy->m_bDieOnCollide = m_bDieOnCollide;
    if (m_spNext)
        pkCopy->m_spNext = static_cast<NiPSysCollider*>(m_spNext->NewCopy(kContext));
}

// ---- NiPSysColliderManager -----------------------------------------------------------------------

NiPSysColliderManager::NiPSysColliderManager() = default;
NiPSysColliderManager::NiPSysColliderManager(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysColliderManager::~NiPSysColliderManager()
{
    // Colliders are reference counted and may outlive the manager, so their plain pointers to it
    // are cleared first.
    if (m_spColliders)
        m_spColliders->ClearSceneLinks();
}

void NiPSysColliderManager::ClearSceneLinks()
{
    if (m_spColliders)
        m_spColliders->ClearSceneLinks();
}

NiObject* NiPSysColliderManager::CreateObject()
{
    return new NiPSysColliderManager;
}

void NiPSysColliderManager::SetColliders(NiPSysCollider* pkFirst)
{
    m_spColliders = pkFirst;
    // Reaches only the colliders linked at this moment; null simply leaves the manager without a
    // chain.
    for (NiPSysCollider* pkWalk = pkFirst; pkWalk != nullptr; pkWalk = pkWalk->GetNext())
        pkWalk->SetManager(this);
}

void NiPSysColliderManager::Update(float fTime, NiPSysData* pkData)
{
    if (m_pkTarget == nullptr || pkData->GetParticleInfo() == nullptr)
        return;
    // Preparing once per update is enough for all particles, and is skipped when none are live.
    if (m_spColliders && pkData->GetActiveVertexCount() > 0)
        m_spColliders->Prepare();
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    // The live count is read again on each pass because Respond can change it by spawning or
    // removing.
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        // The update's time is the upper limit of the search; FindCollision lowers it to the time
        // of the hit.
        float fHitTime = fTime;
        const float fLast = m_pkTarget->GetLastTime();
        NiPSysCollider* pkHit = m_spColliders ? m_spColliders->FindCollision(fLast, fHitTime, pkData, i) : nullptr;
        if (pkHit != nullptr)
            pkHit->Respond(fTime, pkData, i);
        else
            fHitTime = fLast;
        // With a last time of 2.0 and an update to 2.1, a hit at 2.04 stores 2.04, leaving 0.06 of
        // the update after the hit; a miss stores 2.0, leaving all of it.
        if (i < pkData->GetCapacity())
            pkInfo[i].m_fLastUpdate = fHitTime;
    }
}

void NiPSysColliderManager::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
}

void NiPSysColliderManager::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    // SetManager is not called here, since each collider resolves its own manager link and checks
    // it in PostResolveLinks.
    m_spColliders = ParticleResolveLinkAs<NiPSysCollider>(kStream, "(collider link of another class)");
}

bool NiPSysColliderManager::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiPSysModifier::RegisterForSave(kStream))
        return false;
    if (m_spColliders)
        m_spColliders->RegisterForSave(kStream);
    return true;
}

void NiPSysColliderManager::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    // Only the head is written; the rest of the chain follows from each collider's next link.
    kStream.SaveLinkId(m_spColliders.get());
}

bool NiPSysColliderManager::IsEqual(const NiObject* pkOther) const
{
    return NiPSysModifier::IsEqual(pkOther) &&
           ParticleObjectsEqual(m_spColliders.get(), static_cast<const NiPSysColliderManager*>(pkOther)->m_spColliders.get());
}

void NiPSysColliderManager::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysColliderManager::ms_kTypeRecord.GetName()));
    if (m_spColliders)
        m_spColliders->GetDebugLines(kLines);
}

NiObject* NiPSysColliderManager::NewCopy(NiCloningContext& kContext)
{
    NiPSysColliderManager* pkCopy = new NiPSysColliderManager;
    NiPSysModifier::CopyInto(pkCopy, kContext);
    // Copies the whole chain through the head's NewCopy; the copied colliders receive their
    // manager in FixupClone.
    if (m_spColliders)
        pkCopy->m_spColliders = static_cast<NiPSysCollider*>(m_spColliders->NewCopy(kContext));
    return pkCopy;
}

void NiPSysColliderManager::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    if (m_spColliders)
        m_spColliders->FixupClone(kContext);
}
