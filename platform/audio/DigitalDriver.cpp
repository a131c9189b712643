/*
 * Owns what plays on one device: samples and streams under ids chosen by the caller, and decoded
 * buffers that several samples can share. A sample is started by passing a buffer from GetBuffer
 * to AllocateSample, while a stream reads through its own reader. Looping samples and streams need
 * Serve again and again; a system device has a thread for that, a loopback device depends on its
 * caller.
 */
#include "platform/audio/DigitalDriver.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Sample2D.h"
#include "platform/audio/ServiceThread.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundFileReader.h"
#include "platform/audio/StreamVoice.h"

namespace miles
{
DigitalDriver::DigitalDriver(std::unique_ptr<AudioDevice> spDevice, std::recursive_timed_mutex& rkLock,
    std::function<void()> kServe)
    : m_spDevice(std::move(spDevice))
{
    if (!m_spDevice->IsLoopback())
        m_spService = std::make_unique<ServiceThread>(rkLock, std::move(kServe));
}

DigitalDriver::~DigitalDriver()
{
    // The thread goes first, since it could otherwise serve voices while they are destroyed.
    // Voices go before the cache, and the device, a member, outlives this body.
    m_spService.reset();
    m_kSamples.clear();
    m_kStreams.clear();
    m_kBuffers.clear();
}

std::shared_ptr<AlBuffer> DigitalDriver::GetBuffer(const uint8_t* pucImage, size_t uiSize, uint64_t ulGeneration,
    AlBuffer::Layout eLayout)
{
    const auto kKey = std::make_pair(static_cast<const void*>(pucImage), eLayout);
    auto kIt = m_kBuffers.find(kKey);
    // An entry with another generation belongs to a freed block whose address was reused; it is
    // decoded anew and overwritten below.
    if (kIt != m_kBuffers.end() && kIt->second.ulGeneration == ulGeneration)
        return kIt->second.spBuffer;
    std::optional<PcmSound> kSound = SoundDecoder::Decode(pucImage, uiSize);
    // Failures are not cached, so a bad image is decoded again on each request.
    if (!kSound)
        return nullptr;
    std::shared_ptr<AlBuffer> spBuffer = AlBuffer::Create(*kSound, eLayout);
    if (!spBuffer)
        return nullptr;
    m_kBuffers[kKey] = CachedBuffer{ulGeneration, spBuffer};
    return spBuffer;
}

void DigitalDriver::ForgetImage(const void* pvImage)
{
    m_kBuffers.erase(std::make_pair(pvImage, AlBuffer::Layout::MONO));
    m_kBuffers.erase(std::make_pair(pvImage, AlBuffer::Layout::STEREO));
}

// The map owns the sample; the returned pointer ends with ReleaseSample or when the same id is
// allocated again.
Sample2D* DigitalDriver::AllocateSample(uintptr_t uiId, std::shared_ptr<AlBuffer> spBuffer)
{
    const uint32_t uiSource = m_spDevice->CreateSource();
    if (uiSource == 0)
        return nullptr;
    auto spSample = std::make_unique<Sample2D>(*m_spDevice, uiSource, std::move(spBuffer));
    Sample2D* pkSample = spSample.get();
    m_kSamples[uiId] = std::move(spSample);
    return pkSample;
}

void DigitalDriver::ReleaseSample(uintptr_t uiId)
{
    m_kSamples.erase(uiId);
}

Sample2D* DigitalDriver::FindSample(uintptr_t uiId)
{
    auto kIt = m_kSamples.find(uiId);
    return kIt == m_kSamples.end() ? nullptr : kIt->second.get();
}

StreamVoice* DigitalDriver::OpenStream(uintptr_t uiId, std::unique_ptr<SoundFileReader> spReader)
{
    const uint32_t uiSource = m_spDevice->CreateSource();
    if (uiSource == 0)
        return nullptr;
    auto spStream = std::make_unique<StreamVoice>(*m_spDevice, uiSource, std::move(spReader));
    StreamVoice* pkStream = spStream.get();
    m_kStreams[uiId] = std::move(spStream);
    return pkStream;
}

void DigitalDriver::CloseStream(uintptr_t uiId)
{
    m_kStreams.erase(uiId);
}

StreamVoice* DigitalDriver::FindStream(uintptr_t uiId)
{
    auto kIt = m_kStreams.find(uiId);
    return kIt == m_kStreams.end() ? nullptr : kIt->second.get();
}

void DigitalDriver::Serve()
{
    for (auto& kEntry : m_kSamples)
        kEntry.second->GetVoice().Serve();
    for (auto& kEntry : m_kStreams)
        kEntry.second->Serve();
}
}  // namespace miles
