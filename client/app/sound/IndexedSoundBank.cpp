/*
 * Keeps a reference-counted source for each slot of the name table and plays from that cache. The
 * play methods check whether playing is allowed, fetch or load the slot's source, start it and
 * append it to the instance list. A source is thus held both by its slot and by one list entry per
 * start, and releasing a slot has to clear both. The slot array follows the size of the name
 * table, so AllocateSlots must run before anything can play.
 */
#include "client/app/sound/IndexedSoundBank.h"

#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiAudioSystem.h"
#include "engine/core/scene/nodes/NiNode.h"

IndexedSoundBank::IndexedSoundBank() = default;

IndexedSoundBank::~IndexedSoundBank()
{
    IndexedSoundBank::ReleaseAll();
}

void IndexedSoundBank::AllocateSlots(int32_t iCount)
{
    // The old sources are detached and released while the array still lists them; clearing and
    // resizing then leaves every new slot null.
    ReleaseAll();
    SoundBank::AllocateSlots(iCount);
    m_kSources.clear();
    m_kSources.resize(static_cast<size_t>(GetNameCount()));
}

bool IndexedSoundBank::IsDataUnique(NiAudioSource* pkSource) const
{
    // Without an audio system there is nothing to share data with, so the answer is true.
    return m_pkAudioSystem == nullptr || m_pkAudioSystem->IsDataUnshared(pkSource);
}

bool IndexedSoundBank::IsSlotKey(const SoundKey& kKey) const
{
    return kKey.pcName == nullptr && kKey.iIndex >= 0 && kKey.iIndex < GetSlotCount();
}

NiAudioSource* IndexedSoundBank::GetSourceAt(int32_t iIndex) const
{
    if (iIndex < 0 || iIndex >= GetSlotCount())
        return nullptr;
    return m_kSources[static_cast<size_t>(iIndex)].get();
}

NiAudioSource* IndexedSoundBank::GetOrLoad2D(const SoundKey& kKey, bool bStreamed)
{
    if (!IsSlotKey(kKey))
        return nullptr;
    NiRefPtr<NiAudioSource>& spSlot = m_kSources[static_cast<size_t>(kKey.iIndex)];
    if (!spSlot)
    {
        const char* pcName = GetKeyName(kKey);
        if (pcName == nullptr)
            return nullptr;
        // The streamed flag matters only for this first load; a cached source is returned as it
        // was created. A failed creation leaves the slot null, which is why the next play tries
        // again.
        spSlot = Create2DSource(pcName, bStreamed);
    }
    return spSlot.get();
}

NiAudioSource* IndexedSoundBank::GetOrLoad3D(const SoundKey& kKey)
{
    if (!IsSlotKey(kKey))
        return nullptr;
    NiRefPtr<NiAudioSource>& spSlot = m_kSources[static_cast<size_t>(kKey.iIndex)];
    if (!spSlot)
    {
        const char* pcName = GetKeyName(kKey);
        if (pcName == nullptr)
            return nullptr;
        spSlot = Create3DSource(pcName, false);
    }
    return spSlot.get();
}

NiAudioSource* IndexedSoundBank::Play(const SoundKey& kKey, bool bLoop, bool bStreamed)
{
    if (!m_bEnabled || IsFull())
        return nullptr;
    NiAudioSource* pkSource = GetOrLoad2D(kKey, bStreamed);
    if (pkSource == nullptr)
        return nullptr;
    ApplyLoop(pkSource, bLoop);
    pkSource->SetGain(BankGain());
    pkSource->Play();
    // Appended on every start without looking for an earlier entry: a slot started twice while
    // playing has two entries, and ReleaseSlot relies on removing them all.
    m_kInstances.emplace_back(pkSource);
    return pkSource;
}

NiAudioSource* IndexedSoundBank::PlayAt(const SoundKey& kKey, const NiPoint3& kPosition, bool bLoop)
{
    if (!m_bEnabled || !CanPlayAt(kPosition))
        return nullptr;
    NiAudioSource* pkSource = GetOrLoad3D(kKey);
    if (pkSource == nullptr)
        return nullptr;
    ApplyLoop(pkSource, bLoop);
    pkSource->Play();
    PlaceAt(pkSource, kPosition);
    pkSource->Update(0.0f);
    m_kInstances.emplace_back(pkSource);
    return pkSource;
}

NiAudioSource* IndexedSoundBank::PlayAttached(const SoundKey& kKey, NiNode* pkNode, bool bLoop)
{
    if (!m_bEnabled || pkNode == nullptr || !CanPlayAt(pkNode->GetWorldTranslate()))
        return nullptr;
    NiAudioSource* pkSource = GetOrLoad3D(kKey);
    if (pkSource == nullptr)
        return nullptr;
    ApplyLoop(pkSource, bLoop);
    AttachAt(pkSource, pkNode);
    // The node is updated before the start so that the newly attached source has its world
    // position when it begins. The qualified call runs the NiAVObject version rather than an
    // override in a derived class.
    pkNode->NiAVObject::Update(0.0f, true);
    pkSource->Play();
    pkSource->Update(0.0f);
    m_kInstances.emplace_back(pkSource);
    return pkSource;
}

void IndexedSoundBank::FreeSlots()
{
    SoundBank::FreeSlots();
    ReleaseAll();
    m_kSources.clear();
}

void IndexedSoundBank::ReleaseAll()
{
    // Parents hold references too, so the sources leave them first; otherwise emptying the list
    // and the slots would not let them go.
    DetachAll();
    m_kInstances.clear();
    for (NiRefPtr<NiAudioSource>& spSource : m_kSources)
        spSource = nullptr;
}

void IndexedSoundBank::DetachAll()
{
    for (const NiRefPtr<NiAudioSource>& spSource : m_kSources)
    {
        if (spSource)
            DetachFromParent(spSource.get());
    }
}

void IndexedSoundBank::ReleaseSlot(const SoundKey& kKey)
{
    if (!IsSlotKey(kKey))
        return;
    NiRefPtr<NiAudioSource>& spSlot = m_kSources[static_cast<size_t>(kKey.iIndex)];
    if (!spSlot)
        return;
    if (spSlot->GetStatus() == NiAudioSource::PLAYING)
        spSlot->Stop();
    // Repeats until no entry is left, as one source can be listed several times. The slot is
    // emptied last because its pointer is needed for the search.
    while (RemoveInstance(spSlot.get()))
    {
    }
    spSlot = nullptr;
}
