/*
 * Plays sounds by file name and keeps their loaded data for later plays. A play takes a source,
 * starts it, lists it as instance and cached, and moves its data handle to the front of a recency
 * list. When an instance ends, DropFinished leaves it cached if it is the last holder of its data
 * and otherwise recycles it into a free list, from which CreateSource serves later requests.
 * Update then trims the oldest data, so the instance, cached, data and free lists have to change
 * together.
 */
#include "client/app/sound/NamedSoundBank.h"

#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>

namespace
{
using SourceList = std::vector<NiRefPtr<NiAudioSource>>;

// Erasing drops the list's reference, so a caller that still uses the source must hold its own.
bool RemoveFrom(SourceList& kList, const NiAudioSource* pkSource)
{
    const auto kIt = std::find_if(kList.begin(), kList.end(),
        [pkSource](const NiRefPtr<NiAudioSource>& spSource) { return spSource.get() == pkSource; });
    if (kIt == kList.end())
        return false;
    kList.erase(kIt);
    return true;
}

// The list must not be empty. Recycle appends and this takes from the front, so the source that
// has been free longest is reused first.
NiRefPtr<NiAudioSource> TakeFirst(SourceList& kList)
{
    NiRefPtr<NiAudioSource> spSource = std::move(kList.front());
    kList.erase(kList.begin());
    return spSource;
}
}

NamedSoundBank::NamedSoundBank() = default;

NamedSoundBank::~NamedSoundBank()
{
    NamedSoundBank::ReleaseAll();
}

const void* NamedSoundBank::DataOf(const NiAudioSource* pkSource)
{
    // The type check guards the static_cast below; a source of another kind counts as holding no
    // data.
    if (!IsKindOf(&NiMilesSource::ms_kTypeRecord, pkSource))
        return nullptr;
    return static_cast<const NiMilesSource*>(pkSource)->GetDataHandle();
}

NiRefPtr<NiAudioSource> NamedSoundBank::CreateSource(int32_t iType)
{
    if (!m_bEnabled)
        return nullptr;
    if (iType == NiAudioSource::TYPE_PLAIN)
        return m_kFreePlain.empty() ? SoundBank::CreateSource(iType) : TakeFirst(m_kFreePlain);
    if (iType == NiAudioSource::TYPE_POSITIONED)
        return m_kFreePositioned.empty() ? SoundBank::CreateSource(iType) : TakeFirst(m_kFreePositioned);
    return nullptr;
}

bool NamedSoundBank::IsDataUnique(NiAudioSource* pkSource) const
{
    const void* pvData = DataOf(pkSource);
    if (pvData == nullptr)
        return true;
    // Handles are only compared as addresses. The source itself is skipped because it is normally
    // in the cached list too.
    return std::none_of(m_kCached.begin(), m_kCached.end(), [pkSource, pvData](const NiRefPtr<NiAudioSource>& spOther) {
        return spOther.get() != pkSource && DataOf(spOther.get()) == pvData;
    });
}

NiAudioSource* NamedSoundBank::Play(const SoundKey& kKey, bool bLoop, bool bStreamed)
{
    if (!m_bEnabled || IsFull())
        return nullptr;
    const char* pcName = GetKeyName(kKey);
    if (pcName == nullptr)
        return nullptr;
    NiRefPtr<NiAudioSource> spSource = Create2DSource(pcName, false);
    if (!spSource)
        return nullptr;
    // A reused source may carry an endless loop count from an earlier life.
    ApplyLoop(spSource.get(), false);
    spSource->Play();
    m_kInstances.push_back(spSource);
    m_kCached.push_back(spSource);
    TouchData(spSource.get());
    return spSource.get();
}

NiAudioSource* NamedSoundBank::PlayAt(const SoundKey& kKey, const NiPoint3& kPosition, bool bLoop)
{
    // CanPlayAt is virtual and may stop another instance to make room, so it runs only once the
    // bank is known to be enabled.
    if (!m_bEnabled || !CanPlayAt(kPosition))
        return nullptr;
    const char* pcName = GetKeyName(kKey);
    if (pcName == nullptr)
        return nullptr;
    NiRefPtr<NiAudioSource> spSource = Create3DSource(pcName, false);
    if (!spSource)
        return nullptr;
    ApplyLoop(spSource.get(), bLoop);
    PlaceAt(spSource.get(), kPosition);
    spSource->Play();
    spSource->Update(0.0f);
    m_kInstances.push_back(spSource);
    m_kCached.push_back(spSource);
    TouchData(spSource.get());
    return spSource.get();
}

NiAudioSource* NamedSoundBank::PlayAttached(const SoundKey& kKey, NiNode* pkNode, bool bLoop)
{
    if (!m_bEnabled || pkNode == nullptr || !CanPlayAt(pkNode->GetWorldTranslate()))
        return nullptr;
    const char* pcName = GetKeyName(kKey);
    if (pcName == nullptr)
        return nullptr;
    NiRefPtr<NiAudioSource> spSource = Create3DSource(pcName, false);
    if (!spSource)
        return nullptr;
    ApplyLoop(spSource.get(), bLoop);
    AttachAt(spSource.get(), pkNode);
    // The qualified call bypasses any override in the node's class. It runs before Play so that
    // the newly attached source has its place when it starts.
    pkNode->NiAVObject::Update(0.0f, true);
    spSource->Play();
    spSource->Update(0.0f);
    m_kInstances.push_back(spSource);
    m_kCached.push_back(spSource);
    TouchData(spSource.get());
    return spSource.get();
}

void NamedSoundBank::Update(float fTime)
{
    SoundBank::Update(fTime);
    TrimCache(m_iCacheSize);
}

void NamedSoundBank::DropFinished()
{
    for (size_t i = 0; i < m_kInstances.size();)
    {
        // This reference keeps the source alive while it leaves the instance and cached lists.
        NiRefPtr<NiAudioSource> spSource = m_kInstances[i];
        if (spSource->GetStatus() == NiAudioSource::PLAYING)
        {
            ++i;
            continue;
        }
        m_kInstances.erase(m_kInstances.begin() + static_cast<std::ptrdiff_t>(i));
        // Must be tested before Recycle, which unloads the data handle. With two plays of one
        // file, the first to end is recycled because the other still holds the data; the second is
        // then unique and stays cached.
        if (!IsDataUnique(spSource.get()))
        {
            Recycle(spSource.get());
            RemoveCached(spSource.get());
        }
    }
}

void NamedSoundBank::FreeSlots()
{
    SoundBank::FreeSlots();
    ReleaseAll();
}

void NamedSoundBank::ReleaseAll()
{
    // Has to come first, since it walks the cached list that is cleared below. Playing sources are
    // covered because every play also caches its source.
    DetachAll();
    m_kInstances.clear();
    m_kDataList.clear();
    m_kCached.clear();
    m_kFreePlain.clear();
    m_kFreePositioned.clear();
}

void NamedSoundBank::DetachAll()
{
    for (const NiRefPtr<NiAudioSource>& spSource : m_kCached)
        DetachFromParent(spSource.get());
}

void NamedSoundBank::Recycle(NiAudioSource* pkSource)
{
    DetachFromParent(pkSource);
    pkSource->Unload();
    if (pkSource->GetType() == NiAudioSource::TYPE_POSITIONED)
        m_kFreePositioned.emplace_back(pkSource);
    else if (pkSource->GetType() == NiAudioSource::TYPE_PLAIN)
        m_kFreePlain.emplace_back(pkSource);
}

void NamedSoundBank::TouchData(NiAudioSource* pkSource)
{
    const void* pvData = DataOf(pkSource);
    if (pvData == nullptr)
        return;
    // Removing the old entry first keeps each handle in the list once: touching C in A, B, C gives
    // C, A, B.
    const auto kIt = std::find(m_kDataList.begin(), m_kDataList.end(), pvData);
    if (kIt != m_kDataList.end())
        m_kDataList.erase(kIt);
    m_kDataList.insert(m_kDataList.begin(), pvData);
}

void NamedSoundBank::TrimCache(int32_t iSize)
{
    if (static_cast<int64_t>(m_kDataList.size()) <= static_cast<int64_t>(iSize))
        return;
    // With size 2 and the list C, B, A, only A is considered. If a source of A still plays, A
    // stays listed and B is not tried instead, so the count remains 3 until a later call.
    const void* pvData = m_kDataList.back();
    bool bAllReleased = true;
    for (size_t i = 0; i < m_kCached.size();)
    {
        NiRefPtr<NiAudioSource> spSource = m_kCached[i];
        if (DataOf(spSource.get()) != pvData)
        {
            ++i;
            continue;
        }
        if (spSource->GetStatus() == NiAudioSource::PLAYING)
        {
            bAllReleased = false;
            ++i;
            continue;
        }
        Recycle(spSource.get());
        // The next source moves into index i, so i is not advanced.
        m_kCached.erase(m_kCached.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (bAllReleased)
        m_kDataList.pop_back();
}

bool NamedSoundBank::IsCached(const NiAudioSource* pkSource) const
{
    return std::any_of(m_kCached.begin(), m_kCached.end(),
        [pkSource](const NiRefPtr<NiAudioSource>& spSource) { return spSource.get() == pkSource; });
}

size_t NamedSoundBank::GetFreeCount(int32_t iType) const
{
    if (iType == NiAudioSource::TYPE_PLAIN)
        return m_kFreePlain.size();
    if (iType == NiAudioSource::TYPE_POSITIONED)
        return m_kFreePositioned.size();
    return 0;
}

bool NamedSoundBank::RemoveCached(const NiAudioSource* pkSource)
{
    return RemoveFrom(m_kCached, pkSource);
}
