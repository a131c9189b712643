#pragma once
// NamedSoundBank: sounds by file name, a fresh source per play, and a cache of loaded sound data.
//
// Its sources move between three states: playing (an instance and cached), idle and loaded
// (cached only, kept while its data is unique and not trimmed, so that the next play of the
// same file shares the data), and unloaded in a free list of its type, reused by the next
// CreateSource of that type. At most the cache size of distinct sound data stays loaded: the
// least recently used data is freed once none of its sources plays. Every sound plays once.
#include "client/app/sound/SoundBank.h"

#include <vector>

class NamedSoundBank : public SoundBank
{
public:
    NamedSoundBank();
    ~NamedSoundBank() override;

    // Null when disabled; type 1 (0) takes the first free plain (positioned) source when there
    // is one, else the base; other types give null.
    NiRefPtr<NiAudioSource> CreateSource(int32_t iType) override;
    // No other cached source holds the same sound data.
    bool IsDataUnique(NiAudioSource* pkSource) const override;
    // Null when disabled, full or without a file name; a plain source of the file (not streamed,
    // played once whatever the arguments) started, an instance and cached; its data touched.
    NiAudioSource* Play(const SoundKey& kKey, bool bLoop, bool bStreamed) override;
    // As PlayAt, attached to the node (null without one) and placed by its update.
    NiAudioSource* PlayAttached(const SoundKey& kKey, NiNode* pkNode, bool bLoop) override;
    // Null when disabled, when CanPlayAt (position) is false or without a file name; a positioned
    // source of the file at the position, started and updated once, an instance and cached.
    NiAudioSource* PlayAt(const SoundKey& kKey, const NiPoint3& kPosition, bool bLoop) override;
    // The base update, then TrimCache (cache size).
    void Update(float fTime) override;
    // Every instance that no longer plays is dropped; one whose data is unique stays cached and
    // loaded, any other is recycled and leaves the cached list.
    void DropFinished() override;
    // The names, then ReleaseAll.
    void FreeSlots() override;
    // DetachAll, then the instance list, the data list, the cached list and both free lists
    // emptied.
    void ReleaseAll() override;
    // Every cached source leaves its parent node.
    void DetachAll() override;

    // Detaches and unloads the source (its data is freed only when no other source holds it)
    // and appends it to the free list of its type; a source of another type is only unloaded.
    void Recycle(NiAudioSource* pkSource);
    // The source's sound data moves to the front of the data list (added when absent).
    void TouchData(NiAudioSource* pkSource);
    // Nothing while the data count is not above the size. Otherwise the least recently used data:
    // every cached holder that does not play is detached, unloaded, recycled and leaves the
    // cached list; when all of them went, the entry leaves the data list. One entry per call.
    void TrimCache(int32_t iSize);

    void SetCacheSize(int32_t iSize) { m_iCacheSize = iSize; }
    int32_t GetCacheSize() const { return m_iCacheSize; }
    size_t GetDataCount() const { return m_kDataList.size(); }
    // The sound data handles, most recently used first.
    const std::vector<const void*>& GetDataList() const { return m_kDataList; }
    size_t GetCachedCount() const { return m_kCached.size(); }
    bool IsCached(const NiAudioSource* pkSource) const;
    size_t GetFreeCount(int32_t iType) const;

protected:
    // Removes the source from the cached list; false when it is not there.
    bool RemoveCached(const NiAudioSource* pkSource);
    // The sound data a source holds (null when none).
    static const void* DataOf(const NiAudioSource* pkSource);

    std::vector<const void*> m_kDataList;
    std::vector<NiRefPtr<NiAudioSource>> m_kCached;
    std::vector<NiRefPtr<NiAudioSource>> m_kFreePlain;
    std::vector<NiRefPtr<NiAudioSource>> m_kFreePositioned;
    int32_t m_iCacheSize = 0;
};
