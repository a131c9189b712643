/*
 * Turns a sound image in memory into 16-bit samples. Decode wraps the bytes in a DecoderMemoryFile
 * and hands libsndfile callbacks that read and seek in it; the samples then come out in chunks and
 * gather in a PcmSound. The bytes are used in place, so they must stay valid during the call.
 */
#include "platform/audio/SoundDecoder.h"

#include "platform/audio/SoundFileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace miles
{
namespace
{
// A read-only image for libsndfile's virtual file interface.
struct DecoderMemoryFile
{
    const uint8_t* pucData;
    sf_count_t lSize;
    sf_count_t lPos;
};

sf_count_t DecoderGetLength(void* pvUser) { return static_cast<DecoderMemoryFile*>(pvUser)->lSize; }

sf_count_t DecoderSeek(sf_count_t lOffset, int iWhence, void* pvUser)
{
    auto* pkFile = static_cast<DecoderMemoryFile*>(pvUser);
    sf_count_t lBase = 0;
    if (iWhence == SEEK_CUR)
        lBase = pkFile->lPos;
    else if (iWhence == SEEK_END)
        lBase = pkFile->lSize;
    const sf_count_t lTarget = lBase + lOffset;
    // The end itself is a valid position; a target outside the image leaves lPos as it was.
    if (lTarget < 0 || lTarget > pkFile->lSize)
        return -1;
    pkFile->lPos = lTarget;
    return lTarget;
}

sf_count_t DecoderRead(void* pvOut, sf_count_t lCount, void* pvUser)
{
    auto* pkFile = static_cast<DecoderMemoryFile*>(pvUser);
    // With 100 bytes and lPos at 90, a request for 20 copies 10; at the end it copies 0, which
    // libsndfile takes as the end of the data.
    const sf_count_t lCopy = std::max<sf_count_t>(0, std::min(lCount, pkFile->lSize - pkFile->lPos));
    if (lCopy > 0)
        std::memcpy(pvOut, pkFile->pucData + pkFile->lPos, static_cast<size_t>(lCopy));
    pkFile->lPos += lCopy;
    return lCopy;
}

// The callback table has a slot for writing, but a file opened with SFM_READ is not written to.
sf_count_t DecoderWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t DecoderTell(void* pvUser) { return static_cast<DecoderMemoryFile*>(pvUser)->lPos; }
}  // namespace

std::optional<PcmSound> SoundDecoder::Decode(const uint8_t* pucImage, size_t uiSize)
{
    if (pucImage == nullptr || uiSize == 0)
        return std::nullopt;
    // This lives on the stack and libsndfile holds only its address, so sf_close has to run before
    // the function returns.
    DecoderMemoryFile kMemory{pucImage, static_cast<sf_count_t>(uiSize), 0};
    SF_VIRTUAL_IO kIo{DecoderGetLength, DecoderSeek, DecoderRead, DecoderWrite, DecoderTell};
    SF_INFO kInfo{};
    SNDFILE* pkFile = sf_open_virtual(&kIo, SFM_READ, &kInfo, &kMemory);
    if (pkFile == nullptr)
        return std::nullopt;

    std::optional<PcmSound> kResult;
    if (kInfo.channels >= 1 && kInfo.channels <= 8 && kInfo.samplerate > 0)
    {
        PcmSound kSound;
        kSound.usChannels = static_cast<uint16_t>(kInfo.channels);
        kSound.uiRate = static_cast<uint32_t>(kInfo.samplerate);
        const uint32_t uiBytesPerSample = SoundFormatBytesPerSample(kInfo.format);
        kSound.uiSourceBytesPerFrame = uiBytesPerSample * kSound.usChannels;
        kSound.usSourceBits = static_cast<uint16_t>(uiBytesPerSample * 8);

        // The header's frame count is only a hint: a damaged file may claim anything.
        const uint64_t ulMaxFrames = kMaxSamples / kSound.usChannels;
        // At most 4194304 frames are reserved up front; for longer sounds the vector grows as
        // chunks arrive.
        if (kInfo.frames > 0)
            kSound.kSamples.reserve(static_cast<size_t>(std::min<uint64_t>(uint64_t(kInfo.frames), 1u << 22)) *
                                    kSound.usChannels);
        constexpr sf_count_t kChunkFrames = 4096;
        std::vector<int16_t> kChunk(static_cast<size_t>(kChunkFrames) * kSound.usChannels);
        uint64_t ulFrames = 0;
        bool bTooLong = false;
        for (;;)
        {
            const sf_count_t lRead = sf_readf_short(pkFile, kChunk.data(), kChunkFrames);
            if (lRead <= 0)
                break;
            // Checked before the chunk is added, so the samples stay within the limit: 134217728
            // frames for stereo.
            if (ulFrames + uint64_t(lRead) > ulMaxFrames)
            {
                bTooLong = true;
                break;
            }
            kSound.kSamples.insert(kSound.kSamples.end(), kChunk.begin(),
                kChunk.begin() + static_cast<ptrdiff_t>(lRead * kSound.usChannels));
            ulFrames += uint64_t(lRead);
        }
        // An overlong sound is dropped whole, not cut short; one that breaks off midway keeps the
        // frames read so far.
        if (!bTooLong && ulFrames > 0)
        {
            kSound.uiFrames = static_cast<uint32_t>(ulFrames);
            kResult = std::move(kSound);
        }
    }
    sf_close(pkFile);
    return kResult;
}
}  // namespace miles
