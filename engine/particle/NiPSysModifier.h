#pragma once
// NiPSysModifier: the base of everything that acts on a particle system: emitters create
// particles, modifiers change velocities, colours, sizes and ages, a collider manager runs
// colliders, the bound-update modifier keeps the bound. The system runs the active modifiers in
// ascending order each update and asks every modifier to initialise each new particle.
//
// The target system is a plain back link set by NiParticleSystem::AddModifier; the system's
// list holds the modifier. Also the link helpers shared by the particle classes that point at
// scene objects they do not own. Main thread only, except reference counting.
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstdint>
#include <memory>

class NiAVObject;
class NiParticleSystem;
class NiPSysData;

class NiPSysModifier : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiPSysModifier, NiObject)

public:
    ~NiPSysModifier() override;

    const char* GetName() const { return m_spName.get(); }
    void SetName(const char* pcName);
    uint32_t GetOrder() const { return m_uiOrder; }
    void SetOrder(uint32_t uiOrder) { m_uiOrder = uiOrder; }
    NiParticleSystem* GetSystemPointer() const { return m_pkTarget; }
    void SetSystemPointer(NiParticleSystem* pkTarget) { m_pkTarget = pkTarget; }
    bool GetActive() const { return m_bActive; }

    // ---- Virtual operations after those of NiObject ---------------------------------------------

    virtual void Update(float fTime, NiPSysData* pkData) = 0;
    // Called for every particle an emitter or spawner creates (empty here).
    virtual void InitializeParticle(NiPSysData* pkData, uint16_t usIndex);
    // Called when the system resets (empty here).
    virtual void Reset();
    virtual void SetActive(bool bActive);
    // Forgets the plain links into the scene (objects, spawn modifiers, colliders' managers):
    // called when the system lets go of the modifier, after which nothing keeps those alive for
    // it. Nothing here.
    virtual void ClearSceneLinks();

    // ---- NiObject operations --------------------------------------------------------------------

    // Name, order, target link (consumed, not stored), active byte.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class, both names present and equal, same order and active flag.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The clone's target becomes the clone of the target (or the target when not cloned).
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiPSysModifier();
    NiPSysModifier(const char* pcName, uint32_t uiOrder);
    // The clone step: records the copy, copies name, order and active.
    void CopyInto(NiPSysModifier* pkCopy, NiCloningContext& kContext);
    // Inverse of the target system's world transform composed with the object's world
    // transform (the identity for a null object or without a target).
    NiTransform3D ObjectToSystem(const NiAVObject* pkObject) const;

    std::unique_ptr<char[]> m_spName;
    uint32_t m_uiOrder = 0;
    NiParticleSystem* m_pkTarget = nullptr;
    bool m_bActive = true;
};

// ---- Link helpers shared by the particle classes ---------------------------------------------

// The next queued link's object when it is of the class (null for none); an object of another
// class marks the file malformed with the detail and answers null.
NiObject* ParticleResolveLink(NiObjectStream& kStream, const NiTypeRecord& kType, const char* pcDetail);
template <class T>
T* ParticleResolveLinkAs(NiObjectStream& kStream, const char* pcDetail)
{
    return static_cast<T*>(ParticleResolveLink(kStream, T::ms_kTypeRecord, pcDetail));
}
// The copy the context made of the object, or the object itself when it was not cloned.
template <class T>
T* ParticleCloneOrSelf(NiCloningContext& kContext, T* pkObject)
{
    if (pkObject == nullptr)
        return nullptr;
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(pkObject, pkCopy) && pkCopy != nullptr)
        return static_cast<T*>(pkCopy);
    return pkObject;
}
// Both null, or both present and equal by their own equality (for objects the particle class
// owns).
bool ParticleObjectsEqual(const NiObject* pkA, const NiObject* pkB);
// Both null, or both present, of the same class and with the same name. Used for the scene
// objects a particle class only points at: those are often ancestors of the system itself, and
// comparing them by their own equality would compare the system again without end.
bool ParticleSceneObjectsEqual(const NiAVObject* pkA, const NiAVObject* pkB);
// For links read from a file, once every link of the file is resolved: whether the scene object
// hangs in the same scene tree as the system (the same root) and that tree is held by more than
// the loading stream (a top-level object or an owner), so that the tree keeping the system keeps
// the object too. Links that fail this are dropped, so that no plain link outlives its object.
bool ParticleInSameScene(const NiAVObject* pkObject, const NiAVObject* pkSystem);
// The object's name for viewer lines, or "None".
const char* ParticleObjectName(const NiAVObject* pkObject);
