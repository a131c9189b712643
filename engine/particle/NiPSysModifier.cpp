/*
 * Holds the state common to particle modifiers, an owned name, an order, an active flag and a
 * plain pointer to the target system, along with helpers for links and comparison. Loading reads
 * the target link only to keep the link queue in step and does not set the pointer from it.
 * Cloning takes two steps: CopyInto records the copy and fills its plain values, then FixupClone
 * finds that copy in the context's map and sets its target.
 */
#include "engine/particle/NiPSysModifier.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiParticleSystem.h"

#include <cstring>

namespace
{
// Returns a buffer owned by the caller. Null stays null, while an empty string becomes a one-byte
// buffer, so the two remain distinct.
std::unique_ptr<char[]> CopyText(const char* pcText)
{
    if (pcText == nullptr)
        return nullptr;
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> spText(new char[uiLength + 1]);
    // The extra byte copies the terminator as well.
    std::memcpy(spText.get(), pcText, uiLength + 1);
    return spText;
}
} // namespace

NiPSysModifier::NiPSysModifier() = default;

NiPSysModifier::NiPSysModifier(const char* pcName, uint32_t uiOrder) : m_spName(CopyText(pcName)), m_uiOrder(uiOrder)
{
}

NiPSysModifier::~NiPSysModifier() = default;

void NiPSysModifier::SetName(const char* pcName)
{
    // The new copy is made before the old buffer is released, so passing the modifier's own
    // GetName() works.
    m_spName = CopyText(pcName);
}

void NiPSysModifier::InitializeParticle(NiPSysData*, uint16_t) {}

void NiPSysModifier::Reset() {}

void NiPSysModifier::ClearSceneLinks() {}

void NiPSysModifier::SetActive(bool bActive)
{
    m_bActive = bActive;
}

NiTransform3D NiPSysModifier::ObjectToSystem(const NiAVObject* pkObject) const
{
    if (pkObject == nullptr || m_pkTarget == nullptr)
        return NiTransform3D();
    // The object's transform leads from its space to the world, and the inverse leads from the
    // world into the system. With the system at x = 10 and the object at x = 12, both unrotated
    // and unscaled, the object's origin lands at x = 2.
    return m_pkTarget->GetWorldTransform().Invert().Compose(pkObject->GetWorldTransform());
}

void NiPSysModifier::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.LoadCString(m_spName);
    // A stored name that ends at its first byte is no name (it would save as none).
    if (m_spName && m_spName[0] == '\0')
        m_spName.reset();
    // The reads from here on must keep the sequence SaveBinary writes: order, target link, active
    // flag.
    kStream.ReadUInt32(m_uiOrder);
    kStream.ReadLinkId();
    kStream.ReadBool(m_bActive);
}

void NiPSysModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    // The result is dropped, but the call must stay: links are taken in queue order, and without
    // it a derived class would receive the target's link as its own first one.
    kStream.GetObjectFromLinkId();
}

void NiPSysModifier::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_spName.get());
    kStream.WriteUInt32(m_uiOrder);
    kStream.SaveLinkId(m_pkTarget);
    kStream.WriteBool(m_bActive);
}

bool NiPSysModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiPSysModifier* pkModifier = static_cast<const NiPSysModifier*>(pkOther);
    // Guards strcmp against null; it also means an unnamed modifier does not equal even itself.
    if (m_spName == nullptr || pkModifier->m_spName == nullptr)
        return false;
    return std::strcmp(m_spName.get(), pkModifier->m_spName.get()) == 0 && m_uiOrder == pkModifier->m_uiOrder &&
           m_bActive == pkModifier->m_bActive;
}

void NiPSysModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Name", m_spName.get()));
    kLines.Add(ViewerStringUInt("Order", m_uiOrder));
    kLines.Add(ViewerStringBool("Active", m_bActive));
}

void NiPSysModifier::FixupClone(NiCloningContext& kContext)
{
    NiObject::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    // Without a recorded copy there is nothing to fix. The call runs on the original and writes
    // into the copy.
    if (!kContext.m_kCloneMap.GetAt(this, pkCopy) || pkCopy == nullptr)
        return;
    static_cast<NiPSysModifier*>(pkCopy)->m_pkTarget = ParticleCloneOrSelf(kContext, m_pkTarget);
}

void NiPSysModifier::CopyInto(NiPSysModifier* pkCopy, NiCloningContext& kContext)
{
    // Recording the pair here is what lets FixupClone find the copy. The copy's target stays null
    // until then.
    RecordClone(pkCopy, kContext);
    pkCopy->m_spName = CopyText(m_spName.get());
    pkCopy->m_uiOrder = m_uiOrder;
    pkCopy->m_bActive = m_bActive;
}

NiObject* ParticleResolveLink(NiObjectStream& kStream, const NiTypeRecord& kType, const char* pcDetail)
{
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // Derived classes pass, and a null link is accepted without marking the file.
    // ParticleResolveLinkAs relies on this check for its unchecked cast.
    if (pkObject != nullptr && !IsKindOf(&kType, pkObject))
    {
        kStream.SetMalformed(pcDetail);
        return nullptr;
    }
    return pkObject;
}

bool ParticleObjectsEqual(const NiObject* pkA, const NiObject* pkB)
{
    // Exactly one null gives false, and two nulls give true.
    if (pkA == nullptr || pkB == nullptr)
        return pkA == nullptr && pkB == nullptr;
    return pkA->IsEqual(pkB);
}

bool ParticleSceneObjectsEqual(const NiAVObject* pkA, const NiAVObject* pkB)
{
    if (pkA == nullptr || pkB == nullptr)
        return pkA == nullptr && pkB == nullptr;
    // Compares the exact class, so a derived object does not match one of its base class.
    if (pkA->GetTypeRecord() != pkB->GetTypeRecord())
        return false;
    const char* pcA = pkA->GetName();
    const char* pcB = pkB->GetName();
    // At least one name is null here, so the pointers match only when both are.
    if (pcA == nullptr || pcB == nullptr)
        return pcA == pcB;
    return std::strcmp(pcA, pcB) == 0;
}

bool ParticleInSameScene(const NiAVObject* pkObject, const NiAVObject* pkSystem)
{
    if (pkObject == nullptr || pkSystem == nullptr)
        return false;
    // An object without a parent is its own root, so a system hanging directly or deeply below the
    // object still matches it.
    const NiAVObject* pkRootA = pkObject;
    while (pkRootA->GetParent() != nullptr)
        pkRootA = pkRootA->GetParent();
    const NiAVObject* pkRootB = pkSystem;
    while (pkRootB->GetParent() != nullptr)
        pkRootB = pkRootB->GetParent();
    // The stream's own table holds one reference to every object it loaded.
    return pkRootA == pkRootB && pkRootA->GetRefCount() > 1;
}

const char* ParticleObjectName(const NiAVObject* pkObject)
{
    // Null objects and unnamed ones give the same text, so callers always receive a printable
    // string they must not free.
    if (pkObject == nullptr || pkObject->GetName() == nullptr)
        return "None";
    return pkObject->GetName();
}
