#pragma once
// AfterImgEff: a weapon trail, the fading ribbon behind moving points of an effect scene. Its
// scene is one generated strip (AfterImgShape) refilled every frame from the recent positions of
// the trail node's dummies: "AftImgDummy0" alone for a camera-facing ribbon (type 1, the
// default), or "AftImgDummy0" and "AftImgDummy1" spanning a blade (type 0). The trail node
// carries a text-key record whose first key is the parameter line ("Type", "ExpandTime",
// "Width"); a scene trail's other keys beginning with "on" or "off" show and hide it and keep it
// alive as long as its parent effect. Scene trails are child effects of their effect; a
// projectile holds its own trail. Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/world/effect/Effect.h"

#include <memory>

class AfterImgShape;
class NiTextKeyExtraData;

class AfterImgEff final : public Effect
{
    NI_DECLARE_TYPE_RECORD(AfterImgEff, Effect)

public:
    static constexpr float kTrimPeriod = 0.009f;
    static constexpr uint32_t kSampleCapacity = 50;
    static constexpr float kSampleSpacing = 3.0f;

    AfterImgEff();
    ~AfterImgEff() override;

    // Builds the shape from the trail node's first geometry (its properties copied) and dummies;
    // false when one is missing (the trail then has no shape and draws nothing).
    bool Setup(NiAVObject* pkTrailNode);
    void Start(float fTime) override;
    void Update(float fTime) override;
    // Never while the trail has on/off keys; otherwise once the duration has passed.
    bool IsFinished(float fTime) const override;

    int32_t GetType() const { return m_iType; }
    float GetWidth() const { return m_fWidth; }
    float GetExpandTime() const { return m_fExpandTime; }
    AfterImgShape* GetShape() const { return m_spShape.get(); }
    const NiPoint3& GetPreviousPosition0() const { return m_kPrevious0; }

    // The parameter line of a trail node's first text key: false for an empty line, an unknown
    // keyword or a keyword without a value.
    static bool ParseParameters(const char* pcLine, int32_t& riType, float& rfExpandTime, float& rfWidth);

private:
    friend NiRefPtr<AfterImgEff> CreateTrail(NiAVObject* pkTrailNode, bool bOnOffKeys);
    void ApplyOnOffKeys(float fTime);
    NiPoint3 DummyPosition(const NiRefPtr<NiAVObject>& spDummy) const;

    IntervalTimer m_kTrimTimer;
    float m_fExpandTime = 0.3f;
    int32_t m_iType = 1;
    float m_fWidth = 8.0f;
    std::unique_ptr<AfterImgShape> m_spShape;
    float m_fLastSampleTime = 0.0f;
    NiPoint3 m_kPrevious0;
    NiPoint3 m_kPrevious1;
    NiRefPtr<NiAVObject> m_spDummy0;
    NiRefPtr<NiAVObject> m_spDummy1;
    NiRefPtr<NiTextKeyExtraData> m_spOnOffKeys;
};

// A scene trail of an "AfterImg%03d" node (its on/off keys kept); null when the node has no
// text-key record or its parameter line does not parse.
NiRefPtr<AfterImgEff> CreateSceneTrail(NiAVObject* pkTrailNode);
// A projectile trail of an "AfterImg000" node (no on/off keys).
NiRefPtr<AfterImgEff> CreateProjectileTrail(NiAVObject* pkTrailNode);
