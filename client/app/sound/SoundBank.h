#pragma once
// SoundBank: a group of sounds that share a number of voices, one volume, an enabled switch and a
// way of finding the sound to play. Banks play engine audio sources made by the engine audio
// system; an instance is a source the bank started and still counts as playing. File names given
// to a bank are relative to the ResSound folder.
//
// Contract: a bank is constructed disabled with no voices and joins SoundBankList; Init reserves
// its voices from a SoundVoicePool; it plays only while enabled and while the audio system has a
// current provider. Every gain is bank volume x master volume. Failures (missing files, no voice,
// a disabled bank) answer null and report nothing. The bank keeps a reference on each instance,
// so that a source handed out stays valid while the bank counts it. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAudioSource;
class NiAudioSystem;
class NiNode;

// Names a sound to a play operation: a file name wins over the slot index.
struct SoundKey
{
    int32_t iIndex = 0;
    const char* pcName = nullptr;
};

// The voices not yet reserved by a bank; the sound manager owns one.
class SoundVoicePool
{
public:
    explicit SoundVoicePool(int32_t iVoices = 0) : m_iVoices(iVoices) {}
    // Grants min(requested, left) and lowers the pool by as much; nothing for a request below 1.
    int32_t Take(int32_t iVoices);
    void GiveBack(int32_t iVoices) { m_iVoices += iVoices > 0 ? iVoices : 0; }
    void Set(int32_t iVoices) { m_iVoices = iVoices; }
    int32_t GetCount() const { return m_iVoices; }

private:
    int32_t m_iVoices;
};

class SoundBank
{
public:
    static constexpr float kDefaultMinDistance = 130.0f;
    static constexpr float kMaxDistance = 1e10f;
    static constexpr float kDefaultAudibleRange = 5000.0f;

    // Joins SoundBankList.
    SoundBank();
    // Frees the names, leaves SoundBankList, empties the instance list.
    virtual ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // ---- Virtual operations -------------------------------------------------------------------

    // A new source of the type (0 positioned, 1 plain) from the audio system, when the bank is
    // enabled and the audio system was started (it has a current provider); else null.
    virtual NiRefPtr<NiAudioSource> CreateSource(int32_t iType);
    // A loaded positioned source of the file (ResSound folder + name), gain master x bank volume,
    // distances (minimum distance, 1e10); null when no source or the load fails.
    virtual NiRefPtr<NiAudioSource> Create3DSource(const char* pcName, bool bStreamed);
    // A loaded plain source of the file: succeeds only when the load succeeds and the source is
    // streamed or holds sound data. Gain master x bank volume.
    virtual NiRefPtr<NiAudioSource> Create2DSource(const char* pcName, bool bStreamed);
    // A name table of iCount empty entries (the old one freed).
    virtual void AllocateSlots(int32_t iCount);
    // Whether no other source the bank keeps holds the same sound data.
    virtual bool IsDataUnique(NiAudioSource* pkSource) const = 0;
    // Fewer instances than the voice limit, and the position within the audible range.
    virtual bool CanPlayAt(const NiPoint3& kPosition);
    virtual NiAudioSource* Play(const SoundKey& kKey, bool bLoop, bool bStreamed) = 0;
    virtual NiAudioSource* PlayAttached(const SoundKey& kKey, NiNode* pkNode, bool bLoop) = 0;
    virtual NiAudioSource* PlayAt(const SoundKey& kKey, const NiPoint3& kPosition, bool bLoop) = 0;
    // Stops every instance.
    virtual void StopAll();
    // Stores the volume; every instance gets gain volume x master volume.
    virtual void SetVolume(float fVolume);
    // Stops positioned instances that are out of range, then DropFinished.
    virtual void Update(float fTime);
    // Every instance that no longer plays is detached from its parent node and dropped.
    virtual void DropFinished();
    // Gives the current voice limit back to the pool and takes iVoices from it as the new limit;
    // false (nothing changed) without an audio system; true when every voice was granted.
    virtual bool Init(SoundVoicePool& kPool, int32_t iVoices);
    // Frees every name and the name table.
    virtual void FreeSlots();
    virtual void ReleaseAll() = 0;
    virtual void DetachAll() = 0;
    virtual void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

    // ---- Non-virtual --------------------------------------------------------------------------

    // StopAll, then ReleaseAll: stops the bank and releases all its sound instances.
    void ReleaseInstances();
    // A copy of the name at the index; nothing outside the table.
    void SetName(int32_t iIndex, const char* pcName);
    // The key's name; else the table's name at the index; else null.
    const char* GetKeyName(const SoundKey& kKey) const;
    bool IsFull() const { return static_cast<int32_t>(m_kInstances.size()) >= m_iVoiceLimit; }
    // False without an audio system (or listener); else whether the position is farther from
    // the listener than the audible range.
    bool IsOutOfRange(const NiPoint3& kPosition) const;
    // Squared distance from the listener's world translation (from the origin without one).
    float SqrDistanceToListener(const NiPoint3& kPosition) const;

    bool IsEnabled() const { return m_bEnabled; }
    float GetVolume() const { return m_fVolume; }
    int32_t GetVoiceLimit() const { return m_iVoiceLimit; }
    int32_t GetNameCount() const { return m_iNameCount; }
    const char* GetName(int32_t iIndex) const;
    float GetMinDistance() const { return m_fMinDistance; }
    void SetMinDistance(float fDistance) { m_fMinDistance = fDistance; }
    float GetAudibleRange() const { return m_fAudibleRange; }
    void SetAudibleRange(float fRange) { m_fAudibleRange = fRange; }
    NiAudioSystem* GetAudioSystem() const { return m_pkAudioSystem; }

    size_t GetInstanceCount() const { return m_kInstances.size(); }
    NiAudioSource* GetInstanceAt(size_t uiIndex) const;
    bool HasInstance(const NiAudioSource* pkSource) const;

protected:
    // Removes the first entry of the source from the instances; false when it is not one.
    bool RemoveInstance(const NiAudioSource* pkSource);
    // The source's gain: bank volume x master volume.
    float BankGain() const;
    // Loop count 0 (endless) when looping, else 1.
    static void ApplyLoop(NiAudioSource* pkSource, bool bLoop);
    // Makes the position the source's world translation (it leaves any parent node first).
    static void PlaceAt(NiAudioSource* pkSource, const NiPoint3& kPosition);
    // Makes the node the source's parent, the source standing at the node itself: a position
    // given by an earlier positioned play would otherwise stay as an offset from the node.
    static void AttachAt(NiAudioSource* pkSource, NiNode* pkNode);
    static void DetachFromParent(NiAudioSource* pkSource);

    int32_t m_iVoiceLimit = 0;
    std::vector<NiRefPtr<NiAudioSource>> m_kInstances;
    NiAudioSystem* m_pkAudioSystem = nullptr;
    bool m_bEnabled = false;
    float m_fVolume = 1.0f;
    float m_fMinDistance = kDefaultMinDistance;
    int32_t m_iNameCount = 0;
    std::vector<std::unique_ptr<char[]>> m_kNames;
    float m_fAudibleRange = kDefaultAudibleRange;
};
