/*
 * Owns one provider's listener and 3-D samples, keyed by ids the caller supplies. Open attaches a
 * device that it does not own, and without one no listener or sample can be created. The
 * listener's position is kept in m_kListenerPosition, which new samples receive, and
 * OnListenerMoved must follow a move so that their gains are worked out again.
 */
#include "platform/audio/Provider3D.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Listener3D.h"
#include "platform/audio/Sample3D.h"

namespace miles
{
Provider3D::Provider3D() = default;

Provider3D::~Provider3D()
{
    Close();
}

M3DRESULT Provider3D::Open(AudioDevice* pkDevice)
{
    // Opening again keeps the current device and settings, even if another device is passed.
    if (m_pkDevice != nullptr)
        return M3D_NOERR;
    if (pkDevice == nullptr)
        return M3D_NOTINIT;
    m_pkDevice = pkDevice;
    m_iSpeakerType = AIL_3D_2_SPEAKER;
    m_fDistanceFactor = 1.0f;
    m_iRoomType = ENVIRONMENT_GENERIC;
    m_kListenerPosition = Vector3{};
    m_pkDevice->SetRoomType(m_iRoomType);
    return M3D_NOERR;
}

void Provider3D::Close()
{
    // Samples were built on the device, so they are destroyed while it still exists and before the
    // pointer is dropped.
    m_kSamples.clear();
    m_spListener.reset();
    m_uiListenerId = 0;
    m_pkDevice = nullptr;
}

int32_t Provider3D::CountPlayingSamples()
{
    int32_t iCount = 0;
    for (auto& kEntry : m_kSamples)
    {
        if (kEntry.second->GetVoice().IsPlaying())
            ++iCount;
    }
    return iCount;
}

bool Provider3D::AcceptsSpeakerType(int32_t iSpeakerType) const
{
    if (m_pkDevice == nullptr)
        return false;
    const int32_t iChannels = m_pkDevice->GetChannels();
    // A 6-channel device accepts the 2-, 4- and 5.1-speaker layouts but not headphones, which need
    // exactly two channels. AIL_3D_SURROUND has no case and is refused.
    switch (iSpeakerType)
    {
    case AIL_3D_2_SPEAKER:
        return true;
    case AIL_3D_HEADPHONE:
        return iChannels == 2;
    case AIL_3D_4_SPEAKER:
        return iChannels >= 4;
    case AIL_3D_51_SPEAKER:
        return iChannels >= 6;
    case AIL_3D_71_SPEAKER:
        return iChannels >= 8;
    default:
        return false;
    }
}

void Provider3D::SetSpeakerType(int32_t iSpeakerType)
{
    if (AcceptsSpeakerType(iSpeakerType))
        m_iSpeakerType = iSpeakerType;
}

void Provider3D::SetDistanceFactor(float fMetersPerUnit)
{
    if (m_pkDevice != nullptr && fMetersPerUnit > 0.0f)
        m_fDistanceFactor = fMetersPerUnit;
}

bool Provider3D::HasRooms() const
{
    return m_pkDevice != nullptr && m_pkDevice->HasEffects();
}

void Provider3D::SetRoomType(int32_t iRoomType)
{
    // The type is remembered only if the device accepted it.
    if (HasRooms() && m_pkDevice->SetRoomType(iRoomType))
        m_iRoomType = iRoomType;
}

int32_t Provider3D::GetVoiceCount() const
{
    return m_pkDevice ? m_pkDevice->GetVoiceCount() : 0;
}

uintptr_t Provider3D::OpenListener(uintptr_t uiId)
{
    if (m_pkDevice == nullptr)
        return 0;
    // There is one listener at most. A second call ignores its uiId and returns the first id.
    if (!m_spListener)
    {
        m_spListener = std::make_unique<Listener3D>();
        m_uiListenerId = uiId;
        OnListenerMoved();
    }
    return m_uiListenerId;
}

void Provider3D::CloseListener(uintptr_t uiId)
{
    if (!IsListener(uiId))
        return;
    m_spListener.reset();
    m_uiListenerId = 0;
}

Sample3D* Provider3D::AllocateSample(uintptr_t uiId)
{
    if (m_pkDevice == nullptr)
        return nullptr;
    const uint32_t uiSource = m_pkDevice->CreateSource();
    // OpenAL never uses 0 as the name of a real source, so it can signal failure.
    if (uiSource == 0)
        return nullptr;
    auto spSample = std::make_unique<Sample3D>(*m_pkDevice, uiSource, m_kListenerPosition);
    Sample3D* pkSample = spSample.get();
    m_kSamples[uiId] = std::move(spSample);
    return pkSample;
}

void Provider3D::ReleaseSample(uintptr_t uiId)
{
    m_kSamples.erase(uiId);
}

Sample3D* Provider3D::FindSample(uintptr_t uiId)
{
    auto kIt = m_kSamples.find(uiId);
    return kIt == m_kSamples.end() ? nullptr : kIt->second.get();
}

Object3D* Provider3D::FindObject(uintptr_t uiId)
{
    if (IsListener(uiId))
        return m_spListener.get();
    return FindSample(uiId);
}

void Provider3D::OnListenerMoved()
{
    // Without a listener, distances are taken from the origin.
    m_kListenerPosition = m_spListener ? m_spListener->GetPosition() : Vector3{};
    for (auto& kEntry : m_kSamples)
        kEntry.second->ApplyGain();
}

void Provider3D::Serve()
{
    for (auto& kEntry : m_kSamples)
        kEntry.second->GetVoice().Serve();
}
}  // namespace miles
