#pragma once
// IndexedSoundBank: one cached source per name-table slot. A slot's sound is loaded on its
// first play and kept loaded (its source and data) until ReleaseSlot, ReleaseAll or FreeSlots,
// so that frequent sounds start without reading a file; a slot whose file is missing stays
// empty and is tried again on its next play. Keys with a name play nothing here.
#include "client/app/sound/SoundBank.h"

class IndexedSoundBank : public SoundBank
{
public:
    IndexedSoundBank();
    ~IndexedSoundBank() override;

    // The name table and the sources array, all empty.
    void AllocateSlots(int32_t iCount) override;
    // No other registered source holds the same sound data.
    bool IsDataUnique(NiAudioSource* pkSource) const override;
    // Null when disabled or full; else the slot's source (loaded on first use, as a plain source
    // with the streamed flag given) is started with loop count 0 for a loop, else 1, and gain
    // bank x master volume, and appended to the instances (a slot played while it plays is
    // started from the beginning and counted twice until it stops).
    NiAudioSource* Play(const SoundKey& kKey, bool bLoop, bool bStreamed) override;
    // Null when disabled, without a node, or when CanPlayAt (the node's world translation) is
    // false; the slot's positioned source is attached to the node, started and updated once.
    NiAudioSource* PlayAttached(const SoundKey& kKey, NiNode* pkNode, bool bLoop) override;
    // Null when disabled or when CanPlayAt (position) is false; the slot's positioned source is
    // started at the position and updated once.
    NiAudioSource* PlayAt(const SoundKey& kKey, const NiPoint3& kPosition, bool bLoop) override;
    // The names, then ReleaseAll, then the sources array.
    void FreeSlots() override;
    // DetachAll, the instance list emptied, every cached source released.
    void ReleaseAll() override;
    // Every cached source leaves its parent node.
    void DetachAll() override;

    // The slot's cached source; null when none or outside the table.
    NiAudioSource* GetSourceAt(int32_t iIndex) const;
    // For a key without a name whose slot holds a source: stops it when it plays, removes it
    // from the instances, releases it and empties the slot.
    void ReleaseSlot(const SoundKey& kKey);
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_kSources.size()); }

protected:
    // Null for a key with a name or a slot outside the table; the slot's cached source; else a
    // new plain (positioned) source of the key's file name, stored in the slot.
    NiAudioSource* GetOrLoad2D(const SoundKey& kKey, bool bStreamed);
    NiAudioSource* GetOrLoad3D(const SoundKey& kKey);

private:
    bool IsSlotKey(const SoundKey& kKey) const;

    std::vector<NiRefPtr<NiAudioSource>> m_kSources;
};
