#pragma once
// NiPSysCollider: one shape of a chain of colliders owned by a particle system's collider
// manager. FindCollision tests a particle against this collider and the rest of the chain and
// answers the collider with the earliest hit (which holds the hit's point and time); Respond
// moves the particle there, may spawn children through a spawn modifier and may remove the
// particle. The spawn modifier and manager are plain pointers; the next collider is held.
// NiPSysColliderManager is the modifier that runs the chain every update. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/particle/NiPSysModifier.h"

class NiPSysColliderManager;
class NiPSysSpawnModifier;

class NiPSysCollider : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiPSysCollider, NiObject)

public:
    ~NiPSysCollider() override;

    // The collider with the earliest hit before rfCollisionTime (lowered to that hit's time),
    // this one or one further down the chain; null when nothing is hit.
    virtual NiPSysCollider* FindCollision(float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                          uint16_t usIndex) = 0;
    // Moves the particle to the collision point, spawns and removes as configured.
    virtual void Respond(float fTime, NiPSysData* pkData, uint16_t usIndex);
    // Refreshes the shape in the system's frame, then the rest of the chain.
    virtual void Prepare() = 0;
    // Forgets the manager, the spawn modifier and the shape's scene object, here and down the
    // chain (the manager lets go of the chain).
    virtual void ClearSceneLinks();
    // The next collider's FindCollision, or null without one.
    NiPSysCollider* FindCollisionInNext(float fLastTime, float& rfCollisionTime, NiPSysData* pkData, uint16_t usIndex);

    NiPSysCollider* GetNext() const { return m_spNext.get(); }
    // The longest chain a collider heads (itself included). Collision tests, copies and
    // releases walk the chain recursively, so a file cannot make it arbitrarily long.
    static constexpr uint32_t kMaxChainLength = 512;
    // Replaces the next collider (null allowed). A collider that already holds this one further
    // down its chain, or whose chain would make this one's longer than kMaxChainLength, is
    // refused (false).
    bool SetNext(NiPSysCollider* pkNext);
    NiPSysColliderManager* GetManager() const { return m_pkManager; }
    void SetManager(NiPSysColliderManager* pkManager) { m_pkManager = pkManager; }
    // The manager's target system (null without one).
    NiParticleSystem* GetSystem() const;

    float m_fBounce = 1.0f;
    bool m_bSpawnOnCollide = false;
    bool m_bDieOnCollide = false;
    NiPSysSpawnModifier* m_pkSpawnModifier = nullptr;
    NiPoint3 m_kCollisionPoint;
    float m_fCollisionTime = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    // Spawn modifier, manager and next collider; a next link that would close a loop in the
    // chain refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a manager whose chain does not hold this collider, and a spawn modifier that no
    // system of the manager's scene holds. A chain longer than kMaxChainLength from here
    // refuses the file and is cut after this collider.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiPSysCollider(float fBounce, bool bSpawnOnCollide, bool bDieOnCollide, NiPSysSpawnModifier* pkSpawnModifier);
    // Records the copy, copies bounce and flags and clones the next collider.
    void CopyInto(NiPSysCollider* pkCopy, NiCloningContext& kContext);
    // The earliest answer of this collider (when bHit) and the chain.
    NiPSysCollider* ChainAnswer(bool bHit, float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                uint16_t usIndex);

    NiPSysColliderManager* m_pkManager = nullptr;
    NiRefPtr<NiPSysCollider> m_spNext;
};

class NiPSysColliderManager : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysColliderManager, NiPSysModifier)

public:
    NiPSysColliderManager();
    NiPSysColliderManager(const char* pcName, uint32_t uiOrder);
    ~NiPSysColliderManager() override;
    static NiObject* CreateObject();

    NiPSysCollider* GetColliders() const { return m_spColliders.get(); }
    // Replaces the chain; every collider of the new chain gets this manager.
    void SetColliders(NiPSysCollider* pkFirst);

    // Prepares the chain, then for each live particle finds its first hit since the system's
    // last update and lets the hit collider respond; the particle's last update becomes the hit
    // time (or the system's last update time without a hit).
    void Update(float fTime, NiPSysData* pkData) override;
    void ClearSceneLinks() override;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiRefPtr<NiPSysCollider> m_spColliders;
};
