#pragma once
// A sound file read a piece at a time through libsndfile (streams): 16-bit frames, seeking by
// frame.
#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace miles
{
class SoundFileReader
{
public:
    // Opens a host path; null when libsndfile cannot read it or it has no channels (or more
    // than 8) or no rate.
    static std::unique_ptr<SoundFileReader> Open(const std::string& kHostPath);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // Reads up to uiFrames frames into psOut (interleaved, GetChannels per frame); answers the
    // frames read (0 at the end).
    uint32_t Read(int16_t* psOut, uint32_t uiFrames);
    // Moves to a frame (cut to the length); false when the file cannot seek.
    bool Seek(uint64_t ulFrame);

    uint16_t GetChannels() const { return m_usChannels; }
    uint32_t GetRate() const { return m_uiRate; }
    // Frames in the file (0 when unknown).
    uint64_t GetFrames() const { return m_ulFrames; }
    // Bytes per frame of the stored form (PCM as stored, 16-bit for compressed formats).
    uint32_t GetSourceBytesPerFrame() const { return m_uiSourceBytesPerFrame; }

private:
    SoundFileReader() = default;

    sf_private_tag* m_pkFile = nullptr;
    uint16_t m_usChannels = 0;
    uint32_t m_uiRate = 0;
    uint64_t m_ulFrames = 0;
    uint32_t m_uiSourceBytesPerFrame = 0;
};

// Bytes per sample of a libsndfile format's stored form (2 for compressed formats).
uint32_t SoundFormatBytesPerSample(int iFormat);
}  // namespace miles
