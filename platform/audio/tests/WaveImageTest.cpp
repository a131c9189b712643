// WAVE image layouts from damaged and unusual images, and the ADPCM frame arithmetic.
#include "platform/audio/WaveImage.h"
#include "platform/audio/tests/AudioTestSupport.h"

using namespace miles;
using namespace audiotest;

namespace
{
// Ten stereo frames of 16-bit samples take 10 * 2 * 2 = 40 data bytes. They start at offset 44: 12
// bytes of RIFF header, 8 + 16 for the format chunk and 8 for the data chunk's header.
TEST(WaveImageTest, ReadsTheLayoutOfAPcmImage)
{
    const std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(10, 2), 2, 8000);
    const std::optional<WaveLayout> kLayout = WaveImage::Parse(kBytes.data(), kBytes.size());
    ASSERT_TRUE(kLayout);
    EXPECT_EQ(kLayout->usFormatTag, 1);
    EXPECT_EQ(kLayout->usChannels, 2);
    EXPECT_EQ(kLayout->uiRate, 8000u);
    EXPECT_EQ(kLayout->uiFrames, 10u);
    EXPECT_EQ(kLayout->uiDataSize, 40u);
    EXPECT_EQ(kLayout->pucData, kBytes.data() + 44);
}

TEST(WaveImageTest, BuildAndParseAgree)
{
    const std::vector<int16_t> kSamples = MakeRamp(33, 1);
    const std::vector<uint8_t> kImage = WaveImage::BuildPcm16(kSamples.data(), 33, 1, 11025);
    // Whole images are compared, so a difference in any header field fails as well as one in the
    // samples.
    EXPECT_EQ(kImage, MakeWaveBytes(kSamples, 1, 11025));
}

TEST(WaveImageTest, DamagedImagesAreRefusedOrCut)
{
    // 100 mono samples make 200 data bytes behind a 44-byte header, and the offsets patched below
    // count from the start of this image.
    const std::vector<uint8_t> kGood = MakeWaveBytes(MakeRamp(100, 1), 1, 8000);
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
        bool bReadable;
        uint32_t uiDataSize;
    };
    std::vector<Case> kCases;
    kCases.push_back({"whole", kGood, true, 200});
    // The data is cut to what is present: 100 - 44 = 56 bytes.
    kCases.push_back({"cut in the data", std::vector<uint8_t>(kGood.begin(), kGood.begin() + 100), true, 56});
    // The format body starts at offset 20 and needs 16 bytes, but only 10 are left.
    kCases.push_back({"cut in the format", std::vector<uint8_t>(kGood.begin(), kGood.begin() + 30), false, 0});
    kCases.push_back({"header only", std::vector<uint8_t>(kGood.begin(), kGood.begin() + 12), false, 0});
    std::vector<uint8_t> kHugeChunk = kGood;
    // The data size field is at offset 40. An oversized value is clipped to the 200 bytes that
    // follow it instead of being refused.
    kHugeChunk[40] = kHugeChunk[41] = kHugeChunk[42] = kHugeChunk[43] = 0xFF; // data size 4 GiB - 1
    kCases.push_back({"data size beyond the image", kHugeChunk, true, 200});
    std::vector<uint8_t> kHugeFormat = kGood;
    kHugeFormat[16] = kHugeFormat[17] = kHugeFormat[18] = kHugeFormat[19] = 0xFF; // format chunk runs off
    kCases.push_back({"format size beyond the image", kHugeFormat, false, 0});
    std::vector<uint8_t> kNoChannels = kGood;
    // Mono is stored as 1, 0, so clearing the low byte gives zero channels.
    kNoChannels[22] = 0;
    kCases.push_back({"no channels", kNoChannels, false, 0});
    std::vector<uint8_t> kNoAlign = kGood;
    kNoAlign[32] = 0;
    kCases.push_back({"no block alignment", kNoAlign, false, 0});
    std::vector<uint8_t> kNotWave = kGood;
    kNotWave[8] = 'X';
    kCases.push_back({"not WAVE", kNotWave, false, 0});

    for (const Case& kCase : kCases)
    {
        const std::optional<WaveLayout> kLayout = WaveImage::Parse(kCase.kBytes.data(), kCase.kBytes.size());
        EXPECT_EQ(kLayout.has_value(), kCase.bReadable) << kCase.pcName;
        if (kLayout)
        {
            EXPECT_EQ(kLayout->uiDataSize, kCase.uiDataSize) << kCase.pcName;
            // Whatever size the header claims, the data has to end inside the buffer.
            EXPECT_LE(kLayout->pucData + kLayout->uiDataSize, kCase.kBytes.data() + kCase.kBytes.size());
        }
    }
    EXPECT_FALSE(WaveImage::Parse(nullptr, 100));
}

TEST(WaveImageTest, ChunksBeforeTheFormatAndOddSizesAreSkipped)
{
    std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(4, 1), 1, 8000);
    // Insert an odd-sized "LIST" chunk (padded) after the WAVE tag.
    const std::vector<uint8_t> kList = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is where the first chunk starts. The 3-byte body is followed by a pad byte, so the
    // format chunk begins 8 + 3 + 1 = 12 bytes later; skipping only 11 would read the next tag one
    // byte early.
    kBytes.insert(kBytes.begin() + 12, kList.begin(), kList.end());
    const std::optional<WaveLayout> kLayout = WaveImage::Parse(kBytes.data(), kBytes.size());
    ASSERT_TRUE(kLayout);
    EXPECT_EQ(kLayout->uiFrames, 4u);
}

TEST(WaveImageTest, ExtensibleFormatNamesItsSubFormat)
{
    // A 40-byte extensible format chunk whose GUID starts with the IMA ADPCM tag; a 16-byte one
    // has no GUID and keeps the extensible tag.
    for (const uint32_t uiFormatSize : {40u, 16u})
    {
        SCOPED_TRACE(uiFormatSize);
        std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(8, 1), 1, 8000, 0xFFFE, 4);
        kBytes[16] = uint8_t(uiFormatSize);
        kBytes[32] = 36; // block alignment
        // The base format body has 16 bytes, so the extension is 24 bytes long or empty.
        std::vector<uint8_t> kExtension(uiFormatSize - 16, 0);
        if (!kExtension.empty())
        {
            kExtension[0] = 22;      // extension size
            // Offset 8 here is offset 24 of the format body, where the GUID begins; its first two
            // bytes carry the format tag.
            kExtension[8] = 0x11;    // sub-format GUID, first two bytes
        }
        // Offset 36 is the end of the 16-byte format body (20 + 16), so the extension lands before
        // the data chunk.
        kBytes.insert(kBytes.begin() + 36, kExtension.begin(), kExtension.end());
        const std::optional<WaveLayout> kLayout = WaveImage::Parse(kBytes.data(), kBytes.size());
        ASSERT_TRUE(kLayout);
        EXPECT_EQ(kLayout->usFormatTag, uiFormatSize == 40 ? 0x0011 : 0xFFFE);
        EXPECT_EQ(kLayout->uiDataSize, 16u);
        // The 16 data bytes are less than one 36-byte block and count as a short block. The
        // unresolved extensible tag gives no frame count.
        EXPECT_EQ(kLayout->uiFrames, uiFormatSize == 40 ? WaveImage::ImaAdpcmFrames(16, 36, 1) : 0u);
    }
}

TEST(WaveImageTest, ImaAdpcmFrameCounts)
{
    // A mono block has a 4-byte header that holds one sample, then two samples per byte: (512 - 4)
    // * 2 + 1 = 1017.
    EXPECT_EQ(WaveImage::ImaAdpcmFrames(512, 512, 1), 1017u);
    // The 8 bytes left after two whole blocks still count: (8 - 4) * 2 + 1 = 9.
    EXPECT_EQ(WaveImage::ImaAdpcmFrames(1024 + 8, 512, 1), 2u * 1017u + 9u);
    // Stereo has a 4-byte header per channel: (1024 - 8) / 2 * 2 + 1 = 1017 frames.
    EXPECT_EQ(WaveImage::ImaAdpcmFrames(1024, 1024, 2), 1017u);
    // A 4-byte block has room for the header alone, and zero channels leave nothing to divide by;
    // both give 0.
    EXPECT_EQ(WaveImage::ImaAdpcmFrames(100, 4, 1), 0u);
    EXPECT_EQ(WaveImage::ImaAdpcmFrames(100, 512, 0), 0u);
}
}  // namespace
