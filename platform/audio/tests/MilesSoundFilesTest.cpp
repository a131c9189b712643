// Files, file types, WAVE descriptions, the decompressors and memory blocks.
#include "platform/audio/tests/AudioTestSupport.h"

using namespace miles;
using namespace audiotest;

namespace
{
// Checks the file, WAVE and decompression calls with data the tests make themselves. Bytes go to a
// temporary folder or into a block of the library, are passed to the call, and the result is
// compared with the source bytes or with what libsndfile decodes from the same file. Blocks handed
// out by the library go back through AIL_mem_free_lock. The file name resolver is shared by the
// whole library, so it is cleared after each test.
class FilesTest : public ::testing::Test
{
protected:
    // A failing ASSERT leaves the test body before its own reset. The resolver of the first test
    // refers to a local string, so one left in place would read a dead object in the next test.
    void TearDown() override { SetFileNameResolver(nullptr); }
    // The file read into a block of the library.
    void* ReadBlock(const std::string& kPath, uint32_t* puiSize = nullptr)
    {
        // A missing file gives -1, so the size stays signed until it is checked; cast directly it
        // would become 4294967295.
        const int32_t iSize = AIL_file_size(kPath.c_str());
        if (puiSize)
            *puiSize = iSize > 0 ? uint32_t(iSize) : 0;
        // A null destination makes the library allocate the block. The caller owns it and returns
        // it with AIL_mem_free_lock.
        return AIL_file_read(kPath.c_str(), nullptr);
    }
    TempFolder m_kFolder;
};

TEST_F(FilesTest, SizeAndReadThroughTheResolver)
{
    const std::vector<uint8_t> kBytes = {1, 2, 3, 4, 5, 6, 7};
    const std::string kPath = m_kFolder.File("a.bin");
    WriteBytes(kPath, kBytes);
    // This resolver ignores the name it is given, so each name used below, even "x", leads to
    // a.bin.
    SetFileNameResolver([&](const char*) { return kPath; });
    EXPECT_EQ(AIL_file_size("Anything\\A.BIN"), 7);
    auto* pucBlock = static_cast<uint8_t*>(AIL_file_read("Anything\\A.BIN", nullptr));
    ASSERT_NE(pucBlock, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pucBlock, pucBlock + 7), kBytes);
    AIL_mem_free_lock(pucBlock);
    // With a buffer of the caller's own, the read fills it and returns that same pointer, so there
    // is no block to free.
    uint8_t aucOwn[7] = {};
    EXPECT_EQ(AIL_file_read("x", aucOwn), aucOwn);
    EXPECT_EQ(aucOwn[6], 7);
    // From here names are used as given, so a missing file shows as -1 for the size and null for
    // the read.
    SetFileNameResolver(nullptr);
    EXPECT_EQ(AIL_file_size(m_kFolder.File("none").c_str()), -1);
    EXPECT_EQ(AIL_file_read(m_kFolder.File("none").c_str(), nullptr), nullptr);
    // A folder is not a file.
    EXPECT_EQ(AIL_file_size(m_kFolder.File("").c_str()), -1);
}

TEST_F(FilesTest, FileTypes)
{
    const std::vector<int16_t> kMono = MakeSine(4800, 440.0);
    struct Case
    {
        const char* pcName;
        int iFormat;
        int32_t iType;
    };
    // The type follows the encoding: 16-bit PCM behind an extensible header still counts as plain
    // PCM, while MS ADPCM and float share the type for other WAVE files. Ogg Vorbis is not
    // recognised.
    const Case akCases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, AILFILETYPE_PCM_WAV},
        {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, AILFILETYPE_PCM_WAV},
        {"ext.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, AILFILETYPE_PCM_WAV},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, AILFILETYPE_ADPCM_WAV},
        {"ms.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, AILFILETYPE_OTHER_WAV},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, AILFILETYPE_OTHER_WAV},
        {"sound.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, AILFILETYPE_MPEG_L3_AUDIO},
        {"sound.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, AILFILETYPE_UNKNOWN},
    };
    for (const Case& kCase : akCases)
    {
        const std::string kPath = m_kFolder.File(kCase.pcName);
        ASSERT_TRUE(WriteSoundFile(kPath, kMono, 1, kRate, kCase.iFormat)) << kCase.pcName;
        const std::vector<uint8_t> kBytes = ReadBytes(kPath);
        // Only the bytes are passed, so the file's extension cannot influence the answer.
        EXPECT_EQ(AIL_file_type(kBytes.data(), uint32_t(kBytes.size())), kCase.iType) << kCase.pcName;
    }
    // The RIFF and WAVE marks alone, with no chunk behind them, are not enough for a WAVE type.
    const uint8_t aucJunk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(AIL_file_type(aucJunk, sizeof(aucJunk)), AILFILETYPE_UNKNOWN);
    EXPECT_EQ(AIL_file_type(nullptr, 10), AILFILETYPE_UNKNOWN);
    // A bare MPEG frame header with no audio after it is already enough for the layer III type.
    const uint8_t aucFrame[] = {0xFF, 0xFB, 0x90, 0x00};
    EXPECT_EQ(AIL_file_type(aucFrame, sizeof(aucFrame)), AILFILETYPE_MPEG_L3_AUDIO);
}

TEST_F(FilesTest, WaveInfoDescribesBlocksOnly)
{
    const std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(300, 2), 2, 22050);
    void* pvBlock = ToBlock(kBytes);
    AILSOUNDINFO kInfo;
    ASSERT_EQ(AIL_WAV_info(pvBlock, &kInfo), 1);
    EXPECT_EQ(kInfo.format, WAVE_FORMAT_PCM);
    EXPECT_EQ(kInfo.rate, 22050u);
    EXPECT_EQ(kInfo.bits, 16);
    EXPECT_EQ(kInfo.channels, 2);
    EXPECT_EQ(kInfo.samples, 300u);
    // The sizes follow from the format: 2 channels of 2 bytes make a 4-byte block, and 300 of them
    // make 1200 data bytes.
    EXPECT_EQ(kInfo.block_size, 4u);
    EXPECT_EQ(kInfo.data_len, 1200u);
    // The data pointer points into the block, just after the 44 header bytes, so the description
    // is valid only as long as the block is.
    EXPECT_EQ(kInfo.data_ptr, static_cast<uint8_t*>(pvBlock) + 44);
    EXPECT_EQ(kInfo.initial_ptr, pvBlock);
    // Not a block of the library, or not a WAVE.
    EXPECT_EQ(AIL_WAV_info(kBytes.data(), &kInfo), 0);
    void* pvJunk = ToBlock(std::vector<uint8_t>(100, 1));
    EXPECT_EQ(AIL_WAV_info(pvJunk, &kInfo), 0);
    AIL_mem_free_lock(pvJunk);
    AIL_mem_free_lock(pvBlock);
}

TEST_F(FilesTest, AdpcmDecompressesLikeLibsndfileDecodes)
{
    for (int iChannels : {1, 2})
    {
        std::vector<int16_t> kSound;
        const std::vector<int16_t> kSine = MakeSine(5000, 300.0);
        // The second channel is the first one inverted at half size (1000 gives -500), so swapped
        // or mixed channels would show in the comparison.
        for (int16_t s : kSine)
            for (int c = 0; c < iChannels; ++c)
                kSound.push_back(int16_t(c == 0 ? s : -s / 2));
        const std::string kPath = m_kFolder.File("ima" + std::to_string(iChannels) + ".wav");
        ASSERT_TRUE(WriteSoundFile(kPath, kSound, iChannels, kRate, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM));
        // ADPCM loses detail, so the result is compared with another decoder's reading of the same
        // file and not with the original sine.
        const std::vector<int16_t> kReference = ReadSoundFile(kPath);
        ASSERT_FALSE(kReference.empty());

        void* pvFile = ReadBlock(kPath);
        ASSERT_NE(pvFile, nullptr);
        AILSOUNDINFO kInfo;
        ASSERT_EQ(AIL_WAV_info(pvFile, &kInfo), 1);
        EXPECT_EQ(kInfo.format, WAVE_FORMAT_IMA_ADPCM);
        // The reference counts interleaved values while the description counts frames, hence the
        // division by the channels.
        EXPECT_EQ(kInfo.samples, kReference.size() / size_t(iChannels));
        void* pvPcm = nullptr;
        uint32_t uiPcmSize = 0;
        ASSERT_EQ(AIL_decompress_ADPCM(&kInfo, &pvPcm, &uiPcmSize), 1);
        AILSOUNDINFO kPcmInfo;
        ASSERT_EQ(AIL_WAV_info(pvPcm, &kPcmInfo), 1);
        EXPECT_EQ(AIL_file_type(pvPcm, uiPcmSize), AILFILETYPE_PCM_WAV);
        EXPECT_EQ(kPcmInfo.channels, iChannels);
        EXPECT_EQ(kPcmInfo.rate, uint32_t(kRate));
        // This has to be an ASSERT: the loop below runs over the reference's length and would read
        // past a shorter PCM block.
        ASSERT_EQ(kPcmInfo.data_len, kReference.size() * 2);
        const auto* psPcm = static_cast<const int16_t*>(kPcmInfo.data_ptr);
        for (size_t i = 0; i < kReference.size(); ++i)
            ASSERT_EQ(psPcm[i], kReference[i]) << iChannels << " channels, sample " << i;
        AIL_mem_free_lock(pvPcm);
        AIL_mem_free_lock(pvFile);
    }
}

TEST_F(FilesTest, AdpcmRecordsOutsideBlocksOrOfOtherFormatsAreRefused)
{
    std::vector<uint8_t> kData(2048, 0x11);
    AILSOUNDINFO kInfo;
    kInfo.format = WAVE_FORMAT_IMA_ADPCM;
    kInfo.data_ptr = kData.data();
    kInfo.data_len = uint32_t(kData.size());
    kInfo.rate = kRate;
    kInfo.channels = 1;
    kInfo.block_size = 512;
    void* pvOut = nullptr;
    // All fields describe usable ADPCM, but the data lies in a vector, so this first refusal has
    // only that cause.
    EXPECT_EQ(AIL_decompress_ADPCM(&kInfo, &pvOut, nullptr), 0);
    void* pvBlock = ToBlock(kData);
    kInfo.data_ptr = pvBlock;
    kInfo.data_len = 4096; // longer than the block
    EXPECT_EQ(AIL_decompress_ADPCM(&kInfo, &pvOut, nullptr), 0);
    kInfo.data_len = 2048;
    // The length is right again and only the format differs, which keeps each refusal down to one
    // cause.
    kInfo.format = WAVE_FORMAT_PCM;
    EXPECT_EQ(AIL_decompress_ADPCM(&kInfo, &pvOut, nullptr), 0);
    kInfo.format = WAVE_FORMAT_IMA_ADPCM;
    ASSERT_EQ(AIL_decompress_ADPCM(&kInfo, &pvOut, nullptr), 1);
    AILSOUNDINFO kPcm;
    ASSERT_EQ(AIL_WAV_info(pvOut, &kPcm), 1);
    // 2048 bytes are 4 blocks of 512. Each mono block has a 4-byte header holding one sample, then
    // 508 bytes with two 4-bit samples each: 1 + 1016 = 1017, so 4068 in all.
    EXPECT_EQ(kPcm.samples, 4u * 1017u);
    AIL_mem_free_lock(pvOut);
    AIL_mem_free_lock(pvBlock);
}

TEST_F(FilesTest, Mp3DecompressesToPcmWave)
{
    // libsndfile of this system reads and writes MPEG layer III.
    const std::string kPath = m_kFolder.File("tone.mp3");
    ASSERT_TRUE(WriteSoundFile(kPath, MakeSine(44100, 440.0), 1, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    const std::vector<int16_t> kReference = ReadSoundFile(kPath);
    uint32_t uiSize = 0;
    void* pvFile = ReadBlock(kPath, &uiSize);
    ASSERT_NE(pvFile, nullptr);
    ASSERT_EQ(AIL_file_type(pvFile, uiSize), AILFILETYPE_MPEG_L3_AUDIO);
    void* pvPcm = nullptr;
    ASSERT_EQ(AIL_decompress_ASI(pvFile, uiSize, "tone.mp3", &pvPcm, nullptr, nullptr), 1);
    AILSOUNDINFO kInfo;
    ASSERT_EQ(AIL_WAV_info(pvPcm, &kInfo), 1);
    EXPECT_EQ(kInfo.rate, 44100u);
    EXPECT_EQ(kInfo.channels, 1);
    EXPECT_EQ(kInfo.bits, 16);
    // The tone is mono, so the count of frames equals the count of values, and the range built
    // below can use it directly.
    EXPECT_EQ(kInfo.samples, kReference.size());
    const auto* psPcm = static_cast<const int16_t*>(kInfo.data_ptr);
    EXPECT_EQ(std::vector<int16_t>(psPcm, psPcm + kInfo.samples), kReference);
    // Freed now because the junk call below is given the same variable.
    AIL_mem_free_lock(pvPcm);
    // Data that is no compressed audio.
    void* pvJunk = ToBlock(std::vector<uint8_t>(500, 0));
    EXPECT_EQ(AIL_decompress_ASI(pvJunk, 500, "junk.mp3", &pvPcm, nullptr, nullptr), 0);
    AIL_mem_free_lock(pvJunk);
    AIL_mem_free_lock(pvFile);
}

TEST_F(FilesTest, MemoryBlocks)
{
    EXPECT_EQ(AIL_mem_alloc_lock(0), nullptr);
    void* pvBlock = AIL_mem_alloc_lock(16);
    ASSERT_NE(pvBlock, nullptr);
    // Looking at the last of the 16 bytes checks that the block comes zeroed to its end.
    EXPECT_EQ(static_cast<uint8_t*>(pvBlock)[15], 0);
    int iLocal = 0;
    // The calls from here on return nothing to compare; they pass by not crashing.
    AIL_mem_free_lock(&iLocal); // ignored
    AIL_mem_free_lock(nullptr);
    AIL_mem_free_lock(pvBlock);
    AIL_mem_free_lock(pvBlock); // already freed: ignored
}
}  // namespace
