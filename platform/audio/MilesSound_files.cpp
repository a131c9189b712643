// Files, file images and memory blocks.
#include "platform/audio/AilState.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/ImaAdpcmDecoder.h"
#include "platform/audio/MilesSound.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/WaveImage.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace miles
{
namespace
{
// Serves files, file images and library-owned memory blocks. Input names are resolved through
// AilState, and the blocks handed out come from its registry m_kBlocks, whose recorded sizes later
// bound the parsing and decoding of WAVE and ADPCM images. The usual path is AIL_file_read, then
// AIL_WAV_info to fill a record that points into the image, then AIL_decompress_ADPCM on that
// record. Both decompressors finish in HandOutPcmImage, and AIL_mem_free_lock ends the life of a
// block.
constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;

// Size of a regular file at a host path; -1 when it cannot be read or exceeds 2 GiB - 1.
int64_t HostFileSize(const std::string& kPath)
{
    struct stat kStat{};
    // Only regular files pass, because fopen can succeed on a directory. The 2 GiB - 1 limit is
    // what lets callers narrow the result to int32_t without loss.
    if (kPath.empty() || ::stat(kPath.c_str(), &kStat) != 0 || !S_ISREG(kStat.st_mode) || kStat.st_size > 0x7FFFFFFF)
        return -1;
    return kStat.st_size;
}

bool IsMpegAudio(const uint8_t* pucData, size_t uiSize)
{
    // An ID3v2 tag precedes the first frame header, so it has to be recognised by itself.
    // Otherwise FF FB passes: FB & E0 is E0, and (FB >> 1) & 3 is 1. FF FD gives 2 (layer II) and
    // is refused.
    if (uiSize >= 3 && std::memcmp(pucData, "ID3", 3) == 0)
        return true;
    // A frame header: 11 sync bits, then a layer field of 01 (layer III).
    return uiSize >= 4 && pucData[0] == 0xFF && (pucData[1] & 0xE0) == 0xE0 && ((pucData[1] >> 1) & 3) == 1;
}

// Hands a decoded sound out as a new 16-bit PCM WAVE block.
int32_t HandOutPcmImage(const int16_t* psSamples, uint32_t uiFrames, uint16_t usChannels, uint32_t uiRate,
    void** ppOut, uint32_t* puiOutSize)
{
    // Takes no lock itself, so callers must already hold it. On failure *ppOut and *puiOutSize
    // keep their old values.
    AilState& s = AilState::Get();
    const std::vector<uint8_t> kImage = WaveImage::BuildPcm16(psSamples, uiFrames, usChannels, uiRate);
    // The image is built in a temporary vector, then copied into a registered block, so that the
    // caller can free it with AIL_mem_free_lock and pass it back as a sample image.
    void* pvBlock = s.m_kBlocks.Allocate(kImage.size());
    if (pvBlock == nullptr)
    {
        s.SetError("Out of memory.");
        return 0;
    }
    std::memcpy(pvBlock, kImage.data(), kImage.size());
    *ppOut = pvBlock;
    if (puiOutSize)
        *puiOutSize = static_cast<uint32_t>(kImage.size());
    return 1;
}
}  // namespace

int32_t AIL_file_size(const char* pcFileName)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    const int64_t lSize = HostFileSize(s.Resolve(pcFileName));
    if (lSize < 0)
        s.SetError("The file cannot be read.");
    // An empty file answers 0 here, which is not an error, while AIL_file_read refuses it.
    return static_cast<int32_t>(lSize);
}

void* AIL_file_read(const char* pcFileName, void* pvDest)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    const std::string kPath = s.Resolve(pcFileName);
    const int64_t lSize = HostFileSize(kPath);
    // A size of 0 counts as a failure like -1, so a non-null answer means at least one byte was
    // read.
    FILE* pkFile = lSize > 0 ? std::fopen(kPath.c_str(), "rb") : nullptr;
    if (pkFile == nullptr)
    {
        s.SetError("The file cannot be read.");
        return nullptr;
    }
    // A caller's buffer is used as it is and does not become a registered block; only the null
    // case yields one that AIL_mem_free_lock accepts.
    void* pvBuffer = pvDest ? pvDest : s.m_kBlocks.Allocate(static_cast<size_t>(lSize));
    // A short read, for example when the file shrank after its size was taken, fails the whole
    // call. A caller's buffer may then be partly overwritten.
    const bool bRead = pvBuffer != nullptr && std::fread(pvBuffer, 1, static_cast<size_t>(lSize), pkFile) == size_t(lSize);
    std::fclose(pkFile);
    if (!bRead)
    {
        // Only a block allocated here is released; the caller's buffer stays the caller's.
        // pvBuffer may be null after a failed allocation, which the registry ignores.
        if (pvDest == nullptr)
            s.m_kBlocks.Free(pvBuffer);
        s.SetError("The file cannot be read.");
        return nullptr;
    }
    return pvBuffer;
}

// Works purely on the bytes passed in, so it takes no lock, needs no registered block and sets no
// error text. uiSize must be the true size of the data.
int32_t AIL_file_type(const void* pvData, uint32_t uiSize)
{
    const auto* pucData = static_cast<const uint8_t*>(pvData);
    if (pucData == nullptr || uiSize == 0)
        return AILFILETYPE_UNKNOWN;
    // The WAVE layout is tried first, so MPEG audio wrapped in a WAVE is told by its format tag
    // and gets the same answer as a bare MPEG stream.
    if (std::optional<WaveLayout> kLayout = WaveImage::Parse(pucData, uiSize))
    {
        switch (kLayout->usFormatTag)
        {
        case WAVE_FORMAT_PCM:
            return AILFILETYPE_PCM_WAV;
        case WAVE_FORMAT_IMA_ADPCM:
            return AILFILETYPE_ADPCM_WAV;
        case kWaveFormatMpegLayer3:
            return AILFILETYPE_MPEG_L3_AUDIO;
        default:
            return AILFILETYPE_OTHER_WAV;
        }
    }
    return IsMpegAudio(pucData, uiSize) ? AILFILETYPE_MPEG_L3_AUDIO : AILFILETYPE_UNKNOWN;
}

int32_t AIL_WAV_info(const void* pvData, AILSOUNDINFO* pInfo)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // The lookup goes by start address, so a pointer into the middle of a block is refused. The
    // registered size, not one from the caller, bounds the parsing.
    const std::optional<size_t> kSize = s.m_kBlocks.GetSize(pvData);
    if (!kSize || pInfo == nullptr)
        return 0;
    const std::optional<WaveLayout> kLayout = WaveImage::Parse(static_cast<const uint8_t*>(pvData), *kSize);
    if (!kLayout)
        return 0;
    pInfo->format = kLayout->usFormatTag;
    // The record refers to the image instead of owning a copy, so it is usable only until the
    // block is freed.
    pInfo->data_ptr = kLayout->pucData;
    pInfo->data_len = kLayout->uiDataSize;
    pInfo->rate = kLayout->uiRate;
    pInfo->bits = kLayout->usBitsPerSample;
    pInfo->channels = kLayout->usChannels;
    pInfo->samples = kLayout->uiFrames;
    pInfo->block_size = kLayout->uiBlockAlign;
    pInfo->initial_ptr = pvData;
    return 1;
}

int32_t AIL_decompress_ADPCM(const AILSOUNDINFO* pInfo, void** ppOut, uint32_t* puiOutSize)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // The channel range also protects the steps below: the cast to 16 bits loses nothing and the
    // division by usChannels cannot be by zero.
    if (pInfo == nullptr || ppOut == nullptr || pInfo->format != WAVE_FORMAT_IMA_ADPCM || pInfo->data_ptr == nullptr ||
        pInfo->channels < 1 || pInfo->channels > 8 || pInfo->rate == 0)
    {
        s.SetError("Not IMA ADPCM data.");
        return 0;
    }
    // The record's data must lie inside a block of the library.
    if (!s.m_kBlocks.Contains(pInfo->data_ptr, pInfo->data_len))
    {
        s.SetError("The ADPCM data is not inside a block of the sound library.");
        return 0;
    }
    const uint16_t usChannels = static_cast<uint16_t>(pInfo->channels);
    // A sample count of 0 means the length is not known, so the limit is lifted and the data
    // length alone decides.
    const uint32_t uiMaxFrames = pInfo->samples > 0 ? pInfo->samples : 0xFFFFFFFFu;
    const std::vector<int16_t> kSamples = ImaAdpcmDecoder::Decode(static_cast<const uint8_t*>(pInfo->data_ptr),
        pInfo->data_len, usChannels, pInfo->block_size, uiMaxFrames);
    if (kSamples.empty())
    {
        s.SetError("The ADPCM data cannot be decoded.");
        return 0;
    }
    // The vector counts single samples across all channels: 2020 values in stereo make 1010
    // frames.
    return HandOutPcmImage(kSamples.data(), static_cast<uint32_t>(kSamples.size() / usChannels), usChannels,
        pInfo->rate, ppOut, puiOutSize);
}

int32_t AIL_decompress_ASI(const void* pvData, uint32_t uiSize, const char* pcFileName, void** ppOut,
    uint32_t* puiOutSize, AILLENGTHYCB pfnCallback)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // Unlike the ADPCM path, the data need not be a registered block, since the caller states its
    // size.
    if (pvData == nullptr || uiSize == 0 || ppOut == nullptr)
        return 0;
    const auto* pucData = static_cast<const uint8_t*>(pvData);
    size_t uiDataSize = uiSize;
    // MPEG audio inside a WAVE: its data chunk is the plain MPEG stream.
    if (std::optional<WaveLayout> kLayout = WaveImage::Parse(pucData, uiSize);
        kLayout && kLayout->usFormatTag == kWaveFormatMpegLayer3)
    {
        pucData = kLayout->pucData;
        uiDataSize = kLayout->uiDataSize;
    }
    // Any WAVE other than MPEG layer III goes in whole, header included, because the decoder needs
    // the header to know the format.
    const std::optional<PcmSound> kSound = SoundDecoder::Decode(pucData, uiDataSize);
    if (!kSound)
    {
        s.SetError("The compressed audio cannot be decoded.");
        return 0;
    }
    return HandOutPcmImage(kSound->kSamples.data(), kSound->uiFrames, kSound->usChannels, kSound->uiRate, ppOut,
        puiOutSize);
}

void* AIL_mem_alloc_lock(uint32_t uiSize)
{
    auto kGuard = LockAil();
    // The block enters the same registry as those of AIL_file_read, so a WAVE image copied into it
    // is accepted by AIL_WAV_info.
    return AilState::Get().m_kBlocks.Allocate(uiSize);
}

void AIL_mem_free_lock(void* pvBlock)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    if (pvBlock == nullptr)
        return;
    // The driver is told before the memory goes, while the address still belongs to this image.
    // Freeing first would leave it holding a dangling pointer to anything it still keeps for the
    // block.
    if (s.m_spDriver)
        s.m_spDriver->ForgetImage(pvBlock);
    s.m_kBlocks.Free(pvBlock);
}
}  // namespace miles
