#pragma once
// The digital driver: the OpenAL device with its 2-D samples and streams, the cache of decoded
// file images (one OpenAL buffer per image and layout, until the image's block is freed), and
// for a system device the service thread. Not synchronised: used under the sound library's
// lock.
#include "platform/audio/AlBuffer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace miles
{
class AudioDevice;
class Sample2D;
class ServiceThread;
class SoundFileReader;
class StreamVoice;

class DigitalDriver
{
public:
    // Takes over the device. For a system device a service thread runs kServe every 10 ms
    // under rkLock.
    DigitalDriver(std::unique_ptr<AudioDevice> spDevice, std::recursive_timed_mutex& rkLock,
        std::function<void()> kServe);
    // Stops the thread, then releases the samples, streams and buffers before the device.
    ~DigitalDriver();
    DigitalDriver(const DigitalDriver&) = delete;
    DigitalDriver& operator=(const DigitalDriver&) = delete;

    AudioDevice& GetDevice() { return *m_spDevice; }

    // The buffer of a file image in a layout, decoded once per image block; null when the
    // image cannot be decoded. ulGeneration tells a block apart from an earlier one at the same
    // address.
    std::shared_ptr<AlBuffer> GetBuffer(const uint8_t* pucImage, size_t uiSize, uint64_t ulGeneration,
        AlBuffer::Layout eLayout);
    // Forgets the buffers of an image (its block is being freed); voices playing them keep them.
    void ForgetImage(const void* pvImage);

    Sample2D* AllocateSample(uintptr_t uiId, std::shared_ptr<AlBuffer> spBuffer);
    void ReleaseSample(uintptr_t uiId);
    Sample2D* FindSample(uintptr_t uiId);
    StreamVoice* OpenStream(uintptr_t uiId, std::unique_ptr<SoundFileReader> spReader);
    void CloseStream(uintptr_t uiId);
    StreamVoice* FindStream(uintptr_t uiId);

    // Serves every looping sample and every stream.
    void Serve();

private:
    struct CachedBuffer
    {
        uint64_t ulGeneration;
        std::shared_ptr<AlBuffer> spBuffer;
    };

    std::unique_ptr<AudioDevice> m_spDevice;
    std::map<std::pair<const void*, AlBuffer::Layout>, CachedBuffer> m_kBuffers;
    std::map<uintptr_t, std::unique_ptr<Sample2D>> m_kSamples;
    std::map<uintptr_t, std::unique_ptr<StreamVoice>> m_kStreams;
    std::unique_ptr<ServiceThread> m_spService;
};
}  // namespace miles
