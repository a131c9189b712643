/*
 * Turns file names into loaded engine audio sources, limits how many play at once by voices taken
 * from a shared pool, and drops those that have finished. Init has to run first, since it stores
 * the audio system that CreateSource needs and raises the voice limit above 0. Derived banks
 * supply the play operations; StopAll, SetVolume and Update work on the sources held in
 * m_kInstances. Update must be called repeatedly, because a finished source occupies its voice
 * until DropFinished removes it.
 */
#include "client/app/sound/SoundBank.h"

#include "client/app/sound/SoundBankList.h"
#include "client/app/sound/SoundPaths.h"

#include "engine/audio/NiAudioListener.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstring>

int32_t SoundVoicePool::Take(int32_t iVoices)
{
    if (iVoices <= 0)
        return 0;
    // The inner max covers a pool whose count was set below zero, which would otherwise grant a
    // negative number. With 5 voices left, a request for 8 gets 5 and leaves 0.
    const int32_t iGranted = std::min(iVoices, std::max(m_iVoices, 0));
    m_iVoices -= iGranted;
    return iGranted;
}

SoundBank::SoundBank()
{
    SoundBankList::Add(this);
}

SoundBank::~SoundBank()
{
    m_kNames.clear();
    m_iNameCount = 0;
    SoundBankList::Remove(this);
    m_kInstances.clear();
}

NiRefPtr<NiAudioSource> SoundBank::CreateSource(int32_t iType)
{
    if (!m_bEnabled || m_pkAudioSystem == nullptr)
        return nullptr;
    // Started means a current provider was chosen; the system of this engine is the Miles one.
    if (!IsKindOf(&NiMilesAudioSystem::ms_kTypeRecord, m_pkAudioSystem) ||
        static_cast<const NiMilesAudioSystem*>(m_pkAudioSystem)->GetCurrentProvider() == nullptr)
        return nullptr;
    return m_pkAudioSystem->CreateSource(static_cast<uint32_t>(iType));
}

namespace
{
// ResSound folder + name, or false when the name is refused.
bool SoundFilePath(char (&acPath)[kMakePathSize], const char* pcName)
{
    return JoinResourcePath(acPath, GetResSoundPath(), pcName);
}
}

NiRefPtr<NiAudioSource> SoundBank::Create3DSource(const char* pcName, bool bStreamed)
{
    char acPath[kMakePathSize];
    if (!SoundFilePath(acPath, pcName))
        return nullptr;
    NiRefPtr<NiAudioSource> spSource = CreateSource(NiAudioSource::TYPE_POSITIONED);
    if (!spSource)
        return nullptr;
    spSource->SetFilename(acPath);
    spSource->SetStreamed(bStreamed);
    if (!spSource->Load())
        return nullptr;
    spSource->SetGain(BankGain());
    spSource->SetMinMaxDistance(m_fMinDistance, kMaxDistance);
    return spSource;
}

NiRefPtr<NiAudioSource> SoundBank::Create2DSource(const char* pcName, bool bStreamed)
{
    char acPath[kMakePathSize];
    if (!SoundFilePath(acPath, pcName))
        return nullptr;
    NiRefPtr<NiAudioSource> spSource = CreateSource(NiAudioSource::TYPE_PLAIN);
    if (!spSource)
        return nullptr;
    spSource->SetFilename(acPath);
    spSource->SetStreamed(bStreamed);
    if (!spSource->Load())
        return nullptr;
    // A streamed source is exempt from the data check. The type test must precede the cast, and a
    // source of another type is accepted on its load result alone.
    if (!spSource->GetStreamed() && IsKindOf(&NiMilesSource::ms_kTypeRecord, spSource.get()) &&
        static_cast<const NiMilesSource*>(spSource.get())->GetDataHandle() == nullptr)
        return nullptr;
    spSource->SetGain(BankGain());
    return spSource;
}

void SoundBank::AllocateSlots(int32_t iCount)
{
    // Clearing first is what empties the table: resize alone would keep old names, so growing from
    // 5 to 8 would leave the first 5 filled.
    m_kNames.clear();
    m_iNameCount = std::max(iCount, 0);
    m_kNames.resize(static_cast<size_t>(m_iNameCount));
}

bool SoundBank::CanPlayAt(const NiPoint3& kPosition)
{
    return !IsFull() && !IsOutOfRange(kPosition);
}

// Leaves the stopped sources in the list, where they count against the voice limit until they are
// dropped.
void SoundBank::StopAll()
{
    for (const NiRefPtr<NiAudioSource>& spSource : m_kInstances)
        spSource->Stop();
}

void SoundBank::SetVolume(float fVolume)
{
    m_fVolume = fVolume;
    for (const NiRefPtr<NiAudioSource>& spSource : m_kInstances)
        spSource->SetGain(BankGain());
}

void SoundBank::Update(float fTime)
{
    for (const NiRefPtr<NiAudioSource>& spSource : m_kInstances)
    {
        // Stopping without erasing keeps the loop's iterators valid; DropFinished below then
        // removes the sources that no longer report PLAYING.
        if (spSource->GetType() == NiAudioSource::TYPE_POSITIONED && IsOutOfRange(spSource->GetWorldTranslate()))
            spSource->Stop();
    }
    DropFinished();
}

void SoundBank::DropFinished()
{
    for (size_t i = 0; i < m_kInstances.size();)
    {
        NiAudioSource* pkSource = m_kInstances[i].get();
        if (pkSource->GetStatus() == NiAudioSource::PLAYING)
        {
            ++i;
            continue;
        }
        // The index stays put after an erase because the next source moves into its place: with B
        // and C finished in A, B, C, both are removed at index 1. The detach comes before the
        // erase, which may release the last reference behind this raw pointer.
        DetachFromParent(pkSource);
        m_kInstances.erase(m_kInstances.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool SoundBank::Init(SoundVoicePool& kPool, int32_t iVoices)
{
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    if (pkSystem == nullptr)
        return false;
    m_pkAudioSystem = pkSystem;
    // The old voices go back first so that they can be granted again: with a limit of 6 and 2 left
    // in the pool, a request for 7 gets 7 and leaves 1, where taking first would get only 2.
    kPool.GiveBack(m_iVoiceLimit);
    m_iVoiceLimit = kPool.Take(iVoices);
    return m_iVoiceLimit == iVoices;
}

void SoundBank::FreeSlots()
{
    m_kNames.clear();
    m_iNameCount = 0;
}

// ReleaseAll is pure virtual, so this must be called while the derived bank still exists, not from
// the SoundBank destructor.
void SoundBank::ReleaseInstances()
{
    StopAll();
    ReleaseAll();
}

void SoundBank::SetName(int32_t iIndex, const char* pcName)
{
    if (iIndex < 0 || iIndex >= m_iNameCount)
        return;
    std::unique_ptr<char[]>& spName = m_kNames[static_cast<size_t>(iIndex)];
    spName.reset();
    if (pcName == nullptr)
        return;
    const size_t uiLength = std::strlen(pcName);
    spName.reset(new char[uiLength + 1]);
    std::memcpy(spName.get(), pcName, uiLength + 1);
}

const char* SoundBank::GetName(int32_t iIndex) const
{
    if (iIndex < 0 || iIndex >= m_iNameCount)
        return nullptr;
    return m_kNames[static_cast<size_t>(iIndex)].get();
}

const char* SoundBank::GetKeyName(const SoundKey& kKey) const
{
    if (kKey.pcName != nullptr)
        return kKey.pcName;
    return GetName(kKey.iIndex);
}

float SoundBank::SqrDistanceToListener(const NiPoint3& kPosition) const
{
    const NiAudioListener* pkListener = m_pkAudioSystem ? m_pkAudioSystem->GetListener() : nullptr;
    const NiPoint3 kEar = pkListener ? pkListener->GetWorldTranslate() : NiPoint3();
    return kPosition.Subtract(kEar).SqrLength();
}

bool SoundBank::IsOutOfRange(const NiPoint3& kPosition) const
{
    if (m_pkAudioSystem == nullptr || m_pkAudioSystem->GetListener() == nullptr)
        return false;
    // Comparing squares avoids a square root. The limit itself still counts as audible: with the
    // listener at the origin and a range of 5000, the point (3000, 4000, 0) gives 25,000,000 on
    // both sides.
    return SqrDistanceToListener(kPosition) > m_fAudibleRange * m_fAudibleRange;
}

NiAudioSource* SoundBank::GetInstanceAt(size_t uiIndex) const
{
    return uiIndex < m_kInstances.size() ? m_kInstances[uiIndex].get() : nullptr;
}

bool SoundBank::HasInstance(const NiAudioSource* pkSource) const
{
    return std::any_of(m_kInstances.begin(), m_kInstances.end(),
        [pkSource](const NiRefPtr<NiAudioSource>& spSource) { return spSource.get() == pkSource; });
}

bool SoundBank::RemoveInstance(const NiAudioSource* pkSource)
{
    const auto kIt = std::find_if(m_kInstances.begin(), m_kInstances.end(),
        [pkSource](const NiRefPtr<NiAudioSource>& spSource) { return spSource.get() == pkSource; });
    if (kIt == m_kInstances.end())
        return false;
    // Only the bank's reference goes here; a caller that still needs the source must hold its own.
    m_kInstances.erase(kIt);
    return true;
}

float SoundBank::BankGain() const
{
    return m_fVolume * GetSoundMasterVolume();
}

void SoundBank::ApplyLoop(NiAudioSource* pkSource, bool bLoop)
{
    pkSource->SetLoopCount(bLoop ? 0 : 1);
}

void SoundBank::PlaceAt(NiAudioSource* pkSource, const NiPoint3& kPosition)
{
    // Translation is relative to the parent, so it equals the world position only once the source
    // has none. The world transform is recomputed at once because the range check in Update reads
    // it.
    DetachFromParent(pkSource);
    pkSource->SetTranslate(kPosition);
    pkSource->UpdateWorldTransform();
}

void SoundBank::AttachAt(NiAudioSource* pkSource, NiNode* pkNode)
{
    if (pkSource->GetParent() != pkNode)
    {
        DetachFromParent(pkSource);
        pkNode->AttachChild(pkSource, false);
    }
    pkSource->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
}

void SoundBank::DetachFromParent(NiAudioSource* pkSource)
{
    if (NiNode* pkParent = pkSource->GetParent())
    {
        // The bank still holds its own reference, so the detach cannot destroy the source.
        pkParent->DetachChild(pkSource);
    }
}
