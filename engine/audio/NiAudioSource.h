#pragma once
// NiAudioSource: a sound placed in the scene graph. Its world transform gives the position and
// orientation of a positioned sound; it carries the sound's file, its playback parameters and
// a gain fade.
//
// Type 0 is positioned (a 3-D sample of the current 3-D provider), type 1 plain (a 2-D sample,
// or a stream read from disk while it plays); the type is fixed at construction (or read from a
// scene file). Every source joins the audio system's registry in its constructor and leaves it
// in its destructor, for its whole life, so that the system can update, play, stop and unload
// them all and sources can share loaded sound data. Abstract: NiMilesSource implements it.
//
// The per-frame Update (time) here hides NiAVObject::Update; the scene update of a source is
// reached through its NiAVObject part (or its parent node). Main thread only.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <memory>

class NiAudioSource : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiAudioSource, NiAVObject)

public:
    // Source kinds.
    enum Type : int32_t
    {
        TYPE_POSITIONED = 0,
        TYPE_PLAIN = 1,
    };
    // GetStatus answers.
    enum Status : int32_t
    {
        DONE = 0,
        PLAYING = 1,
        STOPPED = 2,
        FREE = 3,
        RELEASED = 4,
        NOT_SET = 6,
    };
    // Bits of the audio flags word.
    enum AudioFlags : uint16_t
    {
        CONE_SET_MASK = 0x0001,
        LOADED_MASK = 0x0002,
        STREAMED_MASK = 0x0004,
        ALLOW_SHARING_MASK = 0x0008,
    };

    // Frees its texts and leaves the audio system's registry.
    ~NiAudioSource() override;

    // ---- Virtual operations -------------------------------------------------------------------

    virtual int32_t GetType() const { return m_iType; }
    virtual void SetAllowSharing(bool bAllow);
    virtual bool GetAllowSharing() const { return (m_usAudioFlags & ALLOW_SHARING_MASK) != 0; }
    virtual void SetStreamed(bool bStreamed);
    virtual bool GetStreamed() const { return (m_usAudioFlags & STREAMED_MASK) != 0; }
    // Nothing when the name equals the one set (byte comparison); a different name first
    // unloads the source. Then not loaded, the name copied, the local name the name without
    // drive and folder.
    virtual void SetFilename(const char* pcName);
    virtual const char* GetFilename() const { return m_spFilename.get(); }
    virtual const char* GetLocalName() const { return m_spLocalName.get(); }
    // True when a file name is set and the source is not loaded; loads nothing here.
    virtual bool Load();
    // False when not loaded; otherwise ReleaseHandle, true.
    virtual bool Unload();
    virtual bool SetConeData(float fInnerAngle, float fOuterAngle, float fOuterGain) = 0;
    virtual void GetConeData(float& rfInnerAngle, float& rfOuterAngle, float& rfOuterGain) const = 0;
    virtual void SetDirectionVector(const NiPoint3& kDirection) { m_kDirection = kDirection; }
    virtual const NiPoint3& GetDirectionVector() const { return m_kDirection; }
    virtual void SetUpVector(const NiPoint3& kUp) { m_kUp = kUp; }
    virtual const NiPoint3& GetUpVector() const { return m_kUp; }
    virtual bool SetMinMaxDistance(float fMin, float fMax) = 0;
    virtual void GetMinMaxDistance(float& rfMin, float& rfMax) const = 0;
    virtual bool SetGain(float fGain) = 0;
    virtual float GetGain() const = 0;
    // Start gain = GetGain (); stores the target, the start time (seconds of the Update clock)
    // and the duration; true.
    virtual bool SetFade(float fTargetGain, float fStartTime, float fDuration);
    virtual bool SetPlaybackRate(int32_t iRate) = 0;
    virtual int32_t GetPlaybackRate() const = 0;
    // 0 loops without end.
    virtual void SetLoopCount(int32_t iLoopCount) { m_iLoopCount = iLoopCount; }
    virtual int32_t GetLoopCount() const { return m_iLoopCount; }
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual void Rewind() = 0;
    virtual Status GetStatus() = 0;
    virtual bool SetPlayTime(float fSeconds) = 0;
    virtual float GetPlayTime() = 0;
    virtual bool GetPlayLength(float& rfSeconds) = 0;
    virtual bool SetPlayPosition(int32_t iPosition) = 0;
    virtual int32_t GetPlayPosition() = 0;
    // The fade step: nothing while no fade runs or before its start; during it the gain moves
    // linearly from the start gain to the target; at its end (at once for duration 0) the gain
    // becomes the target and the fade ends.
    virtual void Update(float fTime);
    virtual bool SetEffectsLevel(float fLevel) = 0;
    virtual float GetEffectsLevel() const = 0;
    virtual bool SetOcclusion(float fOcclusion) = 0;
    virtual float GetOcclusion() const = 0;
    virtual bool SetObstruction(float fObstruction) = 0;
    virtual float GetObstruction() const = 0;
    virtual NiPoint3 GetLibraryPosition() const = 0;
    virtual void GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const = 0;
    // World units per second.
    virtual void SetVelocity(const NiPoint3& kVelocity) { m_kVelocity = kVelocity; }
    virtual NiPoint3 GetVelocity() const { return m_kVelocity; }
    virtual void SetLoaded(bool bLoaded) { SetAudioFlag(LOADED_MASK, bLoaded); }
    virtual bool IsLoaded() const { return (m_usAudioFlags & LOADED_MASK) != 0; }
    // Gives the library handle back; nothing here.
    virtual void ReleaseHandle() {}
    virtual void SetConeSet(bool bSet) { SetAudioFlag(CONE_SET_MASK, bSet); }
    virtual bool IsConeSet() const { return (m_usAudioFlags & CONE_SET_MASK) != 0; }

    // ---- Stored values ------------------------------------------------------------------------

    uint16_t GetAudioFlags() const { return m_usAudioFlags; }
    float GetFadeStartGain() const { return m_fFadeStartGain; }
    float GetFadeTargetGain() const { return m_fFadeTargetGain; }
    float GetFadeStartTime() const { return m_fFadeStartTime; }
    float GetFadeDuration() const { return m_fFadeDuration; }

    // ---- NiObject operations ------------------------------------------------------------------

    // The scene-object part, then the audio fields (see the scene-file layout in the .cpp).
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part; exact type, file name, flags, vectors, loop count, cone flag,
    // playback rate and play position; the other values within 0.1% of this source's.
    bool IsEqual(const NiObject* pkOther) const override;

protected:
    // Joins the audio system's registry (when there is one).
    explicit NiAudioSource(int32_t iType);

    // The clone step: the scene-object part and every audio value.
    void CopyInto(NiAudioSource* pkCopy, NiCloningContext& kContext);
    // Frees both texts and copies the name; the local name is the name without drive and folder.
    void StoreFilename(const char* pcName);

    void SetAudioFlag(uint16_t usMask, bool bSet)
    {
        m_usAudioFlags = static_cast<uint16_t>(bSet ? (m_usAudioFlags | usMask) : (m_usAudioFlags & ~usMask));
    }

    uint16_t m_usAudioFlags = 0;
    std::unique_ptr<char[]> m_spFilename;
    std::unique_ptr<char[]> m_spLocalName;
    int32_t m_iType;
    int32_t m_iLoopCount = 1;
    float m_fConeInnerAngle = 0.0f;
    float m_fConeOuterAngle = 0.0f;
    float m_fConeOuterGain = 0.0f;
    NiPoint3 m_kDirection{-1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
    float m_fGain = 0.0f;
    int32_t m_iPlaybackRate = 0;
    float m_fPlayTime = 0.0f;
    int32_t m_iPlayPosition = 0;
    float m_fEffectsLevel = 0.0f;
    float m_fOcclusion = 0.0f;
    float m_fObstruction = 0.0f;
    float m_fFadeStartGain = 0.0f;
    float m_fFadeTargetGain = 0.0f;
    float m_fFadeStartTime = -1.0f;
    float m_fFadeDuration = 0.0f;
    NiPoint3 m_kVelocity;
};
