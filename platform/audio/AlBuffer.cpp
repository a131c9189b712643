/*
 * Uploads decoded 16-bit sound into an OpenAL buffer as mono or stereo, converting the channels
 * first when their count differs, and deletes the buffer with its owner.
 */
#include "platform/audio/AlBuffer.h"

#include <AL/al.h>

#include <vector>

namespace miles
{
void AlBuffer::ConvertLayout(const int16_t* psIn, uint32_t uiFrames, uint16_t usChannels, Layout eLayout,
    int16_t* psOut)
{
    for (uint32_t f = 0; f < uiFrames; ++f)
    {
        const int16_t* psFrame = psIn + size_t(f) * usChannels;
        if (eLayout == Layout::MONO)
        {
            // 32 bits hold the sum even for 65535 channels; the division drops the fraction, so
            // 100 and -51 give 24.
            int32_t iSum = 0;
            for (uint16_t c = 0; c < usChannels; ++c)
                iSum += psFrame[c];
            psOut[f] = static_cast<int16_t>(iSum / usChannels);
        }
        else
        {
            psOut[2 * size_t(f)] = psFrame[0];
            // Mono is doubled to both sides; channels past the second are dropped.
            psOut[2 * size_t(f) + 1] = usChannels >= 2 ? psFrame[1] : psFrame[0];
        }
    }
}

std::shared_ptr<AlBuffer> AlBuffer::Create(const PcmSound& kSound, Layout eLayout)
{
    if (kSound.usChannels == 0 || kSound.uiFrames == 0 || kSound.kSamples.size() < size_t(kSound.uiFrames) * kSound.usChannels)
        return nullptr;
    const uint32_t uiOutChannels = eLayout == Layout::MONO ? 1 : 2;
    const int16_t* psData = kSound.kSamples.data();
    std::vector<int16_t> kConverted;
    if (kSound.usChannels != uiOutChannels)
    {
        kConverted.resize(size_t(kSound.uiFrames) * uiOutChannels);
        ConvertLayout(kSound.kSamples.data(), kSound.uiFrames, kSound.usChannels, eLayout, kConverted.data());
        psData = kConverted.data();
    }
    // The size is passed as a signed 32-bit ALsizei, so stereo at 4 bytes a frame ends at
    // 536870911 frames.
    const uint64_t ulBytes = uint64_t(kSound.uiFrames) * uiOutChannels * 2u;
    if (ulBytes > 0x7FFFFFFFu)
        return nullptr;

    // Clears an error left by earlier calls, which the check below would otherwise take for its
    // own.
    alGetError();
    ALuint uiId = 0;
    alGenBuffers(1, &uiId);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    // Owning the id before the upload lets the destructor delete it if alBufferData fails.
    std::shared_ptr<AlBuffer> spBuffer(new AlBuffer());
    spBuffer->m_uiId = uiId;
    alBufferData(uiId, uiOutChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, psData,
        static_cast<ALsizei>(ulBytes), static_cast<ALsizei>(kSound.uiRate));
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    spBuffer->m_uiFrames = kSound.uiFrames;
    spBuffer->m_uiRate = kSound.uiRate;
    spBuffer->m_uiSourceBytesPerFrame = kSound.uiSourceBytesPerFrame;
    return spBuffer;
}

AlBuffer::~AlBuffer()
{
    if (m_uiId != 0)
        alDeleteBuffers(1, &m_uiId);
}
}  // namespace miles
