/*
 * Checks the stream class and the one-call Compress against each other. Text is deflated either
 * way and inflated again through windows of a few bytes, so a stream has to carry its state over
 * many Run calls. Damaged, cut and wrongly used streams must end in the matching error code.
 */
#include "platform/zlib/ZStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Deflated(const std::string& kText, int iLevel)
{
    // CompressBound gives enough room even at level 0, where the stream is longer than the text.
    // The vector is then cut to the length that Compress reports.
    std::vector<uint8_t> kOut(static_cast<size_t>(zlib::CompressBound(kText.size())));
    uint64_t uiLength = kOut.size();
    EXPECT_EQ(zlib::Compress(kOut.data(), &uiLength, reinterpret_cast<const uint8_t*>(kText.data()), kText.size(),
                             iLevel),
              zlib::kOk);
    kOut.resize(static_cast<size_t>(uiLength));
    return kOut;
}

// Inflates through a small output window so that Run is called many times.
int InflateAll(const std::vector<uint8_t>& kInput, std::string* pkOut)
{
    zlib::ZStream kStream;
    EXPECT_EQ(kStream.BeginInflate(), zlib::kOk);
    kStream.SetInput(kInput.data(), static_cast<uint32_t>(kInput.size()));
    // The 70-character text used below fills this window ten times.
    uint8_t aucWindow[7];
    int iResult = zlib::kOk;
    do
    {
        kStream.SetOutput(aucWindow, sizeof(aucWindow));
        iResult = kStream.Run(zlib::kNoFlush);
        // The bytes produced are the window's size less the room left: with 3 of 7 bytes free, 4
        // are appended. This comes before the loop's test, so the output of the last call, which
        // returns kStreamEnd, is kept too.
        pkOut->append(reinterpret_cast<const char*>(aucWindow), sizeof(aucWindow) - kStream.GetAvailableOutput());
    } while (iResult == zlib::kOk);
    // Anything but kOk ends the loop. Input that runs out early gives kBufError once no progress
    // is possible, so a cut stream cannot loop for ever.
    return iResult;
}
}

TEST(ZStreamTest, DeflatedStreamsInflateBackAtEveryLevel)
{
    const std::string kText = "the quick brown fox jumps over the lazy dog, again and again and again";
    for (int iLevel : {0, 1, 6, zlib::kBestCompression, zlib::kDefaultCompression})
    {
        // Through the stream, into a window that is far too small for one step.
        zlib::ZStream kDeflate;
        ASSERT_EQ(kDeflate.BeginDeflate(iLevel), zlib::kOk) << iLevel;
        kDeflate.SetInput(reinterpret_cast<const uint8_t*>(kText.data()), static_cast<uint32_t>(kText.size()));
        std::vector<uint8_t> kPacked;
        int iResult = zlib::kOk;
        do
        {
            uint8_t aucWindow[5];
            kDeflate.SetOutput(aucWindow, sizeof(aucWindow));
            // The whole input is already set, so kFinish is right from the first call. Run returns
            // kOk while the window is too small for the rest and kStreamEnd once everything is
            // written.
            iResult = kDeflate.Run(zlib::kFinish);
            kPacked.insert(kPacked.end(), aucWindow, aucWindow + sizeof(aucWindow) - kDeflate.GetAvailableOutput());
        } while (iResult == zlib::kOk);
        EXPECT_EQ(iResult, zlib::kStreamEnd) << iLevel;
        EXPECT_EQ(kDeflate.GetAvailableInput(), 0u);

        std::string kBack;
        EXPECT_EQ(InflateAll(kPacked, &kBack), zlib::kStreamEnd) << iLevel;
        EXPECT_EQ(kBack, kText) << iLevel;
        // The one-call form gives a stream that inflates the same.
        kBack.clear();
        EXPECT_EQ(InflateAll(Deflated(kText, iLevel), &kBack), zlib::kStreamEnd) << iLevel;
        EXPECT_EQ(kBack, kText) << iLevel;
    }
}

TEST(ZStreamTest, DamagedAndCutStreamsAreErrors)
{
    const std::vector<uint8_t> kPacked = Deflated(std::string(300, 'z') + "tail", 6);
    std::vector<uint8_t> kBadHeader = kPacked;
    // The first byte belongs to the zlib header, which is checked before any data is inflated.
    kBadHeader[0] ^= 0xFF;
    std::string kOut;
    EXPECT_EQ(InflateAll(kBadHeader, &kOut), zlib::kDataError);

    // The header of this half is intact, so the error comes from missing input (kBufError) and not
    // from bad data.
    std::vector<uint8_t> kCut(kPacked.begin(), kPacked.begin() + kPacked.size() / 2);
    kOut.clear();
    EXPECT_EQ(InflateAll(kCut, &kOut), zlib::kBufError);
}

TEST(ZStreamTest, RunWithoutABeginAndBadLevelsAreRefused)
{
    zlib::ZStream kStream;
    EXPECT_FALSE(kStream.IsRunning());
    EXPECT_EQ(kStream.Run(zlib::kFinish), zlib::kStreamError);
    // Level 42 is outside 0 to 9. The failed call leaves the stream not running, and the same
    // object can still begin inflating below.
    EXPECT_EQ(kStream.BeginDeflate(42), zlib::kStreamError);
    EXPECT_FALSE(kStream.IsRunning());
    EXPECT_EQ(kStream.BeginInflate(), zlib::kOk);
    EXPECT_TRUE(kStream.IsRunning());
    kStream.End();
    EXPECT_FALSE(kStream.IsRunning());
    kStream.End();  // ending twice is harmless

    uint8_t aucTiny[2];
    uint64_t uiLength = sizeof(aucTiny);
    const uint8_t aucSource[64] = {1, 2, 3};
    // Two bytes can never be enough: the zlib header alone takes two, and a checksum of four ends
    // the stream.
    EXPECT_EQ(zlib::Compress(aucTiny, &uiLength, aucSource, sizeof(aucSource), 6), zlib::kBufError);
    EXPECT_EQ(zlib::Compress(nullptr, &uiLength, aucSource, sizeof(aucSource), 6), zlib::kStreamError);
}
