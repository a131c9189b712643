#pragma once
// A 3-D sample of the provider: a mono voice placed in space, with volume, cone, distances,
// playback rate, and the reverberation send, occlusion and obstruction filters (when the
// device has effects). Silent while farther from the listener than its maximum distance.
#include "platform/audio/Object3D.h"
#include "platform/audio/SampleVoice.h"

#include <cstdint>
#include <memory>

namespace miles
{
class AlBuffer;
class AudioDevice;

class Sample3D final : public Object3D
{
public:
    // Takes over the source. rkListenerPosition is the provider's record of where the listener
    // is (it outlives the sample).
    Sample3D(AudioDevice& rkDevice, uint32_t uiSource, const Vector3& rkListenerPosition);
    ~Sample3D() override;

    SampleVoice& GetVoice() { return m_kVoice; }
    // Attaches a sound (mono layout); the rate becomes its own.
    void SetBuffer(std::shared_ptr<AlBuffer> spBuffer);

    void SetVolume(float fVolume);
    float GetVolume() const { return m_fVolume; }
    void SetCone(float fInner, float fOuter, float fOuterVolume);
    void GetCone(float& rfInner, float& rfOuter, float& rfOuterVolume) const;
    void SetDistances(float fMax, float fMin);
    float GetMaxDistance() const { return m_fMaxDistance; }
    float GetMinDistance() const { return m_fMinDistance; }
    void SetRate(int32_t iRate);
    int32_t GetRate() const { return m_iRate; }
    void SetEffectsLevel(float fLevel);
    float GetEffectsLevel() const { return m_fEffectsLevel; }
    void SetOcclusion(float fOcclusion);
    float GetOcclusion() const { return m_fOcclusion; }
    void SetObstruction(float fObstruction);
    float GetObstruction() const { return m_fObstruction; }

    // Recomputes the gain after the listener moved.
    void ApplyGain();

protected:
    void Apply() override;

private:
    void ApplyFilters();

    AudioDevice& m_rkDevice;
    SampleVoice m_kVoice;
    const Vector3& m_rkListenerPosition;
    uint32_t m_uiDirectFilter = 0;
    uint32_t m_uiSendFilter = 0;
    float m_fVolume = 1.0f;
    float m_fConeInner = 360.0f;
    float m_fConeOuter = 360.0f;
    float m_fConeOuterVolume = 1.0f;
    float m_fMaxDistance = 200.0f;
    float m_fMinDistance = 1.0f;
    int32_t m_iRate = 0;
    float m_fEffectsLevel = 0.0f;
    float m_fOcclusion = 0.0f;
    float m_fObstruction = 0.0f;
};
}  // namespace miles
