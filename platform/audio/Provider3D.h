#pragma once
// The 3-D provider: renders positioned sound on the digital driver's device. While open it
// holds the listener and the 3-D samples, and the speaker layout, distance factor and room
// type. Not synchronised: used under the sound library's lock.
#include "platform/audio/MilesTypes.h"
#include "platform/audio/Object3D.h"

#include <cstdint>
#include <map>
#include <memory>

namespace miles
{
class AudioDevice;
class Listener3D;
class Sample3D;

class Provider3D
{
public:
    // The name the provider is enumerated under.
    static constexpr const char* kName = "Miles Fast 2D Positional Audio";

    Provider3D();
    ~Provider3D();
    Provider3D(const Provider3D&) = delete;
    Provider3D& operator=(const Provider3D&) = delete;

    // M3D_NOERR (also when open already); M3D_NOTINIT without a device. Opening starts with 2
    // speakers, distance factor 1 and the generic room.
    M3DRESULT Open(AudioDevice* pkDevice);
    // Releases the listener and every sample.
    void Close();
    bool IsOpen() const { return m_pkDevice != nullptr; }

    int32_t CountPlayingSamples();
    // Whether the device's output can carry the speaker layout (see MilesSound.h).
    bool AcceptsSpeakerType(int32_t iSpeakerType) const;
    void SetSpeakerType(int32_t iSpeakerType);
    int32_t GetSpeakerType() const { return m_iSpeakerType; }
    void SetDistanceFactor(float fMetersPerUnit);
    float GetDistanceFactor() const { return m_fDistanceFactor; }
    bool HasRooms() const;
    void SetRoomType(int32_t iRoomType);
    int32_t GetRoomType() const { return m_iRoomType; }
    int32_t GetVoiceCount() const;

    // The listener under the id (opened when there is none; an open listener keeps its id).
    // Answers the listener's id, 0 when closed.
    uintptr_t OpenListener(uintptr_t uiId);
    void CloseListener(uintptr_t uiId);
    // A new sample under the id; null when closed or out of voices.
    Sample3D* AllocateSample(uintptr_t uiId);
    void ReleaseSample(uintptr_t uiId);
    Sample3D* FindSample(uintptr_t uiId);
    // The listener or sample of the id as a 3-D object; null when unknown.
    Object3D* FindObject(uintptr_t uiId);
    bool IsListener(uintptr_t uiId) const { return m_spListener && uiId == m_uiListenerId; }
    // Records where the listener is and recomputes every sample's range.
    void OnListenerMoved();

    // Serves every looping sample.
    void Serve();

private:
    AudioDevice* m_pkDevice = nullptr;
    int32_t m_iSpeakerType = AIL_3D_2_SPEAKER;
    float m_fDistanceFactor = 1.0f;
    int32_t m_iRoomType = ENVIRONMENT_GENERIC;
    std::unique_ptr<Listener3D> m_spListener;
    uintptr_t m_uiListenerId = 0;
    Vector3 m_kListenerPosition;
    std::map<uintptr_t, std::unique_ptr<Sample3D>> m_kSamples;
};
}  // namespace miles
