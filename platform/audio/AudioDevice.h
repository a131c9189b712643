#pragma once
// One OpenAL device with its context (made current at once): a system output device or a
// loopback device that mixes only when asked. Offers sources, low-pass filters and, when the
// device has the effects extension, one reverberation slot with the 26 room presets.
// Not synchronised: used under the sound library's lock.
#include <cstdint>
#include <memory>

namespace miles
{
class AudioDevice
{
public:
    // Opens the system's default output, or a loopback device mixing iChannels float channels
    // at iRate frames per second. Null when OpenAL refuses.
    static std::unique_ptr<AudioDevice> OpenDefault();
    static std::unique_ptr<AudioDevice> OpenLoopback(int32_t iRate, int32_t iChannels);
    // Whether OpenAL offers loopback devices with that channel count (1, 2, 4, 6, 7, 8).
    static bool IsLoopbackFormatKnown(int32_t iChannels);
    // Deletes the effect objects, the context and the device.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsLoopback() const { return m_bLoopback; }
    // Output channels (2 for a system device, whose layout OpenAL does not report).
    int32_t GetChannels() const { return m_iChannels; }
    // Mixes uiFrames frames (loopback devices only; false otherwise).
    bool Render(float* pfOut, uint32_t uiFrames);
    // Voices the context offers for mono sounds.
    int32_t GetVoiceCount() const { return m_iVoiceCount; }

    // A new source (0 when none is left); sources are deleted with DeleteSource.
    uint32_t CreateSource();
    void DeleteSource(uint32_t uiSource);

    // Effects: whether the device has them, the reverberation slot (0 without effects).
    bool HasEffects() const { return m_bEffects; }
    uint32_t GetReverbSlot() const { return m_uiReverbSlot; }
    // Loads the room preset 0..25 into the reverberation; false without effects or for
    // another type.
    bool SetRoomType(int32_t iRoomType);
    // A low-pass filter (0 without effects), and its gains (0..1 overall, 0..1 for high
    // frequencies).
    uint32_t CreateLowpassFilter();
    void DeleteFilter(uint32_t uiFilter);
    void SetLowpass(uint32_t uiFilter, float fGain, float fGainHf);

private:
    AudioDevice() = default;
    bool CreateContext(const int32_t* piAttributes);
    void LoadEffects();

    struct Efx;
    void* m_pvDevice = nullptr;   // ALCdevice
    void* m_pvContext = nullptr;  // ALCcontext
    bool m_bLoopback = false;
    int32_t m_iChannels = 2;
    int32_t m_iVoiceCount = 0;
    bool m_bEffects = false;
    bool m_bEaxReverb = false;
    uint32_t m_uiReverbEffect = 0;
    uint32_t m_uiReverbSlot = 0;
    std::unique_ptr<Efx> m_spEfx;
};
}  // namespace miles
