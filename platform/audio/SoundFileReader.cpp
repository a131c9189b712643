/*
 * Streams a sound file as 16-bit frames from an open libsndfile handle. Open checks the header
 * before building the reader, which then owns the handle and closes it in its destructor.
 */
#include "platform/audio/SoundFileReader.h"

#include <sndfile.h>

namespace miles
{
uint32_t SoundFormatBytesPerSample(int iFormat)
{
    // The mask drops the container and byte order, leaving the encoding.
    switch (iFormat & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 2;
    }
}

std::unique_ptr<SoundFileReader> SoundFileReader::Open(const std::string& kHostPath)
{
    SF_INFO kInfo{};
    SNDFILE* pkFile = sf_open(kHostPath.c_str(), SFM_READ, &kInfo);
    if (pkFile == nullptr)
        return nullptr;
    if (kInfo.channels < 1 || kInfo.channels > 8 || kInfo.samplerate <= 0)
    {
        sf_close(pkFile);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<SoundFileReader> spReader(new SoundFileReader());
    spReader->m_pkFile = pkFile;
    spReader->m_usChannels = static_cast<uint16_t>(kInfo.channels);
    spReader->m_uiRate = static_cast<uint32_t>(kInfo.samplerate);
    spReader->m_ulFrames = kInfo.frames > 0 ? uint64_t(kInfo.frames) : 0;
    // For example, 24-bit stereo gives 3 * 2 = 6.
    spReader->m_uiSourceBytesPerFrame = SoundFormatBytesPerSample(kInfo.format) * spReader->m_usChannels;
    return spReader;
}

SoundFileReader::~SoundFileReader()
{
    if (m_pkFile)
        sf_close(m_pkFile);
}

uint32_t SoundFileReader::Read(int16_t* psOut, uint32_t uiFrames)
{
    const sf_count_t lRead = sf_readf_short(m_pkFile, psOut, uiFrames);
    // A read error comes back as 0 too, like the end.
    return lRead > 0 ? static_cast<uint32_t>(lRead) : 0;
}

bool SoundFileReader::Seek(uint64_t ulFrame)
{
    // An unknown length, stored as 0, sets no limit here.
    if (m_ulFrames > 0 && ulFrame > m_ulFrames)
        ulFrame = m_ulFrames;
    return sf_seek(m_pkFile, static_cast<sf_count_t>(ulFrame), SEEK_SET) >= 0;
}
}  // namespace miles
