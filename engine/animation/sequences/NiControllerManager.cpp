/*
 * Keeps controller sequences in reference-counted slots beside a map from name to slot, and passes
 * playback requests on to the sequences themselves. A sequence comes in through Adopt, which sets
 * the owner, and then takes a slot; it leaves through Release, which undoes the binding and the
 * links of its partners. Loading runs in three passes: LoadBinary reads the links, ResolveLinks
 * fills the slots, and PostResolveLinks binds the sequences to the scene. Cloning takes two:
 * NewCopy duplicates the slots and FixupClone binds the copies. Slots may be empty, so loops over
 * them test for null.
 */
#include "engine/animation/sequences/NiControllerManager.h"

#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>
#include <string>

// Used by CreateObject and NewCopy; the in-class initialisers supply the empty state, and the
// loading or cloning steps fill in the rest.
NiControllerManager::NiControllerManager() = default;

NiControllerManager::NiControllerManager(NiAVObject* pkTarget, bool bCumulative) : m_bCumulative(bCumulative)
{
    // The qualified call matters: this class overrides SetTarget with an empty body, so an
    // unqualified call would leave the manager without a target.
    NiTimeController::SetTarget(pkTarget);
    m_spPalette = new NiDefaultAVObjectPalette(pkTarget);
}

NiControllerManager::~NiControllerManager()
{
    // Sequences are reference counted and may outlive the manager, so their pointers back to it
    // are cleared while it still exists. The slots stay filled during the loop; the array drops
    // its references only after this body has ended.
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        if (pkSequence != nullptr && pkSequence->GetOwner() == this)
            Release(pkSequence);
    }
}

NiObject* NiControllerManager::CreateObject()
{
    return new NiControllerManager;
}

void NiControllerManager::SetObjectPalette(NiAVObjectPalette* pkPalette)
{
    // Only the palette is exchanged. Sequences that are already bound keep their bindings until
    // StoreTargets is called on them again.
    m_spPalette = pkPalette;
}

void NiControllerManager::Adopt(NiControllerSequence* pkSequence)
{
    pkSequence->SetOwner(this);
    // A name the sequence already carries is kept. Without a target there is no name to take, and
    // the sequence keeps its null name.
    if (pkSequence->GetAccumRootName() == nullptr && m_pTarget != nullptr)
        pkSequence->SetAccumRootName(m_pTarget->GetName());
}

void NiControllerManager::Store(NiControllerSequence* pkSequence)
{
    // The lowest empty slot is reused: with slots 0 to 2 filled and 1 then removed, the next
    // sequence goes into 1. A negative answer means that no slot was given, and then no name may
    // be mapped. A sequence without a name is held and updated but cannot be found by name.
    const int iSlot = m_kSequences.AddFirstEmpty(pkSequence);
    if (iSlot >= 0 && pkSequence->GetName() != nullptr)
        m_kNameMap.SetAt(pkSequence->GetName(), uint32_t(iSlot));
}

void NiControllerManager::Release(NiControllerSequence* pkSequence)
{
    // The bindings go first, while the sequence still has its owner.
    pkSequence->ReleaseTargets();
    pkSequence->SetOwner(nullptr);
    // The partner link is plain: a sequence synchronised to one that leaves would keep a
    // pointer to it after it is gone.
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        // From RemoveSequence the leaving sequence's slot is already empty; from the destructor it
        // is still filled, so the sequence is also asked to forget itself.
        if (NiControllerSequence* pkOther = m_kSequences.GetAt(i))
            pkOther->ForgetPartner(pkSequence);
    }
}

bool NiControllerManager::AddSequence(NiControllerSequence* pkSequence, const char* pcName, bool bStoreTargets)
{
    // Any owner counts, this manager included, so adding the same sequence a second time fails and
    // does not take a second slot.
    if (pkSequence == nullptr || pkSequence->GetOwner() != nullptr)
        return false;
    // Holds a reference until the function returns, since the array takes its own only in Store
    // and the binding runs before that.
    NiRefPtr<NiControllerSequence> spKeep(pkSequence);
    Adopt(pkSequence);
    if (bStoreTargets && !pkSequence->StoreTargets(static_cast<NiAVObject*>(m_pTarget)))
    {
        // The slots and the name map are still untouched here, so clearing the owner is enough for
        // the sequence to be offered to a manager again.
        pkSequence->SetOwner(nullptr);
        return false;
    }
    // The rename must come before Store, which maps whatever name the sequence has at that moment.
    if (pcName != nullptr)
        pkSequence->SetName(pcName);
    Store(pkSequence);
    return true;
}

NiRefPtr<NiControllerSequence> NiControllerManager::RemoveSequence(NiControllerSequence* pkSequence)
{
    if (pkSequence == nullptr)
        return nullptr;
    uint32_t uiSlot = 0;
    // Searches by pointer and not by name, so sequences without a name, or whose name now belongs
    // to another slot, can be removed too.
    while (uiSlot < m_kSequences.GetSize() && m_kSequences.GetAt(uiSlot) != pkSequence)
        ++uiSlot;
    if (uiSlot >= m_kSequences.GetSize())
        return nullptr;

    // Takes over the slot's reference, which keeps the sequence alive through Release and hands it
    // to the caller. If the caller drops the result, the sequence may be destroyed.
    NiRefPtr<NiControllerSequence> spRemoved = m_kSequences.RemoveAt(uiSlot);
    // The entry whose value is the slot: its key is copied out before the map frees it.
    std::string kKey;
    bool bFound = false;
    NiPosition kPos = m_kNameMap.GetFirstPos();
    // Matching on the slot keeps namesakes apart. If "walk" was stored in slot 0 and another
    // "walk" in slot 1, the map holds only walk = 1; removing slot 0 finds no entry and leaves the
    // second sequence reachable. It also finds the entry of a sequence that was renamed after it
    // was stored.
    while (kPos != nullptr && !bFound)
    {
        const char* pcKey = nullptr;
        uint32_t uiValue = 0;
        // GetNext moves kPos on to the following entry, and a null position after the last one
        // ends the loop.
        m_kNameMap.GetNext(kPos, pcKey, uiValue);
        if (uiValue == uiSlot && pcKey != nullptr)
        {
            kKey = pcKey;
            bFound = true;
        }
    }
    if (bFound)
        m_kNameMap.RemoveAt(kKey.c_str());
    Release(spRemoved.get());
    return spRemoved;
}

void NiControllerManager::RemoveAllSequences()
{
    // Goes from the last slot down, so that each removal can shrink the used end: with three
    // filled slots it empties 2, 1 and 0. Counting i from the size to 1 and reading i - 1 keeps
    // the unsigned index from wrapping below zero.
    for (uint32_t i = m_kSequences.GetSize(); i > 0; --i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i - 1);
        if (pkSequence != nullptr)
            RemoveSequence(pkSequence);
    }
}

NiControllerSequence* NiControllerManager::GetSequenceByName(const char* pcName) const
{
    uint32_t uiSlot = 0;
    // The map knows the name given when the sequence was stored; calling SetName on a held
    // sequence later does not change the key. The answer is a plain pointer, so a caller that
    // keeps it past a removal needs its own reference.
    if (pcName == nullptr || !m_kNameMap.GetAt(pcName, uiSlot))
        return nullptr;
    return m_kSequences.GetAt(uiSlot);
}

bool NiControllerManager::CrossFade(NiControllerSequence* pkFrom, NiControllerSequence* pkTo, float fDuration,
                                    int8_t cPriority, bool bStartOver, float fWeight,
                                    NiControllerSequence* pkTimeSync)
{
    // Passing the same sequence twice always fails here, since it cannot be both active and
    // inactive.
    if (pkFrom == nullptr || pkTo == nullptr || pkFrom->GetState() == NiControllerSequence::INACTIVE ||
        pkTo->GetState() != NiControllerSequence::INACTIVE)
        return false;
    // Both calls get the same duration, so with 0.5 one sequence eases out while the other eases
    // in over the same half second. pkFrom has already been told to fade when Activate gives its
    // answer, so a false from there does not mean that nothing changed.
    pkFrom->Deactivate(fDuration, true);
    return pkTo->Activate(cPriority, bStartOver, fWeight, fDuration, pkTimeSync, true);
}

bool NiControllerManager::BlendFromSequence(NiControllerSequence* pkSource, NiControllerSequence* pkDest,
                                            float fDuration, const char* pcDestTextKey, int8_t cPriority,
                                            float fSourceWeight, float fDestWeight,
                                            NiControllerSequence* pkTimeSync)
{
    // Only the source is tested, because the call is made on it; a null destination is passed on
    // for StartBlend to judge.
    if (pkSource == nullptr)
        return false;
    return pkSource->StartBlend(pkDest, fDuration, pcDestTextKey, cPriority, fSourceWeight, fDestWeight, pkTimeSync);
}

bool NiControllerManager::StartTransition(NiControllerSequence* pkSource, NiControllerSequence* pkDest,
                                          float fDuration, int8_t cPriority, float fSourceWeight, float fDestWeight)
{
    if (pkSource == nullptr)
        return false;
    // The two nulls stand for the destination text key and the time-sync sequence, which this
    // shorter form does not offer.
    return pkSource->StartBlend(pkDest, fDuration, nullptr, cPriority, fSourceWeight, fDestWeight, nullptr);
}

bool NiControllerManager::Morph(NiControllerSequence* pkSource, NiControllerSequence* pkDest, float fDuration,
                                int8_t cPriority, float fSourceWeight, float fDestWeight)
{
    if (pkSource == nullptr)
        return false;
    // The result is StartMorph's own; the manager keeps no record of a running blend or morph.
    return pkSource->StartMorph(pkDest, fDuration, cPriority, fSourceWeight, fDestWeight);
}

// The sequences stay in their slots with owner and bindings, and can be activated again;
// RemoveAllSequences is the call that lets them go.
void NiControllerManager::DeactivateAll(float fEaseOutTime)
{
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* pkSequence = m_kSequences.GetAt(i))
            pkSequence->Deactivate(fEaseOutTime, false);
    }
}

void NiControllerManager::Start(float) {}

void NiControllerManager::Stop() {}

void NiControllerManager::Update(float fTime)
{
    if (!GetActive())
        return;
    // The size is read again on each pass, so the loop stays in range when a sequence's update
    // removes others. A sequence added meanwhile is updated in this same pass if it lands in a
    // later slot, and waits for the next one if it fills an earlier gap.
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        // Held for the update: a sequence's update may lead game code to remove it.
        NiRefPtr<NiControllerSequence> spSequence(m_kSequences.GetAt(i));
        if (spSequence)
            spSequence->Update(fTime, true);
    }
}

void NiControllerManager::SetTarget(NiObjectNET*) {}

bool NiControllerManager::IsTargetKindValid() const
{
    // FixupClone and PostResolveLinks repeat this test before they cast m_pTarget to NiAVObject,
    // which the binding of sequences requires.
    return IsKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget);
}

// ---- Cloning ------------------------------------------------------------------------------------------

NiObject* NiControllerManager::NewCopy(NiCloningContext& kContext)
{
    NiControllerManager* pkCopy = new NiControllerManager;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bCumulative = m_bCumulative;
    // Gives the copy the same slot range, gaps included, so that SetAt can use the source's index
    // below.
    pkCopy->m_kSequences.SetSize(m_kSequences.GetSize());
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        if (pkSequence == nullptr)
            continue;
        NiControllerSequence* pkSequenceCopy = static_cast<NiControllerSequence*>(pkSequence->CloneOnce(kContext));
        // A copy that already has an owner stays with it, and this manager's slot remains empty.
        if (pkSequenceCopy->GetOwner() != nullptr)
            continue;
        pkCopy->Adopt(pkSequenceCopy);
        // Same slot as the source, so that the fix-up finds each copy beside its source.
        pkCopy->m_kSequences.SetAt(i, pkSequenceCopy);
        // The slot number is the source's own: a sequence named "run" in slot 2 is mapped as run =
        // 2 in the copy even if slot 1 is empty.
        if (pkSequenceCopy->GetName() != nullptr)
            pkCopy->m_kNameMap.SetAt(pkSequenceCopy->GetName(), i);
    }
    if (m_spPalette)
        pkCopy->m_spPalette = static_cast<NiAVObjectPalette*>(m_spPalette->CloneOnce(kContext));
    return pkCopy;
}

void NiControllerManager::FixupClone(NiCloningContext& kContext)
{
    // The base class runs first, before the copy's target is used for binding below.
    NiTimeController::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    NiControllerManager* pkCopy = nullptr;
    // Looks up this manager's own copy. Without one, or when the map leads back to this manager,
    // pkCopy stays null and the sequences are fixed up but nothing is bound.
    if (kContext.m_kCloneMap.GetAt(this, pkCopyObject) && pkCopyObject != nullptr && pkCopyObject != this)
        pkCopy = static_cast<NiControllerManager*>(pkCopyObject);
    // The palette first: binding the copies looks their targets up in it.
    if (m_spPalette)
        m_spPalette->FixupClone(kContext);
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        if (pkSequence == nullptr)
            continue;
        pkSequence->FixupClone(kContext);
        NiControllerSequence* pkSequenceCopy = pkCopy != nullptr ? pkCopy->m_kSequences.GetAt(i) : nullptr;
        // A null pkCopy makes pkSequenceCopy null as well, so the condition stops before pkCopy is
        // dereferenced. The copy is bound to the cloned manager's target, not to this one's.
        if (pkSequenceCopy != nullptr && pkSequenceCopy->GetOwner() == pkCopy &&
            IsKindOf(&NiAVObject::ms_kTypeRecord, pkCopy->m_pTarget))
            pkSequenceCopy->StoreTargets(static_cast<NiAVObject*>(pkCopy->m_pTarget));
    }
}

// ---- Stream -----------------------------------------------------------------------------------------

void NiControllerManager::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    uint8_t ucCumulative = 0;
    kStream.ReadUInt8(ucCumulative);
    // Any non-zero byte counts as true; SaveBinary writes 0 or 1.
    m_bCumulative = ucCumulative != 0;
    uint32_t uiCount = 0;
    m_uiLoadedLinks = 0;
    // When the count cannot be read or fails the check, m_uiLoadedLinks stays 0 and ResolveLinks
    // asks the stream for no sequence links.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, 4))
        return;
    for (uint32_t i = 0; i < uiCount; ++i)
        kStream.ReadLinkId();
    m_uiLoadedLinks = uiCount;
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104))
    {
        NiObject* pkPalette = kStream.ReadObjectByLinkId();
        // A null link is accepted and means no palette; the class test comes before the cast
        // below, which does no checking of its own.
        if (pkPalette != nullptr && !IsKindOf(&NiAVObjectPalette::ms_kTypeRecord, pkPalette))
        {
            kStream.SetMalformed("controller manager palette of another class");
            return;
        }
        m_spPalette = static_cast<NiAVObjectPalette*>(pkPalette);
    }
}

void NiControllerManager::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    for (uint32_t i = 0; i < m_uiLoadedLinks; ++i)
    {
        // Exactly one link is taken for each one LoadBinary read, before any of the skips below,
        // so a rejected entry does not shift the ones after it.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject == nullptr)
            continue;
        if (!IsKindOf(&NiControllerSequence::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("controller manager sequence of another class");
            continue;
        }
        NiControllerSequence* pkSequence = static_cast<NiControllerSequence*>(pkObject);
        // A sequence claimed by another manager, or listed twice, stays where it is.
        if (pkSequence->GetOwner() != nullptr && pkSequence->GetOwner() != this)
            continue;
        bool bHeld = false;
        for (uint32_t j = 0; j < m_kSequences.GetSize() && !bHeld; ++j)
            bHeld = m_kSequences.GetAt(j) == pkSequence;
        if (bHeld)
            continue;
        Adopt(pkSequence);
        // Slots are filled from the lowest up, so gaps are not restored: sequences saved from
        // slots 0 and 2 come back in 0 and 1.
        Store(pkSequence);
    }
    // The links are used up, so the count goes back to zero.
    m_uiLoadedLinks = 0;
}

void NiControllerManager::PostResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::PostResolveLinks(kStream);
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget))
        return;
    NiAVObject* pkRoot = static_cast<NiAVObject*>(m_pTarget);
    // A missing palette is replaced by a default one over the root, a palette without a scene is
    // given the root, and one that already has a scene is left alone. This precedes the binding
    // loop, which needs a palette to find its targets.
    if (!m_spPalette)
        m_spPalette = new NiDefaultAVObjectPalette(pkRoot);
    else if (m_spPalette->GetScene() == nullptr)
        m_spPalette->SetScene(pkRoot);
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        // The result of the binding is not used, so a sequence that fails to bind keeps its slot
        // and its name.
        if (pkSequence != nullptr)
            pkSequence->StoreTargets(pkRoot);
    }
}

bool NiControllerManager::RegisterForSave(NiObjectStream& kStream)
{
    // When the base class answers false, the sequences and the palette are not visited.
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    // Covers the same objects whose links SaveBinary writes: each held sequence, then the palette.
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        if (pkSequence != nullptr)
            pkSequence->RegisterForSave(kStream);
    }
    if (m_spPalette)
        m_spPalette->RegisterForSave(kStream);
    return true;
}

void NiControllerManager::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.WriteUInt8(m_bCumulative ? 1 : 0);
    // Counts filled slots only, to match the loop below, which skips empty ones. With slots 0 and
    // 2 filled the size is 3, but the count written is 2, followed by two links.
    kStream.WriteUInt32(m_kSequences.GetEffectiveSize());
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* pkSequence = m_kSequences.GetAt(i);
        if (pkSequence != nullptr)
            kStream.SaveLinkId(pkSequence);
    }
    kStream.SaveLinkId(m_spPalette.get());
}

bool NiControllerManager::IsEqual(const NiObject* pkOther) const
{
    if (!NiTimeController::IsEqual(pkOther))
        return false;
    const NiControllerManager* pkManager = static_cast<const NiControllerManager*>(pkOther);
    if (pkManager->m_kSequences.GetSize() != m_kSequences.GetSize())
        return false;
    NiPosition kPos = m_kNameMap.GetFirstPos();
    while (kPos != nullptr)
    {
        const char* pcKey = nullptr;
        uint32_t uiValue = 0;
        m_kNameMap.GetNext(kPos, pcKey, uiValue);
        uint32_t uiOther = 0;
        // Only the presence of the name is compared here; the positions of the sequences are
        // covered by the slot loop below.
        if (!pkManager->m_kNameMap.GetAt(pcKey, uiOther))
            return false;
    }
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        const NiControllerSequence* pkA = m_kSequences.GetAt(i);
        const NiControllerSequence* pkB = pkManager->m_kSequences.GetAt(i);
        // Two empty slots match, and an empty one against a filled one does not. Since slots are
        // compared pairwise, equal sequences held in different slots make the managers unequal.
        if (pkA == nullptr || pkB == nullptr)
        {
            if (pkA != pkB)
                return false;
            continue;
        }
        if (!pkA->IsEqual(pkB))
            return false;
    }
    return true;
}

void NiControllerManager::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiControllerManager::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bCumulative", m_bCumulative));
    // Shows the number of held sequences, which is lower than the slot count when there are gaps.
    kLines.Add(ViewerStringUInt("Sequences", m_kSequences.GetEffectiveSize()));
    kLines.Add(ViewerStringPointer("m_spObjectPalette", m_spPalette.get()));
}
